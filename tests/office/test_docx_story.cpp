// Find and replace in stories: placeholders split over runs, values with breaks, the empty-value
// rule, bookmarks, and which header or footer each template section is.
#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxFixture.h"
#include "DocxXml.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::DocxFixture;
using kelmirad::test::storyText;

namespace {

// The markup goes through the zip package and fromBytes(), so a test works on a document that was
// really read, not on a hand-built tree. The pugi nodes taken from it are mere handles into that
// tree, so the returned pointer has to stay alive as long as they are used.
std::unique_ptr<DocxDocument> documentWithBody(const QString &body)
{
    return DocxDocument::fromBytes(DocxFixture().body(body).bytes(), QStringLiteral("brief.docx"));
}

// In the text form the expectations use, "|" stands between paragraphs, <br> for a line break and
// <tab> for a tab. An empty paragraph shows as nothing between two bars: "X||" is X followed by
// two empty paragraphs.
QString bodyText(DocxDocument &document) { return storyText(document.body().root()); }

// Raw format adds no indentation or line ends, so a test can look for an exact piece of markup.
// Entities appear here as they would in the saved file, whereas child_value() gives them decoded.
QString xmlOf(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// The text is put into the markup as it is, so an ampersand or angle bracket would have to be
// escaped by the caller. xml:space="preserve" marks blanks at the edges as content; cases such as
// "{Titel} Meier" depend on blanks being counted exactly.
QString p(const QString &text) { return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text); }

} // namespace

