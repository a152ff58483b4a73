#include "frmPrinterSelect.h"

#include "CentralVar.h"
#include "Printers.h"
#include "uHelp.h"
#include "uRunDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormPrinterSelect::TFormPrinterSelect(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Druckerauswahl"));
    setObjectName(QStringLiteral("FormPrinterSelect"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Drucker:"), this));
    cbPrinter1 = new QComboBox(this);
    cbPrinter1->setObjectName(QStringLiteral("cbPrinter1"));
    cbPrinter1->addItems(kelmirad::printers().printerNames());
    // The run's printer, found without regard to case as the settings stored it.
    const int current = cbPrinter1->findText(CentralVar().myExecute.printer1, Qt::MatchFixedString);
    cbPrinter1->setCurrentIndex(current);
    layout->addWidget(cbPrinter1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormPrinterSelect::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { THelp::Show(HelpContext); });
}

void TFormPrinterSelect::OKClick()
{
    const QString chosen = cbPrinter1->currentText();
    if (!AcceptPrinterChoice(chosen))
        return;
    xPrinterName = chosen;
    accept();
}
