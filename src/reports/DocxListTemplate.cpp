/*
 * Fills a DOCX template whose table rows carry band markers such as {#Detail} with the rows of a
 * list. Loading joins split placeholders, takes the markers out of the tables and keeps two
 * matching things: the prepared document as bytes and a description of the bands by table and row
 * index. Each fill() parses those bytes anew, fills the text outside the bands, then has one
 * BandWriter per banded table copy its band rows for groups, details and totals. Problems in the
 * template surface while loading, as ListTemplateError.
 */
#include "DocxListTemplate.h"

#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxXml.h"
#include "ListTemplateError.h"

#include <QFile>
#include <climits>
#include <cstring>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace kelmirad {

using docxxml::is;
using docxxml::qstr;

namespace {

// Calls fn for every element named `name` below `node` in document order; with stopAt set, does
// not descend into elements of that name (the paragraphs of a text box inside a paragraph).
void forEachElement(pugi::xml_node node, const char *name, const std::function<void(pugi::xml_node)> &fn,
                    const char *stopAt = nullptr)
{
    // fn runs before the descent and before the next sibling is read, so elements it inserts
    // behind the child are visited too, and it must not remove the child itself.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (is(child, name))
            fn(child);
        if (stopAt && is(child, stopAt))
            continue;
        forEachElement(child, name, fn, stopAt);
    }
}

QString textOf(pugi::xml_node t)
{
    return qstr(t.text().get());
}

// Word and Writer split typed text into runs as they like; a placeholder split over runs is
// joined into the run where it begins, so that filling can replace it within one text element.
void joinPlaceholders(pugi::xml_node paragraph)
{
    QVector<pugi::xml_node> nodes;
    forEachElement(paragraph, "w:t", [&](pugi::xml_node t) { nodes.push_back(t); }, "w:p");
    if (nodes.size() < 2)
        return;
    QVector<QString> texts;
    QVector<int> starts;
    QString all;
    for (pugi::xml_node t : nodes) {
        starts.push_back(int(all.size()));
        texts.push_back(textOf(t));
        all += texts.back();
    }
    if (!all.contains(QLatin1Char('{')))
        return;
    // Gives the index of the text element that holds an offset of the joined text. With starts 0,
    // 9, 9, 11 the offset 9 belongs to element 2, as element 1 is empty.
    auto nodeAt = [&](int offset) {
        int i = int(starts.size()) - 1;
        while (i > 0 && starts[i] > offset)
            --i;
        // Empty elements share an offset with the next one; the text lies in the later one.
        while (i + 1 < starts.size() && starts[i + 1] <= offset)
            ++i;
        return i;
    };
    QVector<QPair<int, int>> spans;
    auto it = ListPlaceholder::pattern().globalMatch(all);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        spans.push_back({int(m.capturedStart()), int(m.capturedEnd()) - 1});
    }
    bool changed = false;
    // Works from the last placeholder to the first. A run may hold the end of one placeholder and
    // the beginning of the next; cutting its tail first leaves the offsets at its front valid,
    // while the other order would shift them.
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        const int first = nodeAt(span->first);
        const int last = nodeAt(span->second);
        if (first == last)
            continue;
        // Example: "Hallo {Na", "me", "} !" start at 0, 9 and 11, and the match covers 6 to 11.
        // The first text becomes "Hallo {Name}", the middle one is emptied and the last keeps "
        // !".
        const QString placeholder = all.mid(span->first, span->second - span->first + 1);
        texts[first] = texts[first].left(span->first - starts[first]) + placeholder;
        for (int i = first + 1; i < last; ++i)
            texts[i].clear();
        texts[last] = texts[last].mid(span->second + 1 - starts[last]);
        changed = true;
    }
    if (!changed)
        return;
    for (int i = 0; i < nodes.size(); ++i)
        if (textOf(nodes[i]) != texts[i])
            docxxml::setText(nodes[i], texts[i]);
}

void joinPlaceholdersIn(pugi::xml_node root)
{
    forEachElement(root, "w:p", joinPlaceholders);
}

