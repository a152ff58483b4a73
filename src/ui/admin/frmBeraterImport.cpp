/*
 * Wraps the import frame in a modal dialog whose one button closes it, and has the frame show its
 * settings whenever the dialog appears.
 */
#include "frmBeraterImport.h"

#include "frmImportBerater.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TFormBeraterImport::TFormBeraterImport(QWidget *parent, TclsBeraterImport &import)
    : TModalDialog(parent, QStringLiteral("Mitarbeiter importieren"))
{
    setObjectName(QStringLiteral("FormBeraterImport"));
    SetHelpContext(53100);
    Frame = new TFrameImportBerater(this, &import);
    Frame->SetPathsReadOnly(true);
    Contents()->addWidget(Frame, 1);
    // clear() deletes the buttons already in the box, so earlier pointers to them become invalid.
    Buttons()->clear();
    Buttons()->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
}

void TFormBeraterImport::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    Frame->ShowSettings();
}
