/*
 * Assembles a DOCX package in memory from XML snippets and reads saved packages back for checking.
 * The chained setters only collect state: part contents, content types, relationships and header
 * or footer references. Nothing is packed until bytes() combines that state with the generated
 * package files and hands the map to zip(); save() writes the same bytes to disk. The static
 * readers each open the archive by path and need no builder. storyText() reduces a part's XML to a
 * plain string for comparison.
 */
#include "DocxFixture.h"

#include <QSaveFile>
#include <stdexcept>
#include <zip.h>

namespace kelmirad::test {

// Attributes for the root element of each WordprocessingML part built here, so snippets can use
// these prefixes without declaring them. The literals join into one string, so each line but the
// last must keep its trailing blank. mc:Ignorable names w14, so both the mc and w14 declarations
// must stay.
const char *DocxFixture::namespaces()
{
    return R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
           R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
           R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
           R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" )"
           R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
           R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" )"
           R"(xmlns:v="urn:schemas-microsoft-com:vml" )"
           R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="w14")";
}

DocxFixture &DocxFixture::body(const QString &xml)
{
    m_body = xml;
    return *this;
}

// Replaces whatever body was set before. The break opens the run of each page after the first, so
// {"A", "B"} gives two paragraphs, the second holding a break and then B. An empty list leaves the
// body with nothing but its section properties.
DocxFixture &DocxFixture::pages(const QStringList &texts)
{
    m_body.clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString pageBreak = i == 0 ? QString() : QStringLiteral("<w:br w:type=\"page\"/>");
        // Both values go into one arg() call, so a %1 inside a page's text is not taken for a
        // placeholder. The text is escaped here, unlike the XML given to the other setters.
        m_body += QStringLiteral("<w:p><w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r></w:p>").arg(pageBreak, texts.at(i).toHtmlEscaped());
    }
    return *this;
}

DocxFixture &DocxFixture::sectionProperties(const QString &xml)
{
    m_sectPr = xml;
    return *this;
}

