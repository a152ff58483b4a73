#pragma once

#include <QString>

namespace kelmirad::LibreOfficeFilters {

// LibreOffice's import filter for a source file, chosen by its suffix; empty lets LibreOffice
// detect the type. Naming the filter keeps LibreOffice from reading a damaged package as plain
// text; a text file gets its encoding: UTF-8 when its bytes are valid UTF-8, UTF-16 with a byte
// order mark, otherwise the Windows code page that text files from Windows programs use.
QString inputFilter(const QString &sourcePath);

// The format of a target file, "pdf" or "docx"; empty when it is not supported.
QString outputFormat(const QString &targetPath);

} // namespace kelmirad::LibreOfficeFilters
