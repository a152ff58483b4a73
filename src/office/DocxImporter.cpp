/*
 * Copies the body of one Word document into a part of another, in front of a given paragraph. The
 * nodes are first copied into a temporary holder element at the end of the target part. There,
 * section breaks and note marks are stripped, styles and lists brought over, relationship ids
 * rewritten, and bookmark and drawing ids renumbered. Only then do the nodes move before the
 * anchor paragraph, and the holder is removed. The relationship step and the recursive part copy
 * share m_copiedParts, which is valid for one insert.
 */
#include "DocxImporter.h"

#include "DocxDocument.h"
#include "DocxNumbering.h"
#include "DocxStyles.h"
#include "DocxTextEdit.h"
#include "DocxXml.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace kelmirad {

using docxxml::attr;
using docxxml::descendants;
using docxxml::is;

namespace {

const char *const kHolder = "kelmirad:import";

// A node counts as inside itself; the walk ends with false once it passes the document root.
bool isInside(pugi::xml_node node, const pugi::xml_node &ancestor)
{
    for (; node; node = node.parent()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

void removeAll(pugi::xml_node root, const char *name)
{
    for (pugi::xml_node n : descendants(root, name))
        n.parent().remove_child(n);
}

} // namespace

DocxImporter::DocxImporter(DocxDocument &target, const QString &targetPart) : m_target(target), m_targetPart(targetPart) {}

pugi::xml_node DocxImporter::insert(const QString &path, pugi::xml_node paragraph, int position)
{
    std::unique_ptr<DocxDocument> source = DocxDocument::open(path);
    return insert(*source, paragraph, position);
}

pugi::xml_node DocxImporter::insert(DocxDocument &source, pugi::xml_node paragraph, int position)
{
    // The map is keyed by source part name alone, so an entry left from another source would make
    // its word/media/image1.png stand for this one's.
    m_copiedParts.clear();

    // The content is prepared aside, in the target part, and only moved into place when complete.
    pugi::xml_node storyRoot = m_target.parts().xml(m_targetPart).document_element();
    // The holder sits in the target part's own tree because pugixml moves nodes only within one
    // document, and because renumberIds reaches the letter's bookmarks through the holder's root.
    pugi::xml_node holder = storyRoot.append_child(kHolder);
    try {
        for (pugi::xml_node child = source.body().root().first_child(); child; child = child.next_sibling()) {
            if (!is(child, "w:sectPr"))
                holder.append_copy(child);
        }
        // Section breaks of the inserted file would change the letter's page setup.
        for (pugi::xml_node sectPr : descendants(holder, "w:pPr/w:sectPr"))
            sectPr.parent().remove_child(sectPr);
        // These marks point by id to entries in separate comment and note parts, which the
        // relationship step does not reach because they carry no r: attribute.
        for (const char *name : {"w:commentRangeStart", "w:commentRangeEnd", "w:commentReference", "w:footnoteReference", "w:endnoteReference"})
            removeAll(holder, name);
        docxxml::dropParagraphIds(holder);

        importStylesAndLists(source, holder);
        importRelationships(source, holder);
        renumberIds(holder);
        mergeNamespaces(source.parts().xml(source.mainPart()).document_element());
    } catch (...) {
        // Without this the helper element would stay in the story and be saved with it.
        storyRoot.remove_child(holder);
        throw;
    }

    // At position 0 nothing is split and the paragraph itself becomes the anchor, so no empty
    // paragraph is left in front of the content.
    pugi::xml_node anchor = position > 0 ? DocxTextEdit::splitParagraph(paragraph, position) : paragraph;
    for (pugi::xml_node n = holder.first_child(); n;) {
        // The successor is read before the move, since afterwards the next sibling of n is the
        // anchor. Inserting each node directly before the same anchor keeps the source order.
        pugi::xml_node next = n.next_sibling();
        anchor.parent().insert_move_before(n, anchor);
        n = next;
    }
    storyRoot.remove_child(holder);
    return anchor;
}

void DocxImporter::importStylesAndLists(DocxDocument &source, pugi::xml_node content)
{
    pugi::xml_document *sourceStylesPart = source.findRelatedPart(QStringLiteral("styles"));
    pugi::xml_document *sourceNumberingPart = source.findRelatedPart(QStringLiteral("numbering"));
    const pugi::xml_node sourceStyles = sourceStylesPart ? sourceStylesPart->document_element() : pugi::xml_node();
    const pugi::xml_node sourceNumbering = sourceNumberingPart ? sourceNumberingPart->document_element() : pugi::xml_node();

    DocxStyles styles(m_target);
    // Styles and lists refer to each other: a style can name a list, and a list definition can
    // link to a style. The function is declared empty so that the numbering callback can capture
    // it by reference, and filled once numbering exists. This order works because the
    // DocxNumbering constructor only stores the callback.
    std::function<QString(const QString &)> mapNumbering;
    DocxNumbering numbering(m_target, sourceNumbering, [&](const QString &id) {
        if (sourceStyles)
            styles.import(sourceStyles, id, mapNumbering);
    });
    mapNumbering = [&](const QString &id) { return numbering.map(id); };

    if (sourceStyles) {
        for (const char *reference : {"w:pStyle", "w:rStyle", "w:tblStyle"}) {
            for (pugi::xml_node n : descendants(content, reference))
                styles.import(sourceStyles, attr(n, "w:val"), mapNumbering);
        }
    }
    // List ids are given out anew in the target, so direct references must follow. If the letter's
    // highest w:numId is 7, the first list copied becomes 8 and its paragraphs are changed to 8.
    for (pugi::xml_node n : descendants(content, "w:numPr/w:numId"))
        docxxml::setAttr(n, "w:val", mapNumbering(attr(n, "w:val")));
}

void DocxImporter::importRelationships(DocxDocument &source, pugi::xml_node content)
{
    DocxRelationships &sourceRels = source.parts().relationships(source.mainPart());
    DocxRelationships &targetRels = m_target.parts().relationships(m_targetPart);
    std::vector<pugi::xml_node> stack{content};
    while (!stack.empty()) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        for (pugi::xml_attribute a = node.first_attribute(); a;) {
            // Fetched first, because the current attribute may be removed below.
            pugi::xml_attribute next = a.next_attribute();
            if (std::strncmp(a.name(), "r:", 2) == 0) {
                const auto rel = sourceRels.byId(QString::fromUtf8(a.value()));
                if (!rel) {
                    // A left-over id could match an unrelated relationship of the target part.
                    node.remove_attribute(a);
                } else if (rel->external) {
                    a.set_value(targetRels.add(rel->type, rel->target, true).toUtf8().constData());
                } else {
                    // Relationship targets are relative to the part that owns them:
                    // media/image1.png in word/document.xml means word/media/image1.png. The path
                    // is therefore resolved against the source's main part and, after copying,
                    // made relative to the target part.
                    const QString copied = copyPart(source, DocxParts::resolveTarget(source.mainPart(), rel->target));
                    const QString id = targetRels.add(rel->type, DocxParts::relativeTarget(m_targetPart, copied));
                    a.set_value(id.toUtf8().constData());
                }
            }
            a = next;
        }
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                stack.push_back(child);
        }
    }
}

