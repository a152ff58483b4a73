// The test-data editor behind "Testdaten bereitstellen" and the module configuration behind the
// four "Zusatzmodule" commands, on a started program with the sample data, on both databases.
#include "ModalWindow.h"
#include "ProgramRunFixture.h"

#include "SampleDatabases.h"
#include "SampleTemplates.h"
#include "ShippedListTemplates.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsRunDriver.h"
#include "clsVorlage.h"
#include "uRunDialogs.h"
#include "frmTestDaten.h"
#include "frmModulKonfig.h"
#include "frmBeraterChange.h"
#include "frmMailDialogs.h"
#include "SplashMain.h"
#include "uBusyState.h"

#include "WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace kelmirad::test {
namespace {

// The run-start dialog answered as a clerk starting the test run would.
class TestRunDialog : public IRunDialogs {
public:
    // The answer travels through the shared CentralVar().myExecute, which is filled here in place
    // of a dialog; returning true lets the run go ahead. Both arguments are ignored, so each run
    // started in a test gets the same settings.
    bool ExecuteTransfer(int, bool) override
    {
        TExecute &run = CentralVar().myExecute;
        // Both kinds of letters are requested here. When a run holds only single letters, that
        // comes from the button pressed in the editor and not from this answer.
        run.doEinzel = true;
        run.doSammel = true;
        run.doDBCompress = false;
        run.Aktionname = QStringLiteral("Testlauf");
        return true;
    }
    // The remaining questions get fixed answers that supply no data: an empty list, no date,
    // false, and an untouched string list for Memo.
    QList<int> SelectAktion(const QString &) override { return {}; }
    std::optional<QDate> Datum(const QString &, int) override { return std::nullopt; }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }
};

// The parameter is the database type as an int. SetUp compares it with dbtSqlite and takes the
// server path for any other value, so a further backend would need its own branch there.
class TestdataModules : public ProgramRunTest, public ::testing::WithParamInterface<int> {
protected:
    // The first start with the sample data; on PostgreSQL the same contents on the test server.
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        if (GetParam() == dbtSqlite) {
            startWithSampleDatabases();
        } else {
            // A fatal failure inside SetUp makes GoogleTest skip the test body but still run
            // TearDown, so TearDown has to cope with a program that was never started.
            ASSERT_TRUE(createServerDatabases()) << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
            SampleDatabases::fill(m_server->main(), m_server->host());
            const QString archive = m_dir.filePath(QStringLiteral("Archiv"));
            const QString templates = m_dir.filePath(QStringLiteral("Vorlagen"));
            // The folders and templates are put in place before the settings name them and before
            // start(), so the program finds them from its first access on.
            QDir().mkpath(archive);
            SampleTemplates::write(templates);
            ASSERT_TRUE(ShippedListTemplates::install(templates));
            // Both paths lie below m_dir, the test's own directory, so templates and archived
            // letters of one test stay apart from those of others.
            m_server->setIni({{6, templates}, {7, archive}, {38, QStringLiteral(".docx")}});
            configureServerDatabases();
            ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
        }
        // This is checked after either branch, because the tests below work on the demo tables
        // whichever database holds them.
        ASSERT_TRUE(CentralVar().DemoAvailable);
        // The run's checks want the two separator sheets, which printing ships; a letter stands in.
        const QString templates = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
        // QFile::copy does not overwrite and its result is not looked at here: a sheet that
        // already exists in the template folder stays as it is.
        for (const QString &sheet : {QStringLiteral("Trennblatt.dotx"), QStringLiteral("TrennblattAktion.dotx")})
            QFile::copy(QDir(templates).filePath(QStringLiteral("Einzelbrief.docx")), QDir(templates).filePath(sheet));
        // Messages collected during the start are dropped, so a test that expects no texts, or
        // exactly one error, sees only what its own steps caused.
        m_ui.clear();
    }
    void TearDown() override
    {
        // Tests register a TestRunDialog that lives on their own stack and is already destroyed
        // when TearDown runs. The pointer is therefore cleared before the base class winds the
        // program down.
        SetRunDialogs(nullptr);
        ProgramRunTest::TearDown();
    }
    Database &db() { return m_data->DatabaseDaten; }
    // Returns the first column of the first row, with params bound to the question marks in order.
    // Without a row the result is an invalid QVariant, which reads as 0 through toInt() and as an
    // empty string through toString().
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = db().exec(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }
    // A column of the demo rows in the order of their ID.
    QStringList demo(const QString &table, const QString &column)
    {
        QStringList values;
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // pass only fixed names. The order by ID matters because callers address rows by position:
        // index 2 is the third demo row.
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(column, table));
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    // The test-data command refuses to open the editor while either host table has rows, so tests
    // that go through the command call this first.
    void emptyHost()
    {
        for (const QString &table : {CentralVar().TableNameEinzel, CentralVar().TableNameSammel})
            m_host->DataBaseHost.exec(QStringLiteral("DELETE FROM ") + table);
        // The rows were deleted past the form, so it has to count again before the command is
        // triggered.
        m_form->RecalcRecCount();
    }
    // Write must report 1 for a stored value. Tests call this before they build a dialog, because
    // the dialogs take their initial enabled states from the stored switches.
    void setModule(TSBSingleIni *setting, bool on) { ASSERT_EQ(setting->Write(on), 1); }
};

// The person key expected where a demo row gets no customer key of its own: in the single letter
// when the box for a different customer is unticked, and in a collective row whose surname is
// "Institut". Ordinary demo customers have the keys ending in 900001 to 900004.
const QString Marker = QStringLiteral("0001-01-01-00.00.00.020000");

