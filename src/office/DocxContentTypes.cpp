/*
 * Looks up and edits the media types in a package's content type list, working directly on the XML
 * document it was given, with no copy of its own. A part's own Override entry wins over the
 * Default entry for its extension. Part names come in without a leading slash and get one for
 * comparison; names and extensions are compared ignoring case.
 */
#include "DocxContentTypes.h"

#include "DocxXml.h"

namespace kelmirad {

using docxxml::attr;
using docxxml::is;

namespace {

QString partNameAttr(const QString &part) { return QLatin1Char('/') + part; }

QString extensionOf(const QString &part)
{
    // A dot counts when no slash follows it: "word/media/image1.png" gives "png", while "a.b/c"
    // gives an empty string.
    const int dot = part.lastIndexOf(QLatin1Char('.'));
    return dot < 0 || part.indexOf(QLatin1Char('/'), dot) >= 0 ? QString() : part.mid(dot + 1);
}

} // namespace

pugi::xml_node DocxContentTypes::types() const
{
    // Creates a missing root, so even a plain lookup such as typeOf() can add the empty element to
    // the document.
    pugi::xml_node root = m_doc.child("Types");
    if (!root) {
        root = m_doc.append_child("Types");
        root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    }
    return root;
}

QString DocxContentTypes::typeOf(const QString &part) const
{
    const QString name = partNameAttr(part);
    for (pugi::xml_node n : types().children("Override")) {
        if (attr(n, "PartName").compare(name, Qt::CaseInsensitive) == 0)
            return attr(n, "ContentType");
    }
    const QString ext = extensionOf(part);
    for (pugi::xml_node n : types().children("Default")) {
        if (attr(n, "Extension").compare(ext, Qt::CaseInsensitive) == 0)
            return attr(n, "ContentType");
    }
    return QString();
}

void DocxContentTypes::setOverride(const QString &part, const QString &type)
{
    const QString name = partNameAttr(part);
    for (pugi::xml_node n : types().children("Override")) {
        if (attr(n, "PartName").compare(name, Qt::CaseInsensitive) == 0) {
            docxxml::setAttr(n, "ContentType", type);
            return;
        }
    }
    pugi::xml_node n = types().append_child("Override");
    docxxml::setAttr(n, "PartName", name);
    docxxml::setAttr(n, "ContentType", type);
}

void DocxContentTypes::removeOverride(const QString &part)
{
    const QString name = partNameAttr(part);
    for (pugi::xml_node n : types().children("Override")) {
        if (attr(n, "PartName").compare(name, Qt::CaseInsensitive) == 0) {
            // Returns at once, since the loop must not step on from a removed node.
            types().remove_child(n);
            return;
        }
    }
}

bool DocxContentTypes::hasDefault(const QString &extension) const
{
    for (pugi::xml_node n : types().children("Default")) {
        if (attr(n, "Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void DocxContentTypes::removeDefaultsOfType(const QString &type)
{
    pugi::xml_node root = types();
    for (pugi::xml_node n = root.child("Default"); n;) {
        // Fetched before the removal, after which n no longer leads to its sibling.
        pugi::xml_node next = n.next_sibling("Default");
        if (attr(n, "ContentType") == type)
            root.remove_child(n);
        n = next;
    }
}

void DocxContentTypes::ensureDefault(const QString &extension, const QString &type)
{
    // An existing entry for the extension stays, even when it names another type.
    if (hasDefault(extension))
        return;
    // Defaults come before overrides in Word's own files.
    pugi::xml_node root = types();
    pugi::xml_node firstOverride = root.child("Override");
    pugi::xml_node n = firstOverride ? root.insert_child_before("Default", firstOverride) : root.append_child("Default");
    docxxml::setAttr(n, "Extension", extension.toLower());
    docxxml::setAttr(n, "ContentType", type);
}

} // namespace kelmirad
