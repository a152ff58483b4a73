#pragma once

#include "CoreInterfaces.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace kelmirad {

enum class TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// A window's saved placement, in pixels; -1 where nothing is known.
struct TFormSettings {
    QString Name;
    int Top = -1;
    int Left = -1;
    int Height = -1;
    int Width = -1;
    TWindowState WindowState = TWindowState::wsNormal;
};

enum class TSortOrder { soNone = 0, soAscending = 1, soDescending = 2 };

// One column of a tree list or table header: its position among the visible order, its width,
// whether it is shown and how it sorts.
struct TColumnSettings {
    QString ColumnName;
    TSortOrder SortOrder = TSortOrder::soNone;
    int Width = 0;
    bool Visible = true;
    int Index = 0;
};

// The per-user settings services report a failed write by their result: the change stays in
// memory and the file on disk keeps its previous content.

// Window placements, one entry per window class name and index (-1 for none).
class IFormSettingsService : public IService {
public:
    static constexpr QUuid IID{0x4C287520, 0x7D85, 0x446C, 0xB7, 0xDD, 0x29, 0x60, 0x73, 0xF2, 0x60, 0x0B};

    // The saved placement, or none.
    virtual std::optional<TFormSettings> Load(const QString &formName, int index) const = 0;
    // Replaces the entry of settings.Name and index and writes the file at once.
    virtual bool Save(const TFormSettings &settings, int index) = 0;
    virtual bool HasSettings(const QString &formName, int index) const = 0;
};

// Column layouts of tree lists and tables, one entry per name.
class ITreeListSettingsService {
public:
    static constexpr QUuid IID{0x49A1E0C4, 0x6037, 0x4177, 0x8F, 0xC7, 0xD2, 0x1F, 0x41, 0x50, 0x9F, 0xCA};

    virtual ~ITreeListSettingsService() = default;
    // Stores the columns ordered by their Index and writes the file at once.
    virtual bool SaveTreeListSettings(const QList<TColumnSettings> &columns, const QString &name) = 0;
    // Sets the columns that the entry names from the entry; columns it does not name keep their
    // values, names without a column are skipped.
    virtual void LoadTreeListSettings(QList<TColumnSettings> &columns, const QString &name) const = 0;
};

// Named values; every setter writes the file at once.
class IKeyValueSettings {
public:
    static constexpr QUuid IID{0x09ECF619, 0xEE55, 0x40C1, 0x8C, 0xD9, 0x3E, 0x34, 0x8E, 0xC4, 0xB3, 0xE8};

    virtual ~IKeyValueSettings() = default;
    virtual bool Save(const QString &name, int value) = 0;
    virtual bool Save(const QString &name, bool value) = 0;
    virtual bool Save(const QString &name, const QString &value) = 0;
    bool Save(const QString &name, const char *value) { return Save(name, QString::fromUtf8(value)); }
    virtual int GetInteger(const QString &name, int defaultValue) = 0;
    virtual bool GetBoolean(const QString &name, bool defaultValue) = 0;
    virtual QString GetString(const QString &name, const QString &defaultValue) = 0;
};

// The user's own switches.
class IUserSettingsService {
public:
    static constexpr QUuid IID{0xFDFCB318, 0x3EAC, 0x4810, 0xBD, 0x63, 0xC4, 0xDB, 0xEB, 0x61, 0x52, 0xC3};

    virtual ~IUserSettingsService() = default;
    virtual bool GetShowOffice2010StartupMessage() = 0;
    virtual bool SetShowOffice2010StartupMessage(bool value) = 0;
    virtual bool GetBooleanSetting(const QString &name, bool defaultValue) = 0;
    virtual bool SetBooleanSetting(const QString &name, bool value) = 0;
};

// The machine's system settings of "Settings.ini"; every call reads the file anew.
class ISystemSettingsService {
public:
    static constexpr QUuid IID{0x13785BAB, 0xADC2, 0x49A0, 0xA4, 0x85, 0x38, 0xD4, 0x23, 0xCD, 0x23, 0x92};

    virtual ~ISystemSettingsService() = default;
    virtual QString GetReserveArchiv() const = 0;
    virtual QString GetReserveVorlgen() const = 0;
    virtual quint8 GetSystemStatus() const = 0;
    // The command line of the remote-support program ("Fernwartung"), empty when none is set.
    virtual QString GetRemoteSupportCommand() const = 0;
    // A CA certificate file the mail transport trusts beside the system's ("MailCAFile"); empty when none.
    virtual QString GetMailCAFile() const = 0;
};

} // namespace kelmirad
