#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kelmirad {

// One mail as the program hands it to the message writer and the transport.
struct MailMessage {
    QString from;
    QStringList to;
    QStringList cc;
    // Only in the envelope, never in a header.
    QStringList bcc;
    QString subject;
    QStringList bodyLines;
    // Full file names; the mail shows them without folder.
    QStringList attachments;
    QDateTime date;

    QStringList recipients() const { return to + cc + bcc; }
};

} // namespace kelmirad
