// Opening, saving and creating packages; bad input; proofing and protection settings.
#include "DocxCursor.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxFixture.h"
#include "DocxPackage.h"
#include "DocxPasswordHash.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/resource.h>

using namespace kelmirad;
using kelmirad::test::DocxFixture;
using kelmirad::test::kDocumentType;
using kelmirad::test::kMacroTemplateType;
using kelmirad::test::kTemplateType;
using kelmirad::test::storyText;
using kelmirad::test::writeFile;

namespace {

// Returns the content type that the override for /word/document.xml declares. pugixml hands back
// null nodes and empty values instead of failing, so a part without that override gives an empty
// string, and the comparison in the calling test fails with a readable difference.
QString mainContentType(const QString &path)
{
    pugi::xml_document doc;
    const QByteArray types = DocxFixture::readPart(path, QStringLiteral("[Content_Types].xml"));
    doc.load_buffer(types.constData(), size_t(types.size()));
    return QString::fromUtf8(doc.select_node("//Override[@PartName='/word/document.xml']").node().attribute("ContentType").value());
}

// Runs the action and turns a thrown DocxError into its message. An empty string therefore stands
// for "nothing was thrown", which the tests use as their sign of success. Exceptions of other
// types pass through and fail the test in gtest.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DocxError &error) {
        return error.message();
    }
    return QString();
}

// The returned node is only a handle into doc, so the caller supplies the document and must keep
// it alive while using the node. The local byte array may go, because load_buffer parses a copy of
// it. pugixml does not resolve namespaces, so the name is matched with its literal "w:" prefix.
pugi::xml_node settingsRoot(pugi::xml_document &doc, const QString &path)
{
    const QByteArray xml = DocxFixture::readPart(path, QStringLiteral("word/settings.xml"));
    doc.load_buffer(xml.constData(), size_t(xml.size()));
    return doc.child("w:settings");
}

} // namespace

// gtest builds a new fixture object for each test, so each one starts with an empty directory of
// its own. Tests that compare a directory listing or count its files depend on this. The directory
// and its contents go when the fixture is destroyed.
class DocxDocumentTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Each file breaks at a different stage of opening: reading the file, unpacking it, finding the
// main part, parsing that part. The message has to tell these stages apart and carry the full
// path.
TEST_F(DocxDocumentTest, BadInputIsReportedWithTheFileName)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("kein.docx")), "Das ist kein ZIP-Archiv."));
    // A readable ZIP whose content type list is empty, so unpacking succeeds and the search for a
    // main document part is what fails.
    ASSERT_TRUE(writeFile(path(QStringLiteral("leer.docx")), DocxFixture::zip({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}})));

    // The run is closed while its text element is still open. The package around it is intact, so
    // the error has to come from parsing word/document.xml and name that part.
    DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>offen</w:r></w:p>")).save(path(QStringLiteral("kaputt.docx")));

    struct Case {
        QString file;
        QString expected;
    };
    // "fehlt.docx" is deliberately not written above; it stands for a path that does not exist.
    const Case cases[] = {
        {QStringLiteral("kein.docx"), QStringLiteral("ist kein Word-Dokument im DOCX-Format")},
        {QStringLiteral("leer.docx"), QStringLiteral("enthält kein Word-Hauptdokument")},
        {QStringLiteral("kaputt.docx"), QStringLiteral("der Teil \"word/document.xml\" ist fehlerhaft")},
        {QStringLiteral("fehlt.docx"), QStringLiteral("kann nicht gelesen werden")},
    };
    for (const Case &c : cases) {
        // If open() succeeded by mistake, the message would be empty and both checks below would
        // fail, so no separate check for a throw is needed.
        const QString message = errorOf([&] { DocxDocument::open(path(c.file)); });
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        EXPECT_TRUE(message.contains(path(c.file))) << message.toStdString();
    }
}

