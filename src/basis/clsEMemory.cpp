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

TclsEMemory::TclsEMemory(RecordSet &query, int dbtype)
    : TclsEntity(query, QStringLiteral("SELECT * FROM EMemory order by Lnr"), QStringLiteral("Lnr"), TableName, dbtype)
{
}

int TclsEMemory::AddLine(int severity, const QString &unit, const QString &errCode, const QString &module, const QString &text)
{
    RecordSet &query = Query();
    try {
        const kelmirad::TableInfo &table = query.database().tableInfo(TableName);
        const TCentralVar &cv = CentralVar();
        const QVariantList values = {
            kelmirad::programClock().now(), severity, QStringLiteral("Kelmirad"), GetPgmVersion(),
            fitted(table, QStringLiteral("Computer"), cv.ActualComputer), fitted(table, QStringLiteral("Benutzer"), cv.ActualUser),
            fitted(table, QStringLiteral("ErrUnit"), unit), fitted(table, QStringLiteral("Modul"), module),
            fitted(table, QStringLiteral("ErrCode"), errCode), fitted(table, QStringLiteral("Zusatztext"), text)};
        static const QStringList columns = {"Zeit", "Severity", "Programm", "Version", "Computer",
                                            "Benutzer", "ErrUnit", "Modul", "ErrCode", "Zusatztext"};
        xDatabaseHelper->InsertWithNextFreeID(TableName, xKeyField, [&](int id) {
            query.append();
            query.setValue(xKeyField, id);
            for (int i = 0; i < columns.size(); ++i)
                query.setValue(columns[i], values[i]);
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
