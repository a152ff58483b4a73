#pragma once

#include "uAdminSettings.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class TFrameImportBerater;

// The page "Mitarbeiterdaten" of the administration: the files of the adviser import, whether it
// runs before every run, and which adviser data the host delivers with the letters.
class TFrameAdminStaff : public QWidget {
    Q_OBJECT
public:
    // `running` tells whether the dialog has been filled (no warning before).
    explicit TFrameAdminStaff(std::function<bool()> running, QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Staff &staff);
    void GuiToData(TAdminSettings::Staff &staff) const;

    // Without an import the frame hides its import button: here the paths are only edited.
    TFrameImportBerater *FrameImport = nullptr;
    QCheckBox *CheckAutoImport = nullptr;
    QCheckBox *CheckBeraterVomHost = nullptr;
    QCheckBox *CheckHasSBData = nullptr;

private:
    void WarnHostAdvisers();

    std::function<bool()> m_running;
};
