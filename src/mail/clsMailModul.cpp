/*
 * Collects a mail in xMessage and sends it, either by SMTP on a thread or through an external mail
 * tool that is given a job file. SendMail and SendMailVia both lead to Send, which settles the
 * sender, completes internal addresses and chooses the way; each attempt that gets this far ends
 * in Conclude, which sets the last error, writes the log and empties the message. xLog gathers the
 * protocol along the way, and lines starting with "[FEHLER] " are where the reason shown to the
 * user comes from. Recipients, body and attachments therefore have to be added anew for each mail.
 */
#include "clsMailModul.h"

#include "CentralVar.h"
#include "Clock.h"
#include "Database.h"
#include "MailJobFile.h"
#include "MimeWriter.h"
#include "ProcessRunner.h"
#include "SmtpTransport.h"
#include "clsEMailLog.h"
#include "clsEMailUser.h"
#include "clsEMemory.h"
#include "clsIni.h"
#include "clsSMTPLog.h"
#include "uBusyState.h"
#include "tools.h"
#include "uMailUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <memory>

TclsMailModul *cMailModul = nullptr;

namespace {

const QString Unit = QStringLiteral("clsMailModul");

QString listText(const QStringList &addresses)
{
    return addresses.join(QStringLiteral(", "));
}

// Without cEMemory the line is dropped, so sending does not depend on it.
void addMemoryLine(int severity, const QString &text)
{
    if (cEMemory)
        cEMemory->AddLine(severity, Unit, QStringLiteral("000"), QStringLiteral("000"), text);
}

} // namespace

// Addresses and file names end up in header lines, where a line break would begin a new header.
// The Add methods use this test to turn such input away.
bool TclsMailModul::HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

TclsMailModul::TclsMailModul()
    : xToolFolder(QCoreApplication::applicationDirPath())
{
}

TclsMailModul::~TclsMailModul() = default;

void TclsMailModul::SetSmtpTimeouts(int connectMs, int stallSeconds)
{
    xConnectTimeoutMs = connectMs;
    xStallTimeoutSeconds = stallSeconds;
}

QString TclsMailModul::ToolFile() const
{
    return QDir(xToolFolder).filePath(QString::fromLatin1(ToolName));
}

// Without settings there is no list of allowed domains, so the address is refused. The log is
// emptied on this path too, as in AddRecipientAllowedBy.
int TclsMailModul::AddRecipient(const QString &address)
{
    if (!SBIni) {
        xLog.clear();
        return -1;
    }
    return AddRecipientAllowedBy(address, SBIni->xMailSettings.xTargetDomains->xValMemo);
}

// Starts a new log and sets the To list to this one address, replacing what was there. Call it
// before AddCC, AddBCC and AddAttachment, or their log entries are lost.
int TclsMailModul::AddRecipientAllowedBy(const QString &address, const QStringList &allowedDomains)
{
    xLog.clear();
    QString refusal;
    if (HasLineBreak(address) || !TMailUtilities::CheckAddress(address, allowedDomains, refusal))
        return -1;
    xMessage.to.clear();
    if (!address.trimmed().isEmpty())
        xMessage.to << address.trimmed();
    return 1;
}

// Appends to the list, in contrast to AddRecipient, which replaces. The log entry is made in both
// cases, with simplified() keeping refused text on one line.
int TclsMailModul::AddAddress(QStringList &list, const QString &address, const QString &label)
{
    if (HasLineBreak(address) || !SBIni || !SBIni->ValidDomain(address)) {
        xLog << QStringLiteral("Invalid ") + label + QStringLiteral(": ") + address.simplified();
        return -1;
    }
    xLog << label + QStringLiteral(": ") + address;
    if (!address.trimmed().isEmpty())
        list << address.trimmed();
    return 1;
}

int TclsMailModul::AddCC(const QString &address)
{
    return AddAddress(xMessage.cc, address, QStringLiteral("CC"));
}

int TclsMailModul::AddBCC(const QString &address)
{
    return AddAddress(xMessage.bcc, address, QStringLiteral("BCC"));
}

int TclsMailModul::AddBodyLine(const QString &line)
{
    xMessage.bodyLines << line;
    return 1;
}

// Replaces the whole body, while AddBodyLine adds to it. A final line break is kept as an empty
// last line: "a\n" gives "a" and "".
int TclsMailModul::SetBody(const QString &text)
{
    xMessage.bodyLines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    return 1;
}

