/*
 * Collects a support request and hands it to TSupportMail. The constructor prefills the phone
 * number, the urgency and the last errors; OK runs SendAndClose, which gathers the controls
 * through Request, sends, and uses the send result as the dialog's result.
 */
#include "frmSupportMail.h"

#include "Interaction.h"
#include "clsIni.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSupportMail::TFormSupportMail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSupportMail"));
    setWindowTitle(QStringLiteral("Supportmail"));
    MemoZusatz = new QPlainTextEdit(this);
    auto *contact = new QGroupBox(QStringLiteral("Kontaktieren Sie uns per"), this);
    RadioMail = new QRadioButton(QStringLiteral("Mail"), contact);
    RadioTelefon = new QRadioButton(QStringLiteral("Telefon"), contact);
    RadioMail->setChecked(true);
    auto *contactLayout = new QHBoxLayout(contact);
    contactLayout->addWidget(RadioMail);
    contactLayout->addWidget(RadioTelefon);
    // Without loaded settings the phone field starts empty.
    EditTelefon = new QLineEdit(SBIni ? SBIni->xSupportSettings.xSupportPhone->ReadAlpha() : QString(), this);
    ComboDringlichkeit = new QComboBox(this);
    ComboDringlichkeit->addItems(TSupportMail::Dringlichkeiten());
    // Must follow addItems, since an index cannot be selected in an empty combo box.
    ComboDringlichkeit->setCurrentIndex(TSupportMail::DefaultDringlichkeit);
    MemoFehler = new QPlainTextEdit(this);
    // The list stays editable, and Request reads it back from here, so the user decides which
    // errors are sent.
    MemoFehler->setPlainText(TSupportMail::FehlerText().join(QLatin1Char('\n')));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Telefonunummer"), EditTelefon);
    form->addRow(QStringLiteral("Dringlichkeit"), ComboDringlichkeit);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormSupportMail::SendAndClose);
    // Closes with the code for cancelled, as QDialog::reject would return 0 instead.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(TSupportMail::Cancelled); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Zusatzinfo an den Support (Unter welchen Bedingungen trat der Fehler auf?)"), this));
    layout->addWidget(MemoZusatz);
    layout->addWidget(contact);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Die Software hatte zuletzt folgende  Ausnahmesituationen festgestellt:"), this));
    layout->addWidget(MemoFehler);
    layout->addWidget(buttons);
    resize(640, 600);
}

TSupportMailRequest TFormSupportMail::Request() const
{
    TSupportMailRequest request;
    const QString extra = MemoZusatz->toPlainText();
    // Splitting an empty string would give a list with one empty line, so empty text is turned
    // into an empty list. Blank lines between others are kept: "a", an empty line and "b" give
    // three entries.
    request.Zusatzinfo = extra.isEmpty() ? QStringList() : extra.split(QLatin1Char('\n'));
    // Both radio buttons share the group box and exclude each other, so one flag is enough.
    request.PerTelefon = RadioTelefon->isChecked();
    request.Telefon = EditTelefon->text();
    request.Dringlichkeit = ComboDringlichkeit->currentText();
    const QString errors = MemoFehler->toPlainText();
    request.Fehler = errors.isEmpty() ? QStringList() : errors.split(QLatin1Char('\n'));
    return request;
}

void TFormSupportMail::SendAndClose()
{
    const int result = TSupportMail::Send(Request(), kelmirad::interaction());
    // Busy leaves the dialog open with its entries, so that OK can be pressed again; every other
    // result closes it.
    if (result != TSupportMail::Busy)
        done(result);
}
