/*
 * Searches and edits the text of one story through a lazily built list of its paragraphs.
 * ensureIndex() walks the XML once, textAt() reads a paragraph's text when first asked, and a
 * second index maps folded placeholder names to paragraph positions. The replacing methods find
 * occurrences in the cached text and pass them to replaceAt(), which edits the XML and then
 * reports either a changed paragraph or a changed structure. Those reports keep the caches true,
 * so code that edits the XML elsewhere must call textChanged() or structureChanged() before using
 * the story again.
 */
#include "DocxStory.h"

#include "DocxTextEdit.h"
#include "DocxXml.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelmirad {

using docxxml::is;

namespace {

// Calls found with the name of every {name} in text whose name holds no brace, in order.
template <typename Found>
void forEachPlaceholder(const QString &text, Found found)
{
    qsizetype open = text.indexOf(u'{');
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const qsizetype nextOpen = text.indexOf(u'{', open + 1);
        // Another opening brace before the closing one makes this one plain text. In "{a{b}" the
        // brace at 0 is given up for the one at 2, and the name found is "b".
        if (nextOpen >= 0 && nextOpen < close) {
            open = nextOpen;
            continue;
        }
        found(QStringView(text).mid(open + 1, close - open - 1));
        open = text.indexOf(u'{', close + 1);
    }
}

// Unicode case folding as Qt::CaseInsensitive compares, with a short way for ASCII, which
// placeholder names nearly always are.
void foldCase(QString &text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // Folding the whole string again is harmless to the letters already lowered. The return is
        // needed, as the assignment invalidates the loop's iterators.
        if (u >= 0x80) {
            text = std::move(text).toCaseFolded();
            return;
        }
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
}

} // namespace

DocxStory::DocxStory(const QString &partName, pugi::xml_node root) : m_partName(partName), m_root(root) {}

// Rebuilds the paragraph list and the node-to-index map together after a structure change. Cached
// texts are dropped with the old entries, so references from textAt() do not outlive a rebuild.
void DocxStory::ensureIndex()
{
    if (m_indexed)
        return;
    m_entries.clear();
    m_positions.clear();
    collectBlocks(m_root, false);
    for (int i = 0; i < int(m_entries.size()); ++i)
        m_positions.insert(m_entries[size_t(i)].paragraph.internal_object(), i);
    m_indexed = true;
}

void DocxStory::collectBlocks(pugi::xml_node container, bool inTextBox)
{
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        if (is(child, "w:p")) {
            // The paragraph is entered before its text boxes are searched, which gives the order
            // promised for the index: anchor first, then the box's paragraphs.
            m_entries.push_back({child, inTextBox, std::nullopt});
            collectTextBoxes(child);
        } else if (is(child, "w:tbl")) {
            collectTable(child, inTextBox);
        } else if (is(child, "w:sdt")) {
            // Without a w:sdtContent child this passes a null node, whose loop simply ends.
            collectBlocks(child.child("w:sdtContent"), inTextBox);
        } else if (is(child, "w:customXml")) {
            collectBlocks(child, inTextBox);
        }
    }
}

void DocxStory::collectTable(pugi::xml_node table, bool inTextBox)
{
    // Rows and cells may be wrapped in content controls or custom XML.
    for (pugi::xml_node child = table.first_child(); child; child = child.next_sibling()) {
        if (is(child, "w:tc"))
            collectBlocks(child, inTextBox);
        else if (is(child, "w:tr") || is(child, "w:customXml"))
            collectTable(child, inTextBox);
        else if (is(child, "w:sdt"))
            collectTable(child.child("w:sdtContent"), inTextBox);
    }
}

