/*
 * Keeps settings as text in an INI file and converts them on the way in and out. openBase() opens
 * the file, and key() derives stores for deeper groups that share the same QSettings object. The
 * typed readers go through readString() and give nullopt for a missing or unreadable value, so the
 * caller can choose a default. The typed writers go through write(), which saves to disk at once
 * and reports the result.
 */
#include "SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

namespace kelmirad {

namespace {

QString &overridden()
{
    static QString file;
    return file;
}

} // namespace

QString SettingsStore::file()
{
    if (!overridden().isEmpty())
        return overridden();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VORTQ/DBKelmirad2.ini");
}

// Takes effect at the next openBase(); stores already open keep their file. An empty name restores
// the default path.
void SettingsStore::setFile(const QString &file)
{
    overridden() = file;
}

std::optional<SettingsStore> SettingsStore::openBase()
{
    auto settings = std::make_shared<QSettings>(file(), QSettings::IniFormat);
    // isWritable() creates the folder when it is missing.
    if (settings->status() != QSettings::NoError || !settings->isWritable())
        return std::nullopt;
    // The empty group stands for the top level of the file.
    return SettingsStore(std::move(settings), QString());
}

SettingsStore::SettingsStore(std::shared_ptr<QSettings> settings, QString group)
    : m_settings(std::move(settings)), m_group(std::move(group))
{
}

// Groups add up: key("Mail").key("Server") reads "Host" as "Mail/Server/Host". The new store
// shares ownership of the QSettings, so it stays usable after the base store is gone.
SettingsStore SettingsStore::key(const QString &path) const
{
    if (path.isEmpty())
        return *this;
    return SettingsStore(m_settings, m_group.isEmpty() ? path : m_group + QLatin1Char('/') + path);
}

bool SettingsStore::canWrite() const
{
    return m_settings->status() == QSettings::NoError && m_settings->isWritable();
}

QString SettingsStore::fullName(const QString &name) const
{
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

// True for a value in any form, even one that the typed readers answer with nullopt.
bool SettingsStore::contains(const QString &name) const
{
    return m_settings->contains(fullName(name));
}

// Base of the typed readers. A hand-typed 1,5 arrives as a list of two texts, so readDouble()
// gives nullopt for it rather than 1 or 5.
std::optional<QString> SettingsStore::readString(const QString &name) const
{
    const QVariant value = m_settings->value(fullName(name));
    // A hand-edited value with a comma comes back as a list: not a text the program wrote.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<int> SettingsStore::readInteger(const QString &name) const
{
    const std::optional<QString> text = readString(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    // The whole text must be a number in the range of int: " 42 " gives 42, while "3.5" and "42
    // px" give nullopt.
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> SettingsStore::readBoolean(const QString &name) const
{
    const std::optional<QString> text = readString(name);
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    // Accepts the words in any case as well as numbers, of which writeBoolean() writes 1 and 0.
    // "TRUE" and "7" give true, "0" gives false, "yes" gives nullopt.
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? std::optional<bool>(value != 0) : std::nullopt;
}

std::optional<double> SettingsStore::readDouble(const QString &name) const
{
    const std::optional<QString> text = readString(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Expects a decimal point whatever the system's language, which is also what writeDouble()
    // produces.
    const double value = text->trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDateTime> SettingsStore::readDateTime(const QString &name) const
{
    const std::optional<QString> text = readString(name);
    if (!text)
        return std::nullopt;
    const QDateTime value = QDateTime::fromString(text->trimmed(), Qt::ISODate);
    return value.isValid() ? std::optional<QDateTime>(value) : std::nullopt;
}

// Values must be stored as text: QSettings hands back the type it was given until the file is read
// anew, and readString() refuses anything but a QString.
bool SettingsStore::write(const QString &name, const QString &text)
{
    m_settings->setValue(fullName(name), text);
    // Without sync() the value would reach the disk later, and the status below would not yet show
    // a failed write.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool SettingsStore::writeString(const QString &name, const QString &value)
{
    return write(name, value);
}

bool SettingsStore::writeInteger(const QString &name, int value)
{
    return write(name, QString::number(value));
}

bool SettingsStore::writeBoolean(const QString &name, bool value)
{
    return write(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::writeDouble(const QString &name, double value)
{
    // 17 significant digits bring a double back unchanged: 0.1 is stored as 0.10000000000000001
    // and reads as 0.1 again.
    return write(name, QString::number(value, 'g', 17));
}

bool SettingsStore::writeDateTime(const QString &name, const QDateTime &value)
{
    // This format has whole seconds: 12:30:15.250 comes back as 12:30:15. An invalid value becomes
    // an empty text, which readDateTime() answers with nullopt.
    return write(name, value.toString(Qt::ISODate));
}

} // namespace kelmirad
