// The routing window and the small administration dialogs on a started program, each grabbed.
#include "ModalWindow.h"
#include "ProgramRunFixture.h"

#include "MainDatabaseFixture.h"

#include "clsBerater.h"
#include "clsBeraterChange.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsPapierkategorie.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "DocxDocument.h"
#include "frmBerater.h"
#include "frmBeraterAddNr.h"
#include "frmBeraterChange.h"
#include "frmBeraterImport.h"
#include "frmImportBerater.h"
#include "clsBeraterImport.h"
#include "clsRunDriver.h"
#include "Clock.h"
#include "frmBrieftypSelect.h"
#include "frmCreateDoc.h"
#include "frmFelderAnzeigen.h"
#include "frmFelderSelect.h"
#include "clsFeld.h"
#include "frmMailDialogs.h"
#include "frmPapKat.h"
#include "tools.h"
#include "uFilteredList.h"
#include "uFrmEmpfaengerDefault.h"
#include "uFrmSperrPerson.h"
#include "uSignatureFiles.h"
#include "uWidgetRunDialogs.h"

#include "WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

using namespace kelmirad;

namespace {

using test::withModal;

// The text of the error a severe report raises, as the program's application object shows it.
QString raised(const std::function<void()> &action)
{
    // Just ProgramError is caught, so another exception still reaches the test framework. An
    // action that ends normally gives a null QString, which compares equal to an empty one; a case
    // can therefore expect {} where no error is raised.
    try {
        action();
    } catch (const ProgramError &e) {
        return e.text();
    }
    return QString();
}

// The parameter is the database backend, so each test of the suite starts the program anew on the
// backend it is given. Expectations about stored data go through scalar(), which asks the database
// itself and not the window under test.
class AdminWindows : public test::ProgramRunTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        // The result is kept and not asserted at once, so that a missing PostgreSQL server gets
        // its own message first. FAIL() and ASSERT_TRUE both leave SetUp, and the second one
        // prints what the program had reported while starting.
        const bool started = startOnBackend(GetParam());
        if (GetParam() == dbtPostgres && !m_server->available())
            FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
        ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
        // Many tests compare m_ui.texts() with an exact list. Messages left over from the start
        // would break those comparisons.
        m_ui.clear();
    }
    // Returns the first column of the first row. Without a row the result is an invalid QVariant,
    // which reads as 0 through toInt(), as an empty string through toString() and as true through
    // isNull().
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = m_data->DatabaseDaten.exec(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }
};