// The part names of the headers and footers of the main part.
QStringList headerFooterParts(DocxDocument &doc)
{
    QStringList parts;
    // Comparing just the end of the relationship type accepts it whatever namespace stands before
    // it.
    for (const DocxRelationships::Relationship &rel : doc.parts().relationships(doc.mainPart()).all()) {
        if (rel.external)
            continue;
        if (rel.type.endsWith(QLatin1String("/header")) || rel.type.endsWith(QLatin1String("/footer")))
            parts << DocxParts::resolveTarget(doc.mainPart(), rel.target);
    }
    return parts;
}

pugi::xml_node bodyOf(DocxDocument &doc)
{
    return doc.parts().xml(doc.mainPart()).document_element().child("w:body");
}

QVector<pugi::xml_node> bodyTables(pugi::xml_node body)
{
    // Takes the direct children of the body, not tables nested in cells. The position in this list
    // is BandedTable::index, so loading and filling must both count tables through this function.
    QVector<pugi::xml_node> tables;
    for (pugi::xml_node child = body.first_child(); child; child = child.next_sibling())
        if (is(child, "w:tbl"))
            tables.push_back(child);
    return tables;
}

QVector<pugi::xml_node> rowsOf(pugi::xml_node table)
{
    // A list made beforehand, so that callers can remove rows from the table while they go through
    // it; rows of nested tables are not in it.
    QVector<pugi::xml_node> rows;
    for (pugi::xml_node child = table.first_child(); child; child = child.next_sibling())
        if (is(child, "w:tr"))
            rows.push_back(child);
    return rows;
}

// What a marker says about its row. The words after the first go into group whatever the role, but
// readBands reads them for group headers and footers only.
struct Marker {
    DocxListTemplate::Role role = DocxListTemplate::Role::Static;
    DocxListTemplate::Group group;
};

const QRegularExpression &markerPattern()
{
    static const QRegularExpression re(QStringLiteral("\\{#([^{}]*)\\}"));
    return re;
}

// Reads and removes the marker at the start of the row's first cell.
std::optional<Marker> takeMarker(pugi::xml_node row, const QString &file)
{
    pugi::xml_node cell = row.child("w:tc");
    if (!cell)
        return std::nullopt;
    pugi::xml_node markerText;
    QRegularExpressionMatch match;
    bool seenText = false;
    // Just the first text element that is not blank can hold the marker, with nothing but blanks
    // before it: "{#Detail}{Name}" is a marked row that keeps "{Name}", while "Name {#Detail}" is
    // an unmarked one.
    forEachElement(cell, "w:t", [&](pugi::xml_node t) {
        if (markerText || seenText)
            return;
        const QString text = textOf(t);
        if (text.trimmed().isEmpty())
            return;
        seenText = true;
        const QRegularExpressionMatch m = markerPattern().match(text);
        if (m.hasMatch() && text.left(m.capturedStart()).trimmed().isEmpty()) {
            markerText = t;
            match = m;
        }
    });
    if (!markerText)
        return std::nullopt;

    // Example: "{#Gruppe Kunde, Ort neueSeite}" gives the kind "Gruppe", the keys Kunde and Ort,
    // and newPage. An empty marker "{#}" has an empty kind and ends in the error for unknown
    // markers.
    const QStringList words = match.captured(1).split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    const QString kind = words.value(0);
    Marker marker;
    auto keyword = [&](const char *name) { return kind.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0; };
    if (keyword("Kopf"))
        marker.role = DocxListTemplate::Role::Heading;
    else if (keyword("Gruppe") || keyword("Gruppenkopf"))
        marker.role = DocxListTemplate::Role::GroupHeader;
    else if (keyword("Detail"))
        marker.role = DocxListTemplate::Role::Detail;
    else if (keyword("Gruppenfuß") || keyword("Gruppenfuss"))
        marker.role = DocxListTemplate::Role::GroupFooter;
    else if (keyword("Summe"))
        marker.role = DocxListTemplate::Role::Summary;
    else
        throw ListTemplateError(ListTemplateError::Kind::Unreadable,
                                QStringLiteral("Die Datei %1 enthält die unbekannte Bandmarke \"{#%2}\".").arg(file, match.captured(1)));
    for (int i = 1; i < words.size(); ++i) {
        if (words[i].compare(QLatin1String("neueSeite"), Qt::CaseInsensitive) == 0)
            marker.group.newPage = true;
        else if (words[i].compare(QLatin1String("zusammen"), Qt::CaseInsensitive) == 0)
            marker.group.keepTogether = true;
        else
            marker.group.keys << words[i];
    }
    const bool grouped = marker.role == DocxListTemplate::Role::GroupHeader || marker.role == DocxListTemplate::Role::GroupFooter;
    if (grouped && marker.group.keys.isEmpty())
        throw ListTemplateError(ListTemplateError::Kind::Unreadable,
                                QStringLiteral("Die Datei %1: Die Bandmarke \"{#%2}\" nennt kein Feld.").arg(file, match.captured(1)));

    // The marker goes; its paragraph too when nothing else stands in it and the cell keeps another.
    QString rest = textOf(markerText);
    // The match was made on this same text, so its offsets still hold here.
    rest.remove(match.capturedStart(), match.capturedLength());
    docxxml::setText(markerText, rest.trimmed().isEmpty() ? QString() : rest);
    pugi::xml_node paragraph = markerText.parent();
    while (paragraph && !is(paragraph, "w:p"))
        paragraph = paragraph.parent();
    if (paragraph && rest.trimmed().isEmpty()) {
        QString paragraphText;
        forEachElement(paragraph, "w:t", [&](pugi::xml_node t) { paragraphText += textOf(t); });
        int paragraphs = 0;
        for (pugi::xml_node c = cell.first_child(); c; c = c.next_sibling())
            paragraphs += is(c, "w:p") || is(c, "w:tbl") ? 1 : 0;
        if (paragraphText.isEmpty() && paragraphs > 1)
            cell.remove_child(paragraph);
    }
    return marker;
}

