/*
 * Drives the options dialog and the maintenance dialog of a started program and compares what they
 * leave behind in memory, in the tenant's settings store, in the two databases and on disk. A test
 * starts the program, fills the widgets directly, calls the dialog's own methods and then reads
 * the results back. Messages and questions run through a script: answers are queued with
 * pushAnswer before the action, the shown texts are read after it, and m_ui.clear() separates one
 * step's texts from the next. The suites with a parameter run on SQLite and PostgreSQL, the other
 * option tests on the sample databases. Many cases share the global CentralVar(), so their order
 * matters where a later case builds on an earlier value.
 */
#include "ProgramRunFixture.h"
#include "RaisedReport.h"
#include "RefusedWrite.h"

#include "ModalWindow.h"
#include "frm_PasswordQuery.h"

#include "TestDatabase.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsPanicDetect.h"
#include "clsPerfMon.h"
#include "clsRegistry.h"
#include "clsRegistryBasis.h"
#include "clsSecurity.h"
#include "frmOptionen.h"
#include "frmMaintanance.h"
#include "SampleTemplates.h"
#include "clsAktionen.h"
#include "clsBeraterliste.h"
#include "clsDokument.h"
#include "Database.h"
#include "IniFile.h"
#include "SettingsStore.h"
#include "uPasswordHash.h"

#include "WindowPicture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>

using namespace kelmirad;

namespace {

} // namespace

// Lets a test tell a value held in memory from one that was really saved. An option that reaches
// CentralVar() but not the store passes the first comparison and fails the one with stored().
class OptionsTest : public test::ProgramRunTest {
protected:
    // The central variables as the tenant's store holds them now.
    TCentralVar stored() const
    {
        // SettingsRead fills the global itself, so the running values are copied aside first.
        // Resetting the global before the read matters: a key the store lacks then shows its
        // default instead of the value still in memory, which would look like a successful save.
        const TCentralVar running = CentralVar();
        CentralVar() = TCentralVar();
        cRegistry->SettingsRead();
        const TCentralVar result = CentralVar();
        // Puts the running values back, so a test may call stored() in the middle of a sequence
        // without changing what the program works with. References to CentralVar() taken earlier
        // stay valid, because the object is assigned to and not replaced.
        CentralVar() = running;
        return result;
    }
};

// The parameter is the database type as an int. It selects the backend at the start and is
// compared directly with the dialog's checked database button.
class OptionsBackendTest : public OptionsTest, public ::testing::WithParamInterface<int> {};

