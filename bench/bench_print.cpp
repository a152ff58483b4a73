// Prints a generated run as the data center does: the run's tree (run, advisers, letters) with a
// separator sheet in front of the run and of every adviser, every letter to the private CUPS
// queue, once without the letters' PDF files (letters and sheets then laid out ahead by
// LibreOffice while the jobs go out in tree order) and once with them. For comparison it lays the
// same letters out with the converter's batch alone. Each print tells its letters per second, the
// longest time the event loop did not turn and whether the queue got the jobs in tree order; on
// SQLite, and on PostgreSQL when the test services' server is there (KELMIRAD_TEST_PG).
//
//   bench_print [--rows N] [--advisers A] [--processes P] [--printer NAME]
//
// N host letter rows (default 1,000, single letters only) for A advisers (default 50); the letters
// are the filled sample letter. Needs CUPS_SERVER pointing at the test services' print server.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "ConversionBatch.h"
#include "DocxDocument.h"
#include "LetterFiller.h"
#include "LibreOfficeConverter.h"
#include "SampleTemplates.h"
#include "TestCups.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsDokument.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsPrint.h"
#include "clsUnterlage.h"
#include "uDCNode.h"
#include "uSeparatorSheets.h"
#include "DocumentSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

struct Letter {
    int id;
    int adviser;
    QString word;
};

std::unique_ptr<TDCMemoryNode> buildTree(int run, const QList<Letter> &letters)
{
    TDCNoderec top;
    top.DCtyp = gAktion;
    top.Info.aktionsnr = run;
    auto root = std::make_unique<TDCMemoryNode>(QStringLiteral("Aktion: %1").arg(run), top);
    TDCMemoryNode *adviser = nullptr;
    for (const Letter &letter : letters) {
        if (!adviser || adviser->Record().Info.beraternr != letter.adviser) {
            TDCNoderec r;
            r.DCtyp = gBerater;
            r.Info = top.Info;
            r.Info.beraternr = letter.adviser;
            adviser = root->Add(QStringLiteral("Berater: %1").arg(letter.adviser), r);
        }
        TDCNoderec rec;
        rec.DCtyp = gDokument;
        rec.Info = adviser->Record().Info;
        rec.Anzahl = 1;
        rec.dokID = letter.id;
        adviser->Add(QStringLiteral("Dokument: %1").arg(letter.id), rec);
    }
    root->SumCounts();
    return root;
}

struct Setup {
    HostDataOptions options;
    int processes = 4;
    QString printer;
    // The filled sample letter and a PDF of it from the converter's batch.
    QString filled;
    QString filledPdf;
};

// The job titles of the run in tree order: the run's sheet, then each adviser's sheet and letters.
QStringList treeOrder(const QList<Letter> &letters)
{
    QStringList titles{QStringLiteral("TrennblattAktion.dotx")};
    int adviser = -1;
    for (const Letter &letter : letters) {
        if (letter.adviser != adviser)
            titles << QStringLiteral("trennblatt.dotx");
        adviser = letter.adviser;
        titles << QFileInfo(letter.word).fileName();
    }
    return titles;
}

