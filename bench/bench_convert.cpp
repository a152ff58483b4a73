// Lays out filled letters with page counts, side by side on the same letters:
//  - the converter with 1, 2, 4 and 8 workers, to PDF files and for the page count alone;
//  - one soffice call per batch of files with as many processes, the way the converter worked before
//    its workers stayed alive (each call gets an equal share of what is left, at most 200 files);
//  - one soffice call per letter, the way a plain script would do it.
//
//   bench_convert [--counts 400,2000] [--workers 1,2,4,8] [--ways pdf,pages,batch,file]
//                 [--per-file-count M] [--letters FOLDER] [--keep FOLDER] [--fresh-profiles]
//
// Without --letters it fills the letters with the DOCX engine from the realistic letter template of
// bench_letters (letterhead and address block in the first-page header, page numbers in the footers,
// a customer block with its paper table, an info text, a signature graphic). The one-call-per-file
// way converts only M letters (default 50) and is extrapolated. The converter's workers copy the
// prepared profile template (made once in the benchmark's folder, not counted); --fresh-profiles
// lets every worker make a new profile of its own instead, as before the template. Each converter
// measure also prints the processor time and minor page faults per letter of the workers with their
// offices and of the benchmark's own side, and the load average at its start and end: on the shared
// machine these tell a loaded figure from a slow one.

#include "ConversionBatch.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "LetterFiller.h"
#include "SampleTemplates.h"
#include "LibreOfficeConverter.h"
#include "PdfTools.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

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

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

// What the processes this benchmark started and theirs (the workers and their offices) used so
// far, read from /proc: on a loaded machine the processor time per letter holds where the wall
// clock does not.
struct Usage {
    double cpuSeconds = 0;
    qint64 minorFaults = 0;
};

Usage descendantUsage()
{
    struct Entry {
        qint64 parent = 0;
        qint64 ticks = 0;
        qint64 faults = 0;
    };
    QHash<qint64, Entry> processes;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        // The fields after the command name, which may hold blanks: state ppid ... minflt(8th) ... utime(12th) stime(13th).
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            processes.insert(pid, {fields[1].toLongLong(), fields[11].toLongLong() + fields[12].toLongLong(), fields[7].toLongLong()});
    }
    const qint64 self = QCoreApplication::applicationPid();
    qint64 ticks = 0;
    Usage usage;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        qint64 ancestor = it->parent;
        for (int depth = 0; depth < 16 && ancestor > 1 && ancestor != self; ++depth)
            ancestor = processes.value(ancestor).parent;
        if (ancestor == self) {
            ticks += it->ticks;
            usage.minorFaults += it->faults;
        }
    }
    usage.cpuSeconds = double(ticks) / double(::sysconf(_SC_CLK_TCK));
    return usage;
}

double ownCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measure {
    int letters = 0;
    int failed = 0;
    qint64 pages = 0;
    double seconds = 0;
    // Seconds until the converter stood, part of seconds.
    double startSeconds = 0;
    // Processor seconds the workers and their offices used once started; negative when not measured.
    double workerCpuSeconds = -1;
    qint64 workerFaults = 0;
    // The benchmark's own processor seconds meanwhile: the converter's side (dispatch, checking and placing outputs).
    double ownCpuSeconds = 0;
    double loadAtStart = 0;
    double loadAtEnd = 0;
    double perSecond() const { return letters / seconds; }
};