// Host rows stop the command before the editor; "Abbrechen" in the editor ends it without a run.
TEST_P(TestdataModules, HostRowsOrAbbrechenEndTheCommandWithoutARun)
{
    QAction *command = m_form->action(QStringLiteral("CallBacktestdaten"));
    // Triggering a disabled QAction does nothing, and the checks for unchanged tables would then
    // pass without the command having run.
    ASSERT_TRUE(command->isEnabled()) << command->toolTip().toStdString();
    // The first half needs host rows from the sample data, otherwise there would be nothing to
    // refuse.
    ASSERT_GT(m_host->HostRecordCount(mEinzeldruck) + m_host->HostRecordCount(mSammeldruck), 0);
    const QStringList before = demo(QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("NAME"));
    const int runs = scalar(QStringLiteral("SELECT COUNT(*) FROM Aktion")).toInt();
    command->trigger();
    // Comparing with a one-element list also proves that no second error follows the refusal.
    EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{TclsRunDriver::HostNotEmptyText});
    EXPECT_EQ(demo(QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("NAME")), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Aktion")).toInt(), runs);

    emptyHost();
    m_ui.clear();
    // withModal runs the first function, which opens the dialog, and hands the open dialog to the
    // second one. It returns whether the dialog appeared, so a command that opens nothing fails
    // here.
    EXPECT_TRUE(withModal<TFormTestdaten>([&] { command->trigger(); }, [](TFormTestdaten &dialog) {
        // Index 3 is the surname, stored in the column NAME. Changing it before the rejection
        // makes the later comparison with the old names meaningful.
        dialog.EditEmpfaenger[3]->setText(QStringLiteral("Verworfen"));
        dialog.reject();
    }));
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    EXPECT_EQ(demo(QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("NAME")), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Aktion")).toInt(), runs);
    // The host tables must still be empty: copying the demo rows there belongs to OK, not to
    // opening the editor.
    EXPECT_EQ(m_host->HostRecordCount(mEinzeldruck) + m_host->HostRecordCount(mSammeldruck), 0);
}

// The editor shows the stored demo rows, its fields reach their columns under both customer
// prefixes, and the test run builds its letter from the edited row.
TEST_P(TestdataModules, EditedDemoRowsAreWrittenAndUsedByTheTestRun)
{
    emptyHost();
    CentralVar().DEBUGSuppressLetterGenerate = true;
    // Yes to the checks' questions, as a clerk starting a test run would answer.
    for (int i = 0; i < 3; ++i)
        m_ui.pushConfirm(true);
    // With the clerk module on, the clerk box is enabled, which the checks in the dialog rely on.
    setModule(SBIni->xSBModulSettings.xModulActive, true);
    TestRunDialog runDialog;
    SetRunDialogs(&runDialog);
    // Only active templates are offered.
    ASSERT_GT(cVorlage->PutVorlage(QStringLiteral("EINZELBRIEF")), 0);
    // ALTBRIEF is saved first and then switched off. Its absence from the selection below thus
    // comes from being inactive and not from being unknown.
    ASSERT_GT(cVorlage->PutVorlage(QStringLiteral("ALTBRIEF")), 0);
    ASSERT_EQ(cVorlage->SwitchVorlage(QStringLiteral("ALTBRIEF"), false), 1);
    // trigger() returns only after the dialog has closed and the command has done its work,
    // including the test run. The checks behind this call can therefore look at the finished run.
    const bool shown = withModal<TFormTestdaten>([&] { m_form->action(QStringLiteral("CallBacktestdaten"))->trigger(); },
                                                 [&](TFormTestdaten &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Testdaten bereitstellen"));
        EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
        // The stored rows, in the order of their ID.
        EXPECT_EQ(dialog.EditEmpfaenger.at(3)->text(), QStringLiteral("Mustermann"));
        EXPECT_EQ(dialog.EditEmpfaenger.at(11)->text(), QStringLiteral("Sehr geehrter Herr Mustermann,"));
        EXPECT_EQ(dialog.lbBerOE->text(), QStringLiteral("995 01 01"));
        EXPECT_EQ(dialog.lbSBOE->text(), QStringLiteral("995 00 01"));
        // An entry consists of the unit, a blank and further text, so only the beginning is
        // compared; the label beside it shows the unit alone.
        EXPECT_TRUE(dialog.cbBerater->currentText().startsWith(QStringLiteral("995 01 01 "))) << dialog.cbBerater->currentText().toStdString();
        EXPECT_TRUE(dialog.cbSachbearbeiter->isEnabled());
        EXPECT_EQ(dialog.cbBrieftypE->currentText(), QStringLiteral("EINZELBRIEF"));
        EXPECT_EQ(dialog.cbBriefTypS->currentText(), QStringLiteral("SAMMELBRIEF"));
        EXPECT_NE(dialog.cbBrieftypE->findText(QStringLiteral("EINZELBRIEF")), -1);
        // The single-letter template is offered for collective letters too: the two selections are
        // not divided by the kind of letter.
        EXPECT_NE(dialog.cbBriefTypS->findText(QStringLiteral("EINZELBRIEF")), -1);
        EXPECT_EQ(dialog.cbBrieftypE->findText(QStringLiteral("ALTBRIEF")), -1);
        EXPECT_TRUE(dialog.cbAbweichendKunde->isChecked());
        // The customer fields can be edited only while the box for a different customer is ticked,
        // which the stored demo row brings with it.
        EXPECT_TRUE(dialog.KundeEinzel.fields.at(2)->isEnabled());
        EXPECT_EQ(dialog.KundeEinzel.fields.at(2)->text(), QStringLiteral("Erika"));
        EXPECT_EQ(dialog.KundeEinzel.unterlagen.at(0)->currentText(), QStringLiteral("Einkommensteuerbescheid 2023"));
        EXPECT_EQ(dialog.KundeEinzel.stichtage.at(1)->text(), QStringLiteral("31.05.2024"));
        // This looks at the number of choices in the fourth box, not at its text, so it holds
        // whatever paper the demo row has stored there.
        EXPECT_GT(dialog.KundeEinzel.unterlagen.at(3)->count(), 0) << "the catalogue's papers";
        EXPECT_EQ(dialog.Kunde1.fields.at(3)->text(), QStringLiteral("Müller"));
        EXPECT_EQ(dialog.Kunde2.fields.at(3)->text(), QStringLiteral("Schäfer"));
        EXPECT_EQ(dialog.Kunde2.unterlagen.at(1)->currentText(), QStringLiteral("Vermögensaufstellung"));
        for (int page = 0; page < dialog.PageControl->count(); ++page) {
            dialog.PageControl->setCurrentIndex(page);
            // The database type is part of the file name, so the pictures of the two backends do
            // not overwrite each other.
            grabToFile(&dialog, QStringLiteral("testdaten-%1-%2").arg(page).arg(GetParam()));
        }
        // The collective page has inner tabs, one for each customer; the loop above catches only
        // the tab that is in front.
        dialog.PageControlSammel->setCurrentIndex(1);
        grabToFile(&dialog, QStringLiteral("testdaten-kunde2-%1").arg(GetParam()));

        dialog.EditEmpfaenger[3]->setText(QStringLiteral("Testmann"));
        dialog.EditEmpfaenger[5]->setText(QStringLiteral("Probeweg"));
        dialog.KundeEinzel.fields[2]->setText(QStringLiteral("Berta"));
        // The arrays count from 0 and the columns from 1: index 2 is stored in UNTERLAGE_03, and
        // the date with the same index in STICHTAG_03. setEditText allows a paper that is not in
        // the list.
        dialog.KundeEinzel.unterlagen[2]->setEditText(QStringLiteral("Grundbuchauszug"));
        dialog.KundeEinzel.stichtage[2]->setText(QStringLiteral("01.02.2024"));
        // If no entry matched, findText would return -1 and clear the selection, which the label
        // check in the next line would show. That check also proves that the label follows the
        // selection at once.
        dialog.cbBerater->setCurrentIndex(dialog.cbBerater->findText(QStringLiteral("995 02 01"), Qt::MatchStartsWith));
        EXPECT_EQ(dialog.lbBerOE->text(), QStringLiteral("995 02 01"));
        EXPECT_TRUE(dialog.fNeedstestdaten());
        // This button stores the fields like OK and in addition limits the run to single letters,
        // as the two Put flags show afterwards.
        dialog.BtnEinzelbriefTest->click();
    });
    ASSERT_TRUE(shown);
    // The busy state must be released once the command has returned, or the program would stay
    // locked after the run.
    EXPECT_FALSE(BusyState().isBusy());
    EXPECT_TRUE(CentralVar().PutEinzelBrief);
    EXPECT_FALSE(CentralVar().PutSammelBrief);

    const QString einzel = QStringLiteral("ZOZ18EinzelbriefDemo");
    EXPECT_EQ(demo(einzel, QStringLiteral("NAME")), QStringList{QStringLiteral("Testmann")});
    EXPECT_EQ(demo(einzel, QStringLiteral("EMPF_STRASSE")), QStringList{QStringLiteral("Probeweg")});
    // The section sign takes two bytes in UTF-8, so the prefix is converted with fromUtf8;
    // fromLatin1 would turn it into two characters and name a column that does not exist.
    for (const char *prefix : {"K18_", "§18_"}) {
        EXPECT_EQ(demo(einzel, QString::fromUtf8(prefix) + QStringLiteral("KUNDE_VORNAME")), QStringList{QStringLiteral("Berta")}) << prefix;
        // The box for a different customer stayed ticked, so the customer keeps the demo key and
        // does not get Marker.
        EXPECT_EQ(demo(einzel, QString::fromUtf8(prefix) + QStringLiteral("KUNDE_PERS_NR")),
                  QStringList{QStringLiteral("0001-01-01-00.00.00.900001")})
            << prefix;
    }
    EXPECT_EQ(demo(einzel, QStringLiteral("UNTERLAGE_03")), QStringList{QStringLiteral("Grundbuchauszug")});
    EXPECT_EQ(demo(einzel, QStringLiteral("STICHTAG_03")), QStringList{QStringLiteral("01.02.2024")});
    // The adviser "995 02 01" is split at its blanks; the middle part "02" is stored as a number
    // without its leading zero, which gives "2".
    EXPECT_EQ(demo(einzel, QStringLiteral("EMPF_SC")), QStringList{QStringLiteral("2")});

    // The run took the edited single letter only, with the demo advisers copied.
    const int run = m_form->RunDriver().Aktionsnummer();
    // Without a run number the queries below would find nothing, so the test stops here and prints
    // the run's memo and the messages to show why.
    ASSERT_GT(run, 0) << memoText().toStdString() << m_ui.texts().join(" | ").toStdString();
    // Exactly one document is expected. More would mean that collective rows had been copied to
    // the host tables as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ?"), {run}).toInt(), 1);
    // The join needs both the person key and the address ID, since the two together identify a
    // recipient. It shows that the surname typed into the editor went through the demo and host
    // rows into the recipient of the letter.
    EXPECT_EQ(scalar(QStringLiteral("SELECT e.Nachname FROM Dokument d JOIN Empfaenger e ON e.EmpfPersnr = d.EmpfPersnr "
                                    "AND e.EmpfAdressID = d.EmpfAdressID WHERE d.Aktionsnummer = ?"),
                     {run})
                  .toString(),
              QStringLiteral("Testmann"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Vorname FROM Kunde WHERE KundePersnr = ?"), {QStringLiteral("0001-01-01-00.00.00.900001")}).toString(),
              QStringLiteral("Berta"));
    // The three parts of the unit are run together into one number: "995 02 01" becomes 9950201.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Beraternr FROM Dokument WHERE Aktionsnummer = ?"), {run}).toInt(), 9950201);
}

// A plain OK after a normal start copies both demo tables: the test run has single and collective letters.
TEST_P(TestdataModules, PlainOkGivesATestRunWithBothKindsOfLetters)
{
    emptyHost();
    CentralVar().DEBUGSuppressLetterGenerate = true;
    for (int i = 0; i < 3; ++i)
        m_ui.pushConfirm(true);
    TestRunDialog runDialog;
    SetRunDialogs(&runDialog);
    // Nothing is edited, and accept() is called instead of a test button, so neither kind of
    // letter is left out.
    ASSERT_TRUE(withModal<TFormTestdaten>([&] { m_form->action(QStringLiteral("CallBacktestdaten"))->trigger(); },
                                          [](TFormTestdaten &dialog) { dialog.accept(); }));
    const int run = m_form->RunDriver().Aktionsnummer();
    ASSERT_GT(run, 0) << memoText().toStdString() << m_ui.texts().join(" | ").toStdString();
    // The kinds are counted separately, because a total would also pass if one of them were
    // missing altogether.
    for (const char *kind : {"E", "S"})
        EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ? AND EinzelSammel = ?"),
                         {run, QString::fromLatin1(kind)})
                      .toInt(),
                  0)
            << kind;
}