// Prints the run's tree; the letters per second, or 0 when the print was incomplete.
double printRun(int run, const QList<Letter> &letters, const QString &printer, bool ahead)
{
    const std::unique_ptr<TDCMemoryNode> root = buildTree(run, letters);
    // The event loop's turns: a timer that should fire every 10 ms.
    QElapsedTimer sinceTurn;
    qint64 longestGap = 0;
    QTimer turns;
    turns.setInterval(10);
    QObject::connect(&turns, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTurn.restart()); });
    const int before = test::TestCups::lastJob();
    QElapsedTimer timer;
    timer.start();
    sinceTurn.start();
    turns.start();
    int printed = 0;
    // As the data center prints: the job's bracket, the selection laid out ahead, the tree.
    cPrint->BeginPrint();
    if (ahead)
        cPrint->ConvertAhead(*root, true);
    const qint64 aheadNs = timer.nsecsElapsed();
    cPrint->PrintType3(*root, true, printer, printer, printed);
    const qint64 printNs = timer.nsecsElapsed();
    cPrint->EndPrint();
    const double s = double(timer.nsecsElapsed()) / 1e9;
    turns.stop();
    longestGap = qMax(longestGap, sinceTurn.elapsed());
    std::printf("    session started and selection handed over %.2f s, printing %.2f s, session ended %.2f s\n", double(aheadNs) / 1e9,
                double(printNs - aheadNs) / 1e9, s - double(printNs) / 1e9);

    QStringList titles;
    for (const test::CupsJob &job : test::TestCups::jobsAfter(before))
        titles << job.title;
    const bool inOrder = titles == treeOrder(letters);
    std::printf("    %d of %d letters printed in %.2f s in all: %.1f letters per second\n", printed, int(letters.size()), s, double(printed) / s);
    std::printf("    %d jobs, in tree order: %s; longest gap between event-loop turns: %lld ms\n", int(titles.size()), inOrder ? "ja" : "NEIN",
                longestGap);
    return inOrder && printed == letters.size() ? double(printed) / s : 0;
}

// The converter's own rate for the letters; 0 when LibreOffice does not start.
double batchRate(Setup &setup)
{
    QTemporaryDir folder;
    LibreOfficeOptions office;
    office.processCount = setup.processes;
    LibreOfficeConverter converter(office);
    if (!converter.start()) {
        std::fprintf(stderr, "LibreOffice: %s\n", qPrintable(converter.errorString()));
        return 0;
    }
    QList<ConversionRequest> requests;
    for (int i = 0; i < setup.options.rows; ++i) {
        const QString word = QDir(folder.path()).filePath(QStringLiteral("%1.docx").arg(i + 1, 8, 10, QLatin1Char('0')));
        QFile::copy(setup.filled, word);
        requests.push_back({word, QDir(folder.path()).filePath(QStringLiteral("%1.pdf").arg(i + 1, 8, 10, QLatin1Char('0')))});
    }
    ConversionBatch batch(converter);
    QElapsedTimer timer;
    timer.start();
    for (const ConversionRequest &request : requests)
        batch.add(request);
    batch.waitForFinished();
    const double s = double(timer.nsecsElapsed()) / 1e9;
    converter.stop();
    QFile::copy(requests.first().target, setup.filledPdf);
    const double rate = double(requests.size()) / s;
    std::printf("  converter batch alone, %d processes: %.2f s, %.1f letters per second\n", setup.processes, s, rate);
    return rate;
}

