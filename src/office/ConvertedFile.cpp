/*
 * Judges a converted file and moves it to its final name. A caller first runs check() on the
 * output, which opens it as PDF or DOCX by suffix, then hands it to place(), which renames it and
 * falls back to a copy when source and target lie on different file systems.
 */
#include "ConvertedFile.h"

#include "DocxError.h"
#include "DocxPackage.h"
#include "PdfTools.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace kelmirad::ConvertedFile {

namespace {

bool isWordPackage(const QString &path)
{
    try {
        return DocxPackage::open(path).contains(QStringLiteral("word/document.xml"));
    } catch (const DocxError &) {
        return false;
    }
}

// Across file systems a rename cannot replace the target in one step: copy beside the target,
// then rename there.
bool copyIntoPlace(const QString &outputPath, const QString &targetPath, QString *errorMessage)
{
    QFile source(outputPath);
    // QSaveFile writes to a temporary file and renames it in commit(), so a failure before that
    // leaves an older target as it was.
    QSaveFile target(targetPath);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)
        || target.write(source.readAll()) != source.size() || !target.commit()) {
        *errorMessage = target.errorString();
        return false;
    }
    // Removed after commit() has succeeded; until then the source is the one complete copy.
    source.remove();
    return true;
}

} // namespace

bool check(const QString &outputPath, int *pageCount)
{
    *pageCount = -1;
    if (QFileInfo(outputPath).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        *pageCount = PdfTools::pageCount(outputPath);
        // A PDF with no pages, or a negative count, is taken as incomplete.
        return *pageCount > 0;
    }
    return isWordPackage(outputPath);
}

bool place(const QString &outputPath, const QString &targetPath, QString *errorMessage)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(outputPath).toStdString(), QFile::encodeName(targetPath).toStdString(), error);
    if (!error)
        return true;
    if (error == std::errc::cross_device_link)
        return copyIntoPlace(outputPath, targetPath, errorMessage);
    *errorMessage = QString::fromLocal8Bit(error.message());
    return false;
}

} // namespace kelmirad::ConvertedFile
