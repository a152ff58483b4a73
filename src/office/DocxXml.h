#pragma once

#include <QByteArray>
#include <QString>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

// Small helpers over pugixml for WordprocessingML. Parts are handled with their usual prefixes
// (w:, r:, wp:, a:, pic:); Word and LibreOffice always write these.
namespace kelmirad::docxxml {

inline constexpr const char *kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char *kRelNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *kWpNamespace = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr const char *kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char *kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";

inline bool is(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

inline QString qstr(const pugi::char_t *text) { return QString::fromUtf8(text); }
inline QString attr(const pugi::xml_node &node, const char *name) { return qstr(node.attribute(name).value()); }

// The elements below root named name, in document order, as XPath's ".//name" finds them;
// "parent/name" takes only those whose parent element below root is named parent. Walked by hand:
// an XPath query is compiled anew for every call.
std::vector<pugi::xml_node> descendants(pugi::xml_node root, const char *path);

// Parses one XML part; on failure the error text names the part.
bool parse(pugi::xml_document &doc, const QByteArray &data, QString *error);
QByteArray serialize(const pugi::xml_document &doc);

// Sets or adds an attribute.
void setAttr(pugi::xml_node node, const char *name, const QString &value);

// Sets the text of a w:t (or w:instrText) element, marking it space-preserving when needed.
void setText(pugi::xml_node t, const QString &text);

// Returns the first child element with the name, creating it as the first child when missing.
pugi::xml_node ensureFirstChild(pugi::xml_node parent, const char *name);

// Word's ids of paragraphs must stay unique; copies lose them and Word assigns new ones.
void dropParagraphIds(pugi::xml_node node);

// Declares a namespace prefix on a part's root element when it is not declared yet.
void ensureNamespace(pugi::xml_node root, const char *prefix, const char *uri);

// True for a w:val-style switch (w:titlePg, w:evenAndOddHeaders...) that is present and not off.
bool isOn(const pugi::xml_node &toggle);

} // namespace kelmirad::docxxml