TEST_P(OptionsBackendTest, EveryControlReachesItsSettingTheStoreAndComesBack)
{
    // The result is kept rather than asserted at once, so that a missing server is reported with
    // its own reason before the general start failure.
    const bool started = startOnBackend(GetParam());
    // Without the PostgreSQL server the case fails instead of being skipped, so a run that covered
    // one backend alone cannot pass unnoticed.
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    // Texts from the start are dropped, because the list of messages is later compared as a whole.
    m_ui.clear();
    // A copy, not a reference: accept() changes the global, and the flipped switches are judged
    // against these old values.
    const TCentralVar before = CentralVar();
    const QStringList fieldsBefore = SBIni->xImportModulSettings.xFields->xValMemo;

    auto form = std::make_unique<TFormOptionen>(m_form.get());
    EXPECT_EQ(form->EditHostFile->text(), before.MDBHostFile);
    // The page of the database tabs and the checked button are separate widgets; both must follow
    // the backend the program was started on.
    EXPECT_EQ(form->DbPages->currentIndex(), GetParam() == dbtPostgres ? TFormOptionen::DbPostgreSQL : TFormOptionen::DbSQLite);
    EXPECT_EQ(form->GroupDbType->checkedId(), GetParam());
    EXPECT_TRUE(form->CheckPanic->isEnabled());
    // No tenants are configured yet, so the grid is locked. It opens once the tenant count is
    // above zero.
    EXPECT_FALSE(form->GridMandanten->isEnabled());

    form->EditTableEinzel->setText(QStringLiteral("EinzelNeu"));
    form->EditTableSammel->setText(QStringLiteral("SammelNeu"));
    form->EditKundePrefix->setText(QStringLiteral("K19_"));
    form->EditWordReboot->setText(QStringLiteral("25"));
    // Each box is flipped rather than set, so the test needs no knowledge of the defaults: a box
    // that starts checked must arrive as false, one that starts unchecked as true. Setting them
    // all to true would prove nothing for those already on.
    for (QCheckBox *box : {form->CheckSmartCache, form->CheckWordVisible, form->CheckTurboMode, form->CheckPrintBackground,
                           form->CheckPerfMode, form->CheckTimeLog, form->CheckDebugDialog, form->CheckFernwartung,
                           form->CheckProcessMessages, form->CheckSuppressPrtMessage, form->CheckPanic})
        box->setChecked(!box->isChecked());
    form->SpinOfficeProcesses->setValue(3);
    form->SpinOfficeFiles->setValue(50);
    form->SpinSlowMotion->setValue(250);
    form->CheckDumpOn->setChecked(true);
    form->SpinDumpCode->setValue(7);
    // The name goes through the edit field and FieldsAdd, the way a user enters it, and lands at
    // the end of the list.
    form->EditField->setText(QStringLiteral("FELD_NEU"));
    form->FieldsAdd();
    // Three kinds of monitor input at once: 100 is above the upper bound and becomes 64, "abc" is
    // no number and becomes 30, and 90 is taken as typed.
    form->EditPanicWindow->setText(QStringLiteral("100"));
    form->EditPanicGood->setText(QStringLiteral("abc"));
    form->EditPanicWarn->setText(QStringLiteral("90"));
    form->CheckReformat->setChecked(true);
    form->EditReformatTemplate->setText(QStringLiteral("Standard"));
    form->CheckSuppressLetters->setChecked(true);
    // A negative delay is not stored as such; the checks below expect 0.
    form->EditSlowDownPrinting->setText(QStringLiteral("-5"));
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // No "default.ini" and no tenants: the question, answered No by the script.
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Wollen Sie die Einstellungen zusätzlich als Default.ini speichern?")});

    // A reference to the live values beside a copy of the stored ones. stored() overwrites the
    // global for a moment but restores it, so cv shows the running values again when it is read
    // below.
    const TCentralVar &cv = CentralVar();
    const TCentralVar saved = stored();
    // Pointers to members let one loop check the switches in memory and in the store; the name is
    // there for the failure text, since the expression alone would not tell which switch failed.
    struct Flag {
        const char *name;
        bool TCentralVar::*member;
    } flags[] = {{"SmartCache", &TCentralVar::SmartCache},       {"WordVisible", &TCentralVar::WordVisible},
                 {"TurboMode", &TCentralVar::TurboMode},         {"wdPrintBackground", &TCentralVar::wdPrintBackground},
                 {"PerfMode", &TCentralVar::PerfMode},           {"DoTimeLog", &TCentralVar::DoTimeLog},
                 {"DebugDialog", &TCentralVar::DebugDialog},     {"FernwartungOn", &TCentralVar::FernwartungOn},
                 {"DoProcessWinMessage", &TCentralVar::DoProcessWinMessage},
                 {"SuppressPrtMessage", &TCentralVar::SuppressPrtMessage}};
    for (const Flag &flag : flags) {
        // If SmartCache was false before, it must now be true in memory, and the next line wants
        // the same true from the store.
        EXPECT_EQ(cv.*flag.member, !(before.*flag.member)) << flag.name;
        EXPECT_EQ(saved.*flag.member, cv.*flag.member) << flag.name << " in the store";
    }
    // The same expectations run over memory and store, so a value corrected in one place but
    // written raw to the other is noticed.
    for (const TCentralVar *values : {&cv, &saved}) {
        EXPECT_EQ(values->TableNameEinzel, QStringLiteral("EinzelNeu"));
        EXPECT_EQ(values->TableNameSammel, QStringLiteral("SammelNeu"));
        EXPECT_EQ(values->KundePrefix, QStringLiteral("K19_"));
        EXPECT_EQ(values->WordReboot, 25);
        EXPECT_EQ(values->OfficeProcesses, 3);
        EXPECT_EQ(values->OfficeFilesPerProcess, 50);
        EXPECT_EQ(values->SlowMotion, 250);
        EXPECT_EQ(values->SlowDownPrinting, 0);
        EXPECT_TRUE(values->ReformatUnterlage);
        EXPECT_EQ(values->ReformatTemplate, QStringLiteral("Standard"));
        EXPECT_EQ(values->PanicDetectRec.Enabled, !before.PanicDetectRec.Enabled);
        // Typed as 100. The bounded value is what gets stored, not the text of the field.
        EXPECT_EQ(values->PanicDetectRec.History, 64);
        EXPECT_EQ(values->PanicDetectRec.Good, 30);
        EXPECT_EQ(values->PanicDetectRec.Warn, 90);
        // Database file and type were left alone in the dialog, and OK must write them back
        // unchanged.
        EXPECT_EQ(values->MDBHostFile, before.MDBHostFile);
        EXPECT_EQ(values->dbtype, before.dbtype);
    }
    // The running objects must have taken the new values too, without a restart: the performance
    // monitor its switch, the panic detection its window size, the error class its dump flag and
    // code.
    EXPECT_EQ(PerfMon->Enabled(), cv.PerfMode);
    EXPECT_EQ(cPanicdetect->Max(), 64);
    EXPECT_TRUE(cError->DumpOn());
    EXPECT_EQ(cError->DumpCode(), 7);
    // The letter suppression lasts this program run only.
    EXPECT_TRUE(cv.DEBUGSuppressLetterGenerate);
    // The stored value stays false although the running one is true, so the next start generates
    // letters again.
    EXPECT_FALSE(saved.DEBUGSuppressLetterGenerate);
    // The field list is in table Ini at once.
    QSqlQuery memo = DataModuleDaten->DatabaseDaten.exec(QStringLiteral("SELECT WertMemo FROM Ini WHERE IniKey = 66"));
    // Read with a query of its own, so the check does not depend on the list the program keeps in
    // memory.
    ASSERT_TRUE(memo.next());
    // The memo holds one field name per line, separated by CR LF. The old names keep their order
    // and the new one follows as the last.
    EXPECT_EQ(memo.value(0).toString().split(QStringLiteral("\r\n")), fieldsBefore + QStringList{QStringLiteral("FELD_NEU")});

    // Opened again, the dialog shows what was stored.
    form = std::make_unique<TFormOptionen>(m_form.get());
    EXPECT_EQ(form->EditTableEinzel->text(), QStringLiteral("EinzelNeu"));
    EXPECT_EQ(form->EditWordReboot->text(), QStringLiteral("25"));
    // Shows 64 and not the 100 typed before, so the dialog is filled from the stored value.
    EXPECT_EQ(form->EditPanicWindow->text(), QStringLiteral("64"));
    EXPECT_EQ(form->SpinDumpCode->value(), 7);
    EXPECT_EQ(form->ListFields->count(), fieldsBefore.size() + 1);
    // The template name can be edited while its check box is set, and clearing the box locks it at
    // once, before any OK.
    EXPECT_TRUE(form->EditReformatTemplate->isEnabled());
    form->CheckReformat->setChecked(false);
    EXPECT_FALSE(form->EditReformatTemplate->isEnabled());
    // Leaves through cancel with the reformat box changed; the central variables must keep what
    // the earlier OK stored.
    form->reject();
    EXPECT_EQ(CentralVar().TableNameEinzel, QStringLiteral("EinzelNeu"));

    // The dialog object is still alive after reject(), because the unique_ptr owns it, so its
    // pages can be pictured. Page and backend are part of the file name, so the two runs do not
    // overwrite each other's pictures.
    for (int page = 0; page < form->Pages->count(); ++page) {
        form->Pages->setCurrentIndex(page);
        test::grabToFile(form.get(), QStringLiteral("optionen-%1-%2").arg(page).arg(GetParam()));
    }
    // The system tabs sit inside this page, so it has to be the current one before they can be
    // pictured.
    form->Pages->setCurrentIndex(TFormOptionen::PageSystem);
    for (int page = 0; page < form->SystemPages->count(); ++page) {
        form->SystemPages->setCurrentIndex(page);
        test::grabToFile(form.get(), QStringLiteral("optionen-system-%1-%2").arg(page).arg(GetParam()));
    }
}

// The enumerators are cast because the parameter type is int, and backendName gives the two runs
// readable names.
INSTANTIATE_TEST_SUITE_P(Backends, OptionsBackendTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), test::backendName);

