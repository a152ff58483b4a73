// The small dialogs and the run dialogs as windows on the offscreen platform.
#include "clsBerater.h"
#include "frmArchivImport.h"
#include "frmBeraterAddNr.h"
#include "frmDatum.h"
#include "frmDatum123.h"
#include "frmDatumRegenerate.h"
#include "frmExeTransfer.h"
#include "frmExportSelect.h"
#include "frmInputBox.h"
#include "frmMemo.h"
#include "frmSelectAktion.h"
#include "RunDialogsFixture.h"
#include "ScriptedInteraction.h"
#include "uWidgetRunDialogs.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace kelmirad;
using kelmirad::test::RunDialogsTest;

namespace {

// Presses a standard button of the dialog's button box, which the dialog must have. As click()
// does nothing on a disabled button, callers check afterwards whether the dialog closed.
void press(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(which)->click();
}

// Shows the dialog modally; `act` runs once it is open and must close it.
int execWith(QDialog &dialog, const std::function<void()> &act)
{
    // exec() blocks, so the action is queued first and runs from the dialog's own event loop. It
    // is copied into the callback, and with the dialog as context the timer does not fire once the
    // dialog is gone.
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        act();
        // A dialog left open would keep exec() from returning and hang the whole test run, so this
        // becomes a failure and the dialog is closed.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
    return dialog.exec();
}

// Records the messages of the dialogs in ui, so that the tests can compare their texts.
class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override { setInteraction(&ui); }
    // ui is destroyed with the fixture, so the global pointer to it must be cleared first.
    void TearDown() override { setInteraction(nullptr); }
    ScriptedInteraction ui;
};

TEST_F(SmallDialogs, ArchiveImportListsTheRunsAndShowsTheChosenInfo)
{
    TArchivListItem newer;
    newer.text = QStringLiteral("00010 (05.06.2024)");
    newer.info = {"06.06.2024", "archivar", "10", "Lauf Ä", "05.06.2024 09:30:00", "12", "pc-1", "tester", "05.06.2024"};
    // This run has no info values, only the text for the list.
    TArchivListItem older;
    older.text = QStringLiteral("00009");
    TFormArchivImport dialog;
    EXPECT_EQ(dialog.windowTitle(), "Archive einlesen");
    EXPECT_EQ(dialog.HelpContext(), 56200);

    // Neither a row nor the -1 of a cancelled dialog, so a value left unset would be noticed.
    int chosen = -2;
    // Has to be queued before Execute, which returns only when the dialog is closed.
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_EQ(dialog.ListBoxArchive->count(), 2);
        EXPECT_EQ(dialog.ListBoxArchive->item(1)->text(), "00009");
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible()) << "OK needs a chosen run";
        dialog.ListBoxArchive->setCurrentRow(0);
        QStringList shown;
        for (const QLineEdit *field : dialog.Fields) {
            EXPECT_TRUE(field->isReadOnly());
            shown << field->text();
        }
        // The fields do not follow the order of the info values: the seventh and eighth are shown
        // swapped, "tester" before "pc-1", and the ninth, the date alone, has no field.
        EXPECT_EQ(shown.join('|'), "06.06.2024|archivar|10|Lauf Ä|05.06.2024 09:30:00|12|tester|pc-1");
        const QImage image = dialog.grab().toImage();
        // A painted dialog has text, frames and shades. More than eight different colours among
        // each third pixel tell it from an empty area.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << "the dialog looks blank";
        const QString file = QDir::current().filePath(QStringLiteral("archive-import.png"));
        EXPECT_TRUE(image.save(file));
        EXPECT_GT(QFileInfo(file).size(), 0);
        press(dialog, QDialogButtonBox::Ok);
    });
    chosen = dialog.Execute({newer, older});
    // The result is the row in the list that was passed in, so 0 is the newer run.
    EXPECT_EQ(chosen, 0);

    QTimer::singleShot(0, &dialog, [&] { press(dialog, QDialogButtonBox::Cancel); });
    // The same dialog is used again; Cancel gives -1 although a row was chosen the first time.
    EXPECT_EQ(dialog.Execute({newer, older}), -1);
}

