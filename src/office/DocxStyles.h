#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <pugixml.hpp>

namespace kelmirad {

class DocxDocument;

// The style definitions of a document (word/styles.xml).
class DocxStyles {
public:
    explicit DocxStyles(DocxDocument &document);

    // The id of the paragraph style with this name (or id), ignoring case; empty when there is none.
    QString paragraphStyleId(const QString &name) const;
    // Copies the style id of another document's styles, with the styles it is based on, linked to
    // and followed by. A style this document already has keeps its own definition, as in Word.
    // mapNumbering turns a numbering id of the other document into one of this document.
    void import(pugi::xml_node sourceStyles, const QString &id, const std::function<QString(const QString &)> &mapNumbering);

private:
    pugi::xml_node find(const QString &id) const;

    pugi::xml_node m_root;
    QSet<QString> m_imported;
};

} // namespace kelmirad
