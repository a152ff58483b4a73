#pragma once

#include "SettingsStore.h"

#include <QString>
#include <Qt>

// A window's place as stored for the tenant.
struct TMyWinInfo {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Qt::WindowState state = Qt::WindowNoState;
};

// The settings of one tenant for this user: databases, host table names, printers, document
// engine and tuning switches, debug switches, the last run's options, window place, quick filter
// and the clean-termination flag. They are read into and written from the central variables.
class TSBRegistry {
public:
    // The tenant's key in the store (the base key for the tenant "Standard") with its sub-keys
    // "Window" and "DC"; a key that cannot be opened is reported as a warning.
    explicit TSBRegistry(kelmirad::SettingsStore tenantKey);

    // False when no database is configured yet (NoSettings is then set).
    bool SettingsRead();
    // False when a value could not be written.
    bool SettingsWrite();

    int ExecuteRead();
    bool ExecuteWrite();
    int ExecuteReadShort();
    bool ExecuteWriteShort();

    // Section "Grundeinstellungen" of an INI file such as "default.ini".
    bool OptionImport(const QString &fileName);
    bool OptionExport(const QString &fileName);

    // 1, or -1 when a value is missing.
    int GetWinInfo(const QString &windowName, TMyWinInfo &info) const;
    int SaveWinInfo(const QString &windowName, const TMyWinInfo &info);

    // The clean-termination flag: false while the program runs.
    int PgmStart();
    int PgmStop();
    // -1 when the last run did not end through the regular end, else 1.
    int PgmState() const;

    int QuickFilterRead();
    int QuickFilterWrite();

    const kelmirad::SettingsStore &UserReg() const { return m_userReg; }
    // The data center's sub-key; nothing is stored there yet.
    const kelmirad::SettingsStore &DCReg() const { return m_dcReg; }

    // The SQL password as the store and INI files hold it; any character comes back.
    static QString Scramble(const QString &plain);
    // Throws kelmirad::ConversionError for a text that is no scrambled password.
    static QString Unscramble(const QString &scrambled);
    // Whether a text can stand in front of a host column name ("K18_", "§18_").
    static bool IsValidKundePrefix(const QString &prefix);
    // Whether a text can name a host table: a name of letters, digits and "_", no digit first.
    static bool IsValidTableName(const QString &name);

private:
    void ReadTableNames();
    void ReadTuning();
    void RebuildOrderSammel();

    kelmirad::SettingsStore m_userReg;
    kelmirad::SettingsStore m_winReg;
    kelmirad::SettingsStore m_dcReg;
};

// The chosen tenant's settings; owned by cRegistryBasis.
extern TSBRegistry *cRegistry;
