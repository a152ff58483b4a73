#pragma once

#include "uModalDialog.h"
#include "uSelectAktion.h"

class QCheckBox;
class QListWidget;

// "Aktion wählen": one or more runs from the newest backwards; the finished ones, or with the
// check box those not finished correctly.
class TFormSelectAktion : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormSelectAktion(QWidget *parent = nullptr);

    // Sets the caption and shows the dialog; the dialog's result. The chosen runs are then in
    // xLogic.xErgebnis.
    int MyShowModal(const QString &caption = QStringLiteral("Aktion wählen"));

    TSelectAktion xLogic;
    QListWidget *ListBoxAktionen = nullptr;
    QCheckBox *cbOnlyFehler = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool OnOk() override;

private:
    void Fill();
};
