#pragma once

#include "uAdminSettings.h"
#include "uModalDialog.h"
#include "uWGLock.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;
class TFrameAdminPapers;
class TFrameAdminTemplates;
class TFrameImportBerater;
class TFramePapierKategrie;
class TFramePreSQL;

// "Administrative Aufgaben": the tenant's settings of table Ini on nine pages, written together
// by NowSave, and the editors that store at once (templates, mail senders, rules, categories).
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
    bool isRunning = false;
    // Suppresses the information of the letter-change box while it is set from the settings.
    std::shared_ptr<kelmirad::IWGLock> FBriefeValidateLock = kelmirad::TWGLock::Create();
    // Set by the opener: the main window makes room (true) while a template is edited, and comes
    // back (false) afterwards.
    std::function<void(bool editing)> MainWindowEditing;

    // Writes every setting from its control.
    void NowSave();
    // "Abbrechen": drops the pending change of the current paper; the settings stay unwritten.
    void reject() override;

    // Grundeinstellungen
    void ChooseProgram(QLineEdit *edit);
    void ChooseFolder(QLineEdit *edit);
    void AdminPasswordSet();
    void AdminPasswordClear();
    // Maileinstellungen
    void FillUsers();
    void UserAdd();
    void UserEdit();
    void UserDelete();
    void DomainAdd();
    void DomainRemove();
    void ShowMailLog();
    void SendTestMail();
    void UpdateMailEnabled();
    // Listen: a format change unloads the list templates and marks the page changed; a list
    // button opens the list's template for editing, after its questions.
    void ListFormatChanged();
    void EditListTemplate(int list);
    // Versandoptimierung
    void FillCategories();
    void ShowCategory();
    void CategoryNew();
    void CategoryEdit();
    void CategoryDelete();

    QTabWidget *Pages = nullptr;
    QTimer *PageTimer = nullptr;

    QLineEdit *EditSpkName = nullptr;
    QCheckBox *CheckBriefChange = nullptr;
    QCheckBox *CheckSplitEMail = nullptr;
    QCheckBox *CheckCheckOld = nullptr;
    QSpinBox *SpinDaysOld = nullptr;
    QLineEdit *EditPgmStart = nullptr;
    QLineEdit *EditPgmEnde = nullptr;
    QLineEdit *EditFolderVorlage = nullptr;
    QLineEdit *EditFolderArchiv = nullptr;
    QLineEdit *EditSupportPhone = nullptr;
    QCheckBox *CheckSupportAllow = nullptr;
    QComboBox *ComboMissingAdv = nullptr;
    QButtonGroup *GroupHelpFormat = nullptr;
    QCheckBox *CheckBriefeAlsPDF = nullptr;

    TFrameAdminPapers *FramePapers = nullptr;

    TFrameAdminTemplates *FrameTemplates = nullptr;

    QComboBox *ComboDateFmt = nullptr;
    QLabel *LabelDateExample = nullptr;
    QLineEdit *EditDateName[3] = {};
    QCheckBox *CheckVariable1 = nullptr;
    QLineEdit *EditVariable[5] = {};
    QCheckBox *CheckBlockFirma = nullptr;

    TFrameImportBerater *FrameImport = nullptr;
    QCheckBox *CheckAutoImport = nullptr;
    QCheckBox *CheckBeraterVomHost = nullptr;
    QCheckBox *CheckHasSBData = nullptr;

    QCheckBox *CheckMailActive = nullptr;
    QLineEdit *EditMailServer = nullptr;
    QLineEdit *EditMailPort = nullptr;
    QCheckBox *CheckMailAuth = nullptr;
    QCheckBox *CheckMailTLS = nullptr;
    QLineEdit *EditMailUser = nullptr;
    QLineEdit *EditMailPassword = nullptr;
    QLineEdit *EditMailTo = nullptr;
    QListWidget *ListDomains = nullptr;
    QTableWidget *GridUsers = nullptr;
    QList<QWidget *> MailControls;

    TFramePreSQL *FramePreSQL = nullptr;

    QComboBox *ComboListFormat[7] = {};
    QCheckBox *CheckBeraterlistenEmpf = nullptr;
    QCheckBox *CheckBeraterlistenKD = nullptr;
    // In the order of the format combos; the last ("Liste Steuerberater") needs setting 65.
    QPushButton *ButtonListTemplate[7] = {};
    // A format was changed since the last save.
    bool xListenDirty = false;

    QListWidget *ListCategories = nullptr;
    TFramePapierKategrie *FrameCategory = nullptr;
    QCheckBox *CheckDuplex = nullptr;

    QLineEdit *EditWordExt = nullptr;
    QLineEdit *EditExcelExt = nullptr;

protected:
    bool OnOk() override;
    void showEvent(QShowEvent *event) override;

private:
    void Formularstart();
    void ReadSettings();
    void UpdateDateExample();
    void WarnBriefChange();
    void WarnHostAdvisers();
    void SelectPage(int page);
    QStringList Domains() const;
    // The mail page's settings as they stand on screen.
    TAdminSettings::Mail MailOnScreen() const;
    QStringList Senders() const;
    QString FolderVorlage() const;

    TAdminSettings m_settings;
    bool m_started = false;
};
