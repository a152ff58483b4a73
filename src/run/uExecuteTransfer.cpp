/*
 * Prepares the options for a letter run or a print job and commits them when the user confirms.
 * SetMode comes first, then OnShow fills the fields from the run options, the printers and the
 * host tables, and OnOk validates them and writes them back. FCanPrintEinlieferschein must also be
 * set before OnShow, which derives a check box from it. Both xMode and that flag are read again in
 * OnOk.
 */
#include "uExecuteTransfer.h"

#include "CentralVar.h"
#include "clsRegistry.h"
#include "DatabaseError.h"
#include "dtaHost.h"
#include "Interaction.h"
#include "Printers.h"
#include "tools.h"
#include "uRunDialogs.h"

namespace {

// The installed printer of that name as the system spells it; empty when none is installed.
QString installedPrinter(const QStringList &printers, const QString &name)
{
    for (const QString &printer : printers)
        if (SameTextIgnoringCase(printer, name))
            return printer;
    return QString();
}

} // namespace

void TExecuteTransfer::SetMode(int mode)
{
    xMode = mode == mPrint ? mPrint : mTransfer;
    if (xMode == mTransfer) {
        xHelpContext = 51000;
        xCaption = QStringLiteral("Datenübernahme");
        xActivePage = pageUebernahme;
        xUebernahmeVisible = true;
        xDruckenVisible = false;
        cbDBCompress.checked = CentralVar().myExecute.doDBCompress;
        return;
    }
    xHelpContext = 52300;
    xCaption = QStringLiteral("Drucken");
    xActivePage = pageDrucken;
    xDruckenVisible = true;
    xUebernahmeVisible = false;
    CheckBoxEinzel.enabled = false;
    CheckBoxSammel.enabled = false;
    cbDBCompress.enabled = false;
}

void TExecuteTransfer::FillPrinters()
{
    const TExecute &run = CentralVar().myExecute;
    CheckBoxPrintAnhang.checked = run.doPrintAnhang;
    CheckBoxPrintTrenn.checked = run.doPrintTrenn;
    cbPrintEinlieferungsschein.checked = FCanPrintEinlieferschein && run.doPrintSummenplattAktion;
    cbPrintEinlieferungsschein.enabled = FCanPrintEinlieferschein;
    // Ticked at each showing instead of taken from the run options, unlike the boxes above.
    cbPrintBriefe.checked = true;
    // Without a printer system the boxes stay empty; the print check at OK tells the user.
    try {
        xPrinters = kelmirad::printers().printerNames();
    } catch (...) {
        xPrinters.clear();
    }
    ComboBoxPrinter1 = PreselectedPrinter(xPrinters);
    // Stays empty when the remembered second printer is no longer installed; OnOk then puts the
    // first printer in its place.
    ComboBoxPrinter2 = installedPrinter(xPrinters, run.printer2);
}

void TExecuteTransfer::CountHostRows()
{
    xCnEinzel = 0;
    xCnSammel = 0;
    if (DataModuleHost) {
        try {
            xCnEinzel = DataModuleHost->RecordCount(mEinzeldruck);
            xCnSammel = DataModuleHost->RecordCount(mSammeldruck);
        } catch (const kelmirad::DatabaseError &e) {
            // Both counts are reset because the first may have succeeded before the second failed;
            // a half result would tick one box and suggest the other table is empty.
            xCnEinzel = 0;
            xCnSammel = 0;
            kelmirad::interaction().error(QStringLiteral("Die Host-Tabellen konnten nicht gelesen werden:\n") + e.message());
        }
    }
    // The ticks follow the counts in both modes, but the user can change them only for a letter
    // run. With 12 single rows and 0 collective rows, the first box is ticked and open, the second
    // clear and locked.
    const bool transfer = xMode == mTransfer;
    CheckBoxEinzel.checked = xCnEinzel > 0;
    CheckBoxEinzel.enabled = transfer && xCnEinzel > 0;
    CheckBoxSammel.checked = xCnSammel > 0;
    CheckBoxSammel.enabled = transfer && xCnSammel > 0;
}

void TExecuteTransfer::OnShow(const QDate &today)
{
    FillPrinters();
    FrameDatumExecute.LoadValues(today);
    CountHostRows();
}

bool TExecuteTransfer::OnOk()
{
    // With both host tables empty the boxes are clear and disabled, so a letter run cannot get
    // past this point.
    if (xMode == mTransfer && !CheckBoxEinzel.checked && !CheckBoxSammel.checked) {
        kelmirad::interaction().error(QStringLiteral("Bitte Einzel- oder Sammelbriefe oder beides auswählen."));
        return false;
    }
    // The test goes by the visible page, not the mode, so a letter run confirmed from
    // pageUebernahme is not stopped for want of a printer.
    if (xActivePage == pageDrucken && ComboBoxPrinter1.isEmpty()) {
        kelmirad::interaction().information(QStringLiteral("Es muss ein gültiger Drucker für den Ausdruck ausgewählt werden."));
        return false;
    }
    // The dates are checked before anything is taken over, so that a dialog left open with a
    // missing date and then cancelled leaves the run options as they were.
    if (xMode == mTransfer && FrameDatumExecute.CheckValues() < 0)
        return false;

    TExecute &run = CentralVar().myExecute;
    run.doEinzel = CheckBoxEinzel.checked;
    run.doSammel = CheckBoxSammel.checked;
    run.doPrintAnhang = CheckBoxPrintAnhang.checked;
    run.doPrintTrenn = CheckBoxPrintTrenn.checked;
    // Without the permission FillPrinters has cleared the box, and storing it would wipe the
    // remembered choice.
    if (FCanPrintEinlieferschein)
        run.doPrintSummenplattAktion = cbPrintEinlieferungsschein.checked;
    run.doPrintEinlieferschein = cbPrintEinlieferungsschein.checked;
    run.doPrintBriefe = cbPrintBriefe.checked;
    run.doDBCompress = cbDBCompress.checked;
    run.typeprint = 0;
    run.doPrint1 = true;
    run.printer1 = ComboBoxPrinter1;
    run.printer2 = ComboBoxPrinter2.isEmpty() ? ComboBoxPrinter1 : ComboBoxPrinter2;
    run.Aktionname = edAktionName;
    // Runs in print mode too, where the dates were not checked; an empty one is then stored as not
    // set.
    FrameDatumExecute.StoreValues();
    // The registry is written last, after the run options are complete.
    if (cRegistry) {
        if (xMode == mPrint)
            cRegistry->ExecuteWriteShort();
        else
            cRegistry->ExecuteWrite();
    }
    return true;
}
