/*
 * Opens, creates and saves a Word document and hands out the parts of its package that editing
 * needs. Opening finds the main part through the package's relationships and checks it; creating
 * builds the parts in memory and sets the main part's name itself. From then on headers, footers
 * and settings are reached through the main part's relationships, so m_mainPart must be set before
 * other methods are used. Stories are built on first use and shared by later callers. Saving sets
 * the document kind by the file suffix, flushes the parts and writes the package.
 */
#include "DocxDocument.h"

#include "DocxError.h"
#include "DocxSettings.h"
#include "DocxXml.h"

#include <QFileInfo>
#include <QThread>
#include <cstring>

namespace kelmirad {

using docxxml::attr;
using docxxml::is;

namespace {

const QString kOfficeDocumentRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
// Completed with a kind such as "styles" or "settings" to give the full relationship type.
const QString kRelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kSettingsType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
const QString kStylesType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");

// The four types a main part may have: document or template, without or with macros.
// locateMainPart() accepts these and setKind() chooses among them.
const QString kDocumentType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
const QString kTemplateType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
const QString kMacroDocumentType = QStringLiteral("application/vnd.ms-word.document.macroEnabled.main+xml");
const QString kMacroTemplateType = QStringLiteral("application/vnd.ms-word.template.macroEnabledTemplate.main+xml");

// Parts that only a macro-enabled file may hold.
const QStringList kMacroRelTypes = {
    QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/vbaProject"),
    QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/keyMapCustomizations"),
    QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/attachedToolbars"),
};

// The body holds one empty paragraph because a cursor needs one to stand in. Page sizes are in
// twentieths of a point: 11906 / 20 is 595.3 points, the width of A4.
const char *const kEmptyDocument =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:p/>)"
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1417" w:right="1417" w:bottom="1134" )"
    R"(w:left="1417" w:header="708" w:footer="708" w:gutter="0"/><w:cols w:space="708"/></w:sectPr></w:body></w:document>)";

// The defaults a new document starts from. w:sz counts half points, so 22 means 11 point type. The
// paragraph, character and table styles marked as default apply where the text names none.
const char *const kEmptyStyles =
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults><w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Calibri" w:eastAsia="Calibri" w:hAnsi="Calibri" w:cs="Times New Roman"/><w:sz w:val="22"/>)"
    R"(<w:szCs w:val="22"/><w:lang w:val="de-DE" w:eastAsia="en-US" w:bidi="ar-SA"/></w:rPr></w:rPrDefault><w:pPrDefault>)"
    R"(<w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Standard"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="Absatz-Standardschriftart"><w:name w:val="Default Paragraph Font"/>)"
    R"(<w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="NormaleTabelle"><w:name w:val="Normal Table"/><w:uiPriority w:val="99"/>)"
    R"(<w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>)"
    R"(<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar>)"
    R"(</w:tblPr></w:style></w:styles>)";

// Without a compatibilityMode entry Word would open the file in compatibility mode.
const char *const kEmptySettings =
    R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:defaultTabStop w:val="708"/>)"
    R"(<w:characterSpacingControl w:val="doNotCompress"/><w:compat><w:compatSetting w:name="compatibilityMode" )"
    R"(w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat></w:settings>)";

void load(pugi::xml_document &doc, const char *xml) { doc.load_string(xml, pugi::parse_default); }

// The highest id of the part's drawings, walked in document order without an XPath query.
int highestDrawingId(const pugi::xml_node &root)
{
    int highest = 0;
    pugi::xml_node node = root.first_child();
    while (node) {
        // A drawing without an id, or with one that is no number, counts as 0 and does not raise
        // the result.
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "wp:docPr") == 0)
            highest = std::max(highest, node.attribute("id").as_int());
        // Children come before siblings, which gives document order without recursion, however
        // deep the tree is.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // From a last child the walk climbs until an ancestor has a next sibling. Reaching root
        // ends it, so nothing beside root is visited.
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        node = node && node != root ? node.next_sibling() : pugi::xml_node();
    }
    return highest;
}

} // namespace

DocxDocument::DocxDocument(DocxPackage package) : m_parts(std::move(package)) {}

DocxDocument::~DocxDocument() = default;