// Case does not matter but order does: "Kunde Ort" and "Ort Kunde" are two different groups.
bool sameKeys(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Reads the bands of one table and checks that they fit together: headings first, then group
// headers from the outermost in, the detail rows, the footers from the innermost out, totals.
std::optional<DocxListTemplate::BandedTable> readBands(pugi::xml_node table, int index, const QString &file)
{
    using Role = DocxListTemplate::Role;
    // Adds one Band per table row, unmarked ones included, so that rows[i] describes row i of the
    // table. The rows Kopf, Gruppe A, Gruppe B, Detail, Gruppenfuß B, Gruppenfuß A, Summe pass
    // through the stages 0, 1, 1, 2, 3, 3, 4, and the group rows get the levels 0, 1, 1, 0.
    DocxListTemplate::BandedTable banded;
    banded.index = index;
    bool any = false;
    auto fail = [&](const QString &why) {
        throw ListTemplateError(ListTemplateError::Kind::Unreadable,
                                QStringLiteral("Die Bänder der Tabelle %1 in %2 passen nicht zusammen: %3").arg(index + 1).arg(file, why));
    };
    // 0 before the bands, 1 headers, 2 detail, 3 footers, 4 totals, 5 after the bands
    int stage = 0;
    int lastFooterLevel = INT_MAX;
    for (pugi::xml_node row : rowsOf(table)) {
        const std::optional<Marker> marker = takeMarker(row, file);
        DocxListTemplate::Band band;
        if (!marker) {
            // Unmarked rows may stand before the bands or after them. One that follows a band
            // closes the bands, and each later marker then fails its stage check.
            if (stage > 0)
                stage = 5;
            banded.rows.push_back(band);
            continue;
        }
        any = true;
        band.role = marker->role;
        switch (marker->role) {
        case Role::Heading:
            if (stage > 0)
                fail(QStringLiteral("Eine Kopfzeile ({#Kopf}) steht nach den Bändern."));
            // This property makes the row repeat on each page, and BandWriter also goes by it when
            // it picks the rows for a continued table.
            if (!docxxml::ensureFirstChild(row, "w:trPr").child("w:tblHeader"))
                row.child("w:trPr").append_child("w:tblHeader");
            break;
        case Role::GroupHeader: {
            if (stage > 1)
                fail(QStringLiteral("Ein Gruppenkopf steht nach den Detailzeilen."));
            stage = 1;
            int level = -1;
            // The keys of the innermost group so far add one more row to its header; keys not seen
            // yet open the next level inward; the keys of a group further out are an error.
            for (int g = 0; g < banded.groups.size(); ++g)
                if (sameKeys(banded.groups[g].keys, marker->group.keys))
                    level = g;
            if (level >= 0 && level != banded.groups.size() - 1)
                fail(QStringLiteral("Die Gruppenköpfe sind nicht von außen nach innen geordnet."));
            if (level < 0) {
                banded.groups.push_back(marker->group);
                level = int(banded.groups.size()) - 1;
            } else {
                // With several header rows for one group, an option named in any of them holds for
                // the group.
                banded.groups[level].newPage |= marker->group.newPage;
                banded.groups[level].keepTogether |= marker->group.keepTogether;
            }
            band.level = level;
            break;
        }
        case Role::Detail:
            if (stage > 2)
                fail(QStringLiteral("Die Detailzeilen stehen nicht beieinander."));
            stage = 2;
            break;
        case Role::GroupFooter: {
            if (stage < 2 || stage > 3)
                fail(QStringLiteral("Ein Gruppenfuß steht nicht nach den Detailzeilen."));
            stage = 3;
            int level = -1;
            for (int g = 0; g < banded.groups.size(); ++g)
                if (sameKeys(banded.groups[g].keys, marker->group.keys))
                    level = g;
            if (level < 0)
                fail(QStringLiteral("Der Gruppenfuß \"%1\" hat keinen Gruppenkopf.").arg(marker->group.keys.join(QLatin1Char(' '))));
            // The level may stay the same, for a footer of several rows, or fall, but not rise:
            // with two groups 1, 1, 0 is accepted and 0, 1 is not. INT_MAX lets the first footer
            // have any level, so a group may do without one.
            if (level > lastFooterLevel)
                fail(QStringLiteral("Die Gruppenfüße sind nicht von innen nach außen geordnet."));
            lastFooterLevel = level;
            band.level = level;
            break;
        }
        case Role::Summary:
            if (stage < 2 || stage > 4)
                fail(QStringLiteral("Die Summenzeile steht nicht nach den Detailzeilen."));
            stage = 4;
            break;
        case Role::Static:
            break;
        }
        if (stage == 5)
            fail(QStringLiteral("Nach Zeilen ohne Bandmarke folgt wieder ein Band."));
        banded.rows.push_back(band);
    }
    if (!any)
        return std::nullopt;
    // Heading markers leave the stage at 0, so a table with nothing but marked headings is
    // accepted without a detail row.
    const bool hasBands = stage > 0;
    if (hasBands) {
        bool detail = false;
        for (const DocxListTemplate::Band &b : banded.rows)
            detail |= b.role == Role::Detail;
        if (!detail)
            fail(QStringLiteral("Es gibt keine Detailzeile ({#Detail})."));
    }
    return banded;
}

} // namespace

