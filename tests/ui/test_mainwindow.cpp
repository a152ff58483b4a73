/*
 * Drives the main window of a running program through its ribbon actions, shortcuts and dialogs,
 * and checks what reaches the user, the databases and the shell. MainWindowTest starts on sample
 * databases before its tests, while MainWindowBackendTest leaves the start to the test body, which
 * takes the database type from its parameter. Answers are queued in m_ui before a command is
 * triggered, and the texts shown are read back from it afterwards; m_shell lists what was handed
 * to the shell. Command targets are observed through TargetCalls, and run or date choices through
 * IRunDialogs objects. Both are reached by pointer, so they must outlive their use.
 */
#include "ProgramRunFixture.h"

#include "MainDatabaseFixture.h"

#include "BaseFolder.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsRegistry.h"
#include "clsSecurity.h"
#include "frmAdminPassChange.h"
#include "frmCheckOld.h"
#include "frmDatacenter.h"
#include "frmSQLLogs.h"
#include "frmDokSuche.h"
#include "uBusyState.h"
#include "HostDataGenerator.h"
#include "uHostGridModel.h"
#include "uMainCommands.h"
#include "uRunDialogs.h"
#include "clsAktionen.h"
#include "uPasswordHash.h"
#include "uRibbon.h"
#include "uRunDialogs.h"
#include "clsPreSQL.h"

#include "WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <map>

using namespace kelmirad;

namespace {

// Writes down each call of a target with its argument.
struct TargetCalls {
    // Kept in call order and extended until a test clears it, so the size of the list also tells
    // how often the target ran.
    QList<int> arguments;
    // The function handed out holds a pointer to this object. The object must stay at its address
    // and alive for as long as the target may still be called; calls do not reach a copy of it.
    TCommandTargets::Work recorder()
    {
        return [this](int argument) { arguments << argument; };
    }
};

// Gives its tests a program already running on the sample databases. Commands are looked up by
// handler name, so a failure names the command concerned.
class MainWindowTest : public test::ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        startWithSampleDatabases();
        // Drops what was shown during the start, so that a test which compares the complete list
        // of texts sees just those it caused itself.
        m_ui.clear();
    }
    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. A missing action is reported here and still comes back as null.
    QAction *action(const char *handler)
    {
        QAction *act = m_form->action(QString::fromLatin1(handler));
        EXPECT_NE(act, nullptr) << handler;
        return act;
    }
    // Passes over a missing action, which action() has already reported as a failure. Triggering a
    // disabled QAction has no effect, and the busy and rights tests build on that.
    void trigger(const char *handler)
    {
        if (QAction *act = action(handler))
            act->trigger();
    }
    // A failed ASSERT leaves this function, not the calling test, which carries on with the file
    // missing. The content is flushed when the QFile is destroyed at the end, so the program can
    // read it as soon as this returns.
    static void writeFile(const QString &file, const QByteArray &content)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
};

// Walks the command table and holds the window against it, so a command added to the table is
// checked here without a change to the test. The page captions are written out and must be adapted
// when a page is added or renamed.
TEST_F(MainWindowTest, TheRibbonHasItsFivePagesAndEveryCommandOnItsPlace)
{
    TRibbon *ribbon = m_form->Ribbon;
    QStringList pages;
    for (int i = 0; i < ribbon->pageCount(); ++i)
        pages << ribbon->tabBar()->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Start", "Tools", "Einstellungen", "Wartung", "Verwaltung"}));

    for (const TMainCommand &command : MainCommands()) {
        QAction *act = m_form->action(command.handler);
        ASSERT_NE(act, nullptr) << command.handler.toStdString();
        EXPECT_EQ(act->objectName(), command.handler);
        EXPECT_EQ(act->text(), command.caption);
        EXPECT_EQ(act->shortcut(), QKeySequence(command.shortcut)) << command.handler.toStdString();
        // A negative page marks a command without a place on the ribbon. Its action must exist
        // with caption and shortcut, but there is no button to look for.
        if (command.page < 0)
            continue;
        // The button sits on its page in a group of that caption.
        QToolButton *button = nullptr;
        // The button is recognised by its default action rather than by its text, since the text
        // on the button may differ from the caption, as the two iconText checks below show.
        for (QToolButton *candidate : ribbon->page(command.page)->findChildren<QToolButton *>())
            if (candidate->defaultAction() == act)
                button = candidate;
        ASSERT_NE(button, nullptr) << command.handler.toStdString();
        QStringList groupCaptions;
        for (QLabel *label : button->parentWidget()->findChildren<QLabel *>())
            groupCaptions << label->text();
        // Comparing with a one-element list proves two things: the button's parent holds exactly
        // one label, and that label carries the group caption from the table.
        EXPECT_EQ(groupCaptions, QStringList{command.group}) << command.handler.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << command.handler.toStdString();
    }
    EXPECT_EQ(action("CallBackShowDataCenter")->iconText(), QStringLiteral("Data-\nCenter"));
    EXPECT_EQ(action("CallBackImportModul")->iconText(), QStringLiteral("OE-\nRouting"));
}

// Follows a command from an empty target to a filled one and back. Enabled state, tooltip and
// argument are checked together, because Targets().set() is expected to update the action at once,
// without a separate refresh.
TEST_F(MainWindowTest, ACommandIsDisabledUntilItsTargetIsFilledAndThenGetsItsArgument)
{
    for (const char *ready : {"actCloseExecute", "CallBackCompress", "CallBackShowMeldungen", "CallBackInfo", "DisplayUpdates",
                              "OnDeleteOneAktion", "OnDeleteOldAktionen", "CallBackMailProtokoll", "CallBackSupportMail",
                              "OnCheckOldDocs", "ShowSQLLog", "CallBackArchiveOut", "CallBackArchiveIn", "CallBackOptionen",
                              "AktionMaintanance", "CallBackBerater", "CallBackSupportExport", "CallBackSupportImport", "CallBackImport",
                              "CallBackImportModul", "CallBackAdminMailModul", "CallBackStbModul", "CallBackModulSB", "CallBackExport",
                              "CallBackBeraterImport", "CallBackAdministrativeAufgaben", "CallBackAdminMail"})
        EXPECT_TRUE(action(ready)->isEnabled()) << ready;

    // Each command with a target: disabled and saying why while the target is empty, enabled once
    // it is filled, and its trigger hands the target the command's argument.
    std::map<TCommandTarget, TargetCalls> calls;
    for (const TMainCommand &command : MainCommands()) {
        if (command.target == TCommandTarget::None)
            continue;
        SCOPED_TRACE(command.handler.toStdString());
        // The test data's command names the sample data as its condition, with or without a target.
        const bool testData = command.handler == QLatin1String("CallBacktestdaten");
        // Without the sample data this command must stay disabled even when its target is filled,
        // so the expectation after filling is turned round for it and its trigger is skipped.
        const bool onlyWithSamples = testData && !CentralVar().DemoAvailable;
        QAction *act = m_form->action(command.handler);
        // Emptied first, since the program may have filled the target during its start; the
        // disabled state could not be observed otherwise.
        m_form->Targets().set(command.target, nullptr);
        EXPECT_FALSE(act->isEnabled());
        const QString reason = testData ? QStringLiteral(": Nur mit den Beispieldaten verfügbar.")
                                        : QStringLiteral(": In dieser Version noch nicht verfügbar.");
        EXPECT_TRUE(act->toolTip().endsWith(reason)) << act->toolTip().toStdString();
        // Commands can share a target, hence one recorder per target, emptied before each use. The
        // recorders hold pointers to their map entries, which works because a std::map does not
        // move its elements when others are inserted.
        TargetCalls &target = calls[command.target];
        target.arguments.clear();
        m_form->Targets().set(command.target, target.recorder());
        EXPECT_EQ(act->isEnabled(), !onlyWithSamples);
        // The maintenance asks the support's access code first.
        if (onlyWithSamples || command.target == TCommandTarget::Wartungsarbeiten)
            continue;
        act->trigger();
        // Comparing the complete list shows that the target ran exactly once and got the argument
        // of this command, not that of another one sharing the target.
        EXPECT_EQ(target.arguments, QList<int>{command.argument});
    }

    TargetCalls administration;
    TargetCalls modules;
    // Two targets are filled and one is left empty, which shows that filling one target does not
    // enable the commands of another.
    m_form->Targets().set(TCommandTarget::Organisation, nullptr);
    m_form->Targets().set(TCommandTarget::Administration, administration.recorder());
    m_form->Targets().set(TCommandTarget::Module, modules.recorder());
    EXPECT_TRUE(action("CallBackAdminVorlagen")->isEnabled());
    EXPECT_FALSE(action("CallBackBerater")->isEnabled()) << "only the filled targets";
    for (const char *handler : {"CallBackAdministrativeAufgaben", "CallBackAdminVorlagen", "AdminVersandOptimierung", "CallBackModulSB"})
        trigger(handler);
    // Of the four triggers above, three arrive here with 0, 2 and 8 in the order of triggering,
    // and the remaining one reaches the modules with 3.
    EXPECT_EQ(administration.arguments, (QList<int>{0, 2, 8}));
    EXPECT_EQ(modules.arguments, QList<int>{3});

    m_form->Targets().set(TCommandTarget::Administration, nullptr);
    EXPECT_FALSE(action("CallBackAdminVorlagen")->isEnabled());

    // A disabled command says why in its tooltip; an enabled one names itself.
    EXPECT_TRUE(action("CallBackAdminVorlagen")->toolTip().endsWith(": In dieser Version noch nicht verfügbar."))
        << action("CallBackAdminVorlagen")->toolTip().toStdString();
    // The reason is added behind a colon and a space, so their absence shows that an enabled
    // command has no reason attached.
    EXPECT_FALSE(action("CallBackInfo")->toolTip().contains(": "));
    {
        // The lock lasts as long as this object. Its destruction at the closing brace is what
        // makes the command available again in the check that follows.
        const TBusyScope job;
        EXPECT_TRUE(action("CallBackInfo")->toolTip().endsWith(": Gesperrt, solange ein anderer Auftrag läuft."))
            << action("CallBackInfo")->toolTip().toStdString();
    }
    EXPECT_TRUE(action("CallBackInfo")->isEnabled());
}

