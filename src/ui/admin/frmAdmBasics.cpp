/*
 * Builds the page of basic settings and carries its values between the widgets and a
 * TAdminSettings::Basics record. DataToGui fills the widgets and GuiToData reads them back, so
 * what the user types stays in the widgets until a caller collects it; the admin password buttons
 * bypass that record. Switching off letter changes brings up a notice, which the shared lock and
 * the running callback hold back while the page is being filled. The choosers only replace the
 * text of the edit they are given.
 */
#include "frmAdmBasics.h"

#include "Interaction.h"
#include "clsIni.h"
#include "frmAdminPassChange.h"
#include "uAdminPageTools.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using kelmirad::interaction;

// The lock and `running` are used later without a test, so both must be given: DataToGui
// dereferences the lock, and calling an empty std::function throws.
TFrameAdminBasics::TFrameAdminBasics(std::shared_ptr<kelmirad::IWGLock> briefeValidateLock, std::function<bool()> running,
                                     QWidget *parent)
    : QWidget(parent), m_briefeValidateLock(std::move(briefeValidateLock)), m_running(std::move(running))
{
    auto *layout = new QVBoxLayout(this);
    auto *nameForm = new QFormLayout;
    EditSpkName = new QLineEdit(this);
    nameForm->addRow(QStringLiteral("Sparkassenname"), EditSpkName);
    layout->addLayout(nameForm);
    CheckBriefChange = new QCheckBox(QStringLiteral("Änderung der Briefe vor Ausdruck zulassen"), this);
    CheckSplitEMail = new QCheckBox(QStringLiteral("Berater-Mailadresse zweizeilig"), this);
    layout->addWidget(CheckBriefChange);
    layout->addWidget(CheckSplitEMail);
    auto *oldRow = new QHBoxLayout;
    CheckCheckOld = new QCheckBox(QStringLiteral("Bei Programmstart auf Dokumente prüfen, die vor mehr als"), this);
    SpinDaysOld = new QSpinBox(this);
    // setValue clamps to this range: a stored 250 shows as 100, and GuiToData then hands back 100.
    SpinDaysOld->setRange(0, 100);
    oldRow->addWidget(CheckCheckOld);
    oldRow->addWidget(SpinDaysOld);
    oldRow->addWidget(new QLabel(QStringLiteral("Tagen erzeugt, aber bislang noch nicht bearbeitet wurden."), this));
    oldRow->addStretch();
    layout->addLayout(oldRow);
    // Keeps the day count usable only while the check is on. The signal comes only when the state
    // changes, so DataToGui sets the enabled state itself as well.
    connect(CheckCheckOld, &QCheckBox::toggled, SpinDaysOld, &QWidget::setEnabled);
    auto *programGroup = new QGroupBox(QStringLiteral("Programmaufruf bei"), this);
    auto *programForm = new QFormLayout(programGroup);
    EditPgmStart = new QLineEdit(programGroup);
    EditPgmEnde = new QLineEdit(programGroup);
    // Both program rows share ChooseProgram; the lambda decides which edit receives the chosen
    // file.
    programForm->addRow(QStringLiteral("Programmstart"),
                        TAdminPageTools::WithChooser(EditPgmStart, this, [this] { ChooseProgram(EditPgmStart); }));
    programForm->addRow(QStringLiteral("Programmende"),
                        TAdminPageTools::WithChooser(EditPgmEnde, this, [this] { ChooseProgram(EditPgmEnde); }));
    layout->addWidget(programGroup);
    auto *folderGroup = new QGroupBox(QStringLiteral("Ordner"), this);
    auto *folderForm = new QFormLayout(folderGroup);
    EditFolderVorlage = new QLineEdit(folderGroup);
    EditFolderArchiv = new QLineEdit(folderGroup);
    folderForm->addRow(QStringLiteral("Wordvorlagen"),
                       TAdminPageTools::WithChooser(EditFolderVorlage, this, [this] { ChooseFolder(EditFolderVorlage); }));
    folderForm->addRow(QStringLiteral("Archiv"),
                       TAdminPageTools::WithChooser(EditFolderArchiv, this, [this] { ChooseFolder(EditFolderArchiv); }));
    layout->addWidget(folderGroup);
    auto *supportGroup = new QGroupBox(QStringLiteral("Support"), this);
    auto *supportForm = new QFormLayout(supportGroup);
    EditSupportPhone = new QLineEdit(supportGroup);
    CheckSupportAllow = new QCheckBox(QStringLiteral("Supportpaket ermöglichen"), supportGroup);
    supportForm->addRow(QStringLiteral("Rückrufnummer  für Support"), EditSupportPhone);
    supportForm->addRow(CheckSupportAllow);
    layout->addWidget(supportGroup);
    auto *missingForm = new QFormLayout;
    ComboMissingAdv = new QComboBox(this);
    // The position of an entry is the number kept in basics.missingAdv, so the order must stay as
    // it is. A further entry also needs a higher upper bound in DataToGui.
    ComboMissingAdv->addItems({QStringLiteral("Verarbeitung mit Fehler abbrechen"), QStringLiteral("Warnung ausgeben"),
                               QStringLiteral("automatisch auf Default umleiten")});
    missingForm->addRow(QStringLiteral("Fehlende Mitarbeiter-OE"), ComboMissingAdv);
    layout->addLayout(missingForm);
    auto *helpGroup = new QGroupBox(QStringLiteral("Hilfeformat"), this);
    auto *helpLayout = new QHBoxLayout(helpGroup);
    // The ids 0 and 1 are the values of basics.helpFormat. They are given explicitly because
    // addButton without an id hands out negative numbers, which would not match the setting.
    GroupHelpFormat = new QButtonGroup(this);
    int helpIndex = 0;
    for (const QString &caption : {QStringLiteral("PDF-Format"), QStringLiteral("HTML-Format (kontextsensitiv)")}) {
        auto *radio = new QRadioButton(caption, helpGroup);
        GroupHelpFormat->addButton(radio, helpIndex++);
        helpLayout->addWidget(radio);
    }
    layout->addWidget(helpGroup);
    auto *passwordGroup = new QGroupBox(QStringLiteral("Admin-Passwort"), this);
    auto *passwordLayout = new QHBoxLayout(passwordGroup);
    connect(TAdminPageTools::AddButton(QStringLiteral("Admin-Passwort setzen"), passwordGroup, passwordLayout), &QPushButton::clicked,
            this, &TFrameAdminBasics::AdminPasswordSet);
    connect(TAdminPageTools::AddButton(QStringLiteral("Admin-Passwort löschen"), passwordGroup, passwordLayout), &QPushButton::clicked,
            this, &TFrameAdminBasics::AdminPasswordClear);
    layout->addWidget(passwordGroup);
    CheckBriefeAlsPDF = new QCheckBox(QStringLiteral("Briefe zusätzlich als PDF speichern"), this);
    layout->addWidget(CheckBriefeAlsPDF);
    layout->addStretch();
    // toggled also fires when code changes the box, which is why DataToGui has to hold the lock
    // while it sets it.
    connect(CheckBriefChange, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            WarnBriefChange();
    });
    // clicked fires for the user's action but not for setChecked, so loading this box needs no
    // lock. The notice comes on switching it on as well as off, as long as letter changes are not
    // allowed.
    connect(CheckBriefeAlsPDF, &QCheckBox::clicked, this, [this] {
        if (!CheckBriefChange->isChecked())
            WarnBriefChange();
    });
}