std::unique_ptr<DocxListTemplate> DocxListTemplate::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ListTemplateError(ListTemplateError::Kind::Unreadable,
                                QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll(), path);
}

std::unique_ptr<DocxListTemplate> DocxListTemplate::fromBytes(const QByteArray &bytes, const QString &path)
{
    std::unique_ptr<DocxListTemplate> result(new DocxListTemplate(path));
    try {
        std::unique_ptr<DocxDocument> doc = DocxDocument::fromBytes(bytes, path);
        pugi::xml_node body = bodyOf(*doc);
        // Joining comes before everything that reads texts, as the list of used placeholders and
        // the later filling look at one text element at a time.
        joinPlaceholdersIn(body);
        const QStringList parts = headerFooterParts(*doc);
        for (const QString &part : parts)
            joinPlaceholdersIn(doc->parts().xml(part).document_element());
        const QVector<pugi::xml_node> tables = bodyTables(body);
        for (int i = 0; i < tables.size(); ++i)
            if (std::optional<BandedTable> banded = readBands(tables[i], i, path))
                result->m_tables.push_back(*banded);

        // Collected after readBands has removed the markers, so that these are not taken for
        // placeholders.
        auto collect = [&](pugi::xml_node root) {
            forEachElement(root, "w:t", [&](pugi::xml_node t) { result->m_use.addText(textOf(t)); });
        };
        collect(body);
        for (const QString &part : parts)
            collect(doc->parts().xml(part).document_element());
        // Group keys count as used fields even when no text prints them, since the grouping
        // compares their columns.
        for (const BandedTable &table : result->m_tables)
            for (const Group &group : table.groups)
                for (const QString &key : group.keys)
                    if (!result->m_use.fields.contains(key, Qt::CaseInsensitive))
                        result->m_use.fields << key;
        doc->parts().flush();
        // Taken after joining and marker removal, so fill() need not repeat either. From here on
        // m_tables alone knows which rows are bands.
        result->m_bytes = doc->parts().package().toBytes();
    } catch (const DocxError &e) {
        throw ListTemplateError(ListTemplateError::Kind::Unreadable, e.message());
    }
    return result;
}

