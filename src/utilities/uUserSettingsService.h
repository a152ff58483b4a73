/*
 * Declares the service through which the program reads and changes yes/no settings by name, with
 * one startup message switch that has its own pair of methods.
 */
#pragma once

#include "uKeyValueSettings.h"

#include <memory>

namespace kelmirad {

// The user's switches in "kelmiradUserSettings.xml".
class TUserSettingsService final : public IService, public IUserSettingsService {
public:
    TUserSettingsService(const QString &fileName, const QString &uniqueExtension);

    void Bootup() override {}
    void Shutdown() override {}

    bool GetShowOffice2010StartupMessage() override;
    bool SetShowOffice2010StartupMessage(bool value) override;
    bool GetBooleanSetting(const QString &name, bool defaultValue) override;
    bool SetBooleanSetting(const QString &name, bool value) override;

private:
    // Set once in the constructor; the methods use it without a null check.
    std::shared_ptr<IKeyValueSettings> FKeyValueSettings;
};

} // namespace kelmirad
