// The support package of the command "Paket auschecken": what it asks, what it holds, where it goes.
#include "PackagesFixture.h"

#include "CentralVar.h"
#include "DatabaseDialect.h"
#include "uPackageExport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

using namespace kelmirad;

namespace {

// Drives the export as a user would: answers are queued in ui before the call, and the dialogs and
// messages it showed are compared afterwards. The archive folder and the test mail server show
// where the package ended up.
class PackageExportTest : public test::PackagesTest {
protected:
    // Everything shown or asked, as "kind:text".
    QString shownTexts() const
    {
        QStringList texts;
        // Questions and messages are kept in the order they appeared, so comparing the joined text
        // also checks the sequence and that nothing further was shown.
        for (const auto &shown : ui.shown())
            texts << shown.kind + QLatin1Char(':') + shown.text;
        return texts.join(QLatin1Char('|'));
    }
    // Holds only while the institute has the name the fixture gives it; the test that renames the
    // institute builds its own file name.
    QString packageFile() const { return archiv + QStringLiteral("/Supportpaket kelmirad Sparkasse Testhausen 2026-03-05.7z"); }
    QByteArray read(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as a marker, so it is not mistaken for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_P(PackageExportTest, TheCommandAsksFirstAndDoesNothingWithoutYesOrPassword)
{
    // The answers are used up in order, and a dialog without a queued answer counts as cancelled.
    // A disabled function must stop before the first question, a declined question before the
    // password, and an empty password is treated like a cancelled one.
    const struct {
        const char *name;
        bool supportAllowed;
        QVariantList answers;
        QString texts;
    } cases[] = {
        {"support not allowed", false, {}, QStringLiteral("error:Diese Funktion wurde in den administrativen Aufgaben deaktiviert.")},
        {"question declined", true, {false}, QStringLiteral("confirm:Wollen Sie wirklich ein Paket auschecken?")},
        {"password cancelled", true, {true}, QStringLiteral("confirm:Wollen Sie wirklich ein Paket auschecken?|password:SevenZip Verschlüsselungs-Passwort")},
        {"password empty", true, {true, QStringLiteral("")}, QStringLiteral("confirm:Wollen Sie wirklich ein Paket auschecken?|password:SevenZip Verschlüsselungs-Passwort")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the messages of the previous case, which would otherwise appear in the compared
        // text.
        ui.clear();
        ini->xSupportSettings.xSupportAllow->Write(c.supportAllowed);
        for (const QVariant &answer : c.answers)
            ui.pushAnswer(answer);
        // Both 0 and a negative result are accepted here; that nothing happened is shown by the
        // texts, the empty folder and the empty mailbox.
        EXPECT_LE(TPackageExport().CallBackSupportExport(), 0);
        EXPECT_EQ(shownTexts(), c.texts);
        EXPECT_TRUE(QDir(archiv).isEmpty());
        EXPECT_TRUE(test::SmtpServer::messages(QStringLiteral("plain")).isEmpty());
    }

    // An archive folder the real tool cannot write into (below a file): its own text follows.
    ui.clear();
    // Only a password is queued, because ExportPackage is called directly and the confirming
    // question belongs to CallBackSupportExport.
    ui.pushAnswer(Password);
    QFile blocker(archiv + QStringLiteral("/Datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path that continues below an ordinary file can never become a folder, whatever rights the
    // user running the test has. Taking away write permission would not stop root.
    ini->xBaseSettings.xFolderArchiv->Write(blocker.fileName() + QStringLiteral("/Ordner"));
    EXPECT_EQ(TPackageExport().ExportPackage(), -1);
    const QString prefix = QStringLiteral("Das Supportpaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ");
    const QStringList errors = ui.texts("error");
    ASSERT_EQ(errors.size(), 1);
    // The tool's own wording is not fixed; it only has to be there, so the message must be longer
    // than the prefix.
    EXPECT_TRUE(errors.first().startsWith(prefix) && errors.first().size() > prefix.size()) << errors.first().toStdString();
    // Only the blocking file may be left, so no partial package has landed beside it.
    EXPECT_EQ(QDir(archiv).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Datei")});
}

TEST_P(PackageExportTest, WithoutTheMailServerThePackageStaysAndHoldsDatabasesAndTemplates)
{
    ini->xMailSettings.xMailServerActive->Write(false);
    // Written just before the export through a connection that stays open. The row must be in the
    // copy although the database was not closed first.
    db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname) VALUES (7, 'Lauf mit Ümlaut')"));
    // The order matters: the command takes the confirmation first and the password second.
    ui.pushConfirm(true);
    ui.pushAnswer(Password);
    EXPECT_EQ(TPackageExport().CallBackSupportExport(), 0);

    ASSERT_TRUE(QFile::exists(packageFile()));
    // Whole kilobytes, rounded down by the integer division: 2047 bytes are shown as 1 kB.
    const QString size = QString::number(QFileInfo(packageFile()).size() / 1024);
    EXPECT_EQ(ui.texts("information").join('|'), QStringLiteral("Die Datei Supportpaket kelmirad Sparkasse Testhausen 2026-03-05.7z\r\n"
                                                                 "wurde im Ordner ") +
                                                      archiv + QStringLiteral(" abgelegt.\r\nSie ist ") + size + QStringLiteral(" kB groß."));
    EXPECT_EQ(QDir(archiv).entryList(QDir::Files), QStringList{QFileInfo(packageFile()).fileName()}) << "no partial file is left";

    const QString out = unpack(packageFile(), Password);
    // The umlaut in the file name has to survive packing and unpacking as well, not just the
    // contents.
    EXPECT_EQ(read(out + QStringLiteral("/Vorlagen/Listen/Beraterliste ä.docx")), read(vorlagen + QStringLiteral("/Listen/Beraterliste ä.docx")));
    // The entry names depend on the database type, so they are asked from the builder with the
    // dialect of the current backend.
    const QString mainCopy = out + QLatin1Char('/') + TPackageBuilder::MainEntry(*DatabaseDialect::forType(GetParam()));
    const QString hostCopy = out + QLatin1Char('/') + TPackageBuilder::HostEntry(*DatabaseDialect::forType(GetParam()));
    ASSERT_TRUE(QFile::exists(mainCopy));
    ASSERT_TRUE(QFile::exists(hostCopy));
    if (GetParam() == dbtSqlite) {
        // The copies are whole databases holding what the open connections had written.
        Database copy(QStringLiteral("package-copy"));
        ConnectionSettings settings;
        settings.file = mainCopy;
        ASSERT_TRUE(copy.open(settings));
        EXPECT_EQ(tableRows(copy, QStringLiteral("Aktion")), tableRows(db(), QStringLiteral("Aktion")));
        // The same object is used for both files, so it is closed before it is opened on the
        // second one.
        copy.close();
        settings.file = hostCopy;
        ASSERT_TRUE(copy.open(settings));
        EXPECT_EQ(tableRows(copy, QStringLiteral("ZOZ18Einzelbrief_T")), tableRows(hostDatabase->db(), QStringLiteral("ZOZ18Einzelbrief_T")));
    } else {
        // Archives that pg_dump writes in its custom format begin with these five letters. The
        // content itself is not restored here; the import tests do that.
        EXPECT_TRUE(read(mainCopy).startsWith("PGDMP"));
        EXPECT_TRUE(read(hostCopy).startsWith("PGDMP"));
    }
    // The connections stayed open.
    EXPECT_TRUE(db().isOpen());
    EXPECT_TRUE(host->DataBaseHost.isOpen());
}

// An institute name with characters no file name may hold still gives one file in the folder.
TEST_P(PackageExportTest, TheInstituteNameBecomesASafeFileName)
{
    ini->xMailSettings.xMailServerActive->Write(false);
    // Each of the slash, the colon and the two quotes becomes one underscore, while blanks and
    // umlauts stay: Köln/Bonn: "Mitte" turns into Köln_Bonn_ _Mitte_. Left alone, the slash would
    // name a subfolder.
    ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Köln/Bonn: \"Mitte\""));
    ui.pushConfirm(true);
    ui.pushAnswer(Password);
    EXPECT_EQ(TPackageExport().CallBackSupportExport(), 0) << ui.texts().join('|').toStdString();

    const QString name = QStringLiteral("Supportpaket kelmirad Sparkasse Köln_Bonn_ _Mitte_ 2026-03-05.7z");
    // Folders are listed too, so a subfolder made from part of the name would be noticed.
    EXPECT_EQ(QDir(archiv).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
    const QStringList info = ui.texts("information");
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info.first().startsWith(QStringLiteral("Die Datei ") + name + QStringLiteral("\r\nwurde im Ordner ") + archiv))
        << info.first().toStdString();
}

TEST_P(PackageExportTest, WithTheMailServerThePackageGoesToTheSupportAndIsRemoved)
{
    ui.pushConfirm(true);
    ui.pushAnswer(Password);
    EXPECT_EQ(TPackageExport().CallBackSupportExport(), 0);

    // The test server sorts what it received by mailbox, and the package must have arrived there
    // as exactly one message.
    const QStringList messages = test::SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject mail = test::decodeMessage(messages.first());
    EXPECT_EQ(mail.value("subject").toString(), QStringLiteral("Supportpackage Sparkasse Testhausen"));
    EXPECT_EQ(mail.value("to").toString(), QStringLiteral("support@example.org"));
    EXPECT_EQ(mail.value("cc").toString(), test::Sender);
    // The mail announces that the password comes separately, and the next check makes sure that no
    // password line stands in the same body as the encrypted attachment.
    EXPECT_TRUE(mail.value("body").toString().contains(QStringLiteral("Supportdateien verschlüsselt, Passwort wird separat mitgeteilt")));
    EXPECT_FALSE(mail.value("body").toString().contains(QStringLiteral("Passwort:")));
    const QJsonArray attachments = mail.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments.at(0).toObject().value("filename").toString(), QFileInfo(packageFile()).fileName());

    const QStringList info = ui.texts("information");
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info.first().startsWith(QStringLiteral("Supportpackage wurde erfolgreich versendet. ("))) << info.first().toStdString();
    EXPECT_TRUE(info.first().endsWith(QStringLiteral("kB)")));
    // After a successful dispatch the local file is deleted, unlike with the mail server switched
    // off, where it stays in the archive folder.
    EXPECT_TRUE(QDir(archiv).isEmpty());
}

// The mail server refuses the support address: the user is told once, the package does not stay
// behind, and the failed mail is in the mail log.
TEST_P(PackageExportTest, AMailTheServerRefusesIsToldOnceAndLeavesNoPackage)
{
    // The server itself can be reached here and turns the mail down during the conversation; the
    // next test covers a server that cannot be reached at all.
    setServer(QStringLiteral("localhost"), QString::number(test::SmtpServer::port("REFUSE")), false, false);
    CentralVar().SupportMail = QStringLiteral("refuse@beispiel.de");
    ui.pushConfirm(true);
    ui.pushAnswer(Password);

    // The result is 0 even though the mail failed. Only the warning tells the user, so callers
    // cannot read the dispatch from the return value.
    EXPECT_EQ(TPackageExport().CallBackSupportExport(), 0);

    const QStringList warnings = ui.texts("warning");
    // Exactly one warning and, below, no error and no information: the refusal must not be
    // reported a second time by the mail layer.
    ASSERT_EQ(warnings.size(), 1) << shownTexts().toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("Supportpackage konnte NICHT erfolgreich versendet werden. ("))) << warnings.first().toStdString();
    EXPECT_TRUE(ui.texts("error").isEmpty()) << shownTexts().toStdString();
    EXPECT_TRUE(ui.texts("information").isEmpty()) << shownTexts().toStdString();
    EXPECT_TRUE(QDir(archiv).isEmpty());
    EXPECT_TRUE(test::SmtpServer::messages(QStringLiteral("refuse")).isEmpty());
    EXPECT_EQ(mailLogRows(), 1);
}

