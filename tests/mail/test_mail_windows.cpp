/*
 * Drives the mail dialogs, the mail log window and the helpers around them by calling their
 * methods directly, and compares what they report with what left the program. Tests that send mail
 * go through a local SMTP server and then look at the message it stored, the texts `ui` recorded
 * and the EMailLog rows with their SMTP protocol. Settings are written before the dialog or
 * command that uses them runs. Globals that a test points at its own local objects, `cBerater` and
 * the shell, are put back to null before those objects go away.
 */
#include "MailFixture.h"

#include "RecordingShell.h"
#include "clsBerater.h"
#include "frmEMailLog.h"
#include "frmMailDialogs.h"
#include "frmSupportMail.h"
#include "uMailDialogsLogic.h"
#include "uRunMail.h"

#include "CentralVar.h"
#include "uBusyState.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>

namespace kelmirad::test {
namespace {

class MailWindows : public MailTest {};

TEST_P(MailWindows, SupportMailReachesTheServerAndTheLogWindowShowsAFailureInRed)
{
    ini->xSupportSettings.xSupportPhone->Write(QStringLiteral("0761 123"));
    ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Beispiel"));
    {
        TFormSupportMail dialog;
        EXPECT_EQ(dialog.EditTelefon->text(), QStringLiteral("0761 123"));
        EXPECT_EQ(dialog.ComboDringlichkeit->currentText(), QStringLiteral("Normal - Im Lauf des Tages"));
        dialog.MemoZusatz->setPlainText(QStringLiteral("Beim Drucken der Trennblätter"));
        dialog.MemoFehler->setPlainText(QStringLiteral("Fehler 1: Größe"));
        dialog.SendAndClose();
        EXPECT_EQ(dialog.result(), TSupportMail::Sent);
    }
    const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = decodeMessage(stored.first());
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Automatische Supportanfrage Kelmirad - Sparkasse Beispiel"));
    EXPECT_EQ(m["to"].toString(), QStringLiteral("hilfe@support-kelmirad.de"));
    EXPECT_EQ(m["cc"].toString(), Sender);
    // As a mail client reads it: decoded by the charset the body declares.
    EXPECT_EQ(m["body_charset"].toString(), QStringLiteral("utf-8"));
    QString body = m["body"].toString();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The body is put together from an empty line, the free text, the way to make contact, the
    // telephone number, the urgency and the error text; the umlauts in both typed texts must
    // survive the trip.
    EXPECT_EQ(body, QStringLiteral("\nNachricht an Support\nBeim Drucken der Trennblätter\n\nBitte Kontakt aufnehmen per EMail\nTelefonnummer: 0761 123\n"
                                   "Dringlichkeit: Normal - Im Lauf des Tages\nZuletzt aufgetretene Fehlersituationen\nFehler 1: Größe\n"));

    // A failed mail.
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("REFUSE")), false, false);
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("refuse@beispiel.de")), 1);
    EXPECT_EQ(modul->SendMail(QStringLiteral("Abgelehnt"), 0, 0), -1);

    TFormEMailLog log;
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Mail-Protokoll"));
    // Newest first: row 0 is the refused mail, row 1 the support mail sent before it.
    ASSERT_EQ(log.Grid->rowCount(), 2);
    EXPECT_EQ(log.Grid->columnCount(), 13);
    EXPECT_EQ(log.Grid->item(0, 0)->text(), QStringLiteral("x"));
    EXPECT_EQ(log.Grid->item(0, 5)->background().color(), QColor(Qt::red));
    EXPECT_EQ(log.Grid->item(0, 5)->foreground().color(), QColor(Qt::white));
    // The subject has 57 characters, so left(60) keeps all of it; a longer one would be expected
    // cut at 60.
    EXPECT_EQ(log.Grid->item(1, 8)->text(), QStringLiteral("Automatische Supportanfrage Kelmirad - Sparkasse Beispiel").left(60));
    EXPECT_TRUE(log.CanShowError(0));
    EXPECT_FALSE(log.CanShowError(1));
    EXPECT_TRUE(log.ProtocolOf(0).contains(QStringLiteral("[SMTP] 550"))) << log.ProtocolOf(0).toStdString();
    // A mail that went through leaves no SMTP protocol, so the window offers no error for it and
    // answers with a sentence naming the mail's number, here 1.
    EXPECT_TRUE(log.ProtocolOf(1).endsWith(QStringLiteral("kein SMTP-Protokoll zum Mailvorgang 1 angelegt.")));
}

