/*
 * Lets the user pick an existing profile name or type one and hands it back as text; no profile is
 * saved or created here. The list only fills the edit field. The OK button and a double-click in
 * the list both pass through CheckInput before the dialog accepts, so a name read from ProfilName
 * after acceptance has met its checks.
 */
#include "frmDCProfil.h"

#include "Interaction.h"
#include "clsDCProfil.h"
#include "tools.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The mode changes nothing but the window title and the text of the OK button. The last profile is
// offered as the starting name, even if it is not in the list.
TFormDCProfil::TFormDCProfil(Mode mode, const QStringList &profiles, const QString &lastProfil, QWidget *parent) : QDialog(parent)
{
    const QString word = mode == Mode::Neu ? QStringLiteral("Neu") : QStringLiteral("Speichern");
    setWindowTitle(QStringLiteral("Profil - ") + word);
    setObjectName(QStringLiteral("FormDCProfil"));
    auto *layout = new QVBoxLayout(this);
    ListProfile = new QListWidget(this);
    ListProfile->addItems(profiles);
    EditName = new QLineEdit(lastProfil, this);
    layout->addWidget(ListProfile, 1);
    layout->addWidget(EditName);
    auto *buttons = new QHBoxLayout;
    ButtonOK = new QPushButton(word, this);
    ButtonOK->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A click on the standard profile leaves the field as it is, since CheckInput would refuse
    // that name.
    connect(ListProfile, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item->text() != TclsDCProfil::Standard)
            EditName->setText(item->text());
    });
    connect(ListProfile, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item->text() != TclsDCProfil::Standard)
            EditName->setText(item->text());
        if (CheckInput())
            accept();
    });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormDCProfil::ProfilName() const
{
    return EditName->text();
}

// Warns the user itself, so callers only need to keep the dialog open on false. Blanks are trimmed
// before both tests: a name of spaces counts as empty, and " standard " is refused like
// "Standard".
bool TFormDCProfil::CheckInput()
{
    if (EditName->text().trimmed().isEmpty()) {
        kelmirad::interaction().warning(QStringLiteral("Bitte Profilnamen eingeben oder auswählen."));
        return false;
    }
    // "Standard" is refused in any spelling: it would overwrite the standard profile.
    if (SameTextIgnoringCase(EditName->text().trimmed(), TclsDCProfil::Standard)) {
        kelmirad::interaction().warning(QStringLiteral("Profil <Standard> kann nicht verändert werden."));
        return false;
    }
    return true;
}