// Plays through a run of letters in which a template or a picture is broken. A failure has to stay
// with its own letter: the error names the file at fault, no output appears for that letter, and
// later letters come out complete.
TEST_F(DocxDocumentTest, BadInputFailsOnlyItsOwnLetterOfARun)
{
    DocxFixture()
        .body(QStringLiteral("<w:p><w:r><w:t>Sehr geehrter Herr {Name},</w:t></w:r></w:p><w:p><w:r><w:t>{UGrafik1}</w:t></w:r></w:p>"))
        .save(path(QStringLiteral("vorlage.docx")));
    DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>offen</w:r></w:p>")).save(path(QStringLiteral("kaputt.docx")));
    QImage signature(120, 40, QImage::Format_RGB32);
    signature.fill(Qt::darkBlue);
    ASSERT_TRUE(signature.save(path(QStringLiteral("unterschrift.png"))));
    // Starts with the eight signature bytes of a PNG but has no chunks after them. A check of the
    // signature alone would accept it; only decoding the picture shows that it is broken.
    ASSERT_TRUE(writeFile(path(QStringLiteral("kaputt.png")), "\x89PNG\r\n\x1a\n kein Bild"));

    // Filled and saved one after the other, as a run does; a letter that fails is not saved.
    const auto writeLetter = [&](const QString &templateName, const QString &picture, const QString &target) {
        // saveAs() is the last step, so an error thrown while opening, filling or inserting the
        // picture skips it and no target file is created.
        return errorOf([&] {
            auto letter = DocxDocument::open(path(templateName));
            // The name filled in is the base name of the target, "00000001" for the first letter.
            // That way the text of each saved letter shows whether it belongs to its own file or
            // was carried over from another.
            letter->body().replacePlaceholder(QStringLiteral("Name"), QFileInfo(target).baseName());
            DocxCursor cursor(*letter, letter->body());
            // ASSERT_TRUE returns from this inner lambda only. A missing placeholder is recorded
            // as a test failure, but errorOf() still returns an empty message and the loop goes
            // on.
            ASSERT_TRUE(cursor.find(QStringLiteral("{UGrafik1}")));
            cursor.deleteCharacters();
            cursor.insertPicture(path(picture));
            letter->protectReadOnly(QStringLiteral("dornalk"));
            letter->saveAs(path(target));
        });
    };
    struct Case {
        QString templateName;
        QString picture;
        QString failing;  // the file the error names; empty when the letter must be written
    };
    // The two failing letters stand between two good ones with the same inputs. The fourth row
    // therefore shows that neither the broken picture nor the broken template left anything behind
    // that spoils a later letter.
    const Case run[] = {
        {QStringLiteral("vorlage.docx"), QStringLiteral("unterschrift.png"), QString()},
        {QStringLiteral("vorlage.docx"), QStringLiteral("kaputt.png"), QStringLiteral("kaputt.png")},
        {QStringLiteral("kaputt.docx"), QStringLiteral("unterschrift.png"), QStringLiteral("kaputt.docx")},
        {QStringLiteral("vorlage.docx"), QStringLiteral("unterschrift.png"), QString()},
    };
    for (int i = 0; i < int(std::size(run)); ++i) {
        // Numbers are padded to eight digits: i = 0 gives "00000001.docx" and i = 3 gives
        // "00000004.docx".
        const QString target = QStringLiteral("%1.docx").arg(i + 1, 8, 10, QLatin1Char('0'));
        const QString message = writeLetter(run[i].templateName, run[i].picture, target);
        if (run[i].failing.isEmpty()) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            // storyText() marks the paragraph boundary with "|". Nothing follows it here because
            // the second paragraph held just the picture placeholder, which was deleted; for the
            // first letter the whole text is "Sehr geehrter Herr 00000001,|".
            EXPECT_EQ(storyText(DocxFixture::readPart(path(target), QStringLiteral("word/document.xml"))),
                      QStringLiteral("Sehr geehrter Herr %1,|").arg(QFileInfo(target).baseName()));
            EXPECT_TRUE(DocxFixture::hasPart(path(target), QStringLiteral("word/media/image1.png"))) << target.toStdString();
            EXPECT_TRUE(DocxFixture::readPart(path(target), QStringLiteral("word/settings.xml")).contains("w:documentProtection"));
        } else {
            // The full path of the broken input is expected, not that of the target, so the user
            // learns which file to repair.
            EXPECT_TRUE(message.contains(path(run[i].failing))) << message.toStdString();
            EXPECT_FALSE(QFileInfo::exists(path(target))) << target.toStdString();
        }
    }
    // A signature file that breaks after earlier letters used it fails the next letter.
    ASSERT_TRUE(writeFile(path(QStringLiteral("unterschrift.png")), "\x89PNG\r\n\x1a\n abgeschnitten"));
    // The path is the same as in the good letters, only the content has changed. A picture
    // remembered by its path alone would let this letter through with the old signature.
    EXPECT_TRUE(writeLetter(QStringLiteral("vorlage.docx"), QStringLiteral("unterschrift.png"), QStringLiteral("00000005.docx"))
                    .contains(path(QStringLiteral("unterschrift.png"))));
    // Letters 2, 3 and 5 are missing from the list because they failed. Hidden files are included
    // so that a temporary file left behind by an aborted save would show up as well.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("00000001.docx"), QStringLiteral("00000004.docx"), QStringLiteral("kaputt.docx"), QStringLiteral("kaputt.png"),
                           QStringLiteral("unterschrift.png"), QStringLiteral("vorlage.docx")}));
}