// The line edit that a form row of the caption holds.
QLineEdit *fieldOf(QWidget *page, const QString &caption)
{
    // findChildren searches the whole subtree and the first hit wins. Captions such as "Anrede"
    // occur on several pages, so the caller has to pass the single tab page and not the dialog.
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->text() == caption)
            if (auto *edit = qobject_cast<QLineEdit *>(label->buddy()))
                return edit;
    // Reached when no label has exactly this caption or its buddy is not a line edit, as for a
    // combo box. Callers must check for nullptr.
    return nullptr;
}

// Every field of the editor reaches its column of the demo rows it belongs to.
TEST_P(TestdataModules, EveryFieldReachesItsColumn)
{
    // Pairs of the caption on the page and the column behind it. Searching by caption also proves
    // that the label stands beside the right field, which an index would not show.
    const std::pair<const char *, const char *> recipient[] = {
        {"Anrede", "ANREDE"},          {"Titel", "TITEL"},           {"Vorname", "EMPF_VORNAME"},      {"Nachname", "NAME"},
        {"Namenserweiterung", "EMPF_NAMENSERW"}, {"Straße", "EMPF_STRASSE"}, {"Hnr.", "EMPF_HAUS_NR"}, {"Postleitzahl", "EMPF_PLZ"},
        {"Ort", "EMPF_ORT"},           {"Land", "EMPF_LAND"},        {"post. Ergänzung", "EMPF_POST_ERG_1"},
        {"Briefanrede 1", "BRIEFANREDE_1"}, {"Briefanrede 2", "BRIEFANREDE_2"}};
    // These columns stand here without prefix; the check below adds both customer prefixes to
    // them.
    const std::pair<const char *, const char *> customer[] = {
        {"Anrede", "KUNDE_ANREDE"}, {"Titel", "KUNDE_TITEL"},         {"Vorname", "KUNDE_VORNAME"},
        {"Nachname", "KUNDE_NAME"}, {"Namenserweiterung", "KUNDE_NAMENSER"}, {"Personennummer", "KUNDE_PERSONEN_NR"}};
    const QString musterbau = demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("NAME")).value(2);

    // The editor is built directly and not through the command, so accept() only stores the rows
    // and no run follows. The host tables need not be empty for this.
    TFormTestdaten dialog(db(), m_form.get());
    int next = 0;
    // Each field gets a value of its own, so two swapped columns cannot go unnoticed. The 13
    // recipient fields take w1 to w13, the single letter's customer w14 to w27, and the two
    // collective customers w28 to w41 and w42 to w55.
    const auto value = [&next] { return QStringLiteral("w%1").arg(++next); };
    QMap<QString, QString> recipientValues;
    for (const auto &[caption, column] : recipient) {
        QLineEdit *edit = fieldOf(dialog.PageControl->widget(0), QString::fromUtf8(caption));
        ASSERT_NE(edit, nullptr) << caption;
        // The assignment notes the value under its column name and passes the same value on to the
        // field, so expectation and input cannot drift apart.
        edit->setText(recipientValues[QString::fromLatin1(column)] = value());
    }
    // Ties together the tab page for the search by caption, the edit group for the papers and
    // dates reached by index, and the values expected later by column name.
    struct Customer {
        QWidget *page;
        const TTestdatenKundeEdits *edits;
        QMap<QString, QString> values;
    } customers[] = {{dialog.PageControl->widget(1), &dialog.KundeEinzel, {}},
                     {dialog.PageControlSammel->widget(0), &dialog.Kunde1, {}},
                     {dialog.PageControlSammel->widget(1), &dialog.Kunde2, {}}};
    // The loop takes references, because the values noted here are read again from the same array
    // after the dialog has been accepted.
    for (Customer &c : customers) {
        for (const auto &[caption, column] : customer) {
            QLineEdit *edit = fieldOf(c.page, QString::fromUtf8(caption));
            ASSERT_NE(edit, nullptr) << caption;
            edit->setText(c.values[QString::fromLatin1(column)] = value());
        }
        for (int i = 0; i < 4; ++i) {
            // For i = 0 the column is UNTERLAGE_01. Each paper is followed by its date, so the
            // single letter's customer gets w20 for the first paper and w21 for the first date.
            c.edits->unterlagen[i]->setEditText(c.values[QStringLiteral("UNTERLAGE_0%1").arg(i + 1)] = value());
            c.edits->stichtage[i]->setText(c.values[QStringLiteral("STICHTAG_0%1").arg(i + 1)] = value());
        }
    }
    // Neither name has to be in the list: the selections accept typed text, and the text is what
    // gets stored.
    dialog.cbBrieftypE->setEditText(QStringLiteral("EBRIEF"));
    dialog.cbBriefTypS->setEditText(QStringLiteral("SBRIEF"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << m_ui.texts().join(" | ").toStdString();

    // Row by row: the table, the row's index in ID order, its customer and template.
    const struct {
        const char *table;
        int row;
        // A reference into the customers array above, so the table sees the values that the loops
        // have already filled in.
        const Customer &customer;
        const char *template_;
    } rows[] = {{"ZOZ18EinzelbriefDemo", 0, customers[0], "EBRIEF"},
                {"ZOZ18SammelbriefDemo", 0, customers[1], "SBRIEF"},
                {"ZOZ18SammelbriefDemo", 1, customers[2], "SBRIEF"}};
    for (const auto &r : rows) {
        const QString table = QString::fromLatin1(r.table);
        SCOPED_TRACE(table.toStdString() + " row " + std::to_string(r.row));
        // There is one recipient page for all letters, so the same values must appear in the
        // single row and in the first two collective rows.
        for (auto it = recipientValues.cbegin(); it != recipientValues.cend(); ++it)
            EXPECT_EQ(demo(table, it.key()).value(r.row), it.value()) << it.key().toStdString();
        // Customer columns exist twice: KUNDE_NAME is checked as K18_KUNDE_NAME and as
        // §18_KUNDE_NAME. Papers and dates exist once, which the list with one empty prefix
        // expresses, so the inner loop serves both.
        for (auto it = r.customer.values.cbegin(); it != r.customer.values.cend(); ++it) {
            const QStringList prefixes = it.key().startsWith(QLatin1String("KUNDE_")) ? QStringList{QStringLiteral("K18_"), QStringLiteral("§18_")}
                                                                                        : QStringList{QString()};
            for (const QString &prefix : prefixes)
                EXPECT_EQ(demo(table, prefix + it.key()).value(r.row), it.value()) << (prefix + it.key()).toStdString();
        }
        EXPECT_EQ(demo(table, QStringLiteral("BRIEF_NAME")).value(r.row), QString::fromLatin1(r.template_));
    }
    // The third collective row keeps its recipient.
    EXPECT_EQ(demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("NAME")).value(2), musterbau);
    // The template is the exception for the third row: it is chosen once for the whole collective
    // letter and written to all three rows.
    EXPECT_EQ(demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("BRIEF_NAME")).value(2), QStringLiteral("SBRIEF"));
}

