#pragma once

#include <QString>

namespace kelmirad::ConvertedFile {

// Whether LibreOffice's output is complete: a readable PDF (pageCount gets its pages) or a
// DOCX package with its main document (pageCount gets -1).
bool check(const QString &outputPath, int *pageCount);

// Moves a checked output to its target name in one step, replacing an older file of that name,
// so that the target never holds half a file.
bool place(const QString &outputPath, const QString &targetPath, QString *errorMessage);

} // namespace kelmirad::ConvertedFile
