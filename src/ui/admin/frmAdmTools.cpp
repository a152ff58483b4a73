/*
 * Builds the administration dialog from its tab pages and carries the settings between SBIni, the
 * copy in m_settings and the controls. The constructor creates the pages and ends with
 * Formularstart, which loads and fills them while isRunning is false. OnOk first checks the mail
 * data, then lets NowSave collect the pages and write them. Pages are addressed by index, so the
 * order in which they are added matters.
 */
#include "frmAdmTools.h"

#include "Interaction.h"
#include "clsIni.h"
#include "clsPreSQL.h"
#include "clsUnterlage.h"
#include "dtaHost.h"
#include "frmAdmBasics.h"
#include "frmAdmLists.h"
#include "frmAdmMail.h"
#include "frmAdmOffice.h"
#include "frmAdmPapers.h"
#include "frmAdmShipping.h"
#include "frmAdmStaff.h"
#include "frmAdmTemplates.h"
#include "frmAdmVariables.h"
#include "frmPreSQL.h"
#include "uWindowLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using kelmirad::interaction;

namespace {

const QString PlacementName = QStringLiteral("FormAdminTools");

} // namespace

TFormAdminTools::TFormAdminTools(QWidget *parent) : TModalDialog(parent, QStringLiteral("Administrative Aufgaben"))
{
    setObjectName(QStringLiteral("FormAdminTools"));
    SetHelpContext(54100);
    Pages = new QTabWidget(this);
    Contents()->addWidget(Pages);
    // Holds the dialog, not a copied value: pages that call it get false during filling and true
    // afterwards.
    const auto running = [this] { return isRunning; };

    FrameBasics = new TFrameAdminBasics(FBriefeValidateLock, running);
    Pages->addTab(FrameBasics, QStringLiteral("Grundeinstellungen"));

    FramePapers = new TFrameAdminPapers;
    Pages->addTab(FramePapers, QStringLiteral("Unterlagen"));

    FrameTemplates = new TFrameAdminTemplates;
    // Replaces the page's default, which reads the saved setting, so a folder just changed on the
    // first page is used before it is saved.
    FrameTemplates->TemplateFolder = [this] { return FrameBasics->FolderVorlage(); };
    // While a template is edited beside "Variablen" the dialog and the main window make room.
    FrameTemplates->ShowEditing = [this](bool editing) {
        // On the way in the dialog is minimised before the main window is told; on the way back
        // the main window comes first, then the dialog reappears.
        if (editing)
            showMinimized();
        if (MainWindowEditing)
            MainWindowEditing(editing);
        if (!editing)
            showNormal();
    };
    Pages->addTab(FrameTemplates, QStringLiteral("Vorlagen"));

    FrameVariables = new TFrameAdminVariables;
    Pages->addTab(FrameVariables, QStringLiteral("Variablen"));

    FrameStaff = new TFrameAdminStaff(running);
    Pages->addTab(FrameStaff, QStringLiteral("Mitarbeiterdaten"));

    FrameMail = new TFrameAdminMail;
    // The support package goes out by mail: its switches need the mail server too.
    FrameMail->MailControls << FrameBasics->CheckSupportAllow << FrameBasics->EditSupportPhone;
    Pages->addTab(FrameMail, QStringLiteral("Maileinstellungen"));

    if (cPreSQL && DataModuleHost) {
        FramePreSQL = new TFramePreSQL(*cPreSQL, *DataModuleHost);
        Pages->addTab(FramePreSQL, QStringLiteral("SQL"));
    } else {
        // The placeholder keeps the tab's position, so the indexes of the pages behind it stay the
        // same without a host database.
        Pages->addTab(new QLabel(QStringLiteral("Die Hostdatenbank ist nicht geöffnet.")), QStringLiteral("SQL"));
    }

    // The lists page can trigger a save of all settings while the dialog stays open.
    FrameLists = new TFrameAdminLists(running, [this] { NowSave(); });
    Pages->addTab(FrameLists, QStringLiteral("Listen"));

    FrameShipping = new TFrameAdminShipping;
    Pages->addTab(FrameShipping, QStringLiteral("Versandoptimierung "));

    FrameOffice = new TFrameAdminOffice;
    Pages->addTab(FrameOffice, QStringLiteral("Office"));
    // The page is only hidden: it is still filled and saved with the others.
    Pages->setTabVisible(PageOffice, false);

    // Each tab has its own help number, 100 apart: page 0 gives 54100, page 3 gives 54400.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) { SetHelpContext(54100 + 100 * page); });
    PageTimer = new QTimer(this);
    PageTimer->setSingleShot(true);
    PageTimer->setInterval(100);
    // xPageIndex is read when the timer fires, 100 ms after the first show, so it can still be set
    // after construction.
    connect(PageTimer, &QTimer::timeout, this, [this] { SelectPage(xPageIndex); });

    Formularstart();
}

