/*
 * Writes a set of sample Word templates as hand-built WordprocessingML and supplies values for
 * their placeholders. Small functions return XML text that is nested step by step: runs into
 * paragraphs, paragraphs into a body, header or footer, xml() around that, and writePackage adds
 * the fixed parts and saves the file. Relationship ids, style ids and part names are spelled out
 * in several functions and must agree, as nothing checks them. SampleTemplates::values returns
 * paths to files that SampleTemplates::write creates, so both need the same folder.
 */
#include "SampleTemplates.h"

#include "DocxPackage.h"

#include <QDir>
#include <QImage>
#include <cmath>


namespace kelmirad {
namespace {

// Put on the root element of each part that xml() builds, whether it uses them or not. A fragment
// with a prefix not bound here would make its part invalid XML. The blank at the end of the first
// two pieces separates the attributes once the literals are joined.
const char *const kNamespaces =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")";

// The common beginning of the relationship types: kRel plus "footer" is the type of a footer. The
// closing slash belongs to it.
const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// The common beginning of the content types, ending in a dot: with "header" and "+xml" behind it,
// it gives the type of a header part.
const QString kWml = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// The text goes in unescaped, so a caller must not pass a bare "<" or "&". Without
// xml:space="preserve" Word would drop blanks at the ends, as in "Seite " before the page number.
// Both values are put in by one arg call, so a "%1" inside the text stays as it is.
QString run(const QString &text, const QString &props = QString())
{
    return QStringLiteral("<w:r w:rsidR=\"00C4A1F2\">%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
        .arg(props.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(props), text);
}

// The properties have to be the first child of the paragraph, hence their place before the runs.
// Empty properties leave the element out, and para(QString()) gives the empty paragraph used as a
// blank line.
QString para(const QString &runs, const QString &props = QString())
{
    return QStringLiteral("<w:p>%1%2</w:p>").arg(props.isEmpty() ? QString() : QStringLiteral("<w:pPr>%1</w:pPr>").arg(props), runs);
}

// A placeholder as Word often stores it after editing: split with spell-check marks in between.
QString split(const QString &first, const QString &second)
{
    // For "{Adre" and "sse}" neither run holds the whole placeholder, so a search that looks at
    // one run at a time does not find {Adresse}. The text has to be joined across runs and past
    // the proofErr elements.
    return run(first) + QStringLiteral("<w:proofErr w:type=\"spellStart\"/>") + run(second)
         + QStringLiteral("<w:proofErr w:type=\"spellEnd\"/>");
}

// A Word field in its long form: begin, instruction, separate, last result, end. The "1" is only
// the stored result, shown until Word works out the number of the page.
QString pageField()
{
    return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
                          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
}

// The root name fills the opening and the closing tag. All three values go in with one arg call,
// so a "%" in the content is not taken for a place to fill. The bytes must be UTF-8, as the
// declaration says and the umlauts need.
QByteArray xml(const QString &root, const QString &content)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<%1 %2>%3</%1>")
        .arg(root, QLatin1String(kNamespaces), content)
        .toUtf8();
}

// Sizes are in half points: 22 is 11 pt for normal text, 14 is 7 pt for "Absender". Paragraphs and
// tables refer to the styleId, not to the name, so "Absender" and "Tabellenraster" must stay as
// the other functions write them.
QByteArray styles()
{
    return xml(QStringLiteral("w:styles"),
               QStringLiteral("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\"/>"
                              "<w:sz w:val=\"22\"/><w:lang w:val=\"de-DE\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/></w:style>"
                              "<w:style w:type=\"paragraph\" w:styleId=\"Absender\"><w:name w:val=\"Absender\"/><w:basedOn w:val=\"Standard\"/>"
                              "<w:rPr><w:sz w:val=\"14\"/></w:rPr></w:style>"
                              "<w:style w:type=\"paragraph\" w:styleId=\"Papierzeile\"><w:name w:val=\"Papierzeile\"/><w:basedOn w:val=\"Standard\"/></w:style>"
                              "<w:style w:type=\"table\" w:styleId=\"Tabellenraster\"><w:name w:val=\"Table Grid\"/><w:tblPr><w:tblBorders>"
                              "<w:top w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/>"
                              "</w:tblBorders></w:tblPr></w:style>"));
}

// The bullet list of the paper lines: a row the run adds keeps its paragraph's list, so every
// paper line gets its bullet.
QByteArray bulletNumbering()
{
    // The list is reached in two steps: a paragraph names numId 1, and that points to
    // abstractNumId 1 with the bullet. Left and hanging indent are both 284 twentieths of a point
    // (14.2 pt), so the bullet stands at the edge and the text 14.2 pt further in.
    return xml(QStringLiteral("w:numbering"),
               QStringLiteral("<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"singleLevel\"/><w:lvl w:ilvl=\"0\">"
                              "<w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u2022\"/><w:lvlJc w:val=\"left\"/>"
                              "<w:pPr><w:ind w:left=\"284\" w:hanging=\"284\"/></w:pPr></w:lvl></w:abstractNum>"
                              "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"));
}

// Puts together a complete package. Each further part needs three things: its data, a content type
// and a relationship from the document. For headers and footers the first two are made here, while
// the caller supplies the relationships in documentRels; for the bullet list all three are made
// here.
void writePackage(const QString &path, const QByteArray &document, const QList<std::pair<QString, QByteArray>> &headersFooters,
                  const QString &documentRels, bool withBullets = false)
{
    DocxPackage package;
    QString overrides;
    QString rels = documentRels;
    if (withBullets) {
        package.write(QStringLiteral("word/numbering.xml"), bulletNumbering());
        // Without its own Override the part would get the default type for "xml", which is plain
        // application/xml and does not mark it as a numbering part.
        overrides += QStringLiteral("<Override PartName=\"/word/numbering.xml\" ContentType=\"%1numbering+xml\"/>").arg(kWml);
        rels += QStringLiteral("<Relationship Id=\"rIdNumbering\" Type=\"%1numbering\" Target=\"numbering.xml\"/>").arg(kRel);
    }
    for (const auto &[name, data] : headersFooters) {
        package.write(QStringLiteral("word/") + name, data);
        // The type follows from the file name: "header1.xml" becomes a header, and a name that
        // does not begin with "header" becomes a footer. Names in the list therefore have to keep
        // to this pattern.
        overrides += QStringLiteral("<Override PartName=\"/word/%1\" ContentType=\"%2%3+xml\"/>")
                         .arg(name, kWml, name.startsWith(QLatin1String("header")) ? QStringLiteral("header") : QStringLiteral("footer"));
    }
    package.write(QStringLiteral("[Content_Types].xml"),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
                                 "<Override PartName=\"/word/document.xml\" ContentType=\"%1document.main+xml\"/>"
                                 "<Override PartName=\"/word/styles.xml\" ContentType=\"%1styles+xml\"/>"
                                 "<Override PartName=\"/word/settings.xml\" ContentType=\"%1settings+xml\"/>%2</Types>")
                      .arg(kWml, overrides)
                      .toUtf8());
    package.write(QStringLiteral("_rels/.rels"),
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                             "Target=\"word/document.xml\"/></Relationships>"));
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                 "<Relationship Id=\"rIdStyles\" Type=\"%1styles\" Target=\"styles.xml\"/>"
                                 "<Relationship Id=\"rIdSettings\" Type=\"%1settings\" Target=\"settings.xml\"/>%2</Relationships>")
                      .arg(kRel, rels)
                      .toUtf8());
    package.write(QStringLiteral("word/document.xml"), document);
    package.write(QStringLiteral("word/styles.xml"), styles());
    package.write(QStringLiteral("word/settings.xml"),
                  xml(QStringLiteral("w:settings"), QStringLiteral("<w:zoom w:percent=\"100\"/><w:proofState w:spelling=\"clean\" w:grammar=\"clean\"/>"
                                                                    "<w:defaultTabStop w:val=\"708\"/>")));
    package.saveTo(path);
}

