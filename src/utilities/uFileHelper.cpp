/*
 * Copies the files of one folder into another, deletes folder trees and sorts file names into a
 * few document types by extension.
 */
#include "uFileHelper.h"

#include "SysUtilsCore.h"

#include <QDir>

#include <filesystem>

namespace kelmirad {

void TFileHelper::CopyFiles(const QString &sourceFolder, const QString &targetFolder)
{
    const QDir source(sourceFolder);
    const QDir target(targetFolder);
    // Hidden and system files must be asked for by flag, or entryList leaves them out.
    const QStringList names = source.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        std::error_code ignored;
        // The error code overload reports a failed copy without throwing, so the loop goes on.
        // UTF-16 paths keep names with umlauts independent of the narrow encoding.
        std::filesystem::copy_file(source.filePath(name).toStdU16String(), target.filePath(name).toStdU16String(),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

bool TFileHelper::DeleteDirectory(const QString &folder)
{
    return QDir(folder).removeRecursively();
}

int TFileHelper::GetFileType(const QString &fileName)
{
    // Lower case first, so "DOCX" counts as Word too.
    const QString extension = SysUtilsCore::ExtractFileExtWithoutDot(fileName).toLower();
    if (extension == QLatin1String("doc") || extension == QLatin1String("docx"))
        return ftWord;
    if (extension == QLatin1String("xls") || extension == QLatin1String("xlsx"))
        return ftExcel;
    if (extension == QLatin1String("pdf"))
        return ftPdf;
    return ftOther;
}

} // namespace kelmirad
