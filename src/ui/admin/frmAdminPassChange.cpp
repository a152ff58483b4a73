/*
 * Asks for a new password twice, together with the import block, and hands all three to
 * TAdminPasswordChange::Apply. The dialog compares nothing itself: a true result closes it, a
 * false one leaves it open with the cursor back in the first password field.
 */
#include "frmAdminPassChange.h"

#include "clsIni.h"
#include "clsSecurity.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormAdminPassChange::TFormAdminPassChange(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAdminPassChange"));
    setWindowTitle(QStringLiteral("Admin-Passwort"));
    auto *text = new QLabel(QStringLiteral("Hier legen Sie das Administrations-Passwort fest. Es wird benötigt, um die "
                                           "Konfiguration des Programms gegen Änderungen zu sperren."),
                            this);
    text->setWordWrap(true);
    EditPassword1 = new QLineEdit(this);
    EditPassword2 = new QLineEdit(this);
    for (QLineEdit *edit : {EditPassword1, EditPassword2})
        edit->setEchoMode(QLineEdit::Password);
    CheckBlockImport = new QCheckBox(QStringLiteral("Datenübernahme sperren"), this);
    // SBIni can be null; && then stops before the read and the box starts unticked.
    CheckBlockImport->setChecked(SBIni && SBIni->xBaseSettings.xBlockImport->ReadBoole());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Connected to the dialog's own OnOk instead of QDialog::accept, so that a refused password
    // does not close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormAdminPassChange::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Passwort"), EditPassword1);
    fields->addRow(QStringLiteral("Passwort-Wiederholung"), EditPassword2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addWidget(CheckBlockImport);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void TFormAdminPassChange::OnOk()
{
    // A disabled box can still carry the tick set from the stored value, so it is cleared before
    // Apply reads it.
    if (!CheckBlockImport->isEnabled())
        CheckBlockImport->setChecked(false);
    if (TAdminPasswordChange::Apply(EditPassword1->text(), EditPassword2->text(), CheckBlockImport->isChecked())) {
        accept();
        return;
    }
    EditPassword1->setFocus();
}
