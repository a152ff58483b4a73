// The cursor moves of letter filling: markers, customer blocks with their paper table, typing,
// styles, inserting other documents and pictures.
#include "DocxCursor.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxFixture.h"
#include "TestFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::DocxFixture;
using kelmirad::test::storyText;
using kelmirad::test::writeFile;

namespace {

// Wraps the text in one paragraph with a single run. The preserve attribute keeps blanks at either
// end, which matters for texts such as "Gruß {UGrafik1}" that end in a blank once the placeholder
// is gone. The text goes into the XML unescaped, so it must not contain markup characters.
QString p(const QString &text) { return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text); }

// The width is in twentieths of a point. Width and right alignment are set so that a test can read
// them back from rows that the cursor appends. Both arguments are filled in by one arg call, so a
// percent sequence in the width is not replaced a second time by the text.
QString cell(const QString &text, const QString &width = QStringLiteral("2000"))
{
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr>"
                          "<w:r><w:t>%2</w:t></w:r></w:p></w:tc>")
        .arg(width, text);
}

// The block file of a customer: a heading with the customer's name and a 4-column paper table.
QString blockBody()
{
    // The ids in here resolve only together with blockFixture: rIdLink and rIdLogo through its
    // relationships, numId 1 through its numbering, the styles through its style list. The
    // bookmark name, the drawing id 1 and the list id are fixed, so inserting the block twice
    // makes them collide unless they are renewed or dropped. The body ends with an empty
    // paragraph, which separates one inserted block from the next.
    return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Blocktitel\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                          "<w:bookmarkStart w:id=\"0\" w:name=\"Kunde\"/><w:r><w:t xml:space=\"preserve\">Kunde: {§18_KUNDE_NAME} </w:t></w:r>"
                          "<w:bookmarkEnd w:id=\"0\"/><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>Hinweise</w:t></w:r></w:hyperlink>"
                          "<w:r><w:drawing><wp:inline><wp:extent cx=\"100\" cy=\"100\"/><wp:docPr id=\"1\" name=\"Logo\"/><a:graphic>"
                          "<a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rIdLogo\"/></pic:blipFill></pic:pic></a:graphicData>"
                          "</a:graphic></wp:inline></w:drawing></w:r></w:p>"
                          "<w:tbl><w:tblPr><w:tblStyle w:val=\"Papiertabelle\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"500\"/>"
                          "<w:gridCol w:w=\"4000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"1000\"/></w:tblGrid><w:tr>")
        + cell(QStringLiteral("-"), QStringLiteral("500")) + cell(QStringLiteral("{UNTERLAGEN}"), QStringLiteral("4000")) + cell(QString())
        + cell(QString(), QStringLiteral("1000")) + QStringLiteral("</w:tr></w:tbl><w:p/>");
}

