/*
 * Loads, walks, changes and writes the XML of document parts with pugixml. A part goes from bytes
 * to a tree in parse, is changed in place through node handles, and goes back to bytes in
 * serialize, which supplies the XML declaration itself. The functions keep no state; they convert
 * between QString and the UTF-8 that pugixml works with.
 */
#include "DocxXml.h"

#include <cstring>
#include <string>

namespace kelmirad::docxxml {

namespace {

// Holds a reference, so the byte array must outlive the writer.
class ByteArrayWriter : public pugi::xml_writer {
public:
    explicit ByteArrayWriter(QByteArray &out) : m_out(out) {}
    void write(const void *data, size_t size) override { m_out.append(static_cast<const char *>(data), qsizetype(size)); }

private:
    QByteArray &m_out;
};

// Without xml:space="preserve" Word may drop blanks at the ends of a text. "a b" needs no mark,
// while " a" and "a  b" do. The empty check comes first because front() and back() need a
// character.
bool needsPreserve(const QString &text)
{
    if (text.isEmpty())
        return false;
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return isBlank(text.front()) || isBlank(text.back()) || text.contains(QLatin1String("  "));
}

} // namespace

// A depth-first walk without recursion, so deep nesting costs no stack. For "w:tr/w:tc" parentName
// is "w:tr" and name is "w:tc"; a w:tc directly below root is left out, because root does not
// count as the parent.
std::vector<pugi::xml_node> descendants(pugi::xml_node root, const char *path)
{
    const char *slash = std::strchr(path, '/');
    const std::string parentName = slash ? std::string(path, slash) : std::string();
    const char *name = slash ? slash + 1 : path;
    std::vector<pugi::xml_node> found;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (is(node, name) && (!slash || (node.parent() != root && is(node.parent(), parentName.c_str()))))
            found.push_back(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // A node without children leads to its next sibling, or to that of the nearest ancestor
        // that has one. Reaching root ends the walk, so siblings of root are not visited.
        while (node != root && !node.next_sibling())
            node = node.parent();
        node = node != root ? node.next_sibling() : pugi::xml_node();
    }
    return found;
}

bool parse(pugi::xml_document &doc, const QByteArray &data, QString *error)
{
    // Whitespace-only text must survive: <w:t xml:space="preserve"> </w:t> is a real blank.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    // The single option keeps blank text where it is an element's only child; the indentation
    // between elements is still dropped. The declaration is kept as a node, which serialize skips.
    const pugi::xml_parse_result result = doc.load_buffer(data.constData(), size_t(data.size()), options);
    if (result)
        return true;
    if (error)
        *error = QStringLiteral("%1 (Position %2)").arg(QString::fromUtf8(result.description())).arg(result.offset);
    return false;
}

QByteArray serialize(const pugi::xml_document &doc)
{
    QByteArray out;
    out.reserve(16 * 1024);
    ByteArrayWriter writer(out);
    // Word writes this declaration on every part; ours replaces whatever the part had.
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        // Raw format adds no line breaks or indentation, which could otherwise be read back as
        // text.
        if (node.type() != pugi::node_declaration)
            node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return out;
}

void setAttr(pugi::xml_node node, const char *name, const QString &value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

// The mark is added when needed but not taken away again, so a w:t shortened to a text without
// outer blanks may keep it.
void setText(pugi::xml_node t, const QString &text)
{
    t.text().set(text.toUtf8().constData());
    if (needsPreserve(text)) {
        if (!t.attribute("xml:space"))
            t.append_attribute("xml:space") = "preserve";
    }
}

// An existing child is returned where it stands and is not moved to the front.
pugi::xml_node ensureFirstChild(pugi::xml_node parent, const char *name)
{
    pugi::xml_node child = parent.child(name);
    if (!child)
        child = parent.prepend_child(name);
    return child;
}

// Goes down the whole subtree, since a paragraph can hold others, for example in a text box.
void dropParagraphIds(pugi::xml_node node)
{
    if (node.type() != pugi::node_element)
        return;
    node.remove_attribute("w14:paraId");
    node.remove_attribute("w14:textId");
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        dropParagraphIds(child);
}

// A switch without w:val is on: the missing attribute reads as "", which is none of the three off
// values.
bool isOn(const pugi::xml_node &toggle)
{
    if (!toggle)
        return false;
    const char *val = toggle.attribute("w:val").value();
    return !(std::strcmp(val, "0") == 0 || std::strcmp(val, "false") == 0 || std::strcmp(val, "off") == 0);
}

void ensureNamespace(pugi::xml_node root, const char *prefix, const char *uri)
{
    const std::string name = std::string("xmlns:") + prefix;
    if (!root.attribute(name.c_str()))
        root.append_attribute(name.c_str()) = uri;
}

} // namespace kelmirad::docxxml
