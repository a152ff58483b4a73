// Letters written by the engine open in LibreOffice: laid out with the expected pages and text,
// and read-only when protected. Slow (starts LibreOffice), so kept to two conversions.
#include "DocxCursor.h"
#include "DocxDocument.h"
#include "DocxFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::DocxFixture;

namespace {

// xml:space="preserve" keeps spaces at the ends of the text. The text goes into the XML as it is,
// so it must not contain characters such as "&" or "<". With an empty text the result is still a
// paragraph, as a table cell needs one.
QString p(const QString &text) { return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text); }

// The break has a paragraph to itself, so it can be put between any two paragraphs of a body. The
// letter below uses it twice and therefore has three pages.
const QString kPageBreak = QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");

// Converts the files into folder with the given target format; true when LibreOffice succeeded.
bool convert(const QString &office, const QString &folder, const QString &format, const QStringList &files)
{
    QProcess process;
    // The profile lies in the test's own folder. With the user's normal profile, a LibreOffice
    // that is already running would take over the request, and settings from outside could
    // influence the result.
    process.start(office, QStringList{QStringLiteral("-env:UserInstallation=file://") + folder + QStringLiteral("/profile"),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder}
                              + files);
    // The order matters: exit status and exit code only mean something once the process has
    // finished. A start that fails or a run longer than three minutes ends in false at the first
    // condition.
    return process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Returns standard output only and reports no error of its own. A program that fails gives too
// little text, which the callers notice because they look for expected content.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(DocxLibreOffice, FilledLetterConvertsWithItsPagesAndProtection)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Missing tools make the test fail instead of being skipped, so a machine without them cannot
    // appear to have checked the letters.
    ASSERT_FALSE(office.isEmpty() || pdfinfo.isEmpty()) << "LibreOffice or pdfinfo is not installed";
    QTemporaryDir dir;
    const QString folder = dir.path();

    // The building block to be inserted: a table with one row of four cells. %1 stands for the
    // empty cells in columns 1, 3 and 4, %2 for column 2 with the placeholder at which filling
    // begins.
    DocxFixture()
        .body(p(QStringLiteral("Für {§18_KUNDE_NAME}:"))
              + QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"1000\"/>"
                               "</w:tblGrid><w:tr><w:tc>%1</w:tc><w:tc>%2</w:tc><w:tc>%1</w:tc><w:tc>%1</w:tc></w:tr></w:tbl>")
                    .arg(p(QString()), p(QStringLiteral("{UNTERLAGEN}")))
              + QStringLiteral("<w:p/>"))
        .save(QDir(folder).filePath(QStringLiteral("block.docx")));
    QImage signature(200, 60, QImage::Format_RGB32);
    signature.fill(Qt::darkBlue);
    ASSERT_TRUE(signature.save(QDir(folder).filePath(QStringLiteral("unterschrift.png"))));

    // {Name} is split over two runs with a proofing mark between them, as Word does while editing.
    // Replacing it has to work across runs, since neither run holds the whole placeholder.
    DocxFixture()
        .header(QStringLiteral("first"), p(QStringLiteral("{Spk_Name}")))
        .header(QStringLiteral("default"), p(QStringLiteral("Folgeseite {Spk_Name}")))
        .sectionProperties(QStringLiteral("<w:titlePg/>"))
        .body(QStringLiteral("<w:p><w:r><w:t>Sehr geehrter Herr {Na</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:r><w:t>me},</w:t></w:r></w:p>")
              + p(QStringLiteral("{Titel}")) + p(QStringLiteral("@@@UnterlagenEinzel")) + kPageBreak + p(QStringLiteral("Seite zwei")) + kPageBreak
              + p(QStringLiteral("Gruß {UGrafik1}")))
        .save(QDir(folder).filePath(QStringLiteral("vorlage.docx")));

    auto letter = DocxDocument::open(QDir(folder).filePath(QStringLiteral("vorlage.docx")));
    letter->switchOffProofing();
    letter->stories(DocxSection::FirstPageHeader).value(0)->replacePlaceholder(QStringLiteral("Spk_Name"), QStringLiteral("Sparkasse Nordhafen"));
    letter->stories(DocxSection::FollowingHeader).value(0)->replacePlaceholder(QStringLiteral("Spk_Name"), QStringLiteral("Sparkasse Nordhafen"));
    letter->body().replacePlaceholder(QStringLiteral("Name"), QStringLiteral("Meier"));
    letter->body().replacePlaceholder(QStringLiteral("Titel"), QString());
    DocxCursor cursor(*letter, letter->body());
    ASSERT_TRUE(cursor.find(QStringLiteral("@@@UnterlagenEinzel")));
    // The block goes in ahead of the marker's text, so the marker survives the insertion and can
    // be found again afterwards.
    cursor.moveToParagraphStart();
    cursor.insertDocument(QDir(folder).filePath(QStringLiteral("block.docx")));
    // This placeholder comes with the inserted block, so it can only be filled after
    // insertDocument().
    letter->body().replacePlaceholder(QStringLiteral("§18_KUNDE_NAME"), QStringLiteral("Jürgen Meier"));
    // Searching starts again from the top so that it covers the inserted table no matter where the
    // insertion left the cursor.
    cursor.moveToStoryStart();
    ASSERT_TRUE(cursor.find(QStringLiteral("{UNTERLAGEN}")));
    cursor.deleteCharacters();
    cursor.typeText(QStringLiteral("Bilanz 2023"));
    cursor.moveToNextCell();
    cursor.typeText(QStringLiteral("per 31.12.2023"));
    cursor.moveToNextCell();
    cursor.typeText(QStringLiteral("1"));
    // The block's only row has four cells and the fourth has just been filled, so these two moves
    // lead beyond that row before the next entry is typed.
    cursor.moveToNextCell();
    cursor.moveToNextCell();
    cursor.typeText(QStringLiteral("Steuerbescheid"));
    cursor.moveToStoryStart();
    ASSERT_TRUE(cursor.find(QStringLiteral("@@@UnterlagenEinzel")));
    // Clears away the marker that was needed for the insertion; the check for "@@@" in the PDF
    // text fails if it is still there.
    cursor.deleteCharacters(2);
    cursor.deleteCharacters();
    ASSERT_TRUE(cursor.find(QStringLiteral("{UGrafik1}")));
    cursor.deleteCharacters();
    cursor.insertPicture(QDir(folder).filePath(QStringLiteral("unterschrift.png")));
    // Saved before and after protectReadOnly() from the same object, so protection is the only
    // thing done to the letter between the two files.
    letter->saveAs(QDir(folder).filePath(QStringLiteral("offen.docx")));
    letter->protectReadOnly(QStringLiteral("dornalk"));
    letter->saveAs(QDir(folder).filePath(QStringLiteral("brief.docx")));
    // Its parts are packed as Word packs them, except the picture, which is packed already.
    for (const auto &[name, stat] : DocxFixture::partStats(QDir(folder).filePath(QStringLiteral("brief.docx"))))
        EXPECT_EQ(stat.deflated, !name.endsWith(QLatin1String(".png"))) << name.toStdString();

    ASSERT_TRUE(convert(office, folder, QStringLiteral("pdf"), {QDir(folder).filePath(QStringLiteral("brief.docx"))}));
    const QString pdf = QDir(folder).filePath(QStringLiteral("brief.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // The line break in the pattern ends the number, so 30 or more pages would not be taken for 3.
    EXPECT_TRUE(run(pdfinfo, {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    const QString text = run(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString &expected : {QStringLiteral("Sparkasse Nordhafen"), QStringLiteral("Folgeseite Sparkasse Nordhafen"),
                                    QStringLiteral("Sehr geehrter Herr Meier,"), QStringLiteral("Für Jürgen Meier:"), QStringLiteral("Bilanz 2023"),
                                    QStringLiteral("per 31.12.2023"), QStringLiteral("Steuerbescheid"), QStringLiteral("Seite zwei")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // An opening brace anywhere would be a placeholder left unfilled, including {Titel}, which was
    // replaced with nothing. Empty output could pass this check, but not the search for the
    // expected texts above.
    EXPECT_FALSE(text.contains(u'{')) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("@@@")));

    // LibreOffice opens the protected letter read-only, the other one not.
    ASSERT_TRUE(convert(office, folder, QStringLiteral("fodt"),
                        {QDir(folder).filePath(QStringLiteral("brief.docx")), QDir(folder).filePath(QStringLiteral("offen.docx"))}));
    // fodt is a single XML text file, so the setting can be read with a pattern and without
    // unpacking. If it is missing, the result is an empty string, which matches neither "true" nor
    // "false". EXPECT_TRUE is used because ASSERT_TRUE cannot return from a lambda that yields a
    // value.
    auto loadReadonly = [&](const QString &name) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("config:name=\"LoadReadonly\" config:type=\"boolean\">(\\w+)<")).match(content);
        return m.captured(1);
    };
    EXPECT_EQ(loadReadonly(QStringLiteral("brief.fodt")), QStringLiteral("true"));
    // The counter-check: it shows that LibreOffice does not mark each converted file as read-only,
    // so the "true" above comes from the protection.
    EXPECT_EQ(loadReadonly(QStringLiteral("offen.fodt")), QStringLiteral("false"));
}
