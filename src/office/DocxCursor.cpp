/*
 * Moves a selection through the paragraphs of a story and edits the XML at it. Positions are a
 * paragraph node and a character offset; the story translates nodes to indexes and supplies the
 * text. Edits go through DocxTextEdit or straight to the nodes, after which the story must be
 * told: textChanged() when one paragraph's characters changed, structureChanged() when paragraphs
 * came or went. That call has to come before the next lookup by index or length. Editing methods
 * first delete a selection and leave the cursor collapsed behind what they inserted.
 */
#include "DocxCursor.h"

#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxImporter.h"
#include "DocxPicture.h"
#include "DocxStory.h"
#include "DocxStyles.h"
#include "DocxTextEdit.h"
#include "DocxXml.h"

namespace kelmirad {

using docxxml::is;

namespace {

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

pugi::xml_node lastChild(pugi::xml_node parent, const char *name)
{
    pugi::xml_node last;
    for (pugi::xml_node n : parent.children(name))
        last = n;
    return last;
}

} // namespace

DocxCursor::DocxCursor(DocxDocument &document, DocxStory &story) : m_document(document), m_story(story)
{
    moveToStoryStart();
}

int DocxCursor::nextIndex(int index)
{
    // The story also counts paragraphs inside text boxes; the cursor steps over them. Passing -1
    // finds the first usable paragraph, and -1 comes back when there is none.
    for (int i = index + 1; i < m_story.paragraphCount(); ++i) {
        if (!m_story.isInTextBox(i))
            return i;
    }
    return -1;
}

int DocxCursor::previousIndex(int index)
{
    for (int i = index - 1; i >= 0; --i) {
        if (!m_story.isInTextBox(i))
            return i;
    }
    return -1;
}

// Characters without the paragraph mark, so an offset equal to this length stands just before the
// mark.
int DocxCursor::lengthOf(pugi::xml_node paragraph) { return m_story.textAt(m_story.indexOf(paragraph)).length(); }

DocxCursor::Position DocxCursor::storyStart()
{
    const int first = nextIndex(-1);
    if (first < 0)
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: ein Textbereich hat keinen Absatz.").arg(m_document.displayName()));
    return {m_story.paragraphAt(first), 0};
}

void DocxCursor::collapseTo(const Position &position)
{
    m_start = position;
    m_end = position;
}

bool DocxCursor::hasSelection() const { return m_start.paragraph != m_end.paragraph || m_start.offset != m_end.offset; }

void DocxCursor::moveToStoryStart() { collapseTo(storyStart()); }

void DocxCursor::moveToParagraphStart() { collapseTo({m_start.paragraph, 0}); }

bool DocxCursor::find(const QString &text)
{
    // An empty text would match at the cursor without moving it, so it counts as not found.
    if (text.isEmpty())
        return false;
    const int count = m_story.paragraphCount();
    int startIndex = m_story.indexOf(m_end.paragraph);
    if (startIndex < 0) {
        // The story was changed around the cursor; searching starts over at its beginning.
        collapseTo(storyStart());
        startIndex = m_story.indexOf(m_end.paragraph);
    }
    // Once round the story: from the selection's end to the end, then from the start up to it.
    for (int step = 0; step <= count; ++step) {
        const int index = (startIndex + step) % count;
        if (m_story.isInTextBox(index))
            continue;
        const QString &paragraphText = m_story.textAt(index).text();
        const int from = step == 0 ? m_end.offset : 0;
        const qsizetype at = paragraphText.indexOf(text, from, Qt::CaseInsensitive);
        // On the last visit a hit counts when it begins before the old selection's end. A sole
        // occurrence that is already selected is therefore found again, and the result is true.
        if (at >= 0 && (step < count || at < m_end.offset)) {
            const pugi::xml_node paragraph = m_story.paragraphAt(index);
            m_start = {paragraph, int(at)};
            m_end = {paragraph, int(at + text.size())};
            return true;
        }
    }
    return false;
}

void DocxCursor::extendByWord()
{
    const int length = lengthOf(m_end.paragraph);
    // At the end of the text the paragraph mark counts as the next word.
    if (m_end.offset >= length) {
        extendByCharacter();
        return;
    }
    const QString &text = m_story.textAt(m_story.indexOf(m_end.paragraph)).text();
    int offset = m_end.offset;
    const QChar first = text.at(offset);
    // In "Herr  Meier" from offset 0 the letters run to 4 and the two blanks to 6, so the end
    // lands on the M.
    if (isWordCharacter(first)) {
        while (offset < length && isWordCharacter(text.at(offset)))
            ++offset;
    } else if (first != u' ') {
        // Other characters form a word when they repeat: "<<Name" from offset 0 stops at 2. A
        // start on a blank takes just the blanks.
        while (offset < length && text.at(offset) == first)
            ++offset;
    }
    while (offset < length && text.at(offset) == u' ')
        ++offset;
    m_end.offset = offset;
}

void DocxCursor::extendByCharacter()
{
    const int length = lengthOf(m_end.paragraph);
    // From offset length this step gives length + 1, which takes in the paragraph mark.
    if (m_end.offset <= length) {
        ++m_end.offset;
        return;
    }
    // Behind the mark is the same place as offset 0 of the next paragraph, so one more character
    // is offset 1 there. In the last paragraph the end stays where it is.
    const int next = nextIndex(m_story.indexOf(m_end.paragraph));
    if (next >= 0)
        m_end = {m_story.paragraphAt(next), 1};
}

QString DocxCursor::selectedText()
{
    QString result;
    const int last = m_story.indexOf(m_end.paragraph);
    for (int index = m_story.indexOf(m_start.paragraph); index >= 0 && index <= last; index = nextIndex(index)) {
        const QString &text = m_story.textAt(index).text();
        const int from = index == m_story.indexOf(m_start.paragraph) ? m_start.offset : 0;
        // Paragraphs before the last one are taken with their mark, hence one more than the size.
        // The mark is not part of the text, so mid() is held to the size and a carriage return is
        // added: "ab" from 1 to 3 gives "b" and the return.
        const int to = index == last ? m_end.offset : int(text.size()) + 1;
        result += text.mid(from, std::min(to, int(text.size())) - from);
        if (to > text.size())
            result += u'\r';
    }
    return result;
}

void DocxCursor::deleteCharacters(int count)
{
    // A selection goes as a whole and count is ignored.
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    for (int i = 0; i < count; ++i)
        deleteForward();
}

void DocxCursor::deleteForward()
{
    const pugi::xml_node paragraph = m_end.paragraph;
    if (m_end.offset < lengthOf(paragraph)) {
        DocxTextEdit::deleteText(paragraph, m_end.offset, m_end.offset + 1);
        m_story.textChanged(paragraph);
        collapseTo(m_end);
        return;
    }
    // The cursor stands before the paragraph mark, so the next paragraph is drawn up. The cursor
    // takes the position returned by the join, or stays when no paragraph comes back.
    const DocxTextEdit::Position joined = DocxTextEdit::joinWithNext(paragraph);
    m_story.structureChanged();
    if (joined.paragraph)
        collapseTo({joined.paragraph, joined.offset});
}

void DocxCursor::deleteSelection()
{
    const Position start = m_start;
    const Position end = m_end;
    // Measured before anything is deleted, since the text shrinks below and the offset length + 1
    // must still be recognised.
    const int endLength = lengthOf(end.paragraph);
    const bool withEndMark = end.offset > endLength;
    Position result = start;
    if (start.paragraph == end.paragraph) {
        const int to = std::min(end.offset, endLength);
        // Text boxes hang off object characters: deleting one takes their paragraphs out of the story.
        const bool withObject = QStringView(m_story.textAt(m_story.indexOf(start.paragraph)).text())
                                    .mid(start.offset, std::max(0, to - start.offset))
                                    .contains(QChar(DocxParagraphText::kObject));
        DocxTextEdit::deleteText(start.paragraph, start.offset, to);
        // The quick way for a change of characters inside one paragraph; the other cases need the
        // full structureChanged() below.
        if (!withEndMark && !withObject) {
            m_story.textChanged(start.paragraph);
            collapseTo(result);
            return;
        }
    } else {
        // Both ends must be siblings, because the removal walks from one to the other. Checked
        // before the first deletion, so the exception leaves the document unchanged.
        if (start.paragraph.parent() != end.paragraph.parent())
            throw DocxError(QStringLiteral("In der Datei \"%1\" reicht die Markierung über eine Tabellenzelle hinaus.")
                                .arg(m_document.displayName()));
        // With "abc" selected from 1 and "defg" up to 2, this leaves "fg", the later deletion
        // leaves "a", and the join makes "afg".
        DocxTextEdit::deleteText(end.paragraph, 0, std::min(end.offset, endLength));
        for (pugi::xml_node n = start.paragraph.next_sibling(); n && n != end.paragraph;) {
            pugi::xml_node next = n.next_sibling();
            // Paragraphs, tables and content controls between the ends go; other nodes, such as
            // bookmark marks, stay.
            if (is(n, "w:p") || is(n, "w:tbl") || is(n, "w:sdt"))
                n.parent().remove_child(n);
            n = next;
        }
        DocxTextEdit::deleteText(start.paragraph, start.offset, lengthOf(start.paragraph));
        m_story.structureChanged();
        const DocxTextEdit::Position joined = DocxTextEdit::joinWithNext(start.paragraph);
        if (joined.paragraph)
            result = {joined.paragraph, joined.offset};
    }
    m_story.structureChanged();
    // The selection also took the end paragraph's mark, so what is left is joined with the
    // paragraph after it.
    if (withEndMark) {
        const DocxTextEdit::Position joined = DocxTextEdit::joinWithNext(result.paragraph);
        m_story.structureChanged();
        if (joined.paragraph)
            result = {joined.paragraph, joined.offset};
    }
    collapseTo(result);
}

void DocxCursor::moveUp()
{
    const int previous = previousIndex(m_story.indexOf(m_start.paragraph));
    // In the first paragraph the cursor goes to that paragraph's own start.
    collapseTo(previous >= 0 ? Position{m_story.paragraphAt(previous), 0} : Position{m_start.paragraph, 0});
}

pugi::xml_node DocxCursor::currentCell()
{
    // Climbing from the paragraph meets the innermost cell first, so in nested tables the inner
    // one counts.
    for (pugi::xml_node n = m_end.paragraph.parent(); n; n = n.parent()) {
        if (is(n, "w:tc"))
            return n;
    }
    throw DocxError(QStringLiteral("In der Datei \"%1\" steht die Einfügemarke nicht in einer Tabelle.").arg(m_document.displayName()));
}

void DocxCursor::selectCell(pugi::xml_node cell)
{
    const pugi::xml_node first = cell.child("w:p");
    const pugi::xml_node last = lastChild(cell, "w:p");
    m_start = {first, 0};
    // Ends before the last paragraph mark, not after it, so that deleting or typing over the
    // selection leaves the cell a paragraph; the file format requires one in it.
    m_end = {last, lengthOf(last)};
}

pugi::xml_node DocxCursor::appendRow(pugi::xml_node table)
{
    const pugi::xml_node lastRow = lastChild(table, "w:tr");
    // Copying the last row brings along its row and cell properties; the loops below then empty
    // the cells.
    pugi::xml_node row = table.insert_copy_after(lastRow, lastRow);
    for (pugi::xml_node cell : row.children("w:tc")) {
        // The new cell keeps the cell's and its first paragraph's formatting, not the text.
        pugi::xml_node keep = cell.child("w:p");
        for (pugi::xml_node n = cell.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (n != keep && !is(n, "w:tcPr"))
                cell.remove_child(n);
            n = next;
        }
        for (pugi::xml_node n = keep.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (!is(n, "w:pPr"))
                keep.remove_child(n);
            n = next;
        }
    }
    // The copied paragraphs carry the ids of their originals, which must be unique in the
    // document.
    docxxml::dropParagraphIds(row);
    // Needed before the caller selects a cell in the new row, since selectCell() asks the story
    // for the paragraph's length.
    m_story.structureChanged();
    return row;
}

void DocxCursor::moveToNextCell()
{
    const pugi::xml_node cell = currentCell();
    pugi::xml_node next = cell.next_sibling("w:tc");
    if (!next) {
        pugi::xml_node row = cell.parent().next_sibling("w:tr");
        if (!row)
            row = appendRow(cell.parent().parent());
        next = row.child("w:tc");
    }
    selectCell(next);
}

void DocxCursor::moveToPreviousCell()
{
    const pugi::xml_node cell = currentCell();
    pugi::xml_node previous = cell.previous_sibling("w:tc");
    if (!previous) {
        const pugi::xml_node row = cell.parent().previous_sibling("w:tr");
        // In the table's first cell there is nothing before, so that cell itself is selected.
        previous = row ? lastChild(row, "w:tc") : cell;
    }
    selectCell(previous);
}

void DocxCursor::typeText(const QString &text)
{
    if (hasSelection())
        deleteSelection();
    const pugi::xml_node paragraph = m_start.paragraph;
    // Read before the insertion, while the offset still points at the old text.
    const pugi::xml_node rPr = DocxTextEdit::formattingAt(paragraph, m_start.offset);
    const DocxTextEdit::Position end = DocxTextEdit::insertText(paragraph, m_start.offset, text, rPr);
    // An end in another paragraph means that the insertion created paragraphs, so the story's list
    // has to be renewed.
    if (end.paragraph == paragraph)
        m_story.textChanged(paragraph);
    else
        m_story.structureChanged();
    collapseTo({end.paragraph, end.offset});
}

void DocxCursor::setParagraphStyle(const QString &name)
{
    // Paragraphs refer to a style by its id, not by its name. It is looked up first, so an unknown
    // name changes no paragraph.
    const QString id = DocxStyles(m_document).paragraphStyleId(name);
    if (id.isEmpty())
        throw DocxError(QStringLiteral("In der Datei \"%1\" gibt es die Absatzformatvorlage \"%2\" nicht.").arg(m_document.displayName(), name));
    const int last = m_story.indexOf(m_end.paragraph);
    for (int index = m_story.indexOf(m_start.paragraph); index >= 0 && index <= last; index = nextIndex(index)) {
        // The schema wants w:pPr first in the paragraph and w:pStyle first within it. Text and
        // paragraph order stay the same, so the story need not be told.
        pugi::xml_node pPr = docxxml::ensureFirstChild(m_story.paragraphAt(index), "w:pPr");
        docxxml::setAttr(docxxml::ensureFirstChild(pPr, "w:pStyle"), "w:val", id);
    }
}

void DocxCursor::insertDocument(const QString &path)
{
    const std::unique_ptr<DocxDocument> source = DocxDocument::open(path);
    insertDocument(*source);
}

void DocxCursor::insertDocument(DocxDocument &source)
{
    if (hasSelection())
        deleteSelection();
    // The importer returns the paragraph at which the cursor goes on, and the cursor is put at its
    // start.
    const pugi::xml_node after = DocxImporter(m_document, m_story.partName()).insert(source, m_start.paragraph, m_start.offset);
    m_story.structureChanged();
    collapseTo({after, 0});
}

void DocxCursor::insertPicture(const QString &path)
{
    // Loaded before the selection is deleted, so an exception from loading leaves the document as
    // it was.
    const DocxPicture picture = DocxPicture::load(path);
    if (hasSelection())
        deleteSelection();
    const pugi::xml_node paragraph = m_start.paragraph;
    const pugi::xml_node run = DocxTextEdit::insertRun(paragraph, m_start.offset, DocxTextEdit::formattingAt(paragraph, m_start.offset));
    picture.insertInto(m_document, m_story.partName(), run);
    m_story.textChanged(paragraph);
    // The picture takes one object character in the text, so the cursor behind it is one further.
    collapseTo({paragraph, m_start.offset + 1});
}

} // namespace kelmirad
