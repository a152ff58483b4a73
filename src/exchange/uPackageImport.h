#pragma once

#include "SevenZip.h"

#include <QString>

// The main window's commands "Import der Datenbank" and "Paket einchecken": a package written by
// the package export replaces the main and the host database. The package is opened into a
// private folder and checked, both databases are backed up, replaced together and reopened.
// Whatever fails before the end leaves both databases as they were.
class TPackageImport {
public:
    explicit TPackageImport(const kelmirad::SevenZip &tool = kelmirad::SevenZip()) : m_tool(tool) {}

    // Ask for the package (in the archive folder) and its password, then import it: 1 imported,
    // 0 cancelled, -1 failed (the user has been told why).
    int CallBackImport();
    int CallBackSupportImport();
    // Import the file with the password; tells the outcome. 1 or -1.
    int ImportZIP(const QString &file, const QString &password);
    int ImportPackage(const QString &file, const QString &password) { return ImportZIP(file, password); }

private:
    // The file and the password the user chose; false when cancelled.
    bool AskPackage(QString &file, QString &password) const;
    // Throws with the text for the user.
    void Import(const QString &file, const QString &password);

    kelmirad::SevenZip m_tool;
};