// Measures are in twentieths of a point, about 567 to the centimetre: 11906 by 16838 is A4, the
// top margin of 2268 is 4 cm, the left one of 1417 is 2.5 cm. titlePg makes Word use the "first"
// header and footer on page one. The element has to be the last one in the body.
QString sectionProperties(const QString &references)
{
    return QStringLiteral("<w:sectPr>%1<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"2268\" w:right=\"1134\" w:bottom=\"1134\" "
                          "w:left=\"1417\" w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/><w:titlePg/></w:sectPr>")
        .arg(references);
}

// The format requires a paragraph in each cell, and an empty text still gives one. The width is
// filled in before the paragraph, so a "%" in the cell's text is not searched again.
QString paperCell(const QString &text, int width, const QString &paragraphProps = QString())
{
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>%2</w:tc>").arg(width).arg(para(run(text), paragraphProps));
}

// The letterhead, the recipient and the adviser's details stand in the header of page one, not in
// the body, so filling a letter has to reach the header parts as well. {GST_Bezeichnung_lang} and
// {Adresse} are split over two runs, while other runs hold several placeholders at once.
QString firstPageHeader()
{
    return para(run(QStringLiteral("{Spk_Name}"), QStringLiteral("<w:b/><w:sz w:val=\"32\"/>")), QStringLiteral("<w:jc w:val=\"right\"/>"))
         + para(split(QStringLiteral("{GST_Bezeich"), QStringLiteral("nung_lang}")) + run(QStringLiteral(" · {GST_Strasse} {GST_Haus_Nr}"))
                    + run(QStringLiteral(" · {GST_Postleitzahl} {GST_Ort}")),
                QStringLiteral("<w:pStyle w:val=\"Absender\"/>"))
         + para(QString()) + para(run(QStringLiteral("{Anrede}"))) + para(split(QStringLiteral("{Adre"), QStringLiteral("sse}"))) + para(QString())
         + para(run(QStringLiteral("Ihr Ansprechpartner: {Ber_Titel} {Beratername}")), QStringLiteral("<w:jc w:val=\"right\"/>"))
         + para(run(QStringLiteral("Telefon {Ber_Telefon} · Telefax {Ber_Telefax}")), QStringLiteral("<w:jc w:val=\"right\"/>"))
         + para(run(QStringLiteral("{Ber_E_Mail}")), QStringLiteral("<w:jc w:val=\"right\"/>"));
}