// OnOk's rules for the person keys and the units, table by table.
TEST_P(TestdataModules, OkWritesMarkersKeysAndUnitsByTheirRules)
{
    // The first members describe the input, the three lists the content expected afterwards, in
    // the order of the row IDs.
    struct Case {
        const char *what;
        bool abweichend;
        // A customer named "Institut" gets Marker as the key. The blanks in the first case show
        // that the name is trimmed for this comparison, while K18_KUNDE_NAME keeps it exactly as
        // typed.
        const char *surname1;
        const char *surname2;
        bool clerkModule;
        QStringList einzelKey;
        QStringList sammelKeys;
        QStringList sbGst;   // SB_GST of the single and the three collective rows
    } cases[] = {
        {"unticked, Institut with blanks, clerk module off", false, " Institut ", "Institut", false, {Marker},
         {Marker, Marker, "0001-01-01-00.00.00.900004"}, {"995", "995", "995", "995"}},
        {"ticked, plain names, clerk module on", true, "Huber", "Maier", true, {"0001-01-01-00.00.00.900001"},
         {"0001-01-01-00.00.00.900002", "0001-01-01-00.00.00.900003", "0001-01-01-00.00.00.900004"}, {"12", "12", "12", "12"}},
    };
    // Both cases work on the same tables, so the second starts from the Marker keys of the first.
    // That it ends with the demo keys again shows that they are set from the input and not merely
    // left alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setModule(SBIni->xSBModulSettings.xModulActive, c.clerkModule);
        TFormTestdaten dialog(db(), m_form.get());
        EXPECT_EQ(dialog.cbSachbearbeiter->isEnabled(), c.clerkModule);
        dialog.cbAbweichendKunde->setChecked(c.abweichend);
        EXPECT_EQ(dialog.KundeEinzel.fields.at(0)->isEnabled(), c.abweichend);
        dialog.Kunde1.fields[3]->setText(QString::fromUtf8(c.surname1));
        dialog.Kunde2.fields[3]->setText(QString::fromUtf8(c.surname2));
        // Stored in parts: "101 02 03" gives "101" in EMPF_GST and "3" in EMPF_BP.
        dialog.cbBerater->setEditText(QStringLiteral("101 02 03"));
        // The text is set in both cases, even though the box is disabled in the first. With the
        // module off the entry must have no effect and SB_GST stays "995"; with it on, "012"
        // arrives as "12".
        dialog.cbSachbearbeiter->setEditText(QStringLiteral("012 03 07"));
        dialog.cbBriefTypS->setEditText(QStringLiteral("NEUSAMMEL"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(demo(QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("K18_KUNDE_PERS_NR")), c.einzelKey);
        EXPECT_EQ(demo(QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("§18_KUNDE_PERS_NR")), c.einzelKey);
        // The first two keys follow from the surnames entered above. The third belongs to a row
        // the editor does not show, so it is the same in both cases.
        EXPECT_EQ(demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("K18_KUNDE_PERS_NR")), c.sammelKeys);
        EXPECT_EQ(demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("§18_KUNDE_PERS_NR")), c.sammelKeys);
        EXPECT_EQ(demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("K18_KUNDE_NAME")),
                  (QStringList{QString::fromUtf8(c.surname1), QString::fromUtf8(c.surname2), QStringLiteral("Musterbau")}));
        // The third row takes only the template and the units.
        EXPECT_EQ(demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("BRIEF_NAME")), QStringList(3, QStringLiteral("NEUSAMMEL")));
        for (const QString &table : {QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("ZOZ18SammelbriefDemo")}) {
            for (const QString &gst : demo(table, QStringLiteral("EMPF_GST")))
                EXPECT_EQ(gst, QStringLiteral("101"));
            for (const QString &bp : demo(table, QStringLiteral("EMPF_BP")))
                EXPECT_EQ(bp, QStringLiteral("3"));
        }
        // One row of the single table followed by three of the collective table gives the four
        // expected entries.
        EXPECT_EQ(demo(QStringLiteral("ZOZ18EinzelbriefDemo"), QStringLiteral("SB_GST")) + demo(QStringLiteral("ZOZ18SammelbriefDemo"), QStringLiteral("SB_GST")),
                  c.sbGst);
        EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    }
}

