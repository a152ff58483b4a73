// Reading which catalogue names a template uses in which of its five sections.
#include "DocxDocument.h"
#include "DocxFixture.h"
#include "TemplateInventory.h"

#include <gtest/gtest.h>

using kelmirad::DocxDocument;
using kelmirad::TemplateField;
using kelmirad::TemplateInventory;
using kelmirad::test::DocxFixture;

namespace {

// The text goes into the XML as it is, so it must not contain unescaped markup characters.
// xml:space="preserve" keeps blanks at the edges of the text.
QString p(const QString &text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text);
}

// The order matters: within a section the inventory lists its names in this order and spelling,
// whatever the template uses.
const QStringList Catalogue = {QStringLiteral("Brief_Datum"), QStringLiteral("Anrede"), QStringLiteral("Name"),
                               QStringLiteral("Adresse"), QStringLiteral("Ber_Name"), QStringLiteral("§18_KUNDE_NAME")};

// Goes from the fixture's bytes through the same document class that opens a .docx, so the parts
// are found by their relationships and not passed in directly.
TemplateInventory inventoryOf(const DocxFixture &fixture)
{
    const std::unique_ptr<DocxDocument> document = DocxDocument::fromBytes(fixture.bytes(), QStringLiteral("vorlage.docx"));
    return TemplateInventory::read(*document, Catalogue);
}

// Turns fields into text such as "1:Anrede, 5:Name", so a failed comparison names what was found.
std::string show(const QList<TemplateField> &fields)
{
    QStringList parts;
    for (const TemplateField &f : fields)
        parts << QStringLiteral("%1:%2").arg(f.section).arg(f.name);
    return parts.join(QStringLiteral(", ")).toStdString();
}

// Sections are numbered by place: 1 and 2 are header and footer of the first page, 3 and 4 those
// of the following pages, 5 is the body.
struct SectionCase {
    const char *label;
    DocxFixture fixture;
    bool hasPage2;
    QList<TemplateField> fields;
};

} // namespace

