/*
 * Asks for a password with masked input and hands the text back without checking it. Caption and
 * preset are set before the dialog is shown, and GetPassword is read afterwards. The field keeps
 * its text after a cancel too, so the dialog result must decide whether it counts.
 */
#include "frmPasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordDlg::TPasswordDlg(QWidget *parent, const QString &caption) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(caption);
    lblPasswordCaption = new QLabel(QStringLiteral("Password eingeben:"), this);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPasswordCaption);
    layout->addWidget(edtPassword);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

void TPasswordDlg::SetPasswordQueryCaption(const QString &text)
{
    lblPasswordCaption->setText(text);
}

void TPasswordDlg::SetPreset(const QString &password)
{
    edtPassword->setText(password);
    // With the preset selected, the first key typed replaces all of it.
    edtPassword->selectAll();
}

QString TPasswordDlg::GetPassword() const
{
    return edtPassword->text();
}