// One rule is taken through its whole life: created in the dialog, read back from grid and table,
// then opened again and given another adviser. The second half needs the row that the first half
// stored.
TEST_P(AdminWindows, RoutingRulesAreAddedAndChangedThroughTheirDialog)
{
    ASSERT_NE(cBeraterChange, nullptr);
    ASSERT_NE(cBerater, nullptr);
    // The server databases start without advisers.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM Berater")).toInt() == 0) {
        // The adviser number packs the three parts of the key, with two digits each for the second
        // and third: 101, 1, 1 gives 101 * 10000 + 1 * 100 + 1 = 1010101, and 205, 1, 1 gives
        // 2050101. Rows inserted by hand must keep number and parts in step.
        m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES "
                                                  "(101, 1, 1, 1010101, 'Krüger', 'Jürgen'), (205, 1, 1, 2050101, 'Weiß', 'Matthias')"));
        // The rows were inserted by plain SQL and not through cBerater, so it is queried again
        // before the frame gets it. The dialog below needs at least one adviser to choose.
        cBerater->Requery();
    }
    TFrameBeraterRouting frame(*cBeraterChange, cBerater);
    frame.Fill();
    // One row is expected before a rule is added and two afterwards, with the new rule in row 0.
    // The row count is therefore not the number of rules.
    EXPECT_EQ(frame.sgImport->rowCount(), 1);
    EXPECT_FALSE(frame.ButtonAendern->isEnabled());
    EXPECT_EQ(frame.sgImport->columnWidth(4), 300);

    // Lives outside both dialogs: the first one sets it to the chosen adviser, and the second one
    // must show the same text again.
    QString adviser;
    withModal<TFormBeraterChange>([&] { frame.ButtonNeu->click(); }, [&](TFormBeraterChange &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Beraterzuordnung erstellen"));
        EXPECT_TRUE(dialog.EditGST->isEnabled());
        ASSERT_GT(dialog.ComboBerater->count(), 0);
        // Nothing is preselected, so accepting right away reaches the check for a missing adviser
        // below.
        EXPECT_EQ(dialog.ComboBerater->currentIndex(), -1);
        dialog.EditGST->setText(QStringLiteral("12"));
        dialog.EditSC->setText(QStringLiteral("*"));
        dialog.EditBP->setText(QStringLiteral("7"));
        // This switches a mode of the shared cError object, which the last line of the test
        // switches off again.
        cError->SetInteractive(true);
        // The text is compared by its end because a report puts its own prefix before the message.
        // The exception leaves accept() before the dialog closes, so the same dialog can be
        // completed and accepted afterwards.
        EXPECT_TRUE(raised([&] { dialog.accept(); }).endsWith(QStringLiteral("Ungültiger Berater")));
        EXPECT_TRUE(dialog.isVisible());
        dialog.ComboBerater->setCurrentIndex(0);
        adviser = dialog.ComboBerater->currentText();
        test::grabToFile(&dialog, QStringLiteral("routing-dialog"));
        dialog.accept();
    });
    // The combo box shows a formatted key, so it is turned back into the number that the table
    // stores. A result of 0 would also match a missing row in scalar(), hence the check for a
    // positive number first.
    const int number = TBeraterChangeEdit::NumberFromKey(adviser);
    ASSERT_GT(number, 0);
    ASSERT_EQ(frame.sgImport->rowCount(), 2);
    // The three cells are joined for one comparison: the input 12, * and 7 comes back as 012, *
    // and 07. Numbers are padded to the width of their part, while the wildcard stays as typed.
    EXPECT_EQ(frame.sgImport->item(0, 0)->text() + frame.sgImport->item(0, 1)->text() + frame.sgImport->item(0, 2)->text(), QStringLiteral("012*07"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BeraterNr FROM BeraterChange WHERE EMPF_GST = '012'")).toInt(), number);

    // The change button was disabled while no rule was selected, and click() does nothing on a
    // disabled button. Without a current cell the dialog would not open.
    frame.sgImport->setCurrentCell(0, 0);
    withModal<TFormBeraterChange>([&] { frame.ButtonAendern->click(); }, [&](TFormBeraterChange &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Beraterzuordnung bearbeiten"));
        EXPECT_FALSE(dialog.EditGST->isEnabled());
        EXPECT_EQ(dialog.EditGST->text(), QStringLiteral("012"));
        EXPECT_EQ(dialog.ComboBerater->currentText(), adviser);
        // Takes the last adviser in the list, whoever that is on this backend. That is why the
        // expected grid text below is built from the number read back from the table and not from
        // a fixed name.
        dialog.ComboBerater->setCurrentIndex(dialog.ComboBerater->count() - 1);
        dialog.accept();
    });
    const int changed = scalar(QStringLiteral("SELECT BeraterNr FROM BeraterChange WHERE EMPF_GST = '012'")).toInt();
    EXPECT_EQ(frame.sgImport->item(0, 3)->text(), BuildBeraterKey2(changed));
    frame.resize(700, 300);
    test::grabToFile(&frame, QStringLiteral("routing-frame"));
    cError->SetInteractive(false);
}

TEST_P(AdminWindows, CreateDocWindowCreatesACopy)
{
    // The Word extension has to be set before the dialog runs: the user types just "Neu", and the
    // file expected at the end is "Neu.docx".
    ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    QTemporaryDir folder;
    auto doc = DocxDocument::create();
    doc->saveAs(QDir(folder.path()).filePath(QStringLiteral("Muster.docx")));
    // The folder holds two documents, yet the list is expected to offer one. A document whose name
    // starts with "@" is left out of the choice.
    doc->saveAs(QDir(folder.path()).filePath(QStringLiteral("@Block.docx")));
    TFormCreateDoc dialog(m_form.get());
    dialog.xFolder = folder.path();
    withModal<TFormCreateDoc>([&] { dialog.exec(); }, [&](TFormCreateDoc &shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Dokument anlegen"));
        ASSERT_EQ(shown.ListDocuments->count(), 1);
        // The list can be used once copying is ticked. Ticking it without choosing a document
        // makes the first accept() warn and keep the dialog open, which the second accept()
        // further down relies on.
        EXPECT_FALSE(shown.ListDocuments->isEnabled());
        shown.EditName->setText(QStringLiteral("Neu"));
        shown.CheckCopy->setChecked(true);
        shown.accept();
        EXPECT_EQ(m_ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Bitte erst ein Dokument auswählen.")});
        shown.ListDocuments->setCurrentRow(0);
        test::grabToFile(&shown, QStringLiteral("create-doc"));
        shown.accept();
    });
    // The name is handed back without its extension, although the file on disk has one.
    EXPECT_EQ(dialog.xFileName, QStringLiteral("Neu"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Neu.docx"))));
}

TEST_P(AdminWindows, LetterTypeChoiceKeepsAnUnknownTypeUnlessChosen)
{
    // Each row gives the stored type, the two button states expected on opening, the button to
    // press and the type expected afterwards. "E" opens with neither button checked, just like the
    // unknown "B"; "S" is the one type here that shows its button. With choose left null nothing
    // is pressed and the type must come back unchanged.
    const struct {
        const char *typ;
        bool einzel;
        bool sammel;
        QRadioButton *TFormBrieftypSelect::*choose;
        const char *result;
    } cases[] = {
        {"B", false, false, nullptr, "B"},
        {"S", false, true, nullptr, "S"},
        {"S", false, true, &TFormBrieftypSelect::RadioEinzel, "E"},
        {"E", false, false, &TFormBrieftypSelect::RadioSammel, "S"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typ);
        TFormBrieftypSelect dialog(m_form.get());
        dialog.Prepare(QStringLiteral("KREDIT"), QString::fromLatin1(c.typ));
        EXPECT_EQ(dialog.RadioEinzel->isChecked(), c.einzel);
        EXPECT_EQ(dialog.RadioSammel->isChecked(), c.sammel);
        // choose is a pointer to a member that is itself a pointer to a button, so it is first
        // bound to this dialog and then dereferenced. Each case has its own dialog, so no button
        // state carries over to the next.
        if (c.choose)
            (dialog.*c.choose)->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.xTyp, QString::fromLatin1(c.result));
        // The title and the picture are the same matter for every case, so they are dealt with in
        // the first one.
        if (QLatin1String(c.typ) == QLatin1String("B")) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Brieftyp ändern"));
            test::grabToFile(&dialog, QStringLiteral("letter-type"));
        }
    }
}

TEST_P(AdminWindows, FieldUseListsEachSection)
{
    ASSERT_NE(cVorlage, nullptr);
    ASSERT_NE(VorlageFeld, nullptr);
    const int nr = cVorlage->PutVorlage(QStringLiteral("FELDTEST"));
    ASSERT_GT(nr, 0);
    // Sections are numbered from 1 while the lists are indexed from 0: section 5 appears in
    // Lists[4] and section 2 in Lists[1]. NAME is inserted before ANREDE but expected after it, so
    // the list is sorted by name and does not follow the order of insertion.
    m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO VorlageFeld (Vorlagenr, AbschnittNr, FeldName) VALUES (?, 5, 'NAME'), (?, 5, 'ANREDE'), "
                                              "(?, 2, 'SEITE')"),
                               {nr, nr, nr});
    TFormFelderAnzeigen dialog(*cVorlage, *VorlageFeld, m_form.get());
    dialog.Prepare(QStringLiteral("FELDTEST"));
    EXPECT_EQ(dialog.xVorlageNr, nr);
    EXPECT_EQ(dialog.LabelVorlage->text(), QStringLiteral("FELDTEST"));
    EXPECT_EQ(dialog.Pages->tabText(0), QStringLiteral("Dokument"));
    ASSERT_EQ(dialog.Lists[4]->count(), 2);
    EXPECT_EQ(dialog.Lists[4]->item(0)->text(), QStringLiteral("ANREDE"));
    EXPECT_EQ(dialog.Lists[1]->count(), 1);
    EXPECT_EQ(dialog.Lists[0]->count(), 0);
    test::grabToFile(&dialog, QStringLiteral("field-use"));
}