// Builds a block whose parts clash with a letter on purpose. Blocktitel is based on Blockbasis and
// that on Normal, so copying only the directly used style would leave a broken chain. Normal is
// marked as default here, and a further style with the id Standard has size 40, while a letter may
// have its own Standard with another size. The last argument of the link's relationship makes its
// target external.
DocxFixture blockFixture()
{
    return DocxFixture()
        .body(blockBody())
        .styles(QStringLiteral("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                               "<w:style w:type=\"paragraph\" w:styleId=\"Blockbasis\"><w:name w:val=\"Blockbasis\"/><w:basedOn w:val=\"Normal\"/></w:style>"
                               "<w:style w:type=\"paragraph\" w:styleId=\"Blocktitel\"><w:name w:val=\"Blocktitel\"/>"
                               "<w:basedOn w:val=\"Blockbasis\"/></w:style>"
                               "<w:style w:type=\"table\" w:styleId=\"Papiertabelle\"><w:name w:val=\"Papiertabelle\"/></w:style>"
                               "<w:style w:type=\"paragraph\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>"))
        .numbering(QStringLiteral("<w:abstractNum w:abstractNumId=\"3\"><w:nsid w:val=\"1234ABCD\"/><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
                                  "</w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"3\"/></w:num>"))
        .part(QStringLiteral("word/media/image1.png"), QByteArray("PNGDATA"), QStringLiteral("image/png"))
        .relationship(QStringLiteral("rIdLogo"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
                      QStringLiteral("media/image1.png"))
        .relationship(QStringLiteral("rIdLink"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink"),
                      QStringLiteral("https://www.example.org/hinweise"), true);
}

// Gives one string per row, with the paragraphs of its cells separated by semicolons. With one
// paragraph per cell a row of four cells reads "-;Bilanz 2022;per 31.12.2022;1", an empty cell
// leaves nothing between its separators, and an unwanted extra paragraph in a cell shows up as one
// semicolon too many.
QStringList rowTexts(const pugi::xml_node &table)
{
    QStringList rows;
    // Direct children only, so rows of a nested table would not be listed as rows of this one.
    for (pugi::xml_node row : table.children("w:tr"))
        rows << storyText(row).replace(u'|', u';');
    return rows;
}

// Qt always writes a resolution into PNG files; this takes the pHYs chunk out again.
void dropPngResolution(const QString &file)
{
    // Works on the raw bytes, as the chunk can be cut out without touching the others: each PNG
    // chunk carries its own length and checksum. The assertions leave only this function, so the
    // calling test goes on after a failure here.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("pHYs");
    // Rules out a missing chunk, for which indexOf gives -1, and makes sure that the four length
    // bytes before the name exist.
    ASSERT_GT(at, 4);
    // A chunk is 4 bytes length, 4 bytes name, the data and 4 bytes checksum. The data of pHYs has
    // 9 bytes, so 21 bytes go, beginning 4 before the name that was found.
    bytes.remove(at - 4, 4 + 4 + 9 + 4);
    // The new content is 21 bytes shorter than the old, so the file is emptied before writing;
    // otherwise old bytes would remain in it.
    f.resize(0);
    f.write(bytes);
}

} // namespace

// Each test gets its own instance and with it its own temporary directory, so files with the same
// name in different tests do not meet.
class DocxCursorTest : public ::testing::Test {
protected:
    // Builds the letter in memory, without a file in the temporary directory. The fixture is taken
    // by value and gets its body last, so callers pass one that already has styles, headers or
    // footers and leave the body to this method.
    std::unique_ptr<DocxDocument> letter(const QString &body, DocxFixture fixture = DocxFixture())
    {
        return DocxDocument::fromBytes(fixture.body(body).bytes(), QStringLiteral("brief.docx"));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Removes the directory with its content when the test's instance is destroyed, so documents
    // and pictures saved through path() need no cleaning up.
    QTemporaryDir m_dir;
};

// Letter filling looks for the bare prefix first and then widens the selection to learn which
// marker it has met.
TEST_F(DocxCursorTest, FindsTheBlockMarkerAndItsWord)
{
    auto document = letter(p(QStringLiteral("Anlagen:")) + p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("Mit freundlichen Grüßen")));
    DocxCursor cursor(*document, document->body());
    ASSERT_TRUE(cursor.find(QStringLiteral("@@@")));
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("@@@"));
    // Grows the selection at its end and keeps its start, so the prefix stays part of the selected
    // text.
    cursor.extendByWord();
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("@@@UnterlagenEinzel"));
    // The word already ends at the paragraph's end, so the next step takes the paragraph mark,
    // which reads as a carriage return.
    cursor.extendByWord();
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("@@@UnterlagenEinzel\r"));

    cursor.moveToStoryStart();
    // A longer text that begins like the marker is no match, although the prefix alone is in the
    // letter.
    EXPECT_FALSE(cursor.find(QStringLiteral("@@@Sammel")));
    // The letter has "Mit freundlichen", so this passes only if upper and lower case are treated
    // alike.
    EXPECT_TRUE(cursor.find(QStringLiteral("mit FREUNDLICHEN")));
}

// Repeats find and type until nothing is left, the way several occurrences of one placeholder are
// filled. Each search goes on from where the last typing left the cursor.
TEST_F(DocxCursorTest, FindWrapsAroundTheStoryFromTheSelection)
{
    auto document = letter(p(QStringLiteral("{X} eins")) + p(QStringLiteral("zwei {X}")));
    DocxCursor cursor(*document, document->body());
    ASSERT_TRUE(cursor.find(QStringLiteral("{X}")));
    // Gives up the selection and puts the cursor before the placeholder, so the "A" is inserted in
    // front of it instead of replacing it. The text is then "A{X} eins", and the next search meets
    // the same placeholder again.
    cursor.moveToParagraphStart();
    cursor.typeText(QStringLiteral("A"));
    ASSERT_TRUE(cursor.find(QStringLiteral("{X}")));
    // Here the placeholder is still selected, so typing replaces it: "A{X} eins" becomes "AB
    // eins".
    cursor.typeText(QStringLiteral("B"));
    ASSERT_TRUE(cursor.find(QStringLiteral("{X}")));
    cursor.typeText(QStringLiteral("C"));
    // Both occurrences are replaced by now. The search has to end with false after going through
    // the story instead of running on.
    EXPECT_FALSE(cursor.find(QStringLiteral("{X}")));
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("AB eins|zwei C"));
}