// The demo advisers are needed when the adviser's unit begins with 995, or when the clerk's does
// and the clerk module is on. The second and third case differ only in that module, and the fourth
// shows that the module alone is not enough.
TEST_P(TestdataModules, DemoAdvisersAreNeededForBranch995)
{
    const struct {
        const char *adviser;
        const char *clerk;
        bool clerkModule;
        bool needed;
    } cases[] = {{"995 01 01", "012 03 07", false, true},
                 {"012 03 07", "995 00 01", true, true},
                 {"012 03 07", "995 00 01", false, false},
                 {"012 03 07", "101 00 01", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.adviser) + " / " + c.clerk + (c.clerkModule ? " with" : " without") + " clerk module");
        setModule(SBIni->xSBModulSettings.xModulActive, c.clerkModule);
        // A new dialog is built for each case after the switch has been written, so it starts from
        // the stored module state.
        TFormTestdaten dialog(db(), m_form.get());
        dialog.cbBerater->setEditText(QString::fromLatin1(c.adviser));
        dialog.cbSachbearbeiter->setEditText(QString::fromLatin1(c.clerk));
        EXPECT_EQ(dialog.fNeedstestdaten(), c.needed);
    }
}

// With the tax adviser module on, the button for collective letters is disabled, while the one for
// single letters stays usable in both states. The pass with the module off proves that the button
// is not disabled for some other reason.
TEST_P(TestdataModules, TheTaxAdviserModuleOffersOnlySingleLetterTests)
{
    for (const bool taxAdvisers : {false, true}) {
        setModule(SBIni->xStBModulSettings.xModulActive, taxAdvisers);
        TFormTestdaten dialog(db(), m_form.get());
        EXPECT_EQ(dialog.BtnSammelbriefTest->isEnabled(), !taxAdvisers);
        EXPECT_TRUE(dialog.BtnEinzelbriefTest->isEnabled());
    }
}