// Only the name is stored, so the file must stay in place until the mail has been sent. The name
// goes into two lists that have to stay in step: SendDirect uses the one in xMessage, the external
// tool gets xAttachmentListFilename.
int TclsMailModul::AddAttachment(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (HasLineBreak(fileName) || !info.isFile() || !info.isReadable()) {
        xLog << QStringLiteral("Invalid Attachment: ") + fileName.simplified();
        return -1;
    }
    xLog << QStringLiteral("Attachment: ") + fileName;
    xMessage.attachments << fileName;
    xAttachmentListFilename << fileName;
    return 1;
}

// Empties the message and the tool's attachment list together, but not xLog, which Conclude and
// WriteLogRows still need or extend.
int TclsMailModul::ClearMail()
{
    xMessage = kelmirad::MailMessage();
    xAttachmentListFilename.clear();
    return 1;
}

int TclsMailModul::ClearAllRecipients()
{
    xMessage.to.clear();
    xMessage.cc.clear();
    return 1;
}

bool TclsMailModul::SendDirect(const kelmirad::MailServerSettings &server, const QString &ASubject)
{
    // Works on a copy, so that sender, subject and date do not stay behind in xMessage.
    kelmirad::MailMessage message = xMessage;
    message.from = server.sender;
    message.subject = ASubject;
    message.date = kelmirad::programClock().now();
    QString error;
    const QByteArray bytes = kelmirad::MimeWriter::write(message, error);
    // An empty result means the message could not be built; error then says why.
    if (bytes.isEmpty()) {
        xLog << QStringLiteral("[FEHLER] ") + error;
        return false;
    }
    // libcurl blocks until the server answers or the time-out ends: the conversation runs on a
    // thread of its own while the window keeps handling events (SendMail holds the busy state).
    bool sent = false;
    QStringList conversation;
    kelmirad::SmtpTransport &transport = kelmirad::smtpTransport();
    const QStringList recipients = message.recipients();
    // The thread writes sent, conversation and error by reference. This function must not return,
    // nor read them, before wait() has reported the thread's end.
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { sent = transport.send(server, recipients, bytes, conversation, error); }));
    worker->start();
    // wait() gives up after 50 ms, then pending events are handled and the wait starts again,
    // until the thread has ended.
    while (!worker->wait(QDeadlineTimer(50)))
        QCoreApplication::processEvents();
    xLog << conversation;
    if (!sent)
        xLog << QStringLiteral("[FEHLER] ") + error;
    return sent;
}

int TclsMailModul::SendMail(const QString &ASubject, qint64 AAktionsnummerInfo, qint64 ABeraternummerInfo, const QString &AAbsenderEMailAdresse)
{
    if (!SBIni) {
        ClearMail();
        return -1;
    }
    // MailServer reports here whether the stored password could be read. Send decides later
    // whether that matters for the chosen way.
    bool passwordReadable = true;
    const kelmirad::MailServerSettings server = SBIni->xMailSettings.MailServer(&passwordReadable);
    return Send(server, passwordReadable, ASubject, AAktionsnummerInfo, ABeraternummerInfo, AAbsenderEMailAdresse);
}

// Sends with the server data of the caller instead of the stored settings. The password was handed
// over directly, so it counts as readable.
int TclsMailModul::SendMailVia(const kelmirad::MailServerSettings &server, const QString &ASubject, qint64 AAktionsnummerInfo,
                               qint64 ABeraternummerInfo, const QString &AAbsenderEMailAdresse)
{
    return Send(server, true, ASubject, AAktionsnummerInfo, ABeraternummerInfo, AAbsenderEMailAdresse);
}

