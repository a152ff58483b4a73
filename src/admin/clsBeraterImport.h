#pragma once

#include <QString>

class TExport;

namespace kelmirad {
class Database;
class Interaction;
class MessageSink;
class Progress;
}

// The organisation data from the bank's two text files: first the branches (setting 48, table
// GST), then the advisers and clerks (setting 49, table Berater). Each file goes in as one unit
// of work, so a file with a bad line leaves its table as it was; branches already imported stay
// when the adviser file fails. The day of the import (setting 67) is written only once both
// files went in.
//
// With a memo (a letter run) every step and error becomes a line of it; without one a progress
// window "Beraterimport" follows the files and the result comes as a message.
class TclsBeraterImport {
public:
    static const QString Caption;

    // The interaction installed at creation shows the window and the messages.
    explicit TclsBeraterImport(kelmirad::Database &db);
    TclsBeraterImport(kelmirad::Database &db, kelmirad::Interaction &ui);

    // 1 after both files, -1 otherwise.
    int ImportNow(kelmirad::MessageSink *memo = nullptr);
    // The import window's button: the import with its messages, then the advisers read again and
    // checked, whatever the import's result. The import's result.
    int ImportAndCheck();

private:
    struct File;
    // The file's rows in one unit of work: 1, or -1 with the reason in the exporter's fields.
    int importFile(TExport &exporter, const File &file, kelmirad::Progress *progress);
    // The report of a failed file into the memo or as the error message.
    void reportFailure(const TExport &exporter, kelmirad::MessageSink *memo, bool lineAlways);

    kelmirad::Database &m_db;
    kelmirad::Interaction &m_ui;
};

// Created at start-up.
extern TclsBeraterImport *cBeraterImport;
