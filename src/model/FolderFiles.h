#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {

// Copies every file directly in the source folder (sub-folders stay) into the target folder,
// which is created when missing; files of the same name there are replaced. Each copy is
// compared with its source. Returns the names copied. On a failure the copies made so far are
// removed again and FileError is thrown with a German text naming the file; the sources are
// never touched.
QStringList copyFolderFiles(const QString &sourceFolder, const QString &targetFolder);

// Removes the named files of the folder, once their copies are kept elsewhere. Throws FileError
// naming the first file that stays.
void removeFolderFiles(const QString &folder, const QStringList &names);

} // namespace kelmirad