// The picture part is not a real image, just bytes to compare. Opening and saving must carry it
// through without looking into it or changing it.
TEST_F(DocxDocumentTest, SavedDocumentReopensWithChangesAndUntouchedPartsAsTheyWere)
{
    // The length is given explicitly and covers the whole text: 4 bytes for the marker, 16 for the
    // rest.
    const QByteArray picture("\x89PNG nicht angefasst", 20);
    DocxFixture()
        .body(QStringLiteral("<w:p><w:r><w:t>Hallo {Name}</w:t></w:r></w:p>"))
        .part(QStringLiteral("word/media/image1.png"), picture, QStringLiteral("image/png"))
        .save(path(QStringLiteral("vorlage.docx")));

    auto document = DocxDocument::open(path(QStringLiteral("vorlage.docx")));
    document->body().replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Welt"));
    document->saveAs(path(QStringLiteral("brief.docx")));
    // Saving twice works on the same state.
    document->saveAs(path(QStringLiteral("brief2.docx")));

    for (const QString &name : {QStringLiteral("brief.docx"), QStringLiteral("brief2.docx")}) {
        EXPECT_EQ(storyText(DocxFixture::readPart(path(name), QStringLiteral("word/document.xml"))), QStringLiteral("Hallo Welt"));
        EXPECT_EQ(DocxFixture::readPart(path(name), QStringLiteral("word/media/image1.png")), picture);
        // Opening the result again proves more than reading the part: the saved package must also
        // be acceptable to DocxDocument itself, and no placeholder may be left.
        EXPECT_EQ(DocxDocument::open(path(name))->body().placeholders(), QStringList());
    }
    // The template and the two letters, nothing else; a further visible file would mean that
    // saving left something lying around.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
}

// The template has all its parts stored, so whatever is deflated in the letter was packed by the
// save. This includes the parts that no replacement touched.
TEST_F(DocxDocumentTest, SavedPartsArePackedExceptPicturesThatArePackedAlready)
{
    const QString paragraph = QStringLiteral("<w:p><w:r><w:t>{Spk_Name} und {Name}, wie immer wieder {Name}</w:t></w:r></w:p>");
    // 2000 equal bytes would shrink to almost nothing if deflated. The picture staying unpacked is
    // therefore a decision by kind of part, not the result of finding that packing saves no space.
    QByteArray picture("\x89PNG", 4);
    picture.append(QByteArray(2000, 'x'));
    // A template written by a tool that stores its parts unpacked.
    DocxFixture()
        .header(QStringLiteral("default"), paragraph)
        .body(paragraph.repeated(20))
        .part(QStringLiteral("word/media/image1.png"), picture, QStringLiteral("image/png"))
        .storedUncompressed()
        .save(path(QStringLiteral("vorlage.docx")));
    // Makes sure of the starting point. With a packed template, the deflated parts of the letter
    // could simply be copies, and the checks below would show nothing about packing.
    for (const auto &[name, stat] : DocxFixture::partStats(path(QStringLiteral("vorlage.docx"))))
        ASSERT_FALSE(stat.deflated) << name.toStdString();

    auto document = DocxDocument::open(path(QStringLiteral("vorlage.docx")));
    // value(0) yields a null pointer when there is no such story. The call is sound here because
    // the fixture was given a default header.
    document->stories(DocxSection::FollowingHeader).value(0)->replacePlaceholder(QStringLiteral("Spk_Name"), QStringLiteral("Sparkasse Nordhafen"));
    document->body().replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Meier"));
    document->saveAs(path(QStringLiteral("brief.docx")));

    const auto stats = DocxFixture::partStats(path(QStringLiteral("brief.docx")));
    // The loop below only judges parts that exist, so a lost header would pass unnoticed without
    // this check.
    ASSERT_TRUE(stats.count(QStringLiteral("word/header1.xml"))) << "the changed header";
    for (const auto &[name, stat] : stats) {
        if (name.endsWith(QLatin1String(".png"))) {
            EXPECT_FALSE(stat.deflated) << name.toStdString();
            continue;
        }
        EXPECT_TRUE(stat.deflated) << name.toStdString();
        EXPECT_LT(stat.packedSize, stat.size) << name.toStdString();
    }
    EXPECT_EQ(DocxFixture::readPart(path(QStringLiteral("brief.docx")), QStringLiteral("word/media/image1.png")), picture);
    // The header and the body are separate stories: filling {Spk_Name} in the header leaves it
    // standing in the body. Within the body, {Name} is replaced at both places of the paragraph,
    // while the "Name}" at the end of "{Spk_Name}" is not taken for a match.
    EXPECT_TRUE(storyText(DocxFixture::readPart(path(QStringLiteral("brief.docx")), QStringLiteral("word/document.xml")))
                    .startsWith(QStringLiteral("{Spk_Name} und Meier, wie immer wieder Meier|")));
}

