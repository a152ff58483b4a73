#pragma once

#include <QString>

// The main window's command "Export der Datenbank": the whole main database as the text dump
// daten.txt into the export folder.
class TDumpCommands {
public:
    // 1 written, -1 failed; the outcome is shown either way.
    static int OnExportDatenbank(const QString &exportFolder);
};
