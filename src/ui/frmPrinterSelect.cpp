/*
 * Offers the installed printers in a box and starts with the one PreselectedPrinter picks from
 * them. On OK the choice must pass AcceptPrinterChoice before it reaches xPrinterName and the
 * dialog closes; Cancel leaves xPrinterName as it was.
 */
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
    const QStringList installed = kelmirad::printers().printerNames();
    cbPrinter1->addItems(installed);
    // If the preselected name is not installed, indexOf gives -1, and the box then starts without
    // a selection and with an empty text.
    cbPrinter1->setCurrentIndex(int(installed.indexOf(PreselectedPrinter(installed))));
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
    // A refused choice returns before accept(), so the dialog stays open and xPrinterName keeps
    // its old value.
    if (!AcceptPrinterChoice(chosen))
        return;
    xPrinterName = chosen;
    accept();
}