// Run choice and date as the test scripts them.
class ChosenRuns : public IRunDialogs {
public:
    // Left empty, the list stands for a cancelled choice, just as a day without a value stands for
    // a cancelled date prompt. A fresh object therefore cancels both.
    QList<int> runs;
    std::optional<QDate> day;
    QStringList asked;
    bool ExecuteTransfer(int, bool) override { return false; }
    QList<int> SelectAktion(const QString &caption) override
    {
        asked << caption;
        return runs;
    }
    std::optional<QDate> Datum(const QString &description, int) override
    {
        asked << description;
        return day;
    }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }
};

// Goes through both delete commands, first with cancelled prompts and then with a date. The date
// is chosen so early that no run is deleted, which leaves the sample data intact while the
// complete report is still produced.
TEST_F(MainWindowTest, DeletingRunsReportsOnTheMessagesPage)
{
    ChosenRuns dialogs;
    SetRunDialogs(&dialogs);
    // Counted before anything is triggered: the number appears in the text of the date prompt and
    // must be the same again at the end.
    const int runs = cAktion->GetCnAktion();
    ASSERT_GE(runs, 0);

    // Cancelled choices change nothing.
    trigger("OnDeleteOneAktion");
    trigger("OnDeleteOldAktionen");
    EXPECT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(dialogs.asked.first(), QStringLiteral("Zu löschende Aktionen wählen"));
    EXPECT_TRUE(dialogs.asked.last().startsWith(QStringLiteral("In der Datenbank befinden sich %1 Aktionen.").arg(runs)));
    // The page has to be a different one here, otherwise the later check that the report switches
    // to the messages page would prove nothing.
    EXPECT_NE(m_form->PageControlMain->currentIndex(), int(TFormMain::PageMeldungen));

    // Puts a line into the memo that must be gone afterwards, which shows that a deletion starts
    // with an empty report.
    m_form->memoSink().appendLine(QStringLiteral("alte Meldung"));
    dialogs.day = QDate(1990, 1, 1);
    m_ui.pushConfirm(true);
    trigger("OnDeleteOldAktionen");
    EXPECT_TRUE(m_ui.hasShown(QStringLiteral("Wollen Sie wirklich alle Aktionen vor dem  1990-01-01 löschen?")));
    EXPECT_EQ(m_form->PageControlMain->currentIndex(), int(TFormMain::PageMeldungen));
    const QString memo = memoText();
    EXPECT_FALSE(memo.contains(QStringLiteral("alte Meldung")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Es wurden 0 Aktionen gelöscht."))) << memo.toStdString();
    EXPECT_TRUE(memo.endsWith(QStringLiteral("Komprimierung der Daten abgeschlossen."))) << memo.toStdString();
    EXPECT_EQ(cAktion->GetCnAktion(), runs);
    // The dialogs object is local, so the program has to let go of the pointer before the object
    // is destroyed.
    SetRunDialogs(nullptr);
}

// Runs a table of commands, stored passwords and typed answers. A row states whether the target
// may run, which prompts appear and which errors are shown. A cancelled prompt refuses as a wrong
// password does, but without an error text.
TEST_F(MainWindowTest, RightsAreAskedAsEachCommandDemandsAndARefusalNeverReachesTheTarget)
{
    struct Case {
        // The command to trigger; its target is looked up in the command table. The rows cover
        // three kinds of demand: one that depends on the import block, one for the admin password
        // and one for the system password.
        const char *handler;
        const char *adminPassword;
        bool blockImport;
        const char *answer;   // null: nothing asked; empty: the prompt is cancelled
        bool runs;
        QStringList prompts;
        QStringList errors;
    };
    const QString admin = QStringLiteral("Adminpasswort eingeben:");
    const QString system = QStringLiteral("System-Passwort eingeben:");
    const QString wrong = QStringLiteral("Falsches Passwort.");
    const Case cases[] = {
        {"StartPlausi", "", true, nullptr, true, {}, {}},
        {"StartPlausi", "geheim", false, nullptr, true, {}, {}},
        {"StartPlausi", "geheim", true, "geheim", true, {admin}, {}},
        {"StartPlausi", "geheim", true, "falsch", false, {admin}, {wrong}},
        {"CallBackAdminUnterlagen", "", false, nullptr, true, {}, {}},
        {"CallBackAdminUnterlagen", "geheim", false, "geheim", true, {admin}, {}},
        {"CallBackAdminUnterlagen", "geheim", false, "dornalk", true, {admin}, {}},
        {"CallBackAdminUnterlagen", "geheim", false, "falsch", false, {admin}, {wrong}},
        {"CallBackAdminUnterlagen", "geheim", false, "", false, {admin}, {}},
        {"CallBackOptionen", "geheim", false, "system", true, {system}, {}},
        {"CallBackOptionen", "geheim", false, "geheim", false, {system}, {wrong}},
        {"CallBackOptionen", "geheim", false, "dornalk", true, {system}, {}},
    };
    // Stored as a hash made by TPasswordHash, because the program checks the typed text against a
    // stored hash and not against plain text.
    CentralVar().SystemPassword = TPasswordHash::Make(QStringLiteral("system"));
    for (const Case &c : cases) {
        TargetCalls calls;
        const TMainCommand *command = FindMainCommand(QString::fromLatin1(c.handler));
        ASSERT_NE(command, nullptr);
        m_form->Targets().set(command->target, calls.recorder());
        // Password and import block are written anew for each row, so no row depends on the one
        // before it.
        ASSERT_TRUE(TSystemSecurity::SetAdminPassword(QString::fromLatin1(c.adminPassword)));
        SBIni->xBaseSettings.xBlockImport->Write(c.blockImport);
        m_ui.clear();
        // An answer is queued just for rows that expect a prompt. An empty QVariant plays the
        // cancelled prompt, as distinct from a typed text.
        if (c.answer)
            m_ui.pushAnswer(*c.answer ? QVariant(QString::fromLatin1(c.answer)) : QVariant());
        trigger(c.handler);
        const std::string label = std::string(c.handler) + " " + (c.answer ? c.answer : "-");
        EXPECT_EQ(calls.arguments.size(), c.runs ? 1 : 0) << label;
        EXPECT_EQ(m_ui.texts("password"), c.prompts) << label;
        EXPECT_EQ(m_ui.texts("error"), c.errors) << label;
        // A queued answer left over would mean that the expected prompt did not appear, and it
        // would otherwise be taken by some later prompt.
        EXPECT_EQ(m_ui.pendingAnswers(), 0) << label;
    }
}

// Covers the move from the short digest to the salted form. It happens as a side effect of a
// successful check, since that is the moment when the plain password is at hand to be hashed
// again.
TEST_F(MainWindowTest, AnOldFourCharacterAdminPasswordStillOpensAndIsReplacedByTheSaltedForm)
{
    // Written straight into the setting, so that the value has the old form when the check reads
    // it.
    SBIni->xBaseSettings.xPasswordAdmin->Write(TPasswordHash::LegacyDigest(QStringLiteral("alt")));
    m_ui.pushAnswer(QStringLiteral("alt"));
    EXPECT_TRUE(TSystemSecurity::CheckHasAdminUserRights());
    const QString stored = SBIni->xBaseSettings.xPasswordAdmin->ReadAlpha();
    EXPECT_FALSE(TPasswordHash::IsLegacy(stored)) << stored.toStdString();
    EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("alt"), stored));

    // A wrong one leaves an old value as it is.
    const QString old = TPasswordHash::LegacyDigest(QStringLiteral("alt"));
    // The first half has already replaced the old value, so it has to be put back before the wrong
    // password is tried.
    SBIni->xBaseSettings.xPasswordAdmin->Write(old);
    m_ui.pushAnswer(QStringLiteral("neu"));
    EXPECT_FALSE(TSystemSecurity::CheckHasAdminUserRights());
    EXPECT_EQ(SBIni->xBaseSettings.xPasswordAdmin->ReadAlpha(), old);
}

