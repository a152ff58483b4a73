/*
 * Edits the text of WordprocessingML paragraphs directly in the pugixml tree, addressing
 * characters by their position in the paragraph's text. Inserting and splitting share one path: a
 * temporary marker element is put at the position and brought out of the run it falls in, new runs
 * go in front of it or the elements around it are split there, and finally it is removed. Deleting
 * needs no marker and works on the pieces of the text, while joining moves children between
 * neighbouring blocks. No state is kept between calls, but positions and piece lists taken before
 * an edit may not fit the tree after it.
 */
#include "DocxTextEdit.h"

#include "DocxParagraphText.h"
#include "DocxXml.h"

#include <QStringList>
#include <cstring>
#include <vector>

namespace kelmirad {

using docxxml::is;

namespace {

// Name of the temporary element that holds a position while the tree changes around it. An edit
// that places one has to remove it before returning, or it would be saved as an unknown element.
const char *const kMarker = "kelmirad:mark";

// Goes by the ending of the name, so w:pPr, w:rPr and w:tcPr count, and w:sectPr too.
bool isPropertiesElement(const pugi::xml_node &node)
{
    const char *name = node.name();
    const size_t len = std::strlen(name);
    return node.type() == pugi::node_element && len > 2 && std::strcmp(name + len - 2, "Pr") == 0;
}

// These elements start or end a range and take no room in the text. Block searches step over them,
// and removing or joining paragraphs carries them along, because losing one end would leave the
// other unpaired.
bool isZeroWidthMark(const pugi::xml_node &node)
{
    static const char *const names[] = {"w:bookmarkStart", "w:bookmarkEnd", "w:commentRangeStart", "w:commentRangeEnd",
                                        "w:permStart", "w:permEnd", "w:moveFromRangeStart", "w:moveFromRangeEnd",
                                        "w:moveToRangeStart", "w:moveToRangeEnd"};
    for (const char *name : names) {
        if (is(node, name))
            return true;
    }
    return false;
}

bool isBlock(const pugi::xml_node &node)
{
    return is(node, "w:p") || is(node, "w:tbl") || is(node, "w:sdt") || is(node, "w:customXml") || is(node, "w:altChunk");
}

// Text directly below the node does not count, nor do properties: a w:r that holds nothing but its
// w:rPr is empty.
bool hasContent(const pugi::xml_node &node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && !isPropertiesElement(child))
            return true;
    }
    return false;
}

// Elements of a paragraph mark's run properties that plain run properties must not carry.
void dropMarkRevisions(pugi::xml_node rPr)
{
    for (const char *name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        rPr.remove_child(name);
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || c == 0xB || c == 0xC || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString DocxTextEdit::sanitize(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond 16 bits comes as two QChars and is passed on as a pair here, because
        // isXmlChar would refuse either half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate())
            continue;
        // The carriage return of a pair is dropped and its line feed becomes "\r" in the next
        // round, so "a\r\nb\nc" ends as "a\rb\rc".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\n') {
            out += u'\r';
            continue;
        }
        // Vertical tab and form feed are Word's line and page breaks, not XML characters; they
        // become elements when the text is written.
        if (isXmlChar(c.unicode()))
            out += c;
    }
    return out;
}

// Splits the elements from node's parent up to top in two, so that node and what follows it end up
// in the second halves, and returns the second half of top. top must be an ancestor of node,
// because the loop ends only there. With a marker in a w:hyperlink of a w:p, the hyperlink is
// split first and then the paragraph.
pugi::xml_node DocxTextEdit::splitBefore(pugi::xml_node node, pugi::xml_node top)
{
    pugi::xml_node child = node;
    pugi::xml_node parent = node.parent();
    for (;;) {
        pugi::xml_node copy = parent.parent().insert_child_after(parent.name(), parent);
        for (pugi::xml_attribute a : parent.attributes())
            copy.append_attribute(a.name()) = a.value();
        pugi::xml_node props = parent.first_child();
        // Leading properties are copied, not moved, so a handle to the original w:rPr stays good.
        // If node is itself the properties element, it moves with the rest and needs no copy.
        if (isPropertiesElement(props) && props != child) {
            pugi::xml_node copied = copy.append_copy(props);
            if (is(parent, "w:p")) {
                // The section ends with its last paragraph, which is now the copy.
                props.remove_child("w:sectPr");
                docxxml::dropParagraphIds(copy);
            } else {
                copied.remove_child("w:sectPr");
            }
        }
        // next is read before the move, because afterwards n has the siblings of its new place.
        for (pugi::xml_node n = child; n;) {
            pugi::xml_node next = n.next_sibling();
            copy.append_move(n);
            n = next;
        }
        if (parent == top)
            return copy;
        // One level up the split begins at the new half, which takes its later siblings along.
        child = copy;
        parent = parent.parent();
    }
}

