// Page counts, filter choice and the checking and placing of LibreOffice's output.
#include "ConvertedFile.h"
#include "DocxFixture.h"
#include "LibreOfficeFilters.h"
#include "PdfTools.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelmirad;
using kelmirad::test::DocxFixture;
using kelmirad::test::minimalPdf;
using kelmirad::test::readFile;
using kelmirad::test::writeFile;

TEST(PdfToolsTest, CountsPagesAndRefusesWhatIsNoCompletePdf)
{
    QTemporaryDir dir;
    const QByteArray threePages = minimalPdf(3);
    struct Case {
        const char *name;
        QByteArray content;
        int pages;
    };
    // A PDF has its cross-reference data and trailer at the end, so half a file has lost them. It
    // still begins like a PDF, which is why looking at the header would not be enough.
    const Case cases[] = {
        {"drei.pdf", threePages, 3},
        {"eine.pdf", minimalPdf(1), 1},
        {"abgeschnitten.pdf", threePages.left(threePages.size() / 2), -1},
        {"text.pdf", "Dies ist kein PDF.\n", -1},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.content));
        QString error;
        EXPECT_EQ(PdfTools::pageCount(path, &error), c.pages) << c.name;
        if (c.pages < 0) {
            // The message has to name the file.
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
    }
    QString error;
    // A missing file gives -1 like a damaged one, never 0, so that it can't pass for a document
    // without pages.
    EXPECT_EQ(PdfTools::pageCount(dir.filePath(QStringLiteral("fehlt.pdf")), &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("fehlt.pdf"))) << error.toStdString();
}

TEST(LibreOfficeFiltersTest, NamesTheImportFilterAndTheEncodingOfTextFiles)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray content;
        const char *filter;
    };
    // Office files are told by their suffix in any case, hence the empty contents; text files by
    // their bytes. In utf8.txt the literal is split before "e", because e is a hex digit and would
    // be read into \x9F. The bytes FC DF are not valid UTF-8, so windows.txt falls back to
    // Windows-1252. notepad.txt starts with the UTF-16 byte order mark FF FE; its length of 6 is
    // given because the zero bytes would otherwise end the string early.
    const Case cases[] = {
        // A damaged package must not be read as plain text, so the filter is named.
        {"brief.DOCX", "kein Paket", "Office Open XML Text"},
        {"vorlage.dotx", "", "MS Word 2007 XML"},
        {"liste.xlsx", "", "Calc MS Excel 2007 XML"},
        {"alt.rtf", "", "Rich Text Format"},
        {"ascii.txt", "Hallo\n", "Text (encoded):UTF8"},
        {"utf8.txt", "Gr\xC3\xBC\xC3\x9F" "e\n", "Text (encoded):UTF8"},
        {"windows.txt", "Gr\xFC\xDF" "e \x80\n", "Text (encoded):MS_1252"},
        {"notepad.txt", QByteArray("\xFF\xFEH\0i\0", 6), "Text (encoded):UNICODE"},
        {"bild.png", "", ""},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.content));
        // An empty result, as for bild.png, means that no filter is named.
        EXPECT_EQ(LibreOfficeFilters::inputFilter(path).toStdString(), c.filter) << c.name;
    }
    // These paths need not exist: the format comes from the suffix, in lower case, and is empty
    // for a kind that is not offered as output.
    EXPECT_EQ(LibreOfficeFilters::outputFormat(QStringLiteral("/a/00000017.PDF")), QStringLiteral("pdf"));
    EXPECT_EQ(LibreOfficeFilters::outputFormat(QStringLiteral("/a/alt.docx")), QStringLiteral("docx"));
    EXPECT_TRUE(LibreOfficeFilters::outputFormat(QStringLiteral("/a/brief.odt")).isEmpty());
}

TEST(ConvertedFileTest, ChecksPdfAndWordOutput)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray content;
        bool complete;
        int pages;
    };
    const QByteArray docx = DocxFixture().pages({QStringLiteral("Seite")}).bytes();
    // A readable zip package with a content type list but no document part. Opening the archive is
    // therefore not enough to call the output complete.
    const QByteArray noDocument = DocxFixture::zip({{QStringLiteral("[Content_Types].xml"), "<Types/>"}});
    const QByteArray pdf = minimalPdf(2);
    // Cutting 30 bytes off the PDF damages its very end, and 200 bytes of the docx lack the zip
    // directory, which stands last. A complete docx has -1 pages, as pages are counted for PDFs
    // alone.
    const Case cases[] = {
        {"zwei.pdf", pdf, true, 2},
        {"halb.pdf", pdf.left(pdf.size() - 30), false, -1},
        {"gut.docx", docx, true, -1},
        {"halb.docx", docx.left(200), false, -1},
        {"leer.docx", noDocument, false, -1},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.content));
        // No case expects 0, so check() has to set the count even when it returns false.
        int pages = 0;
        EXPECT_EQ(ConvertedFile::check(path, &pages), c.complete) << c.name;
        EXPECT_EQ(pages, c.pages) << c.name;
    }
}

TEST(ConvertedFileTest, PlacesOutputUnderTheTargetNameReplacingAnOldFile)
{
    QTemporaryDir targets;
    QTemporaryDir sameDevice;
    // /dev/shm is normally a file system in memory. A rename can't cross file systems, so from
    // here the output has to be copied to the target.
    QTemporaryDir otherDevice(QStringLiteral("/dev/shm/kelmirad-test-XXXXXX"));
    struct stat targetStat {}, otherStat {};
    ASSERT_EQ(::stat(QFile::encodeName(targets.path()).constData(), &targetStat), 0);
    // The second source is used if the folder could be created and its device number really
    // differs; otherwise the loop runs with the first source alone.
    const bool haveOtherDevice = otherDevice.isValid()
        && ::stat(QFile::encodeName(otherDevice.path()).constData(), &otherStat) == 0 && otherStat.st_dev != targetStat.st_dev;
    QList<QTemporaryDir *> sources{&sameDevice};
    if (haveOtherDevice)
        sources << &otherDevice;
    for (QTemporaryDir *source : sources) {
        const QString output = source->filePath(QStringLiteral("0.pdf"));
        const QString target = targets.filePath(QStringLiteral("00000042.pdf"));
        // The target already exists in each round, so placing has to replace it and not fail on
        // it.
        ASSERT_TRUE(writeFile(target, "alter Stand"));
        ASSERT_TRUE(writeFile(output, "neuer Stand"));
        QString error;
        EXPECT_TRUE(ConvertedFile::place(output, target, &error)) << error.toStdString();
        EXPECT_EQ(readFile(target), QByteArray("neuer Stand")) << source->path().toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
        // Hidden files are listed as well, so a temporary file left beside the target would show
        // up here.
        EXPECT_EQ(QDir(targets.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("00000042.pdf")});
    }
    QString error;
    EXPECT_FALSE(ConvertedFile::place(sameDevice.filePath(QStringLiteral("fehlt.pdf")), targets.filePath(QStringLiteral("x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}
