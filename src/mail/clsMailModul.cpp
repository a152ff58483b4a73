#include "clsMailModul.h"

#include "BaseFolder.h"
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
#include "clsRegistry.h"
#include "clsSMTPLog.h"
#include "uBusyState.h"
#include "uMailUtilities.h"
#include "uSystemSettingsService.h"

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

void addMemoryLine(int severity, const QString &text)
{
    if (cEMemory)
        cEMemory->AddLine(severity, Unit, QStringLiteral("000"), QStringLiteral("000"), text);
}

} // namespace

bool TclsMailModul::HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

int MailServerPort(const QString &setting)
{
    bool ok = false;
    const int port = setting.trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 25;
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

int TclsMailModul::AddRecipient(const QString &address)
{
    xLog.clear();
    if (HasLineBreak(address) || !SBIni || !SBIni->ValidDomain(address))
        return -1;
    xMessage.to.clear();
    if (!address.trimmed().isEmpty())
        xMessage.to << address.trimmed();
    return 1;
}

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

int TclsMailModul::SetBody(const QString &text)
{
    xMessage.bodyLines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    return 1;
}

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

bool TclsMailModul::SendDirect(const QString &from, const QString &ASubject, const QString &host)
{
    TMailSettings &mail = SBIni->xMailSettings;
    kelmirad::SmtpSettings settings;
    settings.host = host;
    settings.port = MailServerPort(mail.xMailSrvPort->ReadAlpha());
    settings.useTls = mail.xMailServerUsesTLS->ReadBoole();
    // Port 465 speaks TLS from the first byte; every other port starts in clear and must switch.
    settings.implicitTls = settings.useTls && settings.port == 465;
    settings.useAuth = mail.xMailServerUsesAuth->ReadBoole();
    settings.connectTimeoutMs = xConnectTimeoutMs;
    settings.stallTimeoutSeconds = xStallTimeoutSeconds;
    settings.caFile = kelmirad::TSystemSettingsService(kelmirad::baseFolder() + QStringLiteral("Settings.ini")).GetMailCAFile();
    if (settings.useAuth) {
        settings.user = mail.xMailServerUser->ReadAlpha();
        const QString stored = mail.xMailServerPass->ReadAlpha().trimmed();
        try {
            settings.password = stored.isEmpty() ? QString() : TSBRegistry::Unscramble(stored);
        } catch (const std::exception &) {
            xLog << QStringLiteral("[FEHLER] Das Mailserver-Passwort kann nicht entschlüsselt werden.");
            return false;
        }
    }
    if (from.trimmed().isEmpty()) {
        xLog << QStringLiteral("[FEHLER] Kein Absender: für den Benutzer ist keine Mailadresse eingetragen.");
        return false;
    }
    kelmirad::MailMessage message = xMessage;
    message.from = from;
    message.subject = ASubject;
    message.date = kelmirad::programClock().now();
    QString error;
    const QByteArray bytes = kelmirad::MimeWriter::write(message, error);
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
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { sent = transport.send(settings, from, recipients, bytes, conversation, error); }));
    worker->start();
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
    TMailSettings &mail = SBIni->xMailSettings;
    const QString host = mail.xMailServer->ReadAlpha().trimmed();
    if (!mail.xMailServerActive->ReadBoole() || host.isEmpty()) {
        m_lastError = QStringLiteral("Der Mailserver ist in den Einstellungen abgeschaltet oder ohne Namen.");
        // Nothing may carry over into the next mail.
        ClearMail();
        return -1;
    }
    // The tool's wait turns the event loop; a mail started from there would share the pending one.
    const TSingleStartScope scope(m_sending);
    if (!scope.started()) {
        m_lastError = QStringLiteral("Es wird noch eine andere Mail versendet.");
        return -1;
    }
    const QString from = SenderOf(AAbsenderEMailAdresse);
    const QString incomplete = CompleteInternalAddresses(from);
    if (!incomplete.isEmpty())
        return RefuseMail(incomplete, ASubject, AAktionsnummerInfo, ABeraternummerInfo, AAbsenderEMailAdresse);
    bool success = false;
    const bool viaTool = mail.xMailServerUsesTLS->ReadBoole() && QFileInfo(ToolFile()).isExecutable();
    if (viaTool) {
        QString toolLog;
        success = SendMailViaExternalTool(ASubject, from, toolLog);
        xLog << toolLog;
    } else {
        success = SendDirect(from, ASubject, host);
    }
    return Conclude(success, host, from, ASubject, AAktionsnummerInfo, ABeraternummerInfo);
}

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
            address = address.trimmed() + QLatin1Char('@') + domain;
        }
    }
    return QString();
}

QString TclsMailModul::SenderOf(const QString &AAbsenderEMailAdresse) const
{
    QString from = AAbsenderEMailAdresse.trimmed();
    if (from.isEmpty() && cEMailUser)
        from = cEMailUser->getMailAdress();
    return from;
}

int TclsMailModul::RefuseMail(const QString &reason, const QString &ASubject, qint64 AAktionsnummerInfo, qint64 ABeraternummerInfo,
                              const QString &AAbsenderEMailAdresse)
{
    xLog << QStringLiteral("[FEHLER] ") + reason;
    const QString host = SBIni ? SBIni->xMailSettings.xMailServer->ReadAlpha().trimmed() : QString();
    return Conclude(false, host, SenderOf(AAbsenderEMailAdresse), ASubject, AAktionsnummerInfo, ABeraternummerInfo);
}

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

