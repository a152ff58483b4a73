/*
 * Asks for a new password twice and closes with Accepted only after TNewPasswordCheck has agreed
 * to both entries. Callers should read GetPassword only after that result, as it returns the
 * field's text whatever its state.
 */
#include "frm_PasswordQuery.h"

#include "clsSecurity.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_PasswordQuery::Tfrm_PasswordQuery(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_PasswordQuery"));
    setWindowTitle(QStringLiteral("Passwort"));
    EditPassword = new QLineEdit(this);
    EditPasswordRepeat = new QLineEdit(this);
    for (QLineEdit *edit : {EditPassword, EditPasswordRepeat})
        edit->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Goes to Validate and not straight to accept, otherwise OK would close the dialog with
    // unchecked entries.
    connect(buttons, &QDialogButtonBox::accepted, this, &Tfrm_PasswordQuery::Validate);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Passwort"), EditPassword);
    fields->addRow(QStringLiteral("Passwort-Wiederholung"), EditPasswordRepeat);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void Tfrm_PasswordQuery::Validate()
{
    if (TNewPasswordCheck::Validate(EditPassword->text(), EditPasswordRepeat->text(), false)) {
        accept();
        return;
    }
    // After a refusal both texts stay and the first field gets the focus.
    EditPassword->setFocus();
}

QString Tfrm_PasswordQuery::GetPassword() const
{
    // Returned exactly as typed, with any spaces at the ends.
    return EditPassword->text();
}