// The placeholder lies in three pieces, "{Ber_", "Na" and "me}", each in a run of its own. Between
// them stand a proofing mark and a bookmark start, and the last piece is wrapped in a tracked
// insertion. The search has to join the text across all of this, and it ignores case, as
// "{ber_name}" must match "{Ber_Name}".
TEST(DocxStory, ReplacesPlaceholderSplitOverRunsWithProofingMarksAndBookmarks)
{
    auto document = documentWithBody(QStringLiteral(
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Herr {Ber_</w:t></w:r>"
        "<w:proofErr w:type=\"spellStart\"/><w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:i/></w:rPr><w:t>Na</w:t></w:r>"
        "<w:bookmarkStart w:id=\"7\" w:name=\"Marke\"/><w:ins w:id=\"3\" w:author=\"X\"><w:r><w:t>me}</w:t></w:r></w:ins>"
        "<w:r><w:t xml:space=\"preserve\"> aus Kiel</w:t></w:r><w:bookmarkEnd w:id=\"7\"/><w:proofErr w:type=\"spellEnd\"/></w:p>"));

    // The value is plain text, not markup: & and < are passed unescaped, and the serialised form
    // checked at the end of this test must hold &amp; and &lt; instead.
    EXPECT_EQ(document->body().replaceAll(QStringLiteral("{ber_name}"), QStringLiteral("Müller & Söhne <GmbH>")), 1);

    EXPECT_EQ(bodyText(*document), QStringLiteral("Herr Müller & Söhne <GmbH> aus Kiel"));
    const pugi::xml_node paragraph = document->body().root().child("w:p");
    // The value sits in a bold run, like the "{" it replaced; nothing of the italic piece is left.
    const pugi::xml_node valueRun = paragraph.find_node([](const pugi::xml_node &n) {
        // child_value() returns decoded UTF-8, hence the comparison with the plain value. It also
        // requires the whole value to stand in a single w:t; a value spread over the old three
        // runs would not be found.
        return std::string(n.name()) == "w:t" && std::string(n.child_value()) == "Müller & Söhne <GmbH>";
    }).parent();
    EXPECT_TRUE(valueRun.child("w:rPr").child("w:b"));
    EXPECT_FALSE(paragraph.find_node([](const pugi::xml_node &n) { return std::string(n.name()) == "w:i"; }));
    // The bookmark starts inside the replaced text, between "Na" and "me}". If it went away with
    // the runs around it, the w:bookmarkEnd further on would have no partner.
    EXPECT_TRUE(paragraph.child("w:bookmarkStart"));
    EXPECT_TRUE(paragraph.child("w:bookmarkEnd"));
    EXPECT_TRUE(xmlOf(paragraph).contains(QStringLiteral("Müller &amp; Söhne &lt;GmbH&gt;")));
}

// The value contains the placeholder it replaces. The search therefore has to go on behind the
// inserted text: starting again at its beginning would find {Name} inside "[{Name}]" and never
// end. The count of 3 is two matches in the first paragraph and one in the second.
TEST(DocxStory, ReplacesEveryOccurrenceIgnoringCaseAndContinuesAfterTheValue)
{
    auto document = documentWithBody(p(QStringLiteral("{Name}, {NAME}")) + p(QStringLiteral("und {name}")));
    EXPECT_EQ(document->body().replaceAll(QStringLiteral("{Name}"), QStringLiteral("[{Name}]")), 3);
    EXPECT_EQ(bodyText(*document), QStringLiteral("[{Name}], [{Name}]|und [{Name}]"));
}

TEST(DocxStory, ValuesBecomeBreaksTabsAndParagraphs)
{
    struct Case {
        QString value;
        QString expected;
    };
    // Far longer than any real address, to show that a value arrives whole, without being cut at
    // some length.
    const QString longValue(20000, u'x');
    // \v becomes a line break within the paragraph, \t a tab, and \r a new paragraph. \r\n counts
    // as one paragraph end, so "eins\rzwei\r\ndrei" gives three paragraphs and not four. The
    // control character \x01 is dropped, since XML 1.0 does not allow it even as an entity.
    const Case cases[] = {
        {QStringLiteral("Zeile 1\vZeile 2"), QStringLiteral("A Zeile 1<br>Zeile 2 B")},
        {QStringLiteral("a\tb"), QStringLiteral("A a<tab>b B")},
        {QStringLiteral("eins\rzwei\r\ndrei"), QStringLiteral("A eins|zwei|drei B")},
        {QStringLiteral("ohne\x01Steuerzeichen"), QStringLiteral("A ohneSteuerzeichen B")},
        {longValue, QStringLiteral("A ") + longValue + QStringLiteral(" B")},
    };
    for (const Case &c : cases) {
        // The placeholder is split after "{Adr", and text stands on both sides of it. When the
        // value brings paragraph ends, "A " has to stay in the first paragraph and " B" has to
        // move to the last one.
        auto document = documentWithBody(QStringLiteral(
            "<w:p><w:pPr><w:pStyle w:val=\"Adresse\"/></w:pPr><w:r><w:rPr><w:u w:val=\"single\"/></w:rPr>"
            "<w:t xml:space=\"preserve\">A {Adr</w:t></w:r><w:r><w:t xml:space=\"preserve\">esse} B</w:t></w:r></w:p>"));
        // replacePlaceholder() takes the name without braces, unlike replaceAll(), which takes the
        // text to search for as it stands.
        document->body().replacePlaceholder(QStringLiteral("Adresse"), c.value);
        // The message shows 40 characters at most, or a failure of the long case would print all
        // 20000.
        EXPECT_EQ(bodyText(*document), c.expected) << c.value.left(40).toStdString();
        // New paragraphs keep the paragraph's style.
        for (const pugi::xpath_node &n : document->body().root().select_nodes("w:p"))
            EXPECT_STREQ(n.node().child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Adresse");
    }
}

// An empty value takes more than the placeholder with it. Alone in its paragraph, it removes the
// paragraph; followed by a blank, it removes that blank, so "{Titel} Meier" becomes "Meier"
// without a gap in front. With other text on the line, as in "x{Titel}", the paragraph stays and
// just the placeholder goes.
TEST(DocxStory, EmptyValueRemovesPlaceholderAndItsLineOrBlank)
{
    struct Case {
        const char *what;
        QString body;
        QString expected;
    };
    // In WordprocessingML a table cell has to end with a paragraph. That is why the last paragraph
    // of a cell is emptied but kept ("X||"), while an inner one disappears ("X|Y|"). The empty
    // paragraph the cases add behind the table accounts for the final bar.
    const QString cell = QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>");
    // The exceptions matter most here. The first paragraph of the story is emptied but stays,
    // giving "|B", and so does the only one, while the last one goes if another stands before it.
    // Of two placeholder lines in a row just one disappears: the matches would share the paragraph
    // end between them and may not overlap, so "A||B" keeps one empty line.
    const Case cases[] = {
        {"alone on its line", p(QStringLiteral("A")) + p(QStringLiteral("{Titel}")) + p(QStringLiteral("B")), QStringLiteral("A|B")},
        {"alone, split over runs",
         p(QStringLiteral("A")) + QStringLiteral("<w:p><w:r><w:t>{Ti</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r><w:t>tel}</w:t></w:r></w:p>")
             + p(QStringLiteral("B")),
         QStringLiteral("A|B")},
        {"alone as the story's last paragraph", p(QStringLiteral("A")) + p(QStringLiteral("{Titel}")), QStringLiteral("A")},
        {"followed by a blank", p(QStringLiteral("{Titel} Meier")), QStringLiteral("Meier")},
        {"inside a sentence", p(QStringLiteral("Herr {Titel}Meier")), QStringLiteral("Herr Meier")},
        {"with other text on the line", p(QStringLiteral("A")) + p(QStringLiteral("x{Titel}")) + p(QStringLiteral("B")), QStringLiteral("A|x|B")},
        {"only paragraph of the story", p(QStringLiteral("{Titel}")), QString()},
        {"first paragraph of the story", p(QStringLiteral("{Titel}")) + p(QStringLiteral("B")), QStringLiteral("|B")},
        {"last paragraph of a cell", cell.arg(p(QStringLiteral("X")) + p(QStringLiteral("{Titel}"))) + p(QString()), QStringLiteral("X||")},
        {"inner paragraph of a cell", cell.arg(p(QStringLiteral("X")) + p(QStringLiteral("{Titel}")) + p(QStringLiteral("Y"))) + p(QString()),
         QStringLiteral("X|Y|")},
        {"two lines in a row: matches do not overlap",
         p(QStringLiteral("A")) + p(QStringLiteral("{Titel}")) + p(QStringLiteral("{titel}")) + p(QStringLiteral("B")), QStringLiteral("A||B")},
    };
    for (const Case &c : cases) {
        auto document = documentWithBody(c.body);
        // Two blanks instead of an empty string: a value made of blanks alone counts as empty too.
        // If it were inserted as it is, the line would stay in place and look empty.
        document->body().replacePlaceholder(QStringLiteral("Titel"), QStringLiteral("  "));
        EXPECT_EQ(bodyText(*document), c.expected) << c.what;
    }
}

// The removed paragraph holds both ends of a bookmark. They have to move elsewhere before the
// paragraph is deleted, or the bookmark would vanish from the document along with the line.
TEST(DocxStory, RemovedLineKeepsItsBookmarksInTheDocument)
{
    auto document = documentWithBody(p(QStringLiteral("A"))
                                     + QStringLiteral("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Zeile\"/><w:r><w:t>{Titel}</w:t></w:r>"
                                                      "<w:bookmarkEnd w:id=\"1\"/></w:p>")
                                     + p(QStringLiteral("B")));
    // This time the value is a null QString, which follows the same rule as the blanks above. The
    // removed line still counts as one replacement.
    EXPECT_EQ(document->body().replacePlaceholder(QStringLiteral("Titel"), QString()), 1);
    EXPECT_EQ(bodyText(*document), QStringLiteral("A|B"));
    // A path beginning with // searches from the root of the tree, not from the node it is called
    // on. So the test demands that the markers still exist but leaves open which paragraph took
    // them in.
    EXPECT_TRUE(document->body().root().select_node("//w:bookmarkStart[@w:name='Zeile']"));
    EXPECT_TRUE(document->body().root().select_node("//w:bookmarkEnd[@w:id='1']"));
}

// The same placeholder occurs three times: split over two runs inside the bookmark, behind the
// bookmark in the same paragraph, and in the next paragraph. The limits are therefore positions
// within the paragraph's text; replacing in the whole paragraph that holds the bookmark would give
// a count of 2.
TEST(DocxStory, ReplacesOnlyInsideTheBookmark)
{
    auto document = documentWithBody(
        QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Nr. </w:t></w:r><w:bookmarkStart w:id=\"4\" w:name=\"Empf_Personen_Nr\"/>"
                       "<w:r><w:t>{Empf_</w:t></w:r><w:r><w:t>Personen_Nr}</w:t></w:r><w:bookmarkEnd w:id=\"4\"/>"
                       "<w:r><w:t xml:space=\"preserve\"> {Empf_Personen_Nr}</w:t></w:r></w:p>")
        + p(QStringLiteral("{Empf_Personen_Nr}")));

    EXPECT_EQ(document->body().replaceInBookmark(QStringLiteral("empf_personen_nr"), QStringLiteral("{Empf_Personen_Nr}"),
                                                 QStringLiteral("4711")),
              1);
    EXPECT_EQ(bodyText(*document), QStringLiteral("Nr. 4711 {Empf_Personen_Nr}|{Empf_Personen_Nr}"));
    // -1 means that there is no such bookmark, which keeps this case apart from a count of
    // replacements.
    EXPECT_EQ(document->body().replaceInBookmark(QStringLiteral("Fehlt"), QStringLiteral("{X}"), QStringLiteral("1")), -1);
    EXPECT_TRUE(document->body().hasBookmark(QStringLiteral("EMPF_PERSONEN_NR")));
    EXPECT_FALSE(document->body().hasBookmark(QStringLiteral("Fehlt")));
}

// The markers are children of the body here, standing between paragraphs instead of inside one.
// The range then covers whole paragraphs: two matches in the first and one in the second make 3,
// and the paragraph behind the end marker keeps its {X}.
TEST(DocxStory, BookmarkAroundWholeParagraphs)
{
    auto document = documentWithBody(QStringLiteral("<w:bookmarkStart w:id=\"2\" w:name=\"Block\"/>") + p(QStringLiteral("{X} und {X}"))
                                     + p(QStringLiteral("{X}")) + QStringLiteral("<w:bookmarkEnd w:id=\"2\"/>") + p(QStringLiteral("{X}")));
    EXPECT_EQ(document->body().replaceInBookmark(QStringLiteral("Block"), QStringLiteral("{X}"), QStringLiteral("ja")), 3);
    EXPECT_EQ(bodyText(*document), QStringLiteral("ja und ja|ja|{X}"));
}

// Word picks the header by two switches, and the lookup has to follow it. Without a title page,
// the first page shows the default header even if a "first" one is in the package. With even and
// odd headers switched on, page two is an even page, so the following header is the "even" one.
TEST(DocxStory, SectionsMapToTheHeadersAndFootersWordShows)
{
    const QString first = p(QStringLiteral("{KopfErste}"));
    const QString following = p(QStringLiteral("{KopfFolge}"));
    const QString even = p(QStringLiteral("{KopfGerade}"));

    struct Case {
        bool titlePage;
        bool evenAndOdd;
        DocxSection section;
        QString expected;  // empty: no story
    };
    // The fixture has no "even" footer. With both switches on, the following footer is therefore
    // no story at all, and the lookup must not fall back to the default footer, because Word would
    // not show that one on page two.
    const Case cases[] = {
        {true, false, DocxSection::FirstPageHeader, QStringLiteral("{KopfErste}")},
        {true, false, DocxSection::FollowingHeader, QStringLiteral("{KopfFolge}")},
        {true, false, DocxSection::FirstPageFooter, QStringLiteral("{FussErste}")},
        {true, false, DocxSection::FollowingFooter, QStringLiteral("{FussFolge}")},
        {false, false, DocxSection::FirstPageHeader, QStringLiteral("{KopfFolge}")},
        {false, false, DocxSection::FollowingHeader, QStringLiteral("{KopfFolge}")},
        {true, true, DocxSection::FollowingHeader, QStringLiteral("{KopfGerade}")},
        {true, true, DocxSection::FollowingFooter, QString()},
        {true, false, DocxSection::Body, QStringLiteral("{Brief_Datum}")},
    };
    for (const Case &c : cases) {
        DocxFixture fixture;
        // All header parts are present in every case, so the result depends on the switches alone
        // and not on which parts exist.
        fixture.body(p(QStringLiteral("{Brief_Datum}")))
            .header(QStringLiteral("first"), first)
            .header(QStringLiteral("default"), following)
            .header(QStringLiteral("even"), even)
            .footer(QStringLiteral("first"), p(QStringLiteral("{FussErste}")))
            .footer(QStringLiteral("default"), p(QStringLiteral("{FussFolge}")));
        // The title page switch belongs to the section properties, whereas the even and odd switch
        // below is a setting of the whole document.
        if (c.titlePage)
            fixture.sectionProperties(QStringLiteral("<w:titlePg/>"));
        if (c.evenAndOdd)
            fixture.settings(QStringLiteral("<w:evenAndOddHeaders/>"));
        auto document = DocxDocument::fromBytes(fixture.bytes(), QStringLiteral("vorlage.docx"));
        EXPECT_EQ(document->hasDifferentFirstPage(), c.titlePage);
        // value(0) gives a null pointer for an empty list, where at(0) would assert.
        DocxStory *story = document->stories(c.section).value(0);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(story, nullptr);
            continue;
        }
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(story, nullptr);
        // placeholders() lists names without braces, so the first and last character are cut off:
        // "{KopfErste}" has 11 characters, and mid(1, 9) leaves "KopfErste".
        EXPECT_EQ(story->placeholders(), QStringList{c.expected.mid(1, c.expected.size() - 2)}) << int(c.section);
    }
}

