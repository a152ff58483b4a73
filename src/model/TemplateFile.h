#pragma once

#include <QString>
#include <memory>

namespace kelmirad {

class DocxDocument;

// A letter template on disk as the inventory reads it.
class TemplateFile {
public:
    // The existing file at path, its file name compared without regard to case; empty when there
    // is none.
    static QString locate(const QString &path);
    // Opens the template with the DOCX engine. A .doc, .dot or .rtf file is first turned into a
    // DOCX document by the document session, which is started for it when it is not running and
    // then stopped again. Throws DocxError with a German text naming the template.
    static std::unique_ptr<DocxDocument> open(const QString &path);
};

} // namespace kelmirad