namespace {

// Fills one copied row or any other part of the document: every placeholder of its texts.
class Filler {
public:
    Filler(const ListRows &rows, const ListParams &params) : m_eval(rows, params) {}

    // row is the row that single values come from; first up to but not including end is the range
    // for values over several rows. Without any rows the callers outside the bands pass -1 as row.
    void fill(pugi::xml_node root, int row, int first, int end) const
    {
        // The texts are gathered before any is changed: line breaks insert new text elements, and
        // a walk still under way would reach them and substitute braces that came from the data.
        QVector<pugi::xml_node> texts;
        forEachElement(root, "w:t", [&](pugi::xml_node t) {
            if (std::strchr(t.text().get(), '{'))
                texts.push_back(t);
        });
        for (pugi::xml_node t : texts) {
            QString value = m_eval.substitute(textOf(t), row, first, end);
            // "\r\n" is replaced first, otherwise it would count as two breaks. "A\r\nB" puts "A"
            // into the existing element, followed by a w:br and a new w:t with "B", all in the
            // same run and so in the same formatting.
            value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QStringList lines = value.split(QLatin1Char('\n'));
            docxxml::setText(t, lines.first());
            pugi::xml_node after = t;
            for (int i = 1; i < lines.size(); ++i) {
                after = t.parent().insert_child_after("w:br", after);
                after = t.parent().insert_child_after("w:t", after);
                docxxml::setText(after, lines[i]);
            }
        }
    }

private:
    ListEvaluator m_eval;
};

void keepWithNext(pugi::xml_node row)
{
    // Keeps the row in one piece and ties its paragraphs to the next row. The checks allow
    // repeated calls, which happen when a group header also belongs to a group kept together.
    pugi::xml_node trPr = docxxml::ensureFirstChild(row, "w:trPr");
    if (!trPr.child("w:cantSplit"))
        trPr.append_child("w:cantSplit");
    forEachElement(row, "w:p", [](pugi::xml_node p) {
        pugi::xml_node pPr = docxxml::ensureFirstChild(p, "w:pPr");
        if (!pPr.child("w:keepNext"))
            pPr.prepend_child("w:keepNext");
    });
}

// A long table takes LibreOffice time that grows much faster than its rows; a list goes on in a
// copy of the table (its heading rows only) once a table holds this many rows, at the next
// start of an outermost group (or of any group after twice as many rows, outside a group kept
// together).
constexpr int kRowsPerTable = 300;

// Writes the bands of one table for the rows.
class BandWriter {
public:
    // The description, the rows and the filler are held by reference and must outlive the writer.
    // Nothing is moved yet; write() does that.
    BandWriter(const DocxListTemplate::BandedTable &banded, pugi::xml_node table, const ListRows &rows, const Filler &filler)
        : m_banded(banded), m_table(table), m_rows(rows), m_filler(filler)
    {
    }