// Plays through the clean-up after the last block: the marker goes together with its paragraph,
// then the empty line above it, and that line only if it really is empty.
TEST_F(DocxCursorTest, RemovingTheMarkerLineAndTheEmptyLineAboveIt)
{
    auto document = letter(p(QStringLiteral("Anlagen:")) + QStringLiteral("<w:p/>") + p(QStringLiteral("@@@UnterlagenEinzel"))
                           + p(QStringLiteral("Gruß")));
    DocxCursor cursor(*document, document->body());
    ASSERT_TRUE(cursor.find(QStringLiteral("@@@UnterlagenEinzel")));
    // The first call deletes the selected marker and leaves an empty paragraph. With nothing
    // selected the second call deletes the character after the cursor, here the paragraph mark, so
    // "Gruß" moves up into that line. The empty line above stays, hence the two separators in a
    // row.
    cursor.deleteCharacters();
    cursor.deleteCharacters();
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("Anlagen:||Gruß"));

    cursor.moveUp();
    cursor.moveToParagraphStart();
    // Tells whether a line is empty: from its start one character is selected, and in an empty
    // paragraph that is the mark itself.
    cursor.extendByCharacter();
    ASSERT_EQ(cursor.selectedText(), QStringLiteral("\r"));
    cursor.deleteCharacters();
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("Anlagen:|Gruß"));

    // A line with text is not taken for an empty one.
    cursor.moveToParagraphStart();
    // The cursor is now at the start of "Gruß", so the same probe gives a letter instead of the
    // mark, and a caller would keep the line.
    cursor.extendByCharacter();
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("G"));
}

// The mark that closes a cell or the story has no following paragraph to join with, so deleting it
// must leave everything as it is.
TEST_F(DocxCursorTest, DeletingAParagraphMarkJoinsParagraphsButNotAtCellOrStoryEnd)
{
    auto document = letter(p(QStringLiteral("Eins")) + p(QStringLiteral("Zwei"))
                           + QStringLiteral("<w:tbl><w:tr>") + cell(QStringLiteral("Zelle")) + QStringLiteral("</w:tr></w:tbl>") + p(QStringLiteral("Ende")));
    DocxCursor cursor(*document, document->body());
    ASSERT_TRUE(cursor.find(QStringLiteral("Eins")));
    // Drops the selection first. The count in the next call then runs from the paragraph's start,
    // four letters and one mark.
    cursor.moveToParagraphStart();
    cursor.deleteCharacters(5);  // "Eins" and its mark
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("Zwei|Zelle|Ende"));

    ASSERT_TRUE(cursor.find(QStringLiteral("Zelle")));
    // The first call empties the cell. The second stands before the cell's last mark and must do
    // nothing, or the text after the table would be drawn into the cell.
    cursor.deleteCharacters();
    cursor.deleteCharacters();
    ASSERT_TRUE(cursor.find(QStringLiteral("Ende")));
    cursor.deleteCharacters();
    cursor.deleteCharacters();
    // Three paragraphs are left: "Zwei", the emptied cell and the emptied last paragraph.
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("Zwei||"));
}

