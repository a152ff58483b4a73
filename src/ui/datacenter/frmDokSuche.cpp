/*
 * Builds the search form: three free-text fields above OK and Cancel. Nothing is checked or stored
 * here; the fields are public, and the code that ran the dialog reads them once it was accepted.
 */
#include "frmDokSuche.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFormDokSuche::TFormDokSuche(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dokumentsuche"));
    setObjectName(QStringLiteral("FormDokSuche"));
    auto *form = new QFormLayout(this);
    EditEmpfaenger = new QLineEdit(this);
    EditDokumentID = new QLineEdit(this);
    EditPersonennummer = new QLineEdit(this);
    form->addRow(QStringLiteral("Empfänger"), EditEmpfaenger);
    form->addRow(QStringLiteral("DokumentID"), EditDokumentID);
    form->addRow(QStringLiteral("Personennummer"), EditPersonennummer);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Captions set by hand stay German whatever language Qt would use for its standard buttons.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
