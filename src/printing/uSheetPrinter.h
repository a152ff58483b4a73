#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace kelmirad {

class TFilePrintHelper;

// A separator sheet: the protocol line, the template's name without extension, the placeholders
// with their values in the order they are replaced, and the printer.
struct TSeparatorSheet {
    QString protocol;
    QString baseName;
    QList<std::pair<QString, QString>> values;
    QString printer;
};

// Prints the separator sheets of a print job: the DOCX engine fills the sheet's template from the
// template folder, and the job's session lays it out, ahead when asked. A ".dot" template is
// turned into a document once per job. Problems go to the print progress's protocol only.
class TSheetPrinter {
public:
    explicit TSheetPrinter(TFilePrintHelper &helper) : m_helper(helper) {}

    // The sheet's template: ".dotx" (office 2010 or newer), else ".dot", found without regard to
    // case; empty when neither exists.
    static QString Locate(const QString &baseName);
    // Fills the sheet and hands it to the layout ahead, inside the job's bracket. False when the
    // job's session cannot start; a sheet that cannot be filled is left to Print, which reports.
    bool LayOutAhead(const TSeparatorSheet &sheet);
    // Protocol line, then the sheet on its printer: 1, or -1 after a protocol line.
    int Print(const TSeparatorSheet &sheet);
    // Forgets what the job made; at the job's outermost end.
    void EndOfJob();

private:
    static QString Key(const TSeparatorSheet &sheet, const QString &templatePath);
    // The sheet filled into a document of the job's folder; throws.
    QString Fill(const TSeparatorSheet &sheet, const QString &templatePath);
    // The template as a DOCX file: itself, or a ".dot" turned into a document; throws.
    QString Source(const QString &templatePath);

    TFilePrintHelper &m_helper;
    int m_filled = 0;
    QHash<QString, QString> m_ahead;     // Key -> filled document handed to the layout
    QHash<QString, QString> m_sources;   // ".dot" template -> its DOCX form
};

} // namespace kelmirad
