/*
 * Builds small Word and Excel list templates in memory, fills them with a few rows and compares
 * the result cell by cell. A test writes the template's bytes into a temporary folder, loads it
 * from there into a report, and lets the report write an output file that is then opened again as
 * a ZIP of XML parts. Marker cells such as {#Detail} or {#Gruppe X} turn a table row into a band,
 * and other braces are placeholders for columns, counts or parameters. Further tests cover what
 * loading refuses, which field names checkFields accepts, and how sortListRows orders texts.
 */
#include "DocxFixture.h"
#include "DocxListTemplate.h"
#include "ListTemplateError.h"
#include "XlsxListTemplate.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace kelmirad;
using kelmirad::test::DocxFixture;

namespace {

// The text is escaped because it lands inside XML: "A & B" has to arrive as "A &amp; B" or the
// part would not parse. xml:space keeps blanks at either end of the text, which a word processor
// may otherwise drop.
QString p(const QString &text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text.toHtmlEscaped());
}

// A cell that already starts with "<w:p" is taken as finished paragraph XML and goes in unescaped;
// other text is wrapped by p(). An empty string still gets its paragraph, since a Word cell must
// hold at least one.
QString tr(const QStringList &cells)
{
    QString xml = QStringLiteral("<w:tr>");
    for (const QString &c : cells)
        xml += QStringLiteral("<w:tc>") + (c.startsWith(QLatin1String("<w:p")) ? c : p(c)) + QStringLiteral("</w:tc>");
    return xml + QStringLiteral("</w:tr>");
}

// The grid declares two columns whatever the rows hold, so the one-cell rows of some tests get the
// same grid.
QString tbl(const QList<QStringList> &rows)
{
    QString xml = QStringLiteral("<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>");
    for (const QStringList &r : rows)
        xml += tr(r);
    return xml + QStringLiteral("</w:tbl>");
}

// Three rows for two letters: DokumentID 1 twice and DokumentID 2 once. A plain count therefore
// gives 3 and a distinct count over DokumentID gives 2, so the two cannot be mixed up unnoticed.
// The last row has no date and no address, to show what empty values leave behind.
ListRows letterRows()
{
    ListRows rows;
    rows.columns = {QStringLiteral("DokumentID"), QStringLiteral("Nachname"), QStringLiteral("Unterlagentext"),
                    QStringLiteral("StichtagDate"), QStringLiteral("Adresse")};
    // The index is rebuilt after the columns are assigned, because it is the columns that it has
    // to reflect.
    rows.rebuildIndex();
    const QDateTime d1(QDate(2023, 12, 31), QTime(0, 0));
    const QDateTime d2(QDate(2024, 3, 31), QTime(0, 0));
    rows.rows = {{1, QStringLiteral("Krüger"), QStringLiteral("Bilanz"), d1, QStringLiteral("Hauptstraße 1\n34117 Kassel")},
                 {1, QStringLiteral("Krüger"), QStringLiteral("Selbstauskunft"), d2, QStringLiteral("Hauptstraße 1\n34117 Kassel")},
                 {2, QStringLiteral("Özkan"), QStringLiteral("Rentenbescheid"), QVariant(), QString()}};
    return rows;
}

// GoogleTest makes a new fixture object for each test, so each has its own temporary folder, which
// goes away together with the object. Equal file names in different tests do not meet.
class ListTemplates : public ::testing::Test {
protected:
    // Writing under a name that already exists replaces the content, and the loops below rely on
    // that when they reuse one name for all their cases. The local QFile closes on return, so the
    // bytes are on disk before the caller loads the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // In the flattened text each table cell ends with a bar, so an empty cell still shows as a
    // lone "|" and the expected strings also pin down the number of cells.
    QString body(const QString &path) { return test::storyText(DocxFixture::readPart(path, QStringLiteral("word/document.xml"))); }
    QTemporaryDir dir;
};

