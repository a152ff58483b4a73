#pragma once

#include <QString>

// What OK of the options dialog does once the values are in the central variables: the tenant's
// settings written to the store, and "default.ini" beside the program refreshed or offered.
class TOptionenSave {
public:
    // False, with its message shown, when a value could not be written.
    static bool WriteSettings();
    // An existing "default.ini" is rewritten silently; a missing one is offered only while no
    // tenants are configured. A folder without write rights falls back to the template folder.
    static void WriteDefaultIni();
    // The file beside the program.
    static QString DefaultIniFile();
};