// Returns a marker that stands beside runs, not in one. The piece at position decides the place;
// without one there the marker goes after the last piece, or to the paragraph's end if it has no
// pieces. A wrapper around the run, such as w:hyperlink, is not left, so what is inserted there
// belongs to it.
pugi::xml_node DocxTextEdit::insertMarker(pugi::xml_node paragraph, int position)
{
    const DocxParagraphText text(paragraph);
    const int index = text.pieceAt(position);
    pugi::xml_node marker;
    if (index >= 0) {
        const DocxParagraphText::Piece &piece = text.pieces()[size_t(index)];
        pugi::xml_node at = piece.node;
        // A position inside a text piece cuts it in two. For "Hello" starting at 3 and position 5,
        // k is 2: "He" stays, the copy gets "llo" and the marker goes between them.
        if (piece.isText() && position > piece.start) {
            const QString all = QString::fromUtf8(at.child_value());
            const int k = position - piece.start;
            pugi::xml_node second = at.parent().insert_copy_after(at, at);
            docxxml::setText(at, all.left(k));
            docxxml::setText(second, all.mid(k));
            at = second;
        }
        marker = at.parent().insert_child_before(kMarker, at);
    } else if (!text.pieces().empty()) {
        pugi::xml_node last = text.pieces().back().node;
        marker = last.parent().insert_child_after(kMarker, last);
    } else {
        return paragraph.append_child(kMarker);
    }

    pugi::xml_node run = marker.parent();
    if (!is(run, "w:r"))
        return marker;
    bool contentBefore = false;
    for (pugi::xml_node n = marker.previous_sibling(); n; n = n.previous_sibling())
        contentBefore = contentBefore || (n.type() == pugi::node_element && !isPropertiesElement(n));
    // With nothing but properties before the marker, or nothing after it, moving it beside the run
    // is enough; a split would leave a run without content.
    if (!contentBefore) {
        run.parent().insert_move_before(marker, run);
    } else if (!marker.next_sibling()) {
        run.parent().insert_move_after(marker, run);
    } else {
        // The marker arrives as the first content of the second half and is then moved in front of
        // it, between two runs of the same formatting.
        pugi::xml_node second = splitBefore(marker, run);
        second.parent().insert_move_before(marker, second);
    }
    return marker;
}

// Because the run goes before the marker, repeated calls add runs in reading order and the marker
// stays behind the inserted text.
pugi::xml_node DocxTextEdit::insertRunBefore(pugi::xml_node marker, pugi::xml_node rPr)
{
    pugi::xml_node run = marker.parent().insert_child_before("w:r", marker);
    if (rPr) {
        pugi::xml_node copy = run.append_copy(rPr);
        copy.set_name("w:rPr");
        dropMarkRevisions(copy);
    }
    return run;
}

pugi::xml_node DocxTextEdit::insertRun(pugi::xml_node paragraph, int position, pugi::xml_node rPr)
{
    pugi::xml_node marker = insertMarker(paragraph, position);
    pugi::xml_node run = insertRunBefore(marker, rPr);
    marker.parent().remove_child(marker);
    return run;
}

// Builds one run whose children follow the text: "a\tb" becomes w:t, w:tab, w:t. The collected
// characters are flushed before each tab or break to keep the order, and once more at the end.
void DocxTextEdit::insertTextRun(pugi::xml_node marker, const QString &text, pugi::xml_node rPr)
{
    pugi::xml_node run = insertRunBefore(marker, rPr);
    QString chunk;
    auto flush = [&] {
        if (!chunk.isEmpty())
            docxxml::setText(run.append_child("w:t"), chunk);
        chunk.clear();
    };
    for (const QChar c : text) {
        if (c == u'\t') {
            flush();
            run.append_child("w:tab");
        } else if (c == u'\v') {
            flush();
            run.append_child("w:br");
        } else if (c == u'\f') {
            flush();
            run.append_child("w:br").append_attribute("w:type") = "page";
        } else {
            chunk += c;
        }
    }
    flush();
}

