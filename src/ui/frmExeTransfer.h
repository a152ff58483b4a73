#pragma once

#include "uExecuteTransfer.h"
#include "uModalDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TFrameDatum;

// "Datenübernahme/Druck": the options of a letter run (page "Übernahme") or of a print job (page
// "Drucken"). The checks and what OK stores are TExecuteTransfer's; the window shows its fields.
class TFormExecuteTransfer : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormExecuteTransfer(QWidget *parent = nullptr);

    void SetMode(int mode);
    void SetCanPrintEinlieferschein(bool can) { xLogic.FCanPrintEinlieferschein = can; }
    int MyShowModal() { return exec(); }

    TExecuteTransfer xLogic;

    QTabWidget *PageControl = nullptr;
    QWidget *TabUebernahme = nullptr;
    QWidget *TabDrucken = nullptr;
    QLineEdit *edAktionName = nullptr;
    QCheckBox *CheckBoxEinzel = nullptr;
    QCheckBox *CheckBoxSammel = nullptr;
    QCheckBox *cbDBCompress = nullptr;
    TFrameDatum *FrameDatumExecute = nullptr;
    QCheckBox *CheckBoxPrintAnhang = nullptr;
    QCheckBox *CheckBoxPrintTrenn = nullptr;
    QCheckBox *cbPrintEinlieferungsschein = nullptr;
    QCheckBox *cbPrintBriefe = nullptr;
    QComboBox *ComboBoxPrinter1 = nullptr;
    QComboBox *ComboBoxPrinter2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool OnOk() override;

private:
    // Between the window's controls and the logic's fields.
    void ShowLogic();
    void ReadControls();
};