QString DocxImporter::copyPart(DocxDocument &source, const QString &sourcePart)
{
    // A part referred to several times, such as a repeated logo, is copied once per insert; the
    // lower-case key makes names differing only in case the same part.
    if (auto it = m_copiedParts.constFind(sourcePart.toLower()); it != m_copiedParts.cend())
        return *it;
    DocxParts &target = m_target.parts();
    const QString name = target.unusedPartName(sourcePart);
    // Registered before the relationships are followed, so parts that refer to each other end the
    // recursion: when A leads to B and B back to A, the second call for A returns its new name.
    m_copiedParts.insert(sourcePart.toLower(), name);
    target.package().write(name, source.parts().package().read(sourcePart));
    const QString type = source.parts().contentTypes().typeOf(sourcePart);
    // An override is needed only where the target would otherwise give the new name a different
    // type.
    if (target.contentTypes().typeOf(name) != type)
        target.contentTypes().setOverride(name, type);
    // A copied part keeps its own relationship ids, so its content needs no change.
    for (const DocxRelationships::Relationship &rel : source.parts().relationships(sourcePart).all()) {
        const QString relTarget = rel.external
            ? rel.target
            : DocxParts::relativeTarget(name, copyPart(source, DocxParts::resolveTarget(sourcePart, rel.target)));
        target.relationships(name).addWithId(rel.id, rel.type, relTarget, rel.external);
    }
    return name;
}