TEST_P(MailWindows, SupportMailByTelephoneAndWithARefusedCopy)
{
    ini->xSupportSettings.xSupportPhone->Write(QString());
    // This address lies in a domain that is not allowed, so the copy to the sender is refused
    // while the support address remains valid.
    ASSERT_EQ(users->AppendUser({QStringLiteral("tester"), QStringLiteral("ich@fremd.com")}), 1);
    TSupportMailRequest request;
    request.PerTelefon = true;
    request.Dringlichkeit = TSupportMail::Dringlichkeiten().first();
    // Failed although a mail went out: the refused copy alone decides the result, so a caller
    // cannot take Failed to mean that nothing was sent.
    EXPECT_EQ(TSupportMail::Send(request, ui), TSupportMail::Failed);
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Zieldomäne ist in den Einstellungen für den Mailserver nicht eingetragen.")});
    // The mail still goes out, to the support address alone.
    const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = decodeMessage(stored.first());
    // The stored number is empty, so the line ends right after the blank behind "unter".
    EXPECT_TRUE(m["body"].toString().contains(QStringLiteral("Bitte Kontakt aufnehmen per Telefon unter \r\n")));
    EXPECT_EQ(m["cc"].toString(), QString());
}

TEST_P(MailWindows, MainWindowCommandReportsTheOutcome)
{
    struct Case {
        bool serverOn;
        int dialogResult;
        QString kind;
        QString text;
    };
    const QList<Case> cases = {
        {false, TSupportMail::Sent, "error", "Diese Funktion ist nur bei aktiviertem Mailserver ausführbar."},
        {true, TSupportMail::Sent, "information", "Supportmail wurde erfolgreich versendet."},
        {true, TSupportMail::Failed, "error", "Supportmail konnte NICHT erfolgreich versendet werden."},
        {true, TSupportMail::Cancelled, "", ""},
    };
    for (const Case &c : cases) {
        ui.clear();
        ini->xMailSettings.xMailServerActive->Write(c.serverOn);
        bool shown = false;
        // The callback stands in for the dialog. With the server off it must not be called, so the
        // Sent in the first case is never looked at.
        TSupportMail::RunCommand(ui, [&] {
            shown = true;
            return c.dialogResult;
        });
        EXPECT_EQ(shown, c.serverOn);
        EXPECT_EQ(ui.texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        // After Cancelled nothing was shown, and first() may not be called on an empty list.
        if (!c.kind.isEmpty()) {
            EXPECT_EQ(ui.shown().first().kind, c.kind);
        }
    }
}

TEST_P(MailWindows, TheRunFindsTheSenderAndSendsTheClosingMail)
{
    TRunMail mail(nullptr, nullptr);
    EXPECT_EQ(mail.SenderAddress(QStringLiteral("TESTER")), QStringLiteral("absender@beispiel.de"));
    EXPECT_EQ(mail.SenderAddress(QStringLiteral("niemand")), QString());

    const QString subject = QStringLiteral("Kelmirad - Abschlussmeldung");
    const QStringList body{QStringLiteral("Phase 1 - Plausibilitätsprüfungen"), QStringLiteral("Ende")};
    EXPECT_EQ(mail.SendClosingMail(QStringLiteral("fachbereich@beispiel.de"), subject, body), 1);
    const QStringList stored = SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = decodeMessage(stored.first());
    EXPECT_EQ(m["subject"].toString(), subject);
    EXPECT_EQ(m["to"].toString(), QStringLiteral("fachbereich@beispiel.de"));
    EXPECT_EQ(m["body_charset"].toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(m["body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("Phase 1 - Plausibilitätsprüfungen\nEnde\n"));

    // A recipient outside the allowed domains is not valid; a server that cannot be reached refuses.
    EXPECT_EQ(mail.SendClosingMail(QStringLiteral("jemand@fremd.com"), subject, body), 0);
    // Port 1 is expected to have no listener, so the connection is refused at once instead of
    // running into a time-out.
    setServer(QStringLiteral("localhost"), QStringLiteral("1"), false, false);
    EXPECT_EQ(mail.SendClosingMail(QStringLiteral("fachbereich@beispiel.de"), subject, body), -1);
    EXPECT_TRUE(mail.ClosingMailError().startsWith(QStringLiteral("Versand an den Mailserver localhost:1 fehlgeschlagen: Der Mailserver nimmt an Port 1 keine Verbindung an.")))
        << mail.ClosingMailError().toStdString();
    EXPECT_EQ(SmtpServer::messages(QStringLiteral("plain")).size(), 1);
}

// The support command with its real dialog against servers that refuse: the message names the
// transport's reason, as the SMTP log holds it.
TEST_P(MailWindows, AFailedSupportMailShowsTheReasonTheServerGave)
{
    // `port` is the name of a server kind, which SmtpServer::port turns into a number; `withCa`
    // decides whether Settings.ini names the test CA; `reason` may hold %1 for the port number.
    struct Case {
        const char *name;
        QString host;
        const char *port;
        bool tls;
        bool auth;
        QString password;
        bool withCa;
        QString reason;
    };
    const QList<Case> cases = {
        {"login refused", "localhost", "AUTH", false, true, "Geheim-7x", true, "Der Mailserver hat die Anmeldung abgelehnt: Benutzername oder Passwort stimmt nicht."},
        {"certificate not trusted", "localhost", "STARTTLS", true, true, ServerPassword, false, "Dem Zertifikat des Mailservers wird nicht vertraut."},
        {"host name mismatch", "127.0.0.1", "STARTTLS", true, true, ServerPassword, true, "Das Zertifikat des Mailservers gilt nicht für den Namen \"127.0.0.1\"."},
        {"STARTTLS missing", "localhost", "NOSTARTTLS", true, true, ServerPassword, true, "Der Mailserver bietet kein STARTTLS an; unverschlüsselt wird nicht gesendet."},
        {"time-out", "127.0.0.1", "SILENT", false, false, ServerPassword, true, "Zeitüberschreitung: der Mailserver hat"},
        {"implicit TLS on another port than 465", "localhost", "TLS", true, true, ServerPassword, true,
         "Zeitüberschreitung: der Mailserver hat sich an Port %1 nicht gemeldet. Erwartet er TLS vom ersten Byte an, ist das nur an Port 465 möglich."},
        {"recipient refused", "localhost", "REFUSE", false, false, ServerPassword, true, "Der Mailserver hat einen Empfänger abgelehnt."},
    };
    // A silent server is given up after the connect time-out, long before the stall time-out.
    modul->SetSmtpTimeouts(1500, 60);
    // The support mail goes to this address; it matters for the last case, where the server has to
    // turn down the recipient.
    CentralVar().SupportMail = QStringLiteral("refuse@beispiel.de");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        const int port = SmtpServer::port(c.port);
        setServer(c.host, QString::number(port), c.tls, c.auth, c.password);
        QFile settings(base.filePath(QStringLiteral("Settings.ini")));
        // Opening truncates the file, so writing an empty array leaves no CA from the round
        // before.
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(c.withCa ? ("[SystemSettings]\nMailCAFile=" + SmtpServer::caFile() + "\n").toUtf8() : QByteArray());
        settings.close();
        QElapsedTimer elapsed;
        elapsed.start();
        // The real dialog is built inside the command, so it works with this round's settings, and
        // its result decides which message appears.
        TSupportMail::RunCommand(ui, [] {
            TFormSupportMail dialog;
            dialog.SendAndClose();
            return dialog.result();
        });
        // Well above the connect time-out of 1500 ms; it catches an attempt that waits for the
        // longer stall time-out.
        EXPECT_LT(elapsed.elapsed(), 30000);
        // Just the implicit TLS text carries %1; arg on a text without a place marker would make
        // Qt print a warning.
        const QString reason = c.reason.contains(QStringLiteral("%1")) ? c.reason.arg(port) : c.reason;
        ASSERT_EQ(ui.texts(QStringLiteral("error")).size(), 1);
        const QString shown = ui.texts(QStringLiteral("error")).first();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Supportmail konnte NICHT erfolgreich versendet werden.\nGrund: Versand an den Mailserver ")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(reason)) << shown.toStdString();
        // The error text reaches the user's screen, so the password must not be part of it.
        EXPECT_FALSE(shown.contains(c.password));
        // The SMTP log of the attempt holds the same reason.
        EXPECT_TRUE(smtpLogOf(scalar(QStringLiteral("SELECT MAX(Lnr) FROM EMailLog")).toInt()).contains(reason));
    }
}

// A server that never answers blocks the conversation until the connect time-out, not the window.
TEST_P(MailWindows, TheWindowKeepsHandlingEventsWhileTheServerIsSilent)
{
    modul->SetSmtpTimeouts(1500, 60);
    setServer(QStringLiteral("127.0.0.1"), QString::number(SmtpServer::port("SILENT")), false, false);
    bool handled = false;
    // The test runs no event loop of its own after this, so the timer can fire only if SendMail
    // handles events while it waits; 100 ms lies well inside the 1500 ms connect time-out.
    QTimer::singleShot(100, [&] { handled = true; });
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("a@beispiel.de")), 1);
    EXPECT_EQ(modul->SendMail(QStringLiteral("Still"), 0, 0), -1);
    EXPECT_TRUE(handled) << "the timer was handled during the attempt, not after it";
    EXPECT_TRUE(modul->LastError().contains(QStringLiteral("Zeitüberschreitung"))) << modul->LastError().toStdString();
    EXPECT_TRUE(smtpLogOf(scalar(QStringLiteral("SELECT MAX(Lnr) FROM EMailLog")).toInt()).contains(QStringLiteral("[SMTP] ")));
}

// The mail tool's wait turns the event loop, so a second OK reaches the dialog while the first
// mail is still under way: one mail goes out, with one copy, and the dialog reports it sent.
TEST_P(MailWindows, ASecondOkWhileTheToolSendsSendsOneMail)
{
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("STARTTLS")), true, true);
    modul->SetToolFolder(QStringLiteral(KELMIRAD_TOOL_DIR));
    ASSERT_TRUE(QFileInfo(modul->ToolFile()).isExecutable()) << modul->ToolFile().toStdString();
    int secondClicks = 0;
    int result = 0;
    {
        TFormSupportMail dialog;
        dialog.MemoZusatz->setPlainText(QStringLiteral("Einmal"));
        const auto *box = dialog.findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        QAbstractButton *ok = nullptr;
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                ok = button;
        ASSERT_NE(ok, nullptr);
        // Fires the first time the event loop turns, which is inside the first click while the
        // tool runs. The dialog as context object cancels the timer if the dialog dies first, so
        // `ok` cannot dangle.
        QTimer::singleShot(0, &dialog, [&] {
            ++secondClicks;
            ok->click();
        });
        // The tool finds "Settings.ini" with the test CA the way the program does.
        qputenv("KELMIRAD_BASE_DIR", base.path().toUtf8());
        // Returns after the whole sending is done, so the variable can be unset on the next line
        // and result() is final.
        ok->click();
        qunsetenv("KELMIRAD_BASE_DIR");
        result = dialog.result();
    }
    // Without this check the test could pass with no second click at all.
    EXPECT_EQ(secondClicks, 1) << "the second click came while the tool ran";
    EXPECT_EQ(result, TSupportMail::Sent);
    const QStringList stored = SmtpServer::messages(QStringLiteral("starttls"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(decodeMessage(stored.first())["cc"].toString(), Sender);
    // One row shows that the second click started no attempt of its own, not even a failed one.
    EXPECT_EQ(mailLogRows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CC FROM EMailLog")).toString(), Sender);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Erfolg FROM EMailLog")).toBool());
    EXPECT_FALSE(BusyState().isBusy());
}

