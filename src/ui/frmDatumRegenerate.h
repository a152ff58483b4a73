#pragma once

#include "uModalDialog.h"

class TFrameDatum;

// "Datum erfassen": the three letter dates before letters are made again.
class TFormDatumRegenerate : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormDatumRegenerate(QWidget *parent = nullptr);

    TFrameDatum *FrameDatum = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool OnOk() override;
};
