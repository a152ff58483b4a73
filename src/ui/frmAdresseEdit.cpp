/*
 * Edits one recipient's address data in a dialog: DataToGui fills the fields, GuiToData reads them
 * back, and CheckInput stands between the OK button and closing. The dialog keeps no copy of the
 * data it was given, so the widgets hold the only state and the caller has to read GuiToData after
 * the dialog was accepted. Line breaks are LF inside the memo and CR LF in the data.
 */
#include "frmAdresseEdit.h"

#include "Interaction.h"
#include "uMailUtilities.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFrm_AdresseEdit::TFrm_AdresseEdit(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Adresse"));
    setObjectName(QStringLiteral("Frm_AdresseEdit"));
    auto *form = new QFormLayout(this);
    MemoAdresse = new QPlainTextEdit(this);
    MemoAdresse->setMinimumSize(320, 120);
    EditAnrede1 = new QLineEdit(this);
    EditAnrede2 = new QLineEdit(this);
    EditMailAn = new QLineEdit(this);
    EditMailCC = new QLineEdit(this);
    EditMailBCC = new QLineEdit(this);
    form->addRow(QStringLiteral("Adresse"), MemoAdresse);
    form->addRow(QStringLiteral("Briefanrede 1"), EditAnrede1);
    form->addRow(QStringLiteral("Briefanrede 2"), EditAnrede2);
    form->addRow(QStringLiteral("E-Mail An:"), EditMailAn);
    form->addRow(QStringLiteral("E-Mail CC:"), EditMailCC);
    form->addRow(QStringLiteral("E-Mail BCC:"), EditMailBCC);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    form->addRow(buttons);
    // The button box only signals the click; accept() is what ends the dialog, so a failed check
    // leaves it open with the input intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (CheckInput())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFrm_AdresseEdit::DataToGui(const TAdresseEditData &data)
{
    MemoAdresse->setPlainText(QString(data.Adresse).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EditAnrede1->setText(data.BriefAnrede1);
    EditAnrede2->setText(data.BriefAnrede2);
    EditMailAn->setText(data.EMailAn);
    EditMailCC->setText(data.EMailCC);
    EditMailBCC->setText(data.EMailBCC);
}

// The mail addresses are trimmed just as in CheckInput, so the checked text is the returned text.
// The memo yields plain LF, so no CR is doubled: "A\nB" becomes "A\r\nB".
TAdresseEditData TFrm_AdresseEdit::GuiToData() const
{
    // The address block is stored with CR LF between its lines.
    return {MemoAdresse->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")), EditAnrede1->text(), EditAnrede2->text(),
            EditMailAn->text().trimmed(), EditMailCC->text().trimmed(), EditMailBCC->text().trimmed()};
}

bool TFrm_AdresseEdit::CheckInput()
{
    // Customers' addresses lie outside the bank: the syntax is checked, not the domain.
    for (QLineEdit *edit : {EditMailAn, EditMailCC, EditMailBCC}) {
        const QString address = edit->text().trimmed();
        // An empty field passes, so all three may stay blank. The first bad address in the order
        // An, CC, BCC ends the loop, which gives one message per click on OK.
        if (!address.isEmpty() && !TMailUtilities::IsMailAdressValid(address)) {
            kelmirad::interaction().error(QStringLiteral("Das Format der E-Mail Adresse ist ungültig!"));
            edit->setFocus();
            return false;
        }
    }
    return true;
}