    void write()
    {
        using Role = DocxListTemplate::Role;
        const QVector<pugi::xml_node> rows = rowsOf(m_table);
        QVector<int> bandRows;
        QVector<int> afterRows;
        // Unmarked and heading rows before the first band stay in the table; those behind it are
        // noted separately, to be put back after the last written row.
        for (int i = 0; i < rows.size() && i < m_banded.rows.size(); ++i) {
            const Role role = m_banded.rows[i].role;
            if (role == Role::GroupHeader || role == Role::Detail || role == Role::GroupFooter || role == Role::Summary)
                bandRows << i;
            else if (!bandRows.isEmpty())
                afterRows << i;
        }
        // The band rows and the rows after them wait aside; the table keeps its heading.
        pugi::xml_node store = m_templates.append_child("store");
        for (int i : bandRows) {
            // Copied before removal, because remove_child destroys the row and its handle.
            m_bandNodes.push_back(store.append_copy(rows[i]));
            m_table.remove_child(rows[i]);
        }
        QVector<pugi::xml_node> after;
        for (int i : afterRows) {
            after.push_back(store.append_copy(rows[i]));
            m_table.remove_child(rows[i]);
        }
        // Copied once the band rows and the rows after them are gone, and after fill() has filled
        // the text outside the bands, so copies of the table need no filling of their own.
        m_skeleton = m_templates.append_copy(m_table);
        // Heading rows repeat on every page, whether marked or set to repeat in the template.
        m_continuation = m_templates.append_copy(m_table);
        for (pugi::xml_node row : rowsOf(m_continuation))
            if (!row.child("w:trPr").child("w:tblHeader"))
                m_continuation.remove_child(row);
        for (int i = 0; i < bandRows.size(); ++i)
            m_bandRoles.push_back(m_banded.rows[bandRows[i]]);

        // Writing may move m_table on to a later copy; the closing rows therefore go to the end of
        // the last table.
        writeRows();
        for (pugi::xml_node row : after)
            m_table.append_copy(row);
    }

private:
    void put(DocxListTemplate::Role role, int level, int row, int first, int end)
    {
        // Appends each band row of this role and level in template order, so a header or detail
        // may span several rows. Detail and Summary are asked for with level -1, which must agree
        // with the level a Band has when readBands does not set one.
        for (int i = 0; i < m_bandNodes.size(); ++i) {
            if (m_bandRoles[i].role != role || m_bandRoles[i].level != level)
                continue;
            pugi::xml_node copy = m_table.append_copy(m_bandNodes[i]);
            ++m_rowsInTable;
            m_filler.fill(copy, row, first, end);
            // A group header never stands alone at the foot of a page.
            if (role == DocxListTemplate::Role::GroupHeader)
                keepWithNext(copy);
            // A row belongs to each group kept together that is open at the moment, the inner and
            // the outer ones alike.
            for (int l = 0; l < m_keep.size(); ++l)
                if (m_keepOpen[l])
                    m_keep[l].push_back(copy);
        }
    }

    // The rows of the group at `level` that begins at `start`: up to the next change of its keys
    // or of an outer group's keys.
    int groupEnd(int level, int start) const
    {
        // Looks ahead because a header is written before the rows of its group but may show values
        // over all of them. For the keys A, A, B the group starting at 0 ends at 2.
        int end = start + 1;
        while (end < m_rows.count() && !changes(level, end))
            ++end;
        return end;
    }

    // True when row r starts a new group at `level` (a key of it or of an outer group differs).
    bool changes(int level, int r) const
    {
        // The first row starts all groups, and this exit also keeps r - 1 below from going
        // negative.
        if (r == 0)
            return true;
        // Just neighbouring rows are compared, so the rows must come sorted by the keys: A, B, A
        // makes three groups. A key with a negative column index is passed over and never splits a
        // group.
        for (int l = 0; l <= level; ++l)
            for (int c : m_keyColumns[l])
                if (c >= 0 && m_rows.rows[r].at(c) != m_rows.rows[r - 1].at(c))
                    return true;
        return false;
    }