// Headers and footers share one counter, which keeps file names and relationship ids distinct: a
// header followed by a footer gives header1.xml with rIdHf1 and footer2.xml with rIdHf2. The part,
// its relationship and the section reference must agree on these names for the header or footer to
// be found.
DocxFixture &DocxFixture::headerFooter(const char *kind, const QString &type, const QString &xml)
{
    const QString name = QStringLiteral("%1%2.xml").arg(QLatin1String(kind)).arg(++m_headerFooterCount);
    const QString root = QLatin1String(kind) == QLatin1String("header") ? QStringLiteral("w:hdr") : QStringLiteral("w:ftr");
    part(QStringLiteral("word/") + name,
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><%1 %2>%3</%1>")
             .arg(root, QLatin1String(namespaces()), xml)
             .toUtf8(),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml").arg(QLatin1String(kind)));
    const QString id = QStringLiteral("rIdHf%1").arg(m_headerFooterCount);
    relationship(id, QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + QLatin1String(kind), name);
    m_references << QStringLiteral("<w:%1Reference w:type=\"%2\" r:id=\"%3\"/>").arg(QLatin1String(kind), type, id);
    return *this;
}

DocxFixture &DocxFixture::header(const QString &type, const QString &xml) { return headerFooter("header", type, xml); }
DocxFixture &DocxFixture::footer(const QString &type, const QString &xml) { return headerFooter("footer", type, xml); }

// The part name is relative to the package root, the relationship target to the word folder of the
// main part, hence word/styles.xml against styles.xml. Call it once per fixture: a second call
// would replace the part but add another relationship with the same id. The same holds for
// numbering() and settings().
DocxFixture &DocxFixture::styles(const QString &xml)
{
    part(QStringLiteral("word/styles.xml"),
         QStringLiteral("<w:styles %1>%2</w:styles>").arg(QLatin1String(namespaces()), xml).toUtf8(),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"));
    return relationship(QStringLiteral("rIdStyles"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
                        QStringLiteral("styles.xml"));
}

DocxFixture &DocxFixture::numbering(const QString &xml)
{
    part(QStringLiteral("word/numbering.xml"),
         QStringLiteral("<w:numbering %1>%2</w:numbering>").arg(QLatin1String(namespaces()), xml).toUtf8(),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"));
    return relationship(QStringLiteral("rIdNumbering"),
                        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering"), QStringLiteral("numbering.xml"));
}

DocxFixture &DocxFixture::settings(const QString &xml)
{
    part(QStringLiteral("word/settings.xml"),
         QStringLiteral("<w:settings %1>%2</w:settings>").arg(QLatin1String(namespaces()), xml).toUtf8(),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"));
    return relationship(QStringLiteral("rIdSettings"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"),
                        QStringLiteral("settings.xml"));
}

// The name has no leading slash, because bytes() adds it for the Override entry. Adding a name
// again replaces its data and type. No relationship is created here.
DocxFixture &DocxFixture::part(const QString &name, const QByteArray &data, const QString &contentType)
{
    m_parts[name] = data;
    m_types[name] = contentType;
    return *this;
}

// Entries are appended without a check for duplicates, so ids must differ from each other and from
// the built-in rIdStyles, rIdNumbering, rIdSettings and rIdHf ids. The values go into the
// attributes unescaped.
DocxFixture &DocxFixture::relationship(const QString &id, const QString &type, const QString &target, bool external)
{
    m_rels << QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"%4/>")
                  .arg(id, type, target, external ? QStringLiteral(" TargetMode=\"External\"") : QString());
    return *this;
}

DocxFixture &DocxFixture::defaultPart(const QString &name, const QByteArray &data, const QString &contentType)
{
    m_parts[name] = data;
    // The text after the last dot is the key: word/media/image1.png registers png, and the type
    // then applies to every part with that extension that has no Override.
    m_defaults[name.section(u'.', -1)] = contentType;
    return *this;
}

DocxFixture &DocxFixture::mainContentType(const QString &type)
{
    m_mainType = type;
    return *this;
}

QByteArray DocxFixture::bytes() const
{
    // Working on a copy keeps the builder unchanged, so bytes() can be called repeatedly. The
    // generated entries are assigned after the copy and therefore win over a part added under the
    // same name.
    std::map<QString, QByteArray> entries = m_parts;
    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"%1\"/>")
                        .arg(m_mainType);
    for (const auto &[extension, type] : m_defaults)
        types += QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>").arg(extension, type);
    for (const auto &[name, type] : m_types)
        types += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(name, type);
    types += QStringLiteral("</Types>");
    entries[QStringLiteral("[Content_Types].xml")] = types.toUtf8();
    entries[QStringLiteral("_rels/.rels")] = QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>");
    entries[QStringLiteral("word/_rels/document.xml.rels")] =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
         + m_rels.join(QString()) + QStringLiteral("</Relationships>"))
            .toUtf8();
    // The header and footer references come first in the section properties, then the extra
    // content, then a fixed A4 page: 11906 by 16838 twentieths of a point, or 210 by 297 mm.
    entries[QStringLiteral("word/document.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document %1><w:body>%2"
                       "<w:sectPr>%3%4<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1417\" "
                       "w:bottom=\"1134\" w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
                       "</w:body></w:document>")
            .arg(QLatin1String(namespaces()), m_body, m_references.join(QString()), m_sectPr)
            .toUtf8();
    return zip(entries, m_stored);
}

DocxFixture &DocxFixture::storedUncompressed()
{
    m_stored = true;
    return *this;
}

QByteArray DocxFixture::zip(const std::map<QString, QByteArray> &entries, bool stored)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        // A failed open does not take over the source, so it is released here; freeing a null
        // source does nothing.
        zip_source_free(target);
        throw std::runtime_error("cannot create fixture archive");
    }
    // The archive frees its source when it closes; the bytes are read from it afterwards.
    zip_source_keep(target);
    // Discarding the archive drops its reference to the target, and the free drops the one kept
    // above. It always throws, so the code after a call to it never runs with a bad index or a
    // failed close.
    const auto fail = [&] {
        zip_discard(archive);
        zip_source_free(target);
        throw std::runtime_error("cannot pack fixture archive");
    };
    for (const auto &[name, data] : entries) {
        // The source points into the caller's map without copying, so entries must outlive
        // zip_close(). Once added, the source belongs to the archive; only a failed add leaves it
        // to be freed here.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            fail();
        }
        if (stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // libzip reads the entries' buffers only now.
    if (zip_close(archive) != 0)
        fail();
    QByteArray out;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        out.resize(qsizetype(size));
        if (zip_source_read(target, out.data(), zip_uint64_t(size)) != size)
            out.clear();
        zip_source_close(target);
    }
    zip_source_free(target);
    if (out.isEmpty())
        throw std::runtime_error("cannot read fixture archive");
    return out;
}

void DocxFixture::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure,
    // including an exception from bytes(), leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes()) < 0 || !file.commit())
        throw std::runtime_error("cannot write fixture");
}

std::map<QString, DocxFixture::PartStat> DocxFixture::partStats(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw std::runtime_error("cannot open package");
    std::map<QString, PartStat> stats;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0)
            stats[QString::fromUtf8(stat.name)] = {stat.comp_method == ZIP_CM_DEFLATE, qint64(stat.size), qint64(stat.comp_size)};
    }
    // Discarding closes the archive without writing to it. The entry names belong to the archive,
    // so they are converted to QString before this.
    zip_discard(archive);
    return stats;
}