QString TclsMailModul::WithReason(const QString &message) const
{
    return MailFailureText(message, m_lastError);
}

int TclsMailModul::Conclude(bool success, const QString &host, const QString &from, const QString &ASubject, qint64 run, qint64 adviser)
{
    m_lastError = success ? QString() : ReasonIn(xLog);
    if (!success && m_lastError.isEmpty())
        m_lastError = QStringLiteral("Der Versand ist gescheitert; Einzelheiten stehen im Mailprotokoll.");
    const QString summary = from + QStringLiteral(" -> ") + listText(xMessage.to) + QStringLiteral("(") + ASubject + QStringLiteral(")");
    if (success)
        addMemoryLine(0, QStringLiteral("Mail: ") + summary);
    else
        addMemoryLine(50, QStringLiteral("Mailfehler: ") + host + QStringLiteral("--> ") + summary);
    xLog << QStringLiteral("Programmstatusinfo:") << QStringLiteral("mail from: ") + from << QStringLiteral("rcpt to: ") + listText(xMessage.to)
         << QStringLiteral("cc: ") + listText(xMessage.cc) << QStringLiteral("ASubject: ") + ASubject;

    WriteLogRows(success, from, ASubject, run, adviser);
    if (success)
        xMailListe << QStringLiteral("Mail korrekt versendet.") + summary;
    else
        xMailListe << QStringLiteral("Mail konnte NICHT erfolgreich versendet werden.") + summary;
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
    for (const QString &file : xMessage.attachments)
        names << QFileInfo(file).fileName();
    rec.Attachment = names.join(QStringLiteral("; "));
    rec.AttachmentCount = int(names.size());
    rec.Subject = ASubject;
    rec.Aktionssnummer = run;
    rec.Beraternummer = adviser;
    ClearMail();

    xLog << (success ? QStringLiteral("Mail wurde erfolgreich versendet.") : QStringLiteral("Fehler beim Senden der Mail"));
    if (!cEMailLog)
        return;
    try {
        // The log row and its protocol are stored together or not at all.
        kelmirad::Transaction unit(cEMailLog->Query().database());
        if (cEMailLog->Write(rec) != 1)
            return;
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

bool TclsMailModul::SendMailViaExternalTool(const QString &ASubject, const QString &AFromAdress, QString &ASendLog)
{
    ASendLog.clear();
    TMailSettings &mail = SBIni->xMailSettings;
    MailJob job;
    job.Subject = ASubject;
    job.Body = xMessage.bodyLines.isEmpty() ? QString() : xMessage.bodyLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    job.MailCC = xMessage.cc;
    job.MailTo = xMessage.to;
    job.MailBCC = xMessage.bcc;
    job.Attachment = xAttachmentListFilename;
    job.From = AFromAdress.trimmed().isEmpty() && cEMailUser ? cEMailUser->getMailAdress() : AFromAdress;
    job.NeedAuth = mail.xMailServerUsesAuth->ReadBoole();
    job.NeedTLS = mail.xMailServerUsesTLS->ReadBoole();
    job.Username = mail.xMailServerUser->ReadAlpha();
    job.Server = mail.xMailServer->ReadAlpha();
    job.Port = MailServerPort(mail.xMailSrvPort->ReadAlpha());
    if (job.From.trimmed().isEmpty()) {
        ASendLog = QStringLiteral("[FEHLER] Kein Absender: für den Benutzer ist keine Mailadresse eingetragen.");
        return false;
    }
    const QString stored = mail.xMailServerPass->ReadAlpha().trimmed();
    try {
        job.Password = stored.isEmpty() ? QString() : TSBRegistry::Unscramble(stored);
    } catch (const std::exception &) {
        ASendLog = QStringLiteral("[FEHLER] Das Mailserver-Passwort kann nicht entschlüsselt werden.");
        return false;
    }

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
        if (ran && MailJobFile::ReadAnswer(jobFile, success, answer)) {
            if (!answer.isEmpty())
                log += QStringLiteral("\r\n") + answer;
        } else {
            success = false;
            if (ran)
                log += QStringLiteral("\r\n[FEHLER] Die Antwort des Mailprogramms kann nicht gelesen werden.");
        }
    }
    QFile::remove(jobFile);
    ASendLog = log.trimmed();
    return success;
}

bool TclsMailModul::RunAndWaitShell(const QString &AExe, const QStringList &AParameter, QString &log)
{
    kelmirad::ProcessRunner tool(AExe, AParameter);
    tool.setWhileWaiting([] { QCoreApplication::processEvents(); });
    try {
        tool.run(xToolTimeoutMs);
    } catch (const kelmirad::ProcessFailure &e) {
        switch (e.kind()) {
        case kelmirad::ProcessFailure::Kind::NotStarted:
            log = QStringLiteral("[FEHLER] Das Mailprogramm \"%1\" kann nicht gestartet werden: %2").arg(AExe, e.message());
            break;
        case kelmirad::ProcessFailure::Kind::TimedOut:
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