int runBackend(int type, const Setup &setup, double batch)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    const HostDataGenerator generator(setup.options);
    const HostData delivery = generator.generate();
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    prepareBackend(type, databases, generator, delivery);
    TCentralVar &cv = CentralVar();
    LibreOfficeOptions office;
    office.processCount = setup.processes;
    documentSession().factory().setStandIn([office] { return std::make_unique<LibreOfficeConverter>(office); });
    documentSession().setHasOffice(true);
    cv.myExecute.doPrintBriefe = true;
    cv.myExecute.doPrintTrenn = true;
    cv.myExecute.doPrintEinlieferschein = true;
    cv.myExecute.printer1 = setup.printer;

    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    const QString templates = folder.filePath(QStringLiteral("Vorlagen"));
    Program program(archive);
    SBIni->xBaseSettings.xFolderVorlage->Write(templates);
    SeparatorSheets::install(templates);
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();
    program.host->LoadBriefeUnterlagen();
    cBriefeHost2->GetData(run, mEinzeldruck);

    TAktionRec rec;
    cAktion->GetAktion(run, rec);
    const QString runFolder = cAktion->GetFolder();
    QList<Letter> letters;
    {
        Transaction unit(program.data->DatabaseDaten);
        QSqlQuery rows = program.data->DatabaseDaten.exec(
            QStringLiteral("SELECT DokumentID, Beraternr FROM Dokument WHERE Aktionsnummer = ? ORDER BY Beraternr, DokumentID"), {run});
        while (rows.next()) {
            const int id = rows.value(0).toInt();
            const QString word = QDir(runFolder).filePath(TclsDokument::DokumentFileName(id));
            QFile::copy(setup.filled, word);
            letters.push_back({id, rows.value(1).toInt(), word});
        }
        for (const Letter &letter : std::as_const(letters))
            program.data->DatabaseDaten.exec(QStringLiteral("UPDATE Dokument SET Dokumentpfad = ?, Dokumentname = ? WHERE DokumentID = ?"),
                                             {rec.userfolder, QFileInfo(letter.word).fileName(), letter.id});
        unit.commit();
    }
    std::printf("  %d letters of %d advisers\n", int(letters.size()), int(setup.options.advisers.size()));

    std::printf("  print without the letters' PDF files (laid out ahead, %d processes):\n", setup.processes);
    const double without = printRun(run, letters, setup.printer, true);
    std::printf("    %.0f %% of the converter's batch rate\n", 100.0 * without / batch);

    // The letters' own PDF files beside them, newer than the Word files.
    for (const Letter &letter : std::as_const(letters)) {
        const QString pdf = QDir(runFolder).filePath(TclsDokument::DokumentFileNamePDF(letter.id));
        QFile::copy(setup.filledPdf, pdf);
        QFile f(pdf);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QFileInfo(letter.word).lastModified().addSecs(1), QFileDevice::FileModificationTime);
    }
    std::printf("  print with the letters' PDF files:\n");
    const double with = printRun(run, letters, setup.printer, true);
    documentSession().factory().setStandIn(nullptr);
    return without > 0 && with > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst den Druck eines Laufs."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Zeilen der Einzelbriefe"), QStringLiteral("N"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("advisers"), QStringLiteral("Berater"), QStringLiteral("A"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse"), QStringLiteral("P"), QStringLiteral("4")});
    parser.addOption({QStringLiteral("printer"), QStringLiteral("Drucker"), QStringLiteral("NAME"), QStringLiteral("Kelmirad-Test-1")});
    parser.process(app);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        std::fprintf(stderr, "CUPS_SERVER is not set: start scripts/test-services.sh and source its env file\n");
        return 1;
    }
    Setup setup;
    setup.options.rows = parser.value(QStringLiteral("rows")).toInt();
    setup.options.collectiveShare = 0.0;
    setup.options.markerShare = 0.0;
    QList<HostAdviser> advisers;
    QHash<int, int> taken;
    for (int i = 0; i < parser.value(QStringLiteral("advisers")).toInt(); ++i) {
        HostAdviser p = setup.options.advisers.at(i % setup.options.advisers.size());
        p.bp = 10 + taken[p.gst * 100 + p.sc]++;
        advisers << p;
    }
    setup.options.advisers = advisers;
    setup.printer = parser.value(QStringLiteral("printer"));
    setup.processes = parser.value(QStringLiteral("processes")).toInt();

    // Every letter is the filled sample letter.
    QTemporaryDir sample;
    const QString letterTemplate = SampleTemplates::write(sample.path());
    auto doc = DocxDocument::open(letterTemplate);
    LetterFiller(letterTemplate, SampleTemplates::values(sample.path())).fill(*doc);
    setup.filled = sample.filePath(QStringLiteral("brief.docx"));
    setup.filledPdf = sample.filePath(QStringLiteral("brief.pdf"));
    doc->saveAs(setup.filled);

    const double batch = batchRate(setup);
    if (batch <= 0)
        return 1;
    int result = runBackend(dbtSqlite, setup, batch);
    if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        result |= runBackend(dbtPostgres, setup, batch);
    return result;
}
