#pragma once

#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

// The package's [Content_Types].xml: which media type each part has, by its own entry or by the
// extension of its name.
class DocxContentTypes {
public:
    explicit DocxContentTypes(pugi::xml_document &doc) : m_doc(doc) {}

    QString typeOf(const QString &part) const;
    void setOverride(const QString &part, const QString &type);
    void removeOverride(const QString &part);
    void ensureDefault(const QString &extension, const QString &type);
    void removeDefaultsOfType(const QString &type);
    bool hasDefault(const QString &extension) const;

private:
    pugi::xml_node types() const;

    pugi::xml_document &m_doc;
};

} // namespace kelmirad
