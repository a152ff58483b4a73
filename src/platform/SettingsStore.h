#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace kelmirad {

// The per-user store that stands where the registry under the current user stood: an INI file
// in the user's configuration folder whose root is the product's base key. Keys are paths below
// it ("Mandant002/Window"), values keep the registry's names. Booleans are stored as 0/1,
// numbers with a fraction as text with a decimal point, dates in ISO form.
//
// Every write goes to the file at once, as a registry write does.
class SettingsStore {
public:
    // "<configuration folder>/VORTQ/DBKelmirad2.ini" unless setFile() named another file.
    static QString file();
    // For tests: use this file from now on; an empty name goes back to the default.
    static void setFile(const QString &file);

    // The base key, creating the file and its folder when needed; none when the file can be
    // neither read nor written.
    static std::optional<SettingsStore> openBase();

    // A key below this one; it comes into being with its first value.
    SettingsStore key(const QString &path) const;
    // Whether values can be written under this key now; a key that cannot is one that could not
    // be opened. All keys live in one file, so they fail together.
    bool canWrite() const;
    QString path() const { return m_group; }

    bool contains(const QString &name) const;
    // Each read gives none when the value is missing or cannot be read as the type asked for.
    std::optional<QString> readString(const QString &name) const;
    std::optional<int> readInteger(const QString &name) const;
    std::optional<bool> readBoolean(const QString &name) const;
    std::optional<double> readDouble(const QString &name) const;
    std::optional<QDateTime> readDateTime(const QString &name) const;

    // False when the file could not be written.
    bool writeString(const QString &name, const QString &value);
    bool writeInteger(const QString &name, int value);
    bool writeBoolean(const QString &name, bool value);
    bool writeDouble(const QString &name, double value);
    bool writeDateTime(const QString &name, const QDateTime &value);

private:
    SettingsStore(std::shared_ptr<QSettings> settings, QString group);
    QString fullName(const QString &name) const;
    bool write(const QString &name, const QString &text);

    std::shared_ptr<QSettings> m_settings;
    QString m_group;
};

} // namespace kelmirad
