#pragma once

#include "uSettingsInterfaces.h"
#include "uUtiSettingsService.h"

#include <QSize>

namespace kelmirad {

// Window placements in "kelmiradFormSettings.xml": one "FormSetting" per window.
class TFormSettingsService final : public TUtiSettingsService, public IFormSettingsService {
public:
    TFormSettingsService(const QString &fileName, const QString &uniqueExtension);

    void Bootup() override {}
    void Shutdown() override {}

    std::optional<TFormSettings> Load(const QString &formName, int index) const override;
    bool Save(const TFormSettings &settings, int index) override;
    bool HasSettings(const QString &formName, int index) const override;
};

// What a window does with its placement when it opens.
struct TFormPlacement {
    enum class Action { KeepDesigned, ApplySaved, CentreOnMain };
    Action action = Action::KeepDesigned;
    // ApplySaved: the saved geometry; CentreOnMain: the window's size at its centred place.
    QRect geometry;
    TWindowState windowState = TWindowState::wsNormal;
};

// A saved placement is applied when its centre lies on one of the screens. Otherwise, when
// centring is asked for and there is a main window, the window is centred on it; else it keeps
// its designed placement.
TFormPlacement PlaceForm(const std::optional<TFormSettings> &saved, const QSize &formSize,
                         const QList<QRect> &screens, const std::optional<QRect> &mainWindow, bool centre);

} // namespace kelmirad