// The ids are those of pageRelationships. The "first" pair takes effect through titlePg in
// sectionProperties, and "default" serves the pages after it.
QString pageReferences()
{
    return QStringLiteral("<w:headerReference w:type=\"first\" r:id=\"rIdH1\"/><w:headerReference w:type=\"default\" r:id=\"rIdH2\"/>"
                          "<w:footerReference w:type=\"first\" r:id=\"rIdF1\"/><w:footerReference w:type=\"default\" r:id=\"rIdF2\"/>");
}

// One arg call replaces all four "%1". The targets are relative to the "word" folder and must be
// the names that headersAndFooters gives its parts.
QString pageRelationships()
{
    return QStringLiteral("<Relationship Id=\"rIdH1\" Type=\"%1header\" Target=\"header1.xml\"/>"
                          "<Relationship Id=\"rIdH2\" Type=\"%1header\" Target=\"header2.xml\"/>"
                          "<Relationship Id=\"rIdF1\" Type=\"%1footer\" Target=\"footer1.xml\"/>"
                          "<Relationship Id=\"rIdF2\" Type=\"%1footer\" Target=\"footer2.xml\"/>")
        .arg(kRel);
}

// Part 1 of each kind belongs to the first page, part 2 to the following pages, as
// pageRelationships and pageReferences assign them. Only the parts for the following pages carry a
// page number.
QList<std::pair<QString, QByteArray>> headersAndFooters()
{
    const QString followingHeader = para(run(QStringLiteral("{Spk_Name} · Schreiben an {Anrede} {Name} · Seite ")) + pageField());
    // Shared by both lines of the first footer. The style comes before the alignment because the
    // schema fixes the order of paragraph properties.
    const QString footerLine = QStringLiteral("<w:pStyle w:val=\"Absender\"/><w:jc w:val=\"center\"/>");
    const QString firstFooter =
        para(run(QStringLiteral("{Spk_Name} · {GST_Bezeichnung_lang} · {GST_Strasse} {GST_Haus_Nr} · {GST_Postleitzahl} {GST_Ort}")), footerLine)
        + para(run(QStringLiteral("Telefon {GST_Telefon} · E-Mail {GST_E_Mail} · {GST_Online}")), footerLine);
    const QString followingFooter = para(run(QStringLiteral("Seite ")) + pageField(), QStringLiteral("<w:jc w:val=\"center\"/>"));
    return {{QStringLiteral("header1.xml"), xml(QStringLiteral("w:hdr"), firstPageHeader())},
            {QStringLiteral("header2.xml"), xml(QStringLiteral("w:hdr"), followingHeader)},
            {QStringLiteral("footer1.xml"), xml(QStringLiteral("w:ftr"), firstFooter)},
            {QStringLiteral("footer2.xml"), xml(QStringLiteral("w:ftr"), followingFooter)}};
}