    // Ends the table and goes on in a copy of it after a paragraph one point high: on a new page
    // with the rows that stand before the bands, or straight on with the heading rows alone.
    void startTableCopy(bool pageBreak)
    {
        pugi::xml_node body = m_table.parent();
        // Without a paragraph between them Word would show the two tables as one. The line height
        // of 20 is in twentieths of a point.
        pugi::xml_node p = body.insert_child_after("w:p", m_table);
        pugi::xml_node pPr = p.append_child("w:pPr");
        if (pageBreak)
            pPr.append_child("w:pageBreakBefore");
        pugi::xml_node spacing = pPr.append_child("w:spacing");
        spacing.append_attribute("w:before") = "0";
        spacing.append_attribute("w:after") = "0";
        spacing.append_attribute("w:line") = "20";
        spacing.append_attribute("w:lineRule") = "exact";
        // From here on m_table is the copy, so put() and the closing rows go there. The row count
        // restarts at 0 and does not include the copied heading rows.
        m_table = body.insert_copy_after(pageBreak ? m_skeleton : m_continuation, p);
        m_rowsInTable = 0;
    }

    // True when the list may go on in a new table before the groups from `changed` inward start.
    bool continuesHere(int changed, int levels) const
    {
        // Tested first, because changed is also 0 in a table without groups: there a copy may
        // start at any row once 300 are written. With two groups, a change of the inner one alone
        // has to wait for 600.
        if (changed == 0)
            return m_rowsInTable >= kRowsPerTable;
        if (changed == levels || m_rowsInTable < 2 * kRowsPerTable)
            return false;
        // A group further out that stays open and is to be kept together must not be cut by a new
        // table.
        for (int l = 0; l < changed; ++l)
            if (m_keepOpen[l])
                return false;
        return true;
    }

    void closeKeep(int level)
    {
        if (level >= m_keep.size() || !m_keepOpen[level])
            return;
        // The last row is left out, otherwise the group would also cling to what follows it: of
        // five rows the first four are tied.
        for (int i = 0; i + 1 < m_keep[level].size(); ++i)
            keepWithNext(m_keep[level][i]);
        m_keep[level].clear();
        m_keepOpen[level] = false;
    }

    void writeRows()
    {
        using Role = DocxListTemplate::Role;
        const int levels = int(m_banded.groups.size());
        m_keyColumns.resize(levels);
        m_keep.resize(levels);
        m_keepOpen.fill(false, levels);
        for (int l = 0; l < levels; ++l)
            for (const QString &key : m_banded.groups[l].keys)
                m_keyColumns[l] << m_rows.column(key);
        QVector<int> starts(levels, 0);
        const int n = m_rows.count();
        bool first = true;
        // For each row the order is: footers of the ended groups from the inside out, a new table
        // if due, headers from the outside in, then the detail rows. With the keys Kunde, Ort and
        // the rows (A,X), (A,Y), (B,Y), changed is 0, 1, 0; the last row starts a new Ort group
        // too, although Y stays the same.
        for (int r = 0; r < n; ++r) {
            int changed = levels;
            for (int l = 0; l < levels; ++l)
                if (changes(l, r)) {
                    changed = l;
                    break;
                }
            if (r > 0)
                for (int l = levels - 1; l >= changed; --l) {
                    // starts still holds the beginnings of the old groups here, as the header loop
                    // below overwrites them later. In the example the third row first closes Ort
                    // over row 1 alone, then Kunde over rows 0 and 1.
                    put(Role::GroupFooter, l, starts[l], starts[l], r);
                    closeKeep(l);
                }
            bool pageBreak = false;
            for (int l = changed; l < levels; ++l)
                pageBreak |= m_banded.groups[l].newPage && !first;
            // Not needed when a group brings its own page break, since that starts a table copy
            // anyway.
            if (r > 0 && !pageBreak && continuesHere(changed, levels))
                startTableCopy(false);
            for (int l = changed; l < levels; ++l) {
                starts[l] = r;
                if (m_banded.groups[l].newPage && !first)
                    startTableCopy(true);
                first = false;
                // Opened before the header is written, so that the header row is tied to its group
                // as well.
                if (m_banded.groups[l].keepTogether)
                    m_keepOpen[l] = true;
                put(Role::GroupHeader, l, r, r, groupEnd(l, r));
            }
            put(Role::Detail, -1, r, r, r + 1);
        }
        // The groups still open after the last row end at n; an empty list has none to close.
        if (n > 0)
            for (int l = levels - 1; l >= 0; --l) {
                put(Role::GroupFooter, l, starts[l], starts[l], n);
                closeKeep(l);
            }
        // The totals are written for an empty list too, over the empty range from 0 to 0.
        put(Role::Summary, -1, 0, 0, n);
    }

