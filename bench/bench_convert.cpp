// Lays out filled letters to PDF with page counts: with 1, 2, 4 and 8 LibreOffice processes through
// the converter, and with one soffice call per letter, the way a plain script would do it.
//
//   bench_convert [--count N] [--per-file-count M] [--processes 1,2,4,8] [--letters FOLDER] [--keep FOLDER]
//
// Without --letters it fills N letters with the DOCX engine from the realistic letter template of
// bench_letters (letterhead and address block in the first-page header, page numbers in the footers,
// a customer block with its paper table, an info text, a signature graphic). The one-call-per-file
// way converts only M letters (default 50) and is extrapolated to N.
#include "ConversionBatch.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "LetterFiller.h"
#include "SampleTemplates.h"
#include "LibreOfficeConverter.h"
#include "PdfTools.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>


using namespace kelmirad;

namespace {

QTextStream out(stdout);

// Fills count letters from the DOCX engine's realistic letter template, as a run writes them.
QStringList fillLetters(const QString &folder, int count)
{
    const QString templates = folder + QStringLiteral("/vorlagen");
    const QString templatePath = kelmirad::SampleTemplates::write(templates);
    const LetterFiller filler(templatePath, kelmirad::SampleTemplates::values(templates));
    QDir().mkpath(folder + QStringLiteral("/briefe"));
    QStringList letters;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= count; ++i) {
        const QString path = QStringLiteral("%1/briefe/%2.docx").arg(folder).arg(i, 8, 10, QLatin1Char('0'));
        std::unique_ptr<DocxDocument> letter = DocxDocument::open(templatePath);
        filler.fill(*letter);
        letter->saveAs(path);
        letters << path;
    }
    out << "filled " << count << " letters from " << templatePath << " in " << QString::number(timer.nsecsElapsed() / 1e9, 'f', 1)
        << " s" << Qt::endl;
    return letters;
}

QStringList givenLetters(const QString &folder, int count)
{
    const QDir dir(folder);
    QStringList letters;
    for (const QString &name : dir.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name))
        if (letters.size() < count)
            letters << dir.filePath(name);
    return letters;
}

struct Measure {
    int letters = 0;
    int failed = 0;
    qint64 pages = 0;
    double seconds = 0;
    double perSecond() const { return letters / seconds; }
};

Measure withConverter(const QStringList &sources, const QString &work, int processes)
{
    const QString target = QStringLiteral("%1/pdf-%2").arg(work).arg(processes);
    QDir().mkpath(target);
    LibreOfficeOptions options;
    options.processCount = processes;
    options.workFolder = work;
    LibreOfficeConverter converter(options);
    Measure measure;
    if (!converter.start()) {
        out << converter.errorString() << Qt::endl;
        return measure;
    }
    QElapsedTimer timer;
    timer.start();
    ConversionBatch batch(converter);
    for (const QString &source : sources)
        batch.add({source, target + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf")});
    batch.waitForFinished();
    measure.seconds = timer.nsecsElapsed() / 1e9;
    for (const ConversionResult &result : batch.results()) {
        ++measure.letters;
        if (!result.ok) {
            ++measure.failed;
            out << "  " << result.error << Qt::endl;
        } else {
            measure.pages += result.pageCount;
        }
    }
    converter.stop();
    return measure;
}

void runSoffice(const QStringList &arguments)
{
    QProcess soffice;
    soffice.setStandardOutputFile(QProcess::nullDevice());
    soffice.setStandardErrorFile(QProcess::nullDevice());
    soffice.start(QStringLiteral("soffice"), arguments);
    soffice.waitForFinished(-1);
}

// What a plain script does: one soffice start per letter, then the page count.
Measure withOneCallPerFile(const QStringList &sources, const QString &work)
{
    const QString target = work + QStringLiteral("/pdf-einzeln");
    QDir().mkpath(target);
    const QStringList common{
        QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(work + QStringLiteral("/profil-einzeln")).toEncoded()),
        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), target};
    // The first start creates the profile; that is not counted against this way.
    runSoffice(common + QStringList{sources.first()});
    Measure measure;
    QElapsedTimer timer;
    timer.start();
    for (const QString &source : sources) {
        runSoffice(common + QStringList{source});
        const int pages = PdfTools::pageCount(target + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"));
        ++measure.letters;
        if (pages < 1)
            ++measure.failed;
        else
            measure.pages += pages;
    }
    measure.seconds = timer.nsecsElapsed() / 1e9;
    return measure;
}

void report(const QString &way, const Measure &measure, double baseline)
{
    out << way << ": " << measure.letters << " letters (" << measure.failed << " failed, " << measure.pages << " pages) in "
        << QString::number(measure.seconds, 'f', 1) << " s = " << QString::number(measure.perSecond(), 'f', 2) << " letters/s";
    if (baseline > 0)
        out << ", " << QString::number(measure.perSecond() / baseline, 'f', 1) << " times the one-call-per-file way";
    out << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("count"), QStringLiteral("Letters to lay out."), QStringLiteral("N"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("per-file-count"), QStringLiteral("Letters for the one-call-per-file way."), QStringLiteral("M"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice process counts to try."), QStringLiteral("LIST"), QStringLiteral("1,2,4,8")});
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Folder of DOCX letters instead of generated ones."), QStringLiteral("FOLDER")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Folder that keeps the letters and PDF files; by default they are removed."), QStringLiteral("FOLDER")});
    parser.process(app);

    QTemporaryDir temporary;
    QDir work(parser.isSet(QStringLiteral("keep")) ? parser.value(QStringLiteral("keep")) : temporary.path());
    if (!work.mkpath(QStringLiteral("."))) {
        out << "cannot create " << work.absolutePath() << Qt::endl;
        return 1;
    }
    const int count = std::max(1, parser.value(QStringLiteral("count")).toInt());
    QStringList sources;
    try {
        sources = parser.isSet(QStringLiteral("letters")) ? givenLetters(parser.value(QStringLiteral("letters")), count)
                                                          : fillLetters(work.absolutePath(), count);
    } catch (const DocxError &error) {
        out << error.message() << Qt::endl;
        return 1;
    }
    if (sources.isEmpty()) {
        out << "no letters to lay out" << Qt::endl;
        return 1;
    }
    out << "letters: " << sources.size() << " DOCX files of " << QFileInfo(sources.first()).size() << " bytes" << Qt::endl;

    const QStringList perFile = sources.mid(0, std::max(1, parser.value(QStringLiteral("per-file-count")).toInt()));
    const Measure single = withOneCallPerFile(perFile, work.absolutePath());
    report(QStringLiteral("one soffice call per file"), single, 0);
    if (perFile.size() < sources.size())
        out << "  (measured on " << perFile.size() << " letters and extrapolated: " << sources.size() << " letters would take about "
            << QString::number(sources.size() / single.perSecond(), 'f', 0) << " s)" << Qt::endl;

    for (const QString &processes : parser.value(QStringLiteral("processes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int n = processes.toInt();
        if (n > 0)
            report(QStringLiteral("converter, %1 LibreOffice process(es)").arg(n), withConverter(sources, work.absolutePath(), n), single.perSecond());
    }
    return 0;
}
