#pragma once

#include "uSettingsInterfaces.h"
#include "uUtiSettingsService.h"

namespace kelmirad {

// Column layouts in "kelmiradTreeListSettings.xml": one "TreeListSettings" per list with one
// "ColumnSettings" per column in display order.
class TUtiTreeListSettingsService final : public TUtiSettingsService, public IService, public ITreeListSettingsService {
public:
    TUtiTreeListSettingsService(const QString &fileName, const QString &uniqueExtension);

    void Bootup() override {}
    void Shutdown() override {}

    bool SaveTreeListSettings(const QList<TColumnSettings> &columns, const QString &name) override;
    void LoadTreeListSettings(QList<TColumnSettings> &columns, const QString &name) const override;
};

} // namespace kelmirad
