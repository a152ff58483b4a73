// The external mail tool: SendMail <job file>. Reads the job the program wrote, sends the mail
// through the program's own transport and message writer, and writes "Result" and "Log" back
// into the job file.

#include "Clock.h"
#include "MailJobFile.h"
#include "MimeWriter.h"
#include "SmtpTransport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Turns the job into a mail and passes it on, stopping at the first step that fails. The reason
// then goes into the log, which main stores in the job file.
bool send(const MailJob &job, QStringList &log)
{
    kelmirad::MailMessage mail;
    const kelmirad::MailServerSettings &server = job.MailServer;
    mail.from = server.sender;
    mail.to = job.MailTo;
    mail.cc = job.MailCC;
    mail.bcc = job.MailBCC;
    mail.subject = job.Subject;
    QString body = job.Body;
    // One final line break ends the last line and would otherwise add an empty one: "a\r\n" gives
    // one line, "a\r\n\r\n" gives two.
    if (body.endsWith(QLatin1String("\r\n")))
        body.chop(2);
    // Splitting an empty text would give one empty line instead of none. In the pattern, the pair
    // comes first so that "\r\n" counts as a single break.
    if (!body.isEmpty())
        mail.bodyLines = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    mail.attachments = job.Attachment;
    mail.date = kelmirad::programClock().now();

    QString error;
    const QByteArray message = kelmirad::MimeWriter::write(mail, error);
    // An empty result is how the writer reports failure, with the reason in error.
    if (message.isEmpty()) {
        log << QStringLiteral("[FEHLER] ") + error;
        return false;
    }
    kelmirad::CurlSmtpTransport transport;
    if (!transport.send(server, mail.recipients(), message, log, error)) {
        log << QStringLiteral("[FEHLER] ") + error;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err << "Aufruf: SendMail <Auftragsdatei>\n";
        return 2;
    }
    const QString jobFile = arguments.at(1);
    MailJob job;
    QString error;
    QStringList log;
    bool success = false;
    // An unreadable job does not end the program; the attempt to write an answer still follows,
    // with the read error as its log.
    if (MailJobFile::Read(jobFile, job, error))
        success = send(job, log);
    else
        log << QStringLiteral("[FEHLER] ") + error;
    // The exit code tells whether the answer was written, not whether the mail went out: a failed
    // send also ends with 0.
    if (!MailJobFile::WriteAnswer(jobFile, success, log.join(QStringLiteral("\r\n")), error)) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
