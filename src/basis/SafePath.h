#pragma once

#include <QString>

namespace kelmirad {

// The full path of `name` inside the folder `base`, or an empty text when the name would lead
// elsewhere: an absolute name (also a Windows drive or share), a ".." part, or a name whose
// canonical path, symbolic links followed, leaves the base's canonical path. "\" counts as "/",
// as names written by Windows workstations use it. Names come from files other people made
// (archives, info files), so nothing is created and nothing is trusted.
QString pathInside(const QString &base, const QString &name);

// A single file name (no folder part) that `pathInside` accepts.
bool isPlainFileName(const QString &name);

// `text` as a file name that every file system takes: folder separators, the characters Windows
// refuses and control characters become "_"; leading and trailing blanks and dots go.
QString safeFileName(const QString &text);

} // namespace kelmirad