std::unique_ptr<DocxDocument> DocxDocument::open(const QString &path)
{
    std::unique_ptr<DocxDocument> document(new DocxDocument(DocxPackage::open(path)));
    // When this throws, the half-opened document is freed by its unique_ptr and the caller gets
    // the exception.
    document->locateMainPart();
    return document;
}

std::unique_ptr<DocxDocument> DocxDocument::fromBytes(const QByteArray &bytes, const QString &displayName)
{
    std::unique_ptr<DocxDocument> document(new DocxDocument(DocxPackage::fromBytes(bytes, displayName)));
    document->locateMainPart();
    return document;
}

std::unique_ptr<DocxDocument> DocxDocument::create(const QString &templatePath)
{
    if (!templatePath.isEmpty()) {
        std::unique_ptr<DocxDocument> document = open(templatePath);
        // A file made from a template becomes a plain document: the template's macros are dropped
        // and its main type is changed, in memory and not in the template file.
        document->setKind(false, false);
        return document;
    }
    std::unique_ptr<DocxDocument> document(new DocxDocument(DocxPackage()));
    DocxParts &parts = document->m_parts;
    // Relationship parts and plain XML parts get their type by extension; the main, style and
    // settings parts are created with types of their own.
    parts.contentTypes().ensureDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    parts.contentTypes().ensureDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
    load(parts.createXml(QStringLiteral("word/document.xml"), kDocumentType), kEmptyDocument);
    load(parts.createXml(QStringLiteral("word/styles.xml"), kStylesType), kEmptyStyles);
    load(parts.createXml(QStringLiteral("word/settings.xml"), kSettingsType), kEmptySettings);
    // The entry by which locateMainPart() finds the main part when the saved file is opened again.
    parts.relationships(QString()).add(kOfficeDocumentRel, QStringLiteral("word/document.xml"));
    DocxRelationships &rels = parts.relationships(QStringLiteral("word/document.xml"));
    // Targets are relative to the folder of the main part: "styles.xml" stands for
    // word/styles.xml.
    rels.add(kRelBase + QStringLiteral("styles"), QStringLiteral("styles.xml"));
    rels.add(kRelBase + QStringLiteral("settings"), QStringLiteral("settings.xml"));
    document->m_mainPart = QStringLiteral("word/document.xml");
    return document;
}

void DocxDocument::locateMainPart()
{
    // The main part may have another name than word/document.xml, so the package's own
    // relationship decides. An empty owner name means the package itself.
    const auto rel = m_parts.relationships(QString()).firstOfType(kOfficeDocumentRel);
    const QString part = rel ? DocxParts::resolveTarget(QString(), rel->target) : QString();
    if (part.isEmpty() || !m_parts.contains(part))
        throw DocxError(QStringLiteral("Die Datei \"%1\" enthält kein Word-Hauptdokument.").arg(displayName()));
    // Checked because other office files have a main part under the same relationship type too,
    // with another media type.
    const QString type = m_parts.contentTypes().typeOf(part);
    if (type != kDocumentType && type != kTemplateType && type != kMacroDocumentType && type != kMacroTemplateType)
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument (Inhaltstyp \"%2\").").arg(displayName(), type));
    m_mainPart = part;
    // Checked here so that body() can rely on it; a missing root found later would be reported as
    // a broken header or footer.
    if (!m_parts.xml(part).child("w:document").child("w:body"))
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: das Hauptdokument hat keinen Textkörper.").arg(displayName()));
}

DocxStory &DocxDocument::body()
{
    // The null root name stands for the body inside w:document, which is two levels down.
    return *storyOfPart(m_mainPart, nullptr);
}

DocxStory *DocxDocument::storyOfPart(const QString &part, const char *rootName)
{
    // Part names in a package are compared ignoring case, so two spellings lead to the same story.
    const QString key = part.toLower();
    if (auto it = m_stories.constFind(key); it != m_stories.cend())
        return it->get();
    pugi::xml_node root = rootName ? m_parts.xml(part).child(rootName) : m_parts.xml(part).child("w:document").child("w:body");
    if (!root)
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: der Teil \"%2\" ist keine Kopf- oder Fußzeile.")
                            .arg(displayName(), part));
    // The table shares ownership, so the returned pointer stays valid while the entry exists, even
    // when further stories are added.
    auto story = std::make_shared<DocxStory>(part, root);
    m_stories.insert(key, story);
    return story.get();
}