// Inserting "X\rYZ" at 3 in "abcdef" puts X before the marker, splits the paragraph there and puts
// YZ before the marker again. The result is "abcX" and "YZdef", and the returned position is
// offset 2 in the second paragraph.
DocxTextEdit::Position DocxTextEdit::insertText(pugi::xml_node paragraph, int position, const QString &text, pugi::xml_node rPr)
{
    const QStringList lines = sanitize(text).split(u'\r');
    pugi::xml_node marker = insertMarker(paragraph, position);
    Position end{paragraph, position};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // The marker moves to the new paragraph with the text behind it, so the next line
            // lands at its start and the offset counts from 0 again.
            end.paragraph = splitBefore(marker, end.paragraph);
            end.offset = 0;
        }
        if (!lines[i].isEmpty())
            insertTextRun(marker, lines[i], rPr);
        end.offset += int(lines[i].size());
    }
    pugi::xml_node holder = marker.parent();
    holder.remove_child(marker);
    return end;
}

// Climbs from node and removes elements as long as they are empty, so a hyperlink goes with its
// last run. stop and any w:p are kept.
void DocxTextEdit::pruneEmpty(pugi::xml_node node, pugi::xml_node stop)
{
    while (node && node != stop && !is(node, "w:p") && !hasContent(node)) {
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        node = parent;
    }
}

void DocxTextEdit::deleteText(pugi::xml_node paragraph, int from, int to)
{
    if (from >= to)
        return;
    const DocxParagraphText text(paragraph);
    std::vector<pugi::xml_node> emptied;
    for (const DocxParagraphText::Piece &piece : text.pieces()) {
        // The range is clipped to each piece. Piece starts come from the text before the edit, and
        // each is used only for cutting its own node, so earlier removals do not shift later ones.
        const int a = std::max(from, piece.start);
        const int b = std::min(to, piece.start + piece.length);
        if (a >= b)
            continue;
        // Part of a text piece is cut out of its string: deleting 5 to 7 from "Hello" starting at
        // 3 joins left(2) and mid(4) to "Heo". Pieces covered whole, and those that are not text,
        // go as nodes.
        if (piece.isText() && (b - a) < piece.length) {
            const QString all = QString::fromUtf8(piece.node.child_value());
            docxxml::setText(piece.node, all.left(a - piece.start) + all.mid(b - piece.start));
        } else {
            emptied.push_back(piece.node.parent());
            piece.node.parent().remove_child(piece.node);
        }
    }
    for (pugi::xml_node run : emptied)
        pruneEmpty(run, paragraph);
}

// The split takes the marker into the second paragraph, from where it is removed. At the end of
// the text the new paragraph has properties but no text.
pugi::xml_node DocxTextEdit::splitParagraph(pugi::xml_node paragraph, int position)
{
    pugi::xml_node marker = insertMarker(paragraph, position);
    pugi::xml_node second = splitBefore(marker, paragraph);
    marker.parent().remove_child(marker);
    return second;
}

bool DocxTextEdit::hasSectionBreak(pugi::xml_node paragraph)
{
    return bool(paragraph.child("w:pPr").child("w:sectPr"));
}

// An element that is neither a block nor a mark ends the search with an empty node. The w:sectPr
// that closes the body is such an element, so the last paragraph has no next block.
pugi::xml_node DocxTextEdit::nextBlock(pugi::xml_node block)
{
    for (pugi::xml_node n = block.next_sibling(); n; n = n.next_sibling()) {
        if (isBlock(n))
            return n;
        if (n.type() == pugi::node_element && !isZeroWidthMark(n))
            return pugi::xml_node();
    }
    return pugi::xml_node();
}

