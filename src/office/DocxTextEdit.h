#pragma once

#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

// The edits of paragraph text that find and replace, typing and deleting need. Positions are
// character positions in the paragraph's text (DocxParagraphText). Runs are split where an edit
// starts or ends, so that the formatting around an edit stays as it was.
class DocxTextEdit {
public:
    struct Position {
        pugi::xml_node paragraph;
        int offset = 0;
    };

    // Inserts text at position, in a run of its own formatted with a copy of rPr (which may be a run's
    // w:rPr, the paragraph mark's w:pPr/w:rPr, or empty). "\r" starts a new paragraph with the same
    // paragraph properties, "\v" is a line break, "\t" a tab; characters XML cannot hold are dropped.
    // Returns the position after the inserted text.
    static Position insertText(pugi::xml_node paragraph, int position, const QString &text, pugi::xml_node rPr);
    // A new, empty run at position formatted with a copy of rPr, for content other than text.
    static pugi::xml_node insertRun(pugi::xml_node paragraph, int position, pugi::xml_node rPr);
    // Removes the characters [from, to) of one paragraph; runs and wrappers left empty go too.
    static void deleteText(pugi::xml_node paragraph, int from, int to);
    // Splits the paragraph at position; the new paragraph after it has the same properties and
    // receives the text from position on. Returns the new paragraph.
    static pugi::xml_node splitParagraph(pugi::xml_node paragraph, int position);
    // Deletes the paragraph mark: the paragraph and the next one become one. Returns where the first
    // paragraph's end is afterwards, or an empty position when Word would not delete this mark
    // (a section break, the end of a table cell or story, a non-empty paragraph before a table).
    static Position joinWithNext(pugi::xml_node paragraph);
    // Removes a whole paragraph; bookmarks that start or end in it stay in place.
    static void removeParagraph(pugi::xml_node paragraph);

    // The run properties to format text typed at position: those of the character before it,
    // else of the character at it, else of the paragraph mark.
    static pugi::xml_node formattingAt(pugi::xml_node paragraph, int position);
    static pugi::xml_node runPropertiesOfPieceAt(pugi::xml_node paragraph, int position);

    // Block-level neighbours (paragraphs, tables, content controls), skipping zero-width marks.
    static pugi::xml_node nextBlock(pugi::xml_node block);
    static pugi::xml_node previousBlock(pugi::xml_node block);
    static bool hasSectionBreak(pugi::xml_node paragraph);

    // Drops characters that XML 1.0 cannot hold; "\r\n" and "\n" become "\r".
    static QString sanitize(const QString &text);

private:
    static pugi::xml_node insertMarker(pugi::xml_node paragraph, int position);
    static pugi::xml_node splitBefore(pugi::xml_node node, pugi::xml_node top);
    static pugi::xml_node insertRunBefore(pugi::xml_node marker, pugi::xml_node rPr);
    static void insertTextRun(pugi::xml_node marker, const QString &text, pugi::xml_node rPr);
    static void pruneEmpty(pugi::xml_node node, pugi::xml_node stop);
};

} // namespace kelmirad