// A refused package names the transport's reason beside its size, and the file still goes.
TEST_P(PackageExportTest, AFailedMailSaysWhy)
{
    // Nothing is expected to listen on port 1 of the local machine, so the connection fails at
    // once and without any outside network.
    setServer(QStringLiteral("127.0.0.1"), QStringLiteral("1"), false, false);
    ui.pushConfirm(true);
    ui.pushAnswer(Password);
    EXPECT_EQ(TPackageExport().CallBackSupportExport(), 0);
    const QStringList warnings = ui.texts("warning");
    ASSERT_EQ(warnings.size(), 1);
    // Size and reason vary, so they are matched by pattern: at least one digit before kB and at
    // least one character after the colon. The dots of the address are escaped to match only dots.
    const QRegularExpression text(QStringLiteral("^Supportpackage konnte NICHT erfolgreich versendet werden\\. \\(\\d+kB\\)\n"
                                                 "Grund: Versand an den Mailserver 127\\.0\\.0\\.1:1 fehlgeschlagen: .+"));
    EXPECT_TRUE(text.match(warnings.first()).hasMatch()) << warnings.first().toStdString();
    EXPECT_TRUE(ui.texts("information").isEmpty());
    EXPECT_TRUE(QDir(archiv).isEmpty());
}

TEST_P(PackageExportTest, AMissingOrFailingToolOrAnUnwritableFolderIsToldAndLeavesNoFile)
{
    QTemporaryDir toolDir;
    const QString failing = toolDir.filePath(QStringLiteral("7zz"));
    QFile script(failing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat >/dev/null\necho 'ERROR: No space left on device' >&2\nexit 2\n");
    // Closed before it is run: the text must be on disk, and Linux refuses to execute a file that
    // is still open for writing.
    script.close();
    // A newly created file is not executable, so without this the case would test a tool that
    // cannot be started.
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // passwordAsked is the number of password dialogs: 0 for a tool that is not there, 1 for one
    // that starts and then fails. The error text is compared whole, since the script's output is
    // known.
    const struct {
        const char *name;
        QString program;
        qsizetype passwordAsked;
        QString error;
    } cases[] = {
        // Without the tool no password is asked for nothing.
        {"missing", QStringLiteral("/nonexistent/7zz"), 0, QStringLiteral("7-Zip-Programm (7zz) nicht gefunden.")},
        {"failing", failing, 1,
         QStringLiteral("Das Supportpaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ERROR: No space left on device")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ui.pushAnswer(Password);
        // The program path goes in through the constructor, so the failing tool affects this one
        // object and not the installation.
        EXPECT_EQ(TPackageExport(SevenZip(c.program)).ExportPackage(), -1);
        EXPECT_EQ(ui.texts("password").size(), c.passwordAsked);
        EXPECT_EQ(ui.texts("error").join('|'), c.error);
        EXPECT_TRUE(ui.texts("information").isEmpty());
        EXPECT_TRUE(ui.texts("warning").isEmpty());
        // The folder must be empty in both cases, and the check below adds that no mail was sent
        // without a package.
        EXPECT_TRUE(QDir(archiv).isEmpty());
        EXPECT_TRUE(test::SmtpServer::messages(QStringLiteral("plain")).isEmpty());
    }

    // An archive folder the real tool cannot write into (below a file): its own text follows.
    ui.clear();
    ui.pushAnswer(Password);
    QFile blocker(archiv + QStringLiteral("/Datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set only after the loop, whose cases need an archive folder that can be written to in order
    // to fail because of the tool.
    ini->xBaseSettings.xFolderArchiv->Write(blocker.fileName() + QStringLiteral("/Ordner"));
    EXPECT_EQ(TPackageExport().ExportPackage(), -1);
    const QString prefix = QStringLiteral("Das Supportpaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ");
    const QStringList errors = ui.texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(prefix) && errors.first().size() > prefix.size()) << errors.first().toStdString();
    EXPECT_EQ(QDir(archiv).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Datei")});
}

// Must come after the tests' class and inside the same namespace, as the suite is named by its
// unqualified type.
KELMIRAD_BACKENDS(PackageExportTest);

} // namespace