QList<pugi::xml_node> DocxDocument::sectionProperties()
{
    QList<pugi::xml_node> sections;
    const pugi::xml_node bodyNode = body().root();
    for (pugi::xml_node child = bodyNode.first_child(); child; child = child.next_sibling()) {
        if (is(child, "w:p")) {
            // A section's properties sit in the last paragraph of that section, those of the final
            // section at the end of the body. A document with one break thus gives two entries, in
            // document order.
            if (pugi::xml_node sectPr = child.child("w:pPr").child("w:sectPr"))
                sections << sectPr;
        } else if (is(child, "w:sectPr")) {
            sections << child;
        }
    }
    return sections;
}

pugi::xml_node DocxDocument::firstSectionProperties()
{
    // value(0) yields a null node for an empty list, so a body without section properties needs no
    // special case.
    return sectionProperties().value(0);
}

bool DocxDocument::hasDifferentFirstPage() { return docxxml::isOn(firstSectionProperties().child("w:titlePg")); }

QList<DocxStory *> DocxDocument::stories(DocxSection section)
{
    if (section == DocxSection::Body)
        return {&body()};
    QList<DocxStory *> found;
    for (const pugi::xml_node &sectPr : sectionProperties()) {
        DocxStory *story = storyOfSection(sectPr, section);
        // Several sections can refer to one part; its story is listed once. As stories are shared
        // by part, comparing pointers is enough. Sections without a matching reference add
        // nothing.
        if (story && !found.contains(story))
            found << story;
    }
    return found;
}

DocxStory *DocxDocument::storyOfSection(const pugi::xml_node &sectPr, DocxSection section)
{
    const bool header = section == DocxSection::FirstPageHeader || section == DocxSection::FollowingHeader;
    const bool firstPage = section == DocxSection::FirstPageHeader || section == DocxSection::FirstPageFooter;
    // With w:titlePg on, the first page has a "first" header, otherwise it uses "default". The
    // page after it is page 2, so it uses "even" when even and odd pages differ and "default" when
    // they do not.
    QString type = QStringLiteral("default");
    if (firstPage && docxxml::isOn(sectPr.child("w:titlePg")))
        type = QStringLiteral("first");
    else if (!firstPage && hasEvenAndOddHeaders())
        type = QStringLiteral("even");

    const char *referenceName = header ? "w:headerReference" : "w:footerReference";
    for (pugi::xml_node ref : sectPr.children(referenceName)) {
        if (attr(ref, "w:type") != type)
            continue;
        const auto rel = m_parts.relationships(m_mainPart).byId(attr(ref, "r:id"));
        // A header or footer must be a part of the package; an id without a relationship, or one
        // that points outside, cannot be edited.
        if (!rel || rel->external)
            throw DocxError(QStringLiteral("Die Datei \"%1\" ist beschädigt: eine Kopf- oder Fußzeile fehlt.").arg(displayName()));
        return storyOfPart(DocxParts::resolveTarget(m_mainPart, rel->target), header ? "w:hdr" : "w:ftr");
    }
    // The section has no reference of this type, which is no error.
    return nullptr;
}

pugi::xml_document *DocxDocument::findRelatedPart(const QString &kind)
{
    const auto rel = m_parts.relationships(m_mainPart).firstOfType(kRelBase + kind);
    // An outside target has no part here, so it is treated like a missing one.
    if (!rel || rel->external)
        return nullptr;
    return &m_parts.xml(DocxParts::resolveTarget(m_mainPart, rel->target));
}

pugi::xml_document &DocxDocument::relatedPart(const QString &kind, const char *rootName)
{
    // Creates the part when findRelatedPart() has none. The kind is used three times, as
    // relationship type, file name and media type, so it must be a word that fits all of them,
    // such as "settings".
    if (pugi::xml_document *existing = findRelatedPart(kind))
        return *existing;
    const QString part = m_parts.unusedPartName(QStringLiteral("word/%1.xml").arg(kind));
    // The relationship makes the new part reachable, so the next call finds it and does not create
    // another.
    m_parts.relationships(m_mainPart).add(kRelBase + kind, DocxParts::relativeTarget(m_mainPart, part));
    const QString type = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml").arg(kind);
    pugi::xml_document &doc = m_parts.createXml(part, type);
    // The prefix must be declared on the root, since its own name and the elements added below it
    // use "w:".
    doc.append_child(rootName).append_attribute("xmlns:w") = docxxml::kWordNamespace;
    return doc;
}

