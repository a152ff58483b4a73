/*
 * Looks up and maintains the mail address stored for each user in the table MailAdresse. The
 * lookups and changes go through FindUser, which loads the table again and leaves the cursor on
 * the row found; EditUser, StoreUser and DeleteUser then act on that current row. GetFirstUser and
 * GetNextUser list the table with the same cursor, so a lookup in the middle of a listing loses
 * its place.
 */
#include "clsEMailUser.h"

#include "CentralVar.h"
#include "MailTextFit.h"

using kelmirad::RecordSet;

TclsEMailUser *cEMailUser = nullptr;

TclsEMailUser::TclsEMailUser(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM MailAdresse"), QStringLiteral("Username"), QStringLiteral("Mailadresse"))
{
    AddOrder(QStringLiteral("Username"), false);
}

bool TclsEMailUser::FindUser(const QString &userName)
{
    if (BuildSQL() < 0)
        return false;
    return Query().locate({QStringLiteral("Username")}, {userName.trimmed()});
}

QString TclsEMailUser::getMailAdress()
{
    return getMailAdress(CentralVar().ActualUser);
}

// A missing row, a blank address and a database failure all give an empty string; a caller cannot
// tell them apart.
QString TclsEMailUser::getMailAdress(const QString &userName)
{
    try {
        return FindUser(userName) ? Query().value(QStringLiteral("eMail")).toString().trimmed() : QString();
    } catch (const std::exception &) {
        return {};
    }
}

int TclsEMailUser::SetUser(const QString &userName)
{
    // Kept even when the lookup fails; xMail changes only on success.
    xUser = userName;
    try {
        if (!FindUser(userName))
            return -1;
        xMail = Query().value(QStringLiteral("eMail")).toString().trimmed();
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

int TclsEMailUser::GetFirstUser(TrecMailUser &rec)
{
    try {
        if (BuildSQL() < 0)
            return -1;
        Query().first();
    } catch (const std::exception &) {
        return -1;
    }
    // Only the position is set here. GetNextUser reads the row, so an empty table gives -1 from
    // there.
    return GetNextUser(rec);
}

// Reads the current row first and then moves on, so the cursor is one row ahead of the record
// returned.
int TclsEMailUser::GetNextUser(TrecMailUser &rec)
{
    try {
        RecordSet &query = Query();
        if (!query.isOpen() || query.eof() || !query.hasCurrent())
            return -1;
        rec.User = query.value(QStringLiteral("Username")).toString().trimmed();
        rec.eMail = query.value(QStringLiteral("eMail")).toString().trimmed();
        query.next();
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

// Searching first keeps a user from getting a second row. EditUser repeats the search, which puts
// the cursor on the row again.
int TclsEMailUser::AppendUser(const TrecMailUser &rec)
{
    try {
        if (FindUser(rec.User))
            return EditUser(rec);
    } catch (const std::exception &) {
        return -1;
    }
    return StoreUser(rec, true);
}

int TclsEMailUser::EditUser(const TrecMailUser &rec)
{
    try {
        if (!FindUser(rec.User))
            return -1;
    } catch (const std::exception &) {
        return -1;
    }
    return StoreUser(rec, false);
}

// With append false the current row is overwritten, so FindUser must have succeeded just before.
int TclsEMailUser::StoreUser(const TrecMailUser &rec, bool append)
{
    try {
        RecordSet &query = Query();
        if (append)
            query.append();
        else
            query.edit();
        // Names are stored trimmed and in upper case: " Lager " becomes "LAGER".
        query.setValue(QStringLiteral("Username"), FitToColumn(query, QStringLiteral("Username"), rec.User.trimmed().toUpper()));
        query.setValue(QStringLiteral("eMail"), FitToColumn(query, QStringLiteral("eMail"), rec.eMail.trimmed()));
        query.post();
        return 1;
    } catch (const std::exception &) {
        // Takes the query out of its unfinished edit or append, so that the next operation starts
        // from a settled state.
        try {
            Query().cancel();
        } catch (const std::exception &) {
        }
        return -1;
    }
}

int TclsEMailUser::DeleteUser(const TrecMailUser &rec)
{
    try {
        if (!FindUser(rec.User))
            return -1;
        Query().remove();
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

int TclsEMailUser::GetRecordCount()
{
    try {
        if (BuildSQL() < 0)
            return -1;
        return Query().recordCount();
    } catch (const std::exception &) {
        return -1;
    }
}
