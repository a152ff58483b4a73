#pragma once

#include "clsEntity.h"

#include <QDateTime>
#include <QString>

// What a sender hands to the mail log.
struct TMailrec {
    bool Erfolg = false;
    QString MailFrom;
    QString MailTo;
    QString MailCC;
    QString Attachment;
    QString Subject;
    int AttachmentCount = 0;
    qint64 Aktionssnummer = 0;
    qint64 Beraternummer = 0;
};

// One row of the mail log as read back.
struct TFullMailrec {
    int Lnr = 0;
    QDateTime Zeit;
    bool Erfolg = false;
    QString Computer;
    QString User;
    QString MailFrom;
    QString MailTo;
    QString MailCC;
    QString Attachment;
    QString Subject;
    int AttachmentCount = 0;
    qint64 Aktionssnummer = 0;
    qint64 Beraternummer = 0;
};

// The mail log (table EMailLog): one row per sending attempt.
class TclsEMailLog : public TclsEntity {
public:
    TclsEMailLog(kelmirad::RecordSet &query, const QString &computer, const QString &user);

    // Appends one row under the next free number (kept in xLnr); every text is cut to its column.
    // A failure is shown to the user; -1.
    int Write(const TMailrec &rec);
    // Reads the log afresh and moves to the newest row; -1 on error or without rows.
    int GetLast(TFullMailrec &rec);
    // The previous row; 0 when there is none.
    int GetPrior(TFullMailrec &rec);
    int GetData(TFullMailrec &rec);

    QString xComputer;
    QString xUser;
    int xLnr = 0;
};

extern TclsEMailLog *cEMailLog;
