#include "clsEMemory.h"

#include "CentralVar.h"
#include "Clock.h"
#include "tools.h"

#include <QLocale>

using kelmirad::RecordSet;

TclsEMemory *cEMemory = nullptr;

namespace {

const QString TableName = QStringLiteral("EMemory");

// The server refuses a text longer than its column, and the whole row would be lost.
QString fitted(const kelmirad::TableInfo &table, const QString &column, const QString &text)
{
    const int index = table.indexOf(column);
    const int width = index < 0 ? 0 : table.columns[index].length;
    return width > 0 && text.size() > width ? text.left(width) : text;
}

} // namespace

TclsEMemory::TclsEMemory(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM EMemory order by Lnr"), QStringLiteral("Lnr"), TableName)
{
}

int TclsEMemory::AddLine(int severity, const QString &unit, const QString &errCode, const QString &module, const QString &text)
{
    const TCentralVar &cv = CentralVar();
    const QVariantList values = {kelmirad::programClock().now(), severity, QStringLiteral("Kelmirad"), GetPgmVersion(),
                                 cv.ActualComputer, cv.ActualUser, unit, module, errCode, text};
    kelmirad::Database &db = Query().database();
    // A report made inside a unit of work is stored when the unit has ended: the unit may be
    // rolled back because of what the report says, and the report must not go with it.
    if (db.inTransaction()) {
        db.afterTransaction([this, values] { Store(values); });
        return 1;
    }
    return Store(values);
}

int TclsEMemory::Store(const QVariantList &values)
{
    static const QStringList columns = {"Zeit", "Severity", "Programm", "Version", "Computer",
                                        "Benutzer", "ErrUnit", "Modul", "ErrCode", "Zusatztext"};
    RecordSet &query = Query();
    try {
        const kelmirad::TableInfo &table = query.database().tableInfo(TableName);
        xDatabaseHelper->InsertWithNextFreeID(TableName, xKeyField, [&](int id) {
            query.append();
            query.setValue(xKeyField, id);
            for (int i = 0; i < columns.size(); ++i)
                query.setValue(columns[i], values[i].typeId() == QMetaType::QString ? fitted(table, columns[i], values[i].toString()) : values[i]);
            query.post();
        });
        return 1;
    } catch (const std::exception &) {
        // The error memory must never become an error of its own.
        try {
            query.cancel();
        } catch (const std::exception &) {
        }
        return -1;
    }
}

void TclsEMemory::LastErrors(int n, QStringList &lines)
{
    try {
        // Read afresh and in order: rows of other workstations count, and only the order by
        // number says which rows are the newest.
        if (BuildSQL() < 0)
            return;
        RecordSet &query = Query();
        const QLocale locale;
        for (bool ok = query.last(); ok; ok = query.prior()) {
            if (query.value(QStringLiteral("Severity")).toInt() <= 0)
                continue;
            lines << locale.toString(query.value(QStringLiteral("Zeit")).toDate(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + query.value(QStringLiteral("Severity")).toString() + QLatin1Char(' ')
                         + query.value(QStringLiteral("ErrUnit")).toString() + QLatin1Char(' ')
                         + query.value(QStringLiteral("Modul")).toString() + QLatin1Char(' ')
                         + query.value(QStringLiteral("ErrCode")).toString() + QLatin1Char(' ')
                         + query.value(QStringLiteral("Version")).toString() + QLatin1Char(' ')
                         + query.value(QStringLiteral("Zusatztext")).toString();
            if (--n <= 0)
                break;
        }
    } catch (const std::exception &) {
    }
}