// The checks in their order: the first failing one speaks, shows its page and keeps the dialog open.
TEST_F(OptionsTest, TheChecksRunInOrderAndQuotesAreStripped)
{
    startWithSampleDatabases();
    // A table of inputs in which each row removes the error the row before it reported, so the
    // order of the checks becomes visible. The first row has a blank host, no working file and "x"
    // as reboot count, yet only the host message may appear.
    struct Case {
        const char *name;
        QString host;
        int type;
        QString main;
        QString reboot;
        QString error;
        int page;
    } cases[] = {
        {"all wrong", QStringLiteral(" "), TFormOptionen::DbSQLite, QString(), QStringLiteral("x"),
         QStringLiteral("Host-Datenbank muss angegeben werden."), TFormOptionen::PageDatenbanken},
        {"no working file", QStringLiteral("host.db"), TFormOptionen::DbSQLite, QStringLiteral(" "), QStringLiteral("x"),
         QStringLiteral("Die Arbeitsdatenbank muss angegeben werden."), TFormOptionen::PageDatenbanken},
        {"server needs no file", QStringLiteral("host"), TFormOptionen::DbPostgreSQL, QString(), QStringLiteral("x"),
         QStringLiteral("Falscher Wert für Word-Reboot."), TFormOptionen::PageSystem},
        {"reboot no number", QStringLiteral("host.db"), TFormOptionen::DbSQLite, QStringLiteral("main.db"), QStringLiteral("1,5"),
         QStringLiteral("Falscher Wert für Word-Reboot."), TFormOptionen::PageSystem},
    };
    // A new dialog per case, so no text or page is carried over from the one before.
    for (const Case &c : cases) {
        TFormOptionen form(m_form.get());
        // Starts on a page that none of the cases expects, so the page comparison below proves
        // that the check itself switched.
        form.Pages->setCurrentIndex(TFormOptionen::PageSicherheit);
        form.EditHostFile->setText(c.host);
        // The type decides whether a working file is needed: with PostgreSQL the empty field
        // passes and the reboot count is the next to be refused.
        form.GroupDbType->button(c.type)->setChecked(true);
        form.EditMainFile->setText(c.main);
        form.EditWordReboot->setText(c.reboot);
        m_ui.clear();
        // Calls the check directly, without OK, so nothing is stored between the cases.
        EXPECT_FALSE(form.ValidateData()) << c.name;
        // Exactly one message: the checks stop at the first failure and do not pile up errors.
        EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{c.error}) << c.name;
        EXPECT_EQ(form.Pages->currentIndex(), c.page) << c.name;
    }

    TFormOptionen form(m_form.get());
    // Paths pasted with quotes around them. The host path has one quote on each side and comes out
    // bare; the working file has two in front and one behind, so one in front must remain.
    form.EditHostFile->setText(QStringLiteral("\"") + m_dir.filePath(QStringLiteral("host.db")) + QStringLiteral("\""));
    form.EditMainFile->setText(QStringLiteral("\"\"") + m_dir.filePath(QStringLiteral("main.db")) + QStringLiteral("\""));
    m_ui.clear();
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(CentralVar().MDBHostFile, m_dir.filePath(QStringLiteral("host.db")));
    EXPECT_EQ(CentralVar().MDBFile, QStringLiteral("\"") + m_dir.filePath(QStringLiteral("main.db"))) << "one quote each side only";
    // The store must hold the stripped path as well, not the quoted text of the field.
    EXPECT_EQ(stored().MDBHostFile, m_dir.filePath(QStringLiteral("host.db")));
}

