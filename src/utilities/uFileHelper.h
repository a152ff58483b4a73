#pragma once

#include <QString>

namespace kelmirad {

class TFileHelper {
public:
    TFileHelper() = delete;

    // File types by extension.
    enum FileType { ftOther = 0, ftWord = 1, ftExcel = 2, ftPdf = 3 };

    // Copies every file (not the sub-folders) of the source folder into the target folder under
    // the same name, replacing files there; a file that cannot be copied is skipped.
    static void CopyFiles(const QString &sourceFolder, const QString &targetFolder);
    // Deletes the folder with everything in it; false when something could not be deleted.
    static bool DeleteDirectory(const QString &folder);
    static int GetFileType(const QString &fileName);
};

} // namespace kelmirad
