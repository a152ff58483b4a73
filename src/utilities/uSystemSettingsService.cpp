/*
 * Reads single values from one section of an INI file. The object keeps only the file name: each
 * getter goes through ReadString, which loads the file anew, so an edit to the file shows at the
 * next call without a restart.
 */
#include "uSystemSettingsService.h"

#include "IniFile.h"

namespace kelmirad {

namespace {

const QString Section = QStringLiteral("SystemSettings");

} // namespace

TSystemSettingsService::TSystemSettingsService(const QString &iniFileName)
    : FIniFileName(iniFileName)
{
}

QString TSystemSettingsService::ReadString(const QString &key, const QString &defaultValue) const
{
    IniFile file;
    file.load(FIniFileName);
    return file.value(Section, key, defaultValue);
}

// The text is passed on as read; an empty result means missing or blank.
QString TSystemSettingsService::GetReserveArchiv() const
{
    return ReadString(QStringLiteral("ReserveArchiv"), QString());
}

QString TSystemSettingsService::GetReserveVorlgen() const
{
    return ReadString(QStringLiteral("ReserveVorlagen"), QString());
}

quint8 TSystemSettingsService::GetSystemStatus() const
{
    // Text that is no whole number, or none at all, gives 0. Otherwise the mask keeps the value
    // within a quint8: 300 becomes 44 and -1 becomes 255.
    bool ok = false;
    const int value = ReadString(QStringLiteral("SystemStatus"), QString()).toInt(&ok);
    return ok ? static_cast<quint8>(value & 0xFF) : 0;
}

// Trimmed so that a value of blanks only comes back empty.
QString TSystemSettingsService::GetRemoteSupportCommand() const
{
    return ReadString(QStringLiteral("Fernwartung"), QString()).trimmed();
}

QString TSystemSettingsService::GetMailCAFile() const
{
    return ReadString(QStringLiteral("MailCAFile"), QString()).trimmed();
}

} // namespace kelmirad