pugi::xml_node DocxTextEdit::previousBlock(pugi::xml_node block)
{
    for (pugi::xml_node n = block.previous_sibling(); n; n = n.previous_sibling()) {
        if (isBlock(n))
            return n;
        if (n.type() == pugi::node_element && !isZeroWidthMark(n) && !isPropertiesElement(n))
            return pugi::xml_node();
    }
    return pugi::xml_node();
}

// Marks among the paragraph's children move out in front of it one by one, which keeps their
// order; the rest goes with the paragraph.
void DocxTextEdit::removeParagraph(pugi::xml_node paragraph)
{
    pugi::xml_node parent = paragraph.parent();
    for (pugi::xml_node n = paragraph.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (isZeroWidthMark(n))
            parent.insert_move_before(n, paragraph);
        n = next;
    }
    parent.remove_child(paragraph);
}

DocxTextEdit::Position DocxTextEdit::joinWithNext(pugi::xml_node paragraph)
{
    if (hasSectionBreak(paragraph))
        return {};
    pugi::xml_node next = nextBlock(paragraph);
    const bool empty = DocxParagraphText(paragraph).length() == 0;
    // Nothing has to be merged into a table, so an empty paragraph before one can go, and the
    // position returned names the table itself.
    if (is(next, "w:tbl") && empty) {
        removeParagraph(paragraph);
        return {next, 0};
    }
    // Also covers an empty next, as at the end of a table cell.
    if (!is(next, "w:p"))
        return {};
    if (empty) {
        // An empty paragraph simply goes; the next one keeps its own formatting.
        pugi::xml_node after = next.child("w:pPr");
        // What is left in the empty paragraph, such as bookmarks, moves to the front of the next
        // one but behind its w:pPr, which must stay first. after advances with each move and so
        // keeps the order.
        for (pugi::xml_node n = paragraph.first_child(); n;) {
            pugi::xml_node following = n.next_sibling();
            if (!is(n, "w:pPr"))
                after = after ? next.insert_move_after(n, after) : next.prepend_move(n);
            n = following;
        }
        paragraph.parent().remove_child(paragraph);
        return {next, 0};
    }
    // Taken before anything is appended, since this is the offset where the two texts meet:
    // joining "abc" and "de" returns 3.
    const int length = DocxParagraphText(paragraph).length();
    // Zero-width marks between the two paragraphs now belong inside the joined one.
    for (pugi::xml_node n = paragraph.next_sibling(); n && n != next;) {
        pugi::xml_node following = n.next_sibling();
        if (isZeroWidthMark(n))
            paragraph.append_move(n);
        n = following;
    }
    for (pugi::xml_node n = next.first_child(); n;) {
        pugi::xml_node following = n.next_sibling();
        if (!is(n, "w:pPr"))
            paragraph.append_move(n);
        n = following;
    }
    // The joined paragraph now ends the section that next ended, so the section properties move
    // over. Within w:pPr they must stand before w:pPrChange, which the schema puts last.
    if (pugi::xml_node sectPr = next.child("w:pPr").child("w:sectPr")) {
        pugi::xml_node pPr = docxxml::ensureFirstChild(paragraph, "w:pPr");
        if (pugi::xml_node change = pPr.child("w:pPrChange"))
            pPr.insert_move_before(sectPr, change);
        else
            pPr.append_move(sectPr);
    }
    next.parent().remove_child(next);
    return {paragraph, length};
}

pugi::xml_node DocxTextEdit::runPropertiesOfPieceAt(pugi::xml_node paragraph, int position)
{
    const DocxParagraphText text(paragraph);
    const int index = text.pieceAt(position);
    if (index < 0)
        return pugi::xml_node();
    return text.pieces()[size_t(index)].node.parent().child("w:rPr");
}

// The first character found decides. If its run has no w:rPr the result is empty, and the
// paragraph mark is not asked; that happens only when neither position has a piece.
pugi::xml_node DocxTextEdit::formattingAt(pugi::xml_node paragraph, int position)
{
    const DocxParagraphText text(paragraph);
    int index = position > 0 ? text.pieceAt(position - 1) : -1;
    if (index < 0)
        index = text.pieceAt(position);
    if (index >= 0)
        return text.pieces()[size_t(index)].node.parent().child("w:rPr");
    return paragraph.child("w:pPr").child("w:rPr");
}

} // namespace kelmirad
