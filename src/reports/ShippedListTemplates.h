#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {

// The fourteen list templates that come with the program ("PDF " DOCX and "Excel " XLSX for
// each of the seven lists).
class ShippedListTemplates {
public:
    static QStringList fileNames();
    // The template's bytes; empty for an unknown name.
    static QByteArray content(const QString &fileName);
    // The files install() would write, relative to the template folder ("Reports/PDF ...").
    static QStringList missing(const QString &templateFolder);
    // Copies every template into <folder>/Reports/ and, as the reserve copy, <folder>/Reports/Save/,
    // leaving files that are already there. False when a file cannot be written.
    static bool install(const QString &templateFolder);
};

} // namespace kelmirad