// Compares the packed bytes, not just the content. Equal content could also come from unpacking
// and packing again; equal packed bytes together with the same packing method show that the part
// went over as it was.
TEST_F(DocxDocumentTest, UntouchedPartsKeepTheTemplatesPackedBytes)
{
    const QString paragraph = QStringLiteral("<w:p><w:r><w:t>{Name} aus {Ort}, Zeile für Zeile</w:t></w:r></w:p>");
    QByteArray picture("\x89PNG", 4);
    picture.append(QByteArray(3000, 'p'));
    // Repeated text with umlauts: long enough to shrink clearly when packed, and sensitive to a
    // change of encoding on the way through.
    const QByteArray custom = QByteArray("<daten>") + QByteArray("<wert>Größe</wert>").repeated(50) + "</daten>";
    DocxFixture()
        .header(QStringLiteral("default"), paragraph)
        .footer(QStringLiteral("default"), paragraph)
        .body(paragraph.repeated(40))
        .part(QStringLiteral("word/media/Bild Größe.png"), picture, QStringLiteral("image/png"))
        .part(QStringLiteral("customXml/item1.xml"), custom, QStringLiteral("application/xml"))
        .save(path(QStringLiteral("vorlage.docx")));

    auto letter = DocxDocument::open(path(QStringLiteral("vorlage.docx")));
    letter->body().replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Jürgen Meier"));
    letter->saveAs(path(QStringLiteral("brief.docx")));

    const QString templatePath = path(QStringLiteral("vorlage.docx"));
    const QString letterPath = path(QStringLiteral("brief.docx"));
    const auto templateStats = DocxFixture::partStats(templatePath);
    const auto letterStats = DocxFixture::partStats(letterPath);
    // With equal counts, and each untouched part looked up by name below, a part that was dropped
    // or written twice under another name would be noticed.
    ASSERT_EQ(letterStats.size(), templateStats.size());
    struct Case {
        const char *part;
        QByteArray content;
    };
    // Parts the letter did not touch, with what they hold, read back through the saved letter.
    const Case untouched[] = {
        {"word/header1.xml", DocxFixture::readPart(templatePath, QStringLiteral("word/header1.xml"))},
        {"word/footer2.xml", DocxFixture::readPart(templatePath, QStringLiteral("word/footer2.xml"))},
        {"word/media/Bild Größe.png", picture},
        {"customXml/item1.xml", custom},
    };
    for (const Case &c : untouched) {
        const QString part = QString::fromUtf8(c.part);
        SCOPED_TRACE(c.part);
        ASSERT_TRUE(letterStats.count(part));
        // Two missing or empty parts would also compare equal, so the expected content must hold
        // something for the comparisons to mean anything.
        EXPECT_FALSE(c.content.isEmpty());
        // The strict check comes with a looser one below it: reading the part back through the
        // saved letter proves that the archive's entry still describes these bytes correctly.
        EXPECT_EQ(DocxFixture::readPackedPart(letterPath, part), DocxFixture::readPackedPart(templatePath, part));
        EXPECT_EQ(letterStats.at(part).deflated, templateStats.at(part).deflated);
        EXPECT_EQ(DocxFixture::readPart(letterPath, part), c.content);
    }
    EXPECT_TRUE(letterStats.at(QStringLiteral("customXml/item1.xml")).deflated);
    // The filled body is packed anew and reads back with the value.
    EXPECT_TRUE(letterStats.at(QStringLiteral("word/document.xml")).deflated);
    EXPECT_LT(letterStats.at(QStringLiteral("word/document.xml")).packedSize, letterStats.at(QStringLiteral("word/document.xml")).size);
    EXPECT_TRUE(storyText(DocxFixture::readPart(letterPath, QStringLiteral("word/document.xml")))
                    .startsWith(QStringLiteral("Jürgen Meier aus {Ort}, Zeile für Zeile|")));
    auto reopened = DocxDocument::open(letterPath);
    // {Ort} occurs in all 40 paragraphs but is listed once: placeholders() reports distinct names,
    // not occurrences. The header below still lists both names because only the body was filled.
    EXPECT_EQ(reopened->body().placeholders(), QStringList{QStringLiteral("Ort")});
    EXPECT_EQ(reopened->stories(DocxSection::FollowingHeader).value(0)->placeholders(), (QStringList{QStringLiteral("Name"), QStringLiteral("Ort")}));
}

