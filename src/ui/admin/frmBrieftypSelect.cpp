/*
 * Lets the user choose between two letter types for a template and leaves the choice in xTyp as
 * "E" or "S". Prepare stores the given type and sets the buttons, and OnOk turns the chosen button
 * back into a letter.
 */
#include "frmBrieftypSelect.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TFormBrieftypSelect::TFormBrieftypSelect(QWidget *parent) : TModalDialog(parent, QStringLiteral("Brieftyp ändern"))
{
    setObjectName(QStringLiteral("FormBrieftypSelect"));
    auto *head = new QHBoxLayout;
    LabelVorlage = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("Vorlage:"), this));
    head->addWidget(LabelVorlage, 1);
    Contents()->addLayout(head);
    auto *group = new QGroupBox(QStringLiteral("Typ"), this);
    auto *radios = new QVBoxLayout(group);
    RadioEinzel = new QRadioButton(QStringLiteral("Einzelbrief"), group);
    RadioSammel = new QRadioButton(QStringLiteral("Sammelbrief"), group);
    radios->addWidget(RadioEinzel);
    radios->addWidget(RadioSammel);
    Contents()->addWidget(group);
    setMinimumWidth(280);
}

void TFormBrieftypSelect::Prepare(const QString &vorlagename, const QString &typ)
{
    xTyp = typ;
    LabelVorlage->setText(vorlagename);
    // None chosen at first; an exclusive group cannot be emptied, so the buttons go one by one.
    for (QRadioButton *radio : {RadioEinzel, RadioSammel}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    // Runs after the buttons are exclusive again. Any type other than "S" leaves both off.
    if (typ == QLatin1String("S"))
        RadioSammel->setChecked(true);
}

int TFormBrieftypSelect::MyShowModal(const QString &vorlagename, const QString &typ)
{
    Prepare(vorlagename, typ);
    return exec();
}

// With neither button chosen, xTyp keeps the type given to Prepare: opened with "E" and confirmed
// untouched, it stays "E". The dialog therefore never has to refuse OK.
bool TFormBrieftypSelect::OnOk()
{
    if (RadioEinzel->isChecked())
        xTyp = QStringLiteral("E");
    else if (RadioSammel->isChecked())
        xTyp = QStringLiteral("S");
    return true;
}
