#pragma once

#include <QDialog>

class QComboBox;

// "Druckerauswahl": the printer for printing a list from the data center. OK takes the choice
// into xPrinterName and the run's printer 1; a blank choice keeps the dialog open.
class TFormPrinterSelect : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 52400;

    explicit TFormPrinterSelect(QWidget *parent = nullptr);

    QString xPrinterName;
    QComboBox *cbPrinter1 = nullptr;

    void OKClick();
};