// Descends through runs and drawings until it meets w:txbxContent, where collectBlocks() takes
// over; that calls back here for each paragraph, so boxes within boxes are found. Alternative
// renderings of one box (mc:Choice and mc:Fallback) are both entered, so both receive the same
// replacements.
void DocxStory::collectTextBoxes(pugi::xml_node node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Most elements of a paragraph are leaves; only one with children can hold a text box.
        if (child.type() != pugi::node_element || !child.first_child())
            continue;
        const char *name = child.name();
        if (std::strcmp(name, "w:txbxContent") == 0)
            collectBlocks(child, true);
        else if (std::strcmp(name, "w:t") != 0 && std::strcmp(name, "w:rPr") != 0 && std::strcmp(name, "w:pPr") != 0)
            collectTextBoxes(child);
    }
}

int DocxStory::paragraphCount()
{
    ensureIndex();
    return int(m_entries.size());
}

// The index must lie between 0 and paragraphCount() - 1; it is not checked.
pugi::xml_node DocxStory::paragraphAt(int index)
{
    ensureIndex();
    return m_entries[size_t(index)].paragraph;
}

bool DocxStory::isInTextBox(int index)
{
    ensureIndex();
    return m_entries[size_t(index)].inTextBox;
}

const DocxParagraphText &DocxStory::textAt(int index)
{
    ensureIndex();
    Entry &entry = m_entries[size_t(index)];
    // The text is read once and kept until textChanged() or structureChanged() drops it. The
    // returned reference is good only until then.
    if (!entry.text)
        entry.text.emplace(entry.paragraph);
    return *entry.text;
}

int DocxStory::indexOf(pugi::xml_node paragraph)
{
    ensureIndex();
    return m_positions.value(paragraph.internal_object(), -1);
}

void DocxStory::textChanged(pugi::xml_node paragraph)
{
    const int index = indexOf(paragraph);
    // A paragraph the list does not know means the list itself is out of date, so everything is
    // rebuilt on next use.
    if (index < 0) {
        structureChanged();
        return;
    }
    m_entries[size_t(index)].text.reset();
    noteChanged(index);
}

void DocxStory::noteChanged(int index)
{
    // Before the first placeholder pass there is nothing to note, since that pass reads every
    // paragraph anyway.
    if (m_placeholdersIndexed)
        m_changedParagraphs.push_back(index);
}

void DocxStory::structureChanged()
{
    // Both indexes fall together: m_holders stores paragraph positions, which shift when a
    // paragraph is added or removed.
    m_indexed = false;
    m_placeholdersIndexed = false;
}

