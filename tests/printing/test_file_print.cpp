#include "CentralVar.h"
#include "DocxDocument.h"
#include "Printers.h"
#include "ScriptedPrintProgress.h"
#include "TestCups.h"
#include "TextLayout.h"
#include "uFilePrintHelper.h"
#include "uInterfaceAdmin.h"
#include "DocumentSession.h"
#include "SessionReset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelmirad::test {
namespace {

// File printing onto the private CUPS server, with the text stand-in in LibreOffice's place.
class FilePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = TestCups::missing();
        // Stops with the name of what is lacking instead of letting the print tests fail one by
        // one for an unclear reason.
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
        CentralVar() = TCentralVar();
        resetDocumentSession();
        documentSession().factory().setStandIn([this] {
            auto converter = std::make_unique<TextLayout>(counters);
            // The list is copied when the session creates its converter, so a test has to fill
            // failFor before its first conversion.
            converter->failFor = failFor;
            layout = converter.get();
            return converter;
        });
        ReleaseInterfaceAdmin();
        progress = std::make_shared<ScriptedPrintProgress>();
        InterfaceAdmin()->Add(IPrintProgressService::IID, progress);
    }
    void TearDown() override
    {
        ReleaseInterfaceAdmin();
        CentralVar() = TCentralVar();
        resetDocumentSession();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The bytes reach the disk when file goes out of scope here; the caller gets a path to a
        // closed file.
        return path;
    }
    QTemporaryDir folder;
    TextLayout::Counters counters;
    TextLayout *layout = nullptr;
    QStringList failFor;
    std::shared_ptr<ScriptedPrintProgress> progress;
    TFilePrintHelper helper;
};

// Word and sheet files arrive as laid out, and a PDF arrives byte for byte, also with an
// upper-case suffix. A text file gives 0 and leaves neither a job nor a protocol line.
TEST_F(FilePrintTest, EachTypeGoesToThePrinterAsAPdfNamedAfterTheFile)
{
    const QString docx = folder.filePath(QStringLiteral("00000007.docx"));
    DocxDocument::create()->saveAs(docx);
    const QString xlsx = write(QStringLiteral("Liste.xlsx"), "PK fake sheet");
    const QString pdf = write(QStringLiteral("Anhang.PDF"), "%PDF-1.4 Anhang");
    const QString txt = write(QStringLiteral("Hinweis.txt"), "Text");
    struct Case {
        QString file;
        int result;
        QByteArray document;   // empty: nothing printed
    };
    const QList<Case> cases = {
        {docx, 1, TextLayout::layOut(docx)},
        {xlsx, 1, TextLayout::layOut(xlsx)},
        {pdf, 1, "%PDF-1.4 Anhang"},
        {txt, 0, {}},
    };
    // The bracket keeps the print count running over the four files; outside it there would be no
    // sum to check.
    helper.BeginPrint();
    int counted = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const int before = TestCups::lastJob();
        progress->protocol.clear();
        EXPECT_EQ(helper.PrintFile(c.file, TestCups::queue2()), c.result) << helper.LastError().toStdString();
        const QList<CupsJob> jobs = TestCups::jobsAfter(before);
        if (c.document.isEmpty()) {
            EXPECT_TRUE(jobs.isEmpty());
            EXPECT_TRUE(progress->protocol.isEmpty());
        } else {
            // Only printed files raise the expected count, so it goes 1, 2, 3 and stays at 3 for
            // the text file.
            ++counted;
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_EQ(jobs.first().printer, TestCups::queue2());
            EXPECT_EQ(jobs.first().title, QFileInfo(c.file).fileName());
            EXPECT_EQ(jobs.first().document, c.document);
            EXPECT_EQ(progress->protocol, QStringList{QStringLiteral("    ") + c.file});
        }
        EXPECT_EQ(helper.GetPrintCount(), counted);
    }
    helper.EndPrint();
    EXPECT_EQ(helper.GetPrintCount(), 0);
}

// The PDF beside a letter is used when its time is equal to or later than the Word file's. At 10
// seconds older it is passed over and the letter is laid out again.
TEST_F(FilePrintTest, ALetterTakesItsOwnPdfWhenItIsNotOlder)
{
    const QString docx = folder.filePath(QStringLiteral("00000008.docx"));
    DocxDocument::create()->saveAs(docx);
    const QString pdf = write(QStringLiteral("00000008.pdf"), "%PDF eigene Datei");
    struct Case {
        const char *name;
        int pdfAgeSeconds;   // relative to the Word file
        bool own;
    };
    for (const Case &c : {Case{"newer", 10, true}, Case{"same time", 0, true}, Case{"older", -10, false}}) {
        SCOPED_TRACE(c.name);
        QFile file(pdf);
        // Setting a file time needs an open file; ReadWrite keeps the content, whereas WriteOnly
        // would empty it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QFileInfo(docx).lastModified().addSecs(c.pdfAgeSeconds), QFileDevice::FileModificationTime));
        file.close();
        const int before = TestCups::lastJob();
        ASSERT_EQ(helper.PrintFile(docx, TestCups::queue1()), 1) << helper.LastError().toStdString();
        const QList<CupsJob> jobs = TestCups::jobsAfter(before);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs.first().document, c.own ? QByteArray("%PDF eigene Datei") : TextLayout::layOut(docx));
        // The job keeps the Word file's name even when the bytes come from the PDF.
        EXPECT_EQ(jobs.first().title, QStringLiteral("00000008.docx"));
    }
}

