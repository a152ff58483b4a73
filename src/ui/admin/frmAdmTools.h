#pragma once

#include "uAdminSettings.h"
#include "uModalDialog.h"
#include "uWGLock.h"

#include <functional>
#include <memory>

class QTabWidget;
class QTimer;
class TFrameAdminBasics;
class TFrameAdminLists;
class TFrameAdminMail;
class TFrameAdminOffice;
class TFrameAdminPapers;
class TFrameAdminShipping;
class TFrameAdminStaff;
class TFrameAdminTemplates;
class TFrameAdminVariables;
class TFramePreSQL;

// "Administrative Aufgaben": the tenant's settings of table Ini on nine pages, one class each,
// written together by NowSave, and the editors that store at once (templates, mail senders,
// rules, categories).
class TFormAdminTools : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormAdminTools(QWidget *parent = nullptr);
    ~TFormAdminTools() override;

    enum Page {
        PageGrundeinstellungen = 0,
        PageUnterlagen,
        PageVorlagen,
        PageVariablen,
        PageMitarbeiterdaten,
        PageMaileinstellungen,
        PageSQL,
        PageListen,
        PageVersandoptimierung,
        PageOffice
    };

    // The page the timer switches to after the dialog is shown.
    int xPageIndex = 0;
    // False while the dialog fills its controls: the pages' warnings keep quiet.
    bool isRunning = false;
    // Suppresses the information of the letter-change box while it is set from the settings.
    std::shared_ptr<kelmirad::IWGLock> FBriefeValidateLock = kelmirad::TWGLock::Create();
    // Set by the opener: the main window makes room (true) while a template is edited, and comes
    // back (false) afterwards.
    std::function<void(bool editing)> MainWindowEditing;

    // Writes every setting from its page.
    void NowSave();
    // "Abbrechen": drops the pending change of the current paper; the settings stay unwritten.
    void reject() override;

    QTabWidget *Pages = nullptr;
    QTimer *PageTimer = nullptr;

    TFrameAdminBasics *FrameBasics = nullptr;
    TFrameAdminPapers *FramePapers = nullptr;
    TFrameAdminTemplates *FrameTemplates = nullptr;
    TFrameAdminVariables *FrameVariables = nullptr;
    TFrameAdminStaff *FrameStaff = nullptr;
    TFrameAdminMail *FrameMail = nullptr;
    // Only while the host database is open.
    TFramePreSQL *FramePreSQL = nullptr;
    TFrameAdminLists *FrameLists = nullptr;
    TFrameAdminShipping *FrameShipping = nullptr;
    TFrameAdminOffice *FrameOffice = nullptr;

protected:
    bool OnOk() override;
    void showEvent(QShowEvent *event) override;

private:
    void Formularstart();
    void SelectPage(int page);

    TAdminSettings m_settings;
    bool m_started = false;
};
