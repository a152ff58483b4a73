/*
 * Gives a list of another document a new id in this one, copying its w:num instance and the
 * w:abstractNum definition behind it on first use. Both id maps last as long as the object, so one
 * object should serve a whole import: repeated references then meet in the same list, and
 * instances sharing a definition still share it.
 */
#include "DocxNumbering.h"

#include "DocxDocument.h"
#include "DocxXml.h"

namespace kelmirad {

using docxxml::attr;

DocxNumbering::DocxNumbering(DocxDocument &document, pugi::xml_node sourceNumbering, std::function<void(const QString &)> importStyle)
    : m_document(document), m_source(sourceNumbering), m_importStyle(std::move(importStyle))
{
}

pugi::xml_node DocxNumbering::root()
{
    // Fetched on first use, because relatedPart creates a missing part; a document that receives
    // no list gets none.
    if (!m_root)
        m_root = m_document.relatedPart(QStringLiteral("numbering"), "w:numbering").document_element();
    return m_root;
}

int DocxNumbering::highest(const char *element, const char *idAttribute)
{
    // With no such element the result is 0, so the first new id is 1.
    int value = 0;
    for (pugi::xml_node n : root().children(element))
        value = std::max(value, n.attribute(idAttribute).as_int());
    return value;
}

QString DocxNumbering::map(const QString &sourceNumId)
{
    if (sourceNumId.isEmpty() || sourceNumId == QLatin1String("0") || !m_source)
        return sourceNumId;
    if (auto it = m_numIds.constFind(sourceNumId); it != m_numIds.cend())
        return *it;
    pugi::xml_node num;
    for (pugi::xml_node n : m_source.children("w:num")) {
        if (attr(n, "w:numId") == sourceNumId)
            num = n;
    }
    // Word reads 0 as no list, so an unknown id leaves a plain paragraph.
    if (!num)
        return QStringLiteral("0");

    const QString sourceAbstractId = attr(num.child("w:abstractNumId"), "w:val");
    QString abstractId = m_abstractIds.value(sourceAbstractId);
    // If source lists 2 and 3 both use definition 0, mapping 2 copies the definition and mapping 3
    // finds it here.
    if (abstractId.isEmpty()) {
        for (pugi::xml_node abstract : m_source.children("w:abstractNum")) {
            if (attr(abstract, "w:abstractNumId") != sourceAbstractId)
                continue;
            abstractId = QString::number(highest("w:abstractNum", "w:abstractNumId") + 1);
            // Abstract definitions precede the list instances in the part.
            pugi::xml_node firstNum = root().child("w:num");
            pugi::xml_node copy = firstNum ? root().insert_copy_before(abstract, firstNum) : root().append_copy(abstract);
            docxxml::setAttr(copy, "w:abstractNumId", abstractId);
            // A list id shared with a list of this document would join the two lists.
            copy.remove_child("w:nsid");
            // These refer to picture bullets defined elsewhere in the source part, which are not
            // copied.
            for (pugi::xml_node n : docxxml::descendants(copy, "w:lvlPicBulletId"))
                n.parent().remove_child(n);
            for (const char *link : {"w:numStyleLink", "w:styleLink"})
                m_importStyle(attr(copy.child(link), "w:val"));
            m_abstractIds.insert(sourceAbstractId, abstractId);
            break;
        }
    }
    if (abstractId.isEmpty())
        return QStringLiteral("0");

    // Computed after the style callback, which may itself have added lists through map.
    const QString numId = QString::number(highest("w:num", "w:numId") + 1);
    // The schema puts w:numIdMacAtCleanup last, so new instances go before it.
    pugi::xml_node cleanup = root().child("w:numIdMacAtCleanup");
    pugi::xml_node copy = cleanup ? root().insert_copy_before(num, cleanup) : root().append_copy(num);
    docxxml::setAttr(copy, "w:numId", numId);
    docxxml::setAttr(copy.child("w:abstractNumId"), "w:val", abstractId);
    m_numIds.insert(sourceNumId, numId);
    return numId;
}

} // namespace kelmirad