TEST_F(SmallDialogs, ExportSelectShowsTheChoicesChecksOkAndHandsThemBack)
{
    QTemporaryDir folder;
    TFormExportSelect dialog;
    EXPECT_EQ(dialog.windowTitle(), "Export Dateiauswahl");
    EXPECT_EQ(dialog.HelpContext(), 56400);
    TExportSelectValues values;
    // The name of the backend shows up in the captions of the two database boxes.
    values.BackendName = QStringLiteral("SQLite");
    values.Folder = folder.path();
    // Switches off the mail server and the packing tool: the first disables the box for sending by
    // SMTP, the second leads to the message checked after the dialog.
    values.SMTPEnabled = false;
    values.ToolAvailable = false;

    bool accepted = true;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.cbMDBHost->text(), "Hostdatenbank (SQLite)");
        EXPECT_EQ(dialog.cbMDBArbeit->text(), "Arbeitsdatenbank (SQLite)");
        // The test has not set these choices, so the boxes show the defaults.
        EXPECT_TRUE(dialog.cbMDBHost->isChecked() && dialog.cbMDBArbeit->isChecked() && dialog.cbWordVorlagen->isChecked());
        EXPECT_FALSE(dialog.cbErrMsg->isChecked() || dialog.cbPerformance->isChecked());
        EXPECT_TRUE(dialog.cbFileSave->isChecked());
        EXPECT_EQ(dialog.EditFolder->text(), folder.path());
        EXPECT_FALSE(dialog.cbSMTPSend->isEnabled()) << "only with the mail server on";
        EXPECT_EQ(dialog.EditPassword->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dialog.EditPassword->text().isEmpty());

        // Takes away the one way of sending that was on, so OK must refuse and leave the dialog
        // open.
        dialog.cbFileSave->setChecked(false);
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.texts("error").join('|'), "Bitte mindestens eine Versandart angeben.");
        dialog.cbMAPISend->setChecked(true);
        dialog.cbErrMsg->setChecked(true);
        dialog.EditPassword->setText(QStringLiteral("geheim"));
        kelmirad::test::grabToFile(&dialog, QStringLiteral("export-select"));
        press(dialog, QDialogButtonBox::Ok);
    });
    // Returns after the second OK. The values are passed by reference and carry the changed boxes
    // back.
    accepted = dialog.Execute(values);
    EXPECT_TRUE(accepted);
    // Told once the dialog stood.
    EXPECT_TRUE(ui.hasShown(QStringLiteral("7-Zip-Programm (7zz) nicht gefunden.")));
    EXPECT_FALSE(values.FileSave);
    EXPECT_TRUE(values.MAPISend);
    EXPECT_TRUE(values.ErrMsg);
    EXPECT_EQ(values.Password, "geheim");

    TExportSelectValues untouched = values;
    // The second showing of the same dialog is cancelled, which must give false.
    QTimer::singleShot(0, &dialog, [&] { press(dialog, QDialogButtonBox::Cancel); });
    EXPECT_FALSE(dialog.Execute(untouched));
}

