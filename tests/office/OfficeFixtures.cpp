/*
 * Builds test documents in memory and writes them to disk. A Word document takes three steps: the
 * paged writer makes the body XML, the parts function wraps it into a minimal package, and the ZIP
 * writer stores that. The PDF builder stands apart and returns bytes for the caller to store.
 * Nothing is shared between calls, and the writers report failure by returning false.
 */
#include "OfficeFixtures.h"

#include <QFile>

#include <zip.h>

namespace kelmirad::fixtures {

// For 2 pages, object 1 is the catalog, 2 the page tree, 3 and 4 the pages; the table and the
// trailer then count 5 entries, as entry 0 is included.
QByteArray minimalPdf(int pages)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray &body) {
        // The offset must be noted before the object is appended. The list's new size is also the
        // object's number, so the order of the calls below fixes the numbering.
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    QByteArray kids;
    // Names the pages before they are written, so they must become objects 3 and up.
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    const qsizetype xref = pdf.size();
    // A table entry is exactly 20 bytes long, hence the blank before the line break and the
    // offsets padded to ten digits.
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller, so the entries must live until
        // the archive is closed.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes the source over only when adding succeeds; on failure it still has
            // to be freed here.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // libzip reads the buffers only now.
    return zip_close(archive) == 0;
}

// The body goes in unescaped and must be well-formed XML; it may use the prefix "w", which the
// root element declares.
QList<QPair<QString, QByteArray>> docxParts(const QByteArray &bodyXml)
{
    return {
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
        {QStringLiteral("_rels/.rels"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
        {QStringLiteral("word/document.xml"),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
             + bodyXml + "</w:body></w:document>"},
    };
}

bool writePagedDocx(const QString &path, const QStringList &pageTexts)
{
    QByteArray body;
    for (int i = 0; i < pageTexts.size(); ++i) {
        // The break opens the new page's paragraph, so three texts get two breaks and no empty
        // page follows the last.
        const QByteArray pageBreak = i == 0 ? QByteArray() : QByteArray(R"(<w:br w:type="page"/>)");
        body += "<w:p><w:r>" + pageBreak + "<w:t>" + pageTexts.at(i).toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
    }
    return writeZip(path, docxParts(body));
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // The folder must exist already; an existing file is replaced.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace kelmirad::fixtures
