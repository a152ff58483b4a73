#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <pugixml.hpp>

namespace kelmirad {

class DocxDocument;

// Copies list definitions (word/numbering.xml) from another document under new ids.
class DocxNumbering {
public:
    // importStyle is called for styles a list definition links to.
    DocxNumbering(DocxDocument &document, pugi::xml_node sourceNumbering, std::function<void(const QString &)> importStyle);

    // The id in this document for the other document's numbering id; "0" (no list) stays.
    QString map(const QString &sourceNumId);

private:
    pugi::xml_node root();
    int highest(const char *element, const char *idAttribute);

    DocxDocument &m_document;
    pugi::xml_node m_source;
    std::function<void(const QString &)> m_importStyle;
    pugi::xml_node m_root;
    QHash<QString, QString> m_numIds;
    QHash<QString, QString> m_abstractIds;
};

} // namespace kelmirad
