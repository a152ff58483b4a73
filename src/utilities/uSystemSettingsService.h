#pragma once

#include "uSettingsInterfaces.h"

namespace kelmirad {

// Section "SystemSettings" of "Settings.ini" in the program's folder. Read like the Windows INI
// reader: section and key names in any case, values trimmed and without enclosing quotes; a
// missing file or key gives the default.
class TSystemSettingsService final : public IService, public ISystemSettingsService {
public:
    explicit TSystemSettingsService(const QString &iniFileName);

    void Bootup() override {}
    void Shutdown() override {}

    QString GetReserveArchiv() const override;
    QString GetReserveVorlgen() const override;
    // Only the low byte of the number counts.
    quint8 GetSystemStatus() const override;
    QString GetRemoteSupportCommand() const override;
    QString GetMailCAFile() const override;

private:
    QString ReadString(const QString &key, const QString &defaultValue) const;

    QString FIniFileName;
};

} // namespace kelmirad