// Whether a part counts as changed must depend on its content at the time of saving. Having been
// read, searched without a hit, or changed and changed back is no reason to pack it anew.
TEST_F(DocxDocumentTest, PartsReadButLeftAsTheyWereKeepTheTemplatesPackedBytes)
{
    // Parts as Word writes them: the declaration on its own line, then the XML without breaks.
    const auto header = [](const QString &text) {
        // The line break after the declaration belongs to the bytes under test. Both values go
        // into one arg() call, so a percent sign in the text could not be mistaken for a place
        // marker.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:hdr %1><w:p><w:r><w:t>%2</w:t></w:r></w:p></w:hdr>")
            .arg(QLatin1String(DocxFixture::namespaces()), text)
            .toUtf8();
    };
    const QString headerType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    const QString headerRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/header");
    // The headers are added as plain parts with their own relationships, which leaves their exact
    // bytes in the hands of this test. The ids in the section properties must match the
    // relationship ids, or the headers would not be found as stories.
    DocxFixture()
        .body(QStringLiteral("<w:p><w:r><w:t>{Name}</w:t></w:r></w:p>"))
        .part(QStringLiteral("word/header7.xml"), header(QStringLiteral("Seite für {Name} aus {Ort}")), headerType)
        .part(QStringLiteral("word/header8.xml"), header(QStringLiteral("Erste Seite für {Name}")), headerType)
        .relationship(QStringLiteral("rIdH7"), headerRel, QStringLiteral("header7.xml"))
        .relationship(QStringLiteral("rIdH8"), headerRel, QStringLiteral("header8.xml"))
        .sectionProperties(QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rIdH7\"/><w:headerReference w:type=\"first\" r:id=\"rIdH8\"/><w:titlePg/>"))
        .save(path(QStringLiteral("vorlage.docx")));
    const QString templatePath = path(QStringLiteral("vorlage.docx"));
    const QString header7 = QStringLiteral("word/header7.xml");
    const QString header8 = QStringLiteral("word/header8.xml");

    auto letter = DocxDocument::open(templatePath);
    DocxStory *following = letter->stories(DocxSection::FollowingHeader).value(0);
    DocxStory *first = letter->stories(DocxSection::FirstPageHeader).value(0);
    // Both pointers are used without further checks below, so the test has to stop here if a
    // reference was not resolved.
    ASSERT_TRUE(following && first);
    // Both headers are read; only the first page's changes, and the following one is changed and
    // changed back before the second save.
    EXPECT_EQ(following->replacePlaceholder(QStringLiteral("Ort"), QStringLiteral("Kiel")), 1);
    EXPECT_EQ(first->replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Meier")), 1);
    // A name that does not occur is not an error: the count is 0 and the story stays as it is.
    EXPECT_EQ(first->replacePlaceholder(QStringLiteral("Fehlt"), QStringLiteral("nichts")), 0);
    letter->saveAs(path(QStringLiteral("brief1.docx")));
    // Puts "{Ort}" back where "Kiel" stood, so the header's text is again that of the template,
    // although it has been edited twice and saved in between.
    EXPECT_EQ(following->replaceAll(QStringLiteral("Kiel"), QStringLiteral("{Ort}")), 1);
    letter->saveAs(path(QStringLiteral("brief2.docx")));

    struct Case {
        const char *letter;
        QString part;
        bool asTemplate;
        QString text;
    };
    // header7 is tracked through both saves: "aus Kiel" in the first letter differs from the
    // template, "aus {Ort}" in the second equals it and must have the template's packed bytes
    // again. A flag that is set at the first edit and stays set would fail the third row.
    const Case cases[] = {
        {"brief1.docx", header7, false, QStringLiteral("Seite für {Name} aus Kiel")},
        {"brief1.docx", header8, false, QStringLiteral("Erste Seite für Meier")},
        {"brief2.docx", header7, true, QStringLiteral("Seite für {Name} aus {Ort}")},
        {"brief2.docx", header8, false, QStringLiteral("Erste Seite für Meier")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " " + c.part.toStdString());
        const QString letterPath = path(QString::fromUtf8(c.letter));
        EXPECT_EQ(storyText(DocxFixture::readPart(letterPath, c.part)), c.text);
        // The comparison is checked in both directions. The rows with false show that a changed
        // header really gets other packed bytes, so the row with true cannot pass by accident.
        EXPECT_EQ(DocxFixture::readPackedPart(letterPath, c.part) == DocxFixture::readPackedPart(templatePath, c.part), c.asTemplate);
        EXPECT_TRUE(DocxFixture::partStats(letterPath).at(c.part).deflated);
    }
}

// Opening from the same bytes may share work between documents, but not state. The second document
// is opened before the first is changed, the third after both were saved, so a change leaking in
// either way would be seen.
TEST_F(DocxDocumentTest, LettersOpenedFromOneTemplatesBytesStayApart)
{
    const QByteArray bytes = DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>Hallo {Name}</w:t></w:r></w:p>")).bytes();
    auto first = DocxDocument::fromBytes(bytes, QStringLiteral("vorlage.docx"));
    auto second = DocxDocument::fromBytes(bytes, QStringLiteral("vorlage.docx"));
    first->body().replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Meier"));
    first->saveAs(path(QStringLiteral("erster.docx")));
    EXPECT_EQ(second->body().placeholders(), QStringList{QStringLiteral("Name")});
    second->saveAs(path(QStringLiteral("zweiter.docx")));
    auto third = DocxDocument::fromBytes(bytes, QStringLiteral("vorlage.docx"));
    EXPECT_EQ(storyText(DocxFixture::readPart(path(QStringLiteral("erster.docx")), QStringLiteral("word/document.xml"))), QStringLiteral("Hallo Meier"));
    EXPECT_EQ(storyText(DocxFixture::readPart(path(QStringLiteral("zweiter.docx")), QStringLiteral("word/document.xml"))), QStringLiteral("Hallo {Name}"));
    EXPECT_EQ(storyText(third->body().root()), QStringLiteral("Hallo {Name}"));

    // Bytes the caller lends (fromRawData) may hold another file at the same address later.
    const QByteArray other = DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>Hallo {Ort_}</w:t></w:r></w:p>")).storedUncompressed().bytes();
    QByteArray buffer = DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>Hallo {Name}</w:t></w:r></w:p>")).storedUncompressed().bytes();
    ASSERT_EQ(buffer.size(), other.size());
    const QByteArray lent = QByteArray::fromRawData(buffer.constData(), buffer.size());
    EXPECT_EQ(DocxDocument::fromBytes(lent, QStringLiteral("a.docx"))->body().placeholders(), QStringList{QStringLiteral("Name")});
    // Overwrites the memory that lent points to. lent does not share ownership with buffer, so
    // data() does not detach and the address stays the same; the assertion below confirms it.
    std::memcpy(buffer.data(), other.constData(), size_t(other.size()));
    const QByteArray lentAgain = QByteArray::fromRawData(buffer.constData(), buffer.size());
    ASSERT_EQ(lentAgain.constData(), lent.constData());
    // Address and size are those of the previous call, only the content is different. Anything
    // remembered by pointer and length would return "Name" here.
    EXPECT_EQ(DocxDocument::fromBytes(lentAgain, QStringLiteral("b.docx"))->body().placeholders(), QStringList{QStringLiteral("Ort_")});
}