// The paragraph in a text box belongs to the story's paragraphs as well. When the box is deleted
// with the text around it, the story must forget that paragraph, or later replacements would still
// work on a removed node.
TEST_F(DocxCursorTest, DeletedSelectionInOneParagraphTakesItsTextBoxesAlong)
{
    const QString textBox = QStringLiteral("<w:r><w:pict><v:shape><v:textbox><w:txbxContent>") + p(QStringLiteral("Kasten {X}"))
                          + QStringLiteral("</w:txbxContent></v:textbox></v:shape></w:pict></w:r>");
    const QString body = QStringLiteral("<w:p><w:r><w:t>A</w:t></w:r>") + textBox + QStringLiteral("<w:r><w:t xml:space=\"preserve\"> {X} B</w:t></w:r></w:p>");
    struct Case {
        const char *what;
        // Number of characters added to the selected "A". The box counts as one character,
        // kObject, so 1 takes in the whole box.
        int extendBy;
        // Paragraphs in the story after deletion: 2 while the box with its own paragraph is there,
        // 1 without it.
        int paragraphs;
        QString text;
    };
    const Case cases[] = {
        {"text before the box", 0, 2, QString(QChar(DocxParagraphText::kObject)) + QStringLiteral(" {X} B")},
        {"text and the box", 1, 1, QStringLiteral(" {X} B")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto document = letter(body);
        DocxStory &story = document->body();
        // The outer paragraph and the one inside the box.
        ASSERT_EQ(story.paragraphCount(), 2);
        DocxCursor cursor(*document, story);
        ASSERT_TRUE(cursor.find(QStringLiteral("A")));
        for (int i = 0; i < c.extendBy; ++i)
            cursor.extendByCharacter();
        cursor.deleteCharacters();
        EXPECT_EQ(story.paragraphCount(), c.paragraphs);
        EXPECT_EQ(story.textAt(0).text(), c.text);
        // Each paragraph left holds the placeholder once, so the number of replacements equals the
        // number of paragraphs. A box that was deleted but still listed would give 2 instead of 1.
        EXPECT_EQ(story.replacePlaceholder(QStringLiteral("X"), QStringLiteral("1")), c.paragraphs);
    }
}

// Runs the whole filling of a letter for two customers, with the same block file and the same
// sequence of moves that depend on where the previous step left the cursor.
TEST_F(DocxCursorTest, CustomerBlocksPileUpAboveTheMarkerWithTheirPaperLines)
{
    blockFixture().save(path(QStringLiteral("@@@UnterlagenEinzelKunde.docx")));
    auto document = letter(p(QStringLiteral("Sehr geehrte Damen und Herren,")) + p(QStringLiteral("@@@UnterlagenEinzel")) + p(QStringLiteral("Gruß")),
                           DocxFixture().styles(QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/></w:style>"
                                                               "<w:style w:type=\"paragraph\" w:styleId=\"Papierzeile\"><w:name w:val=\"Papierzeile\"/></w:style>")));
    DocxStory &body = document->body();
    DocxCursor cursor(*document, body);

    struct Paper {
        QString text, date, level;
    };
    // The first customer has three papers and needs two rows more than the block's table brings;
    // the second fits into the one row that is there.
    const QList<QList<Paper>> customers = {
        {{QStringLiteral("Bilanz 2022"), QStringLiteral("per 31.12.2022"), QStringLiteral("1")},
         {QStringLiteral("Einkommensteuerbescheid"), QStringLiteral("aktuell"), QStringLiteral("2")},
         {QStringLiteral("Vermögensaufstellung"), QStringLiteral("per 30.06.2023"), QStringLiteral("1")}},
        {{QStringLiteral("Bilanz 2023"), QStringLiteral("per 31.12.2023"), QStringLiteral("0")}},
    };
    const QStringList names = {QStringLiteral("Meier"), QStringLiteral("Schulz")};
    for (int c = 0; c < customers.size(); ++c) {
        cursor.moveToStoryStart();
        ASSERT_TRUE(cursor.find(QStringLiteral("@@@")));
        // Inserting happens before the marker's paragraph, which moves down. The next block is
        // again put directly above the marker and so below the earlier ones, which gives the
        // customers' order.
        cursor.moveToParagraphStart();
        cursor.insertDocument(path(QStringLiteral("@@@UnterlagenEinzelKunde.docx")));
        // Must happen before the next block comes in. The replacement works on the whole story,
        // and at this point the newest block is the only one that still has the placeholder.
        body.replacePlaceholder(QStringLiteral("§18_KUNDE_NAME"), names[c]);
        // The search starts at the top again. Earlier tables have lost their placeholder by now,
        // so the one found belongs to the block just inserted.
        cursor.moveToStoryStart();
        ASSERT_TRUE(cursor.find(QStringLiteral("{UNTERLAGEN}")));
        // Leaves the cursor in the emptied second cell, ready for the first paper.
        cursor.deleteCharacters();
        for (int line = 0; line < customers[c].size(); ++line) {
            if (line > 0) {
                // The cursor is in the last cell of the last row here. Moving on from there
                // appends a row and enters its first cell; the second move goes to the column of
                // the papers. The first cell stays empty, as in
                // ";Einkommensteuerbescheid;aktuell;2".
                cursor.moveToNextCell();
                cursor.moveToNextCell();
            }
            cursor.typeText(customers[c][line].text);
            // Goes to the first column and back again. The text just typed has to survive both
            // moves, and the style below is applied to its cell.
            cursor.moveToPreviousCell();
            cursor.moveToNextCell();
            // The letter calls the style "Papierzeile", so the name is looked up without regard to
            // case. The paragraph gets the id as the letter spells it.
            cursor.setParagraphStyle(QStringLiteral("papierzeile"));
            cursor.moveToNextCell();
            cursor.typeText(customers[c][line].date);
            cursor.moveToNextCell();
            cursor.typeText(customers[c][line].level);
        }
    }
    cursor.moveToStoryStart();
    ASSERT_TRUE(cursor.find(QStringLiteral("@@@UnterlagenEinzel")));
    // Deletes the marker and then its paragraph mark, which leaves the cursor at the start of
    // "Gruß". One line up is the empty paragraph at the end of the last block.
    cursor.deleteCharacters();
    cursor.deleteCharacters();
    cursor.moveUp();
    cursor.moveToParagraphStart();
    cursor.extendByCharacter();
    // Stops the test before the deletion below could take a character of real text.
    ASSERT_EQ(cursor.selectedText(), QStringLiteral("\r"));
    cursor.deleteCharacters();

    const pugi::xml_node root = body.root();
    EXPECT_EQ(storyText(root).section(u'|', 0, 0), QStringLiteral("Sehr geehrte Damen und Herren,"));
    EXPECT_TRUE(storyText(root).endsWith(QStringLiteral("|Gruß")));
    const pugi::xpath_node_set tables = root.select_nodes("w:tbl");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(rowTexts(tables[0].node()), (QStringList{QStringLiteral("-;Bilanz 2022;per 31.12.2022;1"), QStringLiteral(";Einkommensteuerbescheid;aktuell;2"),
                                                      QStringLiteral(";Vermögensaufstellung;per 30.06.2023;1")}));
    EXPECT_EQ(rowTexts(tables[1].node()), QStringList{QStringLiteral("-;Bilanz 2023;per 31.12.2023;0")});
    // Appended rows are formatted like the last one: cell widths and paragraph alignment.
    const pugi::xml_node appended = tables[0].node().last_child();
    // The fourth column is 1000 wide in the block, unlike the default 2000 of the third, so a row
    // built from default cells would not pass.
    EXPECT_STREQ(appended.select_node("w:tc[4]/w:tcPr/w:tcW").node().attribute("w:w").value(), "1000");
    EXPECT_STREQ(appended.select_node("w:tc[3]/w:p/w:pPr/w:jc").node().attribute("w:val").value(), "right");
    EXPECT_STREQ(appended.select_node("w:tc[2]/w:p/w:pPr/w:pStyle").node().attribute("w:val").value(), "Papierzeile");
    // Blocks follow each other in customer order, each with its trailing empty paragraph but the last.
    EXPECT_TRUE(storyText(root).contains(QStringLiteral("Kunde: Meier Hinweise")));
    EXPECT_LT(storyText(root).indexOf(QStringLiteral("Meier")), storyText(root).indexOf(QStringLiteral("Schulz")));
    // Counts paragraphs directly in the body that have no content besides their properties. Empty
    // table cells are not direct children and do not count. Two blocks bring two such paragraphs
    // and the last was deleted, so one is left.
    EXPECT_EQ(root.select_nodes("w:p[not(node()[not(self::w:pPr)])]").size(), 1u);
}