// Traces one group level through the three rows: group head, two details and foot for letter 1,
// then head, one detail and foot for letter 2, then the totals once.
TEST_F(ListTemplates, GroupsDetailFootersAndTotalsFollowTheRowsInOrder)
{
    DocxFixture docx;
    // The page header names the first row and counts all rows; the title placeholder is split over
    // two runs as Writer saves typed text.
    docx.header(QStringLiteral("default"), QStringLiteral("<w:p><w:r><w:t>Liste {param</w:t></w:r><w:r><w:b/><w:t>Sparkassenname}</w:t></w:r>"
                                                          "<w:r><w:t> {Anzahl} Zeilen</w:t></w:r></w:p>"));
    // The marker stands at the start of a row's first cell and is gone from the output. {Anzahl}
    // counts within its band: 2 and then 1 in the group foot, 3 in the totals and in the page
    // header. The last row has no marker and is copied once, after the totals.
    docx.body(tbl({{QStringLiteral("{#Kopf}Brief"), QStringLiteral("Unterlage")},
                   {QStringLiteral("{#Gruppe DokumentID}{DokumentID} {Nachname}"), QStringLiteral("{Adresse}")},
                   {QStringLiteral("{#Detail}"), QStringLiteral("{Unterlagentext} {StichtagDate}")},
                   {QStringLiteral("{#Gruppenfuß DokumentID}Papiere: {Anzahl}"), QString()},
                   {QStringLiteral("{#Summe}Briefe: {Anzahl:DokumentID}"), QStringLiteral("Zeilen: {Anzahl}")},
                   {QStringLiteral("Ende"), QString()}}));
    const QString path = write(QStringLiteral("t.docx"), docx.bytes());
    const auto report = DocxListTemplate::load(path);
    ListParams params;
    params.set(QStringLiteral("paramSparkassenname"), QStringLiteral("Sparkasse Kassel"));
    const QString out = dir.filePath(QStringLiteral("out.docx"));
    report->fill(letterRows(), params, out);

    // The line break in the address becomes a break inside the cell. For Özkan the empty address
    // leaves an empty cell, and the missing date leaves the blank that stood between the two
    // placeholders, hence "Rentenbescheid " with its trailing space.
    EXPECT_EQ(body(out), QStringLiteral("Brief|Unterlage|"
                                        "1 Krüger|Hauptstraße 1<br>34117 Kassel|"
                                        "|Bilanz 31.12.2023|"
                                        "|Selbstauskunft 31.03.2024|"
                                        "Papiere: 2||"
                                        "2 Özkan||"
                                        "|Rentenbescheid |"
                                        "Papiere: 1||"
                                        "Briefe: 2|Zeilen: 3|"
                                        "Ende|"));
    const QByteArray header = DocxFixture::readPart(out, QStringLiteral("word/header1.xml"));
    EXPECT_EQ(test::storyText(header), QStringLiteral("Liste Sparkasse Kassel 3 Zeilen"));
    // The heading row repeats on each page.
    EXPECT_TRUE(DocxFixture::readPart(out, QStringLiteral("word/document.xml")).contains("<w:tblHeader"));
}

// The inner group names the outer key first and then its own, and its foot row comes before the
// outer one. A foot shows the values of the group it closes: "/Krüger" is written although the
// next row already belongs to Özkan.
TEST_F(ListTemplates, NestedGroupsCloseInnerFirstAndAnEmptyListKeepsHeadingAndTotals)
{
    DocxFixture docx;
    docx.body(tbl({{QStringLiteral("{#Kopf}Kopf"), QString()},
                   {QStringLiteral("{#Gruppe Nachname}{Nachname}"), QString()},
                   {QStringLiteral("{#Gruppe Nachname DokumentID}Brief {DokumentID}"), QString()},
                   {QStringLiteral("{#Detail}{Unterlagentext}"), QString()},
                   {QStringLiteral("{#Gruppenfuß Nachname DokumentID}/Brief"), QString()},
                   {QStringLiteral("{#Gruppenfuß Nachname}/{Nachname}"), QString()},
                   {QStringLiteral("{#Summe}{Anzahl}"), QString()}}));
    const auto report = DocxListTemplate::load(write(QStringLiteral("n.docx"), docx.bytes()));
    const QString out = dir.filePath(QStringLiteral("n-out.docx"));
    report->fill(letterRows(), ListParams(), out);
    EXPECT_EQ(body(out), QStringLiteral("Kopf||Krüger||Brief 1||Bilanz||Selbstauskunft||/Brief||/Krüger||"
                                        "Özkan||Brief 2||Rentenbescheid||/Brief||/Özkan||3|"));

    // The same loaded report is filled a second time, so the first fill must leave the template as
    // it was. Without rows no group opens and no detail is written; heading and totals stay, with
    // a count of 0. The output path is reused and gets replaced.
    ListRows none = letterRows();
    none.rows.clear();
    report->fill(none, ListParams(), out);
    EXPECT_EQ(body(out), QStringLiteral("Kopf||0|"));
}

