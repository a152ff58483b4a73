/*
 * Sends mail through a separate tool program and checks what comes back from it. The module writes
 * an XML job file, starts the tool with the path of that file and then reads the answer from the
 * same file, which the tool has edited. One test runs the real tool against a local STARTTLS
 * server; the other two put a shell script in its place, so that the job file and odd answers can
 * be examined. Outcomes are read from the result of SendMail, the EMailLog table and the stored
 * messages.
 */
#include "MailFixture.h"

#include "uCore.EncryptDecrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

namespace kelmirad::test {
namespace {

class MailTool : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        // A fatal failure or a skip in the base SetUp only ends that function, so this one has to
        // stop by itself before it uses a fixture that is half built.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The tool finds "Settings.ini" with the test CA the way the program does.
        qputenv("KELMIRAD_BASE_DIR", base.path().toUtf8());
        // The two flags are TLS and login, in that order; they come out in the job file as NeedTLS
        // and NeedAuth.
        setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("STARTTLS")), true, true);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would reach the tests that run later.
        qunsetenv("KELMIRAD_BASE_DIR");
        MailTest::TearDown();
    }

    // A stand-in tool: keeps a copy of the job file and its mode, then runs `answer`.
    void fakeTool(const QString &answer)
    {
        QFile script(fakeFolder.filePath(QStringLiteral("SendMail")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The copy is made before `answer` runs, so job.xml shows what the program wrote even when
        // the answer edits or destroys the original. Both values go into one arg call, which fills
        // %1 and %2 in a single pass; a %1 inside `answer` would stay as it is.
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1/path'\ncp \"$1\" '%1/job.xml'\nstat -c %a \"$1\" > '%1/mode'\n%2\n")
                         .arg(fakeFolder.path(), answer)
                         .toUtf8());
        // Closing writes out the buffered text; Linux also refuses to start a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        modul->SetToolFolder(fakeFolder.path());
    }

    QString lastProtocol()
    {
        // The highest Lnr is the newest attempt, so this has to be asked before another mail is
        // sent.
        return smtpLogOf(scalar(QStringLiteral("SELECT MAX(Lnr) FROM EMailLog")).toInt());
    }

    QTemporaryDir fakeFolder;
};

TEST_P(MailTool, TheRealToolSendsOverTlsAndReportsRefusals)
{
    modul->SetToolFolder(QStringLiteral(KELMIRAD_TOOL_DIR));
    ASSERT_TRUE(QFileInfo(modul->ToolFile()).isExecutable()) << modul->ToolFile().toStdString();
    QFile attachment(files.filePath(QStringLiteral("Anlage ä.txt")));
    ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
    attachment.write("Inhalt");
    attachment.close();

    ASSERT_EQ(modul->AddRecipient(QStringLiteral("werkzeug@beispiel.de")), 1);
    ASSERT_EQ(modul->AddBCC(QStringLiteral("blind@example.org")), 1);
    modul->AddBodyLine(QStringLiteral("Über das Werkzeug"));
    ASSERT_EQ(modul->AddAttachment(attachment.fileName()), 1);
    ASSERT_EQ(modul->SendMail(QStringLiteral("Werkzeug äöü"), 3, 0), 1) << modul->xLog.join("\n").toStdString();
    const QStringList stored = SmtpServer::messages(QStringLiteral("starttls"));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = decodeMessage(stored.first());
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Werkzeug äöü"));
    EXPECT_EQ(m["attachments"].toArray().at(0)["filename"].toString(), QStringLiteral("Anlage ä.txt"));
    // One AddRecipient and one AddBCC make 2: the blind copy travels as an envelope recipient.
    EXPECT_EQ(m["envelope"].toObject()["rcpt_tos"].toArray().size(), 2);
    // The tool path logs the sender and writes the error memory, as the direct path does.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Von FROM EMailLog")).toString(), Sender);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMemory WHERE ErrUnit='clsMailModul' AND Severity=0")).toInt(), 1);

    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("STARTTLS")), true, true, QStringLiteral("falsch"));
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("werkzeug@beispiel.de")), 1);
    EXPECT_EQ(modul->SendMail(QStringLiteral("Werkzeug"), 0, 0), -1);
    const QString protocol = lastProtocol();
    // 535 is the SMTP reply for a refused login. The reply has to be in the log, the password must
    // not.
    EXPECT_TRUE(protocol.contains(QStringLiteral("535"))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("[FEHLER] ")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("falsch")));
    EXPECT_EQ(SmtpServer::messages(QStringLiteral("starttls")).size(), 1);

    // A password the job file cannot carry never reaches the tool.
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("STARTTLS")), true, true, QStringLiteral("Pass€"));
    ASSERT_EQ(modul->AddRecipient(QStringLiteral("werkzeug@beispiel.de")), 1);
    EXPECT_EQ(modul->SendMail(QStringLiteral("Werkzeug"), 0, 0), -1);
    EXPECT_TRUE(lastProtocol().contains(QStringLiteral("[FEHLER] Das Mailserver-Passwort enthält Zeichen"))) << lastProtocol().toStdString();
}

