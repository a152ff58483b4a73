/*
 * Collects the choices for an export: the parts to include, the archive password and the ways of
 * delivery. Execute puts the caller's values into the widgets with Fill, runs the dialog and, once
 * it is accepted, writes back what Values reads from them. OnOk passes the same Values to
 * AcceptExportSelect. m_values keeps the set filled last, so fields without a widget come back
 * unchanged.
 */
#include "frmExportSelect.h"

#include "Interaction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormExportSelect::TFormExportSelect(QWidget *parent) : TModalDialog(parent, QStringLiteral("Export Dateiauswahl"))
{
    setObjectName(QStringLiteral("FormExportSelect"));
    SetHelpContext(56400);
    auto *elements = new QGroupBox(QStringLiteral("Programmelemente"), this);
    auto *elementsLayout = new QVBoxLayout(elements);
    // The two database boxes start without a caption; Fill sets it, because it contains the
    // backend name.
    cbMDBHost = new QCheckBox(elements);
    cbMDBArbeit = new QCheckBox(elements);
    cbWordVorlagen = new QCheckBox(QStringLiteral("Vorlagen"), elements);
    cbErrMsg = new QCheckBox(QStringLiteral("Fehlermeldungen"), elements);
    cbPerformance = new QCheckBox(QStringLiteral("Performancewerte"), elements);
    for (QCheckBox *box : {cbMDBHost, cbMDBArbeit, cbWordVorlagen, cbErrMsg, cbPerformance})
        elementsLayout->addWidget(box);
    Contents()->addWidget(elements);

    auto *passwordForm = new QFormLayout;
    EditPassword = new QLineEdit(this);
    EditPassword->setEchoMode(QLineEdit::Password);
    passwordForm->addRow(QStringLiteral("SevenZip Verschlüsselungs-Passwort"), EditPassword);
    Contents()->addLayout(passwordForm);

    auto *delivery = new QGroupBox(QStringLiteral("Versand"), this);
    auto *deliveryLayout = new QVBoxLayout(delivery);
    auto *folderRow = new QHBoxLayout;
    cbFileSave = new QCheckBox(QStringLiteral("Datei speichern in"), delivery);
    EditFolder = new QLineEdit(delivery);
    ButtonFolder = new QToolButton(delivery);
    ButtonFolder->setText(QStringLiteral("..."));
    folderRow->addWidget(cbFileSave);
    folderRow->addWidget(EditFolder, 1);
    folderRow->addWidget(ButtonFolder);
    deliveryLayout->addLayout(folderRow);
    cbSMTPSend = new QCheckBox(QStringLiteral("über Mailserver versenden (SMTP)"), delivery);
    cbMAPISend = new QCheckBox(QStringLiteral("mit lokalem Mailprogramm (MAPI)"), delivery);
    deliveryLayout->addWidget(cbSMTPSend);
    deliveryLayout->addWidget(cbMAPISend);
    Contents()->addWidget(delivery);

    connect(ButtonFolder, &QToolButton::clicked, this, [this] {
        // An empty result leaves the folder as it was instead of clearing the field.
        const QString folder = kelmirad::interaction().chooseFolder(QStringLiteral("Zip-Ordner auswählen"), EditFolder->text());
        if (!folder.isEmpty())
            EditFolder->setText(folder);
    });
    resize(460, 380);
}

void TFormExportSelect::Fill(const TExportSelectValues &values)
{
    m_values = values;
    cbMDBHost->setText(QStringLiteral("Hostdatenbank (%1)").arg(values.BackendName));
    cbMDBArbeit->setText(QStringLiteral("Arbeitsdatenbank (%1)").arg(values.BackendName));
    cbMDBHost->setChecked(values.MDBHost);
    cbMDBArbeit->setChecked(values.MDBArbeit);
    cbWordVorlagen->setChecked(values.WordVorlagen);
    cbErrMsg->setChecked(values.ErrMsg);
    cbPerformance->setChecked(values.Performance);
    EditPassword->setText(values.Password);
    cbFileSave->setChecked(values.FileSave);
    EditFolder->setText(values.Folder);
    cbSMTPSend->setEnabled(values.SMTPEnabled);
    // A stored wish for SMTP is not shown when SMTP is unavailable: SMTPSend true with SMTPEnabled
    // false gives a disabled, unchecked box, and Values then returns SMTPSend false.
    cbSMTPSend->setChecked(values.SMTPSend && values.SMTPEnabled);
    cbMAPISend->setChecked(values.MAPISend);
}

TExportSelectValues TFormExportSelect::Values() const
{
    // Starts from the filled set because BackendName, SMTPEnabled and ToolAvailable have no input
    // widget to be read from.
    TExportSelectValues values = m_values;
    values.MDBHost = cbMDBHost->isChecked();
    values.MDBArbeit = cbMDBArbeit->isChecked();
    values.WordVorlagen = cbWordVorlagen->isChecked();
    values.ErrMsg = cbErrMsg->isChecked();
    values.Performance = cbPerformance->isChecked();
    values.Password = EditPassword->text();
    values.FileSave = cbFileSave->isChecked();
    values.Folder = EditFolder->text();
    values.SMTPSend = cbSMTPSend->isEnabled() && cbSMTPSend->isChecked();
    values.MAPISend = cbMAPISend->isChecked();
    return values;
}

bool TFormExportSelect::Execute(TExportSelectValues &values)
{
    Fill(values);
    if (exec() != QDialog::Accepted)
        return false;
    // The caller's values are replaced at this point alone; after Cancel they are still the ones
    // passed in.
    values = Values();
    return true;
}

bool TFormExportSelect::OnOk()
{
    // The check gets the current state of the widgets, not m_values, which still holds the filled
    // set. When it refuses, the focus goes to the folder field.
    if (AcceptExportSelect(Values(), kelmirad::interaction()))
        return true;
    EditFolder->setFocus();
    return false;
}

// The zero timer runs the message from the event loop, after this handler has returned. Passing
// this as the context drops the pending call if the dialog is destroyed first.
void TFormExportSelect::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Told once the dialog stands, so that the message comes up over it.
    if (!m_values.ToolAvailable)
        QTimer::singleShot(0, this, [] { kelmirad::interaction().information(QStringLiteral("7-Zip-Programm (7zz) nicht gefunden.")); });
}
