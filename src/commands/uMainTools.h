#pragma once

#include <QString>
#include <QStringList>

// The main window's own jobs that need no dialog of their own.
namespace TMainTools {

// Compacts the main and then the host database (SQLite files only; a server needs none).
// Reports a failure of either; the closing information only when not silent. True when both
// were compacted.
bool CompressDatabase(bool silent);
// Asks whether to restart now; true for Yes.
bool AskRestart();
// The remote-support program's command line from "Settings.ini", empty when none is set.
QString RemoteSupportCommand();
// Starts the remote-support program; false with a message when it cannot be started.
bool StartRemoteSupport();
// Writes the lines into a text file, one line each, whole or not at all; false with a message.
bool SaveTextLines(const QStringList &lines, const QString &file);

} // namespace TMainTools