// The adviser's and the clerk's signature lines stand side by side, the clerk's at the middle of the line.
QString signatureColumns()
{
    // 4820 twentieths of a point are 241 pt, about 8.5 cm. The text is 11906 - 1417 - 1134 = 9355
    // wide, so the stop lies just past its middle at 4677.
    return QStringLiteral("<w:tabs><w:tab w:val=\"left\" w:pos=\"4820\"/></w:tabs>");
}

// The body of a letter; single and collective letters differ in their text and block marker.
QString letterBody(bool collective)
{
    // Stands alone in its paragraph. The block files that write() creates begin with the same
    // text, for example "@@@UnterlagenEinzel" and "@@@UnterlagenEinzelKunde.docx", so the two
    // spellings must change together.
    const QString marker = collective ? QStringLiteral("@@@UnterlagenSammel") : QStringLiteral("@@@UnterlagenEinzel");
    const QString request =
        collective ? QStringLiteral("für die Kreditengagements der nachfolgend genannten Personen sind wir nach § 18 KWG verpflichtet, uns die "
                                    "wirtschaftlichen Verhältnisse regelmäßig offenlegen zu lassen. Bitte reichen Sie uns die folgenden "
                                    "Unterlagen bis zum {Datum1} ein:")
                   : QStringLiteral("nach dem Kreditwesengesetz sind wir verpflichtet, uns die wirtschaftlichen Verhältnisse unserer "
                                    "Kreditnehmer offenlegen zu lassen. Bitte reichen Sie uns deshalb die folgenden Unterlagen bis zum "
                                    "{Datum1} ein:");
    // Mixes the forms in which a placeholder can occur: split over runs, inside a bookmark,
    // several in one run, or alone in a paragraph. The bookmark's start and end belong together
    // through the id 0. The section properties close the body and bring in the headers and
    // footers, so a letter must be written together with those parts.
    return para(run(QStringLiteral("{GST_Ort}, den ")) + split(QStringLiteral("{Brief_"), QStringLiteral("Datum}")), QStringLiteral("<w:jc w:val=\"right\"/>"))
         + para(QString()) + para(run(QStringLiteral("Offenlegung Ihrer wirtschaftlichen Verhältnisse nach § 18 KWG"), QStringLiteral("<w:b/>")))
         + para(run(QStringLiteral("Personennummer ")) + QStringLiteral("<w:bookmarkStart w:id=\"0\" w:name=\"Empf_Personen_Nr\"/>")
                + run(QStringLiteral("{Empf_Personen_Nr}")) + QStringLiteral("<w:bookmarkEnd w:id=\"0\"/>"))
         + para(run(QStringLiteral("{Variable1}"))) + para(QString()) + para(run(QStringLiteral("{Briefanrede_1}")) + run(QStringLiteral(" {Briefanrede_2}")))
         + para(run(request)) + para(run(marker)) + para(run(QStringLiteral("{Infotext}")))
         + para(run(QStringLiteral("Gehen die Unterlagen bis zum {Datum2} nicht ein, müssen wir Sie erneut erinnern; eine Kündigung nach "
                                   "Nr. 19 AGB behalten wir uns nach dem {Datum3} vor.")))
         + para(run(QStringLiteral("{Infotext2}"))) + para(run(QStringLiteral("{Memo}")))
         + para(run(QStringLiteral("Für Fragen steht Ihnen {Ber_Anrede} {Ber_Name} ({Ber_Kopfstelle}, {Ber_Servicecenter}) unter {Ber_Telefon} "
                                   "gern zur Verfügung. Ihre Unterlagen bearbeitet {Sachbearbeitername}, {SB_VTel} "
                                   "{SB_Telefon}, {SB_VFax} {SB_Telefax}, {SB_E_Mail}.")))
         + para(QString()) + para(run(QStringLiteral("Mit freundlichen Grüßen"))) + para(run(QStringLiteral("{Spk_Name}")))
         + para(run(QStringLiteral("{UGrafik1}"))) + para(run(QStringLiteral("{Unterschrift1}")))
         + para(run(QStringLiteral("{Beratername}")) + run(QStringLiteral("\t{Sachbearbeitername}")), signatureColumns())
         + para(run(QStringLiteral("{Ber_Funktion}")) + run(QStringLiteral("\t{SB_Funktion}")), signatureColumns())
         + sectionProperties(pageReferences());
}