// The converter's way: every letter handed over at once, results as they come; the clock runs from
// start() to the last result.
Measure withConverter(const QStringList &sources, const QString &work, int workers, bool pdf, const QString &profileTemplate)
{
    const QString target = QStringLiteral("%1/%2-%3-%4").arg(work, pdf ? QStringLiteral("pdf") : QStringLiteral("seiten")).arg(workers).arg(sources.size());
    QDir().mkpath(target);
    LibreOfficeOptions options;
    options.processCount = workers;
    options.workFolder = work;
    options.profileTemplate = profileTemplate;
    LibreOfficeConverter converter(options);
    Measure measure;
    measure.loadAtStart = loadAverage();
    QElapsedTimer timer;
    timer.start();
    if (!converter.start()) {
        out << converter.errorString() << Qt::endl;
        return measure;
    }
    measure.startSeconds = timer.nsecsElapsed() / 1e9;
    const Usage started = descendantUsage();
    const double ownStarted = ownCpuSeconds();
    ConversionBatch batch(converter);
    for (const QString &source : sources)
        batch.add({source, pdf ? target + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf") : QString()});
    batch.waitForFinished();
    measure.seconds = timer.nsecsElapsed() / 1e9;
    measure.ownCpuSeconds = ownCpuSeconds() - ownStarted;
    // A worker restarted within the measure takes its processor time with it.
    if (sources.size() <= options.filesPerProcess) {
        const Usage finished = descendantUsage();
        measure.workerCpuSeconds = finished.cpuSeconds - started.cpuSeconds;
        measure.workerFaults = finished.minorFaults - started.minorFaults;
    }
    measure.loadAtEnd = loadAverage();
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

QStringList sofficeArguments(const QString &profile, const QString &target)
{
    return {QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(profile).toEncoded()),
            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
            QStringLiteral("--nodefault"), QStringLiteral("--infilter=MS Word 2007 XML"),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), target};
}

void countPages(const QString &target, const QStringList &sources, Measure &measure)
{
    for (const QString &source : sources) {
        const int pages = PdfTools::pageCount(target + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"));
        ++measure.letters;
        if (pages < 1)
            ++measure.failed;
        else
            measure.pages += pages;
    }
}

// The way before the workers: processes side by side, each with a profile of its own, each call
// starting soffice for an equal share of the files still waiting (at most 200), so that all end
// together; the clock includes the first start that makes the profiles, as before.
Measure withBatchCalls(const QStringList &sources, const QString &work, int processes)
{
    const QString target = QStringLiteral("%1/stapel-%2-%3").arg(work).arg(processes).arg(sources.size());
    QDir().mkpath(target);
    std::deque<QString> queue(sources.cbegin(), sources.cend());
    Measure measure;
    QEventLoop loop;
    int running = 0;
    std::function<void(int)> call = [&](int slot) {
        if (queue.empty())
            return;
        const size_t size = std::clamp((queue.size() + size_t(processes) - 1) / size_t(processes), size_t(1), size_t(200));
        QStringList files;
        while (files.size() < qsizetype(size)) {
            files << queue.front();
            queue.pop_front();
        }
        auto *soffice = new QProcess;
        soffice->setStandardOutputFile(QProcess::nullDevice());
        soffice->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(soffice, &QProcess::finished, [&, slot, soffice, files] {
            countPages(target, files, measure);
            soffice->deleteLater();
            --running;
            call(slot);
            if (running == 0)
                loop.quit();
        });
        ++running;
        soffice->start(QStringLiteral("soffice"), sofficeArguments(QStringLiteral("%1/profil-stapel-%2").arg(work).arg(slot), target) + files);
    };
    QElapsedTimer timer;
    timer.start();
    for (int slot = 0; slot < processes; ++slot)
        call(slot);
    if (running > 0)
        loop.exec();
    measure.seconds = timer.nsecsElapsed() / 1e9;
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
    const QStringList common = sofficeArguments(work + QStringLiteral("/profil-einzeln"), target);
    // The first start creates the profile; that is not counted against this way.
    runSoffice(common + QStringList{sources.first()});
    Measure measure;
    QElapsedTimer timer;
    timer.start();
    for (const QString &source : sources) {
        runSoffice(common + QStringList{source});
        countPages(target, {source}, measure);
    }
    measure.seconds = timer.nsecsElapsed() / 1e9;
    return measure;
}

void report(const QString &way, const Measure &measure, double baseline)
{
    out << way << ": " << measure.letters << " letters (" << measure.failed << " failed, " << measure.pages << " pages) in "
        << QString::number(measure.seconds, 'f', 1) << " s = " << QString::number(measure.perSecond(), 'f', 2) << " letters/s";
    if (measure.startSeconds > 0)
        out << " (start " << QString::number(measure.startSeconds, 'f', 1) << " s; once started "
            << QString::number(measure.letters / (measure.seconds - measure.startSeconds), 'f', 2) << " letters/s)";
    if (baseline > 0)
        out << ", " << QString::number(measure.perSecond() / baseline, 'f', 2) << " times the batch calls";
    if (measure.workerCpuSeconds >= 0)
        out << "; workers' processor time " << QString::number(measure.workerCpuSeconds * 1000 / std::max(1, measure.letters), 'f', 1)
            << " ms and " << measure.workerFaults / std::max(1, measure.letters) << " minor page faults per letter (the converter's side "
            << QString::number(measure.ownCpuSeconds * 1000 / std::max(1, measure.letters), 'f', 1) << " ms); load " << measure.loadAtStart << " to " << measure.loadAtEnd;
    out << Qt::endl;
}

QList<int> numbers(const QString &list)
{
    QList<int> result;
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int n = item.toInt(); n > 0)
            result << n;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("counts"), QStringLiteral("Letter counts to lay out."), QStringLiteral("LIST"), QStringLiteral("400,2000")});
    parser.addOption({QStringLiteral("workers"), QStringLiteral("Worker (process) counts to try."), QStringLiteral("LIST"), QStringLiteral("1,2,4,8")});
    parser.addOption({QStringLiteral("ways"), QStringLiteral("pdf, pages (converter), batch (one call per batch), file (one call per letter)."),
                      QStringLiteral("LIST"), QStringLiteral("pdf,pages,batch,file")});
    parser.addOption({QStringLiteral("per-file-count"), QStringLiteral("Letters for the one-call-per-file way."), QStringLiteral("M"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Folder of DOCX letters instead of generated ones."), QStringLiteral("FOLDER")});
    parser.addOption({QStringLiteral("fresh-profiles"), QStringLiteral("Every worker makes a new profile (no profile template).")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Folder that keeps the letters and PDF files; by default they are removed."), QStringLiteral("FOLDER")});
    parser.process(app);

    QTemporaryDir temporary;
    QDir work(parser.isSet(QStringLiteral("keep")) ? parser.value(QStringLiteral("keep")) : temporary.path());
    if (!work.mkpath(QStringLiteral("."))) {
        out << "cannot create " << work.absolutePath() << Qt::endl;
        return 1;
    }
    const QList<int> counts = numbers(parser.value(QStringLiteral("counts")));
    const QList<int> workers = numbers(parser.value(QStringLiteral("workers")));
    const QStringList ways = parser.value(QStringLiteral("ways")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (counts.isEmpty()) {
        out << "no letter count given" << Qt::endl;
        return 1;
    }
    const int most = *std::max_element(counts.cbegin(), counts.cend());
    QStringList sources;
    try {
        sources = parser.isSet(QStringLiteral("letters")) ? givenLetters(parser.value(QStringLiteral("letters")), most)
                                                          : fillLetters(work.absolutePath(), most);
    } catch (const DocxError &error) {
        out << error.message() << Qt::endl;
        return 1;
    }
    if (sources.isEmpty()) {
        out << "no letters to lay out" << Qt::endl;
        return 1;
    }
    // The template is made once per machine and LibreOffice version; its making is not counted.
    QString profileTemplate;
    if (!parser.isSet(QStringLiteral("fresh-profiles"))) {
        profileTemplate = work.absoluteFilePath(QStringLiteral("profilvorlage"));
        LibreOfficeOptions options;
        options.processCount = 1;
        options.workFolder = work.absolutePath();
        options.profileTemplate = profileTemplate;
        LibreOfficeConverter converter(options);
        QElapsedTimer timer;
        timer.start();
        if (!converter.start()) {
            out << converter.errorString() << Qt::endl;
            return 1;
        }
        out << "profile template ready in " << QString::number(timer.nsecsElapsed() / 1e9, 'f', 1) << " s" << Qt::endl;
    }
    out << "letters: " << sources.size() << " DOCX files of " << QFileInfo(sources.first()).size() << " bytes; "
        << (profileTemplate.isEmpty() ? "fresh profiles" : "profiles copied from the template") << "; "
        << QThread::idealThreadCount() << " cores; load average " << loadAverage() << Qt::endl;

    if (ways.contains(QStringLiteral("file"))) {
        const QStringList perFile = sources.mid(0, std::max(1, parser.value(QStringLiteral("per-file-count")).toInt()));
        report(QStringLiteral("one soffice call per letter"), withOneCallPerFile(perFile, work.absolutePath()), 0);
    }
    for (const int count : counts) {
        const QStringList letters = sources.mid(0, count);
        for (const int n : workers) {
            double batchRate = 0;
            if (ways.contains(QStringLiteral("batch"))) {
                const Measure batch = withBatchCalls(letters, work.absolutePath(), n);
                report(QStringLiteral("%1 letters, one soffice call per batch, %2 process(es)").arg(letters.size()).arg(n), batch, 0);
                batchRate = batch.perSecond();
            }
            if (ways.contains(QStringLiteral("pdf")))
                report(QStringLiteral("%1 letters, converter, %2 worker(s), PDF").arg(letters.size()).arg(n),
                       withConverter(letters, work.absolutePath(), n, true, profileTemplate), batchRate);
            if (ways.contains(QStringLiteral("pages")))
                report(QStringLiteral("%1 letters, converter, %2 worker(s), page count only").arg(letters.size()).arg(n),
                       withConverter(letters, work.absolutePath(), n, false, profileTemplate), batchRate);
            out << "  load average " << loadAverage() << Qt::endl;
        }
    }
    return 0;
}