// Looks at the saved package instead of the document in memory, since styles, lists, relationships
// and pictures are in parts of their own and must fit together there.
TEST_F(DocxCursorTest, InsertedDocumentBringsStylesListsPicturesAndLinks)
{
    blockFixture().save(path(QStringLiteral("block.docx")));
    // The bookmark has the same name as the one in the block, and Standard the same id as a block
    // style but size 22 instead of 40. Both are there to show that the letter's own version wins.
    auto document = letter(QStringLiteral("<w:p><w:bookmarkStart w:id=\"5\" w:name=\"Kunde\"/><w:bookmarkEnd w:id=\"5\"/>"
                                          "<w:r><w:t>Marke</w:t></w:r></w:p>"),
                           DocxFixture().styles(QStringLiteral("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/>"
                                                               "<w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>")));
    DocxCursor cursor(*document, document->body());
    cursor.insertDocument(path(QStringLiteral("block.docx")));
    // The second insertion from the same file shows what must be made anew, such as lists and
    // drawing ids, and what must not be doubled, such as styles.
    cursor.insertDocument(path(QStringLiteral("block.docx")));
    document->saveAs(path(QStringLiteral("brief.docx")));

    const QString saved = path(QStringLiteral("brief.docx"));
    pugi::xml_document docXml, stylesXml, numberingXml, relsXml;
    const QByteArray documentBytes = DocxFixture::readPart(saved, QStringLiteral("word/document.xml"));
    const QByteArray stylesBytes = DocxFixture::readPart(saved, QStringLiteral("word/styles.xml"));
    const QByteArray numberingBytes = DocxFixture::readPart(saved, QStringLiteral("word/numbering.xml"));
    const QByteArray relsBytes = DocxFixture::readPart(saved, QStringLiteral("word/_rels/document.xml.rels"));
    ASSERT_TRUE(docXml.load_buffer(documentBytes.constData(), size_t(documentBytes.size())));
    ASSERT_TRUE(stylesXml.load_buffer(stylesBytes.constData(), size_t(stylesBytes.size())));
    ASSERT_TRUE(numberingXml.load_buffer(numberingBytes.constData(), size_t(numberingBytes.size())));
    ASSERT_TRUE(relsXml.load_buffer(relsBytes.constData(), size_t(relsBytes.size())));

    EXPECT_EQ(storyText(docXml.document_element()).count(QStringLiteral("Kunde: {§18_KUNDE_NAME} Hinweise")), 2);
    // A new cursor stands at the start of the story, so both blocks come before the letter's own
    // text.
    EXPECT_TRUE(storyText(docXml.document_element()).endsWith(QStringLiteral("Marke")));
    // Styles: the used ones with what they are based on; the letter's own Normal stays.
    for (const char *id : {"Blocktitel", "Blockbasis", "Normal", "Papiertabelle"})
        EXPECT_EQ(stylesXml.select_nodes((std::string("//w:style[@w:styleId='") + id + "']").c_str()).size(), 1u) << id;
    EXPECT_STREQ(stylesXml.select_node("//w:style[@w:styleId='Standard']/w:rPr/w:sz").node().attribute("w:val").value(), "22");
    // The block marks its Normal as default too. It is copied without that mark, as the letter
    // must keep a single default paragraph style.
    const pugi::xpath_node_set defaults = stylesXml.select_nodes("//w:style[@w:type='paragraph'][@w:default='1']");
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_STREQ(defaults.first().node().attribute("w:styleId").value(), "Standard");
    // Lists: one new list per insertion, pointing at a copied definition.
    const pugi::xpath_node_set nums = numberingXml.select_nodes("//w:num");
    // The block has one list and was inserted twice, so there are two. With a shared list the
    // numbering of the second block would continue that of the first.
    ASSERT_EQ(nums.size(), 2u);
    for (const pugi::xpath_node &num : nums) {
        const std::string numId = num.node().attribute("w:numId").value();
        const std::string abstractId = num.node().child("w:abstractNumId").attribute("w:val").value();
        EXPECT_TRUE(numberingXml.select_node(("//w:abstractNum[@w:abstractNumId='" + abstractId + "']").c_str())) << abstractId;
        EXPECT_TRUE(docXml.select_node(("//w:numId[@w:val='" + numId + "']").c_str())) << numId;
    }
    // The nsid identifies a list definition. Two copies with the same value could be taken for one
    // list, so the copies go without it.
    EXPECT_FALSE(numberingXml.select_node("//w:nsid"));
    // Every reference resolves; the picture is in the package with its content type.
    for (const pugi::xpath_node &n : docXml.select_nodes("//@r:id | //@r:embed")) {
        const std::string id = n.attribute().value();
        const pugi::xml_node rel = relsXml.select_node(("//*[@Id='" + id + "']").c_str()).node();
        ASSERT_TRUE(rel) << id;
        if (std::string(rel.attribute("TargetMode").value()) == "External")
            EXPECT_STREQ(rel.attribute("Target").value(), "https://www.example.org/hinweise");
        else
            EXPECT_EQ(DocxFixture::readPart(saved, QStringLiteral("word/") + QString::fromUtf8(rel.attribute("Target").value())), QByteArray("PNGDATA"));
    }
    EXPECT_EQ(docXml.select_nodes("//@r:embed").size(), 2u);
    // The letter's bookmark keeps its name; the inserted ones with the same name are left out.
    EXPECT_EQ(docXml.select_nodes("//w:bookmarkStart[@w:name='Kunde']").size(), 1u);
    // The end of a left-out bookmark must go as well, or it would have no start to belong to.
    EXPECT_EQ(docXml.select_nodes("//w:bookmarkEnd").size(), 1u);
    // Drawing ids are unique.
    const pugi::xpath_node_set drawings = docXml.select_nodes("//wp:docPr");
    ASSERT_EQ(drawings.size(), 2u);
    // Both drawings had the id 1 in the block file.
    EXPECT_STRNE(drawings[0].node().attribute("id").value(), drawings[1].node().attribute("id").value());
    // Inserting a document must not add section properties to the letter.
    EXPECT_EQ(docXml.select_nodes("//w:sectPr").size(), 1u);
}

