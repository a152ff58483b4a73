#pragma once

#include <QMap>
#include <QString>

// Generates a realistic letter template with the files it uses: letterhead and address block in
// the first-page header, page numbers in the footers, a customer block marker, an info text and a
// signature graphic, about twenty placeholders, some of them split over several runs.
class LetterTemplate {
public:
    // Writes the template "Einzelbrief.docx", the block file "@@@UnterlagenEinzelKunde.docx", the
    // info text "Infotext.docx" and the signature "Unterschrift.png" into folder.
    static QString write(const QString &folder);
    // Values for the generated template's placeholders.
    static QMap<QString, QString> values(const QString &folder);
};
