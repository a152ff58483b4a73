#pragma once

#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

class DocxDocument;
class DocxStory;

// A selection in one story with the moves of Word's Selection object that letter filling uses.
// Lines are not laid out here: "start of the line" and "one line up" work on paragraphs, which is
// what the marker, placeholder and block lines of the templates are. When the story is changed by
// other means (a replacement), the cursor is to be placed again (story start or find), as the
// letter engine does after every replacement.
class DocxCursor {
public:
    DocxCursor(DocxDocument &document, DocxStory &story);

    bool hasSelection() const;
    QString selectedText();

    void moveToStoryStart();
    void moveToParagraphStart();
    // Selects the next occurrence of text (ignoring case) after the selection, continuing at the
    // start of the story; false when there is none.
    bool find(const QString &text);
    // Extends the selection's end by one word (with its trailing blanks) or one character.
    void extendByWord();
    void extendByCharacter();
    // Deletes the selection, or else count characters after the cursor; deleting a paragraph mark
    // joins the paragraph with the next one.
    void deleteCharacters(int count = 1);
    // To the start of the previous paragraph.
    void moveUp();
    // Selects the content of the next table cell; past the last cell a row formatted like the last
    // one is appended. Throws DocxError outside a table.
    void moveToNextCell();
    void moveToPreviousCell();
    // Replaces the selection by text, formatted like the text before the cursor.
    void typeText(const QString &text);
    // Gives the selected paragraphs the paragraph style with this name; throws DocxError when the
    // document has no such style.
    void setParagraphStyle(const QString &name);
    // Inserts another document's content at the cursor (see DocxImporter); the cursor stays after it.
    void insertDocument(const QString &path);
    void insertDocument(DocxDocument &source);
    // Inserts a picture inline at the cursor.
    void insertPicture(const QString &path);

private:
    struct Position {
        pugi::xml_node paragraph;
        int offset = 0;  // length + 1 means: after the paragraph mark
    };

    Position storyStart();
    int nextIndex(int index);
    int previousIndex(int index);
    int lengthOf(pugi::xml_node paragraph);
    void collapseTo(const Position &position);
    void deleteSelection();
    void deleteForward();
    void selectCell(pugi::xml_node cell);
    pugi::xml_node currentCell();
    pugi::xml_node appendRow(pugi::xml_node table);

    DocxDocument &m_document;
    DocxStory &m_story;
    Position m_start;
    Position m_end;
};

} // namespace kelmirad
