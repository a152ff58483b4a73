/*
 * Holds parsed XML trees in front of a package: parts and relationships are parsed on first
 * request, cached under their lower-case names, and changed in memory by the callers. Such changes
 * reach the package only through flush, which has to run before the package is saved. The name as
 * first given is kept beside each key, because the key alone has lost its spelling. The file's own
 * bytes are remembered as well, so that flush can tell an untouched part from a changed one.
 */
#include "DocxParts.h"

#include "DocxError.h"
#include "DocxXml.h"

#include <QDir>
#include <QFileInfo>

namespace kelmirad {

namespace {

const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");

} // namespace

// The display name is read from m_package, not from the parameter, which has been moved from by
// then; this relies on m_package being declared first. Without a content types part the tree
// starts empty and the original stays null, so flush writes a new one.
DocxParts::DocxParts(DocxPackage package)
    : m_package(std::move(package)), m_displayName(m_package.displayName())
{
    m_contentTypesDoc = std::make_unique<pugi::xml_document>();
    if (m_package.contains(kContentTypesPart)) {
        QString error;
        m_contentTypesOriginal = m_package.read(kContentTypesPart);
        if (!docxxml::parse(*m_contentTypesDoc, m_contentTypesOriginal, &error))
            throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: der Teil \"%2\" ist fehlerhaft: %3")
                                .arg(m_displayName, kContentTypesPart, error));
    }
    m_contentTypes = std::make_unique<DocxContentTypes>(*m_contentTypesDoc);
}

// The returned reference outlives later insertions, because the hash holds pointers to the trees.
// It ends when the same part is removed or created anew. A part that fails to parse is not cached.
pugi::xml_document &DocxParts::xml(const QString &part)
{
    const QString key = part.toLower();
    if (auto it = m_xml.find(key); it != m_xml.end())
        return **it;
    auto doc = std::make_shared<pugi::xml_document>();
    QString error;
    const QByteArray bytes = m_package.read(part);
    if (!docxxml::parse(*doc, bytes, &error))
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: der Teil \"%2\" ist fehlerhaft: %3")
                            .arg(m_displayName, part, error));
    // Only bytes from the file itself count as the original. If written content were remembered
    // here, fold would take it as unchanged and restore the file's older part over it.
    if (m_package.isOriginal(part))
        m_xmlOriginals.insert(key, bytes);
    m_xmlNames.insert(key, part);
    return **m_xml.insert(key, std::move(doc));
}

pugi::xml_document &DocxParts::createXml(const QString &part, const QString &contentType)
{
    const QString key = part.toLower();
    auto doc = std::make_shared<pugi::xml_document>();
    m_xmlNames.insert(key, part);
    // Without an original to compare with, fold writes the new tree in any case.
    m_xmlOriginals.remove(key);
    m_contentTypes->setOverride(part, contentType);
    return **m_xml.insert(key, std::move(doc));
}

// The cached trees have to go too, or the next flush would write the part back. Relationships in
// other parts that point to it are left as they are.
void DocxParts::removePart(const QString &part)
{
    const QString key = part.toLower();
    m_xml.remove(key);
    m_xmlOriginals.remove(key);
    m_xmlNames.remove(key);
    m_rels.erase(key);
    m_relsNames.remove(key);
    m_package.remove(part);
    m_package.remove(relationshipsPartOf(part));
    m_contentTypes->removeOverride(part);
}

DocxRelationships &DocxParts::relationships(const QString &part)
{
    const QString key = part.toLower();
    if (auto it = m_rels.find(key); it != m_rels.end())
        return *it->second.rels;
    Rels entry;
    entry.doc = std::make_unique<pugi::xml_document>();
    const QString relsPart = relationshipsPartOf(part);
    if (m_package.contains(relsPart)) {
        QString error;
        const QByteArray bytes = m_package.read(relsPart);
        if (m_package.isOriginal(relsPart))
            entry.original = bytes;
        if (!docxxml::parse(*entry.doc, bytes, &error))
            throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: der Teil \"%2\" ist fehlerhaft: %3")
                                .arg(m_displayName, relsPart, error));
    }
    // The tree lives on the heap, so its address stays the same when the entry is moved into the
    // map.
    entry.rels = std::make_unique<DocxRelationships>(*entry.doc);
    m_relsNames.insert(key, part);
    return *m_rels.emplace(key, std::move(entry)).first->second.rels;
}

// The trees stay cached, so work can go on afterwards; later changes need another flush.
void DocxParts::flush()
{
    for (auto it = m_xml.cbegin(); it != m_xml.cend(); ++it)
        fold(m_xmlNames.value(it.key()), **it, m_xmlOriginals.value(it.key()));
    for (const auto &[key, entry] : m_rels) {
        const QString relsPart = relationshipsPartOf(m_relsNames.value(key));
        // Merely asking for relationships creates an empty entry, which must not turn into a part
        // of its own.
        if (entry.rels->all().isEmpty())
            m_package.remove(relsPart);
        else
            fold(relsPart, *entry.doc, entry.original);
    }
    fold(kContentTypesPart, *m_contentTypesDoc, m_contentTypesOriginal);
}

void DocxParts::fold(const QString &part, const pugi::xml_document &doc, const QByteArray &original)
{
    const QByteArray bytes = docxxml::serialize(doc);
    // Word's own parts read back byte for byte as they were when nothing in them changed.
    if (!original.isNull() && bytes == original)
        m_package.restore(part);
    else
        m_package.write(part, bytes);
}

QString DocxParts::relationshipsPartOf(const QString &part)
{
    if (part.isEmpty())
        return QStringLiteral("_rels/.rels");
    // Without a slash the index is -1, so the folder is empty and "a.xml" gives
    // "_rels/a.xml.rels".
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// From "word/document.xml", "../customXml/item1.xml" becomes "customXml/item1.xml". A leading
// slash means the package root and is dropped, as part names carry none.
QString DocxParts::resolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

QString DocxParts::relativeTarget(const QString &sourcePart, const QString &part)
{
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = sourcePart.left(slash + 1);
    if (!folder.isEmpty() && part.startsWith(folder, Qt::CaseInsensitive))
        return part.mid(folder.size());
    // A part outside the source's folder is named from the package root, a form resolveTarget
    // reads back.
    return QLatin1Char('/') + part;
}

// The name is not reserved: until a part is stored under it, a second call returns the same one.
QString DocxParts::unusedPartName(const QString &wish) const
{
    if (!contains(wish))
        return wish;
    const QFileInfo info(wish);
    const QString folder = wish.left(wish.lastIndexOf(QLatin1Char('/')) + 1);
    QString base = info.completeBaseName();
    // Trailing digits go first, so a taken "image1" leads to "image2" and not to "image11".
    while (!base.isEmpty() && base.back().isDigit())
        base.chop(1);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = folder + base + QString::number(n) + suffix;
        if (!contains(name))
            return name;
    }
}

} // namespace kelmirad