// A text box lies inside a run of the paragraph it is anchored to, and Word stores it twice: as a
// drawing and as a fallback for readers that don't know the drawing. Both copies, and the table
// cells, have to be found as part of the header.
TEST(DocxStory, TextBoxesAndTablesBelongToTheirStory)
{
    const QString textBox = QStringLiteral("<w:txbxContent>%1</w:txbxContent>").arg(p(QStringLiteral("{Spk_Name} {Ber_Telefon}")));
    // %1 appears twice and arg() fills both places, so the two copies of the text box are
    // identical.
    const QString header =
        QStringLiteral("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wps:wsp><wps:txbx>%1"
                       "</wps:txbx></wps:wsp></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>%1"
                       "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>{Adresse}</w:t></w:r></w:p>"
                       "<w:tbl><w:tr><w:tc>%2</w:tc><w:tc>%3</w:tc></w:tr></w:tbl>%4")
            .arg(textBox, p(QStringLiteral("{GST_Ort}")), p(QStringLiteral("{gst_ort} {Brief_Datum}")), p(QString()));
    // The fixture sets no title page here, so asking for the first page header below yields the
    // "default" part.
    auto document = DocxDocument::fromBytes(DocxFixture().header(QStringLiteral("default"), header).bytes(), QStringLiteral("v.docx"));
    DocxStory *story = document->stories(DocxSection::FirstPageHeader).value(0);
    ASSERT_NE(story, nullptr);
    // Adresse comes first although the text box stands before it in the markup: a paragraph's own
    // text is listed ahead of the text boxes nested in it. The second copy of the box and the
    // spelling gst_ort add no further names.
    EXPECT_EQ(story->placeholders(), (QStringList{QStringLiteral("Adresse"), QStringLiteral("Spk_Name"), QStringLiteral("Ber_Telefon"),
                                                  QStringLiteral("GST_Ort"), QStringLiteral("Brief_Datum")}));
    EXPECT_TRUE(story->contains(QStringLiteral("{BER_TELEFON}")));
    EXPECT_FALSE(story->contains(QStringLiteral("{Name}")));

    // Both the text box and Word's fallback copy of it get the value.
    EXPECT_EQ(story->replaceAll(QStringLiteral("{Spk_Name}"), QStringLiteral("Sparkasse Nord")), 2);
    // One match is {GST_Ort} in the first cell, the other is {gst_ort} in the second.
    EXPECT_EQ(story->replaceAll(QStringLiteral("{GST_Ort}"), QStringLiteral("Kiel")), 2);
    EXPECT_EQ(storyText(story->root()), QStringLiteral("{Adresse}|Sparkasse Nord {Ber_Telefon}|Sparkasse Nord {Ber_Telefon}|Kiel|Kiel {Brief_Datum}|"));
}

