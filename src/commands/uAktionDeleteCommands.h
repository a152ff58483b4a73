#pragma once

#include <QString>
#include <functional>

// The main window's commands "Einzeln löschen" and "Aktionen löschen": they choose the runs with
// the run dialogs, ask, delete through AktionDelete and compact the database afterwards.
class TAktionDeleteCommands {
public:
    // The message page: shown and emptied before the deletion, told the compaction's outcome.
    struct Messages {
        std::function<void()> showAndClear;
        std::function<void(const QString &)> append;
    };

    explicit TAktionDeleteCommands(Messages messages) : m_messages(std::move(messages)) {}

    // Deletes the chosen runs one after the other; the first that fails ends the command without
    // compaction. True when runs were deleted.
    bool OnDeleteOneAktion();
    // Deletes every run before the chosen day. True when the user went through with it.
    bool OnDeleteOldAktionen();

private:
    void Compact();

    Messages m_messages;
};