// An entry's bytes as stored (packed) or unpacked; empty when the package has no such entry.
static QByteArray readEntry(const QString &path, const QString &part, bool packed)
{
    int error = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw std::runtime_error("cannot open package");
    zip_stat_t stat;
    QByteArray data;
    if (zip_stat(archive, part.toUtf8().constData(), ZIP_FL_NOCASE, &stat) == 0) {
        const zip_uint64_t size = packed ? stat.comp_size : stat.size;
        // The flag and the size must match: with ZIP_FL_COMPRESSED the read delivers the raw
        // packed bytes, comp_size of them, otherwise the unpacked ones. The lookup ignores case
        // just as the stat call does, so both find the same entry.
        zip_file_t *file = zip_fopen(archive, part.toUtf8().constData(), ZIP_FL_NOCASE | (packed ? ZIP_FL_COMPRESSED : 0));
        data.resize(qsizetype(size));
        // A failed or short read also gives an empty result, as does an entry of zero length;
        // hasPart() tells an empty part from an absent one.
        if (!file || zip_fread(file, data.data(), size) != zip_int64_t(size))
            data.clear();
        if (file)
            zip_fclose(file);
    }
    zip_discard(archive);
    return data;
}

QByteArray DocxFixture::readPackedPart(const QString &path, const QString &part)
{
    return readEntry(path, part, true);
}

QByteArray DocxFixture::readPart(const QString &path, const QString &part)
{
    return readEntry(path, part, false);
}

// A package that cannot be opened counts as not having the part, whereas the readers above throw.
bool DocxFixture::hasPart(const QString &path, const QString &part)
{
    int error = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    const bool found = zip_name_locate(archive, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    zip_discard(archive);
    return found;
}

namespace {

// Walks the runs depth first, descending through wrappers such as hyperlinks. Paragraph properties
// are skipped because their tab stop definitions are also named w:tab and would show up as typed
// tabs. Text box content is skipped because storyText() finds its paragraphs by itself, and they
// would otherwise appear twice.
void collectText(const pugi::xml_node &node, QString &out)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const std::string name = child.name();
        if (name == "w:t")
            out += QString::fromUtf8(child.child_value());
        else if (name == "w:br")
            out += QStringLiteral("<br>");
        else if (name == "w:tab")
            out += QStringLiteral("<tab>");
        else if (name != "w:pPr" && name != "w:rPr" && name != "w:txbxContent")
            collectText(child, out);
    }
}

} // namespace

QString storyText(const pugi::xml_node &root)
{
    QStringList paragraphs;
    // Selects paragraphs at any depth, including those in tables and text boxes. An empty
    // paragraph still adds an empty piece, so the bars show the paragraph count. The body from
    // pages({"A", "B"}) yields A, a bar, the line break marker and B. Names are compared with
    // their literal w prefix.
    for (const pugi::xpath_node &p : root.select_nodes(".//w:p")) {
        QString text;
        collectText(p.node(), text);
        paragraphs << text;
    }
    return paragraphs.join(u'|');
}

QString storyText(const QByteArray &partXml)
{
    pugi::xml_document doc;
    // The parse result is not checked: empty input has no root element and gives an empty string.
    doc.load_buffer(partXml.constData(), size_t(partXml.size()));
    return storyText(doc.document_element());
}

} // namespace kelmirad::test