TEST_P(AdminWindows, PaperCategoryNewAndUnreadableSheetCount)
{
    ASSERT_NE(cPapierKategorie, nullptr);
    TFormPapierKategorie dialog(*cPapierKategorie, m_form.get());
    // An empty name prepares a new category with the defaults checked below. They are accepted
    // unchanged, so the row is stored under the name "<neu>", and the second dialog opens exactly
    // that row.
    ASSERT_TRUE(dialog.Prepare(QString()));
    EXPECT_EQ(dialog.Frame->LabelID->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.Frame->EditName->text(), QStringLiteral("<neu>"));
    EXPECT_EQ(dialog.Frame->SpinMaxSeiten->value(), 999);
    test::grabToFile(&dialog, QStringLiteral("paper-category"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Papierkategorie WHERE Bezeichnung = '<neu>'")).toInt(), 1);

    TFormPapierKategorie again(*cPapierKategorie, m_form.get());
    ASSERT_TRUE(again.Prepare(QStringLiteral("<neu>")));
    // Emptying the line edit inside the spin box leaves text that cannot be read as a number, a
    // state that setValue() could not produce.
    again.Frame->SpinMaxSeiten->findChild<QLineEdit *>()->clear();
    again.Frame->EditName->setText(QStringLiteral("geändert"));
    again.accept();
    // Rejected is 0, which is also a QDialog's result before it is closed. Here it means that
    // accept() stopped at the unreadable count, and the query below confirms that the new name was
    // not stored either.
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Datensatz kann nicht geholt werden.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Papierkategorie WHERE Bezeichnung = 'geändert'")).toInt(), 0);
}

TEST_P(AdminWindows, PersonSperrenOpensTheBlockedPersonsAndStoresThroughTheEditor)
{
    QAction *command = m_form->action(QStringLiteral("ActionPersonSperrenExecute"));
    // trigger() has no effect on a disabled action, so this check comes first; otherwise the test
    // would wait for a window that never opens.
    ASSERT_TRUE(command->isEnabled());
    withModal<TFrmSperrPerson>([&] { command->trigger(); }, [&](TFrmSperrPerson &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Person sperren (Datenschutz)"));
        // The editor is opened from inside the list window, so the two modal calls are nested:
        // click() comes back once the editor has closed, and just then is the list checked for the
        // new entry.
        withModal<TFrmSperrPersonEdit>([&] { window.ButtonNew->click(); }, [&](TFrmSperrPersonEdit &editor) {
            EXPECT_EQ(editor.EditPersonennummer->text(), QStringLiteral("0"));
            // "47x" is not a number, so accept() reports it and leaves the editor open. The
            // corrected number then goes through the same dialog.
            editor.EditPersonennummer->setText(QStringLiteral("47x"));
            editor.accept();
            EXPECT_EQ(m_ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Personennummer ist ungültig.")});
            editor.EditPersonennummer->setText(QStringLiteral("4711"));
            editor.EditBezeichnung->setText(QStringLiteral("Krüger"));
            test::grabToFile(&editor, QStringLiteral("blocked-person-editor"));
            editor.accept();
        });
        // The list has picked up the new row without being reopened, and the label uses the
        // singular for a count of one.
        EXPECT_EQ(window.List->LabelCount->text(), QStringLiteral("1 Datensatz"));
        test::grabToFile(&window, QStringLiteral("blocked-persons"));
        window.accept();
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT Bezeichnung FROM SperrPerson WHERE Personennummer = 4711")).toString(), QStringLiteral("Krüger"));
}

TEST_P(AdminWindows, MailEmpfaengerFiltersHidesColumnsAndExportsWhatItShows)
{
    for (const char *row : {"(4711, 'Krüger', 1010101, 'kim.krueger@sparkasse.de')", "(4712, 'Kraus', 1010101, 'karl.kraus@sparkasse.de')", "(4713, 'Schön', 2050101, '')"})
        m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO EmpfaengerDefault (Personennummer, Bezeichnung, Beraternummer, EMailAn) VALUES ")
                                   + QString::fromUtf8(row));
    QTemporaryDir dir;
    // Named without an extension on purpose: the export adds ".csv", and the import and the final
    // comparison use the name with it.
    const QString file = dir.filePath(QStringLiteral("export"));
    QAction *command = m_form->action(QStringLiteral("ActionEmpfaengerDefaultExecute"));
    ASSERT_TRUE(command->isEnabled());
    withModal<TFrmEmpfaengerDefault>([&] { command->trigger(); }, [&](TFrmEmpfaengerDefault &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Freigabe Mailversand"));
        EXPECT_EQ(window.List->LabelCount->text(), QStringLiteral("3 Datensätze"));
        // The filter ignores case and takes * as a wildcard: "KR*s" fits Kraus but not Krüger,
        // which has no s, so 1 of 3 remains. The plain "kr" below fits both without having to
        // cover the whole name.
        window.List->SetFilter(TEmpfaengerDefaultList::cName, QStringLiteral("KR*s"));
        EXPECT_EQ(window.List->LabelCount->text(), QStringLiteral("1 von 3 Datensätzen"));
        window.List->SetFilter(TEmpfaengerDefaultList::cName, QStringLiteral("kr"));
        EXPECT_EQ(window.List->LabelCount->text(), QStringLiteral("2 von 3 Datensätzen"));
        // The hidden columns decide what the file contains. With the adviser number and the
        // columns from cCC to cFehler hidden, the number, the name and the first address remain,
        // and those three make up the header line compared at the end.
        window.List->SetColumnHidden(TEmpfaengerDefaultList::cBeraternummer, true);
        for (int c = TEmpfaengerDefaultList::cCC; c <= TEmpfaengerDefaultList::cFehler; ++c)
            window.List->SetColumnHidden(c, true);
        test::grabToFile(&window, QStringLiteral("mail-release-list"));

        // Answers are queued before the call that asks for them, because ExportEntries() runs
        // through its file question without giving the test another turn.
        m_ui.pushAnswer(file);
        window.ExportEntries();
        EXPECT_EQ(m_ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("CSV Datei erfolgreich erstellt")});

        // The export imports back; the result comes in its own window.
        QString resultTitle;
        withModal<TFrmEmpfaengerDefaultImportQuery>([&] { window.ImportEntries(); }, [&](TFrmEmpfaengerDefaultImportQuery &query) {
            // Both options start ticked. No file is entered yet, so the first accept() brings the
            // message and the query stays open for the second try.
            EXPECT_TRUE(query.CheckNew->isChecked() && query.CheckExisting->isChecked());
            query.accept();
            EXPECT_EQ(m_ui.texts(QStringLiteral("information")).last(), QStringLiteral("Es muss eine gültige Import-Datei ausgewählt werden."));
            query.EditFile->setText(file + QStringLiteral(".csv"));
            // The result window is opened from within accept() and blocks there in its own event
            // loop. The timer must be set beforehand so that it fires inside that loop, fetches
            // the window as the active modal widget and closes it. Set after accept(), it would
            // come too late.
            QTimer::singleShot(0, [&] {
                auto *log = qobject_cast<TFrmEMailValidateLog *>(QApplication::activeModalWidget());
                ASSERT_NE(log, nullptr);
                resultTitle = log->windowTitle();
                log->accept();
            });
            query.accept();
        });
        // An ASSERT inside the timer's function leaves just that function, so the title copied out
        // of it is what shows that the result window was really met.
        EXPECT_EQ(resultTitle, QStringLiteral("Ergebnis Import"));
        // The same two persons came back, so no row was added: the total is still 3, and the
        // filter set before the import still applies.
        EXPECT_EQ(window.List->LabelCount->text(), QStringLiteral("2 von 3 Datensätzen"));

        // Editing needs a single entry. With two rows selected EditEntry() answers with a message
        // and opens nothing, so the selection is cleared before one row is made current.
        window.List->View->selectAll();
        window.EditEntry();
        EXPECT_EQ(m_ui.texts(QStringLiteral("information")).last(), QStringLiteral("Bearbeiten bei Multiselekt nicht möglicht."));
        window.List->View->clearSelection();
        window.List->View->setCurrentIndex(window.List->View->model()->index(0, 0));
        withModal<TFrmEmpfaengerDefaultEdit>([&] { window.EditEntry(); }, [&](TFrmEmpfaengerDefaultEdit &editor) {
            EXPECT_EQ(editor.EditPersonennummer->text(), QStringLiteral("4711"));
            editor.EditCC->setText(QStringLiteral("cc.post@sparkasse.de"));
            test::grabToFile(&editor, QStringLiteral("mail-release-editor"));
            editor.accept();
        });
        window.accept();
    });
    QFile exported(file + QStringLiteral(".csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The file is compared byte by byte, which is why it was opened without text mode: lines end
    // in CR LF, and ü is the single byte FC, not its two UTF-8 bytes. The hex escape in the
    // literal ends before the g, which is no hex digit. Person 4713 is missing because the filter
    // hid him.
    EXPECT_EQ(exported.readAll(), QByteArray("Personennummer;Name;EMailAn\r\n4711;Kr\xFCger;kim.krueger@sparkasse.de\r\n4712;Kraus;karl.kraus@sparkasse.de\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EMailCC FROM EmpfaengerDefault WHERE Personennummer = 4711")).toString(), QStringLiteral("cc.post@sparkasse.de"));
}

TEST_P(AdminWindows, VariablesWindowCopiesAPlaceholderAndInventoriesOnClosing)
{
    ASSERT_NE(Feld, nullptr);
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM Feld WHERE Kategorie = 1")).toInt() == 0)
        m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('NAME', 'Name des Kunden', 1)"));
    const int nr = cVorlage->PutVorlage(QStringLiteral("VARIABLENTEST"));
    ASSERT_GT(nr, 0);
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("VARIABLENTEST.docx"));
    DocxDocument::create()->saveAs(file);

    TFormFelderSelect window(m_data->DatabaseDaten, *Feld, *cVorlage, m_form.get());
    // Showing the window also opens the template for editing. The call is recorded in m_shell, so
    // the test can check the operation.
    ASSERT_TRUE(window.Show(nr, file));
    EXPECT_TRUE(window.xIsAlreadyVisible);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(m_shell.calls().size(), 1);
    EXPECT_EQ(m_shell.calls()[0].operation, Shell::Operation::Edit);
    EXPECT_EQ(window.Pages->tabText(1), QStringLiteral("Berater"));

    // The clipboard gets a text first, so that finding it empty afterwards proves that Copy()
    // without a selection clears it. On a clipboard that was empty from the start the check would
    // say nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
    window.Copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(m_ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Bitte erst einen Eintrag auswählen.")});
    ASSERT_GT(window.Lists[0]->count(), 0);
    window.Lists[0]->setCurrentRow(0);
    // The first name depends on the data of the backend, so both the name and its description are
    // looked up and not written into the test. The copied form puts the name in braces, for
    // example {NAME}.
    const QString name = window.Lists[0]->item(0)->text();
    QString description;
    Feld->GetDescr(name, description);
    EXPECT_EQ(window.MemoDescription->toPlainText(), description);
    window.ButtonCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1Char('{') + name + QLatin1Char('}'));
    test::grabToFile(&window, QStringLiteral("variables"));

    // The close box saves: the template is inventoried.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.xIsAlreadyVisible);
    // A missing row would give an invalid QVariant, which also counts as null, so this shows both
    // that the template row is there and that closing the window filled its date.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Datum FROM Vorlage WHERE Vorlagenr = ?"), {nr}).isNull());
}

TEST_P(AdminWindows, OrganisationWindowAddsABranchAndAnEmployeeThroughItsDialogs)
{
    // The tests below count nodes exactly, so rows that the backend brings along are removed
    // first. What remains is one branch with one employee.
    m_data->DatabaseDaten.exec(QStringLiteral("DELETE FROM Berater"));
    m_data->DatabaseDaten.exec(QStringLiteral("DELETE FROM GST"));
    m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang, GST_Telefon) VALUES (12, 'Filiale Mitte', '0711 1')"));
    m_data->DatabaseDaten.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_UGrafik1) "
                                              "VALUES (12, 3, 7, 120307, 'Krüger', 'Jürgen', '/bilder/k.png')"));
    ASSERT_NE(Sachbearbeiter, nullptr);
    // The clerks' instance holds an employee as a run would: the command makes it read him again.
    Sachbearbeiter->Requery();
    // Reading the employee puts him into the cache. The check that the cache is not empty gives
    // meaning to the one near the end, where it must be empty because the command made the
    // instance start afresh.
    ASSERT_EQ(Sachbearbeiter->GetBerater(120307), 1);
    ASSERT_GT(Sachbearbeiter->GetBeraterCache().Cn(), 0);
    // The employee number dialog comes through the run dialogs, as the program installs them.
    TWidgetRunDialogs runDialogs(m_form.get());
    SetRunDialogs(&runDialogs);
    // The program keeps a pointer to an object on this stack. The guard is declared after
    // runDialogs and therefore runs before it is destroyed, also when an ASSERT leaves the test
    // early, so the pointer is never left dangling.
    const auto uninstall = qScopeGuard([] { SetRunDialogs(nullptr); });
    QAction *command = m_form->action(QStringLiteral("CallBackBerater"));
    ASSERT_TRUE(command->isEnabled());
    withModal<TFormBerater>([&] { command->trigger(); }, [&](TFormBerater &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("OE-Datenbank"));
        ASSERT_EQ(window.Tree->topLevelItemCount(), 1);
        QTreeWidgetItem *branch = window.Tree->topLevelItem(0);
        EXPECT_EQ(branch->text(0), QStringLiteral("012 Filiale Mitte"));
        ASSERT_EQ(branch->childCount(), 1);
        EXPECT_EQ(branch->child(0)->text(0), QStringLiteral("012 03 07 Krüger, Jürgen"));
        EXPECT_FALSE(branch->icon(0).isNull());
        // Each node shows its kind's picture.
        const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
        EXPECT_EQ(picture(branch->icon(0)), picture(QIcon(QStringLiteral(":/icons/organisation.png"))));
        EXPECT_EQ(picture(branch->child(0)->icon(0)), picture(QIcon(QStringLiteral(":/icons/person.png"))));
        // On opening, the first branch is current and its details are shown but locked. Copying
        // applies to an employee, so that command is off here and comes on once the employee is
        // selected.
        EXPECT_EQ(window.Tree->currentItem(), branch);
        EXPECT_EQ(window.Details->currentWidget(), window.FrameGST);
        EXPECT_FALSE(window.FrameGST->isEnabled());
        EXPECT_FALSE(window.action(QStringLiteral("ActionBeraterCopy"))->isEnabled());

        // Selecting the employee shows him read-only, the browse buttons off.
        window.Tree->setCurrentItem(branch->child(0));
        EXPECT_EQ(window.Details->currentWidget(), window.FrameBerater);
        EXPECT_EQ(window.FrameBerater->Edit(QStringLiteral("Ber_Name"))->text(), QStringLiteral("Krüger"));
        EXPECT_EQ(window.FrameBerater->Edit(QStringLiteral("Ber_UGrafik1"))->text(), QStringLiteral("/bilder/k.png"));
        EXPECT_TRUE(window.FrameBerater->Edit(QStringLiteral("Ber_Name"))->isReadOnly());
        EXPECT_EQ(window.FrameBerater->Edit(QStringLiteral("Ber_E_Mail"))->maxLength(), 50) << "no longer than the column";
        EXPECT_FALSE(window.FrameBerater->BrowseButtons.first()->isEnabled());
        EXPECT_TRUE(window.action(QStringLiteral("ActionBeraterCopy"))->isEnabled());

        // A branch: the number dialog refuses one that exists and stays open; the edit dialog stores.
        withModal<TFormGSTAddNr>([&] { window.AddGST(); }, [&](TFormGSTAddNr &number) {
            // Branch 12 exists already. The refusal must leave the number dialog open, because the
            // free number 20 is entered into the same one.
            number.EditGST->setText(QStringLiteral("12"));
            number.accept();
            EXPECT_TRUE(number.isVisible());
            EXPECT_EQ(m_ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Geschäftsstelle \n12 (Filiale Mitte) \nbereits vorhanden.")});
            number.EditGST->setText(QStringLiteral("20"));
            // Accepting a free number opens the edit dialog from within accept(). As with the
            // import result, the timer is set first so that it fires in that dialog's event loop.
            QTimer::singleShot(0, [&] {
                auto *edit = qobject_cast<TFormGSTAdd *>(QApplication::activeModalWidget());
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->windowTitle(), QStringLiteral("Geschäftsstelle bearbeiten"));
                EXPECT_EQ(edit->Frame->LabelOE->text(), QStringLiteral("020"));
                edit->Frame->Edits[QStringLiteral("GST_Bezeichnung_lang")]->setText(QStringLiteral("Filiale Nord"));
                edit->Frame->Edits[QStringLiteral("GST_Telefon")]->setText(QStringLiteral("0711 20"));
                test::grabToFile(edit, QStringLiteral("organisation-branch"));
                edit->accept();
            });
            number.accept();
        });
        ASSERT_EQ(window.Tree->topLevelItemCount(), 2);
        // The new branch has become the current node. The employee added next depends on that,
        // since his branch number is taken from the selection.
        EXPECT_EQ(window.Tree->currentItem()->text(0), QStringLiteral("020 Filiale Nord"));

        // An employee under the new branch: the phone comes from the branch.
        bool numberAsked = false;
        // Two dialogs follow each other here, each opened while the one before is still finishing.
        // The outer timer meets the number dialog and sets the inner timer before accepting, so
        // that the inner one meets the edit dialog.
        QTimer::singleShot(0, [&] {
            auto *number = qobject_cast<TFormBeraterAddNr *>(QApplication::activeModalWidget());
            ASSERT_NE(number, nullptr);
            numberAsked = true;
            EXPECT_EQ(number->windowTitle(), QStringLiteral("Mitarbeiter anlegen"));
            EXPECT_EQ(number->EditGST->text(), QStringLiteral("020"));
            EXPECT_TRUE(number->EditGST->isReadOnly());
            number->EditSC->setText(QStringLiteral("01"));
            number->EditBP->setText(QStringLiteral("02"));
            QTimer::singleShot(0, [&] {
                auto *edit = qobject_cast<TFormBeraterAdd *>(QApplication::activeModalWidget());
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->windowTitle(), QStringLiteral("Mitarbeiter bearbeiten"));
                EXPECT_EQ(edit->Frame->LabelGST->text() + edit->Frame->LabelSC->text() + edit->Frame->LabelBP->text(), QStringLiteral("0200102"));
                // The phone number was given to branch 20 a few steps earlier and is filled in for
                // its new employee, so the branch has to be created first.
                EXPECT_EQ(edit->Frame->Edit(QStringLiteral("Ber_Telefon"))->text(), QStringLiteral("0711 20"));
                EXPECT_TRUE(edit->Frame->BrowseButtons.first()->isEnabled());
                edit->Frame->Edit(QStringLiteral("Ber_Name"))->setText(QStringLiteral("Weiß"));
                edit->Frame->Edit(QStringLiteral("Ber_Unterschrift1"))->setText(QStringLiteral("weiss.docx"));
                edit->Frame->CheckDoNotRefresh->setChecked(true);
                test::grabToFile(edit, QStringLiteral("organisation-employee"));
                edit->accept();
            });
            number->accept();
        });
        window.AddBerater();
        // The checks inside the timer's function cannot end the test themselves. This flag shows
        // that the number dialog really appeared and was dealt with.
        EXPECT_TRUE(numberAsked);
        ASSERT_EQ(window.Tree->topLevelItem(1)->childCount(), 1);
        // Without a first name the node shows the surname alone, with no comma. GetBeratername()
        // at the end of the test keeps the comma and gives "Weiß,".
        EXPECT_EQ(window.Tree->currentItem()->text(0), QStringLiteral("020 01 02 Weiß"));
        EXPECT_TRUE(window.Tree->topLevelItem(1)->isExpanded());

        // Ctrl+F searches; F3 goes on and finds nothing more.
        m_ui.clear();
        // The search text is queued before the command asks for it. "krü" finds "Krüger"
        // regardless of case, and the match stands above the current node, so a new search is not
        // limited to the nodes below the selection.
        m_ui.pushAnswer(QStringLiteral("krü"));
        window.action(QStringLiteral("ActionSearch"))->trigger();
        EXPECT_EQ(window.Tree->currentItem()->text(0), QStringLiteral("012 03 07 Krüger, Jürgen"));
        EXPECT_EQ(window.action(QStringLiteral("ActionSearch"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        EXPECT_EQ(window.action(QStringLiteral("ActionSearchNext"))->shortcut(), QKeySequence(Qt::Key_F3));
        window.action(QStringLiteral("ActionSearchNext"))->trigger();
        EXPECT_EQ(m_ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Kein weiterer Eintrag gefunden.")});
        window.ExpandAll(true);
        test::grabToFile(&window, QStringLiteral("organisation"));
        window.accept();
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = 20")).toString(), QStringLiteral("Filiale Nord"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Telefon FROM Berater WHERE Beraternr = 200102")).toString(), QStringLiteral("0711 20"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Unterschrift1 FROM Berater WHERE Beraternr = 200102")).toString(), QStringLiteral("weiss.docx"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Ber_DoNotRefreshOnImport FROM Berater WHERE Beraternr = 200102")).toBool());
    // Storing through the window leaves no old employee behind in the clerks' cache; the name
    // asked for next belongs to someone created after that cache was filled.
    EXPECT_EQ(Sachbearbeiter->GetBeraterCache().Cn(), 0);
    EXPECT_EQ(Sachbearbeiter->GetBeratername(200102, false), QStringLiteral("Weiß,"));
}