TEST_P(MailWindows, SmallDialogsTakeTheirTextsAsTyped)
{
    TFormDomainAdd domain;
    EXPECT_EQ(domain.windowTitle(), QStringLiteral("Mail-Domäne  anlegen"));
    struct Case {
        QString text;
        QString error;
    };
    // An @ and a missing dot are refused; blanks at the ends are no error and are trimmed, so "
    // cd.de " becomes "cd.de".
    for (const Case &c : {Case{"ab@cd.de", "Ungültiger Domänenname. Es darf kein Klammeraffe enthalten sein."},
                          Case{"beispiel", "Ungültiger Domänenname. Mindestens ein Punkt muss enthalten sein."}, Case{" cd.de ", ""}}) {
        ui.clear();
        // One dialog serves all three rounds, so the result is cleared to keep an Accepted from
        // one round out of the next.
        domain.setResult(0);
        domain.EditDomain->setText(c.text);
        domain.CheckAndAccept();
        EXPECT_EQ(ui.texts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(domain.result() == QDialog::Accepted, c.error.isEmpty());
    }
    EXPECT_EQ(domain.Domain(), QStringLiteral("cd.de"));

    TFormMailUser user;
    user.Prepare(mEdit, QStringLiteral("MUELLER"), QStringLiteral("m@beispiel.de"));
    EXPECT_EQ(user.windowTitle(), QStringLiteral("EMail-Benutzer ändern"));
    EXPECT_TRUE(user.EditUser->isReadOnly());
    // The same dialog is prepared a second time: append mode has to lift the read-only state that
    // edit mode put on the user name.
    user.Prepare(mAppend, QString(), QString());
    EXPECT_EQ(user.windowTitle(), QStringLiteral("EMail-Benutzer anlegen"));
    EXPECT_FALSE(user.EditUser->isReadOnly());

    TFrmEMailValidateLog log;
    log.DataToGui(QStringLiteral("Zeile 1\nZeile 2"), QStringLiteral("Prüfung"));
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Prüfung"));
    // Queued as the reply to the file name that Save asks for. It has no extension; Save is
    // expected to add ".txt".
    ui.pushAnswer(files.filePath(QStringLiteral("ergebnis")));
    ASSERT_TRUE(log.Save());
    QFile saved(files.filePath(QStringLiteral("ergebnis.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("Zeile 1\nZeile 2"));
}

TEST_P(MailWindows, AdviserAddressTestFollowsTheStoredSettings)
{
    TBerater berater(data->QueryBerater, data->QueryDCBerater);
    cBerater = &berater;
    const auto add = [&](int bp, const QString &name, const QString &mail1, const QString &mail2) {
        TBeraterRec rec;
        rec.gst = 100;
        rec.sc = 1;
        rec.bp = bp;
        // For bp 1 this gives 1000000 + 100 + 1 = 1000101. The number differs for each bp, and
        // AppendBerater is expected to return it.
        rec.beraternummer = 100 * 10000 + 100 + bp;
        rec.Name = name;
        rec.Vorname = QStringLiteral("Eva");
        rec.EMail = mail1;
        rec.EMail2 = mail2;
        // A fatal assertion needs a function without a return value, which this lambda is; a
        // failure leaves the lambda, not the test.
        ASSERT_EQ(berater.AppendBerater(rec), rec.beraternummer);
    };
    add(1, QStringLiteral("Nurzwei"), QString(), QStringLiteral("z@beispiel.de"));
    add(2, QStringLiteral("Keine"), QString(), QString());
    add(3, QStringLiteral("Fremd"), QStringLiteral("f@fremd.com"), QString());
    struct Case {
        bool use1;
        bool use2;
        QStringList lines;
    };
    // With only address 1 in use, its absence is reported even where address 2 is filled, as for
    // Nurzwei. With both in use a single address is enough: Nurzwei disappears, Keine lacks both,
    // and Fremd is reported for its domain but not for the empty second address.
    const QList<Case> cases = {
        {true, false,
         {"100 01 01 Nurzwei Eva: E-Mail Adresse 1 fehlt", "100 01 02 Keine Eva: E-Mail Adresse 1 fehlt",
          "100 01 03 Fremd Eva: E-Mail 1 (f@fremd.com): Die Zieldomäne der E-Mail Adresse ist nicht als zugelassene Domain hinterlegt."}},
        {true, true,
         {"100 01 02 Keine Eva: E-Mail Adresse 1 und 2 fehlen",
          "100 01 03 Fremd Eva: E-Mail 1 (f@fremd.com): Die Zieldomäne der E-Mail Adresse ist nicht als zugelassene Domain hinterlegt."}},
    };
    for (const Case &c : cases) {
        ini->xMailModulSettings.xSendEMail1->Write(c.use1);
        ini->xMailModulSettings.xSendEMail2->Write(c.use2);
        TFrameMailtext frame;
        // The check boxes do not count, only the stored settings.
        frame.cbSendEMail1->setChecked(!c.use1);
        frame.DoTestMailAddi();
        EXPECT_EQ(frame.MemoMailTest->toPlainText().split('\n'), c.lines);
    }
    cBerater = nullptr;
    ui.clear();
    TFrameMailtext frame;
    frame.cbSendEMail1->setChecked(false);
    frame.cbSendEMail2->setChecked(false);
    // Here the check boxes count: both settings are still stored as true from the last round, yet
    // Validate refuses.
    EXPECT_FALSE(frame.Validate());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Für den Mailversand muss mind. eine Zieladresse ausgewählt werden.")});
}

TEST_P(MailWindows, MailProgramHandOverThroughXdgEmail)
{
    RecordingShell recording;
    setShell(&recording);
    // The attachment numbers jump from 2 to 5, and the entry behind the gap is left out of the
    // command. The quotes, the line break and the blank in a file name are there to test the
    // quoting.
    const QStringList values{"to=kunde@beispiel.de", "subject=Ihr \"Brief\"", "body=Zeile 1\nZeile 2", "attachment0=/a/eins.pdf",
                             "attachment1=/b/zwei ä.pdf", "attachment2=/c/drei.pdf", "attachment5=/d/fuenf.pdf"};
    EXPECT_EQ(SendEMail(values, ui), 0);
    ASSERT_EQ(recording.calls().size(), 1);
    EXPECT_EQ(recording.calls().first().file, QStringLiteral("xdg-email"));
    // splitCommand undoes the quoting, so the arguments are compared as xdg-email would receive
    // them. The recipient comes last, without an option in front.
    EXPECT_EQ(QProcess::splitCommand(recording.calls().first().parameters),
              (QStringList{"--subject", "Ihr \"Brief\"", "--body", "Zeile 1\nZeile 2", "--attach", "/a/eins.pdf", "--attach", "/b/zwei ä.pdf",
                           "--attach", "/c/drei.pdf", "kunde@beispiel.de"}));
    EXPECT_TRUE(ui.texts().isEmpty());
    recording.setResult(Shell::FileNotFound);
    EXPECT_EQ(SendEMail(values, ui), Shell::FileNotFound);
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Error while trying to send email")});
    setShell(nullptr);
}

KELMIRAD_BACKENDS(MailWindows);

} // namespace
} // namespace kelmirad::test
