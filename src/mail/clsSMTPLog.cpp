/*
 * Keeps a send protocol as one text per mail number: Write joins xMemo with CR LF into the Info
 * field and GetData splits it at the same mark, so the two must change together.
 */
#include "clsSMTPLog.h"

using kelmirad::RecordSet;

TclsSMTPLog *cSMTPLog = nullptr;

TclsSMTPLog::TclsSMTPLog(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM SMTPLog"), QStringLiteral("Lnr"), QStringLiteral("SMTPLog"))
{
    AddOrder(QStringLiteral("Lnr"), false);
}

int TclsSMTPLog::Write(int lnr)
{
    RecordSet &query = Query();
    try {
        if (FindKey({QStringLiteral("Lnr")}, {lnr})) {
            query.edit();
        } else {
            query.append();
            query.setValue(QStringLiteral("Lnr"), lnr);
        }
        query.setValue(QStringLiteral("Info"), xMemo.join(QStringLiteral("\r\n")));
        query.post();
        return 1;
    } catch (const std::exception &) {
        // Drops the half-made edit or append; an exception from cancel is swallowed too, so the
        // caller gets just the -1.
        try {
            query.cancel();
        } catch (const std::exception &) {
        }
        return -1;
    }
}

int TclsSMTPLog::GetData(int lnr)
{
    try {
        if (!FindKey({QStringLiteral("Lnr")}, {lnr}))
            return -1;
        // An empty Info gives a list with one empty line, not an empty list.
        xMemo = Query().value(QStringLiteral("Info")).toString().split(QStringLiteral("\r\n"));
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}
