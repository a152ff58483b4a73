/*
 * Asks for the name of a new document and hands the work to TCreateDoc, which gets the folder and
 * extension afresh on each use. Ask is the way in: it sets xFolder before exec, because showEvent
 * lists that folder's documents, and OnOk sets the name Ask returns.
 */
#include "frmCreateDoc.h"

#include "clsIni.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TFormCreateDoc::TFormCreateDoc(QWidget *parent) : TModalDialog(parent, QStringLiteral("Dokument anlegen"))
{
    setObjectName(QStringLiteral("FormCreateDoc"));
    SetHelpContext(54310);
    EditName = new QLineEdit(this);
    CheckCopy = new QCheckBox(QStringLiteral("Als Kopie eines bestehenden Dokumentes anlegen"), this);
    ListDocuments = new QListWidget(this);
    ListDocuments->setSortingEnabled(true);
    // Matches the unchecked box: toggled only fires on a change, so the start state is set by
    // hand.
    ListDocuments->setEnabled(false);
    Contents()->addWidget(new QLabel(QStringLiteral("Neuer Dateiname"), this));
    Contents()->addWidget(EditName);
    Contents()->addWidget(CheckCopy);
    Contents()->addWidget(ListDocuments, 1);
    connect(CheckCopy, &QCheckBox::toggled, ListDocuments, &QWidget::setEnabled);
    resize(380, 360);
}

QString TFormCreateDoc::Extension() const
{
    // Without loaded settings the extension is .docx.
    return SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha() : QStringLiteral(".docx");
}

void TFormCreateDoc::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    xFileName.clear();
    ListDocuments->clear();
    ListDocuments->addItems(TCreateDoc(xFolder, Extension()).Documents());
    EditName->setFocus();
}

bool TFormCreateDoc::OnOk()
{
    TCreateDoc logic(xFolder, Extension());
    const QListWidgetItem *chosen = ListDocuments->currentItem();
    // The chosen row is passed even if the box is off, so the flag decides whether it counts. A
    // refusal leaves xFileName empty and the focus in the name.
    if (!logic.OnOk(EditName->text(), CheckCopy->isChecked(), chosen ? chosen->text() : QString())) {
        EditName->setFocus();
        return false;
    }
    xFileName = logic.xFileName;
    return true;
}

std::optional<QString> TFormCreateDoc::Ask(QWidget *parent, const QString &folder)
{
    TFormCreateDoc dialog(parent);
    dialog.xFolder = folder;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.xFileName;
}
