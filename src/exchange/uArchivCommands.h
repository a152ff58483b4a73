#pragma once

class IArchivImportDialog;

// The main window's commands "Export ins Archiv" and "Import aus Archiv": they choose the runs
// or the archive, call the archive service and tell the outcome.
class TArchivCommands {
public:
    // 1 archived, 0 cancelled, -1 failed.
    static int OnArchiveOut();
    // 1 imported, 0 cancelled, -1 failed.
    static int OnArchiveIn(IArchivImportDialog &dialog);
};