// The one setting OK writes to the database is refused: its report raises out of OK (the program
// shows it), the dialog stays open, and nothing of the dialog has been taken: not the central
// variables, not the tenant's store, not the field list in memory.
TEST_P(OptionsBackendTest, ARefusedFieldListTakesNothingAndKeepsTheDialogOpen)
{
    const bool started = startOnBackend(GetParam());
    if (GetParam() == dbtPostgres && !m_server->available())
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
    // A precondition: the expectations below describe how the error class reports when it is
    // interactive.
    ASSERT_TRUE(cError->Interactive());
    // A reference to the live list, so the comparison at the end reads its state after the refused
    // OK; fieldsBefore is the copy to compare with.
    TSBSingleIni &fields = *SBIni->xImportModulSettings.xFields;
    const QStringList fieldsBefore = fields.xValMemo;
    const QString tableBefore = CentralVar().TableNameEinzel;
    const QString storedTableBefore = stored().TableNameEinzel;
    // The refusal covers updates of row 66 in table Ini, the row of the field list. Updates of
    // other rows are not hit by this condition.
    test::refuseWrite(DataModuleDaten->DatabaseDaten, QStringLiteral("Ini"), QStringLiteral("UPDATE"), QStringLiteral("NEW.IniKey = 66"));

    TFormOptionen form(m_form.get());
    // The dialog is shown for real, otherwise isVisible() would be false from the beginning and
    // could not tell whether OK closed it.
    form.show();
    // One option outside the field list is changed as well. It shows that a failed database write
    // also holds back values that do not go to that row.
    form.EditTableEinzel->setText(QStringLiteral("Einzel_Neu"));
    form.ListFields->addItem(QStringLiteral("NEUES_FELD"));
    m_ui.clear();
    // Runs OK and catches the report it raises, so that the test can go on and look at the dialog
    // afterwards.
    const QString raised = test::raisedReport([&] { form.accept(); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsIniBase: Fehlercode 101; 66"))) << raised.toStdString();
    // The report has been raised to the caller; a message box on top of it would tell the user the
    // same thing twice.
    EXPECT_TRUE(m_ui.texts().isEmpty()) << "no second message: " << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(CentralVar().TableNameEinzel, tableBefore);
    EXPECT_EQ(stored().TableNameEinzel, storedTableBefore);
    EXPECT_EQ(fields.xValMemo, fieldsBefore);
    form.reject();
}

// The customer prefix and the host table names become part of SQL text: what is no plain name is
// refused with its message, on the database page, with the field focused; blanks around a good
// name are dropped.
TEST_F(OptionsTest, PrefixAndHostTableNamesMustBeNames)
{
    startWithSampleDatabases();
    // The two table messages share this ending. The prefix has a rule of its own, because it also
    // allows "§".
    const QString tableRule = QStringLiteral(" Erlaubt sind Buchstaben, Ziffern und \"_\", am Anfang keine Ziffer.");
    const QString prefixError = QStringLiteral("Das Präfix für Kundenfelder ist ungültig. Erlaubt sind Buchstaben, Ziffern, \"_\" und \"§\", "
                                               "am Anfang keine Ziffer.");
    // In each refused row one field is wrong and the other two are good, so the message can be
    // tied to that field. The last row is the accepted one and has an empty error.
    const struct {
        const char *name;
        QString einzel;
        QString sammel;
        QString prefix;
        QString error; // empty: accepted
    } cases[] = {
        {"SQL in the prefix", QStringLiteral("ZOZ18Einzelbrief"), QStringLiteral("ZOZ18Sammelbrief"), QStringLiteral("K18_ = 1 OR "), prefixError},
        {"empty prefix", QStringLiteral("ZOZ18Einzelbrief"), QStringLiteral("ZOZ18Sammelbrief"), QStringLiteral(" "), prefixError},
        {"prefix starts with a digit", QStringLiteral("ZOZ18Einzelbrief"), QStringLiteral("ZOZ18Sammelbrief"), QStringLiteral("18_"), prefixError},
        {"single-letter table with a quote", QStringLiteral("Einzel'; DROP TABLE x"), QStringLiteral("ZOZ18Sammelbrief"), QStringLiteral("K18_"),
         QStringLiteral("Der Tabellenname für Einzelbriefe ist ungültig.") + tableRule},
        {"collective table empty", QStringLiteral("ZOZ18Einzelbrief"), QString(), QStringLiteral("K18_"),
         QStringLiteral("Der Tabellenname für Sammelbriefe ist ungültig.") + tableRule},
        {"names with blanks around", QStringLiteral(" Einzel_2 "), QStringLiteral("Sammel"), QStringLiteral(" §19_ "), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFormOptionen form(m_form.get());
        // Starts away from the database page, so the page check below can see the switch.
        form.Pages->setCurrentIndex(TFormOptionen::PageSystem);
        form.EditTableEinzel->setText(c.einzel);
        form.EditTableSammel->setText(c.sammel);
        form.EditKundePrefix->setText(c.prefix);
        // Taken per case and before OK, since it is what a refusal must leave in place.
        const QString prefixBefore = CentralVar().KundePrefix;
        m_ui.clear();
        form.accept();
        if (!c.error.isEmpty()) {
            EXPECT_NE(form.result(), QDialog::Accepted);
            EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{c.error});
            EXPECT_EQ(form.Pages->currentIndex(), TFormOptionen::PageDatenbanken);
            EXPECT_EQ(CentralVar().KundePrefix, prefixBefore) << "nothing stored";
            // The checks below belong to an accepted dialog.
            continue;
        }
        EXPECT_EQ(form.result(), QDialog::Accepted) << m_ui.texts().join(" | ").toStdString();
        // Typed as " Einzel_2 " and stored without the blanks. The prefix " §19_ " is trimmed in
        // the same way, in memory and in the store.
        EXPECT_EQ(CentralVar().TableNameEinzel, QStringLiteral("Einzel_2"));
        EXPECT_EQ(CentralVar().KundePrefix, QStringLiteral("§19_"));
        EXPECT_EQ(stored().KundePrefix, QStringLiteral("§19_"));
    }
}

// Tenant grid, monitor bounds and the system password buttons.
TEST_F(OptionsTest, TenantsMonitorBoundsAndSystemPassword)
{
    startWithSampleDatabases();
    // Bounds of the monitor window: 100 is cut to 64, 1 is raised to 2, "zehn" is no number and
    // gives 20, and 12 lies inside and stays.
    struct Bound {
        QString window;
        int expected;
    } bounds[] = {{QStringLiteral("100"), 64}, {QStringLiteral("1"), 2}, {QStringLiteral("zehn"), 20}, {QStringLiteral("12"), 12}};
    for (const Bound &bound : bounds) {
        TFormOptionen form(m_form.get());
        form.EditPanicWindow->setText(bound.window);
        // Stores without the checks and without closing, so the loop sees the bounding alone.
        form.StoreValues();
        EXPECT_EQ(cPanicdetect->Max(), bound.expected) << bound.window.toStdString();
        EXPECT_EQ(CentralVar().PanicDetectRec.History, bound.expected);
    }

    TFormOptionen form(m_form.get());
    EXPECT_FALSE(form.GridMandanten->isEnabled());
    // Row 0 is the heading and stays even without tenants, so three tenants make four rows and
    // tenant n sits in row n.
    EXPECT_EQ(form.GridMandanten->rowCount(), 1);
    form.SpinMandanten->setValue(3);
    ASSERT_EQ(form.GridMandanten->rowCount(), 4);
    EXPECT_TRUE(form.GridMandanten->isEnabled());
    const QStringList names{QStringLiteral("Test A"), QStringLiteral("Test B"), QStringLiteral("Test C")};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(form.GridMandanten->item(row, 0)->text(), QString::number(row));
        // Column 0 holds the running number set by the dialog, column 1 the name. The grid takes
        // ownership of the new item.
        form.GridMandanten->setItem(row, 1, new QTableWidgetItem(names.at(row - 1)));
    }

    // The password is typed twice in the query; an empty or unequal entry keeps it open and
    // leaves the password as it was, cancelling too.
    const struct {
        // The successful entry has to stay last: after it a password is set, and the expectation
        // that a refused entry leaves it empty could no longer hold.
        const char *name;
        QString first;
        QString repeat;
        QStringList shown; // what the query says at OK
        bool set;
    } entries[] = {
        {"empty", QString(), QString(), {QStringLiteral("Sie haben noch kein Passwort eingegeben.")}, false},
        {"blanks only", QStringLiteral("  "), QStringLiteral("  "), {QStringLiteral("Sie haben noch kein Passwort eingegeben.")}, false},
        {"typo in the repeat", QStringLiteral("geheim"), QStringLiteral("gehiem"), {QStringLiteral("Die Passwörter sind verschieden.")}, false},
        {"repeat missing", QStringLiteral("geheim"), QString(), {QStringLiteral("Die Passwörter sind verschieden.")}, false},
        {"equal", QStringLiteral("geheim"), QStringLiteral("geheim"), {}, true},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.name);
        m_ui.clear();
        bool stayedOpen = false;
        // The click does not return while the query is open, so the second function works on the
        // query from inside its modal loop: it fills both fields and presses OK through
        // Validate().
        test::withModal<Tfrm_PasswordQuery>([&] { form.btnSetSystemPasswordClick(); },
                                            [&](Tfrm_PasswordQuery &query) {
                                                EXPECT_EQ(query.windowTitle(), QStringLiteral("System-Passwort"));
                                                query.EditPassword->setText(entry.first);
                                                query.EditPasswordRepeat->setText(entry.repeat);
                                                query.Validate();
                                                stayedOpen = query.isVisible();
                                                // A refused entry leaves the query open. It has to
                                                // be closed here, or the click would wait for ever.
                                                if (stayedOpen)
                                                    query.reject();
                                            });
        EXPECT_EQ(stayedOpen, !entry.set);
        // With an accepted entry the success text comes from the caller; with a refused one the
        // query's complaint is the one text, and cancelling adds nothing to it.
        EXPECT_EQ(m_ui.texts(QStringLiteral("information")),
                  entry.set ? QStringList{QStringLiteral("System-Passwort erfolgreich gesetzt")} : entry.shown);
        EXPECT_EQ(form.SystemPassword().isEmpty(), !entry.set) << "nothing set before the equal entry";
    }
    // The stored form is not the password itself, so it is compared through Verify and not as
    // text.
    EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("geheim"), form.SystemPassword()));
    // Equal strings here would mean that the whole value is at most four characters long.
    EXPECT_NE(form.SystemPassword().left(4), form.SystemPassword()) << "the salted form, not four characters";
    m_ui.clear();
    form.accept();
    // Tenants configured and no "default.ini": nothing asked, nothing written.
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("default.ini"))));
    // The tenants are written by OK, not while typing in the grid; count and names must match its
    // rows 1 to 3.
    EXPECT_EQ(cRegistryBasis->Cn(), 3);
    EXPECT_EQ(cRegistryBasis->getList(), names);
    // The button alone keeps the password in the dialog; it is expected in the store after OK.
    EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("geheim"), stored().SystemPassword));

    TFormOptionen again(m_form.get());
    EXPECT_EQ(again.SpinMandanten->value(), 3);
    // Row 2 is the second tenant, because row 0 is the heading.
    EXPECT_EQ(again.GridMandanten->item(2, 1)->text(), QStringLiteral("Test B"));
    m_ui.clear();
    again.btnRemoveSystemPasswordClick();
    EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("System-Passwort erfolgreich gelöscht")});
    again.SpinMandanten->setValue(0);
    EXPECT_FALSE(again.GridMandanten->isEnabled());
    // Both removals, the password and the tenants, are carried out by this OK.
    again.accept();
    EXPECT_TRUE(stored().SystemPassword.isEmpty());
    EXPECT_EQ(cRegistryBasis->Cn(), 0);
}