TEST_P(AdminWindows, SignatureMenuActsOnTheFocusedWordSignature)
{
    ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    // The folder comes with its trailing separator, so names are simply appended to it.
    const QString folder = TSignatureFiles::Folder();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Sub")));
    QFile chosen(folder + QStringLiteral("Sub/Zwei.docx"));
    // An empty file is enough, because the test chooses it by its path and never reads it.
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    TFrameBerater frame;
    TBeraterFullRec row;
    row.ber.gst = 12;
    row.ber.Unterschrift1 = QStringLiteral("alt.docx");
    frame.Show(row);
    QLineEdit *first = frame.Edit(QStringLiteral("Ber_Unterschrift1"));
    QLineEdit *second = frame.Edit(QStringLiteral("Ber_Unterschrift2"));
    // Focus changes are sent as events, so the test does not depend on the frame being an active
    // window. sendEvent() delivers at once, which is why the event may live on the stack. The
    // reason matters as much as the type, as the checks below show.
    const auto focus = [](QLineEdit *edit, QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(edit, &event);
    };

    // Without a focused Word signature "Bearbeiten" shows the folder and "Löschen" does nothing.
    frame.SignatureEdit();
    ASSERT_EQ(m_shell.calls().size(), 1);
    EXPECT_EQ(m_shell.calls()[0].operation, Shell::Operation::Explore);
    frame.SignatureDelete();
    EXPECT_EQ(first->text(), QStringLiteral("alt.docx"));

    // "Neu" names the document with the Word extension and opens it.
    focus(second, QEvent::FocusIn, Qt::MouseFocusReason);
    QString offered;
    // The frame asks this callback for the name of the new document and passes it the folder. The
    // answer has no extension; the frame adds it, so "Neu" ends up as "Neu.docx" in the field.
    frame.CreateDocument = [&offered](const QString &in) -> std::optional<QString> {
        offered = in;
        return QStringLiteral("Neu");
    };
    frame.SignatureNew();
    EXPECT_EQ(offered, folder);
    EXPECT_EQ(second->text(), QStringLiteral("Neu.docx"));
    ASSERT_EQ(m_shell.calls().size(), 2);
    EXPECT_EQ(m_shell.calls()[1].operation, Shell::Operation::Edit);
    EXPECT_EQ(m_shell.calls()[1].file, QDir(folder).filePath(QStringLiteral("Neu.docx")));

    // The context menu taking the focus keeps the edit the menu acts on.
    focus(second, QEvent::FocusOut, Qt::PopupFocusReason);
    // Losing the focus to a popup does not count as leaving the field, so the command still
    // empties the second signature. Further down the focus goes by the Tab key, and then the same
    // command leaves the first one alone.
    frame.SignatureDelete();
    EXPECT_TRUE(second->text().isEmpty());

    focus(first, QEvent::FocusIn, Qt::TabFocusReason);
    // The answer is a full path inside the signature folder. The field keeps just the part below
    // that folder, here "Sub/Zwei.docx".
    m_ui.pushAnswer(chosen.fileName());
    frame.SignatureChoose();
    EXPECT_EQ(first->text(), QStringLiteral("Sub/Zwei.docx"));
    // Once the edit has lost the focus, the menu has no signature to act on.
    focus(first, QEvent::FocusOut, Qt::TabFocusReason);
    frame.SignatureDelete();
    EXPECT_EQ(first->text(), QStringLiteral("Sub/Zwei.docx"));
}