    const DocxListTemplate::BandedTable &m_banded;
    // The table being written to at the moment; moves on with each table copy.
    pugi::xml_node m_table;
    const ListRows &m_rows;
    const Filler &m_filler;
    // Owns the nodes that m_skeleton, m_continuation and m_bandNodes point to, so it must live as
    // long as they are used.
    pugi::xml_document m_templates;
    pugi::xml_node m_skeleton;
    pugi::xml_node m_continuation;
    int m_rowsInTable = 0;
    // Runs parallel to m_bandRoles: the same index gives a band row and its role.
    QVector<pugi::xml_node> m_bandNodes;
    QVector<DocxListTemplate::Band> m_bandRoles;
    QVector<QVector<int>> m_keyColumns;
    // For each group level, the rows written since the group opened, as long as m_keepOpen is set
    // for that level.
    QVector<QVector<pugi::xml_node>> m_keep;
    QVector<bool> m_keepOpen;
};

} // namespace

void DocxListTemplate::fill(const ListRows &rows, const ListParams &params, const QString &target) const
{
    // A fresh document for each call leaves the template unchanged, so it can be filled any number
    // of times.
    std::unique_ptr<DocxDocument> doc = DocxDocument::fromBytes(m_bytes, m_path);
    const Filler filler(rows, params);
    pugi::xml_node body = bodyOf(*doc);
    const QVector<pugi::xml_node> tables = bodyTables(body);
    const int n = rows.count();

    // Band rows are set aside first, so that the rest of the document is filled from the first row.
    std::vector<std::unique_ptr<BandWriter>> writers;
    for (const BandedTable &banded : m_tables)
        if (banded.index < tables.size())
            writers.push_back(std::make_unique<BandWriter>(banded, tables[banded.index], rows, filler));
    for (const BandedTable &banded : m_tables) {
        if (banded.index >= tables.size())
            continue;
        QVector<pugi::xml_node> tableRows = rowsOf(tables[banded.index]);
        for (int i = 0; i < tableRows.size() && i < banded.rows.size(); ++i) {
            const Role role = banded.rows[i].role;
            if (role == Role::GroupHeader || role == Role::Detail || role == Role::GroupFooter || role == Role::Summary) {
                // Marked so that the outside filling leaves them alone.
                tableRows[i].append_attribute("kelmirad-band") = "1";
            }
        }
    }
    // Goes down to the paragraphs and leaves their content to the filler, which also reaches text
    // boxes inside. A marked row is skipped with all it contains, nested tables too, and loses its
    // mark, so that the attribute gets neither into the copies nor into the saved file.
    std::function<void(pugi::xml_node)> fillOutside = [&](pugi::xml_node node) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (is(child, "w:tr") && child.attribute("kelmirad-band")) {
                child.remove_attribute("kelmirad-band");
                continue;
            }
            if (is(child, "w:p")) {
                // The text outside the bands shows the first row's values and may sum over the
                // whole list.
                filler.fill(child, n > 0 ? 0 : -1, 0, n);
                continue;
            }
            fillOutside(child);
        }
    };
    fillOutside(body);
    for (const QString &part : headerFooterParts(*doc))
        filler.fill(doc->parts().xml(part).document_element(), n > 0 ? 0 : -1, 0, n);
    // Comes after the outside filling for two reasons: the heading rows must be filled before they
    // are copied, and rows already written would otherwise be filled a second time, with braces
    // from the data read as placeholders.
    for (auto &writer : writers)
        writer->write();
    doc->saveAs(target);
}

} // namespace kelmirad