// Whether w:titlePg is set decides where the default header counts. Without it, the default header
// and footer are also those of the first page and appear as 1 and 2, with 3 and 4 left empty. With
// it they move to 3 and 4, and 1 and 2 come from the "first" parts alone.
TEST(TemplateInventory, EachSectionIsReadFromItsPart)
{
    // Two cases need a closer look. With w:titlePg but no "first" header, {Name} in the default
    // header counts as 3 only, because the first page then has no header. In the case with two
    // Word sections, the first section's header holds no placeholder, so {Name} can only come from
    // the header of the last one and still counts as 1.
    const QList<SectionCase> cases = {
        {"same header on every page: sections 3 and 4 do not count",
         DocxFixture()
             .header(QStringLiteral("default"), p(QStringLiteral("{Anrede}")))
             .footer(QStringLiteral("default"), p(QStringLiteral("Seite {Ber_Name}")))
             .body(p(QStringLiteral("{Brief_Datum}")) + p(QStringLiteral("Hallo {Name}"))),
         false,
         {{1, QStringLiteral("Anrede")}, {2, QStringLiteral("Ber_Name")}, {5, QStringLiteral("Brief_Datum")}, {5, QStringLiteral("Name")}}},
        {"different first page: all five sections",
         DocxFixture()
             .sectionProperties(QStringLiteral("<w:titlePg/>"))
             .header(QStringLiteral("first"), p(QStringLiteral("{Adresse}")))
             .footer(QStringLiteral("first"), p(QStringLiteral("{Brief_Datum}")))
             .header(QStringLiteral("default"), p(QStringLiteral("{Name}")))
             .footer(QStringLiteral("default"), p(QStringLiteral("{Ber_Name}")))
             .body(p(QStringLiteral("{Anrede}"))),
         true,
         {{1, QStringLiteral("Adresse")}, {2, QStringLiteral("Brief_Datum")}, {3, QStringLiteral("Name")}, {4, QStringLiteral("Ber_Name")},
          {5, QStringLiteral("Anrede")}}},
        {"different first page without a first-page header or footer",
         DocxFixture()
             .sectionProperties(QStringLiteral("<w:titlePg/>"))
             .header(QStringLiteral("default"), p(QStringLiteral("{Name}")))
             .body(p(QStringLiteral("{Anrede}"))),
         true,
         {{3, QStringLiteral("Name")}, {5, QStringLiteral("Anrede")}}},
        {"a later section's own headers count as well",
         DocxFixture()
             .part(QStringLiteral("word/erster.xml"),
                   QStringLiteral("<w:hdr %1>%2</w:hdr>").arg(QLatin1String(DocxFixture::namespaces()), p(QStringLiteral("ohne Platzhalter"))).toUtf8(),
                   QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"))
             .relationship(QStringLiteral("rIdErster"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/header"),
                           QStringLiteral("erster.xml"))
             .body(p(QStringLiteral("Abschnitt 1"))
                   + QStringLiteral("<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdErster\"/></w:sectPr></w:pPr></w:p>")
                   + p(QStringLiteral("{Anrede}")))
             .header(QStringLiteral("default"), p(QStringLiteral("{Name}"))),
         false,
         {{1, QStringLiteral("Name")}, {5, QStringLiteral("Anrede")}}},
        {"no headers, no placeholders", DocxFixture().body(p(QStringLiteral("Sehr geehrte Damen und Herren"))), false, {}},
    };
    for (const SectionCase &c : cases) {
        const TemplateInventory inventory = inventoryOf(c.fixture);
        // hasPage2 follows w:titlePg and not the parts present: it is true even where the header
        // and footer for the first page are missing.
        EXPECT_EQ(inventory.hasPage2, c.hasPage2) << c.label;
        EXPECT_EQ(inventory.fields, c.fields) << c.label << ": " << show(inventory.fields);
    }
}

// Expects the reading to join the runs of a paragraph before searching: "{ADRES" and "SE}" contain
// no complete placeholder on their own, and the bold run in between must not break the name.
TEST(TemplateInventory, NamesAreFoundAsTheFillingFindsThem)
{
    // Placeholders split over runs, in another case, in a text box; names outside the catalogue
    // and names without braces do not count; the catalogue's order and spelling are kept.
    const QString split = QStringLiteral("<w:p><w:r><w:t>{ADRES</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>SE}</w:t></w:r></w:p>");
    // The placeholder sits in a paragraph nested inside a run of the header's paragraph, so a
    // search through the outer runs' direct text alone would miss it.
    const QString textBox = QStringLiteral("<w:p><w:r><w:pict><v:shape><v:textbox><w:txbxContent>%1</w:txbxContent></v:textbox>"
                                           "</v:shape></w:pict></w:r></w:p>")
                                .arg(p(QStringLiteral("{ber_name}")));
    // Anrede is in the catalogue but has no braces, and {Unbekannt} has braces but isn't in the
    // catalogue; each fails just one of the two conditions.
    const DocxFixture fixture = DocxFixture()
                                    .header(QStringLiteral("default"), textBox)
                                    .body(p(QStringLiteral("{name} {Unbekannt} Anrede {§18_kunde_name}")) + split);
    const TemplateInventory inventory = inventoryOf(fixture);
    // The body has the order name, §18_kunde_name, ADRESSE, yet Adresse is expected before
    // §18_KUNDE_NAME because the catalogue lists it earlier. Sections come first in the sorting,
    // so Ber_Name from the header leads although it stands later in the catalogue than Name.
    const QList<TemplateField> expected = {{1, QStringLiteral("Ber_Name")},
                                           {5, QStringLiteral("Name")},
                                           {5, QStringLiteral("Adresse")},
                                           {5, QStringLiteral("§18_KUNDE_NAME")}};
    EXPECT_EQ(inventory.fields, expected) << show(inventory.fields);
}