// "default.ini" beside the program: refreshed when present, offered when absent without tenants,
// and in the template folder when the program folder takes no file.
TEST_F(OptionsTest, DefaultIniIsRefreshedOfferedOrWrittenToTheTemplateFolder)
{
    startWithSampleDatabases();
    // m_dir plays the program folder here, so the file is expected directly in it.
    const QString file = m_dir.filePath(QStringLiteral("default.ini"));
    const QString templates = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
    const QString fallback = QDir(templates).filePath(QStringLiteral("default.ini"));
    const QString saved = QStringLiteral("Die Default.ini wurde erfolgreich gespeichert.");
    const QString question = QStringLiteral("Wollen Sie die Einstellungen zusätzlich als Default.ini speichern?");
    // Each case arranges the disk, queues the answers in the order they are asked for, and names
    // the expected texts and the file that should exist afterwards. An empty "written" means that
    // no file may appear.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QVariantList answers;
        QStringList texts;
        QString written;
    } cases[] = {
        {"present", [&] {
             // Holds an outdated database path, so the comparison at the end shows that the file
             // was rewritten and not merely left there.
             IniFile ini;
             ini.setValue(QStringLiteral("Grundeinstellungen"), QStringLiteral("MDBFile"), QStringLiteral("alt.db"));
             ASSERT_TRUE(ini.save(file));
         },
         {}, {saved}, file},
        {"absent, declined", [&] { QFile::remove(file); }, {false}, {question}, QString()},
        {"absent, save dialog cancelled", [&] { QFile::remove(file); }, {true, QString()}, {question, QStringLiteral("Default.ini speichern")}, QString()},
        {"absent, saved", [&] { QFile::remove(file); }, {true, file}, {question, QStringLiteral("Default.ini speichern"), saved}, file},
        {"program folder takes no file", [&] {
             QFile::remove(file);
             // A folder with the name of the file stops it from being written, whatever rights the
             // test runs with. This case must be last: QFile::remove does not delete a folder, so
             // the cases that need the file absent would fail after it.
             ASSERT_TRUE(QDir().mkpath(file));
         },
         {}, {QStringLiteral("Die Datei default.ini konnte nur im Ordner ") + templates + QStringLiteral(" gespeichert werden.\n")
              + QStringLiteral("Bitten Sie den Administrator diese Datei in den Programmordner zu verschieben.")}, fallback},
    };
    for (Case &c : cases) {
        c.arrange();
        // A file left in the template folder by an earlier case would pass for a new one.
        QFile::remove(fallback);
        m_ui.clear();
        for (const QVariant &answer : c.answers)
            m_ui.pushAnswer(answer);
        TFormOptionen form(m_form.get());
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.name;
        // The whole list in its order: the question, the title of the save dialog and the result.
        EXPECT_EQ(m_ui.texts(), c.texts) << c.name;
        if (c.written.isEmpty()) {
            // Asks for a file and not for mere existence.
            EXPECT_FALSE(QFileInfo(file).isFile()) << c.name;
            continue;
        }
        IniFile ini;
        ASSERT_TRUE(ini.load(c.written)) << c.name;
        // The file carries the current path, so "alt.db" from the first case must be gone.
        EXPECT_EQ(ini.value(QStringLiteral("Grundeinstellungen"), QStringLiteral("MDBFile")), CentralVar().MDBFile) << c.name;
    }

    // Neither folder takes the file.
    SBIni->xBaseSettings.xFolderVorlage->Write(m_dir.filePath(QStringLiteral("fehlt")));
    // The template folder now points to a directory that does not exist, and the program folder is
    // still blocked by the folder left from the last case, so both places fail.
    m_ui.clear();
    TFormOptionen form(m_form.get());
    form.accept();
    EXPECT_EQ(m_ui.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Speichern der Einstellungen in der Datei ") + file + QStringLiteral(" war nicht erfolgreich.\n")
                          + QStringLiteral("Sie haben in dem Ordner vermutlich keine Schreibrechte.")});
    // The comparisons since the folder was changed use EXPECT, so a failed one still reaches this
    // line and the old folder is set again.
    SBIni->xBaseSettings.xFolderVorlage->Write(templates);
}

TEST_F(OptionsTest, FolderButtonsAndFieldListMessages)
{
    startWithSampleDatabases();
    TFormOptionen form(m_form.get());
    m_ui.clear();
    // The new dialog has no name in the edit field, so nothing is added and the first message
    // appears.
    form.FieldsAdd();
    // Current row and selection are separate in a list widget; both are cleared so that no entry
    // counts as chosen.
    form.ListFields->setCurrentItem(nullptr);
    form.ListFields->clearSelection();
    form.FieldsRemove();
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(m_ui.texts(), (QStringList{QStringLiteral("Bitte erst einen Feldnamen eintragen."), QStringLiteral("Bitte erst einen Feldnamen auswählen.")}));
    form.EditField->setText(QStringLiteral("FELD"));
    form.FieldsAdd();
    // A new name is appended, so the last row is the one just added.
    form.ListFields->setCurrentRow(form.ListFields->count() - 1);
    form.FieldsRemove();
    // A removed name goes back into the edit field, where it can be corrected and added again.
    EXPECT_EQ(form.EditField->text(), QStringLiteral("FELD"));

    // Calls are counted from here, so anything the program opened earlier does not matter.
    const int before = m_shell.calls().size();
    form.ComboDbOpen->setCurrentIndex(1);
    form.DbOpen();
    form.btnExplorerStartenClick();
    // Stops the test if a call is missing, because the entries are read by index below. Entry 1 of
    // the combo leads to the folder of the host database, the Explorer button to the template
    // folder.
    ASSERT_EQ(m_shell.calls().size(), before + 2);
    EXPECT_EQ(m_shell.calls().at(before).file, QFileInfo(CentralVar().MDBHostFile).absolutePath());
    EXPECT_EQ(m_shell.calls().at(before).operation, Shell::Operation::Explore);
    // Compared as directories, so a different spelling of the same folder does not count as a
    // difference.
    EXPECT_EQ(QDir(m_shell.calls().at(before + 1).file), QDir(SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed()));
}

