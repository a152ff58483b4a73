#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kelmirad {

// The realistic letter templates of the sample data: the single and the collective letter with
// letterhead and address block in the first-page header, page numbers in the following pages'
// header and footer, every placeholder of the letter vocabulary (some split over several runs, as
// Word stores them after editing), the recipient bookmark, a customer block marker, info-text and
// signature placeholders; the four block files with their paper tables, two info texts and a
// signature file and graphic in the template sub-folders.
class SampleTemplates {
public:
    // Writes all files into the template folder; the path of "Einzelbrief.docx".
    static QString write(const QString &folder);
    // The info-text files below the sub-folder "Infotext".
    static const QStringList &infotexts();
    // Values for the placeholders, for filling a template without the database.
    static QMap<QString, QString> values(const QString &folder);
};

} // namespace kelmirad
