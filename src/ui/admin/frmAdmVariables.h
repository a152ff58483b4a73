#pragma once

#include "uAdminSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The page "Variablen" of the administration: the letters' date format with an example, the
// names of the run's three dates and the texts for salutations to companies.
class TFrameAdminVariables : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminVariables(QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Variables &variables);
    void GuiToData(TAdminSettings::Variables &variables) const;
    // Today's date in the format chosen.
    void UpdateDateExample();

    QComboBox *ComboDateFmt = nullptr;
    QLabel *LabelDateExample = nullptr;
    QLineEdit *EditDateName[3] = {};
    QCheckBox *CheckVariable1 = nullptr;
    // "Variable 1" to "Variable 5"; the last three are passed through unseen.
    QLineEdit *EditVariable[5] = {};
    QCheckBox *CheckBlockFirma = nullptr;
};