// Common ground of the maintenance tests: the program started on the backend of the parameter,
// short access to both databases and a known set of rows.
class MaintenanceTest : public test::ProgramRunTest, public ::testing::WithParamInterface<int> {
protected:
    // A fatal failure in here makes the framework leave out the test body, so the tests can rely
    // on a started program.
    void SetUp() override
    {
        test::ProgramRunTest::SetUp();
        const bool started = startOnBackend(GetParam());
        if (GetParam() == dbtPostgres && !m_server->available())
            FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
        ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
        m_ui.clear();
    }

    Database &main() { return DataModuleDaten->DatabaseDaten; }
    Database &host() { return DataModuleHost->DataBaseHost; }

    // The text is put behind FROM as it stands, so callers may add a WHERE clause to the table
    // name. If the query yields no row the result is -1, which cannot be mistaken for an empty
    // table.
    static int count(Database &db, const QString &table)
    {
        QSqlQuery query = db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return query.next() ? query.value(0).toInt() : -1;
    }

    // One run with a letter, its customer, paper, adviser row and log line, a customer, a
    // recipient, and host letters for two adviser units and three templates.
    void seed()
    {
        // Again over a table a case left alone: the rows of the last seed go first.
        for (const char *old : {"DELETE FROM Aktion WHERE Aktionsnummer = 901", "DELETE FROM AktionLog WHERE Aktionsnummer = 901",
                                "DELETE FROM AktionBerater WHERE Aktionsnummer = 901", "DELETE FROM Dokument WHERE DokumentID = 9901",
                                "DELETE FROM DokumentKunde WHERE DokumentID = 9901", "DELETE FROM DokumentKundeUnterlagen WHERE DokumentID = 9901",
                                "DELETE FROM Kunde WHERE KundePersnr = 'K-9901'", "DELETE FROM Empfaenger WHERE EmpfPersnr = 'E-9901'"})
            main().exec(QString::fromLatin1(old));
        // Old host rows of the two test branches go first. Otherwise repeated seeding would pile
        // up letters.
        host().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T WHERE EMPF_GST IN (871, 872)"));
        main().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer) VALUES (901)"));
        main().exec(QStringLiteral("INSERT INTO AktionLog (Aktionsnummer, Lnr) VALUES (901, 1)"));
        main().exec(QStringLiteral("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer) VALUES (901, 9950102)"));
        main().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer) VALUES (9901, 901)"));
        main().exec(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr) VALUES (9901, 1)"));
        main().exec(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr) VALUES (9901, 1, 1)"));
        main().exec(QStringLiteral("INSERT INTO Kunde (KundePersnr) VALUES ('K-9901')"));
        main().exec(QStringLiteral("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID) VALUES ('E-9901', 'A-9901')"));
        // The catalogues a backend's new database starts without.
        const std::pair<const char *, const char *> catalogues[] = {
            {"GST", "INSERT INTO GST (EMPF_GST) VALUES (870)"},
            {"Berater", "INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr) VALUES (870, 0, 1, 8700001)"},
            {"Vorlage", "INSERT INTO Vorlage (Vorlagenr) VALUES (870)"},
            {"Unterlagentexte", "INSERT INTO Unterlagentexte (Unterlagentext) VALUES ('Wartung')"}};
        // A catalogue gets a row if it is empty and is otherwise left alone. The branch number 870
        // stays clear of 871 and 872, which have to be missing until they are made from the host
        // letters.
        for (const auto &[table, insert] : catalogues)
            if (count(main(), QString::fromLatin1(table)) == 0)
                main().exec(QString::fromLatin1(insert));
        // Four letters but two adviser units, 871/01/02 and 872/03/04, each present twice, so a
        // routine that makes one entry per letter would be found out. "NeueVorlage" also comes
        // twice, and "a/b" cannot be a file name.
        for (const char *row : {"('Einzelbrief', '871', '01', '02')", "('NeueVorlage', '871', '01', '02')",
                                "('NeueVorlage', '872', '03', '04')", "('a/b', '872', '03', '04')"})
            host().exec(QStringLiteral("INSERT INTO ZOZ18Einzelbrief_T (BRIEF_NAME, EMPF_GST, EMPF_SC, EMPF_BP) VALUES ") + QLatin1String(row));
    }
};