// The organisation data files that the adviser import reads, stored in settings 48 and 49.
class BeraterImportWindows : public AdminWindows {
protected:
    void SetUp() override
    {
        AdminWindows::SetUp();
        // A fatal failure in the base SetUp() leaves that function alone and returns here as
        // usual. Without this check the lines below would go on with a program that did not start.
        if (HasFatalFailure())
            return;
        branchFile = m_dir.filePath(QStringLiteral("gst.txt"));
        adviserFile = m_dir.filePath(QStringLiteral("berater.txt"));
        // Both files use the same branch number, 310, so the adviser in the second file belongs to
        // the branch in the first.
        write(branchFile, "EMPF_GST;GST_Bezeichnung_lang\r\n310;\"Geschäftsstelle Süd\"\r\n");
        write(adviserFile, "EMPF_GST;EMPF_SC;EMPF_BP;Ber_Name;Ber_Vorname\r\n310;1;2;\"Müller\";\"Jörg\"\r\n");
        ASSERT_EQ(SBIni->xImportBeraterSettings.xGSTImport->Write(branchFile), 1);
        ASSERT_EQ(SBIni->xImportBeraterSettings.xBerImport->Write(adviserFile), 1);
        // An old date that no run can produce by itself: a successful import replaces it with
        // today's, and a failed one must leave it as it is.
        ASSERT_EQ(SBIni->xBaseSettings.xLastBerImport->Write(QStringLiteral("01.02.2023")), 1);
    }
    // ASSERT_TRUE needs a function returning void, and its failure leaves just this function.
    // Truncate lets a shorter content replace a longer one completely.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QString importedAdviser()
    {
        // The parts 310, 1 and 2 from the file give the number 3100102. The result is empty as
        // long as the adviser has not been imported, which the tests use as the sign of a failed
        // import.
        return scalar(QStringLiteral("SELECT Ber_Name FROM Berater WHERE Beraternr = 3100102")).toString();
    }
    // Uses the program's clock and not the system's, so that the expected date comes from the same
    // source as the one the program writes.
    static QString today() { return programClock().now().toString(QStringLiteral("dd.MM.yyyy")); }

