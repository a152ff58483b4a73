#pragma once

#include <QString>

namespace kelmirad::PdfTools {

// Number of pages of a PDF file, or -1 when the file is missing, damaged or no PDF; then
// errorMessage (when given) says why. A damaged file is not repaired: a PDF cut short counts
// as unreadable.
int pageCount(const QString &path, QString *errorMessage = nullptr);

} // namespace kelmirad::PdfTools
