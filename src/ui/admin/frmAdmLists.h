#pragma once

#include "uAdminSettings.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

// The page "Listen" of the administration: the target format of each list, the adviser list
// switches and the buttons that open a list's template for editing.
class TFrameAdminLists : public QWidget {
    Q_OBJECT
public:
    // `running` tells whether the dialog has been filled; `saveSettings` stores the dialog's
    // settings before a template is edited.
    TFrameAdminLists(std::function<bool()> running, std::function<void()> saveSettings, QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Lists &lists);
    void GuiToData(TAdminSettings::Lists &lists) const;

    // A format change unloads the list templates and marks the page changed; a list button opens
    // the list's template for editing, after its questions.
    void ListFormatChanged();
    void EditListTemplate(int list);

    QComboBox *ComboListFormat[7] = {};
    QCheckBox *CheckBeraterlistenEmpf = nullptr;
    QCheckBox *CheckBeraterlistenKD = nullptr;
    // In the order of the format combos; the last ("Liste Steuerberater") needs the tax-adviser
    // module.
    QPushButton *ButtonListTemplate[7] = {};
    // A format was changed since the last save.
    bool xListenDirty = false;

private:
    std::function<bool()> m_running;
    std::function<void()> m_saveSettings;
};
