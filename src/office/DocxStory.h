#pragma once

#include "DocxParagraphText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace kelmirad {

// One story of a document: the body, or one header or footer, with the text boxes inside it.
// It finds and replaces text the way Word's replace-all does (ignoring case, across runs, continuing
// after each replacement) and keeps an index of its paragraphs with their text, so that many
// replacements in a row stay cheap.
class DocxStory {
public:
    DocxStory(const QString &partName, pugi::xml_node root);

    const QString &partName() const { return m_partName; }
    pugi::xml_node root() const { return m_root; }

    // Names between curly braces, in order of appearance, each once (compared without case).
    QStringList placeholders();
    bool contains(const QString &text);

    // Replaces every occurrence of text, ignoring case. The value takes the formatting of the run
    // where the occurrence begins; "\v" becomes a line break, "\r" a new paragraph. Returns the count.
    int replaceAll(const QString &text, const QString &value);
    // Replaces the placeholder {name}. An empty or blank value removes it: a placeholder alone in its
    // paragraph takes the paragraph with it (as Word's "^p{name}^p" -> "^p" does), one followed by a
    // blank takes the blank.
    int replacePlaceholder(const QString &name, const QString &value);
    bool hasBookmark(const QString &bookmark);
    // Replaces text within the bookmark only; -1 when there is no such bookmark.
    int replaceInBookmark(const QString &bookmark, const QString &text, const QString &value);

    // The paragraph index, in document order; paragraphs of text boxes follow their anchor's paragraph.
    int paragraphCount();
    pugi::xml_node paragraphAt(int index);
    bool isInTextBox(int index);
    const DocxParagraphText &textAt(int index);
    int indexOf(pugi::xml_node paragraph);
    // Editors report what they changed: one paragraph's text, or the paragraphs themselves.
    void textChanged(pugi::xml_node paragraph);
    void structureChanged();

private:
    struct Entry {
        pugi::xml_node paragraph;
        bool inTextBox = false;
        std::optional<DocxParagraphText> text;
    };
    struct Range {
        int firstParagraph = 0;
        int firstOffset = 0;
        int lastParagraph = 0;
        int lastOffset = 0;
    };

    void ensureIndex();
    // The paragraphs that may hold {name} are found in one pass over the story and kept up to date
    // from the paragraphs that changed since, so that a placeholder's replacement looks at its own
    // paragraphs only. Blank names and names with braces are searched for everywhere.
    bool isIndexable(const QString &name) const;
    void ensurePlaceholderIndex();
    void indexPlaceholdersOf(int index);
    // A paragraph's text changed and its cached text was brought up to date or dropped.
    void noteChanged(int index);
    // The first paragraph after index that may hold {name}, or -1.
    int nextHolder(const QString &foldedName, int index);
    void collectBlocks(pugi::xml_node container, bool inTextBox);
    void collectTable(pugi::xml_node table, bool inTextBox);
    void collectTextBoxes(pugi::xml_node node);
    // Replaces text in every paragraph, or in the paragraphs holding {name} when name is given.
    int replaceEach(const QString &text, const QString &value, const QString &name);
    int removeLoneParagraphs(const QString &text, const QString &name);
    // Replaces length characters at offset of paragraph index; returns the index and offset after
    // the inserted value.
    std::pair<int, int> replaceAt(int index, int offset, int length, const QString &value);
    std::optional<Range> locateBookmark(const QString &bookmark);
    std::optional<std::pair<int, int>> boundaryOf(pugi::xml_node marker, bool isStart);

    QString m_partName;
    pugi::xml_node m_root;
    bool m_indexed = false;
    std::vector<Entry> m_entries;
    QHash<const void *, int> m_positions;
    bool m_placeholdersIndexed = false;
    QHash<QString, std::vector<int>> m_holders;  // case-folded name -> paragraph indexes, ascending
    std::vector<int> m_changedParagraphs;        // to be indexed again before the next lookup
    QString m_folded;
};

} // namespace kelmirad
