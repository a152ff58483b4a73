#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {

// The separator sheets that come with the program: "trennblatt.dotx" in front of every adviser,
// clerk and paper category, "TrennblattAktion.dotx" in front of a run.
class SeparatorSheets {
public:
    static QStringList fileNames();
    // The sheet's bytes; empty for an unknown name.
    static QByteArray content(const QString &fileName);
    // The sheets install() would write: those the template folder lacks.
    static QStringList missing(const QString &templateFolder);
    // Copies both sheets into the template folder, leaving sheets that are already there (found
    // without regard to case). False when a file cannot be written.
    static bool install(const QString &templateFolder);
};

} // namespace kelmirad