// server is taken by value because sender and time-outs are filled in below, without changing the
// caller's data.
int TclsMailModul::Send(kelmirad::MailServerSettings server, bool passwordReadable, const QString &ASubject, qint64 run, qint64 adviser,
                        const QString &AAbsenderEMailAdresse)
{
    if (!server.sends()) {
        m_lastError = QStringLiteral("Der Mailserver ist in den Einstellungen abgeschaltet oder ohne Namen.");
        // Nothing may carry over into the next mail.
        ClearMail();
        return -1;
    }
    // The tool's wait turns the event loop; a mail started from there would share the pending one.
    const TSingleStartScope scope(m_sending);
    // Returns without ClearMail, as xMessage is still in use by the send that is running.
    if (!scope.started()) {
        m_lastError = QStringLiteral("Es wird noch eine andere Mail versendet.");
        return -1;
    }
    const QString host = server.host.trimmed();
    server.sender = SenderOf(AAbsenderEMailAdresse);
    server.connectTimeoutMs = xConnectTimeoutMs;
    server.stallTimeoutSeconds = xStallTimeoutSeconds;
    // Comes after the sender is settled, since the missing domain is taken from it.
    const QString incomplete = CompleteInternalAddresses(server.sender);
    if (!incomplete.isEmpty())
        return Refuse(incomplete, host, server.sender, ASubject, run, adviser);
    // The tool is used only for an encrypted connection and only if it is there and executable;
    // otherwise the mail goes out by SendDirect, with or without TLS.
    const bool viaTool = server.tls != kelmirad::MailTls::None && QFileInfo(ToolFile()).isExecutable();
    bool success = false;
    // Has to be tested here, because CompleteInternalAddresses lets a blank sender pass. Each
    // branch only logs its error; Conclude below turns it into the result.
    if (server.sender.trimmed().isEmpty()) {
        xLog << QStringLiteral("[FEHLER] Kein Absender: für den Benutzer ist keine Mailadresse eingetragen.");
    } else if (!passwordReadable && (viaTool || server.useAuth)) {
        // The job file carries the password whether the server asks for it or not.
        xLog << QStringLiteral("[FEHLER] Das Mailserver-Passwort kann nicht entschlüsselt werden.");
    } else if (viaTool) {
        QString toolLog;
        success = SendMailViaExternalTool(server, ASubject, toolLog);
        xLog << toolLog;
    } else {
        success = SendDirect(server, ASubject);
    }
    return Conclude(success, host, server.sender, ASubject, run, adviser);
}

// Gives the reason for a refusal, or an empty string when all is well. The addresses are changed
// in place: "lager" with a sender at "example.org" gets "@example.org" appended. After a refusal
// some entries may already be completed; the caller goes on to Conclude, which logs and then
// clears them.
QString TclsMailModul::CompleteInternalAddresses(const QString &from)
{
    // Without any sender the mail fails for that reason.
    if (from.trimmed().isEmpty())
        return QString();
    const QString domain = TMailUtilities::GetMailAdressPart_Server(from).trimmed();
    for (QStringList *list : {&xMessage.to, &xMessage.cc, &xMessage.bcc}) {
        for (QString &address : *list) {
            if (!TMailUtilities::IsInternalMailAdress(address))
                continue;
            if (domain.isEmpty())
                return QStringLiteral("Die interne Adresse \"%1\" kann nicht ergänzt werden: der Absender \"%2\" hat keine Domäne.").arg(address, from);
            const QString completed = address.trimmed() + QLatin1Char('@') + domain;
            // The server gets the completed address in the envelope and the header: it must
            // pass the same rule as an address typed in full (no umlauts, which would need SMTPUTF8).
            if (!TMailUtilities::IsMailAdressValid(completed))
                return QStringLiteral("Die interne Adresse \"%1\" ergibt die ungültige Mailadresse \"%2\": erlaubt sind nur "
                                      "die Buchstaben A-Z und a-z, Ziffern, \"-\", \".\" und \"_\".")
                    .arg(address.trimmed(), completed);
            address = completed;
        }
    }
    return QString();
}

// An address given by the caller wins; a blank one is replaced by the current user's. The result
// can still be empty when none is stored, which Send treats as an error.
QString TclsMailModul::SenderOf(const QString &AAbsenderEMailAdresse) const
{
    QString from = AAbsenderEMailAdresse.trimmed();
    if (from.isEmpty() && cEMailUser)
        from = cEMailUser->getMailAdress();
    return from;
}

// For a mail that a derived class finds unfit before sending. It skips Send, but is logged and
// cleared like a failed attempt.
int TclsMailModul::RefuseMail(const QString &reason, const QString &ASubject, qint64 AAktionsnummerInfo, qint64 ABeraternummerInfo,
                              const QString &AAbsenderEMailAdresse)
{
    const QString host = SBIni ? SBIni->xMailSettings.MailServer().host.trimmed() : QString();
    return Refuse(reason, host, SenderOf(AAbsenderEMailAdresse), ASubject, AAktionsnummerInfo, ABeraternummerInfo);
}

