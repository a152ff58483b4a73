#pragma once

#include "clsEntity.h"

#include <QString>

struct TrecMailUser {
    QString User;
    QString eMail;
};

// The sender address of each Windows user (table MailAdresse, user names in upper case).
// Every operation turns a database failure into its failure result.
class TclsEMailUser : public TclsEntity {
public:
    TclsEMailUser(kelmirad::RecordSet &query);

    // The current user's address; empty when none is stored or the table cannot be read.
    QString getMailAdress();
    QString getMailAdress(const QString &userName);
    // Keeps the name; 1 with the user's address in xMail when a row exists.
    int SetUser(const QString &userName);
    int GetFirstUser(TrecMailUser &rec);
    // -1 past the last row.
    int GetNextUser(TrecMailUser &rec);
    // Changes the user's row when one exists, else appends one.
    int AppendUser(const TrecMailUser &rec);
    int EditUser(const TrecMailUser &rec);
    int DeleteUser(const TrecMailUser &rec);
    int GetRecordCount();

    QString xUser;
    QString xMail;

private:
    // Reads the table afresh and moves to the user's row, ignoring case.
    bool FindUser(const QString &userName);
    // Writes the user as a new row (append) or over the current one; 1, or -1 with the change undone.
    int StoreUser(const TrecMailUser &rec, bool append);
};

extern TclsEMailUser *cEMailUser;