// Too few demo rows or a refused write: a message, the dialog open, nothing written.
TEST_P(TestdataModules, AFailedOkWritesNothingAndKeepsTheDialogOpen)
{
    const QString einzel = QStringLiteral("ZOZ18EinzelbriefDemo");
    const QString sammel = QStringLiteral("ZOZ18SammelbriefDemo");
    // The two databases need different statements for the same refusal: SQLite raises the error
    // inside the trigger, PostgreSQL in a function that the trigger calls and that has to be
    // dropped separately.
    const bool sqlite = GetParam() == dbtSqlite;
    // Each case breaks the demo tables with prepare, expects message inside the one error shown,
    // and repairs them with undo. The trigger refuses only the row with ID 2, so rows written
    // before it have to be rolled back too.
    const struct {
        const char *what;
        QStringList prepare;
        // The second case has nothing here, so its deleted row stays deleted. It has to remain the
        // last one, or later cases would run with too few rows.
        QStringList undo;
        QString message;
    } cases[] = {
        {"the second collective row refused",
         sqlite ? QStringList{QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ZOZ18SammelbriefDemo WHEN NEW.ID = 2 "
                                             "BEGIN SELECT RAISE(ABORT, 'Zeile gesperrt'); END")}
                : QStringList{QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'Zeile gesperrt'; END $$ LANGUAGE plpgsql"),
                              QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ZOZ18SammelbriefDemo FOR EACH ROW WHEN (NEW.ID = 2) "
                                             "EXECUTE FUNCTION refuse()")},
         sqlite ? QStringList{QStringLiteral("DROP TRIGGER refuse")}
                : QStringList{QStringLiteral("DROP TRIGGER refuse ON ZOZ18SammelbriefDemo"), QStringLiteral("DROP FUNCTION refuse()")},
         QStringLiteral("Zeile gesperrt")},
        {"too few collective rows", {QStringLiteral("DELETE FROM ZOZ18SammelbriefDemo WHERE ID = 3")}, {},
         QStringLiteral("Die Tabelle ZOZ18SammelbriefDemo enthält weniger als 3 Demodatensätze.\nDie Testdaten wurden nicht gespeichert.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.clear();
        for (const QString &sql : c.prepare)
            db().exec(sql);
        // Read after prepare, so that a row deleted there is already missing from the names
        // compared later.
        const QStringList names = demo(einzel, QStringLiteral("NAME")) + demo(sammel, QStringLiteral("NAME"));
        TFormTestdaten dialog(db(), m_form.get());
        // show() does not block, so the test can call accept() itself and then see from the
        // visibility whether the dialog closed.
        dialog.show();
        dialog.EditEmpfaenger[3]->setText(QStringLiteral("Nie gespeichert"));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        const QStringList errors = m_ui.texts(QStringLiteral("error"));
        // This has to be an ASSERT, because first() must not be called on an empty list.
        ASSERT_EQ(errors.size(), 1);
        // Only a part is compared, since the database puts its own wording around the text raised
        // by the trigger.
        EXPECT_TRUE(errors.first().contains(c.message)) << errors.first().toStdString();
        // The names of both tables are compared, because a refusal in the collective table must
        // also undo a change to the single letter.
        EXPECT_EQ(demo(einzel, QStringLiteral("NAME")) + demo(sammel, QStringLiteral("NAME")), names);
        dialog.reject();
        for (const QString &sql : c.undo)
            db().exec(sql);
    }
}

