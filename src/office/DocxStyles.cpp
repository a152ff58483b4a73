/*
 * Looks up styles in a document's styles part and copies styles into it from another styles tree.
 * The constructor keeps the part's root element, and all searches and copies work on that node.
 * import() brings a style over with the styles it refers to and passes numbering ids through the
 * caller's mapping, leaving styles already present untouched.
 */
#include "DocxStyles.h"

#include "DocxDocument.h"
#include "DocxXml.h"

namespace kelmirad {

using docxxml::attr;

DocxStyles::DocxStyles(DocxDocument &document)
    : m_root(document.relatedPart(QStringLiteral("styles"), "w:styles").document_element())
{
}

pugi::xml_node DocxStyles::find(const QString &id) const
{
    for (pugi::xml_node style : m_root.children("w:style")) {
        if (attr(style, "w:styleId") == id)
            return style;
    }
    return pugi::xml_node();
}

QString DocxStyles::paragraphStyleId(const QString &name) const
{
    for (pugi::xml_node style : m_root.children("w:style")) {
        if (attr(style, "w:type") != QLatin1String("paragraph"))
            continue;
        // The first paragraph style matching by name or by id wins; the id is returned as the
        // document spells it.
        if (attr(style.child("w:name"), "w:val").compare(name, Qt::CaseInsensitive) == 0
            || attr(style, "w:styleId").compare(name, Qt::CaseInsensitive) == 0)
            return attr(style, "w:styleId");
    }
    return QString();
}

void DocxStyles::import(pugi::xml_node sourceStyles, const QString &id, const std::function<QString(const QString &)> &mapNumbering)
{
    if (id.isEmpty() || m_imported.contains(id) || find(id))
        return;
    pugi::xml_node source;
    for (pugi::xml_node style : sourceStyles.children("w:style")) {
        // The loop runs on after a match, so the last of several styles with the same id is taken.
        if (attr(style, "w:styleId") == id)
            source = style;
    }
    if (!source)
        return;
    m_imported.insert(id);
    // Recorded and copied before its references are followed, so a style naming itself in w:next,
    // or two linked to each other, ends at the check above.
    pugi::xml_node copy = m_root.append_copy(source);
    // The letter's own default styles stay the defaults.
    copy.remove_attribute("w:default");
    for (const char *reference : {"w:basedOn", "w:next", "w:link"})
        import(sourceStyles, attr(copy.child(reference), "w:val"), mapNumbering);
    for (const pugi::xml_node n : docxxml::descendants(copy, "w:numPr/w:numId"))
        docxxml::setAttr(n, "w:val", mapNumbering(attr(n, "w:val")));
}

} // namespace kelmirad