TEST_F(FilePrintTest, NothingPrintedGivesMinusOneWithTheReason)
{
    const QString docx = folder.filePath(QStringLiteral("kaputt.docx"));
    DocxDocument::create()->saveAs(docx);
    const QString pdf = write(QStringLiteral("a.pdf"), "%PDF a");
    // Has to be set before the first PrintFile, since the converter takes its copy of the list on
    // creation.
    failFor << QStringLiteral("kaputt");
    struct Case {
        const char *name;
        QString file;
        QString printer;
        QString reason;
    };
    const QList<Case> cases = {
        {"missing file", folder.filePath(QStringLiteral("fehlt.pdf")), TestCups::queue1(),
         QStringLiteral("Die Datei %1 existiert nicht.").arg(folder.filePath(QStringLiteral("fehlt.pdf")))},
        {"unknown printer", pdf, QStringLiteral("Keller-Drucker"), QStringLiteral("Der Drucker \"Keller-Drucker\" ist nicht vorhanden.")},
        {"layout fails", docx, TestCups::queue1(), QStringLiteral("Layout kaputt: kaputt.docx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = TestCups::lastJob();
        // A failure is -1, not the 0 of an unprintable type, and the reason has to match word for
        // word because it is shown to the user.
        EXPECT_EQ(helper.PrintFile(c.file, c.printer), -1);
        EXPECT_EQ(helper.LastError(), c.reason);
        EXPECT_TRUE(TestCups::jobsAfter(before).isEmpty());
    }
}

// Two BeginPrint calls need two EndPrint calls. After the first the session still runs, the count
// stays 1 and the work folder exists; after the second the session is stopped, the count is 0 and
// the folder is removed.
TEST_F(FilePrintTest, NestedBracketsKeepTheSessionAndTheFolderUntilTheOutermostEnd)
{
    const QString docx = folder.filePath(QStringLiteral("00000009.docx"));
    DocxDocument::create()->saveAs(docx);
    helper.BeginPrint();
    helper.BeginPrint();
    ASSERT_EQ(helper.PrintFile(docx, TestCups::queue1()), 1) << helper.LastError().toStdString();
    // The path is kept in a variable now, because the check after the last EndPrint needs the name
    // of a folder that is gone by then.
    const QString work = helper.WorkFolder();
    EXPECT_TRUE(QFileInfo(work).isDir());
    helper.EndPrint();
    EXPECT_EQ(counters.starts, 1);
    EXPECT_EQ(counters.stops, 0);
    EXPECT_EQ(helper.GetPrintCount(), 1);
    EXPECT_TRUE(QFileInfo(work).isDir());
    ASSERT_EQ(helper.PrintFile(docx, TestCups::queue1()), 1);
    EXPECT_EQ(counters.starts, 1) << "one session serves the whole job";
    helper.EndPrint();
    EXPECT_EQ(counters.stops, 1);
    EXPECT_EQ(helper.GetPrintCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_FALSE(helper.IsPrinting());
}

TEST_F(FilePrintTest, LettersLaidOutAheadGoOutInTheOrderPrinted)
{
    QStringList files;
    for (int i = 1; i <= 4; ++i) {
        // Pads the number to eight digits, so 1 becomes "00000001.docx".
        files << folder.filePath(QStringLiteral("%1.docx").arg(i, 8, 10, QLatin1Char('0')));
        DocxDocument::create()->saveAs(files.last());
    }
    // The third has its own PDF and is not laid out.
    write(QStringLiteral("00000003.pdf"), "%PDF drei");
    helper.BeginPrint();
    helper.ConvertAhead(files);
    // The pointer is set when the session creates a converter, so this also shows that
    // ConvertAhead started one.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->sources, (QStringList{QStringLiteral("00000001.docx"), QStringLiteral("00000002.docx"), QStringLiteral("00000004.docx")}));
    const int before = TestCups::lastJob();
    // The order differs on purpose from the order of the layouts; a print that simply took the
    // next finished file would mix up the letters.
    for (const int i : {4, 1, 3, 2})
        ASSERT_EQ(helper.PrintFile(files.at(i - 1), TestCups::queue1()), 1) << helper.LastError().toStdString();
    EXPECT_EQ(layout->sources.size(), 3) << "nothing was laid out twice";
    helper.EndPrint();
    QStringList titles;
    for (const CupsJob &job : TestCups::jobsAfter(before))
        titles << job.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("00000004.docx"), QStringLiteral("00000001.docx"), QStringLiteral("00000003.docx"),
                                   QStringLiteral("00000002.docx")}));
    EXPECT_EQ(counters.starts, 1);
}

} // namespace
} // namespace kelmirad::test