// The first cell's text of every row, table by table, of the filled body.
QList<QStringList> firstCellsByTable(const QByteArray &documentXml)
{
    // pugixml compares element names literally, prefix included, so "w:body" and "w:tbl" are found
    // only if the filled part keeps the "w" prefix.
    pugi::xml_document doc;
    doc.load_buffer(documentXml.constData(), size_t(documentXml.size()));
    QList<QStringList> tables;
    // Walking by sibling name passes over whatever stands between two tables, so a separating
    // paragraph does not end the search.
    for (pugi::xml_node t = doc.document_element().child("w:body").child("w:tbl"); t; t = t.next_sibling("w:tbl")) {
        QStringList cells;
        for (pugi::xml_node row = t.child("w:tr"); row; row = row.next_sibling("w:tr"))
            cells << test::storyText(row.child("w:tc"));
        tables << cells;
    }
    return tables;
}

// Checks where a long list is cut into several tables. From 300 rows on a table ends at the next
// outer group, from 600 on an inner group will do, and a group marked "zusammen" is not cut. With
// outer sizes 400, 5, 300 and 5 the first table ends at row 400. The second has only 5 rows at row
// 405, so it goes on to 705, and the last one takes the remaining 5.
TEST_F(ListTemplates, LongListsGoOnInTablesOfAFewHundredRowsBetweenGroups)
{
    // Outer groups of the given sizes, each split into inner groups of `inner` rows.
    const struct {
        const char *what;
        // Null leaves out both group bands, so the template then has just the heading, the row
        // before the bands and the detail row.
        const char *outerMarker;
        QVector<int> outerSizes;
        // 0 means no inner groups. 1000 is larger than any outer group here, so each outer group
        // then has exactly one inner group and only outer boundaries are left to cut at.
        int inner;
        QVector<int> tableStarts;   // the first list row of every table
        bool markedHeading;          // {#Kopf}, or a row the template itself repeats on every page
    } cases[] = {
        {"without groups a table ends after 300 rows", nullptr, {650}, 0, {0, 300, 600}, true},
        {"a long outer group runs on to its end", "{#Gruppe Aussen}", {400, 5, 300, 5}, 1000, {0, 400, 705}, false},
        {"after 600 rows an inner group may begin a table", "{#Gruppe Aussen}", {800}, 100, {0, 600}, true},
        {"but not inside a group kept together", "{#Gruppe Aussen zusammen}", {800}, 100, {0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QStringList> bands = {{QStringLiteral("%1Kopf").arg(c.markedHeading ? QStringLiteral("{#Kopf}") : QString()), QString()},
                                    {QStringLiteral("Vorspann"), QString()}};
        if (c.outerMarker) {
            bands << QStringList{QString::fromUtf8(c.outerMarker) + QStringLiteral("G {Aussen}"), QString()};
            // Inner numbers start again at 0 in each outer group, so the inner band is keyed by
            // both fields: A0/0 and A1/0 are different groups.
            bands << QStringList{QStringLiteral("{#Gruppe Aussen Innen}I {Innen}"), QString()};
        }
        bands << QStringList{QStringLiteral("{#Detail}{Zeile}"), QString()};
        QString table = tbl(bands);
        // Without {#Kopf} the first row is marked as a repeating heading in the template's own
        // XML. The 6 is the length of "<w:tr>", and the first match is the heading row because
        // tbl() writes the rows in order.
        if (!c.markedHeading)
            table.replace(table.indexOf(QLatin1String("<w:tr>")), 6, QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>"));
        DocxFixture docx;
        docx.body(table);
        ListRows rows;
        rows.columns = {QStringLiteral("Aussen"), QStringLiteral("Innen"), QStringLiteral("Zeile")};
        rows.rebuildIndex();
        // Rows are numbered through across the outer groups, from Z0000 on, since the size is read
        // before the row is added. With sizes 400, 5, 300 and 5 the row Z0400 is the first of A1
        // and has inner number 0 again.
        for (int g = 0; g < c.outerSizes.size(); ++g)
            for (int i = 0; i < c.outerSizes[g]; ++i)
                rows.rows.push_back({QStringLiteral("A%1").arg(g), c.inner > 0 ? i / c.inner : 0,
                                     QStringLiteral("Z%1").arg(rows.rows.size(), 4, 10, QLatin1Char('0'))});
        const QString out = dir.filePath(QStringLiteral("long.docx"));
        DocxListTemplate::load(write(QStringLiteral("long-t.docx"), docx.bytes()))->fill(rows, ListParams(), out);

        const QList<QStringList> tables = firstCellsByTable(DocxFixture::readPart(out, QStringLiteral("word/document.xml")));
        QVector<int> starts;
        QStringList details;
        // Detail cells are told from group heads by their first letter: "Z0000" against "G A0" and
        // "I 0". The first detail met in a table records how many details came before it, which is
        // that table's first list row, for example 300 for the second table of the first case.
        for (int t = 0; t < tables.size(); ++t) {
            // Only the first table holds the rows before the bands; every table begins with the heading.
            EXPECT_EQ(tables[t].value(0), QStringLiteral("Kopf"));
            // Both sides are booleans, so this fails when the row is missing from the first table
            // as well as when it turns up in a later one. value() yields an empty string for a
            // table that is too short, where an index would be out of range.
            EXPECT_EQ(tables[t].value(1) == QStringLiteral("Vorspann"), t == 0);
            for (const QString &cell : tables[t])
                if (cell.startsWith(QLatin1Char('Z'))) {
                    if (starts.size() <= t)
                        starts << int(details.size());
                    details << cell;
                }
        }
        EXPECT_EQ(starts, c.tableStarts);
        // Fatal on a mismatch, because the loop below indexes details by list row. The loop then
        // proves that no row was lost, doubled or moved at a cut.
        ASSERT_EQ(details.size(), rows.count());
        for (int r = 0; r < rows.count(); ++r)
            ASSERT_EQ(details[r], rows.rows[r].at(2).toString());
    }
}

// The faulty templates are refused by load() itself, before rows or columns are involved. Read
// together, the cases give the band order: heading rows, group heads from outer to inner, the
// detail row, group feet from inner to outer. A foot needs its head, a group needs a field, and an
// unknown marker is an error rather than plain text.
TEST_F(ListTemplates, BandsThatDoNotFitTogetherAreRefusedNamingTheFile)
{
    const struct {
        const char *name;
        QList<QStringList> rows;
    } cases[] = {
        {"footer without header", {{QStringLiteral("{#Detail}x")}, {QStringLiteral("{#Gruppenfuß Nachname}")}}},
        {"footer before detail", {{QStringLiteral("{#Gruppe Nachname}")}, {QStringLiteral("{#Gruppenfuß Nachname}")}, {QStringLiteral("{#Detail}")}}},
        {"no detail", {{QStringLiteral("{#Gruppe Nachname}")}}},
        {"unknown marker", {{QStringLiteral("{#Fuss}")}, {QStringLiteral("{#Detail}")}}},
        {"heading after bands", {{QStringLiteral("{#Detail}")}, {QStringLiteral("{#Kopf}")}}},
        {"outer footer first", {{QStringLiteral("{#Gruppe A}")}, {QStringLiteral("{#Gruppe A B}")}, {QStringLiteral("{#Detail}")},
                                 {QStringLiteral("{#Gruppenfuß A}")}, {QStringLiteral("{#Gruppenfuß A B}")}}},
        {"group without field", {{QStringLiteral("{#Gruppe}")}, {QStringLiteral("{#Detail}")}}},
    };
    for (const auto &c : cases) {
        const QString path = write(QStringLiteral("bad.docx"), DocxFixture().body(tbl(c.rows)).bytes());
        // A template that loads is recorded as a non-fatal failure, so the remaining cases still
        // run; the case name in the output tells them apart.
        try {
            DocxListTemplate::load(path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ListTemplateError &e) {
            EXPECT_EQ(e.kind(), ListTemplateError::Kind::Unreadable) << c.name;
            // The message has to hold the full path as it was passed to load().
            EXPECT_TRUE(e.message().contains(path)) << c.name << ": " << e.message().toStdString();
        }
    }
}

// Goes through the common ListTemplate::load, where the tests above call one format's loader
// directly. The three files fail for different reasons: a Word name on something that is no ZIP, a
// readable ZIP without a workbook, and a file extension of neither format. Here the message need
// only hold the file name, not the path.
TEST_F(ListTemplates, FilesThatAreNoTemplateAreRefused)
{
    const QString text = write(QStringLiteral("liste.docx"), "kein ZIP");
    const QString noWorkbook = write(QStringLiteral("liste.xlsx"), DocxFixture::zip({{QStringLiteral("a.txt"), "x"}}));
    const QString other = write(QStringLiteral("liste.rtm"), "x");
    for (const QString &path : {text, noWorkbook, other}) {
        try {
            ListTemplate::load(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const ListTemplateError &e) {
            EXPECT_EQ(e.kind(), ListTemplateError::Kind::Unreadable);
            EXPECT_TRUE(e.message().contains(QFileInfo(path).fileName())) << e.message().toStdString();
        }
    }
}

// Loading succeeds for each of these templates; unknown names come to light only when checkFields
// compares them with the list's columns. Names match without regard to case, and a field inside a
// function such as {Anzahl:Kunde} is checked as well. A name starting with "param" is no free
// pass: paramUsername is accepted and paramPasswort is not. Braces around text with blanks are no
// placeholder.
TEST_F(ListTemplates, EveryFieldMustBeAColumnOfTheList)
{
    const QStringList columns = letterRows().columns;
    const struct {
        QString text;
        QString field;   // empty: accepted
    } cases[] = {
        {QStringLiteral("{Nachname} {nachname} {Anzahl} {Summe:DokumentID} {paramUsername}"), QString()},
        {QStringLiteral("{Vorname}"), QStringLiteral("Vorname")},
        {QStringLiteral("{Anzahl:Kunde}"), QStringLiteral("Kunde")},
        {QStringLiteral("{paramPasswort}"), QStringLiteral("paramPasswort")},
        {QStringLiteral("{ kein Feld } {a b}"), QString()},
    };
    for (const auto &c : cases) {
        DocxFixture docx;
        docx.body(tbl({{QStringLiteral("{#Detail}") + c.text}}));
        const auto report = DocxListTemplate::load(write(QStringLiteral("f.docx"), docx.bytes()));
        try {
            // Coming back normally is right only for a case without an expected field. When it
            // throws, the error has to name the very field, without braces or function: "Kunde"
            // for {Anzahl:Kunde}.
            report->checkFields(columns);
            EXPECT_TRUE(c.field.isEmpty()) << c.text.toStdString();
        } catch (const ListTemplateError &e) {
            EXPECT_EQ(e.kind(), ListTemplateError::Kind::InvalidField);
            EXPECT_EQ(e.field(), c.field) << c.text.toStdString();
        }
    }
    // A group key counts as a field too.
    DocxFixture grouped;
    grouped.body(tbl({{QStringLiteral("{#Gruppe Filiale}")}, {QStringLiteral("{#Detail}")}}));
    const auto report = DocxListTemplate::load(write(QStringLiteral("g.docx"), grouped.bytes()));
    // The detail row has no placeholder at all, so the group key Filiale is the only thing that
    // can be refused.
    EXPECT_THROW(report->checkFields(columns), ListTemplateError);
}

// The Nr column does not take part in the sort; it merely identifies the rows afterwards. The
// first sort key is spelled "nachname" against the column "Nachname", so keys too are found
// without regard to case.
TEST_F(ListTemplates, TextsSortWithoutRegardToCaseWithUmlautsBesideTheirLetters)
{
    ListRows rows;
    rows.columns = {QStringLiteral("Nachname"), QStringLiteral("StichtagDate"), QStringLiteral("Nr")};
    rows.rebuildIndex();
    const QDateTime early(QDate(2023, 1, 1), QTime(0, 0)), late(QDate(2024, 1, 1), QTime(0, 0));
    rows.rows = {{QStringLiteral("Zander"), early, 1}, {QStringLiteral("Özkan"), early, 2}, {QStringLiteral("adler"), early, 3},
                 {QStringLiteral("Ober"), early, 4},   {QStringLiteral("Adler"), late, 5},   {QStringLiteral("Äbel"), early, 6},
                 {QStringLiteral("Bauer"), QVariant(), 7}};
    // The flag of each key asks for descending order. The date decides only between equal names:
    // "Adler" (5, 2024) and "adler" (3, 2023) count as equal, so the later date goes first.
    // Bauer's missing date has nothing to be compared with.
    sortListRows(rows, {{QStringLiteral("nachname"), false}, {QStringLiteral("StichtagDate"), true}});
    QStringList order;
    for (const auto &r : rows.rows)
        order << r.at(2).toString();
    // Äbel before Adler (b before d); both Adler rows by key date, latest first; Ö beside O.
    EXPECT_EQ(order, (QStringList{"6", "5", "3", "7", "4", "2", "1"}));
}

// An XLSX template as a spreadsheet program writes it: shared strings, a styled detail row,
// a totals row below it with a merged range, and the print titles.
const QByteArray kStrings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>{paramSparkassenname}</t></si><si><t>Brief</t></si><si><r><t>Unter</t></r><r><t>lage</t></r></si>"
    "<si><t>{#Detail}{DokumentID}</t></si><si><t>{Nachname}: {Unterlagentext}</t></si><si><t>{StichtagDate}</t></si>"
    "<si><t>Summe</t></si><si><t>{Anzahl}</t></si></sst>";

// Packs the smallest set of parts that makes a workbook. Cells refer to the shared strings by
// position, from 0: A3 holds 3, the string with the {#Detail} marker, and B4 holds 7, the count.
// Passing other strings changes what the cells mean while the sheet stays the same, as long as the
// number and order of the strings are kept.
QByteArray workbook(const QByteArray &strings = kStrings)
{
    // Row 3 is the detail row and row 4 the totals with the merged range B4:C4. The style numbers
    // 2 and 3 are there to be found again in the output; the package has no styles part.
    const QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<dimension ref=\"A1:C4\"/><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"3\" t=\"s\"><v>3</v></c><c r=\"B3\" t=\"s\"><v>4</v></c><c r=\"C3\" s=\"2\" t=\"s\"><v>5</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>6</v></c><c r=\"B4\" s=\"3\" t=\"s\"><v>7</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B4:C4\"/></mergeCells></worksheet>";
    // One name lies wholly above the detail row (the print titles, row 2) and one spans it (the
    // print area, rows 1 to 4), so that one has to stay and the other has to grow.
    const QByteArray book =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"L\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets><definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">L!$2:$2</definedName>"
        "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">L!$A$1:$C$4</definedName></definedNames></workbook>";
    return DocxFixture::zip(
        {{QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
         {QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>"},
         {QStringLiteral("xl/workbook.xml"), book},
         {QStringLiteral("xl/sharedStrings.xml"), strings},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

// Three rows turn detail row 3 into rows 3, 4 and 5, and the totals move down by two, from row 4
// to row 6. The merged range and the end of the print area move along, from 4 to 6, while the
// print titles in row 2 stay.
TEST_F(ListTemplates, XlsxDetailRowRepeatsWithRealValuesAndMovesTheRowsBelow)
{
    const auto report = XlsxListTemplate::load(write(QStringLiteral("t.xlsx"), workbook()));
    ListParams params;
    params.set(QStringLiteral("paramSparkassenname"), QStringLiteral("Sparkasse & Co"));
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    report->fill(letterRows(), params, out);

    pugi::xml_document sheet;
    ASSERT_TRUE(sheet.load_string(DocxFixture::readPart(out, QStringLiteral("xl/worksheets/sheet1.xml")).constData()));
    QStringList cells;
    for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            // A cell keeps its content either in "v", as a number or a shared string's position,
            // or as inline text under "is". Reading both lets one list cover filled and untouched
            // cells.
            const QString value = c.child("v") ? QString::fromUtf8(c.child("v").text().get())
                                               : QString::fromUtf8(c.child("is").child("t").text().get());
            // A missing attribute leaves its place empty, so "A3  3 1" reads as no type, style 3,
            // value 1. All four values go into one arg() call, so a percent sign in a cell's text
            // is not taken for a place marker.
            cells << QStringLiteral("%1 %2 %3 %4")
                         .arg(QString::fromUtf8(c.attribute("r").value()), QString::fromUtf8(c.attribute("t").value()),
                              QString::fromUtf8(c.attribute("s").value()), value);
        }
    // 45291 is 31.12.2023 as a spreadsheet day; the empty key date stays an empty cell with its style.
    EXPECT_EQ(cells, (QStringList{"A1 inlineStr  Sparkasse & Co", "A2 s  1", "B2 s  2",
                                  "A3  3 1", "B3 inlineStr  Krüger: Bilanz", "C3  2 45291",
                                  "A4  3 1", "B4 inlineStr  Krüger: Selbstauskunft", "C4  2 45382",
                                  "A5  3 2", "B5 inlineStr  Özkan: Rentenbescheid", "C5  2 ",
                                  "A6 s  6", "B6  3 3"}));
    EXPECT_STREQ(sheet.document_element().child("mergeCells").child("mergeCell").attribute("ref").value(), "B6:C6");
    const QByteArray book = DocxFixture::readPart(out, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains("L!$2:$2")) << book.constData();
    EXPECT_TRUE(book.contains("L!$A$1:$C$6")) << book.constData();

    // With no rows the detail row vanishes and the totals move up from row 4 to row 3, with a
    // count of 0 in the second cell. The sheet is loaded again because the document still holds
    // the first result.
    ListRows none = letterRows();
    none.rows.clear();
    report->fill(none, params, out);
    ASSERT_TRUE(sheet.load_string(DocxFixture::readPart(out, QStringLiteral("xl/worksheets/sheet1.xml")).constData()));
    QStringList rowsLeft;
    for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row"))
        rowsLeft << QString::fromUtf8(row.attribute("r").value());
    EXPECT_EQ(rowsLeft, (QStringList{"1", "2", "3"}));
    EXPECT_STREQ(sheet.document_element().child("sheetData").find_child_by_attribute("row", "r", "3").child("c").next_sibling().child("v").text().get(), "0");
}

// Both variants come from editing the shared strings. Dropping the marker leaves row 3 an ordinary
// row. Putting it in place of "Summe" makes row 4 a second detail row.
TEST_F(ListTemplates, XlsxWithoutOrWithTwoDetailRowsIsRefused)
{
    QByteArray none = kStrings;
    none.replace("{#Detail}", "");
    QByteArray two = kStrings;
    two.replace("<si><t>Summe</t></si>", "<si><t>{#Detail}</t></si>");
    for (const QByteArray &bytes : {workbook(none), workbook(two)})
        EXPECT_THROW(XlsxListTemplate::load(write(QStringLiteral("x.xlsx"), bytes)), ListTemplateError);
}

} // namespace