    QString branchFile;
    QString adviserFile;
};

TEST_P(BeraterImportWindows, DatenImportierenWarnsWhenAdvisersComeFromTheHostAndImportsTheStoredFiles)
{
    // This setting is what makes the command warn before a manual import; the exact text is
    // checked after the window has closed.
    ASSERT_EQ(SBIni->xBaseSettings.xBeraterVomHost->Write(true), 1);
    QAction *command = m_form->action(QStringLiteral("CallBackBeraterImport"));
    ASSERT_TRUE(command->isEnabled());
    withModal<TFormBeraterImport>([&] { command->trigger(); }, [&](TFormBeraterImport &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Mitarbeiter importieren"));
        EXPECT_EQ(window.HelpContext(), 53100);
        TFrameImportBerater &frame = *window.Frame;
        EXPECT_EQ(frame.EditGST->text(), branchFile);
        EXPECT_EQ(frame.EditBerater->text(), adviserFile);
        // In this window the paths are for information: the fields are locked and the browse
        // buttons hidden, and the import button is offered instead. The settings page in the next
        // test shows the reverse.
        EXPECT_FALSE(frame.EditGST->isEnabled());
        EXPECT_FALSE(frame.EditBerater->isEnabled());
        EXPECT_TRUE(frame.ButtonGST->isHidden());
        EXPECT_TRUE(frame.ButtonBerater->isHidden());
        EXPECT_EQ(frame.LabelDatum->text(), QStringLiteral("01.02.2023"));
        EXPECT_FALSE(frame.ButtonImport->isHidden());
        test::grabToFile(&window, QStringLiteral("adviser-import"));
        // click() returns after the import has finished, so the label can be compared with today's
        // date right away.
        frame.ButtonImport->click();
        EXPECT_EQ(frame.LabelDatum->text(), today());
        window.reject();
    });
    EXPECT_EQ(m_ui.texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("In den Einstellungen zu den Mitarbeiterdaten ist angegeben, dass die OE-Daten an den HOST-Daten "
                                         "angehängt sind und bei der Datenübernahme importiert werden.\r\n\r\n"
                                         "Ein manueller Import ist deshalb nur sinnvoll, wenn Sie für die OE-Daten eine separate "
                                         "Importdatei erstellt und angegeben haben. Passen Sie bei Bedarf die Einstellungen entsprechend an.")});
    EXPECT_EQ(m_ui.texts(QStringLiteral("progress")), QStringList{TclsBeraterImport::Caption});
    EXPECT_EQ(m_ui.texts(QStringLiteral("information")),
              QStringList{QStringLiteral("Import der Daten erfolgreich beendet.\r\n\r\nGeschäftsstellen: 1 neu, 0 aktualisiert\r\n"
                                         "Mitarbeiter: 1 neu, 0 aktualisiert")});
    EXPECT_EQ(importedAdviser(), QStringLiteral("Müller"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = 310")).toString(),
              QStringLiteral("Geschäftsstelle Süd"));
}