TEST_F(DocxCursorTest, InsertingAMissingOrBrokenFileFailsWithItsName)
{
    auto document = letter(p(QStringLiteral("Text")));
    DocxCursor cursor(*document, document->body());
    try {
        cursor.insertDocument(path(QStringLiteral("fehlt.docx")));
        // Reached only if nothing was thrown; it ends the test at once.
        FAIL() << "no error";
    } catch (const DocxError &error) {
        EXPECT_TRUE(error.message().contains(path(QStringLiteral("fehlt.docx"))));
    }
    // The failed insertion has left the letter's text as it was.
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("Text"));
}

TEST_F(DocxCursorTest, TypedTextTakesTheFormattingBeforeTheCursorAndBreaksParagraphs)
{
    auto document = letter(QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Text\"/><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:pPr>"
                                          "<w:r><w:rPr><w:b/></w:rPr><w:t>fett</w:t></w:r><w:r><w:t>normal</w:t></w:r></w:p><w:p>"
                                          "<w:pPr><w:rPr><w:i/></w:rPr></w:pPr></w:p>"));
    DocxCursor cursor(*document, document->body());
    // Moves the cursor to the second run first, so the following search has to come back to the
    // first one from elsewhere in the paragraph.
    ASSERT_TRUE(cursor.find(QStringLiteral("normal")));
    cursor.moveToParagraphStart();
    ASSERT_TRUE(cursor.find(QStringLiteral("fett")));
    cursor.deleteCharacters();  // the selection only
    // The carriage return splits the paragraph at the cursor. "FETT" stays in the first part, and
    // "neu " goes before the remaining "normal" in the second. The empty third paragraph gives the
    // separator at the end of the expected text.
    cursor.typeText(QStringLiteral("FETT\rneu "));
    EXPECT_EQ(storyText(document->body().root()), QStringLiteral("FETT|neu normal|"));
    const pugi::xml_node second = document->body().root().child("w:p").next_sibling("w:p");
    // The paragraph made by the split takes over the paragraph properties, here the style.
    EXPECT_STREQ(second.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Text");
    // In an empty paragraph typing takes the paragraph mark's formatting.
    auto empty = letter(QStringLiteral("<w:p><w:pPr><w:rPr><w:i/><w:ins w:id=\"1\" w:author=\"a\"/></w:rPr></w:pPr></w:p>"));
    DocxCursor emptyCursor(*empty, empty->body());
    emptyCursor.typeText(QStringLiteral("kursiv"));
    const pugi::xml_node run = empty->body().root().child("w:p").child("w:r");
    EXPECT_TRUE(run.child("w:rPr").child("w:i"));
    // In the mark's properties w:ins records that the paragraph mark itself was inserted as a
    // tracked change. That is no character formatting, so the new run must not get it.
    EXPECT_FALSE(run.child("w:rPr").child("w:ins"));
}