QStringList DocxStory::placeholders()
{
    QStringList names;
    for (int i = 0; i < paragraphCount(); ++i) {
        forEachPlaceholder(textAt(i).text(), [&names](QStringView name) {
            // The first spelling met is the one listed: {Name} followed by {NAME} yields just
            // "Name".
            if (!name.trimmed().isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names << name.toString();
        });
    }
    return names;
}

bool DocxStory::isIndexable(const QString &name) const
{
    // forEachPlaceholder() and indexPlaceholdersOf() leave such names out, so an index lookup
    // would wrongly report no paragraph. Callers pass an empty name instead, which means a search
    // of the whole story.
    return !name.trimmed().isEmpty() && !name.contains(u'{') && !name.contains(u'}');
}

void DocxStory::indexPlaceholdersOf(int index)
{
    forEachPlaceholder(textAt(index).text(), [this, index](QStringView name) {
        if (name.trimmed().isEmpty())
            return;
        // Folded in a kept buffer: a name met before takes no new string.
        m_folded.resize(0);
        m_folded.append(name);
        foldCase(m_folded);
        auto found = m_holders.find(m_folded);
        if (found == m_holders.end())
            found = m_holders.insert(m_folded, {});
        std::vector<int> &holders = *found;
        // Keeps the list ascending and free of duplicates, as the binary search in nextHolder()
        // needs. A paragraph holding the same name twice is entered once.
        const auto at = std::lower_bound(holders.begin(), holders.end(), index);
        if (at == holders.end() || *at != index)
            holders.insert(at, index);
    });
}

void DocxStory::ensurePlaceholderIndex()
{
    ensureIndex();
    if (!m_placeholdersIndexed) {
        m_holders.clear();
        m_changedParagraphs.clear();
        for (int i = 0; i < int(m_entries.size()); ++i)
            indexPlaceholdersOf(i);
        m_placeholdersIndexed = true;
        return;
    }
    // A changed paragraph may hold names it did not hold before; one that lost a name stays listed
    // under it, which only costs a look.
    std::vector<int> changed = std::exchange(m_changedParagraphs, {});
    // Several replacements in one paragraph note it several times: 4, 2, 4 becomes 2, 4, and each
    // is indexed once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const int index : changed)
        indexPlaceholdersOf(index);
}

int DocxStory::nextHolder(const QString &foldedName, int index)
{
    // Refreshed at every step, so a placeholder brought in by a value just inserted is known to
    // the lookup.
    ensurePlaceholderIndex();
    const auto found = m_holders.constFind(foldedName);
    if (found == m_holders.cend())
        return -1;
    // For holders 2, 5 and 9, index -1 gives 2, index 5 gives 9 and index 9 gives -1.
    const auto next = std::upper_bound(found->begin(), found->end(), index);
    return next == found->end() ? -1 : *next;
}

bool DocxStory::contains(const QString &text)
{
    for (int i = 0; i < paragraphCount(); ++i) {
        if (textAt(i).text().contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Changes the text element directly when the occurrence lies in a single one and the value has no
// breaks or tabs; otherwise it inserts and deletes through DocxTextEdit. Either way the caches are
// updated before returning, and the result is where a search may go on, which can be a later
// paragraph.
std::pair<int, int> DocxStory::replaceAt(int index, int offset, int length, const QString &value)
{
    const pugi::xml_node paragraph = paragraphAt(index);
    const DocxParagraphText &text = textAt(index);
    const QString clean = DocxTextEdit::sanitize(value);
    const int first = text.pieceAt(offset);
    const bool plain = !clean.contains(u'\r') && !clean.contains(u'\v') && !clean.contains(u'\t') && !clean.contains(u'\f');
    // Comparing the pieces of the first and last character shows whether the occurrence stays
    // within one piece.
    if (plain && first >= 0 && first == text.pieceAt(offset + length - 1) && text.pieces()[size_t(first)].isText()) {
        // The common case: the whole occurrence lies in one text element.
        const DocxParagraphText::Piece &piece = text.pieces()[size_t(first)];
        const QString all = QString::fromUtf8(piece.node.child_value());
        // Offsets count from the paragraph's start. For a piece starting at 10 and an occurrence
        // at 14, k is 4, so four characters of the element stay in front of the value.
        const int k = offset - piece.start;
        const QString replaced = all.left(k) + clean + all.mid(k + length);
        docxxml::setText(piece.node, replaced);
        // The paragraph's text follows the change without being read again, where the XML holds
        // exactly the characters written.
        if (!replaced.isEmpty() && clean.isValidUtf16() && all.size() == piece.length) {
            m_entries[size_t(index)].text->replacedInPiece(first, offset, length, clean);
            noteChanged(index);
        } else {
            textChanged(paragraph);
        }
        return {index, offset + int(clean.size())};
    }
    // The formatting is fetched before the paragraph is touched. The value goes in ahead of the
    // old text, which then begins at the end position, perhaps in a new paragraph, and is deleted
    // from there.
    const pugi::xml_node rPr = DocxTextEdit::runPropertiesOfPieceAt(paragraph, offset);
    const DocxTextEdit::Position end = DocxTextEdit::insertText(paragraph, offset, clean, rPr);
    DocxTextEdit::deleteText(end.paragraph, end.offset, end.offset + length);
    if (end.paragraph == paragraph) {
        textChanged(paragraph);
        return {index, end.offset};
    }
    // The value has split the paragraph, so positions after it have shifted; indexOf() rebuilds
    // the list before answering.
    structureChanged();
    return {indexOf(end.paragraph), end.offset};
}

int DocxStory::replaceAll(const QString &text, const QString &value)
{
    if (text.isEmpty())
        return 0;
    // "{}" is too short to count as a placeholder, and "{a}{b}" fails isIndexable() because of its
    // inner braces; both are searched for as ordinary text.
    const bool isPlaceholder = text.size() > 2 && text.front() == u'{' && text.back() == u'}';
    const QString name = isPlaceholder ? text.mid(1, text.size() - 2) : QString();
    return replaceEach(text, value, isIndexable(name) ? name : QString());
}

// An empty name visits every paragraph; otherwise only those nextHolder() gives. These may no
// longer contain the text, in which case the inner loop finds nothing.
int DocxStory::replaceEach(const QString &text, const QString &value, const QString &name)
{
    QString folded = name;
    foldCase(folded);
    auto next = [&](int index) { return name.isEmpty() ? index + 1 : nextHolder(folded, index); };
    int count = 0;
    for (int i = next(-1); i >= 0 && i < paragraphCount(); i = next(i)) {
        qsizetype from = 0;
        qsizetype at;
        while ((at = textAt(i).text().indexOf(text, from, Qt::CaseInsensitive)) >= 0) {
            const auto [index, offset] = replaceAt(i, int(at), int(text.size()), value);
            // The search resumes behind the inserted value, so a value containing the text cannot
            // loop forever. Replacing "ab" by "abab" in "ab ab" goes on at 4, finds the second at
            // 5 and counts 2.
            i = index;
            from = offset;
            ++count;
        }
    }
    return count;
}

int DocxStory::removeLoneParagraphs(const QString &text, const QString &name)
{
    QString folded = name;
    foldCase(folded);
    auto next = [&](int index) { return name.isEmpty() ? index + 1 : nextHolder(folded, index); };
    // Removal waits until the scan is over, because the paragraph positions used by the loop must
    // stay valid.
    std::vector<pugi::xml_node> doomed;
    pugi::xml_node lastRemoved;
    for (int i = next(-1); i >= 0 && i < paragraphCount(); i = next(i)) {
        if (textAt(i).text().compare(text, Qt::CaseInsensitive) != 0)
            continue;
        const pugi::xml_node paragraph = paragraphAt(i);
        const pugi::xml_node previous = DocxTextEdit::previousBlock(paragraph);
        // The match needs the previous paragraph's mark and the paragraph's own one. A cell's last
        // paragraph ends with the cell mark, a section's last one with the section break, and a
        // replacement consumes the mark before the next paragraph, so matches do not overlap.
        if (!is(previous, "w:p") || DocxTextEdit::hasSectionBreak(previous) || DocxTextEdit::hasSectionBreak(paragraph)
            || previous == lastRemoved)
            continue;
        if (is(paragraph.parent(), "w:tc") && !DocxTextEdit::nextBlock(paragraph))
            continue;
        doomed.push_back(paragraph);
        // With three lone placeholders in a row after an ordinary paragraph, the first and third
        // are removed. The second stays, as its previous paragraph was just taken, and is emptied
        // later by replacePlaceholder().
        lastRemoved = paragraph;
    }
    for (pugi::xml_node paragraph : doomed)
        DocxTextEdit::removeParagraph(paragraph);
    if (!doomed.empty())
        structureChanged();
    return int(doomed.size());
}

int DocxStory::replacePlaceholder(const QString &name, const QString &value)
{
    const QString text = QLatin1Char('{') + name + QLatin1Char('}');
    const QString indexed = isIndexable(name) ? name : QString();
    if (!value.trimmed().isEmpty())
        return replaceEach(text, value, indexed);
    // The order matters: whole paragraphs first, then the placeholder with its blank, then the
    // bare one. "Dear {x} Smith" becomes "Dear Smith"; taking the bare form first would leave two
    // blanks.
    int count = removeLoneParagraphs(text, indexed);
    count += replaceEach(text + QLatin1Char(' '), QString(), indexed);
    count += replaceEach(text, QString(), indexed);
    return count;
}

// Turns a bookmark mark into a paragraph index and text offset. A mark inside a paragraph takes
// its position from that paragraph's markers; the nearest enclosing paragraph decides, so a mark
// in a text box belongs to the box's paragraph.
std::optional<std::pair<int, int>> DocxStory::boundaryOf(pugi::xml_node marker, bool isStart)
{
    for (pugi::xml_node n = marker.parent(); n && n != m_root; n = n.parent()) {
        if (!is(n, "w:p"))
            continue;
        const int index = indexOf(n);
        if (index < 0)
            return std::nullopt;
        for (const DocxParagraphText::Marker &m : textAt(index).markers()) {
            if (m.node == marker)
                return std::make_pair(index, m.position);
        }
        return std::nullopt;
    }
    // A mark between paragraphs: the start belongs to the next paragraph, the end to the previous one.
    const pugi::xml_node block = isStart ? DocxTextEdit::nextBlock(marker) : DocxTextEdit::previousBlock(marker);
    if (!block)
        return std::nullopt;
    pugi::xml_node paragraph = is(block, "w:p") ? block : pugi::xml_node();
    if (!paragraph) {
        // The neighbour may be a table: a start then takes its first paragraph, an end its last.
        const std::vector<pugi::xml_node> found = docxxml::descendants(block, "w:p");
        if (found.empty())
            return std::nullopt;
        paragraph = isStart ? found.front() : found.back();
    }
    const int index = indexOf(paragraph);
    if (index < 0)
        return std::nullopt;
    return std::make_pair(index, isStart ? 0 : textAt(index).length());
}

std::optional<DocxStory::Range> DocxStory::locateBookmark(const QString &bookmark)
{
    const pugi::xml_node start = m_root.find_node([&](const pugi::xml_node &n) {
        return is(n, "w:bookmarkStart") && docxxml::attr(n, "w:name").compare(bookmark, Qt::CaseInsensitive) == 0;
    });
    if (!start)
        return std::nullopt;
    // The end element carries no name, only the id, so the pair is matched through it. A start
    // without an end counts as no bookmark.
    const QString id = docxxml::attr(start, "w:id");
    const pugi::xml_node end = m_root.find_node(
        [&](const pugi::xml_node &n) { return is(n, "w:bookmarkEnd") && docxxml::attr(n, "w:id") == id; });
    if (!end)
        return std::nullopt;
    const auto first = boundaryOf(start, true);
    const auto last = boundaryOf(end, false);
    if (!first || !last)
        return std::nullopt;
    return Range{first->first, first->second, last->first, last->second};
}

bool DocxStory::hasBookmark(const QString &bookmark) { return locateBookmark(bookmark).has_value(); }

// Makes one replacement per pass of the outer loop and then locates the bookmark again, while
// index and from carry the search position across passes.
int DocxStory::replaceInBookmark(const QString &bookmark, const QString &text, const QString &value)
{
    std::optional<Range> range = locateBookmark(bookmark);
    if (!range)
        return -1;
    if (text.isEmpty())
        return 0;
    int count = 0;
    int index = range->firstParagraph;
    int from = range->firstOffset;
    while (range) {
        bool replaced = false;
        for (; index <= range->lastParagraph && index < paragraphCount(); ++index, from = 0) {
            const qsizetype at = textAt(index).text().indexOf(text, from, Qt::CaseInsensitive);
            // An occurrence must end within the bookmark: with lastOffset 10, a three-character
            // text at 8 would reach 11 and is left alone.
            if (at < 0 || (index == range->lastParagraph && at + text.size() > range->lastOffset))
                continue;
            const auto [nextIndex, offset] = replaceAt(index, int(at), int(text.size()), value);
            index = nextIndex;
            from = offset;
            replaced = true;
            ++count;
            // Leaving by break skips the loop's increment, which would move to the next paragraph
            // and reset from to 0.
            break;
        }
        if (!replaced)
            break;
        // The bookmark's extent changes with every replacement inside it.
        range = locateBookmark(bookmark);
    }
    return count;
}

} // namespace kelmirad
