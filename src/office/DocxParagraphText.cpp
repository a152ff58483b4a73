#include "DocxParagraphText.h"

#include "DocxXml.h"

#include <cstring>

namespace kelmirad {

namespace {

enum class Kind { Skip, Descend, Text, Tab, Break, CarriageReturn, Hyphen, Object, Marker };

Kind kindOf(const char *name)
{
    if (std::strncmp(name, "w:", 2) != 0)
        return std::strcmp(name, "mc:AlternateContent") == 0 ? Kind::Object : Kind::Skip;
    name += 2;
    if (std::strcmp(name, "t") == 0)
        return Kind::Text;
    if (std::strcmp(name, "r") == 0 || std::strcmp(name, "hyperlink") == 0 || std::strcmp(name, "ins") == 0
        || std::strcmp(name, "smartTag") == 0 || std::strcmp(name, "fldSimple") == 0 || std::strcmp(name, "sdt") == 0
        || std::strcmp(name, "sdtContent") == 0 || std::strcmp(name, "customXml") == 0 || std::strcmp(name, "moveTo") == 0
        || std::strcmp(name, "dir") == 0 || std::strcmp(name, "bdo") == 0)
        return Kind::Descend;
    if (std::strcmp(name, "tab") == 0 || std::strcmp(name, "ptab") == 0)
        return Kind::Tab;
    if (std::strcmp(name, "br") == 0)
        return Kind::Break;
    if (std::strcmp(name, "cr") == 0)
        return Kind::CarriageReturn;
    if (std::strcmp(name, "noBreakHyphen") == 0)
        return Kind::Hyphen;
    if (std::strcmp(name, "drawing") == 0 || std::strcmp(name, "pict") == 0 || std::strcmp(name, "object") == 0
        || std::strcmp(name, "sym") == 0 || std::strcmp(name, "footnoteReference") == 0
        || std::strcmp(name, "endnoteReference") == 0)
        return Kind::Object;
    if (std::strcmp(name, "bookmarkStart") == 0 || std::strcmp(name, "bookmarkEnd") == 0)
        return Kind::Marker;
    return Kind::Skip;
}

} // namespace

bool DocxParagraphText::Piece::isText() const { return docxxml::is(node, "w:t"); }

DocxParagraphText::DocxParagraphText(pugi::xml_node paragraph) : m_paragraph(paragraph)
{
    collect(paragraph);
}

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
            addPiece(child, QString::fromUtf8(child.child_value()));
            break;
        case Kind::Tab:
            addPiece(child, QStringLiteral("\t"));
            break;
        case Kind::Break:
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
            m_markers.push_back({child, int(m_text.size())});
            break;
        }
    }
}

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

} // namespace kelmirad