// Both misuses are reported by an exception rather than ignored: a cell move outside a table and a
// style name that the letter does not know.
TEST_F(DocxCursorTest, CellMovesNeedATableAndStylesMustExist)
{
    auto document = letter(p(QStringLiteral("Text")));
    DocxCursor cursor(*document, document->body());
    EXPECT_THROW(cursor.moveToNextCell(), DocxError);
    EXPECT_THROW(cursor.setParagraphStyle(QStringLiteral("Gibt es nicht")), DocxError);
}

TEST_F(DocxCursorTest, PicturesAreSizedFromPixelsAndResolution)
{
    struct Case {
        const char *format;
        int dotsPerMeter;  // 0: the file states no resolution
        // Sizes are in EMU, 914400 to the inch. 11811 dots per metre are 299.9994 dpi, so the
        // exact 914400 for 300 pixels requires rounding to 300. Without a resolution 96 dpi apply,
        // 9525 per pixel: 300 * 9525 = 2857500 and 150 * 9525 = 1428750.
        qint64 expectedWidth;
        qint64 expectedHeight;
        const char *extension;
        const char *contentType;
    };
    // 300 x 150 pixels at 300 dpi are one inch by half an inch.
    const Case cases[] = {
        {"PNG", 11811, 914400, 457200, "png", "image/png"},
        {"PNG", 0, 2857500, 1428750, "png", "image/png"},
        {"JPEG", 11811, 914400, 457200, "jpeg", "image/jpeg"},
        {"BMP", 11811, 914400, 457200, "bmp", "image/bmp"},
        {"TIFF", 11811, 914400, 457200, "tiff", "image/tiff"},
        {"GIF", 0, 9525, 9525, "gif", "image/gif"},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("unterschrift.") + QString::fromLatin1(c.extension));
        if (QByteArray(c.format) == "GIF") {
            // Qt reads GIF but does not write it: a 1 x 1 pixel GIF without resolution, at 96 dpi.
            ASSERT_TRUE(writeFile(file, QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b")));
        } else {
            QImage image(300, 150, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            if (c.dotsPerMeter) {
                image.setDotsPerMeterX(c.dotsPerMeter);
                image.setDotsPerMeterY(c.dotsPerMeter);
            }
            ASSERT_TRUE(image.save(file, c.format)) << c.format;
            // Of the formats written by Qt, only the PNG case has no resolution; the GIF takes the
            // other branch.
            if (!c.dotsPerMeter)
                dropPngResolution(file);
        }

        // A new letter for each format, so the picture is its first one and the part is called
        // image1 each time.
        auto document = letter(p(QStringLiteral("Gruß {UGrafik1}")));
        DocxCursor cursor(*document, document->body());
        ASSERT_TRUE(cursor.find(QStringLiteral("{UGrafik1}")));
        cursor.deleteCharacters();
        cursor.insertPicture(file);
        document->saveAs(path(QStringLiteral("brief.docx")));

        pugi::xml_document xml;
        const QByteArray bytes = DocxFixture::readPart(path(QStringLiteral("brief.docx")), QStringLiteral("word/document.xml"));
        ASSERT_TRUE(xml.load_buffer(bytes.constData(), size_t(bytes.size())));
        const pugi::xml_node extent = xml.select_node("//wp:inline/wp:extent").node();
        EXPECT_EQ(extent.attribute("cx").as_llong(), c.expectedWidth) << c.format;
        EXPECT_EQ(extent.attribute("cy").as_llong(), c.expectedHeight) << c.format;
        // The picture adds no text, and the blank that stood before the placeholder is kept.
        EXPECT_EQ(storyText(xml.document_element()), QStringLiteral("Gruß "));
        const QString media = QStringLiteral("word/media/image1.") + QString::fromLatin1(c.extension);
        EXPECT_TRUE(DocxFixture::hasPart(path(QStringLiteral("brief.docx")), media)) << c.format;
        EXPECT_TRUE(DocxFixture::readPart(path(QStringLiteral("brief.docx")), QStringLiteral("[Content_Types].xml")).contains(c.contentType));
    }
}

// A picture may be kept in memory between letters, but a changed file must not be answered with
// the old picture.
TEST_F(DocxCursorTest, PictureFileChangedOnDiskIsReadAgain)
{
    const QString file = path(QStringLiteral("unterschrift.png"));
    // Creates a new letter on each call, so nothing can be carried over by the document itself. It
    // returns a value, which rules out the ASSERT macros inside; hence the EXPECT for the search.
    const auto extentOfLetter = [&]() {
        auto document = letter(p(QStringLiteral("{UGrafik1}")));
        DocxCursor cursor(*document, document->body());
        EXPECT_TRUE(cursor.find(QStringLiteral("{UGrafik1}")));
        cursor.deleteCharacters();
        cursor.insertPicture(file);
        const pugi::xml_node extent = document->body().root().select_node(".//wp:inline/wp:extent").node();
        return std::make_pair(extent.attribute("cx").as_llong(), extent.attribute("cy").as_llong());
    };
    const auto save = [&](int width, int height, const QString &target) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        ASSERT_TRUE(image.save(target, "PNG"));
    };
    struct Case {
        const char *how;
        int width;
        int height;
        bool replaced;  // written beside and renamed over the old file, else written in place
    };
    // At 300 dpi every 300 pixels are an inch.
    const Case cases[] = {
        {"first read", 300, 150, false},
        {"written in place", 150, 300, false},
        {"replaced by another file of the same pixels", 600, 150, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // The replacement is first written under another name, so the old file stays untouched
        // until the rename.
        const QString target = c.replaced ? path(QStringLiteral("neu.png")) : file;
        save(c.width, c.height, target);
        if (c.replaced) {
            ASSERT_EQ(std::rename(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()), 0);
        }
        // At 300 dpi 600 x 150 pixels give 1828800 x 457200. The conversion to qint64 also gives
        // the pair the type that the lambda returns, so the two can be compared.
        const auto expected = std::make_pair(qint64(c.width) * 914400 / 300, qint64(c.height) * 914400 / 300);
        EXPECT_EQ(extentOfLetter(), expected);
        // The next letter takes the same picture, read or kept.
        EXPECT_EQ(extentOfLetter(), expected);
    }
}

// Drawing ids have to be unique across body, headers and footers, so the new one is the highest
// found anywhere plus 1.
TEST_F(DocxCursorTest, PictureTakesADrawingIdAboveEveryPartsDrawings)
{
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(path(QStringLiteral("bild.png")), "PNG"));
    // The name "G" marks the drawings that were there before and lets the inserted one be told
    // apart below.
    const auto drawing = [](int id) {
        return QStringLiteral("<w:r><w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"1\"/><wp:docPr id=\"%1\" name=\"G\"/></wp:inline></w:drawing></w:r>")
            .arg(id);
    };
    struct Case {
        const char *where;
        // An id of 0 in these three fields means that the part gets an empty paragraph and no
        // drawing. In the header case the ids are 2, 41 and 5, so 42 is expected; looking at the
        // body alone would give 3.
        int bodyId;
        int headerId;
        int footerId;
        int expected;
    };
    const Case cases[] = {
        {"none before", 0, 0, 0, 1},
        {"highest in the body", 17, 3, 5, 18},
        {"highest in the header, nested in a table", 2, 41, 5, 42},
        {"highest in the footer", 2, 3, 9, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const auto paragraph = [&](int id) { return QStringLiteral("<w:p>%1</w:p>").arg(id ? drawing(id) : QString()); };
        DocxFixture fixture;
        // The header's drawing is inside a table cell, so a search through the header's top level
        // alone would miss it.
        fixture.header(QStringLiteral("default"), QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>").arg(paragraph(c.headerId)))
            .footer(QStringLiteral("default"), paragraph(c.footerId));
        auto document = letter(paragraph(c.bodyId) + p(QStringLiteral("{UGrafik1}")), fixture);
        DocxCursor cursor(*document, document->body());
        ASSERT_TRUE(cursor.find(QStringLiteral("{UGrafik1}")));
        cursor.deleteCharacters();
        cursor.insertPicture(path(QStringLiteral("bild.png")));
        // Finds the new drawing by its name, as its id is what is being checked.
        const pugi::xml_node inserted = document->body().root().select_node(".//wp:docPr[@name!='G']").node();
        EXPECT_EQ(inserted.attribute("id").as_int(), c.expected);
    }
}

TEST_F(DocxCursorTest, UnreadablePictureFailsWithItsNameAndChangesNothing)
{
    // Starts with the PNG signature but has no image after it, so recognising the format by its
    // first bytes is not enough to accept the file.
    ASSERT_TRUE(writeFile(path(QStringLiteral("kaputt.png")), "\x89PNG\r\n\x1a\n kein Bild"));
    auto document = letter(p(QStringLiteral("Gruß")));
    DocxCursor cursor(*document, document->body());
    for (const QString &name : {QStringLiteral("kaputt.png"), QStringLiteral("fehlt.png")}) {
        try {
            cursor.insertPicture(path(name));
            // Notes the failure without leaving the test, so the second file name is tried as
            // well.
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const DocxError &error) {
            EXPECT_TRUE(error.message().contains(path(name))) << error.message().toStdString();
        }
    }
    // Searches the whole document after both attempts; a failed insertion must not leave a drawing
    // without a picture behind.
    EXPECT_FALSE(document->body().root().select_node("//w:drawing"));
}
