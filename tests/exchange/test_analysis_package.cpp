// The analysis package of "Export der Datenbank": the dialog's checks, the parts chosen, the
// three ways of delivery.
#include "PackagesFixture.h"

#include "CentralVar.h"
#include "DatabaseDialect.h"
#include "RecordingShell.h"
#include "Shell.h"
#include "uExportSelect.h"
#include "uPackageExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace kelmirad;

namespace {

// Each row of the table is one press of OK. The first three rows stop at a message without a
// question, the two without a password depend on the answer given, and the last passes silently.
TEST(ExportSelect, OkChecksTheDeliveryTheFolderAndAMissingPassword)
{
    QTemporaryDir folder;
    const struct {
        const char *name;
        bool fileSave, smtp, mapi;
        QString folder;
        QString password;
        // Replies queued for the questions the check may ask: false declines an unencrypted file
        // and so keeps the dialog open, true accepts it.
        QVariantList answers;
        bool accepted;
        QString shown;
    } cases[] = {
        {"no delivery", false, false, false, folder.path(), QStringLiteral("x"), {}, false, QStringLiteral("Bitte mindestens eine Versandart angeben.")},
        {"blank folder", true, false, false, QStringLiteral("  "), QStringLiteral("x"), {}, false, QStringLiteral("Bitte einen Ordner angeben.")},
        {"missing folder", false, true, false, folder.filePath(QStringLiteral("fehlt")), QStringLiteral("x"), {}, false,
         QStringLiteral("Bitte einen gültigen Ordner angeben.")},
        {"no password, declined", false, false, true, folder.path(), QString(), {false}, false,
         QStringLiteral("Es wurde kein Passwort für die Verschlüsselung angegeben. \r\nWollen Sie eine unverschlüsselte Datei erzeugen?")},
        {"no password, accepted", true, false, false, folder.path(), QString(), {true}, true,
         QStringLiteral("Es wurde kein Passwort für die Verschlüsselung angegeben. \r\nWollen Sie eine unverschlüsselte Datei erzeugen?")},
        {"all there", true, true, true, folder.path(), QStringLiteral("x"), {}, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new interaction for each case keeps messages and unused answers of one case out of the
        // next.
        ScriptedInteraction ui;
        for (const QVariant &answer : c.answers)
            ui.pushAnswer(answer);
        TExportSelectValues values;
        values.FileSave = c.fileSave;
        values.SMTPSend = c.smtp;
        values.MAPISend = c.mapi;
        values.Folder = c.folder;
        values.Password = c.password;
        EXPECT_EQ(AcceptExportSelect(values, ui), c.accepted);
        // Joining the texts checks their number, order and wording in one comparison; the accepted
        // case with a password expects no text at all.
        EXPECT_EQ(ui.texts().join('|'), c.shown);
    }
}

// The dialog as a user fills it: the values it was shown, then the changes.
class ScriptedExportSelect : public IExportSelectDialog {
public:
    // The incoming values are copied before the change is applied, so a test can check the
    // defaults and alter them in the same call. Without a change function the call reports a
    // cancelled dialog and leaves the values alone.
    bool Execute(TExportSelectValues &values) override
    {
        shown = values;
        ++calls;
        if (!change)
            return false;
        change(values);
        return true;
    }
    // Left empty, it stands for a user who cancels.
    std::function<void(TExportSelectValues &)> change;
    TExportSelectValues shown;
    int calls = 0;
};

// Adds to the package fixture what an export needs around it: a shell that records calls instead
// of starting programs, an export folder with a performance file, a scripted dialog and a counting
// writer for the error memory. The tests hand the last three to ExportAll() and then look at the
// archive folder, the messages and the recorded calls.
class AnalysisPackageTest : public test::PackagesTest {
protected:
    void SetUp() override
    {
        PackagesTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The shell is a member of this fixture, so TearDown() has to unregister it before the
        // fixture is destroyed.
        setShell(&shell);
        // The performance file lies in the export folder before the export starts; the saved
        // package is expected to carry it under Sonstiges. Its contents reach the disk when the
        // QFile goes out of scope at the end of this method.
        QFile perf(exportFolder.filePath(QStringLiteral("PerfMon 2026-03-05.csv")));
        ASSERT_TRUE(perf.open(QIODevice::WriteOnly));
        perf.write("Phase;Dauer\n1;2\n");
    }
    void TearDown() override
    {
        setShell(nullptr);
        PackagesTest::TearDown();
    }
    // The name is built from the institute's name without its outer blanks and a fixed day, so
    // these tests depend on the program's date being 2026-03-05.
    QString packageFile() const { return archiv + QStringLiteral("/kelmirad Sparkasse Testhausen 2026-03-05.7z"); }
    // Writes a stand-in for the error memory.
    TAnalysisPackage::ErrMsgWriter errMsgWriter()
    {
        // The returned function keeps a pointer to the fixture and must not outlive it. It counts
        // the call before trying the file, and returns 1 only if the file could be opened and
        // something was written, otherwise -1.
        return [this](const QString &folder) {
            ++errMsgCalls;
            QFile file(folder + QStringLiteral("/errmsg.txt"));
            return file.open(QIODevice::WriteOnly) && file.write("Fehlerspeicher") > 0 ? 1 : -1;
        };
    }

    RecordingShell shell;
    QTemporaryDir exportFolder;
    ScriptedExportSelect dialog;
    int errMsgCalls = 0;
};

// No change function is set, so the dialog is cancelled. That counts as a normal end with result
// 1, and the values recorded by the dialog show what a user would have been offered.
TEST_P(AnalysisPackageTest, CancelDoesNothingAndTheDialogStartsAsTheSettingsSay)
{
    // With the mail server switched off in the settings, the dialog must not offer SMTP.
    ini->xMailSettings.xMailServerActive->Write(false);
    EXPECT_EQ(TAnalysisPackage(errMsgWriter()).ExportAll(exportFolder.path(), dialog), 1);
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.shown.Folder, archiv);
    EXPECT_TRUE(dialog.shown.Password.isEmpty()) << "no default password";
    EXPECT_TRUE(dialog.shown.FileSave);
    EXPECT_FALSE(dialog.shown.SMTPEnabled);
    EXPECT_TRUE(dialog.shown.ToolAvailable);
    EXPECT_EQ(dialog.shown.BackendName, GetParam() == dbtSqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_TRUE(QDir(archiv).isEmpty());
    // The error memory may only be fetched after the dialog has been accepted.
    EXPECT_EQ(errMsgCalls, 0);
}

// Takes the host database out of the parts and adds error memory and performance values. Delivery
// stays at the dialog's default, which is saving the file, so neither the shell nor the mail
// server may be used.
TEST_P(AnalysisPackageTest, SavedPackageHoldsTheChosenPartsWithErrorsAndPerformance)
{
    dialog.change = [this](TExportSelectValues &v) {
        v.MDBHost = false;
        v.ErrMsg = true;
        v.Performance = true;
        v.Password = Password;
    };
    EXPECT_EQ(TAnalysisPackage(errMsgWriter()).ExportAll(exportFolder.path(), dialog), 1);
    ASSERT_TRUE(QFile::exists(packageFile()));
    // The expected size uses the same whole-number division as the message: a package of 5000
    // bytes is reported as 4 kB.
    EXPECT_EQ(ui.texts("information").join('|'),
              QStringLiteral("Die Datei kelmirad Sparkasse Testhausen 2026-03-05.7z\r\nwurde im Ordner ") + archiv +
                  QStringLiteral(" abgelegt.\r\nSie ist ") + QString::number(QFileInfo(packageFile()).size() / 1024) + QStringLiteral(" kB groß."));
    EXPECT_TRUE(shell.calls().isEmpty());
    EXPECT_TRUE(test::SmtpServer::messages(QStringLiteral("plain")).isEmpty());
    EXPECT_FALSE(QFile::exists(exportFolder.filePath(QStringLiteral("errmsg.txt")))) << "the scratch file goes";

    const QString out = unpack(packageFile(), Password);
    // The entry names depend on the backend, so they are asked from the builder with the dialect
    // of the current parameter. The main database must be there, while the host database was
    // deselected and must not be.
    EXPECT_TRUE(QFile::exists(out + QLatin1Char('/') + TPackageBuilder::MainEntry(*DatabaseDialect::forType(GetParam()))));
    EXPECT_FALSE(QFile::exists(out + QLatin1Char('/') + TPackageBuilder::HostEntry(*DatabaseDialect::forType(GetParam()))));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Vorlagen/Listen/Beraterliste ä.docx")));
    QFile errors(out + QStringLiteral("/Sonstiges/errmsg.txt"));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    // The scratch file is gone from the export folder by now, so its contents can only be checked
    // inside the package.
    EXPECT_EQ(errors.readAll(), "Fehlerspeicher");
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Sonstiges/PerfMon 2026-03-05.csv")));
}

// Sends one package by both mail ways and then repeats the export with both ways failing. The
// parts that the change function does not touch keep their defaults, which is why host data, main
// data and templates appear in the expected body, and the password stays empty, which gives its
// last line.
TEST_P(AnalysisPackageTest, MailedThroughBothWaysWithoutKeepingTheFile)
{
    dialog.change = [](TExportSelectValues &v) {
        v.FileSave = false;
        v.SMTPSend = true;
        v.MAPISend = true;
        v.Performance = true;
    };
    EXPECT_EQ(TAnalysisPackage(errMsgWriter()).ExportAll(exportFolder.path(), dialog), 1);
    const QString kind = GetParam() == dbtSqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    // Both %1 marks are filled by the single arg() call, since it replaces every occurrence of the
    // lowest numbered mark.
    const QString body = QStringLiteral("Folgende Elemente sind enthalten:\n  - Hostdaten als %1-Datenbank\n  - Hauptdaten als %1-Datenbank\n"
                                        "  - Word-Vorlagen\n  - Performancewerte\n  - ZIP ist ohne Passwort")
                             .arg(kind);

    ASSERT_EQ(shell.calls().size(), 1);
    EXPECT_EQ(shell.calls().first().file, QStringLiteral("xdg-email"));
    // Splitting the recorded parameter string shows whether the quoting holds: subject, body and
    // path contain blanks or line breaks and must each come out as one argument.
    EXPECT_EQ(QProcess::splitCommand(shell.calls().first().parameters),
              (QStringList{"--subject", "Analysepaket Sparkasse Testhausen", "--body", body, "--attach", packageFile(), "support@example.org"}));

    const QStringList messages = test::SmtpServer::messages(QStringLiteral("plain"));
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject mail = test::decodeMessage(messages.first());
    EXPECT_EQ(mail.value("subject").toString(), QStringLiteral("Analysepaket Sparkasse Testhausen"));
    EXPECT_EQ(mail.value("to").toString(), QStringLiteral("support@example.org"));
    EXPECT_EQ(mail.value("cc").toString(), test::Sender);
    // Mail transport uses CRLF line ends and may end the text with one, so both are evened out
    // before comparing with the body given to the shell.
    EXPECT_EQ(mail.value("body").toString().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), body);
    ASSERT_EQ(mail.value("attachments").toArray().size(), 1);

    const QStringList info = ui.texts("information");
    // The order matters: first the file, then the hand-over to the mail program, then the mail
    // server.
    ASSERT_EQ(info.size(), 3);
    EXPECT_TRUE(info.at(0).startsWith(QStringLiteral("Die Datei kelmirad Sparkasse Testhausen 2026-03-05.7z")));
    EXPECT_EQ(info.at(1), QStringLiteral("Nachricht wurde erfolgreich versendet."));
    EXPECT_EQ(info.at(2), QStringLiteral("Exportdateien wurden erfolgreich versendet."));
    EXPECT_TRUE(QDir(archiv).isEmpty()) << "without \"Datei speichern in\" the file goes";

    // Refused hand-over and no mail server listening: warnings.
    ui.clear();
    // The dialog's change function is still set, so this second export takes the same choices. The
    // refused hand-over must not keep the mail server from being tried, hence two warnings, and
    // the export as a whole still returns 1.
    shell.setResult(Shell::FileNotFound);
    setServer(QStringLiteral("127.0.0.1"), QStringLiteral("1"), false, false);
    EXPECT_EQ(TAnalysisPackage(errMsgWriter()).ExportAll(exportFolder.path(), dialog), 1);
    const QStringList warnings = ui.texts("warning");
    ASSERT_EQ(warnings.size(), 2) << warnings.join('|').toStdString();
    EXPECT_EQ(warnings[0], QStringLiteral("Nachricht konnte NICHT erfolgreich versendet werden."));
    // Only the start is compared because the reason that follows comes from the failed connection.
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Exportdateien konnten NICHT erfolgreich versendet werden.\n"
                                                      "Grund: Versand an den Mailserver 127.0.0.1:1 fehlgeschlagen: ")))
        << warnings[1].toStdString();
}