TEST_P(MailTool, TheJobFileHoldsTheThirteenElementsAndIsPrivateAndRemoved)
{
    // The answer goes into the job file itself: sed puts Result and Log in front of the closing
    // tag, where the module looks for them.
    fakeTool(QStringLiteral("sed -i 's#</SendMail>#<Result>TRUE</Result><Log>Zeile 1\\nZeile 2</Log></SendMail>#' \"$1\""));
    QFile a(files.filePath(QStringLiteral("x.pdf")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.close();
    QDir().mkpath(files.filePath(QStringLiteral("sub")));
    QFile b(files.filePath(QStringLiteral("sub/y.pdf")));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    // The blanks around the port have to be dropped on the way: the job file is expected to hold
    // Port=587.
    setServer(QStringLiteral("mail.beispiel.de"), QStringLiteral(" 587 "), true, true);

    ASSERT_EQ(modul->AddRecipient(QStringLiteral("an@beispiel.de")), 1);
    ASSERT_EQ(modul->AddCC(QStringLiteral("cc@beispiel.de")), 1);
    modul->AddBodyLine(QStringLiteral("Zeile A"));
    modul->AddBodyLine(QStringLiteral("Zeile B"));
    ASSERT_EQ(modul->AddAttachment(a.fileName()), 1);
    ASSERT_EQ(modul->AddAttachment(b.fileName()), 1);
    ASSERT_EQ(modul->SendMail(QStringLiteral("Betreff"), 0, 0), 1);

    QFile mode(fakeFolder.filePath(QStringLiteral("mode")));
    ASSERT_TRUE(mode.open(QIODevice::ReadOnly));
    EXPECT_EQ(mode.readAll().trimmed(), QByteArray("600"));
    pugi::xml_document doc;
    // pugixml turns CR LF into LF by default; with parse_eol off the CR LF in Body can be
    // compared.
    ASSERT_TRUE(doc.load_file(fakeFolder.filePath(QStringLiteral("job.xml")).toUtf8().constData(), pugi::parse_default & ~pugi::parse_eol));
    QStringList order;
    for (pugi::xml_node n = doc.child("SendMail").first_child(); n; n = n.next_sibling())
        order << QString::fromUtf8(n.name()) + QLatin1Char('=') + QString::fromUtf8(n.text().get());
    const QString password = QString::fromUtf8(doc.child("SendMail").child("Password").text().get());
    // The password is stored encrypted, so it is checked by decrypting it and then masked, which
    // lets the list below be compared as plain text.
    EXPECT_EQ(TEncryptDecrypt::Decrypt(password, TEncryptDecrypt::MailKey()), ServerPassword);
    order.replaceInStrings(QStringLiteral("Password=") + password, QStringLiteral("Password=*"));
    EXPECT_EQ(order, (QStringList{"Subject=Betreff", "Body=Zeile A\r\nZeile B\r\n", "MailCC=cc@beispiel.de", "MailTo=an@beispiel.de",
                                  "Attachment=" + a.fileName(), "Attachment=" + b.fileName(), "From=" + Sender, "NeedAuth=True",
                                  "NeedTLS=True", "Password=*", "Username=kelmirad", "Server=mail.beispiel.de", "Port=587"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Anhang FROM EMailLog")).toString(), QStringLiteral("x.pdf; y.pdf"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT AnhangAnzahl FROM EMailLog")).toInt(), 2);
    // The job file and its private folder are gone.
    QFile path(fakeFolder.filePath(QStringLiteral("path")));
    ASSERT_TRUE(path.open(QIODevice::ReadOnly));
    const QString jobFile = QString::fromUtf8(path.readAll().trimmed());
    EXPECT_TRUE(jobFile.endsWith(QStringLiteral(".xml")));
    EXPECT_FALSE(QFileInfo::exists(jobFile));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(jobFile).path()));
}

TEST_P(MailTool, TheToolsAnswerDecides)
{
    struct Case {
        const char *name;
        QString script;
        int result;
        QString protocolPart;
    };
    // Of these answers only TRUE counts as sent; a Result of 1 fails, with the tool's Log in the
    // protocol. A tool that ends without a Result gives the general message. sleep 30 outlasts the
    // 3000 ms limit set below, hence the 3 seconds in the text. kill -SEGV $$ makes the script end
    // by a signal, which Qt reports as a crash.
    const QList<Case> cases = {
        {"TRUE", "sed -i 's#</SendMail>#<Result>TRUE</Result><Log>alles gut</Log></SendMail>#' \"$1\"", 1, ""},
        {"1", "sed -i 's#</SendMail>#<Result>1</Result><Log>eins</Log></SendMail>#' \"$1\"", -1, "eins"},
        {"nothing", "true", -1, "Fehler beim Senden der Mail"},
        {"hanging", "sleep 30", -1, "[FEHLER] Das Mailprogramm hat nach 3 Sekunden nicht geantwortet"},
        {"crashing", "kill -SEGV $$", -1, "[FEHLER] Das Mailprogramm ist abgestürzt."},
        {"unreadable answer", "echo kaputt > \"$1\"", -1, "[FEHLER] Die Antwort des Mailprogramms kann nicht gelesen werden."},
    };
    // Long enough for a loaded machine to start the stand-in tool, which answers at once.
    modul->SetToolTimeoutMs(3000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeTool(c.script);
        ASSERT_EQ(modul->AddRecipient(QStringLiteral("an@beispiel.de")), 1);
        EXPECT_EQ(modul->SendMail(QStringLiteral("Antwort"), 0, 0), c.result);
        if (c.result == -1)
            EXPECT_TRUE(lastProtocol().contains(c.protocolPart)) << lastProtocol().toStdString();
        else
            EXPECT_TRUE(modul->xLog.contains(QStringLiteral("alles gut")));
    }
}

KELMIRAD_BACKENDS(MailTool);

} // namespace
} // namespace kelmirad::test
