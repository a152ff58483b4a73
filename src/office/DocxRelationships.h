#pragma once

#include <QString>
#include <optional>
#include <pugixml.hpp>

namespace kelmirad {

// One relationships part (_rels/*.rels): which other parts or external addresses a part refers to.
class DocxRelationships {
public:
    struct Relationship {
        QString id;
        QString type;
        QString target;
        bool external = false;
    };

    explicit DocxRelationships(pugi::xml_document &doc) : m_doc(doc) {}

    std::optional<Relationship> byId(const QString &id) const;
    std::optional<Relationship> firstOfType(const QString &type) const;
    QList<Relationship> all() const;
    // Adds a relationship with a fresh id and returns the id; an identical one is reused.
    QString add(const QString &type, const QString &target, bool external = false);
    // Adds a relationship under a given id, as when a part is copied together with its relationships.
    void addWithId(const QString &id, const QString &type, const QString &target, bool external);
    void remove(const QString &id);

private:
    pugi::xml_node root() const;
    // The first relationship whose attribute holds value, or a null node.
    pugi::xml_node firstWith(const char *attribute, const QString &value) const;
    static Relationship read(const pugi::xml_node &node);

    pugi::xml_document &m_doc;
};

} // namespace kelmirad
