#pragma once

#include "MailServerSettings.h"

#include <QString>
#include <QStringList>

// The job of the external mail tool: what the program writes into the XML job file (root
// "SendMail", thirteen elements in a fixed order) and the tool's answer ("Result", "Log").
struct MailJob {
    QString Subject;
    // The body lines joined by CR LF, with a final CR LF.
    QString Body;
    QStringList MailCC;
    QStringList MailTo;
    QStringList MailBCC;
    // Full file names.
    QStringList Attachment;
    // "From" (the sender), "NeedAuth", "NeedTLS", "Password" (plain here, scrambled with the mail
    // key in the file), "Username", "Server" and "Port". The switch and the CA file are not
    // carried: the program writes a job only for a server that is on, and the reader takes the CA
    // file of its own "Settings.ini".
    kelmirad::MailServerSettings MailServer;
};

class MailJobFile {
public:
    // False with `error` when the file cannot be written or the password has a character that
    // the scrambling cannot carry (beyond Latin-1).
    static bool Write(const QString &fileName, const MailJob &job, QString &error);
    static bool Read(const QString &fileName, MailJob &job, QString &error);
    // Adds "Result" ("True"/"False") and "Log" to the job file: a new file is written beside it
    // and renamed over it, so a reader never sees half a file.
    static bool WriteAnswer(const QString &fileName, bool success, const QString &log, QString &error);
    // `success` when "Result" reads "true" in any case; `log` the text of "Log" with CR LF lines.
    // False when the file cannot be read.
    static bool ReadAnswer(const QString &fileName, bool &success, QString &log);
};
