#pragma once

#include "uModalDialog.h"

class QLabel;
class QRadioButton;

// "Brieftyp ändern": the letter type of a template, "E" or "S"; any other type stays unless one is
// chosen.
class TFormBrieftypSelect : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormBrieftypSelect(QWidget *parent = nullptr);

    int MyShowModal(const QString &vorlagename, const QString &typ);
    // Fills the dialog without showing it.
    void Prepare(const QString &vorlagename, const QString &typ);

    QString xTyp;
    QLabel *LabelVorlage = nullptr;
    QRadioButton *RadioEinzel = nullptr;
    QRadioButton *RadioSammel = nullptr;

protected:
    bool OnOk() override;
};
