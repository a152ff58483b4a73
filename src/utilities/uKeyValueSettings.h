#pragma once

#include "uSettingsInterfaces.h"
#include "uUtiSettingsService.h"

namespace kelmirad {

// Named values in an XML settings file: one "KelmiradSetting" with "Name" and "Value" each.
// Every operation, the getters too, first makes sure that the entry exists.
class TKeyValueSettings final : public TUtiSettingsService, public IKeyValueSettings {
public:
    TKeyValueSettings(const QString &fileName, const QString &uniqueExtension);

    using IKeyValueSettings::Save;
    bool Save(const QString &name, int value) override;
    bool Save(const QString &name, bool value) override;
    bool Save(const QString &name, const QString &value) override;
    int GetInteger(const QString &name, int defaultValue) override;
    bool GetBoolean(const QString &name, bool defaultValue) override;
    QString GetString(const QString &name, const QString &defaultValue) override;

private:
    pugi::xml_node Entry(const QString &name);
};

} // namespace kelmirad