TEST_P(BeraterImportWindows, TheSettingsPagesFrameEditsThePathsButNeverStoresThem)
{
    TFrameImportBerater frame(nullptr);
    frame.ShowSettings();
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // button here, as the frame has not been shown on screen.
    EXPECT_TRUE(frame.ButtonImport->isHidden());
    EXPECT_TRUE(frame.EditGST->isEnabled());
    EXPECT_FALSE(frame.ButtonGST->isHidden());
    EXPECT_EQ(frame.LabelDatum->text(), QStringLiteral("01.02.2023"));
    const QString chosen = m_dir.filePath(QStringLiteral("neu.txt"));
    // One answer is queued for two questions. The first button takes it, and the second finds
    // none, which counts as a cancelled choice and must leave its path alone.
    m_ui.pushAnswer(chosen);
    frame.ButtonGST->click();
    frame.ButtonBerater->click();
    EXPECT_EQ(m_ui.texts(QStringLiteral("file")),
              (QStringList{QStringLiteral("Datei für GST/Abteilungen"), QStringLiteral("Datei für Berater/Sachbearbeiter")}));
    EXPECT_EQ(frame.EditGST->text(), chosen);
    EXPECT_EQ(frame.EditBerater->text(), adviserFile) << "a cancelled choice keeps the path";
    // The field shows the new path while the setting still has the old one, so choosing a file in
    // the frame stores nothing.
    EXPECT_EQ(SBIni->xImportBeraterSettings.xGSTImport->ReadAlpha(), branchFile);
    test::grabToFile(&frame, QStringLiteral("adviser-import-frame"));
}

