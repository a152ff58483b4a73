#pragma once

#include "Clock.h"
#include "MainDatabaseFixture.h"
#include "clsEMailLog.h"
#include "clsEMailUser.h"
#include "clsEMemory.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsSMTPLog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// The SMTP test server of scripts/test-services.sh: one listener per case.
struct SmtpServer {
    static bool configured();
    // KELMIRAD_TEST_SMTP_<name>_PORT.
    static int port(const char *name);
    static QString caFile();
    // The folder the listener stores its messages in ("plain", "auth", "starttls", ...).
    static QString mailbox(const QString &listener);
    // The stored messages of a listener, oldest first.
    static QStringList messages(const QString &listener);
    static void clear();
};

// A stored message as Python's email package decodes it (tests/mail/decode_mail.py).
QJsonObject decodeMessage(const QString &emlFile);

// The user's password on the AUTH listeners.
inline const QString ServerPassword = QStringLiteral("Passwort-ß9");
inline const QString Sender = QStringLiteral("absender@beispiel.de");

// A main database with the mail classes over it, the settings pointing at the plain listener on
// "localhost", the test CA in "Settings.ini", the current user registered as sender and
// "beispiel.de" and "example.org" as allowed domains. Fails when the SMTP server is missing.
class MailTest : public MainDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Mail server settings: host, port text, TLS, AUTH with the given password.
    void setServer(const QString &host, const QString &port, bool tls, bool auth, const QString &password = ServerPassword);
    // Rows of EMailLog and SMTPLog.
    int mailLogRows();
    QString smtpLogOf(int lnr);

    QTemporaryDir base;
    QTemporaryDir files;
    QTemporaryDir emptyToolFolder;
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TclsEMemory> memory;
    std::unique_ptr<TclsEMailUser> users;
    std::unique_ptr<TclsEMailLog> mailLog;
    std::unique_ptr<TclsSMTPLog> smtpLog;
    std::unique_ptr<TclsMailModul> modul;
    std::unique_ptr<ManualClock> clock;
};

} // namespace kelmirad::test