// The mark in front of the reason is what ReasonIn looks for when Conclude sets m_lastError.
int TclsMailModul::Refuse(const QString &reason, const QString &host, const QString &from, const QString &ASubject, qint64 run, qint64 adviser)
{
    xLog << QStringLiteral("[FEHLER] ") + reason;
    return Conclude(false, host, from, ASubject, run, adviser);
}

// Gives the text of the last marked line, as the latest error is closest to the failure. From
// "[FEHLER] A", "x", "[FEHLER] B" it returns "B". The mark counts only at the very start of a
// line.
QString TclsMailModul::ReasonIn(const QStringList &log)
{
    const QString mark = QStringLiteral("[FEHLER] ");
    // The tool's log arrives as one entry of many lines.
    const QStringList lines = log.join(QLatin1Char('\n')).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (line->startsWith(mark))
            return line->mid(mark.size()).trimmed();
    return QString();
}

QString MailFailureText(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral("\nGrund: ") + reason;
}

// Without settings the German day-month-year pattern is used.
QString MailDateText(const QDateTime &date)
{
    return MyDateToStrFmt(date, SBIni ? SBIni->DateFormat() : QStringLiteral("TT.MM.JJJJ"));
}

QString TclsMailModul::WithReason(const QString &message) const
{
    return MailFailureText(message, m_lastError);
}

// The order matters: the reason is read from xLog, and the summary and protocol lines are built
// from xMessage, before WriteLogRows empties the message.
int TclsMailModul::Conclude(bool success, const QString &host, const QString &from, const QString &ASubject, qint64 run, qint64 adviser)
{
    m_lastError = success ? QString() : ReasonIn(xLog);
    if (!success && m_lastError.isEmpty())
        m_lastError = QStringLiteral("Der Versand ist gescheitert; Einzelheiten stehen im Mailprotokoll.");
    const QString summary = from + QStringLiteral(" -> ") + listText(xMessage.to) + QStringLiteral(" (") + ASubject + QStringLiteral(")");
    if (success)
        addMemoryLine(0, QStringLiteral("Mail: ") + summary);
    else
        addMemoryLine(50, QStringLiteral("Mailfehler: ") + host + QStringLiteral(" --> ") + summary);
    // Added before WriteLogRows, so that these lines are part of the protocol stored for a failed
    // mail.
    xLog << QStringLiteral("Programmstatusinfo:") << QStringLiteral("mail from: ") + from << QStringLiteral("rcpt to: ") + listText(xMessage.to)
         << QStringLiteral("cc: ") + listText(xMessage.cc) << QStringLiteral("ASubject: ") + ASubject;

    WriteLogRows(success, from, ASubject, run, adviser);
    // The result line goes in here, so notes that a caller wants below it must be added after
    // SendMail or RefuseMail returns.
    if (success)
        xMailListe << QStringLiteral("Mail korrekt versendet. ") + summary;
    else
        xMailListe << QStringLiteral("Mail konnte NICHT erfolgreich versendet werden. ") + summary;
    return success ? 1 : -1;
}

void TclsMailModul::WriteLogRows(bool success, const QString &from, const QString &ASubject, qint64 run, qint64 adviser)
{
    TMailrec rec;
    rec.Erfolg = success;
    rec.MailFrom = from;
    rec.MailTo = listText(xMessage.to);
    rec.MailCC = listText(xMessage.cc);
    QStringList names;
    // The log shows bare file names without their folders.
    for (const QString &file : xMessage.attachments)
        names << QFileInfo(file).fileName();
    rec.Attachment = names.join(QStringLiteral("; "));
    rec.AttachmentCount = int(names.size());
    rec.Subject = ASubject;
    rec.Aktionssnummer = run;
    rec.Beraternummer = adviser;
    // Everything needed is copied into rec by now. Clearing here, before the returns below, means
    // the message is emptied even when no log is written.
    ClearMail();

    xLog << (success ? QStringLiteral("Mail wurde erfolgreich versendet.") : QStringLiteral("Fehler beim Senden der Mail"));
    if (!cEMailLog)
        return;
    try {
        // The log row and its protocol are stored together or not at all.
        kelmirad::Transaction unit(cEMailLog->Query().database());
        // Leaving before commit() gives up the whole unit, so a protocol that cannot be written
        // takes its log row with it.
        if (cEMailLog->Write(rec) != 1)
            return;
        // Only a failed mail gets its protocol stored, under the number that Write has just put
        // into xLnr. For a sent mail the row alone is committed.
        if (!success && cSMTPLog) {
            cSMTPLog->xMemo = xLog;
            if (cSMTPLog->Write(cEMailLog->xLnr) != 1)
                return;
        }
        unit.commit();
    } catch (const std::exception &) {
        // The log is no reason to report a sent mail as failed.
    }
}

