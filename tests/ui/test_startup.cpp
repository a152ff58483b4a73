/*
 * Starts and ends the whole program repeatedly in the test's own folder and checks what each start
 * sets up, asks, reports and leaves behind. start() returns whether the program is running, and
 * finish() clears up after it, also when the start failed; a further start() then meets the files
 * and settings of the one before. Answers have to be queued in m_ui before the call that asks for
 * them, and its texts are cleared between runs so that they belong to one run. configure() changes
 * the stored workstation settings while no program runs. Globals such as SBIni, cError and
 * cEMemory are read between start and finish, while the program has them set up.
 */
#include "BaseFolder.h"
#include "ProgramRunFixture.h"
#include "CentralVar.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsLog.h"
#include "clsRegistry.h"
#include "clsRegistryBasis.h"
#include "CoreInterfaces.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "frmCheckOld.h"
#include "frmOptionen.h"
#include "clsSecurity.h"
#include "frmMain.h"
#include "SampleDatabases.h"
#include "SampleTemplates.h"
#include "ScriptedInteraction.h"
#include "SettingsStore.h"
#include "uApplicationManager.h"
#include "uInterfaceAdmin.h"
#include "clsAktionDelete.h"
#include "clsPrint.h"
#include "uFrmPrintProgress.h"
#include "uSettingsInterfaces.h"
#include "uCommandTargets.h"
#include "ShippedListTemplates.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbSuper.h"
#include "clsrbUnterlagen.h"
#include "SessionReset.h"
#include "LegacyDatabase.h"
#include "SchemaSource.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kelmirad;

namespace {

// Compared as a complete list of the "option" texts, so the checks also show that the dialog came
// exactly once.
const QString FirstStartDialog = QStringLiteral("Demoeinstellungen");
const QString MissingSettings = QStringLiteral("Es fehlen noch Grundeinstellungen. Bitte überprüfen bzw. ergänzen Sie\n"
                                               "Ihre Einstellungen und starten Sie das Programm erneut.");

// Adds no set-up of its own, because each test decides how and how often the program starts.
class StartupTest : public test::ProgramRunTest {};

// All checks look at the result of a single first start. They read live globals and the open
// window, so closing and finish() have to stay at the end.
TEST_F(StartupTest, FirstStartWithTheSampleDatabasesSetsUpEverythingAndShowsTheMainWindow)
{
    startWithSampleDatabases();
    EXPECT_EQ(m_ui.texts("option"), QStringList{FirstStartDialog});
    EXPECT_TRUE(m_ui.hasShown(QStringLiteral("Archiv- und Vorlagenordner wurden automatisch eingestellt.")));
    EXPECT_TRUE(m_ui.texts("error").isEmpty()) << m_ui.texts().join(" | ").toStdString();

    EXPECT_TRUE(QFileInfo::exists(SampleDatabases::mainFile(m_dir.path())));
    EXPECT_TRUE(QFileInfo::exists(SampleDatabases::hostFile(m_dir.path())));
    EXPECT_TRUE(m_data->dbIsRunning);
    // The sample delivery is addressed to the demo branch of the sample main database.
    for (const TModeDruck kind : {mEinzeldruck, mSammeldruck})
        EXPECT_GT(m_host->RecordCount(kind), 0);
    // DISTINCT reduces the letters to their different branches. A list with exactly one value
    // therefore proves that no letter is addressed to another branch.
    QSqlQuery units = m_host->DataBaseHost.exec(QStringLiteral("SELECT DISTINCT EMPF_GST FROM ZOZ18Einzelbrief_T"));
    QList<int> branches;
    while (units.next())
        branches << units.value(0).toInt();
    EXPECT_EQ(branches, QList<int>{995});
    // The folder settings are kept with a slash at the end, and the checks below rely on it by
    // simply appending the name of a subfolder.
    const QString archive = m_dir.filePath(QStringLiteral("Archiv/"));
    EXPECT_EQ(SBIni->xBaseSettings.xFolderArchiv->ReadAlpha(), archive);
    EXPECT_EQ(SBIni->xBaseSettings.xFolderVorlage->ReadAlpha(), m_dir.filePath(QStringLiteral("Vorlagen/")));
    // The user's folder is named after ActualUser, which the start has filled by now, so the name
    // has to be read here and not before the start.
    for (const QString &folder : {CentralVar().ActualUser, QStringLiteral("Error"), QStringLiteral("Export")})
        EXPECT_TRUE(QFileInfo(archive + folder).isDir()) << folder.toStdString();
    for (const char *folder : {"Vorlagen/Infotext", "Vorlagen/Dokumentanhang", "Vorlagen/Unterschrift"})
        EXPECT_TRUE(QFileInfo(m_dir.filePath(QLatin1String(folder))).isDir()) << folder;
    // The list templates with their reserve copies, and the list objects over them.
    for (const QString &name : kelmirad::ShippedListTemplates::fileNames())
        for (const QString &folder : {QStringLiteral("Vorlagen/Reports/"), QStringLiteral("Vorlagen/Reports/Save/")})
            EXPECT_TRUE(QFileInfo(m_dir.filePath(folder + name)).isFile()) << (folder + name).toStdString();
    // These list objects are global pointers; they must all be set before the first one is used in
    // the next check.
    EXPECT_TRUE(crbBeraterliste && crbSBliste && crbBeraterlisteKD && crbSBListeKD && crbUnterlagen && crbBeraterChange && crbStB
                && crbSuper);
    EXPECT_TRUE(crbBeraterliste->TemplateExists());
    // The sample templates, so that a run on the sample data produces letters.
    EXPECT_EQ(SBIni->xSystemSettings.xWordExt->ReadAlpha(), QStringLiteral(".docx"));
    // The letterhead and the following pages of the sample letters name the institute.
    EXPECT_EQ(SBIni->xBaseSettings.xSpkName->ReadAlpha(), SampleTemplates::institute());
    for (const char *file : {"Vorlagen/trennblatt.dotx", "Vorlagen/TrennblattAktion.dotx", "Vorlagen/Einzelbrief.docx", "Vorlagen/Sammelbrief.docx", "Vorlagen/@@@UnterlagenEinzelKunde.docx",
                             "Vorlagen/@@@UnterlagenSammelEmpf.docx", "Vorlagen/Infotext/Hinweis Jahresabschluss.docx",
                             "Vorlagen/Unterschrift/Unterschrift.png"})
        EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QLatin1String(file)))) << file;
    EXPECT_EQ(cError->ErrorFolder(), archive + QStringLiteral("Error"));

    // The run options of a first try are kept for the next start.
    EXPECT_TRUE(CentralVar().myExecute.doEinzel);
    EXPECT_TRUE(CentralVar().myExecute.doSammel);

    QStringList pages;
    for (int i = 0; i < m_form->PageControlMain->count(); ++i)
        pages << m_form->PageControlMain->tabText(i);
    // The blank after "Sammelbrief" is part of the tab text and must stay for the comparison to
    // hold.
    EXPECT_EQ(pages, (QStringList{"Einzelbrief", "Sammelbrief ", "Meldungen", "Datacenter"}));
    EXPECT_EQ(m_form->StatusPanels[0]->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(m_form->StatusPanels[6]->text(), QStringLiteral("Standard"));

    // The settings services are registered, the user's files in the archive's user folder.
    std::shared_ptr<IUserSettingsService> userSettings;
    EXPECT_TRUE(InterfaceAdmin()->TryFindInterface(userSettings));
    // So is the print progress, and printing and run deletion stand ready.
    std::shared_ptr<IPrintProgressService> printProgress;
    EXPECT_TRUE(InterfaceAdmin()->TryFindInterface(printProgress));
    // Finding the interface only proves that some implementation is registered. The cast shows
    // that it is the one with the progress window.
    EXPECT_NE(dynamic_cast<TPrintProgressService *>(printProgress.get()), nullptr);
    EXPECT_NE(cPrint, nullptr);
    EXPECT_NE(AktionDelete, nullptr);

    // Errors reported from now on reach the "Meldungen" page.
    cError->AddLogLineStd(20, 23, 1, QStringLiteral("Testmeldung"), false);
    EXPECT_TRUE(memoText().contains(QStringLiteral("Testmeldung")));

    m_form->close();
    EXPECT_FALSE(m_form->isVisible());
    finish();
}