// Each box empties its tables; a run goes with everything that hangs on it; both refusals and a
// failure leave every table as it was.
TEST_P(MaintenanceTest, TheCheckedTablesAreEmptiedAfterBothQuestions)
{
    const QString first = QStringLiteral("Sie werden die ausgewählten Datentabellen leeren. (Einstellungen bleiben erhalten)\nSind Sie sicher?");
    // This question is turned round: Yes cancels. To go through with the emptying a test queues
    // true and then false.
    const QString second = QStringLiteral("Wollen Sie lieber doch abbrechen?");
    const QString done = QStringLiteral("Alle Datentabellen korrekt geleert.\nProgrammstartet neu.");
    // One box, Aktionen, stands for these six tables.
    const QStringList run{QStringLiteral("Aktion"), QStringLiteral("AktionLog"), QStringLiteral("AktionBerater"), QStringLiteral("Dokument"),
                          QStringLiteral("DokumentKunde"), QStringLiteral("DokumentKundeUnterlagen")};
    // Tables listed in "emptied" must end at 0 and all other watched ones must keep their count.
    // Names of host tables carry the prefix "host:".
    struct Case {
        const char *name;
        QList<TMaintenance::Table> boxes;
        QVariantList answers;
        QStringList emptied;
        QStringList texts;
    } cases[] = {
        {"first question No", {TMaintenance::Aktionen, TMaintenance::Berater}, {false}, {}, {first}},
        {"second question Yes", {TMaintenance::Aktionen, TMaintenance::Berater}, {true, true}, {}, {first, second}},
        {"runs", {TMaintenance::Aktionen}, {true, false}, run, {first, second, done}},
        {"advisers alone", {TMaintenance::Berater}, {true, false}, {QStringLiteral("Berater")}, {first, second, done}},
        {"customers, recipients, branches", {TMaintenance::Kunden, TMaintenance::Empfaenger, TMaintenance::Geschaeftsstellen}, {true, false},
         {QStringLiteral("Kunde"), QStringLiteral("Empfaenger"), QStringLiteral("GST")}, {first, second, done}},
        {"templates and papers", {TMaintenance::Vorlagen, TMaintenance::Unterlagentexte}, {true, false},
         {QStringLiteral("Vorlage"), QStringLiteral("Unterlagentexte")}, {first, second, done}},
        {"host single letters", {TMaintenance::HostEinzel}, {true, false}, {QStringLiteral("host:ZOZ18Einzelbrief_T")}, {first, second, done}},
    };
    const QStringList watched = run + QStringList{QStringLiteral("Berater"), QStringLiteral("Kunde"), QStringLiteral("Empfaenger"),
                                                  QStringLiteral("GST"), QStringLiteral("Vorlage"), QStringLiteral("Unterlagentexte"),
                                                  QStringLiteral("host:ZOZ18Einzelbrief_T"), QStringLiteral("host:ZOZ18Sammelbrief_T")};
    // Counts by name, taking the prefix as the choice of the database: "host:ZOZ18Einzelbrief_T"
    // loses its five leading characters and is counted in the host database.
    auto counts = [&] {
        QMap<QString, int> result;
        for (const QString &table : watched)
            result[table] = table.startsWith(QStringLiteral("host:")) ? count(host(), table.mid(5)) : count(main(), table);
        return result;
    };
    for (const Case &c : cases) {
        // The case before may have emptied tables, so they are filled again before counting.
        seed();
        // seed() does not fill the collective letters, and a watched table without rows could not
        // show an unwanted deletion.
        if (count(host(), QStringLiteral("ZOZ18Sammelbrief_T")) == 0)
            host().exec(QStringLiteral("INSERT INTO ZOZ18Sammelbrief_T (BRIEF_NAME) VALUES ('Sammelbrief')"));
        const QMap<QString, int> before = counts();
        m_ui.clear();
        for (const QVariant &answer : c.answers)
            m_ui.pushAnswer(answer);
        TFormMaintanance form(m_form.get());
        for (TMaintenance::Table table : c.boxes)
            form.CheckTables.at(table)->setChecked(true);
        form.EmptyTable();
        EXPECT_EQ(m_ui.texts(), c.texts) << c.name;
        const QMap<QString, int> after = counts();
        for (const QString &table : watched) {
            // From 0 to 0 both outcomes look alike, so an empty table ends the test instead of
            // letting it pass.
            ASSERT_GT(before[table], 0) << c.name << " " << table.toStdString() << " must hold rows to tell";
            EXPECT_EQ(after[table], c.emptied.contains(table) ? 0 : before[table]) << c.name << " " << table.toStdString();
        }
    }

    // A host table that does not exist: nothing of either database goes, the database's message is shown.
    seed();
    const int runs = count(main(), QStringLiteral("Aktion"));
    // Set straight into the central variables, past the name check of the options dialog, to get a
    // table name that the database cannot find.
    CentralVar().TableNameSammel = QStringLiteral("Sammel; DROP TABLE Aktion");
    m_ui.clear();
    m_ui.pushAnswer(true);
    m_ui.pushAnswer(false);
    // Called without a dialog. The runs could be emptied, the collective letters cannot, and -1
    // reports the failure of the whole job.
    EXPECT_EQ(TMaintenance::EmptyTables({TMaintenance::Aktionen, TMaintenance::HostSammel}), -1);
    ASSERT_EQ(m_ui.texts(QStringLiteral("information")).size(), 1);
    // Just the beginning is compared, since the rest is the database's own message and differs
    // between the backends.
    EXPECT_TRUE(m_ui.texts(QStringLiteral("information")).first().startsWith(QStringLiteral("Datentabellen NICHT korrekt geleert.\n")));
    // The number of runs is unchanged, so a failure at the host table leaves no half-emptied state
    // here.
    EXPECT_EQ(count(main(), QStringLiteral("Aktion")), runs);
}

// Branches, advisers and template files for the host letters, made once; a template name that
// names no file is skipped with a message.
TEST_P(MaintenanceTest, BranchesAdvisersAndTemplatesAreMadeOnceFromTheHostLetters)
{
    seed();
    const QString templates = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
    const QString extension = SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed();
    // "Einzelbrief" must exist as a file in the template folder. Its content does not matter here,
    // as the test looks only at whether files exist; the file is closed when the block ends.
    if (!QFileInfo::exists(QDir(templates).filePath(QStringLiteral("Einzelbrief") + extension))) {
        QFile sample(QDir(templates).filePath(QStringLiteral("Einzelbrief") + extension));
        ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
        sample.write("Vorlage");
    }
    const QString made = QDir(templates).filePath(QStringLiteral("NeueVorlage") + extension);
    // Removed beforehand, so that its existence later proves it was made in this test.
    QFile::remove(made);
    const auto branchRows = [&] { return count(main(), QStringLiteral("GST WHERE EMPF_GST IN (871, 872)")); };
    // The host letters give the unit as '01' and '02', while the adviser table is asked for the
    // numbers 1 and 2.
    const auto adviserRows = [&] {
        return count(main(), QStringLiteral("Berater WHERE (EMPF_GST = 871 AND EMPF_SC = 1 AND EMPF_BP = 2) OR (EMPF_GST = 872 AND EMPF_SC = 3 AND EMPF_BP = 4)"));
    };
    // Rows left from elsewhere would make the later count of two meaningless.
    ASSERT_EQ(branchRows(), 0);
    ASSERT_EQ(adviserRows(), 0);
    TFormMaintanance form(m_form.get());
    // The second round repeats the job on the same data: counts stay at two, so existing branches
    // and advisers are recognised and not added again. The warning comes in both rounds, because
    // the bad name is still among the letters.
    for (int round = 0; round < 2; ++round) {
        m_ui.clear();
        form.CreateGSBerEinzel();
        EXPECT_EQ(branchRows(), 2) << round;
        EXPECT_EQ(adviserRows(), 2) << round;
        EXPECT_TRUE(QFileInfo::exists(made)) << round;
        EXPECT_EQ(m_ui.texts(QStringLiteral("warning")),
                  QStringList{QStringLiteral("Der Vorlagenname \"a/b\" ist kein gültiger Dateiname und wird übersprungen.")})
            << round;
    }
    // The slash must not be taken as a path separator, which would leave a folder "a" behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(templates).filePath(QStringLiteral("a"))));

    // Emptied in the same dialog, they are made again.
    m_ui.pushAnswer(true);
    // Yes to emptying, No to the question about cancelling.
    m_ui.pushAnswer(false);
    form.CheckTables.at(TMaintenance::Berater)->setChecked(true);
    form.CheckTables.at(TMaintenance::Geschaeftsstellen)->setChecked(true);
    form.EmptyTable();
    // The rows must really be gone, or the counts below would show the old ones. The same dialog
    // object is used on purpose: anything it remembered from the first two rounds must not stop it
    // from making them again.
    ASSERT_EQ(adviserRows(), 0);
    form.CreateGSBerEinzel();
    EXPECT_EQ(branchRows(), 2);
    EXPECT_EQ(adviserRows(), 2);
}

