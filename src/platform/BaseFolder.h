#pragma once

#include <QString>

namespace kelmirad {

// The folder the program keeps its files in, where the original kept them beside the program
// file: databases, "logs", "Settings.ini", "default.ini". It is KELMIRAD_BASE_DIR when set,
// else the program's folder when writable, else the user's data folder. Always ends with '/'.
QString baseFolder();
// For tests and the command line: use this folder from now on.
void setBaseFolder(const QString &folder);

} // namespace kelmirad
