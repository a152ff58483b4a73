#pragma once

#include "uDatumValues.h"

#include <QString>
#include <QStringList>

// A check box as the run-start dialog shows it.
struct TCheckState {
    bool checked = false;
    bool enabled = true;
};

// What the run-start dialog shows and checks: the options of a letter run (mode 0) or of a print
// job (mode 1). The window mirrors these fields; tests set them as a user would and press OK.
class TExecuteTransfer {
public:
    enum TMode { mTransfer = 0, mPrint = 1 };
    enum TPage { pageUebernahme, pageDrucken };

    // Caption, help context and pages for the mode; mode 1 also disables the letter and
    // compaction boxes. Any other value than 1 prepares a letter run.
    void SetMode(int mode);
    // When the dialog is shown: printers and print options, the letter dates, and the letter
    // boxes ticked and enabled by whether the host tables hold rows.
    void OnShow(const QDate &today);
    // OK: false with the message shown while something is missing (the dialog stays open);
    // true with the options in the run options and in the registry.
    bool OnOk();

    int xMode = mTransfer;
    bool FCanPrintEinlieferschein = false;

    QString xCaption = QStringLiteral("Datenübernahme/Druck");
    int xHelpContext = 0;
    TPage xActivePage = pageUebernahme;
    bool xUebernahmeVisible = true;
    bool xDruckenVisible = true;

    QString edAktionName;
    TCheckState CheckBoxEinzel;
    TCheckState CheckBoxSammel;
    TCheckState cbDBCompress;
    TCheckState CheckBoxPrintAnhang;
    TCheckState CheckBoxPrintTrenn;
    TCheckState cbPrintEinlieferungsschein;
    TCheckState cbPrintBriefe;
    // The installed printers, and the entry chosen in each box (empty: none).
    QStringList xPrinters;
    QString ComboBoxPrinter1;
    QString ComboBoxPrinter2;
    TDatumValues FrameDatumExecute;

    // Rows of the host letter tables as counted when shown.
    int xCnEinzel = 0;
    int xCnSammel = 0;

private:
    void FillPrinters();
    void CountHostRows();
};