// Each of the four commands opens the dialog on its own page shortly after the window opens.
TEST_P(TestdataModules, EachModuleCommandOpensItsPageWithItsHelp)
{
    // The page numbers serve three purposes: the expected tab, the expected help number and the
    // picture's file name.
    const struct {
        const char *handler;
        int page;
        const char *caption;
    } cases[] = {{"CallBackImportModul", 0, "OE-Routing"},
                 {"CallBackAdminMailModul", 1, "Mailmodul"},
                 {"CallBackStbModul", 2, "Steuerberater"},
                 {"CallBackModulSB", 3, "Sachbearbeiter"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        int result = 0;
        const bool shown = withModal<TFormModulKonfig>([&] { m_form->action(QString::fromLatin1(c.handler))->trigger(); },
                                                       [&](TFormModulKonfig &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modulkonfiguration"));
            // The dialog opens on the first tab and changes only when its event loop runs, so this
            // has to be checked before the wait.
            EXPECT_EQ(dialog.PageControlModulKonfig->currentIndex(), 0);
            EXPECT_EQ(dialog.HelpContext(), 55100);
            // Waits at most 50 times 20 ms, about one second, and stops as soon as the page is
            // right. qWait keeps processing events, without which the page could not change. For
            // page 0 the loop ends at once.
            for (int wait = 0; wait < 50 && dialog.PageControlModulKonfig->currentIndex() != c.page; ++wait)
                QTest::qWait(20);
            EXPECT_EQ(dialog.PageControlModulKonfig->currentIndex(), c.page);
            EXPECT_EQ(dialog.PageControlModulKonfig->tabText(c.page), QString::fromUtf8(c.caption));
            // The help number follows the page in steps of 100: page 2 expects 55100 + 200 =
            // 55300.
            EXPECT_EQ(dialog.HelpContext(), 55100 + 100 * c.page);
            ASSERT_NE(dialog.FrameRouting, nullptr);
            EXPECT_GE(dialog.FrameRouting->sgImport->rowCount(), 1);
            grabToFile(&dialog, QStringLiteral("modulkonfig-%1-%2").arg(c.page).arg(GetParam()));
            // The mail page has inner tabs of its own; the second gets a picture as well.
            if (c.page == 1) {
                dialog.PageControlMail->setCurrentIndex(1);
                grabToFile(&dialog, QStringLiteral("modulkonfig-beratermail-%1").arg(GetParam()));
            }
            QStringList notes;
            for (QLabel *label : dialog.PageControlModulKonfig->widget(c.page)->findChildren<QLabel *>())
                notes << label->text();
            if (c.page == 2) {
                EXPECT_TRUE(notes.join('|').contains(QStringLiteral("Dieses Modul benötigt keine weitere Konfiguration."))) << notes.join('|').toStdString();
            } else if (c.page == 3) {
                EXPECT_TRUE(notes.join('|').contains(QStringLiteral("SERVICECENT_SACHB als SB_SC"))) << notes.join('|').toStdString();
            }
            dialog.reject();
            // The result is read while the dialog is certain to exist; after the command has
            // returned the reference may no longer be valid.
            result = dialog.result();
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(result, QDialog::Rejected);
    }
}

// OK stores every switch and field; a module switched on shows on the next start's splash.
TEST_P(TestdataModules, OkStoresEveryModuleSettingAndTheNextSplashShowsIt)
{
    TMailModulSettings &m = SBIni->xMailModulSettings;
    // The switches start out off, so a true value found later can only come from OK. The mail
    // server is switched off too, because the two hint labels appear only without it.
    for (TSBSingleIni *setting : {m.xModulActive, SBIni->xImportModulSettings.xModulActive, SBIni->xKundenMailModulSettings.xModulActive,
                                  SBIni->xStBModulSettings.xModulActive, SBIni->xSBModulSettings.xModulActive,
                                  SBIni->xSBModulSettings.xSBListenEmpf, SBIni->xSBModulSettings.xSBListenKD,
                                  SBIni->xMailSettings.xMailServerActive})
        setModule(setting, false);
    {
        TFormModulKonfig dialog(m_form.get());
        // The dialog has not been shown yet, and isVisible() would be false for any of its
        // children. isHidden() tells whether the label itself was hidden.
        EXPECT_FALSE(dialog.LabelServerKunden->isHidden());
        EXPECT_FALSE(dialog.LabelServerBerater->isHidden());
        EXPECT_FALSE(dialog.FrameMailtext->isEnabled());
        EXPECT_FALSE(dialog.edtEMailSubjectKunden->isEnabled());
        dialog.cbModulMail->setChecked(true);
        EXPECT_FALSE(dialog.FrameMailtext->isEnabled()) << "the adviser mail was off when the dialog opened";
        for (QCheckBox *box : {dialog.cbModulImport, dialog.cbMailversandKundenAktiv, dialog.cbModulStb, dialog.cbModulSb,
                               dialog.cbSBListeErstellen, dialog.cbSBKDListeErstellen})
            box->setChecked(true);
        // Unlike the mail text frame, the customer mail fields follow their switch immediately.
        EXPECT_TRUE(dialog.edtEMailSubjectKunden->isEnabled());
        // A disabled widget still accepts changes from code, so the frame can be filled here
        // although a user could not reach it yet.
        dialog.FrameMailtext->cbSendEMail1->setChecked(true);
        dialog.FrameMailtext->EditMailSubject->setText(QStringLiteral("Ihre Liste"));
        dialog.edtEMailSubjectKunden->setText(QStringLiteral("Ihre Unterlagen"));
        dialog.edtEMailBodyKunden->setPlainText(QStringLiteral("{Briefanrede_1}\nbitte senden Sie uns bis {Datum} Ihre Unterlagen."));
        dialog.edtAbsenderEMailKunde->setText(QStringLiteral("kunden@sparkasse.example"));
        dialog.edtAbsenderEMailBerater->setText(QStringLiteral("berater@sparkasse.example"));
        // The blanks show that the number is trimmed before it is converted; 7 is what gets
        // stored.
        dialog.edMailTage->setText(QStringLiteral(" 7 "));
        int result = 0;
        // MyShowModal blocks until the callback accepts the dialog and then returns 1. A rejected
        // dialog returns 2, as the test of the refused OK shows.
        EXPECT_TRUE(withModal<TFormModulKonfig>([&] { result = dialog.MyShowModal(); }, [](TFormModulKonfig &shown) { shown.accept(); }));
        EXPECT_EQ(result, 1);
    }
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    for (TSBSingleIni *setting : {m.xModulActive, SBIni->xImportModulSettings.xModulActive, SBIni->xKundenMailModulSettings.xModulActive,
                                  SBIni->xStBModulSettings.xModulActive, SBIni->xSBModulSettings.xModulActive,
                                  SBIni->xSBModulSettings.xSBListenEmpf, SBIni->xSBModulSettings.xSBListenKD, m.xSendEMail1})
        EXPECT_TRUE(setting->ReadBoole()) << setting->xDescription.toStdString();
    EXPECT_EQ(m.xDays->ReadNum(), 7);
    EXPECT_EQ(m.xMailSubject->ReadAlpha(), QStringLiteral("Ihre Liste"));
    EXPECT_EQ(m.xKundenMailSubject->ReadAlpha(), QStringLiteral("Ihre Unterlagen"));
    // The text is stored as a list with one entry per line, so the line break typed above becomes
    // the border between two entries.
    EXPECT_EQ(m.xKundenMailBody->xValMemo, (QStringList{QStringLiteral("{Briefanrede_1}"), QStringLiteral("bitte senden Sie uns bis {Datum} Ihre Unterlagen.")}));
    EXPECT_EQ(m.xKundenMailAbsender->ReadAlpha(), QStringLiteral("kunden@sparkasse.example"));
    EXPECT_EQ(m.xBeraterMailAbsender->ReadAlpha(), QStringLiteral("berater@sparkasse.example"));
    {
        // Switched on by OK, the adviser mail is configured on the next opening.
        TFormModulKonfig dialog(m_form.get());
        EXPECT_TRUE(dialog.FrameMailtext->isEnabled());
        EXPECT_TRUE(dialog.FrameMailtext->EditMailSubject->isEnabled());
        // Once the frame is enabled, its fields react to the switch without reopening the dialog.
        dialog.cbModulMail->setChecked(false);
        EXPECT_FALSE(dialog.FrameMailtext->EditMailSubject->isEnabled());
    }

    // The program is ended and started again, since the splash shows the modules as they are read
    // at the start.
    finish();
    ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
    ASSERT_NE(m_form->Splash(), nullptr);
    // The entries on the splash are offset by one: module 1 stands at item 2 and module 6 at item
    // 7. The check mark must directly precede the name, so a module listed as switched off does
    // not match.
    for (int module = 1; module <= 6; ++module)
        EXPECT_TRUE(m_form->Splash()->itemText(module + 1).contains(QStringLiteral("\u2714 ") + QVModule->internGetName(module)))
            << m_form->Splash()->itemText(module + 1).toStdString();
}

// A refused OK keeps the dialog open and writes nothing, the mail text frame's settings included.
TEST_P(TestdataModules, ARefusedOkWritesNothing)
{
    TMailModulSettings &m = SBIni->xMailModulSettings;
    setModule(m.xModulActive, true);
    // Known old values are stored first, each different from what is typed below, so that any
    // write by the refused OK would show.
    ASSERT_EQ(m.xDays->Write(3), 1);
    ASSERT_EQ(m.xMailSubject->Write(QStringLiteral("Alt")), 1);
    ASSERT_EQ(m.xKundenMailSubject->Write(QStringLiteral("Alt Kunden")), 1);
    // Each case has exactly one reason for refusal: the first has a valid number of days but no
    // address, the other two have an address but no usable number.
    const struct {
        const char *what;
        bool address1;
        const char *days;
        QString message;
    } cases[] = {{"no address option", false, "5", QStringLiteral("Für den Mailversand muss mind. eine Zieladresse ausgewählt werden.")},
                 {"days no whole number", true, "5,5", QStringLiteral("\"5,5\" ist keine gültige ganze Zahl für die Arbeitstage in der Zukunft.")},
                 {"days no number", true, "abc", QStringLiteral("\"abc\" ist keine gültige ganze Zahl für die Arbeitstage in der Zukunft.")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.clear();
        TFormModulKonfig dialog(m_form.get());
        int result = 0;
        // shown is the same object as dialog. A refused accept() leaves the modal loop running, so
        // the checks are made in here and reject() is needed at the end for MyShowModal to return.
        EXPECT_TRUE(withModal<TFormModulKonfig>([&] { result = dialog.MyShowModal(); }, [&](TFormModulKonfig &shown) {
            shown.FrameMailtext->cbSendEMail1->setChecked(c.address1);
            shown.FrameMailtext->cbSendEMail2->setChecked(false);
            shown.FrameMailtext->EditMailSubject->setText(QStringLiteral("Neu"));
            shown.edtEMailSubjectKunden->setText(QStringLiteral("Neu Kunden"));
            // The box is set to the opposite of the stored value, whatever that is. Box and
            // setting must therefore still differ after the refused OK.
            shown.cbModulStb->setChecked(!SBIni->xStBModulSettings.xModulActive->ReadBoole());
            shown.edMailTage->setText(QString::fromLatin1(c.days));
            shown.accept();
            EXPECT_TRUE(shown.isVisible());
            EXPECT_TRUE(m_ui.hasShown(c.message)) << m_ui.texts().join(" | ").toStdString();
            EXPECT_EQ(m.xDays->ReadNum(), 3);
            EXPECT_EQ(m.xMailSubject->ReadAlpha(), QStringLiteral("Alt"));
            EXPECT_EQ(m.xKundenMailSubject->ReadAlpha(), QStringLiteral("Alt Kunden"));
            EXPECT_NE(SBIni->xStBModulSettings.xModulActive->ReadBoole(), shown.cbModulStb->isChecked());
            shown.reject();
        }));
        EXPECT_EQ(result, 2);
    }
}

// The switches enable what depends on them; unticking the clerks clears both clerk lists.
TEST_P(TestdataModules, SwitchesEnableTheirFieldsAndUntickingClerksClearsTheirLists)
{
    // The mail server is on this time, so both hint labels must be hidden. With a target address
    // stored, the later OK cannot be refused for lack of one.
    for (TSBSingleIni *setting : {SBIni->xSBModulSettings.xModulActive, SBIni->xSBModulSettings.xSBListenEmpf, SBIni->xSBModulSettings.xSBListenKD,
                                  SBIni->xMailSettings.xMailServerActive, SBIni->xMailModulSettings.xSendEMail1})
        setModule(setting, true);
    TFormModulKonfig dialog(m_form.get());
    EXPECT_TRUE(dialog.LabelServerKunden->isHidden());
    EXPECT_TRUE(dialog.LabelServerBerater->isHidden());
    const struct {
        const char *what;
        QCheckBox *box;
        QList<QWidget *> dependents;
    } cases[] = {{"customer mail", dialog.cbMailversandKundenAktiv, {dialog.edtEMailSubjectKunden, dialog.edtEMailBodyKunden}},
                 {"clerks", dialog.cbModulSb, {dialog.cbSBListeErstellen, dialog.cbSBKDListeErstellen}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Switching on, off and on again proves both directions and leaves the boxes enabled for
        // the steps that follow.
        for (const bool on : {true, false, true}) {
            c.box->setChecked(on);
            for (QWidget *dependent : c.dependents)
                EXPECT_EQ(dependent->isEnabled(), on);
        }
    }
    dialog.cbSBListeErstellen->setChecked(true);
    dialog.cbSBKDListeErstellen->setChecked(true);
    // Both lists are ticked just before, so the checks show that they are cleared and not merely
    // disabled. OK then stores false for all three settings, which were on at the start.
    dialog.cbModulSb->setChecked(false);
    EXPECT_FALSE(dialog.cbSBListeErstellen->isChecked());
    EXPECT_FALSE(dialog.cbSBKDListeErstellen->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (TSBSingleIni *setting : {SBIni->xSBModulSettings.xModulActive, SBIni->xSBModulSettings.xSBListenEmpf, SBIni->xSBModulSettings.xSBListenKD})
        EXPECT_FALSE(setting->ReadBoole()) << setting->xDescription.toStdString();
}

// Each test runs once per database, with backendName supplying the name for the parameter. The
// casts are needed because the fixture's parameter is an int.
INSTANTIATE_TEST_SUITE_P(Backends, TestdataModules, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), backendName);

} // namespace
} // namespace kelmirad::test
