/*
 * Flattens the XML tree of one paragraph into a single string and records which node each stretch
 * of it came from. The constructor walks the tree depth first, and kindOf decides for each element
 * whether it is left out, entered, or turned into characters. Characters enter the string through
 * addPiece, so the pieces follow one another without gaps or overlaps, which the binary search in
 * pieceAt depends on. Callers edit the XML themselves and then report the change through
 * replacedInPiece, which brings string, pieces and markers back in step.
 */
#include "DocxParagraphText.h"

#include "DocxXml.h"

#include <cstring>

namespace kelmirad {

namespace {

enum class Kind { Skip, Descend, Text, Tab, Break, CarriageReturn, Hyphen, Object, Marker };

// A name not listed here yields Skip, and collect then passes over its whole subtree: that is how
// w:del, w:rPr and w:instrText stay out of the text. mc:AlternateContent counts as one object and
// is not entered, since its branches hold the same content in alternative forms.
Kind kindOf(const char *name)
{
    if (name[0] != 'w' || name[1] != ':')
        return std::strcmp(name, "mc:AlternateContent") == 0 ? Kind::Object : Kind::Skip;
    name += 2;
    const auto is = [name](const char *local) { return std::strcmp(name, local) == 0; };
    // Every element of every paragraph passes here: the name's first character narrows the comparisons.
    switch (name[0]) {
    case 'b':
        return is("br") ? Kind::Break : is("bdo") ? Kind::Descend : is("bookmarkStart") || is("bookmarkEnd") ? Kind::Marker : Kind::Skip;
    case 'c':
        return is("cr") ? Kind::CarriageReturn : is("customXml") ? Kind::Descend : Kind::Skip;
    case 'd':
        return is("drawing") ? Kind::Object : is("dir") ? Kind::Descend : Kind::Skip;
    case 'e':
        return is("endnoteReference") ? Kind::Object : Kind::Skip;
    case 'f':
        return is("fldSimple") ? Kind::Descend : is("footnoteReference") ? Kind::Object : Kind::Skip;
    case 'h':
        return is("hyperlink") ? Kind::Descend : Kind::Skip;
    case 'i':
        return is("ins") ? Kind::Descend : Kind::Skip;
    case 'm':
        return is("moveTo") ? Kind::Descend : Kind::Skip;
    case 'n':
        return is("noBreakHyphen") ? Kind::Hyphen : Kind::Skip;
    case 'o':
        return is("object") ? Kind::Object : Kind::Skip;
    case 'p':
        return is("ptab") ? Kind::Tab : is("pict") ? Kind::Object : Kind::Skip;
    case 'r':
        return is("r") ? Kind::Descend : Kind::Skip;
    case 's':
        return is("smartTag") || is("sdt") || is("sdtContent") ? Kind::Descend : is("sym") ? Kind::Object : Kind::Skip;
    case 't':
        return is("t") ? Kind::Text : is("tab") ? Kind::Tab : Kind::Skip;
    default:
        return Kind::Skip;
    }
}

} // namespace

bool DocxParagraphText::Piece::isText() const { return docxxml::is(node, "w:t"); }

DocxParagraphText::DocxParagraphText(pugi::xml_node paragraph) : m_paragraph(paragraph)
{
    collect(paragraph);
}

// The start is taken before the text is appended. An empty w:t gets no piece, so every piece
// covers at least one character.
void DocxParagraphText::addPiece(pugi::xml_node node, const QString &text)
{
    if (text.isEmpty())
        return;
    m_pieces.push_back({node, int(m_text.size()), int(text.size())});
    m_text += text;
}

void DocxParagraphText::collect(pugi::xml_node parent)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        switch (kindOf(child.name())) {
        case Kind::Skip:
            break;
        case Kind::Descend:
            collect(child);
            break;
        case Kind::Text:
            // Offsets count UTF-16 units, so a character outside the basic plane takes two.
            addPiece(child, QString::fromUtf8(child.child_value()));
            break;
        case Kind::Tab:
            addPiece(child, QStringLiteral("\t"));
            break;
        case Kind::Break:
            // An absent w:type reads as an empty string and so gives a line break; a column break
            // gives one too.
            addPiece(child, std::strcmp(child.attribute("w:type").value(), "page") == 0 ? QStringLiteral("\f") : QStringLiteral("\v"));
            break;
        case Kind::CarriageReturn:
            addPiece(child, QStringLiteral("\v"));
            break;
        case Kind::Hyphen:
            addPiece(child, QStringLiteral("-"));
            break;
        case Kind::Object:
            addPiece(child, QString(QChar(kObject)));
            break;
        case Kind::Marker:
            // The position is that of the next character: a bookmark between "ab" and "cd" is kept
            // at 2.
            m_markers.push_back({child, int(m_text.size())});
            break;
        }
    }
}

// With pieces 0-2 and 3, position 3 lies past the first piece, so the search moves right and
// returns index 1.
int DocxParagraphText::pieceAt(int position) const
{
    // Pieces are few per paragraph; a binary search keeps long paragraphs cheap all the same.
    int lo = 0;
    int hi = int(m_pieces.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const Piece &p = m_pieces[size_t(mid)];
        if (position < p.start)
            hi = mid - 1;
        else if (position >= p.start + p.length)
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

// The position counts from the start of the paragraph, not of the piece. Putting five characters
// in place of three gives a delta of 2, by which this piece grows and all later ones shift.
void DocxParagraphText::replacedInPiece(int piece, int position, int length, const QString &text)
{
    const int delta = int(text.size()) - length;
    m_text.replace(position, length, text);
    m_pieces[size_t(piece)].length += delta;
    for (size_t i = size_t(piece) + 1; i < m_pieces.size(); ++i)
        m_pieces[i].start += delta;
    // Markers stand between pieces, so none lies inside the replaced characters.
    for (Marker &marker : m_markers) {
        // A marker right at the start of the replaced characters stays before the new text. If
        // "ab" at 0 becomes "xyz", a marker at 0 stays and one at 2 moves to 3.
        if (marker.position > position)
            marker.position += delta;
    }
}

} // namespace kelmirad