DocxSettings DocxDocument::settings()
{
    // Adds a settings part to a document that has none, so this is meant for callers that write.
    return DocxSettings(relatedPart(QStringLiteral("settings"), "w:settings"));
}

bool DocxDocument::hasEvenAndOddHeaders()
{
    // Asks without creating: a mere question must not add a settings part, and a document without
    // one has no such setting.
    pugi::xml_document *settingsPart = findRelatedPart(QStringLiteral("settings"));
    return settingsPart && DocxSettings(*settingsPart).hasEvenAndOddHeaders();
}

void DocxDocument::switchOffProofing() { settings().switchOffProofing(); }

void DocxDocument::protectReadOnly(const QString &password) { settings().protectReadOnly(password); }

void DocxDocument::dropMacros()
{
    DocxRelationships &rels = m_parts.relationships(m_mainPart);
    for (const DocxRelationships::Relationship &rel : rels.all()) {
        // An external relationship has no part in the package to remove.
        if (!kMacroRelTypes.contains(rel.type) || rel.external)
            continue;
        const QString part = DocxParts::resolveTarget(m_mainPart, rel.target);
        // Word names the project's type by its extension; a plain document must not declare it.
        m_parts.contentTypes().removeDefaultsOfType(m_parts.contentTypes().typeOf(part));
        // The macro project's own data part hangs off the project.
        for (const DocxRelationships::Relationship &inner : m_parts.relationships(part).all()) {
            if (!inner.external)
                m_parts.removePart(DocxParts::resolveTarget(part, inner.target));
        }
        // Removed after its inner parts, which are found through its relationships.
        m_parts.removePart(part);
        rels.remove(rel.id);
    }
}

void DocxDocument::setKind(bool isTemplate, bool withMacros)
{
    // Comes before the type is set, because a plain main type does not allow macro parts. With
    // withMacros true existing macros stay, but none are added.
    if (!withMacros)
        dropMacros();
    const QString type = isTemplate ? (withMacros ? kMacroTemplateType : kTemplateType) : (withMacros ? kMacroDocumentType : kDocumentType);
    m_parts.contentTypes().setOverride(m_mainPart, type);
}

void DocxDocument::saveAs(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A ".dotm" gives true and true, a ".docx" false and false. Any suffix but the three named
    // here means a plain document, and its macros are then also gone from the document in memory.
    setKind(suffix == QLatin1String("dotx") || suffix == QLatin1String("dotm"),
            suffix == QLatin1String("docm") || suffix == QLatin1String("dotm"));
    // Done once, ahead of the attempts; a retry writes the same package again.
    m_parts.flush();
    QString messages;
    // Up to four attempts with pauses of 15, 30 and 45 ms between them, at most 90 ms of waiting,
    // so that a brief hold on the file by another program need not fail the save.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        try {
            m_parts.package().saveTo(path);
            return;
        } catch (const DocxError &error) {
            // The messages of all failed attempts are gathered for the final exception; its
            // trimming takes off the leading line break.
            messages += QStringLiteral("\r\n") + error.message();
            if (attempt < 4)
                QThread::msleep(15 * attempt);
        }
    }
    throw DocxError(messages.trimmed());
}

int DocxDocument::nextDrawingId()
{
    // The parts are searched on the first call, while the stored value is negative. After that the
    // ids are counted on: with 7 as the highest, the calls give 8, 9 and so on. Drawings added
    // later must take their ids from here, since the search is not repeated.
    if (m_lastDrawingId < 0) {
        m_lastDrawingId = 0;
        QStringList parts{m_mainPart};
        for (const DocxRelationships::Relationship &rel : m_parts.relationships(m_mainPart).all()) {
            // Headers and footers are included because their drawings share one range of ids with
            // the body.
            if (!rel.external && (rel.type.endsWith(QLatin1String("/header")) || rel.type.endsWith(QLatin1String("/footer"))))
                parts << DocxParts::resolveTarget(m_mainPart, rel.target);
        }
        for (const QString &part : parts)
            m_lastDrawingId = std::max(m_lastDrawingId, highestDrawingId(m_parts.xml(part)));
    }
    return ++m_lastDrawingId;
}

} // namespace kelmirad