// A dialog that was never shown has not restored its placement and must not overwrite the saved
// one.
TFormAdminTools::~TFormAdminTools()
{
    if (m_started)
        TWindowLayout::SavePlacement(*this, PlacementName);
}

void TFormAdminTools::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Only the first show restores the placement and starts the page timer; later ones keep the
    // window and page as the user left them.
    if (!m_started) {
        TWindowLayout::RestorePlacement(*this, PlacementName);
        PageTimer->start();
    }
    m_started = true;
}

void TFormAdminTools::SelectPage(int page)
{
    // The hidden Office page and numbers outside the range are ignored.
    if (page >= PageGrundeinstellungen && page < PageOffice)
        Pages->setCurrentIndex(page);
}

void TFormAdminTools::Formularstart()
{
    isRunning = false;
    FrameLists->xListenDirty = false;
    // Without SBIni the controls keep their initial state, while papers, templates and users are
    // still filled below.
    if (SBIni) {
        m_settings.Load(*SBIni);
        FrameBasics->DataToGui(m_settings.basics);
        FrameVariables->DataToGui(m_settings.variables);
        FrameStaff->DataToGui(m_settings.staff);
        FrameMail->DataToGui(m_settings.mail);
        FrameLists->DataToGui(m_settings.lists);
        FrameShipping->DataToGui(m_settings.shipping);
        FrameOffice->DataToGui(m_settings.office);
    }
    FrameMail->UpdateMailEnabled();
    FramePapers->Fill();
    FrameTemplates->FillTemplates();
    FrameTemplates->CreateVariablen();
    FrameMail->FillUsers();
    if (FramePreSQL)
        FramePreSQL->ListAll();
    FrameShipping->FillCategories();
    FrameLists->ButtonListTemplate[6]->setEnabled(SBIni && SBIni->xStBModulSettings.xModulActive->ReadBoole());
    isRunning = true;
    Pages->setCurrentIndex(PageGrundeinstellungen);
    // Set explicitly because setCurrentIndex sends no signal when the first page is already
    // current.
    SetHelpContext(54100);
    FrameVariables->UpdateDateExample();
}

// Serves OnOk and the lists page. An incomplete save is reported but not returned to the caller.
void TFormAdminTools::NowSave()
{
    if (!SBIni)
        return;
    FrameBasics->GuiToData(m_settings.basics);
    FrameVariables->GuiToData(m_settings.variables);
    FrameStaff->GuiToData(m_settings.staff);
    FrameMail->GuiToData(m_settings.mail);
    FrameLists->GuiToData(m_settings.lists);
    FrameShipping->GuiToData(m_settings.shipping);
    FrameOffice->GuiToData(m_settings.office);
    if (m_settings.Save(*SBIni) != 1)
        interaction().error(QStringLiteral("Die Einstellungen konnten nicht vollständig gespeichert werden."));
    FrameBasics->ShowStoredFolders();
    FrameOffice->ShowStoredExtensions();
}

// The mail addresses are checked before anything is written: a refusal keeps every setting as
// it was and the dialog open on the mail page.
bool TFormAdminTools::OnOk()
{
    // Filled into a local object, so a refusal leaves m_settings.mail untouched too.
    TAdminSettings::Mail mail;
    FrameMail->GuiToData(mail);
    bool recipientFailed = false;
    const QString refusal = mail.Refusal(FrameMail->Senders(), recipientFailed);
    if (!refusal.isEmpty()) {
        interaction().error(refusal);
        Pages->setCurrentIndex(PageMaileinstellungen);
        if (recipientFailed)
            FrameMail->EditMailTo->setFocus();
        return false;
    }
    NowSave();
    // The fields go into the record before CloseRecord ends the work on it.
    FramePapers->StoreFields();
    if (cUnterlage) {
        cUnterlage->CloseRecord(1);
        QStringList corrected;
        cUnterlage->PlausiDruckCn(corrected);
        for (const QString &paper : corrected)
            interaction().information(QStringLiteral("Bei Unterlage ") + paper + QStringLiteral(" war noch 0 eingetragen; korrigiert auf 1"));
    }
    // Messages about saving or corrected papers do not keep the dialog open; only the mail check
    // does.
    return true;
}

// Leaves out NowSave, so unsaved input in the controls is dropped. What the templates page stored
// at once remains.
void TFormAdminTools::reject()
{
    if (cUnterlage)
        cUnterlage->CloseRecord(2);
    TModalDialog::reject();
}
