#pragma once

#include <QString>

namespace kelmirad {

// Files the program looks up by name in the template folder and its sub-folders were named on a
// file system that ignores case; here "EINZEL" must still find "Einzel.docx". Paths are joined
// with "/" and may be relative to the folder.
class FileLookup {
public:
    // The existing file whose path below `folder` equals `relativePath` without regard to case,
    // each path element compared on its own; empty when there is none. An exact match wins.
    static QString find(const QString &folder, const QString &relativePath);
    // Like find(), trying each of the given extensions (with their dots, e.g. ".docx") after the name.
    static QString findWithExtension(const QString &folder, const QString &name, const QStringList &extensions);
    // True when a name taken from data, once trimmed, would reach out of its folder: it holds a
    // path separator ("../x" does) or is "." or "..". "KREDIT..ALT" stays inside.
    static bool leadsOutOfFolder(const QString &name);
    // A name that is not blank and stays inside its folder.
    static bool isPlainName(const QString &name);
};

} // namespace kelmirad