// OK takes the debug switches, a slow motion that is a number, the reserve folders and the dump
// flags, and writes the settings; "Abbrechen" keeps everything.
TEST_P(MaintenanceTest, OkTakesTheSwitchesAndDumpFlags)
{
    // The second row depends on the first: "abc" is no number, so the 250 stored by the case
    // before has to remain.
    struct Case {
        QString zeitlupe;
        int expected;
    } cases[] = {{QStringLiteral("250"), 250}, {QStringLiteral("abc"), 250}};
    for (const Case &c : cases) {
        TFormMaintanance form(m_form.get());
        form.CheckDebugMode->setChecked(true);
        form.CheckCreateOnly->setChecked(true);
        form.CheckDoNotSave->setChecked(true);
        form.EditZeitlupe->setText(c.zeitlupe);
        form.EditReserveArchiv->setText(QStringLiteral("/reserve/archiv"));
        // The answer for the folder dialog has to be queued before the callback opens it.
        m_ui.pushAnswer(QStringLiteral("/reserve/vorlagen"));
        form.CallBackVorlagenOrdner();
        EXPECT_EQ(form.EditReserveVorlagen->text(), QStringLiteral("/reserve/vorlagen"));
        form.CheckDump.at(QStringLiteral("Dokument"))->setChecked(true);
        // The box names are table names; this one belongs to the adviser list object, which is
        // asked for its flag below.
        form.CheckDump.at(QStringLiteral("AktionBerater"))->setChecked(true);
        form.CheckDump.at(QStringLiteral("Vorlage"))->setChecked(true);
        form.accept();
        const TCentralVar &cv = CentralVar();
        EXPECT_TRUE(cv.DebugMode && cv.DebugCreateOnly && cv.DebugDoNotSave);
        EXPECT_EQ(cv.SlowMotion, c.expected) << c.zeitlupe.toStdString();
        EXPECT_EQ(cv.MyReserve.Archiv, QStringLiteral("/reserve/archiv"));
        EXPECT_EQ(cv.MyReserve.Vorlagen, QStringLiteral("/reserve/vorlagen"));
        EXPECT_TRUE(cDokument->Dump());
        EXPECT_TRUE(cBeraterliste->Dump());
        // No box was ticked for the runs, so one flag must not switch on the others.
        EXPECT_FALSE(cAktion->Dump());
    }
    // Opens the settings store itself, so the check does not go through the variables in memory.
    std::optional<SettingsStore> base = SettingsStore::openBase();
    ASSERT_TRUE(base);
    // A missing key turns into 0 and fails the comparison instead of passing silently.
    EXPECT_EQ(base->readInteger(QStringLiteral("SlowMotion")).value_or(0), 250);
    EXPECT_TRUE(base->readBoolean(QStringLiteral("DebugMode")).value_or(false));

    TFormMaintanance cancelled(m_form.get());
    // A new dialog takes its boxes from the objects' current flags, so the dump chosen before is
    // still ticked.
    EXPECT_TRUE(cancelled.CheckDump.at(QStringLiteral("Dokument"))->isChecked());
    cancelled.CheckDebugMode->setChecked(false);
    cancelled.reject();
    EXPECT_TRUE(CentralVar().DebugMode);

    const int before = m_shell.calls().size();
    // Call 0 opens the archive folder and call 2 the folder the program runs in; call 1 is checked
    // by the number of calls alone.
    for (int which = 0; which < 3; ++which)
        cancelled.CallBackStartExplorerArchiv(which);
    ASSERT_EQ(m_shell.calls().size(), before + 3);
    EXPECT_EQ(QDir(m_shell.calls().at(before + 2).file), QDir(m_dir.path()));
    EXPECT_EQ(QDir(m_shell.calls().at(before).file), QDir(SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed()));
    for (int page = 0; page < cancelled.Pages->count(); ++page) {
        cancelled.Pages->setCurrentIndex(page);
        test::grabToFile(&cancelled, QStringLiteral("wartungsarbeiten-%1-%2").arg(page).arg(GetParam()));
    }
}

// The command asks the access code, shows the dialog and offers the restart.
TEST_P(MaintenanceTest, TheCommandOpensTheDialogAfterTheAccessCode)
{
    // Counts how often the maintenance dialog really came up.
    int shown = 0;
    QTimer timer;
    // trigger() does not return while the dialog is open, so closing it has to come from within
    // its event loop. The cast makes sure that other modal windows are left alone.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<TFormMaintanance *>(QApplication::activeModalWidget())) {
            ++shown;
            dialog->reject();
        }
    });
    // Started before the first trigger and repeating, so it does not matter when the dialog
    // appears.
    timer.start(20);
    for (const char *code : {"falsch", "klomby"}) {
        m_ui.clear();
        m_ui.pushAnswer(QString::fromLatin1(code));
        // After a refused code one more answer without a value is queued, so a further prompt
        // receives no code and the attempt ends.
        if (QLatin1String(code) == QLatin1String("falsch")) {
            m_ui.pushAnswer(QVariant());
        }
        m_form->action(QStringLiteral("AktionMaintanance"))->trigger();
    }
    // Two attempts but one dialog: the refused code must not open it.
    EXPECT_EQ(shown, 1);
}

// An instantiation covers all tests of its suite, also one defined further down, so the test after
// this line runs on both backends too.
INSTANTIATE_TEST_SUITE_P(Backends, MaintenanceTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), test::backendName);

// "Erzeuge fehlende Dokumente": an active template without its file gets one made from "Einzelbrief".
TEST_P(MaintenanceTest, MissingTemplateFilesAreMade)
{
    const QString templates = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
    // The extension is fixed before any file is looked for, because it is part of the names of
    // source and target.
    SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
    const QString extension = QStringLiteral(".docx");
    if (!QFileInfo::exists(QDir(templates).filePath(QStringLiteral("Einzelbrief") + extension)))
        SampleTemplates::write(templates);
    // Without this source file nothing could be made, and the failure would show up in the wrong
    // place.
    ASSERT_TRUE(QFileInfo::exists(QDir(templates).filePath(QStringLiteral("Einzelbrief") + extension)));
    // The template is active and its name decides the file: "Fehlt871" gives Fehlt871.docx in the
    // template folder.
    main().exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv) VALUES (871, 'Fehlt871', TRUE)"));
    const QString missing = QDir(templates).filePath(QStringLiteral("Fehlt871") + extension);
    // The file must be absent before the call, otherwise its existence afterwards would say
    // nothing.
    ASSERT_FALSE(QFileInfo::exists(missing));
    TFormMaintanance form(m_form.get());
    form.CreateMissingDoks();
    EXPECT_TRUE(QFileInfo::exists(missing)) << m_ui.texts().join(" | ").toStdString() << " " << memoText().toStdString();
}
