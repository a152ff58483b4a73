#pragma once

#include "uModalDialog.h"

class TFrameImportBerater;
class TclsBeraterImport;

// "Mitarbeiter importieren": the import frame with the stored paths shown only, and "Schließen".
class TFormBeraterImport : public TModalDialog {
    Q_OBJECT
public:
    TFormBeraterImport(QWidget *parent, TclsBeraterImport &import);

    TFrameImportBerater *Frame = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