// A customer block: who it is for, then the paper table whose lines the run types.
QString blockBody(bool ownCustomer)
{
    // The two captions use different sets of placeholders: the customer's own ones with the prefix
    // "§18_KUNDE_", or those of the recipient, which the letter's header uses in part too.
    const QString caption = ownCustomer ? QStringLiteral("Für {§18_KUNDE_ANREDE} {§18_KUNDE_TITEL} {§18_KUNDE_VORNAME} {§18_KUNDE_NAME} "
                                                         "{§18_KUNDE_NAMENSER} (Personennummer {§18_KUNDE_PERSONEN_NR}):")
                                        : QStringLiteral("Für {Anrede} {Titel} {Empf_Vorname} {Name}:");
    // The columns add up to the table's width: 200 + 5400 + 2400 + 1000 = 9000, which fits the
    // text width of 9355. Each cell repeats its column's width, so a change has to be made in both
    // places. The numId 1 in the second cell needs the numbering part, so blocks are written with
    // withBullets set.
    const QString table = QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"Tabellenraster\"/><w:tblW w:w=\"9000\" w:type=\"dxa\"/></w:tblPr>"
                                         "<w:tblGrid><w:gridCol w:w=\"200\"/><w:gridCol w:w=\"5400\"/><w:gridCol w:w=\"2400\"/><w:gridCol w:w=\"1000\"/>"
                                         "</w:tblGrid><w:tr>")
                        + paperCell(QString(), 200)
                        + paperCell(QStringLiteral("{UNTERLAGEN}"), 5400, QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"))
                        + paperCell(QString(), 2400) + paperCell(QString(), 1000) + QStringLiteral("</w:tr></w:tbl>");
    // Empty references: a block has no headers or footers, in line with the empty list that
    // write() passes for it.
    return para(run(caption, QStringLiteral("<w:b/>"))) + table + para(QString()) + sectionProperties(QString());
}

// For short texts without headers or bullets. It adds the section properties itself, so the body
// must come without them, unlike those of letterBody and blockBody, which end with their own.
void writeSimple(const QString &path, const QString &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writePackage(path, xml(QStringLiteral("w:document"), QStringLiteral("<w:body>%1</w:body>").arg(body + sectionProperties(QString()))), {},
                 QString());
}

} // namespace

