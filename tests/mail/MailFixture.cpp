/*
 * Connects mail tests to a running SMTP test server and sets up the mail classes over a test
 * database. SetUp empties the mailboxes, writes the settings and creates the objects; a test then
 * sends, finds the stored files through SmtpServer::messages and reads them with decodeMessage.
 * The server is known here just through environment variables and its mailbox folders. The
 * pointers that SetUp sets for the code under test refer to fixture members, so TearDown clears
 * them before it destroys the objects.
 */
#include "MailFixture.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTimeZone>

namespace kelmirad::test {

bool SmtpServer::configured()
{
    return qEnvironmentVariableIsSet("KELMIRAD_TEST_SMTP_MAILBOXES") && qEnvironmentVariableIsSet("KELMIRAD_TEST_SMTP_CA");
}

// "PLAIN" reads KELMIRAD_TEST_SMTP_PLAIN_PORT. An unset or non-numeric variable gives 0, and
// configured() does not check the ports.
int SmtpServer::port(const char *name)
{
    return qEnvironmentVariableIntValue(QByteArray("KELMIRAD_TEST_SMTP_") + name + "_PORT");
}

QString SmtpServer::caFile()
{
    return qEnvironmentVariable("KELMIRAD_TEST_SMTP_CA");
}

QString SmtpServer::mailbox(const QString &listener)
{
    return QDir(qEnvironmentVariable("KELMIRAD_TEST_SMTP_MAILBOXES")).filePath(listener);
}

// Sorting by the number before the first dot puts 2.eml before 10.eml, which sorting by name would
// not.
QStringList SmtpServer::messages(const QString &listener)
{
    QDir dir(mailbox(listener));
    QStringList files = dir.entryList({QStringLiteral("*.eml")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) { return a.section('.', 0, 0).toInt() < b.section('.', 0, 0).toInt(); });
    QStringList result;
    for (const QString &f : files)
        result << dir.filePath(f);
    return result;
}

// The folders of the listeners stay, their files go. This covers every listener, so tests that
// share the mailboxes cannot run at the same time.
void SmtpServer::clear()
{
    QDir root(qEnvironmentVariable("KELMIRAD_TEST_SMTP_MAILBOXES"));
    for (const QString &listener : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir dir(root.filePath(listener));
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
    }
}

// If Python does not start, takes longer than 30 seconds or prints no JSON object, the test is
// marked as failed and goes on with an empty object, whose fields then read as empty.
QJsonObject decodeMessage(const QString &emlFile)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("KELMIRAD_SOURCE_DIR") + QStringLiteral("/tests/mail/decode_mail.py"), emlFile});
    python.waitForFinished(30000);
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    EXPECT_TRUE(doc.isObject()) << python.readAllStandardError().toStdString();
    return doc.object();
}

void MailTest::SetUp()
{
    MainDatabaseTest::SetUp();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(SmtpServer::configured()) << "the SMTP test server is missing: start scripts/test-services.sh and source its env";
    SmtpServer::clear();

    setBaseFolder(base.path());
    QFile settings(base.filePath(QStringLiteral("Settings.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(("[SystemSettings]\nMailCAFile=" + SmtpServer::caFile() + "\n").toUtf8());
    // The object lives until SetUp ends, so without this the text could still sit in its buffer
    // when other code reads the file.
    settings.close();

    // The offset is one hour in seconds. Tests expect dates stamped from this clock as 2026-03-05
    // unless they move it.
    clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone(3600)));
    setProgramClock(clock.get());

    CentralVar().SupportMail = QStringLiteral("hilfe@support-kelmirad.de");
    ini = std::make_unique<TSBIni>(data->QueryIni);
    SBIni = ini.get();
    ini->xMailSettings.xTargetDomains->xValMemo = QStringList{QStringLiteral("beispiel.de"), QStringLiteral("example.org")};
    ini->xMailSettings.xTargetDomains->Write();
    ini->xMailSettings.xMailServerActive->Write(true);
    setServer(QStringLiteral("localhost"), QString::number(SmtpServer::port("PLAIN")), false, false);

    memory = std::make_unique<TclsEMemory>(data->QueryEMemory);
    cEMemory = memory.get();
    users = std::make_unique<TclsEMailUser>(data->QueryMailAdresse);
    cEMailUser = users.get();
    ASSERT_EQ(users->AppendUser({QStringLiteral("tester"), Sender}), 1);
    mailLog = std::make_unique<TclsEMailLog>(data->QueryEMailLog, QStringLiteral("testrechner"), QStringLiteral("tester"));
    cEMailLog = mailLog.get();
    smtpLog = std::make_unique<TclsSMTPLog>(data->QuerySMTPLog);
    cSMTPLog = smtpLog.get();
    modul = std::make_unique<TclsMailModul>();
    modul->SetToolFolder(emptyToolFolder.path());
    modul->SetSmtpTimeouts(5000, 2);
    cMailModul = modul.get();
}

// The clock and the base folder are unset as well, because both end with the fixture while the
// program's references to them would remain.
void MailTest::TearDown()
{
    cMailModul = nullptr;
    cSMTPLog = nullptr;
    cEMailLog = nullptr;
    cEMailUser = nullptr;
    cEMemory = nullptr;
    SBIni = nullptr;
    modul.reset();
    smtpLog.reset();
    mailLog.reset();
    users.reset();
    memory.reset();
    ini.reset();
    setProgramClock(nullptr);
    setBaseFolder(QString());
    MainDatabaseTest::TearDown();
}

// User and password are stored even when auth is false. The password is written in scrambled form,
// as the setting holds it.
void MailTest::setServer(const QString &host, const QString &port, bool tls, bool auth, const QString &password)
{
    TMailSettings &m = ini->xMailSettings;
    m.xMailServer->Write(host);
    m.xMailSrvPort->Write(port);
    m.xMailServerUsesTLS->Write(tls);
    m.xMailServerUsesAuth->Write(auth);
    m.xMailServerUser->Write(QStringLiteral("kelmirad"));
    m.xMailServerPass->Write(TSBRegistry::Scramble(password));
}

int MailTest::mailLogRows()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM EMailLog")).toInt();
}

QString MailTest::smtpLogOf(int lnr)
{
    return scalar(QStringLiteral("SELECT Info FROM SMTPLog WHERE Lnr=?"), {lnr}).toString();
}

} // namespace kelmirad::test