// Calls OnOk() directly on a dialog that is never executed, so no event loop is needed; result()
// still tells whether the dialog was accepted.
TEST_F(MainWindowTest, TheChangeDialogStoresOnlyTwoEqualPasswords)
{
    struct Case {
        const char *first;
        const char *second;
        bool block;
        bool accepted;
        const char *kind;
        const char *message;
    } cases[] = {
        {" ", "", false, false, "information", "Sie haben noch kein Passwort eingegeben."},
        {"neu1", "neu2", true, false, "error", "Die Passwörter sind verschieden."},
        {"neu1", "neu1", true, true, "information", "Admin-Passwort erfolgreich gesetzt"},
    };
    for (const Case &c : cases) {
        // Both settings are reset per row. A password or block found afterwards can therefore come
        // from this dialog alone.
        SBIni->xBaseSettings.xPasswordAdmin->Write(QString());
        SBIni->xBaseSettings.xBlockImport->Write(false);
        m_ui.clear();
        TFormAdminPassChange dialog(m_form.get());
        dialog.EditPassword1->setText(QString::fromUtf8(c.first));
        dialog.EditPassword2->setText(QString::fromUtf8(c.second));
        dialog.CheckBlockImport->setChecked(c.block);
        dialog.OnOk();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.message;
        EXPECT_EQ(m_ui.texts(QString::fromLatin1(c.kind)), QStringList{QString::fromUtf8(c.message)});
        const QString stored = SBIni->xBaseSettings.xPasswordAdmin->ReadAlpha();
        EXPECT_EQ(!stored.isEmpty(), c.accepted) << c.message;
        // In the row with two different passwords the box is ticked, yet the setting must stay
        // off: a refused dialog writes neither the password nor the block.
        EXPECT_EQ(SBIni->xBaseSettings.xBlockImport->ReadBoole(), c.accepted && c.block);
        if (c.accepted) {
            EXPECT_TRUE(TPasswordHash::Verify(QString::fromUtf8(c.first), stored));
        }
    }
}

// Goes through three outcomes one after the other: refused, carried out with the restart declined,
// and carried out with the restart accepted. The last one ends the program, so nothing that needs
// a usable window may follow it.
TEST_F(MainWindowTest, MaintenanceAsksTheAccessCodeAndOffersTheRestart)
{
    TargetCalls maintenance;
    m_form->Targets().set(TCommandTarget::Wartungsarbeiten, maintenance.recorder());
    const QString restart = QStringLiteral("Es wird empfohlen die Software neu zu starten.\nWollen Sie dies jetzt tun?");

    // Three wrong codes close the prompt; nothing else happens.
    for (const char *code : {"a", "b", "c"})
        m_ui.pushAnswer(QString::fromLatin1(code));
    trigger("AktionMaintanance");
    // The third message differs from the first two because it also names the third failed attempt.
    // After it the prompt gives up, and neither the maintenance nor the restart question follows.
    EXPECT_EQ(m_ui.texts("error"), (QStringList{"Falsches Passwort.", "Falsches Passwort.", "Falsches Passwort. 3. Fehlversuch."}));
    EXPECT_TRUE(maintenance.arguments.isEmpty());
    EXPECT_FALSE(m_ui.hasShown(restart));

    // The right code, then the restart declined: the program goes on.
    m_ui.clear();
    m_ui.pushAnswer(QStringLiteral("klomby"));
    m_ui.pushConfirm(false);
    trigger("AktionMaintanance");
    EXPECT_EQ(maintenance.arguments.size(), 1);
    EXPECT_TRUE(m_ui.hasShown(restart));
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_TRUE(action("CallBackCompress")->isEnabled());

    // Accepted: this instance ends, and the new one is started only after the shut-down.
    m_ui.clear();
    m_ui.pushAnswer(QStringLiteral("klomby"));
    m_ui.pushConfirm(true);
    trigger("AktionMaintanance");
    // The recorder is not cleared between the passes: one call from the pass with the declined
    // restart plus this one make 2.
    EXPECT_EQ(maintenance.arguments.size(), 2);
    EXPECT_EQ(cRegistry->PgmState(), 1) << "the regular end was carried out";
    EXPECT_FALSE(action("CallBackCompress")->isEnabled());
    // Nothing may be started yet. A new instance launched at this point would run beside the old
    // one, which still has its shut-down ahead of it.
    EXPECT_TRUE(m_shell.calls().isEmpty());
    m_manager->Shutdown();
    ASSERT_EQ(m_shell.calls().size(), 1);
    EXPECT_EQ(m_shell.calls().first().file, QCoreApplication::applicationFilePath());
}

