/*
 * Converts real files through LibreOffice and reads the resulting PDF back as text, so what is
 * checked is the content and not just that a file exists. The refusals are tested separately: a
 * missing source or an existing target gives false with a message and leaves the disk as it was.
 * The fixture starts from fresh settings and a reset document session, so a session seen after a
 * conversion was started by that conversion.
 */
#include "CentralVar.h"
#include "DocxFixture.h"
#include "uPDFConverter.h"
#include "DocumentSession.h"
#include "SessionReset.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelmirad::test {
namespace {

// The "-" sends the text to standard output. If pdftotext cannot start or finds nothing, the
// result is empty, so a search in it fails rather than passes.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Conversions through LibreOffice itself: without it these tests fail.
class PdfConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        CentralVar() = TCentralVar();
        resetDocumentSession();
        CentralVar().OfficeProcesses = 1;
    }
    void TearDown() override
    {
        CentralVar() = TCentralVar();
        resetDocumentSession();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The name is taken while the file is open; the bytes are flushed when file is destroyed
        // on return.
        return file.fileName();
    }

    QTemporaryDir folder;
};

TEST_F(PdfConverterTest, TurnsAWordAndATextFileIntoPdfFiles)
{
    const QString docx = folder.filePath(QStringLiteral("Brief.docx"));
    DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>Sehr geehrte Frau Müller,</w:t></w:r></w:p>")).save(docx);
    const QString txt = write(QStringLiteral("Notiz.txt"), "Bitte Unterlagen beilegen.\nÄrger vermeiden.\n");
    struct Case {
        QString source;
        // Both conversions share this signature, so one loop can run them through a pointer.
        bool (*convert)(const QString &, const QString &, QString &);
        QString text;
    };
    for (const Case &c : {Case{docx, &TPDFConverter::ConvertDocToPdf, QStringLiteral("Sehr geehrte Frau Müller,")},
                          Case{txt, &TPDFConverter::ConvertTxtToPdf, QStringLiteral("Ärger vermeiden.")}}) {
        SCOPED_TRACE(c.source.toStdString());
        const QString pdf = QFileInfo(c.source).dir().filePath(QFileInfo(c.source).completeBaseName() + QStringLiteral(".pdf"));
        // Starts with old text to show that a successful conversion clears the message instead of
        // leaving it alone.
        QString message = QStringLiteral("alt");
        EXPECT_TRUE(c.convert(c.source, pdf, message)) << message.toStdString();
        EXPECT_TRUE(message.isEmpty());
        // The expected sentences contain umlauts, so a wrong reading of the UTF-8 text file would
        // show here.
        EXPECT_TRUE(pdfText(pdf).contains(c.text)) << pdfText(pdf).toStdString();
    }
    EXPECT_FALSE(documentSession().isRunning()) << "the session started for the conversion is stopped again";
}

// The target is checked before the source: with both wrong, the message is about the existing
// target. A refused call changes nothing on disk.
TEST_F(PdfConverterTest, RefusesAMissingSourceAndNeverOverwritesATarget)
{
    const QString source = write(QStringLiteral("da.txt"), "Text");
    const QString existing = write(QStringLiteral("vorhanden.pdf"), "%PDF alt");
    const QString missing = folder.filePath(QStringLiteral("fehlt.txt"));
    struct Case {
        const char *name;
        QString source;
        QString target;
        QString message;
    };
    const QList<Case> cases = {
        {"source missing", missing, folder.filePath(QStringLiteral("neu.pdf")),
         QStringLiteral("Die zu konvertierende Datei existiert nicht! Datei: ") + missing},
        {"target exists", source, existing, QStringLiteral("Die Zieldatei kann nicht überschrieben werden! Datei: ") + existing},
        {"both: the target wins", missing, existing, QStringLiteral("Die Zieldatei kann nicht überschrieben werden! Datei: ") + existing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_FALSE(TPDFConverter::ConvertFileToPdfWithWord(c.source, c.target, message));
        EXPECT_EQ(message, c.message);
    }
    // Reading the old bytes back shows that the file was not emptied before the refusal.
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("%PDF alt"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("neu.pdf"))));
}

} // namespace
} // namespace kelmirad::test
