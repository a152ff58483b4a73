/*
 * Carries the date format, the three date names and the texts for company salutations between a
 * settings record and the controls of the page. DataToGui and GuiToData mirror each other field by
 * field, so a setting added to one needs its line in the other. In between, the controls alone
 * hold the values. Neither method stores anything.
 */
#include "frmAdmVariables.h"

#include "tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFrameAdminVariables::TFrameAdminVariables(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    ComboDateFmt = new QComboBox(this);
    ComboDateFmt->setEditable(true);
    ComboDateFmt->addItems({QStringLiteral("T. MMMM JJJJ"), QStringLiteral("T. MMM JJJJ"), QStringLiteral("TT.MM.JJJJ"),
                            QStringLiteral("JJJJ-MM-TT")});
    LabelDateExample = new QLabel(this);
    form->addRow(QStringLiteral("Datumsformat"), ComboDateFmt);
    form->addRow(QStringLiteral("Beispiel:"), LabelDateExample);
    // The combo box is editable, so this runs for typed characters as well as for a picked entry.
    connect(ComboDateFmt, &QComboBox::currentTextChanged, this, &TFrameAdminVariables::UpdateDateExample);
    for (int i = 0; i < 3; ++i) {
        EditDateName[i] = new QLineEdit(this);
        form->addRow(QStringLiteral("Datumsbezeichnung %1").arg(i + 1), EditDateName[i]);
    }
    CheckVariable1 = new QCheckBox(QStringLiteral("Bei Anrede 'Firma' folgenden Text in {Variable1} einfügen"), this);
    for (QLineEdit *&edit : EditVariable)
        edit = new QLineEdit(this);
    form->addRow(CheckVariable1, EditVariable[0]);
    form->addRow(QStringLiteral("Bei Anrede Firma folgenden Text nach dem Namen einfügen:"), EditVariable[1]);
    // These three fields get no form row; without hide() they would show up as loose child widgets
    // over the form. They must exist all the same, because the loops in DataToGui and GuiToData
    // run over all five.
    for (int i = 2; i < 5; ++i)
        EditVariable[i]->hide();
    CheckBlockFirma = new QCheckBox(QStringLiteral("Bei Anrede 'Firma' diese unterdrücken (DIN676,5008)"), this);
    form->addRow(CheckBlockFirma);
}

void TFrameAdminVariables::DataToGui(const TAdminSettings::Variables &variables)
{
    ComboDateFmt->setCurrentText(variables.dateFmt);
    for (int i = 0; i < 3; ++i)
        EditDateName[i]->setText(variables.dateName[i]);
    CheckVariable1->setChecked(variables.isVariable1);
    for (int i = 0; i < 5; ++i)
        EditVariable[i]->setText(variables.variable[i]);
    CheckBlockFirma->setChecked(variables.blockFirma);
}

// DataToGui has to run first: the hidden fields are empty until then, and their blanks would
// replace the texts in the record.
void TFrameAdminVariables::GuiToData(TAdminSettings::Variables &variables) const
{
    variables.dateFmt = ComboDateFmt->currentText();
    for (int i = 0; i < 3; ++i)
        variables.dateName[i] = EditDateName[i]->text();
    variables.isVariable1 = CheckVariable1->isChecked();
    for (int i = 0; i < 5; ++i)
        variables.variable[i] = EditVariable[i]->text();
    variables.blockFirma = CheckBlockFirma->isChecked();
}

void TFrameAdminVariables::UpdateDateExample()
{
    LabelDateExample->setText(MyDateToStrFmt(QDateTime::currentDateTime(), ComboDateFmt->currentText()));
}
