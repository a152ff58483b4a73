/*
 * Keeps the mail log in the table EMailLog and reads it back. Write appends a row for a sending
 * attempt; GetLast loads the log and goes to its end, and GetPrior walks backwards from there,
 * both filling the record through GetData. Reading and writing share the one query of the base
 * class, so a Write between two GetPrior calls works on the same cursor.
 */
#include "clsEMailLog.h"

#include "Clock.h"
#include "Interaction.h"
#include "MailTextFit.h"

using kelmirad::RecordSet;

TclsEMailLog *cEMailLog = nullptr;

TclsEMailLog::TclsEMailLog(RecordSet &query, const QString &computer, const QString &user)
    : TclsEntity(query, QStringLiteral("SELECT * FROM EMailLog"), QStringLiteral("Lnr"), QStringLiteral("EMailLog"))
    , xComputer(computer)
    , xUser(user)
{
    // GetLast and GetPrior rely on this order: they take the last row by Lnr as the newest.
    AddOrder(QStringLiteral("Lnr"), false);
}

int TclsEMailLog::Write(const TMailrec &rec)
{
    RecordSet &query = Query();
    try {
        // append() and FitToColumn both work on the query's columns, so a closed query is opened
        // first. One that is already open is used as it stands.
        if (!query.isOpen())
            query.openStructure();
        const auto fit = [&query](const char *column, const QString &text) {
            return FitToColumn(query, QString::fromLatin1(column), text);
        };
        // xLnr is assigned only after the insert has returned. If it throws, xLnr keeps its
        // earlier number, so read it only after a result of 1.
        xLnr = xDatabaseHelper->InsertWithNextFreeID(QStringLiteral("EMailLog"), QStringLiteral("Lnr"), [&](int id) {
            query.append();
            query.setValue(QStringLiteral("Lnr"), id);
            query.setValue(QStringLiteral("Zeit"), kelmirad::programClock().now());
            query.setValue(QStringLiteral("Computer"), fit("Computer", xComputer));
            query.setValue(QStringLiteral("Benutzer"), fit("Benutzer", xUser));
            query.setValue(QStringLiteral("Erfolg"), rec.Erfolg);
            query.setValue(QStringLiteral("Von"), fit("Von", rec.MailFrom));
            query.setValue(QStringLiteral("An"), fit("An", rec.MailTo));
            query.setValue(QStringLiteral("CC"), fit("CC", rec.MailCC));
            query.setValue(QStringLiteral("Anhang"), rec.Attachment.left(200));
            // Cut by a fixed length instead of FitToColumn: a subject of 75 characters is logged
            // with its first 60, a shorter one in full.
            query.setValue(QStringLiteral("Betreff"), rec.Subject.left(60));
            query.setValue(QStringLiteral("AnhangAnzahl"), rec.AttachmentCount);
            query.setValue(QStringLiteral("Aktionsnummer"), rec.Aktionssnummer);
            query.setValue(QStringLiteral("Beraternummer"), rec.Beraternummer);
            query.post();
        });
        return 1;
    } catch (const std::exception &e) {
        // Drops the half-filled row, which would otherwise stay pending in the shared query. A
        // failure of cancel() itself is swallowed, so the user sees the error that came first.
        try {
            query.cancel();
        } catch (const std::exception &) {
        }
        kelmirad::interaction().error(QString::fromUtf8(e.what()));
        return -1;
    }
}

int TclsEMailLog::GetLast(TFullMailrec &rec)
{
    try {
        if (BuildSQL() < 0 || !Query().last())
            return -1;
    } catch (const std::exception &) {
        return -1;
    }
    return GetData(rec);
}

// Needs a GetLast before it to load the rows and set the position. At 0 the record is left
// unchanged, so a loop can end on any result other than 1.
int TclsEMailLog::GetPrior(TFullMailrec &rec)
{
    try {
        if (!Query().prior())
            return 0;
    } catch (const std::exception &) {
        return -1;
    }
    return GetData(rec);
}

// Fills the record from the current row without moving. After -1 the record may be partly filled,
// as an exception can come between two fields.
int TclsEMailLog::GetData(TFullMailrec &rec)
{
    try {
        const RecordSet &query = Query();
        if (!query.hasCurrent())
            return -1;
        const auto text = [&query](const char *column) { return query.value(QString::fromLatin1(column)).toString().trimmed(); };
        rec.Lnr = query.value(QStringLiteral("Lnr")).toInt();
        rec.Zeit = query.value(QStringLiteral("Zeit")).toDateTime();
        rec.Erfolg = query.value(QStringLiteral("Erfolg")).toBool();
        rec.Computer = text("Computer");
        rec.User = text("Benutzer");
        rec.MailFrom = text("Von");
        rec.MailTo = text("An");
        rec.MailCC = text("CC");
        rec.Attachment = text("Anhang");
        rec.Subject = text("Betreff");
        rec.AttachmentCount = query.value(QStringLiteral("AnhangAnzahl")).toInt();
        rec.Aktionssnummer = query.value(QStringLiteral("Aktionsnummer")).toLongLong();
        rec.Beraternummer = query.value(QStringLiteral("Beraternummer")).toLongLong();
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}
