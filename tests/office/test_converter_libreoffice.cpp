// The converter with the real LibreOffice: few files, but every kind the program hands over.
#include "DocxFixture.h"
#include "LibreOfficeConverter.h"
#include "PdfTools.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::DocxFixture;

namespace {

class LibreOfficeConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(m_dir.isValid());
        LibreOfficeOptions options;
        options.processCount = 2;
        options.workFolder = m_dir.path();
        m_converter = std::make_unique<LibreOfficeConverter>(options);
        ASSERT_TRUE(m_converter->start()) << m_converter->errorString().toStdString();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<LibreOfficeConverter> m_converter;
};

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(LibreOfficeConverterTest, LaysOutOfficeFilesAndReportsBrokenOnes)
{
    EXPECT_TRUE(m_converter->version().startsWith(QStringLiteral("LibreOffice "))) << m_converter->version().toStdString();

    const QStringList threePages{QStringLiteral("Seite eins"), QStringLiteral("Seite zwei"), QStringLiteral("Seite drei")};
    DocxFixture().pages(threePages).save(path(QStringLiteral("brief.docx")));
    DocxFixture().mainContentType(test::kTemplateType).pages({QStringLiteral("Vorlage"), QStringLiteral("Anhang")}).save(path(QStringLiteral("vorlage.dotx")));
    // Text files from Windows programs come in the Windows code page; a form feed starts a page.
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("anhang.txt")), "Gr\xFC\xDF" "e aus K\xF6ln\n\fZweite Seite\n"));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("alt.rtf")), "{\\rtf1\\ansi Erste Seite\\par\\page Zweite Seite\\par}"));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("abgebrochen.docx")), test::readFile(path(QStringLiteral("brief.docx"))).left(600)));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("textdatei.docx")), "Dies ist kein Word-Dokument.\n"));
    // A package that names its main document without holding it, and one whose main document is no
    // well-formed XML.
    std::map<QString, QByteArray> withoutMain;
    for (const QString &part : {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")})
        withoutMain[part] = DocxFixture::readPart(path(QStringLiteral("brief.docx")), part);
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("ohnehaupt.docx")), DocxFixture::zip(withoutMain)));
    DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>offen</w:r></w:p>")).save(path(QStringLiteral("fehlerhaft.docx")));

    struct Case {
        const char *source;
        int pages; // -1: must fail
    };
    const Case cases[] = {
        {"brief.docx", 3},      {"abgebrochen.docx", -1}, {"vorlage.dotx", 2},   {"anhang.txt", 2},
        {"textdatei.docx", -1}, {"alt.rtf", 2},           {"ohnehaupt.docx", -1}, {"fehlerhaft.docx", -1},
    };
    QList<ConversionRequest> requests;
    for (const Case &c : cases) {
        const QString source = path(QString::fromLatin1(c.source));
        requests << ConversionRequest{source, path(QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"))};
    }

    const QList<ConversionResult> results = m_converter->convertAll(requests);

    for (int i = 0; i < results.size(); ++i) {
        const ConversionResult &result = results.at(i);
        EXPECT_EQ(result.pageCount, cases[i].pages) << cases[i].source << ": " << result.error.toStdString();
        if (cases[i].pages > 0) {
            EXPECT_EQ(PdfTools::pageCount(result.target), cases[i].pages) << cases[i].source;
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.error.contains(result.source)) << result.error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(result.target)) << cases[i].source;
        }
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_TRUE(pdfText(path(QStringLiteral("anhang.pdf"))).contains(QStringLiteral("Grüße aus Köln")));
        EXPECT_TRUE(pdfText(path(QStringLiteral("brief.pdf"))).contains(QStringLiteral("Seite drei")));
    }
}

TEST_F(LibreOfficeConverterTest, TurnsRtfIntoADocxThatLaysOutTheSame)
{
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("alt.rtf")), "{\\rtf1\\ansi Erste Seite\\par\\page Zweite Seite\\par\\page Dritte Seite\\par}"));

    const ConversionResult docx = m_converter->convert(path(QStringLiteral("alt.rtf")), path(QStringLiteral("neu.docx")));
    ASSERT_TRUE(docx.ok) << docx.error.toStdString();
    EXPECT_EQ(docx.pageCount, -1);
    const ConversionResult pdf = m_converter->convert(docx.target, path(QStringLiteral("neu.pdf")));

    EXPECT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pageCount, 3);
}

} // namespace