void DocxImporter::renumberIds(pugi::xml_node content)
{
    QSet<QString> names;
    int highest = 0;
    // The holder is already in this tree, so its own bookmarks are skipped; what remains are the
    // names and the highest id of the letter.
    for (const pugi::xml_node start : descendants(content.root(), "w:bookmarkStart")) {
        if (!isInside(start, content)) {
            names.insert(attr(start, "w:name").toLower());
            highest = std::max(highest, start.attribute("w:id").as_int());
        }
    }
    // A bookmark name the letter has already keeps its place there, as Word keeps it.
    QHash<QString, QString> ids;
    // Ends carry only an id, so the source ids of removed starts are kept to remove their ends
    // too. Say the letter has "Address" with id 4, and the file has "address" with id 0 and
    // "Total" with id 1: "address" goes with its end, and "Total" gets id 5 at both ends.
    QSet<QString> dropped;
    for (pugi::xml_node start : descendants(content, "w:bookmarkStart")) {
        const QString oldId = attr(start, "w:id");
        const QString name = attr(start, "w:name").toLower();
        if (names.contains(name)) {
            dropped.insert(oldId);
            start.parent().remove_child(start);
            continue;
        }
        // Adding the name here also drops a second bookmark of that name within the inserted
        // content.
        names.insert(name);
        ids.insert(oldId, QString::number(++highest));
        docxxml::setAttr(start, "w:id", ids.value(oldId));
    }
    for (pugi::xml_node end : descendants(content, "w:bookmarkEnd")) {
        const QString oldId = attr(end, "w:id");
        // An end whose start was not among the inserted content is removed as well.
        if (dropped.contains(oldId) || !ids.contains(oldId))
            end.parent().remove_child(end);
        else
            docxxml::setAttr(end, "w:id", ids.value(oldId));
    }
    for (pugi::xml_node docPr : descendants(content, "wp:docPr"))
        docPr.attribute("id") = m_target.nextDrawingId();
}

void DocxImporter::mergeNamespaces(pugi::xml_node sourceRoot)
{
    pugi::xml_node targetRoot = m_target.parts().xml(m_targetPart).document_element();
    // The copied nodes keep their prefixes, but the declarations stand on the source root and were
    // not copied with them. A prefix the target root already declares keeps its binding.
    for (pugi::xml_attribute a : sourceRoot.attributes()) {
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && !targetRoot.attribute(a.name()))
            targetRoot.append_attribute(a.name()) = a.value();
    }
    // Prefixes that Word may ignore must stay ignorable, or older readers reject the part.
    const QStringList sourceIgnorable = attr(sourceRoot, "mc:Ignorable").split(u' ', Qt::SkipEmptyParts);
    QStringList ignorable = attr(targetRoot, "mc:Ignorable").split(u' ', Qt::SkipEmptyParts);
    for (const QString &prefix : sourceIgnorable) {
        if (!ignorable.contains(prefix))
            ignorable << prefix;
    }
    if (!ignorable.isEmpty()) {
        docxxml::ensureNamespace(targetRoot, "mc", "http://schemas.openxmlformats.org/markup-compatibility/2006");
        docxxml::setAttr(targetRoot, "mc:Ignorable", ignorable.join(u' '));
    }
}

} // namespace kelmirad
