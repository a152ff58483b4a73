#pragma once

#include <QString>

namespace kelmirad {

// Turns a Word or text file into a PDF file through the document session, which is started for
// the conversion when it is not running and then stopped again. Never throws: false with a German
// message naming the file.
class TPDFConverter {
public:
    static bool ConvertFileToPdfWithWord(const QString &AFile, const QString &APdfFile, QString &AErrorMsg);
    static bool ConvertDocToPdf(const QString &ADocFile, const QString &APdfFile, QString &AErrorMsg);
    static bool ConvertTxtToPdf(const QString &ATxtFile, const QString &APdfFile, QString &AErrorMsg);
};

} // namespace kelmirad
