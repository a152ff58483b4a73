/*
 * Loads one setting from its row of table Ini into memory, answers reads from there and puts
 * changes back into the same row. The mode fixed at construction picks the column and the matching
 * value member, so calls for another type are refused. The constructors load at once; the typed
 * reads repeat the load only while xIsEmpty is still true. Writes set the value in memory first
 * and then go through WriteInternal. The record set is held by reference and may stand on another
 * row, so loading and storing both locate the key first.
 */
#include "clsIniBase.h"

#include "clsError.h"
#include "RecordSet.h"

namespace {

constexpr int UnitIniBase = 31;

const QString KeyField = QStringLiteral("IniKey");

const char *columnOf(TSBIniMode mode)
{
    switch (mode) {
    case mAlpha: return "WertAlpha";
    case mNum: return "WertNum";
    case mBoolean: return "WertBoole";
    case mMemo: return "WertMemo";
    }
    return "WertAlpha";
}

} // namespace

TSBSingleIni::TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode)
    : xMode(mode), xKey(key), xDescription(description), xQuery(query)
{
    ReadInternal();
}

TSBSingleIni::TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode,
                           const QString &defaultValue)
    : xMode(mode), xKey(key), xDescription(description), xDefAlpha(defaultValue), xQuery(query)
{
    ReadInternal();
}

TSBSingleIni::TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode, int defaultValue)
    : xMode(mode), xKey(key), xDescription(description), xDefNum(defaultValue), xQuery(query)
{
    ReadInternal();
}

// The default has to be in place before ReadInternal runs, because a missing row takes its value
// from there. C++ prefers the conversion from a plain string literal to bool over the one to
// QString, so a text default must be passed as a QString to reach the right constructor.
TSBSingleIni::TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode, bool defaultValue)
    : xMode(mode), xKey(key), xDescription(description), xDefBoole(defaultValue), xQuery(query)
{
    ReadInternal();
}

int TSBSingleIni::ReadInternal()
{
    if (!xIsEmpty)
        return 1;
    try {
        if (xQuery.locate({KeyField}, {xKey})) {
            const QVariant value = xQuery.value(QString::fromLatin1(columnOf(xMode)));
            switch (xMode) {
            case mAlpha: xValAlpha = value.toString(); break;
            case mNum: xValNum = value.toInt(); break;
            case mBoolean: xValBoole = value.toBool(); break;
            case mMemo: {
                QString text = value.toString();
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                // An empty text becomes an empty list, where split would give a list with one
                // empty line. Both line ends are accepted: "a\r\nb" and "a\nb" each give the two
                // lines "a" and "b", and WriteInternal joins them with "\r\n" again.
                xValMemo = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
                break;
            }
            }
        } else {
            xValAlpha = xDefAlpha;
            xValNum = xDefNum;
            xValBoole = xDefBoole;
            xValMemo.clear();
        }
        // Reached for a found and for a missing row, so a default is not looked up again. After a
        // database error the flag stays true and the next typed read tries once more.
        xIsEmpty = false;
        return 1;
    } catch (const kelmirad::DatabaseError &) {
        return ReportFatal(UnitIniBase, 102, xDescription);
    }
}

int TSBSingleIni::WriteInternal()
{
    if (!xWriteImmed)
        return 1;
    try {
        if (!xQuery.locate({KeyField}, {xKey})) {
            // The row may have been appended by another workstation since the table was read:
            // then that row is written, not a second one.
            xQuery.database().insertUnlessPresent(QStringLiteral("Ini"), {KeyField, QStringLiteral("Beschreibung")}, {xKey, xDescription});
            // The insert went through the database and not through this record set, so the table
            // is opened again before the second locate looks for the row.
            xQuery.open();
            if (!xQuery.locate({KeyField}, {xKey}))
                return ReportFatal(UnitIniBase, 101, QString::number(xKey));
        }
        xQuery.edit();
        const QString column = QString::fromLatin1(columnOf(xMode));
        switch (xMode) {
        case mAlpha: xQuery.setValue(column, xValAlpha); break;
        case mNum: xQuery.setValue(column, xValNum); break;
        case mBoolean: xQuery.setValue(column, xValBoole); break;
        case mMemo: xQuery.setValue(column, xValMemo.join(QStringLiteral("\r\n"))); break;
        }
        xQuery.post();
        return 1;
    } catch (const kelmirad::DatabaseError &) {
        // An error between edit and post would leave the change pending in the record set, so it
        // is cancelled. The open above can fail as well, and then there is nothing to cancel.
        if (xQuery.isOpen())
            xQuery.cancel();
        return ReportFatal(UnitIniBase, 101, QString::number(xKey));
    }
}

int TSBSingleIni::Write(const QString &value)
{
    if (xMode != mAlpha)
        return -1;
    // Memory changes before the row does: if storing fails, the result is -1 but ReadAlpha returns
    // the new value from then on. Clearing xIsEmpty keeps a later read from replacing it with the
    // stored one.
    xValAlpha = value;
    xIsEmpty = false;
    return WriteInternal();
}

int TSBSingleIni::Write(bool value)
{
    if (xMode != mBoolean)
        return -1;
    xValBoole = value;
    xIsEmpty = false;
    return WriteInternal();
}

int TSBSingleIni::Write(int value)
{
    if (xMode != mNum)
        return -1;
    xValNum = value;
    xIsEmpty = false;
    return WriteInternal();
}

int TSBSingleIni::Write()
{
    if (xMode != mMemo)
        return -1;
    xIsEmpty = false;
    return WriteInternal();
}

bool TSBSingleIni::ensureRead()
{
    return !xIsEmpty || ReadInternal() == 1;
}

QString TSBSingleIni::ReadAlpha()
{
    if (xMode != mAlpha) {
        ReportFatal(UnitIniBase, 105, xDescription);
        return QString();
    }
    if (!ensureRead()) {
        ReportFatal(UnitIniBase, 106, xDescription);
        return QString();
    }
    return xValAlpha;
}

int TSBSingleIni::ReadNum()
{
    if (xMode != mNum)
        return ReportFatal(UnitIniBase, 103, xDescription);
    if (!ensureRead())
        return ReportFatal(UnitIniBase, 104, xDescription);
    return xValNum;
}

bool TSBSingleIni::ReadBoole()
{
    if (xMode != mBoolean) {
        ReportFatal(UnitIniBase, 107, xDescription);
        return false;
    }
    if (!ensureRead()) {
        ReportFatal(UnitIniBase, 108, xDescription);
        return false;
    }
    return xValBoole;
}
