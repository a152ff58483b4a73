#pragma once

#include <QIODevice>
#include <QString>

#include <pugixml.hpp>

namespace kelmirad {

// Loads XML documents and saves them as indented UTF-8 text. Every failure raises a FileError.
class TUtiXML {
public:
    // The encoding is taken from the byte-order mark or the declaration.
    void LoadDomDoc(pugi::xml_document &document, const QString &fileName) const;
    void LoadDomDoc(pugi::xml_document &document, QIODevice &stream) const;
    // Declares UTF-8 and writes one element per line, nested elements indented. The file is
    // replaced only once the whole text is written, so a failed save leaves the old file whole.
    void SaveDomDoc(pugi::xml_document &document, const QString &fileName) const;
};

} // namespace kelmirad