// Built once at the first call and kept until the program ends, so the reference stays valid. The
// order counts: write() pairs the first name with the text on annual accounts and the second with
// the one on tax papers, and values() points to the first.
const QStringList &SampleTemplates::infotexts()
{
    static const QStringList names = {QStringLiteral("Hinweis Jahresabschluss.docx"), QStringLiteral("Hinweis Steuerunterlagen.docx")};
    return names;
}

// Creates two letters, four customer blocks, two info texts and the signature as a document and as
// a picture. Returns the path of the single letter.
QString SampleTemplates::write(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (const bool collective : {false, true}) {
        const QString name = collective ? QStringLiteral("Sammelbrief.docx") : QStringLiteral("Einzelbrief.docx");
        // The letter's body refers to ids such as rIdH1, so the parts and their relationships have
        // to be passed along with it.
        writePackage(dir.filePath(name), xml(QStringLiteral("w:document"), QStringLiteral("<w:body>%1</w:body>").arg(letterBody(collective))),
                     headersAndFooters(), pageRelationships());
        const QString marker = collective ? QStringLiteral("@@@UnterlagenSammel") : QStringLiteral("@@@UnterlagenEinzel");
        // With the outer loop this gives four files: "Einzel" and "Sammel", each with "Kunde" and
        // "Empf". The contents depend on the second choice alone, so both "Kunde" files have the
        // same body.
        for (const bool own : {true, false}) {
            writePackage(dir.filePath(marker + (own ? QStringLiteral("Kunde.docx") : QStringLiteral("Empf.docx"))),
                         xml(QStringLiteral("w:document"), QStringLiteral("<w:body>%1</w:body>").arg(blockBody(own))), {}, QString(), true);
        }
    }

    const QString infoFolder = dir.filePath(QStringLiteral("Infotext"));
    writeSimple(QDir(infoFolder).filePath(infotexts().at(0)),
                para(run(QStringLiteral("Hinweis: Bitte reichen Sie Jahresabschlüsse vollständig mit Anhang und Lagebericht ein."),
                         QStringLiteral("<w:i/>"))));
    writeSimple(QDir(infoFolder).filePath(infotexts().at(1)),
                para(run(QStringLiteral("Hinweis: Steuerbescheide genügen in Kopie; bitte fügen Sie die Anlagen zur Einkommensteuererklärung bei."),
                         QStringLiteral("<w:i/>"))));

    const QString signatureFolder = dir.filePath(QStringLiteral("Unterschrift"));
    // Also creates the folder "Unterschrift". It has to come before the picture is saved, since
    // QImage::save does not create folders.
    writeSimple(QDir(signatureFolder).filePath(QStringLiteral("Unterschrift.docx")),
                para(run(QStringLiteral("(elektronisch erstellt, ohne Unterschrift gültig)"), QStringLiteral("<w:sz w:val=\"16\"/>"))));
    QImage signature(600, 150, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background must be filled before the line is
    // drawn.
    signature.fill(Qt::white);
    // Draws a dark blue sine curve as the signature. The height swings by 30 around 75, so y stays
    // between 45 and 105 and inside the 150 rows; at x = 20 it is 75 + int(21.5) = 96. The margin
    // of 20 pixels keeps x inside the 600 columns.
    for (int x = 20; x < 580; ++x)
        signature.setPixel(x, 75 + int(30 * std::sin(x / 25.0)), qRgb(0, 0, 128));
    // 11811 dots per metre are 300 dpi, which makes the 600 by 150 pixels 2 by 0.5 inches. A
    // program that goes by the resolution would otherwise place the picture in another size.
    signature.setDotsPerMeterX(11811);
    signature.setDotsPerMeterY(11811);
    signature.save(QDir(signatureFolder).filePath(QStringLiteral("Unterschrift.png")), "PNG");
    return dir.filePath(QStringLiteral("Einzelbrief.docx"));
}

QString SampleTemplates::institute()
{
    return QStringLiteral("Sparkasse Musterstadt");
}

// The keys are the placeholder names without their braces and must match the templates letter for
// letter. The folder has to be the one given to write(), because two of the values are paths into
// it.
QMap<QString, QString> SampleTemplates::values(const QString &folder)
{
    QMap<QString, QString> v;
    v[QStringLiteral("Spk_Name")] = QStringLiteral("Sparkasse Nordhafen");
    v[QStringLiteral("GST_Bezeichnung_lang")] = QStringLiteral("Geschäftsstelle Am Markt");
    v[QStringLiteral("GST_Bezeichnung_kurz")] = QStringLiteral("GS Markt");
    v[QStringLiteral("GST_Strasse")] = QStringLiteral("Marktplatz");
    v[QStringLiteral("GST_Haus_Nr")] = QStringLiteral("3");
    v[QStringLiteral("GST_Postleitzahl")] = QStringLiteral("24103");
    v[QStringLiteral("GST_Ort")] = QStringLiteral("Kiel");
    v[QStringLiteral("Anrede")] = QStringLiteral("Herrn");
    // An empty value is still an entry, which differs from a name that is not in the map. Put in
    // literally, it leaves the blanks around it: "{Anrede} {Titel} {Empf_Vorname}" then has two
    // blanks in a row.
    v[QStringLiteral("Titel")] = QString();
    v[QStringLiteral("Empf_Vorname")] = QStringLiteral("Jürgen");
    v[QStringLiteral("Name")] = QStringLiteral("Meier-Lüdenscheidt");
    v[QStringLiteral("Empf_Namenserw")] = QString();
    // The "\v" is the character Word uses for a line break inside a paragraph, so street and town
    // form two lines of one paragraph.
    v[QStringLiteral("Adresse")] = QStringLiteral("Holstenstraße 12\v24103 Kiel");
    v[QStringLiteral("Beratername")] = QStringLiteral("Anna Schulz");
    v[QStringLiteral("Ber_Telefon")] = QStringLiteral("0431 123-4567");
    v[QStringLiteral("Brief_Datum")] = QStringLiteral("15.03.2024");
    v[QStringLiteral("Briefanrede_1")] = QStringLiteral("Sehr geehrter Herr Meier-Lüdenscheidt,");
    v[QStringLiteral("Briefanrede_2")] = QString();
    // The letters also name {Datum2} and {Datum3}, which have no entry here, so a run with these
    // values meets placeholders without a value.
    v[QStringLiteral("Datum1")] = QStringLiteral("30.04.2024");
    v[QStringLiteral("Ber_Anrede")] = QStringLiteral("Frau");
    v[QStringLiteral("Ber_Name")] = QStringLiteral("Schulz");
    // Has the same break character right after the "@", so a break can also fall inside a value
    // that has no blanks.
    v[QStringLiteral("Ber_E_Mail")] = QStringLiteral("anna.schulz@\vsparkasse-nordhafen.de");
    v[QStringLiteral("Ber_Funktion")] = QStringLiteral("Firmenkundenberaterin");
    v[QStringLiteral("Memo")] = QString();
    v[QStringLiteral("§18_KUNDE_ANREDE")] = QStringLiteral("Herrn");
    v[QStringLiteral("§18_KUNDE_VORNAME")] = QStringLiteral("Jürgen");
    v[QStringLiteral("§18_KUNDE_NAME")] = QStringLiteral("Meier-Lüdenscheidt");
    v[QStringLiteral("§18_KUNDE_PERSONEN_NR")] = QStringLiteral("1234567890");
    // A path, not a text: it leads to the picture that write() saves, while {UGrafik1} stands
    // alone in its paragraph of the letter.
    v[QStringLiteral("UGrafik1")] = QDir(folder).filePath(QStringLiteral("Unterschrift/Unterschrift.png"));
    // Likewise a path, here to the first info text document. The name is taken from infotexts(),
    // so it follows a renaming there.
    v[QStringLiteral("Infotext")] = QDir(folder).filePath(QStringLiteral("Infotext/") + infotexts().at(0));
    return v;
}

} // namespace kelmirad