// A second opening brace starts the name afresh, so "{ {Name}" yields Name and not " {Name".
// Neither {} nor { } counts as a name, {offen is never closed, and {name} repeats Name in another
// case.
TEST(DocxStory, PlaceholdersIgnoreUnclosedBracesAndKeepFirstSpelling)
{
    auto document = documentWithBody(p(QStringLiteral("{ {Name} {§18_KUNDE_NAME} {name} {} { } {offen")));
    EXPECT_EQ(document->body().placeholders(), (QStringList{QStringLiteral("Name"), QStringLiteral("§18_KUNDE_NAME")}));
}

// Each step has to see the text as the earlier steps left it. Anything the story remembers about
// its paragraphs or placeholders between two calls must be brought up to date after a replacement,
// or the later counts here would be wrong.
TEST(DocxStory, PlaceholdersOneAfterAnotherFindWhatEarlierReplacementsLeft)
{
    struct Step {
        const char *name;
        QString value;
        int count;
    };
    struct Case {
        const char *what;
        QString body;
        std::vector<Step> steps;
        QString expected;
    };
    // The second run holds the end of {A} and all of {B}. Replacing A changes the run in which B
    // is searched for next.
    const QString split = QStringLiteral("<w:p><w:r><w:t>{A</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r><w:t>}{B}</w:t></w:r></w:p>");
    // For the lines removed and added: an empty T drops the second paragraph and leaves "x" of the
    // fourth, count 2, giving a|{A}|x|{B}. A then becomes two paragraphs, a|eins|zwei|x|{B}, so
    // {B} is now in a different place than at the start. The last step finds no {A} any more and
    // returns 0. In the case beyond ASCII, ß stays ß in both spellings, while Ä has to match ä.
    const Case cases[] = {
        {"adjacent, in any case", p(QStringLiteral("{A}{B}{a}")), {{"A", QStringLiteral("1"), 2}, {"b", QStringLiteral("2"), 1}},
         QStringLiteral("121")},
        {"inside braces", p(QStringLiteral("{{A}}")), {{"A", QStringLiteral("x"), 1}}, QStringLiteral("{x}")},
        {"split over runs", split, {{"A", QStringLiteral("1 "), 1}, {"B", QStringLiteral("2"), 1}}, QStringLiteral("1 2")},
        {"a value brings a later placeholder into its paragraph", p(QStringLiteral("x")) + p(QStringLiteral("{A} und {C}")),
         {{"A", QStringLiteral("{b}"), 1}, {"B", QStringLiteral("2"), 1}}, QStringLiteral("x|2 und {C}")},
        {"a value brings a later placeholder into a new paragraph", p(QStringLiteral("{A}")) + p(QStringLiteral("{B}")),
         {{"A", QStringLiteral("x\r{B}"), 1}, {"B", QStringLiteral("2"), 2}}, QStringLiteral("x|2|2")},
        {"lines removed and added before later placeholders",
         p(QStringLiteral("a")) + p(QStringLiteral("{T}")) + p(QStringLiteral("{A}")) + p(QStringLiteral("{T}x")) + p(QStringLiteral("{B}")),
         {{"T", QString(), 2}, {"A", QStringLiteral("eins\rzwei"), 1}, {"B", QStringLiteral("3"), 1}, {"A", QStringLiteral("4"), 0}},
         QStringLiteral("a|eins|zwei|x|3")},
        {"a value repeats its own placeholder", p(QStringLiteral("{A}")) + p(QStringLiteral("{A}")),
         {{"A", QStringLiteral("[{A}]"), 2}, {"A", QStringLiteral("z"), 2}}, QStringLiteral("[z]|[z]")},
        {"names beyond ASCII, in any case", p(QStringLiteral("{ÄNDERUNG} {Straße_A}")),
         {{"änderung", QStringLiteral("1"), 1}, {"STRAßE_a", QStringLiteral("2"), 1}}, QStringLiteral("1 2")},
        {"names that hold a brace are found all the same", p(QStringLiteral("{a{b} {c}d}")),
         {{"a{b", QStringLiteral("1"), 1}, {"c}d", QStringLiteral("2"), 1}}, QStringLiteral("1 2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One document serves all steps of a case; a new one for each step would hide stale
        // positions.
        auto document = documentWithBody(c.body);
        for (const Step &step : c.steps)
            EXPECT_EQ(document->body().replacePlaceholder(QString::fromUtf8(step.name), step.value), step.count) << step.name;
        EXPECT_EQ(bodyText(*document), c.expected);
    }
}

// A bookmark's place in the paragraph shifts whenever text before it changes length. {A} has 3
// characters and its value 15, so the bookmark moves by 12; if the old positions were still used,
// the next call would look in the middle of " und ".
TEST(DocxStory, BookmarksAndLaterTextKeepTheirPlaceAfterAReplacementBeforeThem)
{
    auto document = documentWithBody(QStringLiteral(
        "<w:p><w:r><w:t xml:space=\"preserve\">{A} und </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"Marke\"/>"
        "<w:r><w:t>{B}</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> {B}</w:t></w:r></w:p>"));
    DocxStory &story = document->body();
    // Longer, shorter and longer again: each shifts what follows in the paragraph.
    EXPECT_EQ(story.replacePlaceholder(QStringLiteral("A"), QStringLiteral("ein langer Wert")), 1);
    // textAt(0) is the story's own view of the first paragraph, while bodyText() reads the tree.
    // Checking both shows that the two have not drifted apart.
    EXPECT_EQ(story.textAt(0).text(), QStringLiteral("ein langer Wert und {B} {B}"));
    EXPECT_EQ(story.replaceInBookmark(QStringLiteral("Marke"), QStringLiteral("{B}"), QStringLiteral("k")), 1);
    EXPECT_EQ(story.textAt(0).text(), QStringLiteral("ein langer Wert und k {B}"));
    // The {B} inside the bookmark is already "k", so the one behind it is the only match left.
    EXPECT_EQ(story.replacePlaceholder(QStringLiteral("B"), QStringLiteral("noch viel länger")), 1);
    EXPECT_EQ(story.textAt(0).text(), QStringLiteral("ein langer Wert und k noch viel länger"));
    EXPECT_EQ(bodyText(*document), QStringLiteral("ein langer Wert und k noch viel länger"));
    // The bookmark still encloses its replaced text, so it can be searched again after the text
    // behind it has grown.
    EXPECT_EQ(story.replaceInBookmark(QStringLiteral("Marke"), QStringLiteral("k"), QStringLiteral("K")), 1);
    EXPECT_EQ(bodyText(*document), QStringLiteral("ein langer Wert und K noch viel länger"));
}

// pugixml's own XPath search serves as the reference: descendants() has to give the same elements
// in the same order for a path of one name or of a parent and a child.
TEST(DocxXml, DescendantsAreTheElementsXPathFindsInDocumentOrder)
{
    pugi::xml_document doc;
    // The names repeat at different depths on purpose: w:sectPr in paragraph properties, in a cell
    // and at the end of the body, w:numId both inside w:numPr and directly in the body. The ids
    // run in document order.
    ASSERT_TRUE(doc.load_string(
        "<w:body id='0'><w:p id='1'><w:pPr id='2'><w:sectPr id='3'/></w:pPr><w:r id='4'><w:t id='5'/></w:r></w:p>"
        "<w:tbl id='6'><w:tr id='7'><w:tc id='8'><w:p id='9'><w:pPr id='10'><w:numPr id='11'><w:numId id='12'/></w:numPr></w:pPr></w:p>"
        "<w:sectPr id='13'/></w:tc></w:tr></w:tbl><w:numId id='14'/><w:sectPr id='15'/></w:body>"));
    const pugi::xml_node body = doc.child("w:body");
    struct Case {
        pugi::xml_node root;
        const char *path;
    };
    // The starting node itself is never part of the match. "w:body/w:p" finds nothing from the
    // body but finds paragraph 1 from the document, and "w:tbl/w:tr" finds nothing from the table.
    const Case cases[] = {
        {body, "w:p"},        {body, "w:sectPr"},      {body, "w:pPr/w:sectPr"}, {body, "w:numPr/w:numId"}, {body, "w:numId"},
        {body, "w:tc/w:p"},   {body, "w:body/w:p"},    {body, "w:missing"},      {doc, "w:body/w:p"},       {doc, "w:body"},
        {body.child("w:tbl"), "w:p"}, {body.child("w:tbl"), "w:tbl/w:tr"}, {body.child("w:p"), "w:t"},
    };
    // Comparing ids instead of node handles makes a failure readable.
    const auto ids = [](const std::vector<pugi::xml_node> &nodes) {
        std::vector<std::string> result;
        for (const pugi::xml_node &n : nodes)
            result.push_back(n.attribute("id").value());
        return result;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<pugi::xml_node> expected;
        // The leading dot ties the search to c.root; "//" alone would search the whole document
        // for every case.
        for (const pugi::xpath_node &n : c.root.select_nodes((std::string(".//") + c.path).c_str()))
            expected.push_back(n.node());
        EXPECT_EQ(ids(docxxml::descendants(c.root, c.path)), ids(expected));
    }
    // Not only empty answers: the table holds cases with several elements in a given order.
    EXPECT_EQ(ids(docxxml::descendants(body, "w:sectPr")), (std::vector<std::string>{"3", "13", "15"}));
    // Naming the parent leaves out 13, whose parent is a cell, and 15, whose parent is the body.
    EXPECT_EQ(ids(docxxml::descendants(body, "w:pPr/w:sectPr")), (std::vector<std::string>{"3"}));
}