// The job file serves both directions: the job is written to it, the tool gets its path as the
// only parameter, and the answer is read from the same file afterwards. What the tool printed and
// its answer are joined in ASendLog.
bool TclsMailModul::SendMailViaExternalTool(const kelmirad::MailServerSettings &server, const QString &ASubject, QString &ASendLog)
{
    ASendLog.clear();
    MailJob job;
    job.Subject = ASubject;
    // Each line ends in CRLF, the last one too: "a" and "b" become "a\r\nb\r\n". A body without
    // lines stays empty instead of becoming one blank line.
    job.Body = xMessage.bodyLines.isEmpty() ? QString() : xMessage.bodyLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    job.MailCC = xMessage.cc;
    job.MailTo = xMessage.to;
    job.MailBCC = xMessage.bcc;
    job.Attachment = xAttachmentListFilename;
    job.MailServer = server;

    // Only this user may read the job file: it holds the (scrambled) password.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        ASendLog = QStringLiteral("[FEHLER] Kein temporärer Ordner für die Auftragsdatei: ") + folder.errorString();
        return false;
    }
    const QString jobFile = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xml"));
    QString error;
    bool success = false;
    QString log;
    if (!MailJobFile::Write(jobFile, job, error)) {
        log = QStringLiteral("[FEHLER] ") + error;
    } else {
        QFile::setPermissions(jobFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QString runLog;
        const bool ran = RunAndWaitShell(ToolFile(), {jobFile}, runLog);
        log = runLog;
        QString answer;
        // Success needs both a completed run and a readable answer; the answer then decides.
        if (ran && MailJobFile::ReadAnswer(jobFile, success, answer)) {
            if (!answer.isEmpty())
                log += QStringLiteral("\r\n") + answer;
        } else {
            // ReadAnswer may have set success before it failed, so it is reset. The extra line is
            // for a tool that ran; if it did not, runLog already holds the reason.
            success = false;
            if (ran)
                log += QStringLiteral("\r\n[FEHLER] Die Antwort des Mailprogramms kann nicht gelesen werden.");
        }
    }
    QFile::remove(jobFile);
    ASendLog = log.trimmed();
    return success;
}

// True when the tool ran to its end, which says nothing yet about the mail. On failure log gets a
// marked line, so that ReasonIn finds it; on success log is left as it was.
bool TclsMailModul::RunAndWaitShell(const QString &AExe, const QStringList &AParameter, QString &log)
{
    kelmirad::ProcessRunner tool(AExe, AParameter);
    // Keeps the window alive during the wait. This can let the user start another mail, which Send
    // then turns away through m_sending.
    tool.setWhileWaiting([] { QCoreApplication::processEvents(); });
    try {
        tool.run(xToolTimeoutMs);
    } catch (const kelmirad::ProcessFailure &e) {
        switch (e.kind()) {
        case kelmirad::ProcessFailure::Kind::NotStarted:
            log = QStringLiteral("[FEHLER] Das Mailprogramm \"%1\" kann nicht gestartet werden: %2").arg(AExe, e.message());
            break;
        case kelmirad::ProcessFailure::Kind::TimedOut:
            // Whole seconds by integer division: 90500 ms is shown as 90.
            log = QStringLiteral("[FEHLER] Das Mailprogramm hat nach %1 Sekunden nicht geantwortet und wurde beendet.").arg(xToolTimeoutMs / 1000);
            break;
        case kelmirad::ProcessFailure::Kind::Crashed:
            log = QStringLiteral("[FEHLER] Das Mailprogramm ist abgestürzt.");
            break;
        }
        return false;
    }
    return true;
}
