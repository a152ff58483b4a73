#pragma once

#include <QString>

// The six optional modules and whether each is switched on. Clerk suppression (module 5) is
// always on; the others follow their settings of table Ini, read when asked.
class TQVModule {
public:
    static constexpr int ModuleCount = 6;

    // Display name of module 1 to 6; empty for any other number.
    QString internGetName(int module) const;
    bool GetModulStatus(int module) const;
    bool HasMail() const { return GetModulStatus(1); }
    bool HasImport() const { return GetModulStatus(2); }
    bool HasSteuerberater() const { return GetModulStatus(3); }
    bool HasSachbearbeiter() const { return GetModulStatus(4); }
};

// Created at the very beginning of start-up.
extern TQVModule *QVModule;