// Runs one export for each way the package can fail to be built. Every case must give -1, exactly
// one error message, an empty archive folder and an export folder without the error memory.
TEST_P(AnalysisPackageTest, AMissingOrFailingToolOrErrorMemoryIsToldOnceAndLeavesNoFile)
{
    dialog.change = [this](TExportSelectValues &v) {
        v.ErrMsg = true;
        v.Password = Password;
    };
    QTemporaryDir toolDir;
    const QString failing = toolDir.filePath(QStringLiteral("7zz"));
    QFile script(failing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat >/dev/null\necho 'ERROR: No space left on device' >&2\nexit 2\n");
    // Linux refuses to execute a file that is still open for writing, so it is closed before the
    // permissions make it executable.
    script.close();
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char *name;
        QString program;
        TAnalysisPackage::ErrMsgWriter writer;
        QString error;
    } cases[] = {
        {"no 7zz", QStringLiteral("/nonexistent/7zz"), errMsgWriter(), QStringLiteral("7-Zip-Programm (7zz) nicht gefunden.")},
        {"error memory not written", QStringLiteral("7zz"), [](const QString &) { return -1; },
         QStringLiteral("Das Analysepaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ") + exportFolder.filePath(QStringLiteral("errmsg.txt"))},
        // The error memory is written into the export folder before the tool fails.
        {"failing 7zz", failing, errMsgWriter(),
         QStringLiteral("Das Analysepaket konnte nicht erstellt werden.\r\nOriginal Fehlermeldung: ERROR: No space left on device")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The interaction belongs to the fixture and is shared by the cases, so earlier errors
        // have to go before the next export.
        ui.clear();
        EXPECT_EQ(TAnalysisPackage(c.writer, SevenZip(c.program)).ExportAll(exportFolder.path(), dialog), -1);
        EXPECT_EQ(ui.texts("error").join('|'), c.error);
        EXPECT_TRUE(ui.texts("information").isEmpty());
        EXPECT_TRUE(ui.texts("warning").isEmpty());
        EXPECT_TRUE(QDir(archiv).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(exportFolder.filePath(QStringLiteral("errmsg.txt")))) << "the error memory written for it goes";
    }
}

KELMIRAD_BACKENDS(AnalysisPackageTest);

} // namespace