// Two starts in one folder cover two ways of saying no. Without a queued answer the dialog counts
// as cancelled and the program ends silently; the queued false declines the offer and brings
// exactly one error. Neither way may create the main database.
TEST_F(StartupTest, FirstStartDialogCancelledOrDeclinedEndsWithoutDatabases)
{
    EXPECT_FALSE(start());
    EXPECT_EQ(m_ui.texts("option"), QStringList{FirstStartDialog});
    EXPECT_TRUE(m_ui.texts("error").isEmpty()) << "cancelling needs no message";
    finish();

    // Without clearing, the second count of errors and questions would include the texts of the
    // first start.
    m_ui.clear();
    m_ui.pushAnswer(false);
    EXPECT_FALSE(start());
    ASSERT_EQ(m_ui.texts("error").size(), 1) << m_ui.texts().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(SampleDatabases::mainFile(m_dir.path())));
    finish();
}

// The first-start dialog is tied to the update check, so skipUpdate leaves an empty workstation
// with neither question nor database, and the start fails.
TEST_F(StartupTest, SkippingTheUpdateCheckSkipsTheFirstStartDialogToo)
{
    TStartSwitches switches;
    switches.skipUpdate = true;
    EXPECT_FALSE(start(switches));
    EXPECT_TRUE(m_ui.texts("option").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(SampleDatabases::mainFile(m_dir.path())));
    finish();
}

TEST_F(StartupTest, StartAndEndAreWrittenToTheErrorMemory)
{
    startWithSampleDatabases();
    ASSERT_NE(cEMemory, nullptr);
    // A start without trouble leaves a single row, so the comparison is on the whole list.
    EXPECT_EQ(errorMemory(), QStringList{"0|frmMain|000|000|Programmstart"});

    // The first argument comes first in the row, while the third stands before the second, both
    // shown with three digits: (20, 23, 4) appears as "20|frmMain|004|023|".
    cError->AddLogLineStd(20, 23, 4, QStringLiteral("Drucker fehlt"), false);
    m_form->close();
    // The closing row is written by close(), not by finish(), so the rows are read between the two
    // while the error memory is still there.
    EXPECT_EQ(errorMemory(), (QStringList{"0|frmMain|000|000|Programmstart", "20|frmMain|004|023|Drucker fehlt", "0|frmMain|000|000|Programmende"}));
    finish();
}

