#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace kelmirad {

// The text of one paragraph as Word's find sees it, with where each character lives in the XML.
// Text runs may be nested in hyperlinks, insertions, smart tags, fields and content controls;
// deleted text and field codes are not part of it. Characters that are not text stand in as:
// tab "\t", line break "\v", page break "\f", and U+FFFC for pictures, text boxes and other objects.
// Zero-width markers between the pieces (bookmarks, proofing marks) are kept with their position.
class DocxParagraphText {
public:
    static constexpr char16_t kObject = 0xFFFC;

    struct Piece {
        pugi::xml_node node;  // w:t, or the element that stands for one character
        int start = 0;
        int length = 0;
        bool isText() const;
    };
    struct Marker {
        pugi::xml_node node;  // w:bookmarkStart, w:bookmarkEnd
        int position = 0;
    };

    explicit DocxParagraphText(pugi::xml_node paragraph);

    pugi::xml_node paragraph() const { return m_paragraph; }
    const QString &text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    const std::vector<Piece> &pieces() const { return m_pieces; }
    const std::vector<Marker> &markers() const { return m_markers; }
    // Index of the piece holding the character at position, or -1 at the end of the text.
    int pieceAt(int position) const;
    // Follows a replacement the caller made inside one text piece: length characters at position
    // became text. The piece must keep some text; an emptied piece needs the paragraph read again.
    void replacedInPiece(int piece, int position, int length, const QString &text);

private:
    void collect(pugi::xml_node parent);
    void addPiece(pugi::xml_node node, const QString &text);

    pugi::xml_node m_paragraph;
    QString m_text;
    std::vector<Piece> m_pieces;
    std::vector<Marker> m_markers;
};

} // namespace kelmirad
