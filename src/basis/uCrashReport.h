#pragma once

#include <QString>

// Writes a report into the log folder when the program dies: on a fatal signal (segmentation
// fault, abort, bus error, illegal instruction, arithmetic error) and on an exception that
// nobody caught. The report names the program version as "Kelmirad Version: v<version>" and
// holds the call stack. The signal is then delivered as before, so the process still ends.
namespace TCrashReport {

// The folder must exist or be creatable now; the handler itself creates nothing.
bool Install(const QString &logFolder);
// The first lines of every report.
QString Header();

} // namespace TCrashReport