TEST_F(StartupTest, TheStartRemovesTheWorkFoldersAKilledSessionLeft)
{
    const QString temp = m_dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    // The start looks for leftovers in the temporary folder, so TMPDIR is pointed at a folder of
    // this test. The old value is kept because the environment belongs to the whole test process
    // and later tests would inherit the change.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    // A session's profiles whose owner mark names a process that has ended.
    QProcess ended;
    // A real process is started and awaited, so the mark names a process number that was in use
    // and has ended. QProcess reports 0 as the number of a process that is not running, hence
    // processId() is read before waitForFinished().
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString leftover = temp + QStringLiteral("/kelmirad-office-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/profile-1/user")));
    QFile mark(leftover + QStringLiteral("/.kelmirad-besitzer"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    // The owner mark has one entry per line: process number, process name and machine name. The
    // machine is this one, so the number can be checked against the processes running here.
    mark.write(QByteArray::number(deadPid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing writes out the buffered bytes; the start below must find the complete mark.
    mark.close();

    startWithSampleDatabases();
    // The whole folder has to be gone, including the nested profile, not just the mark.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    finish();
    // An unset variable and an empty one both arrive here as an empty value, and both end as
    // unset.
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// What fails on the way is told with its reason: the programs at start and end, the data center,
// Qt's German texts (in the daily log, once).
TEST_F(StartupTest, FailuresAroundTheStartAreToldWithTheirReason)
{
    startWithSampleDatabases();
    // Neither file exists. The paths only have to turn up in the messages, since m_shell decides
    // what running them returns.
    const QString atStart = m_dir.filePath(QStringLiteral("fehlt/start.sh"));
    const QString atEnd = m_dir.filePath(QStringLiteral("ende.sh"));
    SBIni->xPgmSettings.xPgmStart->Write(atStart);
    SBIni->xPgmSettings.xPgmEnde->Write(atEnd);
    // The profile table opens, but the data center cannot find its standard profile in it.
    m_data->DatabaseDaten.exec(QStringLiteral("ALTER TABLE DCProfilKopf RENAME COLUMN Profilname TO Bezeichnung"));
    // The settings and the renamed column are stored now and take effect at the next start. What
    // this first end shows is thrown away by the clear() that follows.
    finish();

    m_ui.clear();
    // From here on a program call reports a path that was not found, at the start as well as at
    // the end, until the result is set back in the last line of the test.
    m_shell.setResult(Shell::PathNotFound);
    TStartSwitches switches;
    switches.qtTranslationFailure = QStringLiteral("Die deutsche Übersetzung von Qt fehlt.");
    // None of the three failures stops the program: the start has to succeed and only report them.
    ASSERT_TRUE(start(switches)) << m_ui.texts().join(" | ").toStdString();

    const QString startFailure = QStringLiteral("Das Programm \"") + atStart
                                 + QStringLiteral("\" (Einstellung \"Programm bei Start ausführen\") konnte nicht gestartet werden.\n"
                                                  "Der Ordner der Datei wurde nicht gefunden.");
    // Comparing the complete list shows that the failed start program is the only warning; the
    // data center and the Qt texts report elsewhere.
    EXPECT_EQ(m_ui.texts("warning"), QStringList{startFailure});
    const QStringList memory = errorMemory();
    // Only the beginning of the row is compared, as the reason follows the path in the same text.
    EXPECT_TRUE(std::any_of(memory.cbegin(), memory.cend(), [&](const QString &row) {
        return row.startsWith(QStringLiteral("20|frmMain|000|000|Das Programm \"") + atStart);
    })) << memory.join('\n').toStdString();

    // The commands that need the data center stay visible but disabled, and their tool tip carries
    // the reason. The database's own error text is recognised by the renamed column, in upper or
    // lower case.
    for (const char *handler : {"CallBackShowDataCenter", "LoadAktion", "DCDokSuche", "KontextListeBeraterMail"}) {
        SCOPED_TRACE(handler);
        QAction *act = m_form->action(QString::fromLatin1(handler));
        ASSERT_NE(act, nullptr);
        EXPECT_FALSE(act->isEnabled());
        EXPECT_TRUE(act->toolTip().contains(QStringLiteral(": Das Data-Center konnte nicht gestartet werden: "))) << act->toolTip().toStdString();
        EXPECT_TRUE(act->toolTip().contains(QStringLiteral("Profilname"), Qt::CaseInsensitive)) << act->toolTip().toStdString();
    }
    EXPECT_TRUE(m_form->MemoLines().join('\n').contains(QStringLiteral("Das Data-Center konnte nicht gestartet werden: ")))
        << m_form->MemoLines().join('\n').toStdString();

    // The log holds 16-bit characters, so the bytes are read as such and the length is halved: 200
    // bytes are 100 characters. Reading them as UTF-8 would not find the text.
    QFile log(cLog->fileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    const QString logText = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    // The colon in front and the line end behind tie the match to the message part of one log
    // line, and the count of 1 rules out a repetition.
    EXPECT_EQ(logText.count(QStringLiteral(": Die deutsche Übersetzung von Qt fehlt.\r\n")), 1) << logText.toStdString();

    m_ui.clear();
    finish();
    // The end program is called within finish(), so its warning can be read only afterwards. m_ui
    // outlives the program and still holds it.
    EXPECT_EQ(m_ui.texts("warning"),
              QStringList{QStringLiteral("Das Programm \"") + atEnd
                          + QStringLiteral("\" (Einstellung \"Programm bei Ende ausführen\") konnte nicht gestartet werden.\n"
                                           "Der Ordner der Datei wurde nicht gefunden.")});
    m_shell.setResult(Shell::Done);
}

TEST_F(StartupTest, SecondStartUsesTheExistingDatabasesAndAsksNothing)
{
    startWithSampleDatabases();
    // Branch 123 serves as a mark. If the second start created the sample databases anew, this row
    // would be missing.
    m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO GST (EMPF_GST) VALUES (123)"));
    finish();

    m_ui.clear();
    ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    // texts() without a kind returns everything shown, so questions, warnings and errors are ruled
    // out together.
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    QSqlQuery q = m_data->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM GST WHERE EMPF_GST = 123"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1) << "the database of the first start is kept";
    finish();
}

TEST_F(StartupTest, AnOlderDatabaseIsUpdatedByTheScriptBesideTheProgramAndTheProgramEnds)
{
    startWithSampleDatabases();
    // Setting 9 holds the version of the database. Turning it back to 130620 makes a current
    // database look old without changing its tables.
    m_data->DatabaseDaten.exec(QStringLiteral("UPDATE Ini SET WertAlpha = '130620' WHERE IniKey = 9"));
    finish();

    // Without the switch the older database is offered the update; with it the check is skipped.
    TStartSwitches skip;
    // The start with the switch comes first and leaves the version alone, so the same old database
    // is still there for the update below.
    skip.skipUpdate = true;
    m_ui.clear();
    ASSERT_TRUE(start(skip)) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    finish();

    // The script is looked up beside the running program, which here is the test program. That
    // folder does not belong to this test alone, so the file is removed again right after the
    // start that uses it.
    const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/DBUpdateScript.sql");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The number in brackets is the version reached once the statements below it have run; it
    // returns in the success message and in the stored version.
    file.write("[140960]\nINSERT INTO GST (EMPF_GST) VALUES (456);\n");
    file.close();
    m_ui.clear();
    m_ui.pushConfirm(true);
    // The start returns false although the update works: after an update the program ends and has
    // to be started again.
    EXPECT_FALSE(start());
    QFile::remove(script);
    EXPECT_EQ(m_ui.texts(), (QStringList{QStringLiteral("Datenbankaktualisierung notwendig. \nSoll diese jetzt gestartet werden?"),
                                         QStringLiteral("Datenbank wurde auf Version 140960 aktualisiert."),
                                         QStringLiteral("Programm wird beendet.")}));
    finish();

    m_ui.clear();
    ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    // The row with 456 comes from the script alone, so it shows that the statements ran and not
    // just that the version number was raised.
    QSqlQuery q = m_data->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM GST WHERE EMPF_GST = 456"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(CentralVar().IniRec.DBVersion, QStringLiteral("140960"));
    finish();
}

TEST_F(StartupTest, AFailedUpdateOnTheServerLeavesTheDatabaseAsItWas)
{
    ASSERT_TRUE(createServerDatabases()) << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    const QString archive = m_dir.filePath(QStringLiteral("Archiv"));
    const QString templates = m_dir.filePath(QStringLiteral("Vorlagen"));
    QDir().mkpath(archive);
    QDir().mkpath(templates);
    // Setting 9 makes the database look old, while 6 and 7 give the template and archive folders,
    // so that the last start of this test can get through.
    m_server->setIni({{6, templates}, {7, archive}, {9, QStringLiteral("130620")}});
    configureServerDatabases();
    // Count and version are read over the connection of the test server object, so they can be
    // checked after finish(), when the program's own connections are no longer of use. A query
    // without a row gives -1 here and an empty text below, and neither fits an expected value.
    const auto count456 = [this] {
        QSqlQuery q = m_server->main().exec(QStringLiteral("SELECT COUNT(*) FROM GST WHERE EMPF_GST = 456"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const auto version = [this] {
        QSqlQuery q = m_server->main().exec(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 9"));
        return q.next() ? q.value(0).toString() : QString();
    };

    const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/DBUpdateScript.sql");
    // The file object is destroyed at the end of the lambda, which closes the file, so the start
    // reads the complete script.
    const auto writeScript = [&script](const QByteArray &text) {
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // The first section could run alone; the second fails on a table that does not exist. The
    // failure must also take back the first one, so afterwards the version is still 130620 and no
    // row 456 exists, instead of a stop halfway at 130621.
    writeScript("[130621]\nINSERT INTO GST (EMPF_GST) VALUES (456);\n[140960]\nINSERT INTO Missing (x) VALUES (1);\n");
    m_ui.pushConfirm(true);
    EXPECT_FALSE(start());
    const QStringList texts = m_ui.texts();
    // The size is asserted first because the lines below index up to 4. Of the five texts three
    // are compared; the failure text only by its beginning, since the database's own message
    // follows.
    ASSERT_EQ(texts.size(), 5) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("Datenbank konnte NICHT auf Version 140960 aktualisiert werden.\rFehler bei SQL : ")));
    EXPECT_EQ(texts.at(2), QStringLiteral("Wegen vorhergehender Fehler startet das Datenbank-Rollback."));
    EXPECT_EQ(texts.at(4), QStringLiteral("Programm wird beendet."));
    finish();
    EXPECT_EQ(version(), QStringLiteral("130620"));
    EXPECT_EQ(count456(), 0);

    // The same update with a second section that works. Row 456 must then exist exactly once: a
    // remainder of the failed attempt would make it two.
    writeScript("[130621]\nINSERT INTO GST (EMPF_GST) VALUES (456);\n[140960]\nINSERT INTO GST (EMPF_GST) VALUES (457);\n");
    m_ui.clear();
    m_ui.pushConfirm(true);
    EXPECT_FALSE(start());
    QFile::remove(script);
    EXPECT_TRUE(m_ui.hasShown(QStringLiteral("Datenbank wurde auf Version 140960 aktualisiert."))) << m_ui.texts().join(" | ").toStdString();
    finish();
    EXPECT_EQ(version(), QStringLiteral("140960"));
    EXPECT_EQ(count456(), 1);

    m_ui.clear();
    // The updated database opens as a current one. No answer is queued, so another offer to update
    // could not be accepted here.
    EXPECT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    finish();
}

TEST_F(StartupTest, AnEndWithoutTheRegularShutDownIsReportedOnceAtTheNextStart)
{
    startWithSampleDatabases();
    // The process dies: the window goes without its closing steps.
    m_manager->Shutdown();
    // This takes the program apart by hand in place of close() and finish(), so no end is
    // recorded. Each global pointer is cleared right after its owner is reset, as it would
    // otherwise point to a destroyed module, and the central variables are renewed as in a new
    // process.
    m_host.reset();
    DataModuleHost = nullptr;
    m_data.reset();
    DataModuleDaten = nullptr;
    m_form.reset();
    m_manager.reset();
    CentralVar() = TCentralVar();
    kelmirad::test::resetDocumentSession();

    const QString message = QStringLiteral("Programm wurde beim letzten Mal nicht korrekt beendet.");
    // The first start reports the broken end. It is followed by a regular finish(), so the next
    // start has nothing to report.
    ASSERT_TRUE(start());
    EXPECT_TRUE(m_ui.hasShown(message));
    finish();

    m_ui.clear();
    ASSERT_TRUE(start());
    EXPECT_FALSE(m_ui.hasShown(message));
    finish();
}

TEST_F(StartupTest, DefaultIniConfiguresOnlyAWorkstationWithoutSettings)
{
    QString error;
    ASSERT_TRUE(SampleDatabases::create(m_dir.filePath(QStringLiteral("own/daten.db")), m_dir.filePath(QStringLiteral("own/host.db")), &error));
    // The assertion inside leaves only this lambda, not the test. Writing as UTF-8 matters because
    // the prefix holds a character outside ASCII.
    auto writeDefaultIni = [&](const QString &mainFile) {
        QFile ini(m_dir.filePath(QStringLiteral("default.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Grundeinstellungen]\ndbType=0\nMDBFile=%1\nMDBHostFile=%2\nKundePrefix=§18_\n")
                      .arg(mainFile, m_dir.filePath(QStringLiteral("own/host.db")))
                      .toUtf8());
    };
    writeDefaultIni(m_dir.filePath(QStringLiteral("own/daten.db")));

    // Without a first-start dialog; the own database has no folders set yet.
    EXPECT_FALSE(start());
    // The empty list proves that the settings of default.ini were taken over: the workstation has
    // a database now, so no sample data is offered. The start then stops at the archive folder,
    // which the new database does not name.
    EXPECT_TRUE(m_ui.texts("option").isEmpty());
    EXPECT_EQ(CentralVar().MDBFile, m_dir.filePath(QStringLiteral("own/daten.db")));
    EXPECT_EQ(m_ui.texts("error"), QStringList{QStringLiteral("Archiv-Ordner ist nicht vorhanden.\n")});
    // There is no row for a program start, since that one belongs to a start that gets through.
    EXPECT_EQ(errorMemory(), QStringList{"0|frmMain|000|000|Programmende"}) << "the start ends through the regular end";
    EXPECT_EQ(m_adminShown, 1) << "the administration dialog is offered for the folder";
    finish();

    // A later default.ini does not overwrite the workstation's own settings.
    writeDefaultIni(m_dir.filePath(QStringLiteral("anders.db")));
    m_ui.clear();
    EXPECT_FALSE(start());
    // The second default.ini names another file, yet the path taken over at the first start
    // remains, because the workstation now has settings of its own.
    EXPECT_EQ(CentralVar().MDBFile, m_dir.filePath(QStringLiteral("own/daten.db")));
    finish();
}

TEST_F(StartupTest, ATenantIsChosenWhenSeveralExist)
{
    startWithSampleDatabases();
    finish();
    // Two more tenants on the same sample databases, one of them no longer readable.
    configure([&](TCentralVar &cv) {
        // The second tenant shares the database files of the first, so it can be opened without
        // creating anything.
        cv.MDBFile = SampleDatabases::mainFile(m_dir.path());
        cv.MDBHostFile = SampleDatabases::hostFile(m_dir.path());
    }, TSBRegistryBasis::MandantKey(2));
    {
        // The block ends the life of the QSettings object, which writes its values to the file
        // before the next start reads it. The count says three, but settings were stored for two
        // tenants only, which makes the third one unreadable.
        QSettings raw(SettingsStore::file(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("MandantCn"), QStringLiteral("3"));
        raw.setValue(QStringLiteral("Mandant001"), QStringLiteral("Filiale Nord"));
        raw.setValue(QStringLiteral("Mandant002"), QStringLiteral("Filiale Süd"));
    }

    m_ui.clear();
    // Nothing is queued, so the choice counts as cancelled and the program does not fall back on a
    // tenant by itself.
    EXPECT_FALSE(start()) << "cancelled";
    EXPECT_EQ(m_ui.texts("choose"), QStringList{QStringLiteral("Mandantenauswahl")});
    finish();

    m_ui.clear();
    // The answers are used in this order: 3 is refused with the warning and the choice comes
    // again, then 2 is accepted. A single queued answer would end in a cancelled second choice.
    m_ui.pushAnswer(3);
    m_ui.pushAnswer(2);
    ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    EXPECT_EQ(m_ui.texts("warning"), QStringList{QStringLiteral("Dieser Wert ist nicht selektierbar.")}) << "the third tenant cannot be read";
    EXPECT_EQ(m_form->StatusPanels[6]->text(), QStringLiteral("Filiale Süd"));
    finish();
}

TEST_F(StartupTest, AHostTableThatIsMissingOrLacksAColumnEndsTheStartWithItsName)
{
    startWithSampleDatabases();
    EXPECT_TRUE(m_host->dbIsRunning);
    finish();
    // The changes add up, because both cases work on the same host file: when the table is
    // dropped, the column of the first case is still missing. The order of the cases is therefore
    // part of the test.
    struct Case {
        const char *change;
        const char *message;
    } cases[] = {
        {"ALTER TABLE ZOZ18Sammelbrief_T DROP COLUMN EMPF_ADRESS_ID",
         "Die Tabelle \"ZOZ18Sammelbrief_T\" enthält nicht die erforderlichen Pflichtfelder."},
        {"DROP TABLE Brief_Unterlagen_T", "Die Tabelle \"Brief_Unterlagen_T\" existiert nicht oder ist falsch bezeichnet."},
    };
    for (const Case &c : cases) {
        {
            // The separate connection lives only inside this block, so it does not stay in use
            // while the program opens the same file.
            Database host(QStringLiteral("change"));
            ConnectionSettings settings;
            settings.file = SampleDatabases::hostFile(m_dir.path());
            ASSERT_TRUE(host.open(settings));
            host.exec(QString::fromUtf8(c.change));
        }
        m_ui.clear();
        EXPECT_FALSE(start());
        ASSERT_EQ(m_ui.texts("error").size(), 1) << m_ui.texts().join(" | ").toStdString();
        const QString message = m_ui.texts("error").first();
        // The fixed beginning and the table's name are checked apart, so text between or after
        // them does not matter.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Fehler beim Öffnen einer Tabelle in der Datenbank ZOZ18Host.\n\n")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        finish();
    }
}

TEST_F(StartupTest, ADatabaseThatIsNoDatabaseEndsWithAMessageAndStaysUntouched)
{
    const QString file = SampleDatabases::mainFile(m_dir.path());
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file exists but holds 4096 bytes of x. The start must neither treat it as missing, which
    // would offer the sample data, nor create a new database over it.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    // The digest is taken after the file has been closed, when all bytes are written; comparing it
    // after the start shows that not a byte has changed.
    const QByteArray before = digest(file);
    configure([&](TCentralVar &cv) {
        cv.MDBFile = file;
        cv.MDBHostFile = SampleDatabases::hostFile(m_dir.path());
    });

    EXPECT_FALSE(start());
    ASSERT_EQ(m_ui.texts("error").size(), 1) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts("error").first().startsWith(QStringLiteral("Datenbank: ZOZ18Daten nicht gefunden.")));
    EXPECT_EQ(digest(file), before);
    finish();
}

TEST_F(StartupTest, ServerThatIsDownEndsWithAMessage)
{
    // Port 1 on the local machine normally has no server behind it, so the connection fails
    // without any outside system being involved. The message is the one also used for an
    // unreadable database file.
    configure([](TCentralVar &cv) {
        cv.dbtype = dbtPostgres;
        cv.SQLServer = QStringLiteral("127.0.0.1");
        cv.SQLPort = 1;
        cv.SQLName = QStringLiteral("kelmirad");
        cv.SQLUser = QStringLiteral("kelmirad");
    });
    EXPECT_FALSE(start());
    ASSERT_EQ(m_ui.texts("error").size(), 1) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts("error").first().startsWith(QStringLiteral("Datenbank: ZOZ18Daten nicht gefunden.")));
    finish();
}

TEST_F(StartupTest, ClosingDuringARunAsksAndNoKeepsTheWindow)
{
    startWithSampleDatabases();
    // The flag alone stands for a run, no letters are being made. That is why the window closes at
    // once after Yes, with no run to wait for.
    CentralVar().isCreatingDocs = true;
    m_ui.pushConfirm(false);
    m_form->close();
    EXPECT_TRUE(m_form->isVisible());
    // A No must leave no trace of the attempt: with the closing flag still set, the program would
    // go on in a half-ended state.
    EXPECT_FALSE(CentralVar().isAppClosing);
    EXPECT_TRUE(m_ui.hasShown(QStringLiteral("Laufende Dokumentenerstellung abbrechen?\nProgramm wird beendet.")));

    m_ui.pushConfirm(true);
    m_form->close();
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_TRUE(CentralVar().isAppClosing);
    finish();
}

// The start-up's ways into the options and administration dialogs: the dialog when it is there,
// the message and the end as before when not.
TEST_F(StartupTest, TheStartUpCallsTheOptionsAndAdministrationTargetsWhereTheyExist)
{
    startWithSampleDatabases();
    finish();
    // The defaulted comparison is what allows two lists of calls to be compared as a whole, in
    // order and with their arguments.
    struct Call {
        TCommandTarget target;
        int argument;
        bool operator==(const Call &) const = default;
    };
    QList<Call> calls;
    // Gives the new main window recording targets during its start. The target is captured by
    // value because the loop variable changes, while calls is captured by reference so that the
    // entries reach the list checked below.
    auto fill = [&](TFormMain &form) {
        for (TCommandTarget target : {TCommandTarget::Optionen, TCommandTarget::Administration, TCommandTarget::DokumentePruefen})
            form.Targets().set(target, [&calls, target](int argument) { calls.append({target, argument}); });
    };
    // arrange prepares the fault before the start and undo repairs it after finish(), so each case
    // begins from a working installation. running is the value expected from start(): only the
    // check of unprinted letters lets the program go on.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        bool showOptions;
        bool running;
        QList<Call> expected;
        std::function<void()> undo;
    } cases[] = {
        {"options switch", [] {}, true, false, {{TCommandTarget::Optionen, TCommandTargets::ByStartup}}, [] {}},
        {"main database broken",
         [&] {
             configure([&](TCentralVar &cv) { cv.MDBFile = m_dir.filePath(QStringLiteral("fehlt.db")); });
         },
         false, false, {{TCommandTarget::Optionen, TCommandTargets::ByStartup}},
         [&] { configure([&](TCentralVar &cv) { cv.MDBFile = SampleDatabases::mainFile(m_dir.path()); }); }},
        {"archive folder missing", [&] { ASSERT_TRUE(QDir().rename(m_dir.filePath(QStringLiteral("Archiv")), m_dir.filePath(QStringLiteral("weg")))); }, false, false,
         {{TCommandTarget::Administration, 0}}, [&] { ASSERT_TRUE(QDir().rename(m_dir.filePath(QStringLiteral("weg")), m_dir.filePath(QStringLiteral("Archiv")))); }},
        {"unprinted letters checked at start", [] {}, false, true, {{TCommandTarget::DokumentePruefen, TCommandTargets::ByStartup}}, [] {}},
    };
    for (Case &c : cases) {
        c.arrange();
        // This setting is stored in the database and SBIni exists only with a started program, so
        // an extra start is needed to write it. It stays switched on afterwards, which is harmless
        // to the other cases as this is the last one.
        if (QLatin1String(c.name) == QLatin1String("unprinted letters checked at start")) {
            ASSERT_TRUE(start());
            SBIni->xBaseSettings.xCheckOld->Write(true);
            finish();
        }
        // Cleared after the preparing start, so that only the calls of the start under test are
        // compared.
        calls.clear();
        m_ui.clear();
        TStartSwitches switches;
        switches.showOptions = c.showOptions;
        EXPECT_EQ(start(switches, fill), c.running) << c.name;
        EXPECT_TRUE(calls == c.expected) << c.name << " " << calls.size();
        finish();
        c.undo();
    }

    // Without a filled target the switch shows the options dialog itself and ends.
    m_ui.clear();
    // The counter shows that the fixture's options dialog was really opened; the start still
    // returns false, as the switch is for changing options and not for running.
    m_optionsShown = 0;
    TStartSwitches switches;
    switches.showOptions = true;
    EXPECT_FALSE(start(switches));
    EXPECT_EQ(m_optionsShown, 1);
    EXPECT_FALSE(m_ui.hasShown(QStringLiteral("Die Programm-Optionen stehen in dieser Version noch nicht zur Verfügung.")));
    finish();
}

// "--optionen" and every failed step ask the system password before the options dialog, which
// works without an open database; a missing folder asks the administrator password before the
// administration dialog.
TEST_F(StartupTest, TheStartUpAsksTheRightsBeforeOptionsAndAdministration)
{
    startWithSampleDatabases();
    // The administrator password is set while the program runs, the system password through the
    // workstation settings after finish(). The latter can thus be asked for even when no database
    // opens.
    ASSERT_TRUE(TSystemSecurity::SetAdminPassword(QStringLiteral("admin")));
    finish();
    configure([](TCentralVar &cv) { cv.SystemPassword = TSystemSecurity::SystemPasswordStored(QStringLiteral("geheim")); });
    // Runs inside the options dialog as soon as it opens. Controls that need the settings from the
    // database are disabled, but the table name belongs to the workstation and can be changed
    // without one.
    m_onOptions = [](TFormOptionen &dialog) {
        EXPECT_EQ(SBIni, nullptr) << "the dialog opens before the settings of table Ini";
        EXPECT_FALSE(dialog.CheckPanic->isEnabled());
        EXPECT_FALSE(dialog.ListFields->isEnabled());
        dialog.EditTableEinzel->setText(QStringLiteral("EinzelOhneDB"));
        dialog.accept();
    };
    // A wrong password brings the message, an invalid QVariant stands for a cancelled input and
    // brings none, and only the right one opens the dialog. The question itself appears once in
    // every case.
    struct Case {
        const char *name;
        QVariant password;
        int shown;
        bool wrong;
    } cases[] = {{"wrong password", QStringLiteral("falsch"), 0, true},
                 {"cancelled", QVariant(), 0, false},
                 {"right password", QStringLiteral("geheim"), 1, false}};
    for (const Case &c : cases) {
        m_ui.clear();
        // The counter is not reset by start(), so without this line the expected 0 or 1 would
        // depend on the cases before.
        m_optionsShown = 0;
        m_ui.pushAnswer(c.password);
        TStartSwitches switches;
        switches.showOptions = true;
        EXPECT_FALSE(start(switches)) << c.name;
        EXPECT_EQ(m_optionsShown, c.shown) << c.name;
        EXPECT_EQ(m_ui.texts(QStringLiteral("password")), QStringList{QStringLiteral("System-Passwort eingeben:")}) << c.name;
        EXPECT_EQ(m_ui.hasShown(QStringLiteral("Falsches Passwort.")), c.wrong) << c.name;
        finish();
    }
    // The name is read from the settings store, which shows that accept() in the third case saved
    // it although no database was open.
    std::optional<SettingsStore> base = SettingsStore::openBase();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->readString(QStringLiteral("TblNameEinzelbrief")).value_or(QString()), QStringLiteral("EinzelOhneDB"));
    // The name has to be put back, since later starts would otherwise look for a host table called
    // "EinzelOhneDB".
    configure([](TCentralVar &cv) { cv.TableNameEinzel = QStringLiteral("ZOZ18Einzelbrief_T"); });

    // A failed database step: the message, the password, the dialog.
    configure([&](TCentralVar &cv) { cv.MDBFile = m_dir.filePath(QStringLiteral("fehlt.db")); });
    // The handler is taken out because it would write the changed table name again in the next
    // dialog.
    m_onOptions = {};
    m_ui.clear();
    m_optionsShown = 0;
    // One answer is enough: the failed step leads to a single password question and then directly
    // to the dialog, without the switch being set.
    m_ui.pushAnswer(QStringLiteral("geheim"));
    EXPECT_FALSE(start());
    EXPECT_EQ(m_optionsShown, 1);
    EXPECT_EQ(m_ui.texts(QStringLiteral("password")), QStringList{QStringLiteral("System-Passwort eingeben:")});
    finish();
    configure([&](TCentralVar &cv) { cv.MDBFile = SampleDatabases::mainFile(m_dir.path()); });

    // A missing archive folder: the administrator password before the administration target.
    ASSERT_TRUE(QDir().rename(m_dir.filePath(QStringLiteral("Archiv")), m_dir.filePath(QStringLiteral("weg"))));
    // With "falsch" the target must not be called, with "admin" exactly once. The counter is
    // created anew in each pass, so a call from the first pass cannot count for the second.
    for (const char *password : {"falsch", "admin"}) {
        int administration = 0;
        m_ui.clear();
        m_ui.pushAnswer(QString::fromLatin1(password));
        EXPECT_FALSE(start({}, [&](TFormMain &form) {
            form.Targets().set(TCommandTarget::Administration, [&](int) { ++administration; });
        })) << password;
        // last() takes the question asked latest, which is the one standing directly before the
        // administration target.
        EXPECT_EQ(m_ui.texts(QStringLiteral("password")).last(), QStringLiteral("Adminpasswort eingeben:")) << password;
        EXPECT_EQ(administration, QLatin1String(password) == QLatin1String("admin") ? 1 : 0) << password;
        finish();
    }
    ASSERT_TRUE(QDir().rename(m_dir.filePath(QStringLiteral("weg")), m_dir.filePath(QStringLiteral("Archiv"))));
}

// With the check at start on, the reminder window opens in automatic mode: field and "Prüfe"
// disabled, the field from setting 32, the check run once by itself.
TEST_F(StartupTest, TheCheckAtStartOpensTheReminderWindowThatChecksOnce)
{
    // Both settings live in the database, so they are written by one run of the program and take
    // effect in the next.
    startWithSampleDatabases();
    SBIni->xBaseSettings.xCheckOld->Write(true);
    SBIni->xBaseSettings.xDaysOld->Write(3);
    finish();

    bool seen = false;
    // start() does not return while the reminder window is open, so the checks must run from a
    // timer that fires inside the window's own event loop. The timer is set up before the start
    // for that reason.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TFormCheckOld *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first, because the waits below handle events themselves and would otherwise call
        // this function again from within.
        poll.stop();
        seen = true;
        EXPECT_FALSE(dialog->BtnCheck->isEnabled());
        EXPECT_FALSE(dialog->EditTage->isEnabled());
        EXPECT_FALSE(dialog->BtnMails->isEnabled());
        EXPECT_EQ(dialog->EditTage->text(), QStringLiteral("3"));
        // The check runs by itself after the window has opened, so the end of its text is awaited
        // for up to five seconds instead of being read at once.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->Memo->toPlainText().endsWith(QStringLiteral("gefunden.")); }, 5000))
            << dialog->Memo->toPlainText().toStdString();
        EXPECT_TRUE(dialog->Memo->toPlainText().startsWith(QStringLiteral("Prüfung startet...")));
        // A second check would clear the memo.
        dialog->Memo->appendPlainText(QStringLiteral("Marke"));
        // Two timer periods give a second check time to happen. If one did, it would clear the
        // memo and the mark would no longer be at the end.
        QTest::qWait(2 * TFormCheckOld::TimerMs);
        EXPECT_TRUE(dialog->Memo->toPlainText().endsWith(QStringLiteral("Marke")));
        EXPECT_EQ(dialog->Logic().xCnDaysOld, 3);
        // Closing the window lets start() go on; without it the test would hang there.
        dialog->reject();
    });
    poll.start();
    ASSERT_TRUE(start());
    // Without this check the test would pass even if the window never opened, since then none of
    // the checks in the timer function would run.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(m_ui.texts("error").isEmpty()) << m_ui.texts().join(" | ").toStdString();
    finish();
}

// A database of the old numbering, as a bank still running "2.0" would bring it: the start offers
// the update, runs the whole chain and the script beside the program, and ends; the next start
// opens the main window without a question.
class LegacyStartupTest : public test::ProgramRunTest, public ::testing::WithParamInterface<int> {};

// The parameter chooses SQLite or PostgreSQL for both databases, and the expected texts are the
// same for the two. The first start updates and ends; the second proves that the result is a
// database the program can work with.
TEST_P(LegacyStartupTest, ATwoZeroDatabaseIsUpdatedToTheCurrentVersionAndTheNextStartRuns)
{
    test::TestDatabase main(GetParam(), QStringLiteral("legacy"));
    test::TestDatabase host(GetParam(), QStringLiteral("host"));
    ASSERT_TRUE(main.available() && host.available()) << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    const QString archive = m_dir.filePath(QStringLiteral("Archiv"));
    const QString templates = m_dir.filePath(QStringLiteral("Vorlagen"));
    ASSERT_TRUE(QDir().mkpath(archive) && QDir().mkpath(templates));
    test::createLegacyDatabase(main.db(), QStringLiteral("2.0"), archive);
    // The archive folder went in with the old database, the template folder is added here. Both
    // have to exist, or the second start would stop at a missing folder.
    main.db().exec(QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (6, ?, ?, 0, ?)"),
                   {QStringLiteral("Ordner für Vorlagen"), templates, false});
    // The test's own connections are closed before the program opens the same databases.
    main.db().close();
    SchemaSource::createHostDatabase(host.db());
    host.db().close();
    configure([&](TCentralVar &cv) {
        // setConnection fills in the backend's connection data first; the two names are set
        // afterwards. The host name is a file path on SQLite and a database name on PostgreSQL,
        // kept in the same field.
        main.setConnection(cv);
        cv.MDBFile = main.settings().file;
        cv.MDBHostFile = GetParam() == dbtSqlite ? host.settings().file : host.settings().databaseName;
    });
    const QString programFolder = QCoreApplication::applicationDirPath();
    test::placeProgramFiles(programFolder);
    // The guard removes the files even when an assertion leaves the test early. A script left
    // beside the program could be picked up by the starts of other tests.
    const auto removeProgramFiles = qScopeGuard([&programFolder] {
        for (const char *name : {"/DBUpdateScript.sql", "/defaultmail.txt"})
            QFile::remove(programFolder + QLatin1String(name));
    });

    const auto updated = [](const char *version) { return QStringLiteral("Datenbank wurde auf Version %1 aktualisiert.").arg(QLatin1String(version)); };
    m_ui.pushConfirm(true);
    EXPECT_FALSE(start()) << "the program ends after the update";
    // The complete list fixes the order of the steps: 2.5.2 is announced twice before it is
    // reported as done, the numbered versions follow one after the other, and 140960 comes last
    // before the end.
    EXPECT_EQ(m_ui.texts(), (QStringList{QStringLiteral("Datenbankaktualisierung notwendig. \nSoll diese jetzt gestartet werden?"),
                                         QStringLiteral("Datenbankupdate auf 2.5.2"), QStringLiteral("Datenbankupdate auf 2.5.2"),
                                         updated("2.5.2"), updated("2.5.3"), updated("2.5.4"), updated("2.5.5"), updated("2.6.0"),
                                         updated("2.6.1"), updated("2.6.2"), updated("140960"), QStringLiteral("Programm wird beendet.")}));
    // The start has returned false, but the data module stays usable until finish(), so the
    // version can be read here.
    QSqlQuery version = m_data->DatabaseDaten.exec(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 9"));
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.value(0).toString(), QStringLiteral("140960"));
    finish();

    m_ui.clear();
    ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_TRUE(m_data->dbIsRunning && m_host->dbIsRunning);
    EXPECT_EQ(CentralVar().IniRec.DBVersion, QStringLiteral("140960"));
    QSqlQuery customers = m_data->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM Kunde"));
    ASSERT_TRUE(customers.next());
    // Both customers come from the old database, so a count of 2 shows that the update changed the
    // tables around the rows without losing or doubling any.
    EXPECT_EQ(customers.value(0).toInt(), 2) << "the rows of the old database are kept";
    finish();
}

// Runs the suite once per backend; backendName turns the number into the readable part of the test
// name.
INSTANTIATE_TEST_SUITE_P(Backends, LegacyStartupTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), test::backendName);

} // namespace