void TFrameAdminBasics::DataToGui(const TAdminSettings::Basics &basics)
{
    EditSpkName->setText(basics.spkName);
    {
        // Filling the box must not warn.
        const kelmirad::TWGLockScope lock(*m_briefeValidateLock);
        // The toggled handler runs inside setChecked, before it returns, so it is enough for the
        // lock to span this one call.
        CheckBriefChange->setChecked(basics.briefChangeErlaubt);
    }
    CheckSplitEMail->setChecked(basics.splitEMail);
    CheckCheckOld->setChecked(basics.checkOld);
    SpinDaysOld->setValue(basics.daysOld);
    // A new check box is already off, so loading false emits no toggled signal; without this line
    // the day count would stay enabled.
    SpinDaysOld->setEnabled(basics.checkOld);
    EditPgmStart->setText(basics.pgmStart);
    EditPgmEnde->setText(basics.pgmEnde);
    EditFolderVorlage->setText(basics.folderVorlage);
    EditFolderArchiv->setText(basics.folderArchiv);
    EditSupportPhone->setText(basics.supportPhone);
    CheckSupportAllow->setChecked(basics.supportAllow);
    // An index outside the list would leave the combo without a selection. The bound turns a
    // stored 7 into 2 and a stored -1 into 0.
    ComboMissingAdv->setCurrentIndex(qBound(0, basics.missingAdv, 2));
    // The group is exclusive, so checking one radio button clears the other.
    if (QAbstractButton *help = GroupHelpFormat->button(qBound(0, basics.helpFormat, 1)))
        help->setChecked(true);
    CheckBriefeAlsPDF->setChecked(basics.briefeAlsPDF);
}

