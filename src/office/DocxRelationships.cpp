/*
 * Finds, adds and removes Relationship elements directly in the pugixml document handed to the
 * constructor, which must outlive this object. Nothing is cached: each call reaches the tree
 * through root() and scans it in document order, so a change is visible to the next call at once.
 * Lookups hand back copied Relationship values, not nodes, so editing a result leaves the XML as
 * it was.
 */
#include "DocxRelationships.h"

#include "DocxXml.h"

#include <QList>
#include <cstring>

namespace kelmirad {

using docxxml::attr;

pugi::xml_node DocxRelationships::root() const
{
    // Even a const lookup may write here: a document without the element is given an empty one.
    pugi::xml_node r = m_doc.child("Relationships");
    if (!r) {
        r = m_doc.append_child("Relationships");
        r.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    }
    return r;
}

DocxRelationships::Relationship DocxRelationships::read(const pugi::xml_node &node)
{
    return {attr(node, "Id"), attr(node, "Type"), attr(node, "Target"),
            attr(node, "TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0};
}

pugi::xml_node DocxRelationships::firstWith(const char *attribute, const QString &value) const
{
    // Compared as the XML holds it, without making a string of every relationship's attributes.
    const QByteArray wanted = value.toUtf8();
    for (pugi::xml_node n : root().children("Relationship")) {
        // The comparison is exact, case included. A missing attribute reads as an empty string, so
        // an empty value matches the first relationship lacking the attribute.
        if (std::strcmp(n.attribute(attribute).value(), wanted.constData()) == 0)
            return n;
    }
    return {};
}

std::optional<DocxRelationships::Relationship> DocxRelationships::byId(const QString &id) const
{
    const pugi::xml_node n = firstWith("Id", id);
    return n ? std::optional(read(n)) : std::nullopt;
}

std::optional<DocxRelationships::Relationship> DocxRelationships::firstOfType(const QString &type) const
{
    const pugi::xml_node n = firstWith("Type", type);
    return n ? std::optional(read(n)) : std::nullopt;
}

QList<DocxRelationships::Relationship> DocxRelationships::all() const
{
    QList<Relationship> list;
    for (pugi::xml_node n : root().children("Relationship"))
        list << read(n);
    return list;
}

QString DocxRelationships::add(const QString &type, const QString &target, bool external)
{
    int highest = 0;
    for (pugi::xml_node n : root().children("Relationship")) {
        const Relationship rel = read(n);
        // Type, target and mode must all agree; the same target used as internal and as external
        // gets two ids.
        if (rel.type == type && rel.target == target && rel.external == external)
            return rel.id;
        // A suffix that is no number converts to 0, so rId2, rId7 and rIdX lead to rId8.
        if (rel.id.startsWith(QLatin1String("rId")))
            highest = std::max(highest, rel.id.mid(3).toInt());
    }
    const QString id = QStringLiteral("rId%1").arg(highest + 1);
    pugi::xml_node n = root().append_child("Relationship");
    docxxml::setAttr(n, "Id", id);
    docxxml::setAttr(n, "Type", type);
    docxxml::setAttr(n, "Target", target);
    if (external)
        n.append_attribute("TargetMode") = "External";
    return id;
}

void DocxRelationships::addWithId(const QString &id, const QString &type, const QString &target, bool external)
{
    // Ids must stay unique within the part, so an earlier holder of the id gives way and the new
    // entry goes to the end.
    remove(id);
    pugi::xml_node n = root().append_child("Relationship");
    docxxml::setAttr(n, "Id", id);
    docxxml::setAttr(n, "Type", type);
    docxxml::setAttr(n, "Target", target);
    if (external)
        n.append_attribute("TargetMode") = "External";
}

void DocxRelationships::remove(const QString &id)
{
    for (pugi::xml_node n : root().children("Relationship")) {
        if (attr(n, "Id") == id) {
            // The loop must not go on after this, because its iterator stands on the node just
            // removed.
            root().remove_child(n);
            return;
        }
    }
}

} // namespace kelmirad
