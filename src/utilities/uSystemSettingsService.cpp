#include "uSystemSettingsService.h"

#include <QFile>
#include <QStringDecoder>

namespace kelmirad {

namespace {

const QString Section = QStringLiteral("SystemSettings");

// The file is UTF-8 when it reads as such, else an ANSI text of Windows.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? QString(windows.decode(bytes)) : QString::fromLatin1(bytes);
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

TSystemSettingsService::TSystemSettingsService(const QString &iniFileName)
    : FIniFileName(iniFileName)
{
}

QString TSystemSettingsService::ReadString(const QString &key, const QString &defaultValue) const
{
    QFile file(FIniFileName);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    bool inSection = false;
    const QStringList lines = decode(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(Section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && !line.startsWith(QLatin1Char(';')) && equals > 0
            && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(line.mid(equals + 1).trimmed());
    }
    return defaultValue;
}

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
    bool ok = false;
    const int value = ReadString(QStringLiteral("SystemStatus"), QString()).toInt(&ok);
    return ok ? static_cast<quint8>(value & 0xFF) : 0;
}

} // namespace kelmirad