void TFrameAdminBasics::GuiToData(TAdminSettings::Basics &basics) const
{
    basics.spkName = EditSpkName->text();
    basics.briefChangeErlaubt = CheckBriefChange->isChecked();
    basics.splitEMail = CheckSplitEMail->isChecked();
    basics.checkOld = CheckCheckOld->isChecked();
    basics.daysOld = SpinDaysOld->value();
    basics.pgmStart = EditPgmStart->text();
    basics.pgmEnde = EditPgmEnde->text();
    basics.folderVorlage = EditFolderVorlage->text();
    basics.folderArchiv = EditFolderArchiv->text();
    basics.supportPhone = EditSupportPhone->text();
    basics.supportAllow = CheckSupportAllow->isChecked();
    basics.missingAdv = ComboMissingAdv->currentIndex();
    // checkedId is -1 while no radio button is checked, for instance before the first DataToGui;
    // that case is stored as 0, the PDF entry.
    basics.helpFormat = GroupHelpFormat->checkedId() < 0 ? 0 : GroupHelpFormat->checkedId();
    basics.briefeAlsPDF = CheckBriefeAlsPDF->isChecked();
}

// Changes only the text in the two edits; a settings record sees it at the next GuiToData.
void TFrameAdminBasics::ShowStoredFolders()
{
    EditFolderVorlage->setText(TAdminSettings::StoredFolder(EditFolderVorlage->text()));
    EditFolderArchiv->setText(TAdminSettings::StoredFolder(EditFolderArchiv->text()));
}

QString TFrameAdminBasics::FolderVorlage() const
{
    // Blanks are cut before the conversion, since a blank after the last separator would keep that
    // separator from being the final character. The edit keeps the text as typed.
    return TAdminSettings::StoredFolder(EditFolderVorlage->text().trimmed());
}

void TFrameAdminBasics::WarnBriefChange()
{
    // Both conditions must hold: the dialog is filled, and no DataToGui is just setting the box.
    // The callback alone would not cover a refill while the dialog is already running.
    if (m_running() && m_briefeValidateLock->IsUnlocked())
        interaction().information(QStringLiteral("Achtung: Die bisher erzeugten Dokumente werden weiterhin veränderbar sein. \r\n"
                                                 "Der Schreibschutz betrifft nur neue Dokumente."));
}

void TFrameAdminBasics::ChooseProgram(QLineEdit *edit)
{
    // The dialog opens in the folder of the present entry: "C:/tools/start.exe" leads to
    // "C:/tools".
    const QString file = interaction().chooseOpenFile(
        QStringLiteral("Programm auswählen"), QFileInfo(edit->text()).path(),
        QStringLiteral("Programmdateien (*.exe);;Command-Dateien (*.cmd);;Batch-Dateien (*.bat);;Skripte (*.sh)"));
    // An empty result means that nothing was chosen, so the old entry stays.
    if (!file.isEmpty())
        edit->setText(file);
}

void TFrameAdminBasics::ChooseFolder(QLineEdit *edit)
{
    // Here the entry is itself a folder and is passed on whole, unlike in ChooseProgram, which
    // cuts off the file name.
    const QString folder = interaction().chooseFolder(QStringLiteral("Ordner auswählen"), edit->text());
    if (!folder.isEmpty())
        edit->setText(folder);
}

void TFrameAdminBasics::AdminPasswordSet()
{
    TFormAdminPassChange(this).exec();
}

void TFrameAdminBasics::AdminPasswordClear()
{
    // Without the settings object nothing is written, and the success message does not appear
    // either.
    if (!SBIni)
        return;
    // These writes go straight to the settings object and are not part of Basics, so GuiToData
    // plays no role in them. Clearing the password also resets the import block.
    SBIni->xBaseSettings.xPasswordAdmin->Write(QString());
    SBIni->xBaseSettings.xBlockImport->Write(false);
    interaction().information(QStringLiteral("Admin-Passwort erfolgreich gelöscht"));
}
