/*
 * Drives the print progress window, the service in front of it and the printer choice dialog
 * directly, without starting the program or printing. The fixture puts a scripted user and a
 * recording printer list behind the global access points and takes them away again. Status calls
 * report what the print job does, while button clicks only set the two pending flags that tell the
 * job what is wanted. The service passes calls on to a window only between Show and Hide, and the
 * printer choice ends up both in the dialog and in the central variables.
 */
#include "CentralVar.h"
#include "Printers.h"
#include "ScriptedInteraction.h"
#include "frmPrinterSelect.h"
#include "uFrmPrintProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// The globals get pointers to the members ui and printers, so TearDown withdraws them before the
// members are destroyed. The central variables are renewed on both sides, because a test may leave
// a printer name in them.
class PrintWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CentralVar() = TCentralVar();
        setInteraction(&ui);
        setPrinters(&printers);
        printers.names = {QStringLiteral("Etage1-Laser"), QStringLiteral("Etage2-Farbe")};
    }
    void TearDown() override
    {
        setPrinters(nullptr);
        setInteraction(nullptr);
        CentralVar() = TCentralVar();
    }

    ScriptedInteraction ui;
    RecordingPrinters printers;
};

TEST_F(PrintWindowsTest, TheProgressWindowShowsRunningStoppedAndFinishedWithItsProtocol)
{
    TFrmPrintProgress window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Druckfortschritt"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // A start is pending from the beginning, so the job can begin without a click.
    EXPECT_TRUE(window.FStartPending);
    EXPECT_FALSE(window.FStopPending);

    window.UpdateStatus(true, QStringLiteral("Aktion: 7 - 05.06.2024"), QStringLiteral("Etage1-Laser"));
    window.UpdateStatus(true, QStringLiteral("Berater: 101 01 01 Krüger, Jürgen"), QStringLiteral("Etage1-Laser"));
    EXPECT_EQ(window.lblDrucker->text(), QStringLiteral("Etage1-Laser"));
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Druckvorgang läuft ..."));
    EXPECT_EQ(window.btnStartStop->text(), QStringLiteral("Druckvorgang anhalten"));
    EXPECT_FALSE(window.btnClose->isVisible());
    EXPECT_FALSE(window.btnSave->isVisible());

    // The click stops nothing by itself: it swaps the two flags and changes the label. "Gestoppt"
    // appears only when the job answers with UpdateStatus(false) below.
    window.btnStartStop->click();
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("wird angehalten..."));
    EXPECT_TRUE(window.FStopPending);
    EXPECT_FALSE(window.FStartPending);

    window.UpdateStatus(false, QStringLiteral("- - -"), QStringLiteral("Etage1-Laser"));
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Druckvorgang gestoppt"));
    EXPECT_EQ(window.btnStartStop->text(), QStringLiteral("Druckvorgang fortsetzen"));
    EXPECT_TRUE(window.btnClose->isVisible());
    EXPECT_TRUE(window.btnSave->isVisible());

    window.btnStartStop->click();
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("wird gestartet..."));
    EXPECT_FALSE(window.FStopPending);
    EXPECT_TRUE(window.FStartPending);

    window.UpdateStatus(true, QStringLiteral("Dokument: 12"), QStringLiteral("Etage1-Laser"));
    window.AddToProtokoll(QStringLiteral("    /archiv/00000012.docx"));
    // Finishing clears both flags, so no start or stop request outlives the job.
    window.FinalizePrint();
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Beendet"));
    EXPECT_FALSE(window.btnStartStop->isVisible());
    EXPECT_TRUE(window.btnClose->isVisible());
    EXPECT_FALSE(window.FStartPending);
    EXPECT_FALSE(window.FStopPending);

    // The start line is written on a change of state, not per call: two running updates in a row
    // give one line. The "- - -" that came with the stop is not recorded.
    EXPECT_EQ(window.edtProtokoll->toPlainText().split(QLatin1Char('\n')),
              (QStringList{":: Druckvorgang gestartet / Drucker: Etage1-Laser", "Aktion: 7 - 05.06.2024", "Berater: 101 01 01 Krüger, Jürgen",
                           ":: Druckvorgang gestoppt", ":: Druckvorgang gestartet / Drucker: Etage1-Laser", "Dokument: 12",
                           "    /archiv/00000012.docx"}));

    // The user cannot close it.
    window.close();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PrintWindowsTest, WaitingEndsWithSchliessenAndTheProtocolIsSaved)
{
    TFrmPrintProgress window;
    window.show();
    window.UpdateStatus(false, QStringLiteral("- - -"), QStringLiteral("Etage1-Laser"));
    // WaitForUserInput() does not return before the click, so the click has to be scheduled first
    // and is delivered while the wait handles events.
    QTimer::singleShot(150, &window, [&] { window.btnClose->click(); });
    window.WaitForUserInput();
    EXPECT_FALSE(window.FWaitingForUserInput);
    EXPECT_FALSE(window.FStartPending) << "a closed wait ends the job";

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("protokoll.txt"));
    // Saving asks for the file name, so the answer must be queued before the click.
    ui.pushAnswer(file);
    window.btnSave->click();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), window.edtProtokoll->toPlainText() + QLatin1Char('\n'));
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Protokoll gespeichert!")));
}

TEST_F(PrintWindowsTest, TheServiceAnswersNeutrallyBeforeShowAndForwardsBetweenShowAndHide)
{
    TPrintProgressService service;
    EXPECT_FALSE(service.GetStopPending());
    EXPECT_FALSE(service.GetStartPending());
    service.UpdateStatus(true, QStringLiteral("x"), QStringLiteral("y"));
    service.WaitForUserInput();   // returns at once without a window
    EXPECT_EQ(service.Window(), nullptr);

    service.Show();
    ASSERT_NE(service.Window(), nullptr);
    EXPECT_TRUE(service.Window()->isVisible());
    EXPECT_TRUE(service.GetStartPending());
    service.SetStopPending(true);
    EXPECT_TRUE(service.GetStopPending());
    service.AddToProtokoll(QStringLiteral("Trennblatt Aktion"));
    EXPECT_EQ(service.Window()->edtProtokoll->toPlainText(), QStringLiteral("Trennblatt Aktion"));
    service.Hide();
    // Hide drops the window, so a pointer taken from Window() must not be kept across it.
    EXPECT_EQ(service.Window(), nullptr);
}

TEST_F(PrintWindowsTest, ThePrinterChoiceListsThePrintersKeepsABlankChoiceOpenAndTakesTheChosenOne)
{
    // The stored name differs from the printer's in upper and lower case only and is still
    // preselected.
    CentralVar().myExecute.printer1 = QStringLiteral("etage2-farbe");
    TFormPrinterSelect dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Druckerauswahl"));
    ASSERT_EQ(dialog.cbPrinter1->count(), 2);
    EXPECT_EQ(dialog.cbPrinter1->currentText(), QStringLiteral("Etage2-Farbe"));

    dialog.show();
    // Index -1 means no choice. OK then shows the message and leaves the dialog open with result
    // 0; index 0 below is accepted.
    dialog.cbPrinter1->setCurrentIndex(-1);
    dialog.OKClick();
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Für den Ausdruck muss ein gültiger Drucker ausgewählt werden.")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);

    dialog.cbPrinter1->setCurrentIndex(0);
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.xPrinterName, QStringLiteral("Etage1-Laser"));
    EXPECT_EQ(CentralVar().myExecute.printer1, QStringLiteral("Etage1-Laser"));
}

} // namespace