TEST_F(DocxDocumentTest, APartPackedAgainIsTakenFromTheLastPackingOnlyWithTheSameBytes)
{
    // Letter after letter, each part is written with the content it has now: the same bytes as
    // the letter before, bytes of the same length that differ in one character, and bytes the caller
    // lends and then changes in place.
    QByteArray lentBuffer("<lent>Meier</lent>");
    const QByteArray lent = QByteArray::fromRawData(lentBuffer.constData(), lentBuffer.size());
    struct Case {
        const char *letter;
        QByteArray settings;
        QByteArray lentContent;
    };
    // The settings go Meier, Meier, Maier, Meier: one repeat, one change of a single character,
    // one return to earlier content. The lent part changes with each letter but stays at 18 bytes
    // and at the same address, so neither length nor pointer can serve to recognise it.
    const Case cases[] = {
        {"brief1.docx", "<w:settings>Meier</w:settings>", "<lent>Meier</lent>"},
        {"brief2.docx", "<w:settings>Meier</w:settings>", "<lent>Maier</lent>"},
        {"brief3.docx", "<w:settings>Maier</w:settings>", "<lent>Meyer</lent>"},
        {"brief4.docx", "<w:settings>Meier</w:settings>", "<lent>Meier</lent>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter);
        // The memcpy below copies the size of the buffer, so a row with a shorter or longer text
        // would read too far or leave old bytes behind.
        ASSERT_EQ(c.lentContent.size(), lentBuffer.size());
        std::memcpy(lentBuffer.data(), c.lentContent.constData(), size_t(lentBuffer.size()));
        // A new package for each letter: whatever is reused from an earlier packing has to come
        // from outside the package object, as it would when one letter follows another.
        DocxPackage package;
        package.write(QStringLiteral("word/settings.xml"), c.settings);
        package.write(QStringLiteral("customXml/item1.xml"), lent);
        package.saveTo(path(QString::fromUtf8(c.letter)));
        const QString letterPath = path(QString::fromUtf8(c.letter));
        EXPECT_EQ(DocxFixture::readPart(letterPath, QStringLiteral("word/settings.xml")), c.settings);
        EXPECT_EQ(DocxFixture::readPart(letterPath, QStringLiteral("customXml/item1.xml")), c.lentContent);
        // Even parts this small, 30 and 18 bytes, are expected to be deflated; the rule does not
        // depend on size.
        for (const auto &[name, stat] : DocxFixture::partStats(letterPath))
            EXPECT_TRUE(stat.deflated) << name.toStdString();
    }
    // The first two letters have the same settings, so their packed bytes must agree, whether the
    // earlier result was taken over or the part was packed again.
    EXPECT_EQ(DocxFixture::readPackedPart(path(QStringLiteral("brief2.docx")), QStringLiteral("word/settings.xml")),
              DocxFixture::readPackedPart(path(QStringLiteral("brief1.docx")), QStringLiteral("word/settings.xml")));
}

TEST_F(DocxDocumentTest, LetterAfterLetterIsPackedInMemoryTheProcessKeeps)
{
    // Packing takes half a megabyte of compressor state per part. Handed back to the system after
    // each part, every letter faulted it in afresh; kept, a letter after the first few faults in
    // next to no new page.
    const QString paragraph = QStringLiteral("<w:p><w:r><w:t>{Name} schreibt an {Spk_Name}, Zeile für Zeile</w:t></w:r></w:p>");
    DocxFixture()
        .header(QStringLiteral("default"), paragraph)
        .footer(QStringLiteral("default"), paragraph)
        .body(paragraph.repeated(300))
        .save(path(QStringLiteral("vorlage.docx")));
    // Opens the template from disk each time and changes body, header and footer, so at least
    // three parts have to be packed anew for each letter.
    const auto saveLetter = [&](int number) {
        auto letter = DocxDocument::open(path(QStringLiteral("vorlage.docx")));
        letter->body().replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Meier %1").arg(number));
        letter->stories(DocxSection::FollowingHeader).value(0)->replacePlaceholder(QStringLiteral("Spk_Name"), QStringLiteral("Sparkasse"));
        letter->stories(DocxSection::FollowingFooter).value(0)->replacePlaceholder(QStringLiteral("Spk_Name"), QStringLiteral("Sparkasse"));
        letter->saveAs(path(QStringLiteral("brief%1.docx").arg(number)));
    };
    // Letters 0 to 2 are warm-up. The memory they touch for the first time, such as buffers and
    // the compressor state, must not count in the measurement.
    for (int number = 0; number < 3; ++number)
        saveLetter(number);
    // ru_minflt counts the page faults served without disk access, for the whole process since it
    // started. It only grows, so a measurement is the difference between two readings.
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    const long before = faults();
    constexpr int letters = 20;
    for (int number = 3; number < 3 + letters; ++number)
        saveLetter(number);
    // Integer division rounds down: 199 faults over 20 letters give 9 and pass, 200 give 10 and
    // fail.
    const long perLetter = (faults() - before) / letters;
    EXPECT_LT(perLetter, 10) << "page faults per letter";
    // Letter 22 is the last one measured (3 + 20 - 1). Checking it makes sure that the low count
    // was not reached by leaving the parts unpacked.
    for (const auto &[name, stat] : DocxFixture::partStats(path(QStringLiteral("brief22.docx"))))
        EXPECT_TRUE(stat.deflated) << name.toStdString();
}

// The same document is saved under both extensions, one after the other. The content type must
// follow the target name each time, and saving as a document must not change what the next save
// writes.
TEST_F(DocxDocumentTest, ExtensionDecidesBetweenDocumentAndTemplate)
{
    DocxFixture().mainContentType(kTemplateType).save(path(QStringLiteral("einzel.dotx")));
    auto document = DocxDocument::open(path(QStringLiteral("einzel.dotx")));
    document->saveAs(path(QStringLiteral("brief.docx")));
    EXPECT_EQ(mainContentType(path(QStringLiteral("brief.docx"))), kDocumentType);
    document->saveAs(path(QStringLiteral("kopie.dotx")));
    EXPECT_EQ(mainContentType(path(QStringLiteral("kopie.dotx"))), kTemplateType);
}

TEST_F(DocxDocumentTest, MacrosAreDroppedWhenSavedAsPlainDocument)
{
    const QString vba = QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/vbaProject");
    DocxFixture()
        .mainContentType(kMacroTemplateType)
        .defaultPart(QStringLiteral("word/vbaProject.bin"), QByteArray("VBA"), QStringLiteral("application/vnd.ms-office.vbaProject"))
        .relationship(QStringLiteral("rIdVba"), vba, QStringLiteral("vbaProject.bin"))
        .save(path(QStringLiteral("makro.dotm")));
    // The macro-enabled copy is saved first and must keep the project. It also proves that the
    // macros were there to begin with, without which their absence from the plain document would
    // mean nothing.
    auto document = DocxDocument::open(path(QStringLiteral("makro.dotm")));
    document->saveAs(path(QStringLiteral("makro.docm")));
    EXPECT_TRUE(DocxFixture::hasPart(path(QStringLiteral("makro.docm")), QStringLiteral("word/vbaProject.bin")));

    document->saveAs(path(QStringLiteral("brief.docx")));
    EXPECT_EQ(mainContentType(path(QStringLiteral("brief.docx"))), kDocumentType);
    EXPECT_FALSE(DocxFixture::hasPart(path(QStringLiteral("brief.docx")), QStringLiteral("word/vbaProject.bin")));
    // Removing the part alone is not enough: a relationship or content type entry that still names
    // it would leave the package referring to something it does not contain.
    EXPECT_FALSE(DocxFixture::readPart(path(QStringLiteral("brief.docx")), QStringLiteral("word/_rels/document.xml.rels")).contains("vbaProject"));
    EXPECT_FALSE(DocxFixture::readPart(path(QStringLiteral("brief.docx")), QStringLiteral("[Content_Types].xml")).contains("vbaProject"));
}

// The message collects the error of each attempt, so the number of attempts can be read from it
// without timing anything.
TEST_F(DocxDocumentTest, FailedSaveIsTriedFourTimesAndLeavesNothingBehind)
{
    // A file where the folder should be makes every attempt fail, even for root.
    ASSERT_TRUE(writeFile(path(QStringLiteral("ordner")), QByteArray()));
    auto document = DocxDocument::fromBytes(DocxFixture().bytes(), QStringLiteral("vorlage.docx"));
    const QString target = path(QStringLiteral("ordner/brief.docx"));
    const QString message = errorOf([&] { document->saveAs(target); });
    // Each attempt names the target once. Four lines joined by three line breaks split into
    // exactly four pieces; a break at the start or end would make it five.
    EXPECT_EQ(message.count(target), 4) << message.toStdString();
    EXPECT_EQ(message.split(QStringLiteral("\r\n")).size(), 4);
    EXPECT_FALSE(message.startsWith(u'\r'));
    // Checks the directory itself, since a temporary file could have been put next to the folder
    // instead of inside it. Only the file standing in for the folder may remain.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("ordner")});
}

// create() is used in both forms: without arguments it builds a minimal document of its own, with
// a path it takes over the content of that template.
TEST_F(DocxDocumentTest, CreatesEmptyDocumentsAndDocumentsFromTemplates)
{
    auto empty = DocxDocument::create();
    empty->saveAs(path(QStringLiteral("neu.docx")));
    auto reopened = DocxDocument::open(path(QStringLiteral("neu.docx")));
    EXPECT_EQ(reopened->body().paragraphCount(), 1);
    EXPECT_EQ(mainContentType(path(QStringLiteral("neu.docx"))), kDocumentType);
    EXPECT_TRUE(DocxFixture::hasPart(path(QStringLiteral("neu.docx")), QStringLiteral("word/styles.xml")));

    DocxFixture().mainContentType(kTemplateType).body(QStringLiteral("<w:p><w:r><w:t>{Anrede}</w:t></w:r></w:p>")).save(path(QStringLiteral("einzel.dotx")));
    auto fromTemplate = DocxDocument::create(path(QStringLiteral("einzel.dotx")));
    // The target ends in ".doc", yet it is written as a normal package with the document type and
    // can be opened again. The template's type must not be carried over to it.
    fromTemplate->saveAs(path(QStringLiteral("kopie.doc")));
    EXPECT_EQ(mainContentType(path(QStringLiteral("kopie.doc"))), kDocumentType);
    EXPECT_EQ(DocxDocument::open(path(QStringLiteral("kopie.doc")))->body().placeholders(), QStringList{QStringLiteral("Anrede")});
}

// The elements of w:settings have a fixed order in the schema, so new ones cannot just be
// appended. The existing three are chosen so that the new ones have to go between them.
TEST_F(DocxDocumentTest, ProofingMarksOffAndReadOnlyProtectionInSchemaOrder)
{
    DocxFixture()
        .settings(QStringLiteral("<w:zoom w:percent=\"100\"/><w:proofState w:spelling=\"clean\"/><w:defaultTabStop w:val=\"708\"/>"))
        .save(path(QStringLiteral("vorlage.docx")));
    auto document = DocxDocument::open(path(QStringLiteral("vorlage.docx")));
    document->switchOffProofing();
    document->protectReadOnly(QStringLiteral("dornalk"));
    document->saveAs(path(QStringLiteral("brief.docx")));

    pugi::xml_document doc;
    const pugi::xml_node settings = settingsRoot(doc, path(QStringLiteral("brief.docx")));
    // Collects the names in document order, because looking the children up by name would not show
    // a wrong position. The hide elements belong between zoom and proofState, the protection
    // between proofState and defaultTabStop.
    QStringList order;
    for (pugi::xml_node n : settings.children())
        order << QString::fromUtf8(n.name());
    EXPECT_EQ(order, (QStringList{QStringLiteral("w:zoom"), QStringLiteral("w:hideSpellingErrors"), QStringLiteral("w:hideGrammaticalErrors"),
                                  QStringLiteral("w:proofState"), QStringLiteral("w:documentProtection"), QStringLiteral("w:defaultTabStop")}));
    // The template said "clean". The existing element is changed rather than joined by a second
    // one, as the list of names above shows.
    EXPECT_STREQ(settings.child("w:proofState").attribute("w:spelling").value(), "dirty");
    const pugi::xml_node protection = settings.child("w:documentProtection");
    EXPECT_STREQ(protection.attribute("w:edit").value(), "readOnly");
    EXPECT_STREQ(protection.attribute("w:enforcement").value(), "1");
    EXPECT_STREQ(protection.attribute("w:algorithmName").value(), "SHA-512");
    EXPECT_STREQ(protection.attribute("w:spinCount").value(), "100000");

    // The stored hash is the one of the stored salt and the password.
    const QByteArray salt = QByteArray::fromBase64(protection.attribute("w:saltValue").value());
    EXPECT_EQ(salt.size(), 16);
    EXPECT_EQ(QByteArray(protection.attribute("w:hashValue").value()),
              DocxPasswordHash::compute(QStringLiteral("dornalk"), salt, DocxPasswordHash::kSpinCount).toBase64());
}

TEST(DocxPasswordHash, MatchesTheIsoVerifier)
{
    // The salt is the bytes 0 to 15. It is built byte by byte because a C string would end at the
    // leading zero.
    QByteArray salt;
    for (char i = 0; i < 16; ++i)
        salt.append(i);
    // Computed independently: SHA-512 over salt + UTF-16LE password, then 100000 rounds over
    // hash + round number (little-endian).
    EXPECT_EQ(DocxPasswordHash::compute(QStringLiteral("dornalk"), salt, 100000).toBase64(),
              QByteArray("ih/v4jdXdrsG54YbhaWN4EYI6aCYtzQaUdnBh2w7/mn2fAFVhY6FqwGor1pDn5xHYiBrihuGLnIz2nrVz6Q//A=="));
}
