/*
 * Moves the staff import settings between the page and TAdminSettings::Staff and asks for
 * confirmation when adviser data are to come from the host. The two import paths live in the
 * embedded import frame, the switches on the page itself. DataToGui and GuiToData only copy;
 * nothing is stored here. The warning depends on the running callback handed to the constructor,
 * so that its owner decides when questions may appear.
 */
#include "frmAdmStaff.h"

#include "Interaction.h"
#include "frmImportBerater.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using kelmirad::interaction;

// The callback must not be empty, because WarnHostAdvisers calls it without a test.
TFrameAdminStaff::TFrameAdminStaff(std::function<bool()> running, QWidget *parent) : QWidget(parent), m_running(std::move(running))
{
    auto *layout = new QVBoxLayout(this);
    auto *importGroup = new QGroupBox(QStringLiteral("Pfade für Importdateien"), this);
    auto *importLayout = new QVBoxLayout(importGroup);
    FrameImport = new TFrameImportBerater(importGroup);
    importLayout->addWidget(FrameImport);
    CheckAutoImport = new QCheckBox(
        QStringLiteral("Automatischer Import der Mitarbeiterdaten bei jeder Datenübernahme aus folgenden Dateien:"), this);
    layout->addWidget(CheckAutoImport);
    layout->addWidget(importGroup);
    auto *hostGroup = new QGroupBox(QStringLiteral("IDV-Select mit den Briefdaten enthält auch"), this);
    auto *hostLayout = new QVBoxLayout(hostGroup);
    CheckBeraterVomHost = new QCheckBox(QStringLiteral("Beraterdaten"), hostGroup);
    CheckHasSBData = new QCheckBox(QStringLiteral("ZOZ18-Sachbearbeiterdaten"), hostGroup);
    hostLayout->addWidget(CheckBeraterVomHost);
    hostLayout->addWidget(CheckHasSBData);
    // Connected to clicked, not toggled: clicked does not come from setChecked, so neither
    // DataToGui nor the reset in WarnHostAdvisers brings up the question.
    connect(CheckBeraterVomHost, &QCheckBox::clicked, this, &TFrameAdminStaff::WarnHostAdvisers);
    connect(CheckHasSBData, &QCheckBox::clicked, this, &TFrameAdminStaff::WarnHostAdvisers);
    layout->addWidget(hostGroup);
    layout->addStretch();
}

void TFrameAdminStaff::DataToGui(const TAdminSettings::Staff &staff)
{
    // The frame shows the day of the last import beside the paths.
    FrameImport->ShowSettings();
    // Set after ShowSettings, so the paths from staff are the ones left in the fields.
    FrameImport->EditGST->setText(staff.gstImport);
    FrameImport->EditBerater->setText(staff.berImport);
    CheckAutoImport->setChecked(staff.autoImport);
    CheckBeraterVomHost->setChecked(staff.beraterVomHost);
    CheckHasSBData->setChecked(staff.hasSBData);
}

// Takes the paths as typed, without checking that the files exist.
void TFrameAdminStaff::GuiToData(TAdminSettings::Staff &staff) const
{
    staff.gstImport = FrameImport->EditGST->text();
    staff.berImport = FrameImport->EditBerater->text();
    staff.autoImport = CheckAutoImport->isChecked();
    staff.beraterVomHost = CheckBeraterVomHost->isChecked();
    staff.hasSBData = CheckHasSBData->isChecked();
}

// Runs after the click has already changed the box, so isChecked gives the new state and switching
// the option off raises no question. Declining takes the tick out again. The test looks at
// CheckBeraterVomHost alone, whichever of the two boxes was clicked.
void TFrameAdminStaff::WarnHostAdvisers()
{
    if (!m_running() || !CheckBeraterVomHost->isChecked())
        return;
    if (!interaction().confirm(QStringLiteral("WARNUNG: Wenn Sie diese Option aktivieren und schon Beraterdaten erfasst haben,\n"
                                              "werden diese Berater-Daten von den Host-Daten überschrieben.\n"
                                              "Sind Sie sicher, dass Sie diesen Eintrag setzen wollen ?"),
                               kelmirad::Interaction::QuestionType::Warning))
        CheckBeraterVomHost->setChecked(false);
}