TEST_F(SmallDialogs, TheMemoReplacesTheLinesOnlyOnOk)
{
    // One way of closing the memo, with the result code and the lines expected after it.
    struct Case {
        QDialogButtonBox::StandardButton button;
        int result;
        QStringList lines;
    };
    const QStringList original{QStringLiteral("alte Notiz"), QStringLiteral("zweite Zeile")};
    // The codes are the memo's own: Cancel gives 2, while QDialog::Rejected is 0.
    const Case cases[] = {
        {QDialogButtonBox::Ok, 1, {QStringLiteral("neu"), QStringLiteral("zweite")}},
        {QDialogButtonBox::Cancel, 2, original},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        TFormMemo memo;
        // A fresh copy for each case, because MyShowModal changes the list it is given.
        QStringList lines = original;
        QTimer::singleShot(0, &memo, [&] {
            EXPECT_EQ(memo.windowTitle(), QStringLiteral("Notiz eingeben"));
            EXPECT_EQ(memo.lbHeadline->text(), QStringLiteral("Grund der Freigabe"));
            EXPECT_EQ(memo.MyMemo->toPlainText(), QStringLiteral("alte Notiz\nzweite Zeile"));
            // The text is changed in both cases, so Cancel has something to throw away.
            memo.MyMemo->setPlainText(QStringLiteral("neu\nzweite"));
            press(memo, c.button);
        });
        EXPECT_EQ(memo.MyShowModal(QStringLiteral("Grund der Freigabe"), lines), c.result);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SmallDialogs, AnEmptiedMemoGivesNoLines)
{
    TFormMemo memo;
    QStringList lines{QStringLiteral("weg damit")};
    QTimer::singleShot(0, &memo, [&] {
        memo.MyMemo->clear();
        press(memo, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(memo.MyShowModal(QStringLiteral("Notiz"), lines), 1);
    // Splitting an empty text at its line breaks would give a list with one empty line; the memo
    // must give none.
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(SmallDialogs, QueryIntValueChangesTheValueOnlyOnOkWithANumber)
{
    QWidget parent;
    int value = 17;
    // Letters cannot be typed into the number box.
    QTimer::singleShot(0, &parent, [&] {
        // QueryIntValue builds its box itself, so the test can get at it only as the active modal
        // widget.
        auto *box = qobject_cast<TFrm_InputBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Seiten"));
        EXPECT_EQ(box->lblValueCaption->text(), QStringLiteral("Seiten je Brief:"));
        EXPECT_EQ(box->GetValue(), QStringLiteral("17"));
        // The box opens with 17 in it, which has to go before the digits are typed.
        box->edtValue->clear();
        // The "x" is dropped while typing, so "2x5" arrives as 25.
        QTest::keyClicks(box->edtValue, QStringLiteral("2x5"));
        EXPECT_EQ(box->GetValue(), QStringLiteral("25"));
        press(*box, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(TGuiUtilities::QueryIntValue(QStringLiteral("Seiten"), QStringLiteral("Seiten je Brief:"), value, &parent));
    EXPECT_EQ(value, 25);

    // An empty box is refused and stays open; cancelled, the value stays.
    QTimer::singleShot(0, &parent, [&] {
        auto *box = qobject_cast<TFrm_InputBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // An empty box is not taken as 0: OK reports it, and the second button press is needed to
        // close the box.
        box->edtValue->clear();
        press(*box, QDialogButtonBox::Ok);
        EXPECT_TRUE(box->isVisible());
        press(*box, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(TGuiUtilities::QueryIntValue(QStringLiteral("Seiten"), QStringLiteral("Seiten je Brief:"), value, &parent));
    EXPECT_EQ(value, 25);
    // The message quotes the input, here nothing between the quotes. It is the only error, so the
    // accepted 25 gave none.
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("\"\" ist keine gültige ganze Zahl.")});
}

TEST_F(SmallDialogs, TheInputBoxStartsAsTextAndKnowsThreeTypes)
{
    TFrm_InputBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Abfrage"));
    EXPECT_EQ(box.lblValueCaption->text(), QStringLiteral("Wert eingeben:"));
    EXPECT_EQ(box.EditType(), TFrm_InputBox::etText);
    // Numbers without a type of their own, such as 7, fall back to text. The table ends with a
    // text type, so the typing after the loop may use letters and a blank.
    const std::pair<int, TFrm_InputBox::TEditType> types[] = {
        {1, TFrm_InputBox::etInteger}, {2, TFrm_InputBox::etFloat}, {0, TFrm_InputBox::etText}, {7, TFrm_InputBox::etText}};
    for (const auto &[type, expected] : types) {
        box.SetEditType(type);
        EXPECT_EQ(box.EditType(), expected) << type;
    }
    QTest::keyClicks(box.edtValue, QStringLiteral("frei 1"));
    EXPECT_EQ(box.GetValue(), QStringLiteral("frei 1"));
}

TEST_F(SmallDialogs, TheDateDialogHandsBackThePickedDate)
{
    TFormDatum dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datum eingeben"));
    // This is the text before ShowModal; the call replaces it with its own description, which the
    // callback checks.
    EXPECT_EQ(dialog.LabelDescr->text(),
              QStringLiteral("Bei allen Datensätzen in den Host-Tabellen wird das Briefdatum auf\nfolgenden Wert eingestellt:"));
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.LabelDescr->text(), QStringLiteral("Aktionen löschen, die älter sind als:"));
        EXPECT_EQ(dialog.HelpContext(), 4711);
        // A leap day, so the date has to survive the way through the picker unchanged.
        dialog.DateEditNeuDatum->setDate(QDate(2024, 2, 29));
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.ShowModal(QStringLiteral("Aktionen löschen, die älter sind als:"), 4711), QDialog::Accepted);
    // The picked day comes back as a date with time, at midnight.
    EXPECT_EQ(dialog.xDatum, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

// Adds nothing but a name of its own, so that these tests form a separate suite with their own
// list of backends.
class RunDialogWindows : public RunDialogsTest {};

TEST_P(RunDialogWindows, TheRunStartWindowShowsTheLetterRunAndChecksItsDates)
{
    deliver(4, 0);
    // Only Datum1 is marked as used, so the first picker is open and the other two are locked.
    useField(QStringLiteral("Datum1"));
    // An older date from before; the window must not offer it but start with today, as checked
    // below.
    CentralVar().myExecute.Datum1 = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    TFormExecuteTransfer dialog;
    // The mode decides which pages can be seen, so it is set before the window is shown.
    dialog.SetMode(TExecuteTransfer::mTransfer);
    const int result = execWith(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datenübernahme"));
        EXPECT_TRUE(dialog.PageControl->isTabVisible(dialog.PageControl->indexOf(dialog.TabUebernahme)));
        EXPECT_FALSE(dialog.PageControl->isTabVisible(dialog.PageControl->indexOf(dialog.TabDrucken)));
        EXPECT_TRUE(dialog.CheckBoxEinzel->isChecked());
        EXPECT_TRUE(dialog.CheckBoxEinzel->isEnabled());
        EXPECT_FALSE(dialog.CheckBoxSammel->isChecked());
        EXPECT_FALSE(dialog.CheckBoxSammel->isEnabled());
        TFrameDatum *frame = dialog.FrameDatumExecute;
        EXPECT_TRUE(frame->DateEdit[0]->isEnabled());
        EXPECT_FALSE(frame->DateEdit[1]->isEnabled());
        EXPECT_FALSE(frame->DateEdit[2]->isEnabled());
        EXPECT_EQ(frame->Date(0), today());
        EXPECT_EQ(frame->lbl[0]->text(), QStringLiteral("Datum 1"));

        // Empties the picker by code. It then displays a single blank, not an empty text.
        frame->SetDate(0, QDate());
        EXPECT_EQ(frame->DateEdit[0]->text(), QStringLiteral(" ")) << "an empty picker shows nothing";
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        // The refusal names the missing date with the same caption as the picker's label.
        EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Datum 1 fehlt.")});

        frame->DateEdit[0]->setDate(QDate(2024, 6, 14));
        dialog.edAktionName->setText(QStringLiteral("Juni"));
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // OK writes the choices into the shared run settings and also stores the switch for single
    // letters, which the last check reads back.
    EXPECT_TRUE(CentralVar().myExecute.doEinzel);
    EXPECT_FALSE(CentralVar().myExecute.doSammel);
    EXPECT_EQ(CentralVar().myExecute.Aktionname, QStringLiteral("Juni"));
    EXPECT_EQ(CentralVar().myExecute.Datum1.date(), QDate(2024, 6, 14));
    EXPECT_EQ(storedBoolean(QStringLiteral("xEinzelDruck")), std::optional<bool>(true));
}

TEST_P(RunDialogWindows, TheRunStartWindowForPrintingListsThePrinters)
{
    deliver(2, 2);
    printerList.names = {QStringLiteral("Laser"), QStringLiteral("Tinte")};
    // Written in capitals on purpose: the printer is found in the list regardless of case, and OK
    // writes it back as the list spells it, "Tinte".
    CentralVar().myExecute.printer2 = QStringLiteral("TINTE");
    TFormExecuteTransfer dialog;
    // Locks the box for the posting slip, whatever the print mode would allow.
    dialog.SetCanPrintEinlieferschein(false);
    dialog.SetMode(TExecuteTransfer::mPrint);
    const int result = execWith(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken"));
        EXPECT_EQ(dialog.HelpContext(), 52300);
        EXPECT_FALSE(dialog.PageControl->isTabVisible(dialog.PageControl->indexOf(dialog.TabUebernahme)));
        EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.TabDrucken);
        EXPECT_FALSE(dialog.CheckBoxEinzel->isEnabled());
        EXPECT_FALSE(dialog.cbDBCompress->isEnabled());
        EXPECT_FALSE(dialog.cbPrintEinlieferungsschein->isEnabled());
        EXPECT_TRUE(dialog.cbPrintBriefe->isChecked());
        EXPECT_EQ(dialog.ComboBoxPrinter1->count(), 2);
        // No first printer was given, so nothing is preselected; this is what makes the first OK
        // fail.
        EXPECT_EQ(dialog.ComboBoxPrinter1->currentIndex(), -1);
        EXPECT_EQ(dialog.ComboBoxPrinter2->currentText(), QStringLiteral("Tinte"));

        press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.texts(QStringLiteral("information")),
                  QStringList{QStringLiteral("Es muss ein gültiger Drucker für den Ausdruck ausgewählt werden.")});
        dialog.ComboBoxPrinter1->setCurrentIndex(0);
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(CentralVar().myExecute.printer1, QStringLiteral("Laser"));
    EXPECT_EQ(CentralVar().myExecute.printer2, QStringLiteral("Tinte"));
    // The chosen printer is also stored as a setting, not just kept for this run.
    EXPECT_EQ(storedString(QStringLiteral("xPrinter1")), std::optional<QString>(QStringLiteral("Laser")));
}

TEST_P(RunDialogWindows, TheRunSelectionWindowRefillsAndReturnsTheSelectedRuns)
{
    // The last argument marks a run as faulty: run 7 is in the first list, run 8 appears only when
    // the box for errors is checked.
    insertRun(7, QDate(2024, 3, 5), QString(), false);
    insertRun(8, QDate(2024, 4, 2), QStringLiteral("Herbst"), true);
    insertLetters(7, 12);
    TFormSelectAktion dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Aktion wählen"));
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zu löschende Aktionen wählen"));
        EXPECT_EQ(dialog.HelpContext(), 50100);
        EXPECT_EQ(dialog.ListBoxAktionen->count(), 1);
        // The dialog is modal, so leaving the callback without closing it would block the test.
        // Each early way out therefore rejects it first.
        if (dialog.ListBoxAktionen->count() != 1)
            return dialog.reject();
        // Number, date, name if there is one, and the count of letters: run 7 has no name and 12
        // letters, run 8 below has a name and none.
        EXPECT_EQ(dialog.ListBoxAktionen->item(0)->text(), QStringLiteral("7 - 05.03.2024 (12 Briefe)"));
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Bitte einen oder mehrere Einträge auswählen.")});

        // The list is filled anew and not added to, so the count stays at one with another run in
        // it.
        dialog.cbOnlyFehler->setChecked(true);
        EXPECT_EQ(dialog.ListBoxAktionen->count(), 1);
        if (dialog.ListBoxAktionen->count() != 1)
            return dialog.reject();
        EXPECT_EQ(dialog.ListBoxAktionen->item(0)->text(), QStringLiteral("8 - 02.04.2024 Herbst (0 Briefe)"));
        // Fetched after the refill, since the items of the earlier list are gone.
        QListWidgetItem *item = dialog.ListBoxAktionen->item(0);
        // The result is taken from the selection, and a signal emitted by hand selects nothing, so
        // the item is selected first.
        item->setSelected(true);
        emit dialog.ListBoxAktionen->itemDoubleClicked(item);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "a double-click did not close the dialog";
            dialog.reject();
        }
    });
    EXPECT_EQ(dialog.MyShowModal(QStringLiteral("Zu löschende Aktionen wählen")), QDialog::Accepted);
    // The result holds the number of the run, 8, not its row, 0.
    EXPECT_EQ(dialog.xLogic.xErgebnis, QList<int>{8});
}

TEST_P(RunDialogWindows, TheRegenerationWindowStaysOpenWithoutAUsedDate)
{
    useField(QStringLiteral("Datum2"));
    TFormDatumRegenerate dialog;
    const int result = execWith(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datum erfassen"));
        // Index 1 is the second date, the one marked as used, so emptying it must keep the window
        // open.
        dialog.FrameDatum->SetDate(1, QDate());
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Datum 2 fehlt.")});
        dialog.FrameDatum->SetDate(1, QDate(2024, 12, 24));
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The date accepted by the second OK is found in the shared run settings.
    EXPECT_EQ(CentralVar().myExecute.Datum2.date(), QDate(2024, 12, 24));
}

TEST_P(RunDialogWindows, TheWindowsAnswerThroughTheRunDialogInterface)
{
    deliver(3, 0);
    QWidget parent;
    TWidgetRunDialogs windows(&parent);
    // The interface creates its windows itself and blocks until they close. The callback is
    // therefore queued on the parent and finds the window as the active modal one.
    QTimer::singleShot(0, &parent, [] {
        auto *dialog = qobject_cast<TFormExecuteTransfer *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        press(*dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(windows.ExecuteTransfer(TExecuteTransfer::mTransfer, false));
    EXPECT_TRUE(CentralVar().myExecute.doEinzel);

    QTimer::singleShot(0, &parent, [] {
        auto *dialog = qobject_cast<TFormDatum *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        press(*dialog, QDialogButtonBox::Cancel);
    });
    // A cancelled date dialog gives no value at all, not the date it was showing.
    EXPECT_EQ(windows.Datum(QStringLiteral("Briefdatum"), 1), std::nullopt);
}

TEST_P(RunDialogWindows, TheStaffNumberWindowStaysOpenWhileTheEmployeeIsMissing)
{
    // The employee that the checks below find or miss: 101, 1 and 1, with the number 1010101 made
    // of 101, 01 and 01.
    db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name) VALUES (101, 1, 1, 1010101, 'Krüger')"));
    TBerater people(data->QueryBerater, data->QueryDCBerater);
    // The global borrows a local object and is set back to null at the end of the test.
    cBerater = &people;
    QWidget parent;
    TWidgetRunDialogs windows(&parent);
    int gst = 101;
    // A part that is not known yet: -1 leaves its edit empty, while the 1 below is shown as "01".
    int sc = -1;
    int bp = 1;
    QTimer::singleShot(0, &parent, [this] {
        auto *dialog = qobject_cast<TFormBeraterAddNr *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dokument verschieben"));
        EXPECT_EQ(QStringList({dialog->EditGST->text(), dialog->EditSC->text(), dialog->EditBP->text()}),
                  (QStringList{QStringLiteral("101"), QString(), QStringLiteral("01")}));
        EXPECT_EQ(dialog->focusWidget(), dialog->EditSC) << "the first open edit that is empty";
        EXPECT_FALSE(dialog->EditGST->isReadOnly());
        // A validator would not stop setText, so the dialog itself must drop the "x".
        dialog->EditSC->setText(QStringLiteral("2x"));
        EXPECT_EQ(dialog->EditSC->text(), QStringLiteral("2")) << "digits only";
        press(*dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog->isVisible());
        // The numbers are padded for the message: the typed 2 appears as 02. No such employee
        // exists, so the window stays open.
        EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Mitarbeiter 101 02 01\nexistiert nicht.")});
        dialog->EditSC->setText(QStringLiteral("01"));
        press(*dialog, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(windows.BeraterAddNr(QStringLiteral("Dokument verschieben"), mGSTOpen, mErrOnMissing, gst, sc, bp, true, true, true));
    // The three numbers are passed by reference; the -1 has been replaced by the 1 typed as "01".
    EXPECT_EQ(QList<int>({gst, sc, bp}), (QList<int>{101, 1, 1}));

    // Creating an employee: the branch is fixed and an existing number is refused.
    TFormBeraterAddNr create;
    // The opposite check to the one above: now the number must not exist yet, so 101 01 01 is
    // refused and 101 01 02 goes through.
    create.Prepare(QStringLiteral("Mitarbeiter anlegen"), mGSTReadOnly, mErrOnExist, 101, 1, 1, true, true, true);
    EXPECT_TRUE(create.EditGST->isReadOnly());
    const int result = execWith(create, [&] {
        press(create, QDialogButtonBox::Ok);
        EXPECT_TRUE(create.isVisible());
        create.EditBP->setText(QStringLiteral("02"));
        press(create, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // ui has collected the errors of both windows, so this one is the second. value() gives an
    // empty text if it is missing, which fails the comparison without reading past the list.
    EXPECT_EQ(ui.texts(QStringLiteral("error")).value(1), QStringLiteral("Mitarbeiter 101 01 01\nbereits vorhanden."));
    cBerater = nullptr;
}

// Instantiates the parameterised suite; the plain TEST_F cases above need no backend and run once.
KELMIRAD_BACKENDS(RunDialogWindows);

} // namespace
