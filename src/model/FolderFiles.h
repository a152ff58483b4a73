#pragma once

#include <QString>

namespace kelmirad {

// Moves every file directly in the source folder (sub-folders stay) into the target folder,
// which is created when missing; files of the same name there are replaced. Each file is
// copied and compared with its source, and the sources are removed only once every copy is
// whole, so a failure never loses a file. Returns the number of files moved; throws FileError
// with a German text naming the file that failed.
int moveFolderFiles(const QString &sourceFolder, const QString &targetFolder);

} // namespace kelmirad