// Format 1 opens an HTML page chosen by ribbon page and main page, format 0 the PDF manual. The
// rows depend on their order: the last one writes the manual, so the row that expects it missing
// has to come before.
TEST_F(MainWindowTest, HelpFollowsTheHelpFormatAndTheCurrentPage)
{
    const QString folder = m_dir.path() + QStringLiteral("/Hilfe/");
    struct Case {
        int format;
        int ribbonPage;
        int mainPage;
        bool manualThere;
        QString opened;   // empty: nothing opened
        int errors;
    } cases[] = {
        {1, rpTools, TFormMain::PageEinzelbrief, false, folder + QStringLiteral("50003.html"), 0},
        {1, rpVerwaltung, TFormMain::PageDatacenter, false, folder + QStringLiteral("52000.html"), 0},
        {0, rpStart, TFormMain::PageEinzelbrief, false, QString(), 1},
        {0, rpStart, TFormMain::PageEinzelbrief, true, m_dir.path() + QStringLiteral("/Handbuch Kelmirad.pdf"), 0},
    };
    for (const Case &c : cases) {
        SBIni->xBaseSettings.xHelpFormat->Write(c.format);
        if (c.manualThere)
            writeFile(m_dir.filePath(QStringLiteral("Handbuch Kelmirad.pdf")), "%PDF-1.4\n");
        m_form->Ribbon->setCurrentPage(c.ribbonPage);
        m_form->PageControlMain->setCurrentIndex(c.mainPage);
        m_ui.clear();
        // The shell's list is not cleared between rows, so a new call is recognised by the count.
        // A row with an error must leave it unchanged, the others add exactly one.
        const int before = int(m_shell.calls().size());
        m_form->Ribbon->helpButton()->click();
        EXPECT_EQ(m_ui.texts("error").size(), c.errors) << c.format;
        if (c.opened.isEmpty()) {
            EXPECT_EQ(m_shell.calls().size(), before);
            continue;
        }
        ASSERT_EQ(m_shell.calls().size(), before + 1);
        EXPECT_EQ(m_shell.calls().last().file, c.opened);
        // A path alone would also match a page that does not exist, so the file is checked for
        // content as well.
        EXPECT_TRUE(QFileInfo(c.opened).size() > 0) << c.opened.toStdString();
    }

    // A desktop without a browser: the pages come up in the program's own help window; the
    // manual, which only a viewer shows, is reported with the reason.
    m_shell.setResult(Shell::NoAssociation);
    // Needs the manual written by the last row above. The error therefore comes from the missing
    // viewer and not from a missing file.
    const struct {
        int format;
        QString kind;
        QString text;
    } withoutViewer[] = {
        {1, QStringLiteral("help"), folder + QStringLiteral("50003.html")},
        {0, QStringLiteral("error"),
         QStringLiteral("Die Hilfe konnte nicht geöffnet werden:\n") + m_dir.path() + QStringLiteral("/Handbuch Kelmirad.pdf\n")
             + Shell::failureText(Shell::NoAssociation)},
    };
    for (const auto &c : withoutViewer) {
        SBIni->xBaseSettings.xHelpFormat->Write(c.format);
        m_form->Ribbon->setCurrentPage(rpTools);
        m_form->PageControlMain->setCurrentIndex(TFormMain::PageEinzelbrief);
        m_ui.clear();
        m_form->Ribbon->helpButton()->click();
        // Exactly one entry is expected: either the program's own help window or the error, but
        // not both.
        ASSERT_EQ(m_ui.shown().size(), 1) << c.format;
        EXPECT_EQ(m_ui.shown().first().kind, c.kind);
        EXPECT_EQ(m_ui.shown().first().text, c.text);
    }
    // Puts the working shell and the HTML format back, since the update history below is again
    // expected to go out through the shell.
    m_shell.setResult(Shell::Done);
    SBIni->xBaseSettings.xHelpFormat->Write(1);

    trigger("DisplayUpdates");
    EXPECT_EQ(m_shell.calls().last().file, folder + QStringLiteral("Updateverlauf.html"));
    QFile page(folder + QStringLiteral("Updateverlauf.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("Updateverlauf")));
}

// One double-click on a page tab, as the window system delivers it.
void doubleClickTab(TRibbon *ribbon, int tab)
{
    QTabBar *tabs = ribbon->tabBar();
    // Taken from the tab's own rectangle, so the click hits the wanted tab whatever its width. The
    // index must be that of an existing tab.
    const QPointF at = tabs->tabRect(tab).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and its effect is visible when the function returns.
    QApplication::sendEvent(tabs, &click);
}

// Runs the program three times and carries over first the collapsed and then the expanded state.
// Testing both directions shows that the state is really stored, as one of them alone could simply
// be the default.
TEST_F(MainWindowTest, TheRibbonStateIsKeptForTheNextStart)
{
    EXPECT_TRUE(m_form->Ribbon->isExpanded());
    doubleClickTab(m_form->Ribbon, 1);
    EXPECT_FALSE(m_form->Ribbon->isExpanded());
    finish();

    ASSERT_TRUE(start());
    EXPECT_FALSE(m_form->Ribbon->isExpanded());
    doubleClickTab(m_form->Ribbon, 0);
    EXPECT_TRUE(m_form->Ribbon->isExpanded());
    finish();

    ASSERT_TRUE(start());
    EXPECT_TRUE(m_form->Ribbon->isExpanded());
}

// Tries both ways into a command during a job, by action and by key. The window must be active
// first, because Qt delivers shortcuts to the active window.
TEST_F(MainWindowTest, WhileABusyScopeIsHeldNeitherActionsNorShortcutsStartAnything)
{
    TargetCalls organisation;
    m_form->Targets().set(TCommandTarget::Organisation, organisation.recorder());
    m_form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    {
        TBusyScope job;
        // Closing is the one command left enabled during a job; the closing test relies on that
        // way out staying open.
        for (const TMainCommand &command : MainCommands())
            EXPECT_EQ(m_form->action(command.handler)->isEnabled(), command.handler == QLatin1String("actCloseExecute"))
                << command.handler.toStdString();
        trigger("CallBackBerater");
        QTest::keySequence(m_form.get(), QKeySequence(QStringLiteral("Ctrl+O")));
        QTest::keySequence(m_form.get(), QKeySequence(QStringLiteral("Ctrl+D")));
        // Ctrl+O belongs to this target, as the last check of the test proves, and Ctrl+D would
        // show the data center. Neither may have happened.
        EXPECT_TRUE(organisation.arguments.isEmpty());
        EXPECT_NE(m_form->PageControlMain->currentIndex(), int(TFormMain::PageDatacenter));
    }
    EXPECT_TRUE(action("CallBackBerater")->isEnabled());
    QTest::keySequence(m_form.get(), QKeySequence(QStringLiteral("Ctrl+O")));
    // One call and not two: the key pressed during the job was dropped and not kept for later.
    EXPECT_EQ(organisation.arguments.size(), 1) << "the shortcut works once the job has ended";
}

// Notes the clean-termination flag when the program at end is started.
class FlagNotingShell : public RecordingShell {
public:
    int execute(Operation operation, const QString &file, const QString &parameters, const QString &folder) override
    {
        // Read before the call is passed on, so it shows the state at the very moment of the
        // start. Without a registry object 0 is noted, which differs from the -1 the test expects.
        flagAtCall = cRegistry ? cRegistry->PgmState() : 0;
        return RecordingShell::execute(operation, file, parameters, folder);
    }
    int flagAtCall = 0;
};

// Follows a close request during a job. Refused, it changes nothing. Accepted, it marks the
// program as closing and asks the job to stop, while the window stays until the job has ended.
TEST_F(MainWindowTest, ClosingDuringAJobAsksAndEndsOnlyAfterTheJob)
{
    FlagNotingShell shell;
    setShell(&shell);
    const QString atEnd = m_dir.filePath(QStringLiteral("ende.sh"));
    SBIni->xPgmSettings.xPgmEnde->Write(atEnd);
    const QString question = QStringLiteral("Laufende Dokumentenerstellung abbrechen?\nProgramm wird beendet.");
    // Held by pointer so that the test can end the job in the middle, after it has looked at the
    // state in between.
    auto job = std::make_unique<TBusyScope>();

    m_ui.pushConfirm(false);
    m_form->close();
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_FALSE(CentralVar().isAppClosing);
    EXPECT_FALSE(BusyState().abortRequested());

    m_ui.pushConfirm(true);
    m_form->close();
    EXPECT_TRUE(m_ui.texts("confirm") == (QStringList{question, question}));
    EXPECT_TRUE(m_form->isVisible()) << "the job is still under way";
    EXPECT_TRUE(CentralVar().isAppClosing);
    EXPECT_TRUE(BusyState().abortRequested());
    // Still -1 and no end entry in the log: the shut-down proper has not begun, only its request
    // has been noted.
    EXPECT_EQ(cRegistry->PgmState(), -1);
    EXPECT_FALSE(errorMemory().contains(QStringLiteral("0|frmMain|000|000|Programmende")));

    job.reset();
    // The window closes some time after the job has ended and not within reset() itself, so the
    // test keeps the event loop running for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isVisible(), 5000);
    EXPECT_EQ(m_ui.texts("confirm").size(), 2) << "asked no second time";
    EXPECT_EQ(errorMemory().last(), QStringLiteral("0|frmMain|000|000|Programmende"));
    ASSERT_EQ(shell.calls().size(), 1);
    EXPECT_EQ(shell.calls().first().file, atEnd);
    EXPECT_EQ(shell.flagAtCall, -1) << "the program at end runs before the flag is written";
    EXPECT_EQ(cRegistry->PgmState(), 1);
    // The local shell is destroyed at the end of the test, so the fixture's shell is put back for
    // whatever is still called during tear-down.
    setShell(&m_shell);
}

// Switch and command line are both needed; either one alone leaves the command disabled. The row
// that has both must stay the last, because the trigger after the loop uses the state it leaves
// behind.
TEST_F(MainWindowTest, RemoteSupportNeedsTheSwitchAndACommand)
{
    struct Case {
        bool switchedOn;
        const char *settings;
        bool enabled;
    } cases[] = {
        {false, "", false},
        {true, "", false},
        {false, "[SystemSettings]\nFernwartung=fernhilfe --sitzung 7\n", false},
        {true, "[SystemSettings]\nFernwartung=fernhilfe --sitzung 7\n", true},
    };
    for (const Case &c : cases) {
        CentralVar().FernwartungOn = c.switchedOn;
        writeFile(m_dir.filePath(QStringLiteral("Settings.ini")), c.settings);
        // The command states are not expected to follow a changed settings file by themselves, so
        // they are worked out again for each row.
        m_form->UpdateCommandStates();
        EXPECT_EQ(action("CallBackRemoteSession")->isEnabled(), c.enabled) << c.switchedOn << c.settings;
    }
    trigger("CallBackRemoteSession");
    ASSERT_EQ(m_shell.calls().size(), 1);
    // The configured line is split into program and parameters: "fernhilfe --sitzung 7" gives the
    // file "fernhilfe" and the parameters "--sitzung 7".
    EXPECT_EQ(m_shell.calls().first().file, QStringLiteral("fernhilfe"));
    EXPECT_EQ(m_shell.calls().first().parameters, QStringLiteral("--sitzung 7"));
}

// Applies the same checks to the grids for single and collective letters: row count and label,
// model behaviour, read-only state, column widths and the display of two columns.
TEST_F(MainWindowTest, TheHostPagesShowTheHostTablesAsReadOnlyGrids)
{
    for (const auto &[grid, label, kind] : {std::tuple{m_form->GridEinzel, m_form->LabelCnEinzel, mEinzeldruck},
                                            std::tuple{m_form->GridSammel, m_form->LabelCnSammel, mSammeldruck}}) {
        const int rows = m_host->RecordCount(kind);
        ASSERT_GT(rows, 0);
        EXPECT_EQ(label->text(), QString::number(rows));
        auto *model = qobject_cast<THostGridModel *>(grid->model());
        ASSERT_NE(model, nullptr);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The model loads its rows in portions, so rowCount() matches the number in the table once
        // nothing is left to fetch.
        while (model->canFetchMore())
            model->fetchMore();
        EXPECT_EQ(model->rowCount(), rows);
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (int c = 0; c < model->columnCount(); ++c)
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << "heading cut: " << c;
        // The letter date in the German form, the person key as the host delivered it.
        const QSqlRecord columns = model->record();
        const int date = columns.indexOf(QStringLiteral("BRIEF_DATUM"));
        const int person = columns.indexOf(QStringLiteral("EMPF_PERS_NR"));
        ASSERT_GE(date, 0);
        ASSERT_GE(person, 0);
        const QString shown = model->index(0, date).data().toString();
        // Accepts a date alone or followed by a time with or without seconds, such as
        // "05.03.2024", "03.06.2024 06:15" or "03.06.2024 06:15:07".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d(:\\d\\d)?)?$")).match(shown).hasMatch())
            << shown.toStdString();
        EXPECT_EQ(model->index(0, person).data().toString(), model->record(0).value(person).toString());
    }
}

// Needs no running program, as germanDate() is called without a model object. An empty result
// means that the value is not taken for a date. Midnight is left out and seconds appear when they
// are not zero: 06:15:00 becomes "06:15", while 06:15:07 stays complete.
TEST(HostGridModel, DatesAreShownInTheGermanFormAndKeysAsDelivered)
{
    const std::pair<QVariant, QString> cases[] = {
        {QStringLiteral("2024-03-05T00:00:00.000"), QStringLiteral("05.03.2024")},
        {QStringLiteral("2024-06-03T06:15:00"), QStringLiteral("03.06.2024 06:15")},
        {QStringLiteral("2024-06-03 06:15:07"), QStringLiteral("03.06.2024 06:15:07")},
        {QStringLiteral("2024-12-31"), QStringLiteral("31.12.2024")},
        {QDateTime(QDate(2025, 1, 2), QTime(0, 0)), QStringLiteral("02.01.2025")},
        {QDate(2025, 1, 2), QStringLiteral("02.01.2025")},
        {QStringLiteral("1938-02-08-00.00.00.000000"), QString()},
        {QStringLiteral("0001-01-01-00.00.00.020000"), QString()},
        {QStringLiteral("4711000068"), QString()},
        {QStringLiteral("Müller"), QString()},
        {QVariant(), QString()},
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(THostGridModel::germanDate(value), shown) << value.toString().toStdString();
}

// With a maximum of 100 the step is 10: the positions 5, 10 and 19 leave the bar at 10, and 1, 5
// and 9 leave it at 0. A maximum of 5 has no whole tenth, so position 3 is shown as it is, and a
// maximum of 0 must not fail.
TEST_F(MainWindowTest, TheProgressBarMovesOnlyAtWholeTenthsOfItsMaximum)
{
    struct Case {
        int maximum;
        QList<int> positions;
        int shown;
    } cases[] = {
        {100, {1, 5, 9}, 0},
        {100, {5, 10, 19}, 10},
        {100, {99, 100}, 100},
        {5, {3}, 3},
        {0, {0}, 0},
    };
    for (const Case &c : cases) {
        m_form->SetProgressMax(c.maximum);
        // Set back by hand, so that the value read afterwards comes from the positions of this
        // row.
        m_form->ProgressbarMain->setValue(0);
        for (int position : c.positions)
            m_form->SetProgressPos(position);
        EXPECT_EQ(m_form->ProgressbarMain->value(), c.shown) << c.maximum << " " << c.positions.last();
    }
}

// Answers the date dialog with the date given, or cancels it without one.
class ScriptedDate : public IRunDialogs {
public:
    explicit ScriptedDate(std::optional<QDate> date) : m_date(date) {}
    bool ExecuteTransfer(int, bool) override { return false; }
    QList<int> SelectAktion(const QString &) override { return {}; }
    std::optional<QDate> Datum(const QString &description, int helpContext) override
    {
        // Joins prompt text and help context into one string, so a single comparison covers both.
        asked << description + QStringLiteral(" / ") + QString::number(helpContext);
        return m_date;
    }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }
    QStringList asked;

private:
    std::optional<QDate> m_date;
};

// Triggers the command once with a cancelled and once with a chosen date, and counts the rows of
// both host tables directly in the database instead of trusting the message.
TEST_F(MainWindowTest, TheLetterDateOfAllHostRowsIsSetFromTheGridsContextMenu)
{
    QAction *setDate = action("SetBriefdatum");
    EXPECT_TRUE(m_form->GridEinzel->actions().contains(setDate));
    EXPECT_TRUE(m_form->GridSammel->actions().contains(setDate));
    EXPECT_EQ(m_form->GridEinzel->contextMenuPolicy(), Qt::ActionsContextMenu);
    // Midnight, because the command sets a date without a time and the rows are compared with this
    // complete value.
    const QDateTime datum(QDate(2024, 7, 1), QTime(0, 0));
    // The table name cannot be bound and is put into the text, while the date is bound. A query
    // without a result gives -1, so a failure cannot pass for the expected 0.
    const auto dated = [&](const char *table) {
        QSqlQuery q = m_host->DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BRIEF_DATUM = ?").arg(QLatin1String(table)), {datum});
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int einzel = m_host->RecordCount(mEinzeldruck);
    const int sammel = m_host->RecordCount(mSammeldruck);
    ASSERT_GT(einzel, 0);
    ASSERT_GT(sammel, 0);

    ScriptedDate cancelled{std::nullopt};
    SetRunDialogs(&cancelled);
    setDate->trigger();
    EXPECT_EQ(cancelled.asked, QStringList{QStringLiteral("Bei allen Datensätzen in den Host-Tabellen wird das Briefdatum auf folgenden Wert "
                                                          "eingestellt: / 53300")});
    EXPECT_TRUE(m_ui.texts().isEmpty());
    // Also shows that the sample data does not hold this date beforehand, so the counts after the
    // second trigger are due to the command.
    EXPECT_EQ(dated("ZOZ18Einzelbrief_T"), 0);

    ScriptedDate chosen{datum.date()};
    SetRunDialogs(&chosen);
    setDate->trigger();
    SetRunDialogs(nullptr);
    EXPECT_EQ(m_ui.texts(), (QStringList{QStringLiteral("Es wurden %1 Datensätze in den Einzelbriefen aktualisiert.").arg(einzel),
                                         QStringLiteral("Es wurden %1 Datensätze in den Sammelbriefen aktualisiert.").arg(sammel)}));
    EXPECT_EQ(dated("ZOZ18Einzelbrief_T"), einzel);
    EXPECT_EQ(dated("ZOZ18Sammelbrief_T"), sammel);
}

// The parameter is the database type, handed to startOnBackend() by each test. Unlike in
// MainWindowTest nothing is started in advance, so a test must start the program before it touches
// m_form.
class MainWindowBackendTest : public test::ProgramRunTest, public ::testing::WithParamInterface<int> {};

// Runs the plausibility checks and then the pre-SQL rules, first with no rule configured and then
// with one that is carried out after a confirmation.
TEST_P(MainWindowBackendTest, PlausiAndThePreSQLRulesRunFromTheToolsPage)
{
    // The result is kept and checked after the server test, so that a missing PostgreSQL server is
    // reported as such and not as a failed start. It counts as a failure and is not skipped.
    const bool started = startOnBackend(GetParam());
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    m_ui.clear();

    m_form->PageControlMain->setCurrentIndex(TFormMain::PageEinzelbrief);
    m_form->action(QStringLiteral("StartPlausi"))->trigger();
    EXPECT_EQ(m_form->PageControlMain->currentIndex(), TFormMain::PageMeldungen);
    const QStringList memo = m_form->MemoLines();
    // Five heading lines and at least one more, so the closing line examined below cannot be one
    // of the heading.
    ASSERT_GE(memo.size(), 6);
    EXPECT_EQ(memo.mid(0, 5), (QStringList{QStringLiteral(" "), QString(65, QLatin1Char('-')), QStringLiteral("Plausibilitätsprüfungen"),
                                           QString(65, QLatin1Char('-')), QStringLiteral("Plausi Dateien startet")}));
    EXPECT_TRUE(memo.contains(QStringLiteral("Plausi Berater startet")));
    // A QProgressBar whose minimum and maximum are both 0 shows the moving busy display, so a
    // maximum above 0 means that it has been switched off.
    EXPECT_GT(m_form->ProgressbarMain->maximum(), 0) << "the busy animation ends with the checks";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Plausibilitätsprüfungen (fehlerfrei|mit Warnungen|mit Fehlern|mit internen Fehlern) beendet\\.$"))
                    .match(memo.last())
                    .hasMatch())
        << memo.last().toStdString();

    m_form->action(QStringLiteral("CallbackPreSQLExecute"))->trigger();
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Es wurden keine SQL-Aufträge als aktive Regeln konfiguriert.")});

    ASSERT_NE(cPreSQL, nullptr);
    TPreSQLRec rec;
    rec.active = true;
    rec.TargetField = QStringLiteral("ZUSATZINFO");
    rec.TargetVal = QStringLiteral("geprüft");
    // Append() gives back 1 for the first rule, which is the number that appears as "Regel 1" in
    // the question.
    ASSERT_EQ(cPreSQL->Append(rec), 1);
    m_ui.clear();
    m_ui.pushAnswer(true);
    m_form->action(QStringLiteral("CallbackPreSQLExecute"))->trigger();
    const QStringList asked = m_ui.texts(QStringLiteral("ask"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("---- Regel 1 -------------------\nUPDATE ZOZ18Einzelbrief_T SET ZUSATZINFO = 'geprüft' ")))
        << asked.first().toStdString();
    QSqlQuery changed = m_host->DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ZOZ18Einzelbrief_T WHERE ZUSATZINFO = ?"),
                                                  {QStringLiteral("geprüft")});
    ASSERT_TRUE(changed.next());
    // The rule carries no condition, so the update has to reach every row of the single-letter
    // table.
    EXPECT_EQ(changed.value(0).toInt(), m_host->RecordCount(mEinzeldruck));
}

// The same command does different work per backend: the SQLite file is compacted, while on the
// server a message is all that happens. In both cases the label and the data connection must be
// intact afterwards.
TEST_P(MainWindowBackendTest, CompactionWorksOnTheFileAndOnlyInformsOnTheServer)
{
    const bool started = startOnBackend(GetParam());
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    m_ui.clear();
    m_form->action(QStringLiteral("CallBackCompress"))->trigger();
    if (GetParam() == dbtSqlite) {
        EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Komprimierung der Daten abgeschlossen.")});
        // The grids read the host tables again afterwards.
        EXPECT_GT(m_form->GridEinzel->model()->rowCount(), 0);
    } else {
        EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Komprimieren der Datenbanken ist nur bei Access notwendig.")});
    }
    EXPECT_EQ(m_form->LabelCnEinzel->text(), QString::number(m_host->RecordCount(mEinzeldruck)));
    EXPECT_TRUE(m_data->dbIsRunning);
}

// A run of two unprinted letters written directly, numbered after what the database holds.
struct SmallRun {
    // The two letters are numbered firstLetter and firstLetter + 1 and belong to this run.
    int run = 0;
    int firstLetter = 0;
};

// Inserts the run, adviser and template before the letters that refer to them. Run and letter
// numbers continue from the database, while the keys 987 and 9870101 and the recipients DC0 and
// DC1 are the same on each call.
SmallRun addSmallRun(Database &db)
{
    // Gives the number after the highest one present: a maximum of 7 gives 8. On an empty table
    // COALESCE turns the missing maximum into 0, so the first number is 1.
    const auto next = [&db](const char *sql) {
        QSqlQuery q = db.exec(QString::fromUtf8(sql));
        return q.next() ? q.value(0).toInt() + 1 : 1;
    };
    SmallRun made{next("SELECT COALESCE(MAX(Aktionsnummer), 0) FROM Aktion"), next("SELECT COALESCE(MAX(DokumentID), 0) FROM Dokument")};
    const QDateTime day(QDate(2024, 3, 5), QTime(9, 0));
    db.exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (?, 'Fenster', ?, 'tester/fenster')"), {made.run, day});
    db.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES (987, 1, 1, 9870101, 'Adam', 'Anna')"));
    db.exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename) VALUES (987, 'Fensterbrief')"));
    for (int i = 0; i < 2; ++i) {
        // The counter makes two distinct recipients, DC0 named Zeller0 and DC1 named Zeller1, with
        // one letter each.
        const QString persnr = QStringLiteral("DC%1").arg(i);
        db.exec(QStringLiteral("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Vorname, Personennummer) VALUES (?, 'A1', ?, 'Zoe', ?)"),
                {persnr, QStringLiteral("Zeller%1").arg(i), QString::number(900 + i)});
        db.exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, EinzelSammel, Beraternr, Sachbearbeiternr, EmpfPersnr, "
                               "EmpfAdressID, IDPapierkategorie, Erzeugt, ErzeugtAm) VALUES (?, ?, 987, 'E', 9870101, 9870101, ?, 'A1', 1, ?, ?)"),
                {made.firstLetter + i, made.run, persnr, true, day});
    }
    return made;
}