TEST_P(BeraterImportWindows, ARunWithTheAutomaticImportReadsTheFilesIntoItsMessages)
{
    ASSERT_EQ(SBIni->xImportBeraterSettings.xAutoImport->Write(true), 1);
    const QString stopped = QStringLiteral("Beraterdaten konnten NICHT eingelesen werden.");
    // The order of the cases matters. The failing one runs first, while no adviser is stored and
    // the old import date still stands; after a successful run both of its checks would fail.
    const struct {
        bool adviserFileThere;
        QStringList lines;      // from "Import der Beraterdaten startet." on
        QString raised;         // the run's severe report, shown by the program's application object
        QString lastImport;     // empty: today
    } cases[] = {
        {false, {"Import der Beraterdaten startet.", "  -> Importfehler bei: Berater: Datei nicht lesbar.", "  -> (@FILE@)", "FEHLER: " + stopped},
         "FEHLER - frmMain: Fehlercode 102; " + stopped, "01.02.2023"},
        {true, {"Import der Beraterdaten startet.", "Import der Beraterdaten erfolgreich beendet."}, {}, {}},
    };
    // The content is kept because the first case deletes the file and the second has to write it
    // again.
    QFile in(adviserFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray adviserBytes = in.readAll();
    in.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.adviserFileThere ? "adviser file there" : "adviser file missing");
        QFile::remove(adviserFile);
        if (c.adviserFileThere)
            write(adviserFile, adviserBytes);
        m_form->ClearMemo();
        int result = 0;
        // result is assigned just when the call returns normally. If the run raises its error,
        // result keeps its 0, and the next check relies on that.
        EXPECT_EQ(raised([&] { result = m_form->RunDriver().DoTheWorkPhase0b(false); }), c.raised);
        EXPECT_EQ(result, c.raised.isEmpty() ? 1 : 0);
        const QString memo = memoText();
        EXPECT_TRUE(memo.contains(QStringLiteral("Berater werden über die Importschnittstelle eingelesen."))) << memo.toStdString();
        // The branch file is there in both cases, so its import succeeds even when the advisers
        // fail. The two imports are reported separately.
        EXPECT_TRUE(memo.contains(QStringLiteral("Import der Geschäftsstellendaten erfolgreich beendet."))) << memo.toStdString();
        QStringList lines = memo.split(QLatin1Char('\n'));
        // The expected lines must follow one another without a gap, so the comparison starts at
        // the opening line and covers as many lines as the case lists. A missing opening line
        // gives -1 and ends the test.
        const qsizetype first = lines.indexOf(QStringLiteral("Import der Beraterdaten startet."));
        ASSERT_GE(first, 0) << memo.toStdString();
        QStringList expected;
        // The loop takes a copy of each line, since replace() changes the string and the case is
        // const. The placeholder is needed because the path of the temporary file is known only
        // while the test runs.
        for (QString line : c.lines)
            expected << line.replace(QStringLiteral("@FILE@"), adviserFile);
        EXPECT_EQ(lines.mid(first, expected.size()), expected) << memo.toStdString();
        EXPECT_EQ(memo.contains(stopped), !c.raised.isEmpty()) << memo.toStdString();
        // An adviser must be stored exactly when no error was raised: both sides are true in the
        // first case and false in the second.
        EXPECT_EQ(importedAdviser().isEmpty(), !c.raised.isEmpty());
        EXPECT_EQ(SBIni->xBaseSettings.xLastBerImport->ReadAlpha(), c.lastImport.isEmpty() ? today() : c.lastImport);
    }
}

} // namespace

// A TEST_P suite runs nothing until it is instantiated with parameters, so a new fixture in this
// file needs its own line here.
KELMIRAD_BACKENDS(AdminWindows);
// Deriving from AdminWindows does not bring its instantiation along: the tests are registered
// under their own suite name.
KELMIRAD_BACKENDS(BeraterImportWindows);
