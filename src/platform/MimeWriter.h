#pragma once

#include "MailMessage.h"

#include <QByteArray>
#include <QString>

namespace kelmirad {

// Turns a mail of the program into an Internet message: CRLF lines, headers in ASCII (RFC 2047
// words of at most 75 characters for other text; a subject keeps its blanks at both ends), body
// in UTF-8 quoted-printable, attachments base64 in multipart/mixed (text files labelled with
// their charset), their names after RFC 2231 where they are not ASCII. No Bcc header.
class MimeWriter {
public:
    // Empty with `error` set when the mail cannot be written: a line break in an address, the
    // subject or a file name, a missing sender, an attachment that cannot be read.
    static QByteArray write(const MailMessage &mail, QString &error);
    // The MIME type of a file name by its extension.
    static QString contentType(const QString &fileName);
};

} // namespace kelmirad