// Goes through search and loading in the order a user would meet them: searching with nothing
// loaded, loading the last run, cancelling a choice, finding a letter, and looking for a further
// one.
TEST_P(MainWindowBackendTest, TheDataCenterCommandsWorkFromTheWholeWindow)
{
    const bool started = startOnBackend(GetParam());
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    m_ui.clear();
    for (const char *handler : {"CallBackShowDataCenter", "LoadAktion", "LoadAktionAuswahl", "DCDokSuche", "DCDokSucheNext", "KontextListeBeraterMail"})
        EXPECT_TRUE(m_form->action(QString::fromLatin1(handler))->isEnabled()) << handler;
    EXPECT_EQ(m_form->action(QStringLiteral("LoadAktion"))->text(), QStringLiteral("&Letzte Aktion"));
    EXPECT_EQ(m_form->action(QStringLiteral("LoadAktionAuswahl"))->text(), QStringLiteral("&Auswahl Aktionen"));
    m_form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    TFrameDataCenter *frame = m_form->DataCenterFrame();
    TDCTreeModel *tree = frame->Logic()->Model();

    // Searching from another page shows the data center first.
    m_form->PageControlMain->setCurrentIndex(TFormMain::PageEinzelbrief);
    QTest::keySequence(m_form.get(), QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(m_form->PageControlMain->currentIndex(), int(TFormMain::PageDatacenter));
    EXPECT_EQ(m_form->helpContext(), TFormMain::HelpContextDataCenter);
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Bitte laden Sie erst Aktionen.")});

    const SmallRun made = addSmallRun(m_data->DatabaseDaten);
    m_form->PageControlMain->setCurrentIndex(TFormMain::PageMeldungen);
    // The run just added has the highest number, so it is the one this command is expected to
    // load.
    m_form->action(QStringLiteral("LoadAktion"))->trigger();
    EXPECT_EQ(m_form->PageControlMain->currentIndex(), int(TFormMain::PageDatacenter));
    ASSERT_EQ(tree->rowCount(), 1);
    // Number, date, name and, in brackets, the count of letters: the run of 2024-03-05 named
    // Fenster with its two letters ends in "Fenster (2)".
    EXPECT_EQ(tree->index(0, 0).data().toString(), QStringLiteral("Aktion: %1 - 05.03.2024 - Fenster (2)").arg(made.run));

    // A cancelled run choice leaves the tree as it was.
    ChosenRuns cancelled;
    SetRunDialogs(&cancelled);
    m_form->action(QStringLiteral("LoadAktionAuswahl"))->trigger();
    SetRunDialogs(nullptr);
    EXPECT_EQ(cancelled.asked, QStringList{QStringLiteral("Zu ladende Aktionen wählen")});
    EXPECT_EQ(tree->rowCount(), 1);

    // Ctrl+F asks in the search dialog and selects the hit; F3 finds no further one.
    m_ui.clear();
    bool searched = false;
    // Queued before the key is pressed, because the search dialog holds up the test in its own
    // event loop, and that loop is what runs this function. The captured locals are still alive
    // then.
    QTimer::singleShot(0, m_form.get(), [&] {
        auto *dialog = qobject_cast<TFormDokSuche *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->EditDokumentID->setText(QString::number(made.firstLetter + 1));
        searched = true;
        dialog->accept();
    });
    m_form->PageControlMain->setCurrentIndex(TFormMain::PageSammelbrief);
    QTest::keySequence(m_form.get(), QKeySequence(QStringLiteral("Ctrl+F")));
    // Set inside the timer function, so it fails when the dialog did not open and the checks there
    // did not run.
    EXPECT_TRUE(searched);
    EXPECT_EQ(frame->TreeView->currentIndex().data().toString(), QStringLiteral("Dokument: %1").arg(made.firstLetter + 1));
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    // The search dialog took the activation with it, so the window has to be active again before
    // F3 can reach it.
    m_form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    QTest::keySequence(m_form.get(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Keine weiteren Dokumente gefunden.")});
}

// Runs the check on the modal window the action opens.
template <typename Window>
void onModal(QObject *context, const std::function<void(Window *)> &work, bool &seen)
{
    // Has to be called before the action that opens the window: the zero timer fires inside the
    // window's own event loop. The work is copied into the timer, while seen is written by
    // reference and must still exist then.
    QTimer::singleShot(0, context, [work, &seen] {
        auto *dialog = qobject_cast<Window *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        work(dialog);
        // Closes the window and thereby lets the triggering call return. It is also reached when
        // an ASSERT inside the work fails, since that leaves just the work function.
        dialog->reject();
    });
}

// Opens the check for unprocessed letters and then the list of SQL logs. The second part needs the
// log written by a pre-SQL rule, so that rule is run in between.
TEST_P(MainWindowBackendTest, TheReminderAndSQLLogWindowsOpenFromTheToolsPage)
{
    const bool started = startOnBackend(GetParam());
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    const SmallRun made = addSmallRun(m_data->DatabaseDaten);
    // Dates the two letters ten days back, which puts them beyond the limit of three days entered
    // in the dialog below.
    m_data->DatabaseDaten.exec(QStringLiteral("UPDATE Dokument SET ErstelltAm = ? WHERE Aktionsnummer = ?"),
                               {QDateTime::currentDateTime().addDays(-10), made.run});
    m_ui.clear();

    SBIni->xMailModulSettings.xModulActive->Write(false);
    SBIni->xMailSettings.xMailServerActive->Write(false);
    bool seen = false;
    onModal<TFormCheckOld>(m_form.get(), [this](TFormCheckOld *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Auf unbearbeitete Dokumente prüfen"));
        EXPECT_EQ(dialog->HelpContext(), 53400);
        EXPECT_TRUE(dialog->BtnCheck->isEnabled() && dialog->EditTage->isEnabled());
        EXPECT_FALSE(dialog->BtnMails->isEnabled());
        EXPECT_FALSE(dialog->Timer->isActive());
        dialog->EditTage->setText(QStringLiteral("2"));
        // The button counts up from the number in the field, so 2 becomes 3 and the check runs
        // with three days.
        dialog->BtnUp->click();
        EXPECT_EQ(dialog->EditTage->text(), QStringLiteral("3"));
        dialog->BtnCheck->click();
        const QStringList memo = dialog->Memo->toPlainText().split(QLatin1Char('\n'));
        EXPECT_TRUE(memo.contains(QStringLiteral("Aktion Fenster vom: 05.03.2024:"))) << memo.join('|').toStdString();
        // The adviser's three numbers 987, 1 and 1 appear with the last two filled up to two
        // digits, followed by the name and the number of letters found.
        EXPECT_TRUE(memo.contains(QStringLiteral("   987 01 01 Adam, Anna: 2 Dokumente"))) << memo.join('|').toStdString();
        EXPECT_EQ(dialog->Progress->value(), dialog->Progress->maximum());
        EXPECT_FALSE(dialog->BtnMails->isEnabled()) << "the adviser-mail module is off";
        test::grabToFile(dialog, QStringLiteral("dokumente-pruefen"));
        EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();

        // With the module on "Mails senden" follows the check; without the mail server it sends nothing.
        SBIni->xMailModulSettings.xModulActive->Write(true);
        // The check is run again because the mail button gets its state from a check and not from
        // the changed setting itself.
        dialog->BtnCheck->click();
        ASSERT_TRUE(dialog->BtnMails->isEnabled());
        dialog->BtnMails->click();
        EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Diese Funktion ist nur bei aktiviertem Mailserver ausführbar.")});

        // A field without a number checks nothing.
        m_ui.clear();
        dialog->EditTage->setText(QStringLiteral("drei"));
        dialog->BtnCheck->click();
        EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Ungültiger Wert im Feld Tage.")});
        // The closing line of the previous check is still there, so the invalid entry was turned
        // away before the memo was touched.
        EXPECT_TRUE(dialog->Memo->toPlainText().endsWith(QStringLiteral("gefunden.")));
        m_ui.clear();
    }, seen);
    m_form->action(QStringLiteral("OnCheckOldDocs"))->trigger();
    EXPECT_TRUE(seen);

    // A pre-SQL rule leaves its log; an older one lies beside it.
    ASSERT_NE(cPreSQL, nullptr);
    TPreSQLRec rule;
    rule.active = true;
    rule.TargetField = QStringLiteral("ZUSATZINFO");
    rule.TargetVal = QStringLiteral("geprüft");
    ASSERT_EQ(cPreSQL->Append(rule), 1);
    m_ui.clear();
    m_ui.pushAnswer(true);
    m_form->action(QStringLiteral("CallbackPreSQLExecute"))->trigger();
    const QString archive = SBIni->xBaseSettings.xFolderArchiv->ReadAlpha();
    const QStringList ruleLogs = QDir(archive).entryList({QStringLiteral("SQL-Protokoll *")}, QDir::Files);
    ASSERT_EQ(ruleLogs.size(), 1) << m_ui.texts().join(" | ").toStdString();
    // The name carries a date before that of the log just written. That fixes the expected order
    // in the list, newest first.
    const QString older = QStringLiteral("SQL-Protokoll 2000-01-01 080000 001.txt");
    {
        // An empty file is enough, as the list shows names. The block closes it before the window
        // reads the folder.
        QFile log(QDir(archive).filePath(older));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    }
    seen = false;
    onModal<TFormSQLLogs>(m_form.get(), [&](TFormSQLLogs *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("SQL-Logs anzeigen"));
        EXPECT_EQ(dialog->HelpContext(), 53600);
        ASSERT_EQ(dialog->lbFiles->count(), 2);
        EXPECT_EQ(dialog->lbFiles->item(0)->text(), ruleLogs.first());
        EXPECT_EQ(dialog->lbFiles->item(1)->text(), older);
        EXPECT_EQ(dialog->lbFiles->currentRow(), 0);
        EXPECT_TRUE(dialog->BtnOpen->isEnabled());
        test::grabToFile(dialog, QStringLiteral("sql-logs"));
        // Opens the preselected first entry by button and the second by double-click, so the shell
        // gets one call from either way.
        dialog->BtnOpen->click();
        dialog->lbFiles->setCurrentRow(1);
        dialog->lbFilesDblClick();
    }, seen);
    m_form->action(QStringLiteral("ShowSQLLog"))->trigger();
    EXPECT_TRUE(seen);
    ASSERT_EQ(m_shell.calls().size(), 2);
    EXPECT_EQ(m_shell.calls()[0].file, QDir(archive).filePath(ruleLogs.first()));
    EXPECT_EQ(m_shell.calls()[1].file, QDir(archive).filePath(older));
    // Compared as directories and not as text, so that a different spelling of the same path does
    // not matter.
    EXPECT_EQ(QDir(m_shell.calls()[1].folder), QDir(archive));

    // Without logs the list is empty and "Öffnen" disabled.
    for (const QString &name : QDir(archive).entryList({QStringLiteral("SQL-Protokoll*")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(QDir(archive).filePath(name)));
    // Reset, because it still holds true from the previous window and would hide that this one did
    // not open.
    seen = false;
    onModal<TFormSQLLogs>(m_form.get(), [](TFormSQLLogs *dialog) {
        EXPECT_EQ(dialog->lbFiles->count(), 0);
        EXPECT_FALSE(dialog->BtnOpen->isEnabled());
    }, seen);
    m_form->action(QStringLiteral("ShowSQLLog"))->trigger();
    EXPECT_TRUE(seen);
}

// Exports a support package, alters the databases and brings the exported state back through both
// import commands. The counts taken before the export are the measure for the result.
TEST_P(MainWindowBackendTest, APackageCheckedOutIsCheckedInAgainFromTheWindow)
{
    const bool started = startOnBackend(GetParam());
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    SBIni->xSupportSettings.xSupportAllow->Write(true);
    SBIni->xMailSettings.xMailServerActive->Write(false);
    const QString archive = SBIni->xBaseSettings.xFolderArchiv->ReadAlpha();
    // Gives -1 when the query fails, so an unusable connection cannot be mistaken for an empty
    // table.
    const auto runs = [this] {
        QSqlQuery q = m_data->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM Aktion"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int runsBefore = runs();
    // The new server databases start without a delivery.
    if (m_host->RecordCount(mEinzeldruck) == 0) {
        // Fills the host tables when they are empty, since a package without letters could not
        // show that they come back.
        const HostDataGenerator generator(HostDataOptions{});
        generator.write(m_host->DataBaseHost, generator.generate());
    }
    const int lettersBefore = m_host->RecordCount(mEinzeldruck);
    ASSERT_GT(lettersBefore, 0);
    m_ui.clear();

    m_ui.pushConfirm(true);
    m_ui.pushAnswer(QStringLiteral("Paket-Passwort"));
    m_form->action(QStringLiteral("CallBackSupportExport"))->trigger();
    const QStringList packages = QDir(archive).entryList({QStringLiteral("Supportpaket kelmirad *.7z")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui.texts(QStringLiteral("information")).value(0).startsWith(QStringLiteral("Die Datei Supportpaket kelmirad ")));

    // Moves both databases away from the exported state, one by an added run and the other by
    // emptied letters. An import that did nothing would therefore be noticed.
    addSmallRun(m_data->DatabaseDaten);
    m_host->DataBaseHost.exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
    ASSERT_EQ(runs(), runsBefore + 1);

    for (const char *command : {"CallBackImport", "CallBackSupportImport"}) {
        SCOPED_TRACE(command);
        m_ui.clear();
        // The answers are taken in this order: first the package file, then its password.
        m_ui.pushAnswer(QDir(archive).filePath(packages.first()));
        m_ui.pushAnswer(QStringLiteral("Paket-Passwort"));
        m_form->action(QString::fromLatin1(command))->trigger();
        EXPECT_EQ(m_ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Import der Datenbank war erfolgreich.")})
            << m_ui.texts().join(" | ").toStdString();
        EXPECT_EQ(runs(), runsBefore);
        EXPECT_EQ(m_host->RecordCount(mEinzeldruck), lettersBefore);
        EXPECT_TRUE(m_data->dbIsRunning);
        // Adds a run again, so that the second import command also has a difference to undo.
        addSmallRun(m_data->DatabaseDaten);
    }
}

// Supplies the database types for GetParam(). Tests written with TEST_P do not run without such an
// instantiation.
KELMIRAD_BACKENDS(MainWindowBackendTest);

} // namespace
