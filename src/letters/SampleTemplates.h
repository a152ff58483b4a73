#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kelmirad {

// The realistic letter templates of the sample data, written to read as a real letter: the single
// and the collective letter with letterhead and address block in the first-page header, the
// institute's name and page numbers in the following pages' header and footer, the placeholders of
// the recipient, adviser, clerk, branch and run dates (some split over several runs, as Word stores
// them after editing), the recipient bookmark, a customer block marker, info-text and signature
// placeholders; the four block files with their paper tables (a bullet on every paper line), two
// info texts and a signature file and graphic in the template sub-folders.
class SampleTemplates {
public:
    // Writes all files into the template folder; the path of "Einzelbrief.docx".
    static QString write(const QString &folder);
    // The info-text files below the sub-folder "Infotext".
    static const QStringList &infotexts();
    // The institute the sample letters come from, as the first start sets its name.
    static QString institute();
    // Values for the placeholders, for filling a template without the database.
    static QMap<QString, QString> values(const QString &folder);
};

} // namespace kelmirad
