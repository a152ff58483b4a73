/*
 * Forwards the user's yes/no settings to a key-value store created in the constructor. The service
 * keeps no copy of a value, so the store alone decides what is read and saved.
 */
#include "uUserSettingsService.h"

namespace kelmirad {

namespace {
// Shared by getter and setter; the general methods reach the same setting under this name.
const QString StartupMessageName = QStringLiteral("ShowOffice2010StartupMessage");
} // namespace

TUserSettingsService::TUserSettingsService(const QString &fileName, const QString &uniqueExtension)
    : FKeyValueSettings(std::make_shared<TKeyValueSettings>(fileName, uniqueExtension))
{
}

bool TUserSettingsService::GetShowOffice2010StartupMessage()
{
    // The message counts as wanted until a value is stored.
    return FKeyValueSettings->GetBoolean(StartupMessageName, true);
}

bool TUserSettingsService::SetShowOffice2010StartupMessage(bool value)
{
    return FKeyValueSettings->Save(StartupMessageName, value);
}

bool TUserSettingsService::GetBooleanSetting(const QString &name, bool defaultValue)
{
    return FKeyValueSettings->GetBoolean(name, defaultValue);
}

bool TUserSettingsService::SetBooleanSetting(const QString &name, bool value)
{
    return FKeyValueSettings->Save(name, value);
}

} // namespace kelmirad
