#pragma once

#include "uAdminSettings.h"
#include "uWGLock.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The page "Grundeinstellungen" of the administration: institute, letter switches, the check at
// start, programs at start and end, folders, support, missing advisers, help format and the
// admin password (which is stored at once).
class TFrameAdminBasics : public QWidget {
    Q_OBJECT
public:
    // `briefeValidateLock` suppresses the information of the letter-change box while it is set
    // from the settings; `running` tells whether the dialog has been filled (no warnings before).
    TFrameAdminBasics(std::shared_ptr<kelmirad::IWGLock> briefeValidateLock, std::function<bool()> running,
                      QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Basics &basics);
    void GuiToData(TAdminSettings::Basics &basics) const;
    // The folders as they were stored: one trailing separator less.
    void ShowStoredFolders();
    // The template folder as it will be stored (the edit may not be saved yet).
    QString FolderVorlage() const;

    void ChooseProgram(QLineEdit *edit);
    void ChooseFolder(QLineEdit *edit);
    void AdminPasswordSet();
    void AdminPasswordClear();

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

private:
    void WarnBriefChange();

    std::shared_ptr<kelmirad::IWGLock> m_briefeValidateLock;
    std::function<bool()> m_running;
};
