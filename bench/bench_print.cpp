// Prints a generated run as the data center does: the run's tree (run, advisers, letters) with a
// separator sheet in front of the run and of every adviser, every letter to the private CUPS
// queue, once with the letters' PDF files beside them and once without (the letters then laid out
// ahead by LibreOffice while the jobs go out in tree order). For comparison it lays the same
// letters out with the converter's batch alone.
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

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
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

double printRun(int run, const QList<Letter> &letters, const QString &printer, bool ahead)
{
    const std::unique_ptr<TDCMemoryNode> root = buildTree(run, letters);
    QElapsedTimer timer;
    timer.start();
    int printed = 0;
    cPrint->BeginPrint();
    if (ahead)
        cPrint->ConvertAhead(*root, true);
    cPrint->PrintType3(*root, true, printer, printer, printed);
    cPrint->EndPrint();
    const double s = double(timer.nsecsElapsed()) / 1e9;
    std::printf("    %d of %d letters printed in %.2f s: %.1f letters per second\n", printed, int(letters.size()), s, double(printed) / s);
    return double(printed) / s;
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
    HostDataOptions options;
    options.rows = parser.value(QStringLiteral("rows")).toInt();
    options.collectiveShare = 0.0;
    options.markerShare = 0.0;
    QList<HostAdviser> advisers;
    QHash<int, int> taken;
    for (int i = 0; i < parser.value(QStringLiteral("advisers")).toInt(); ++i) {
        HostAdviser p = options.advisers.at(i % options.advisers.size());
        p.bp = 10 + taken[p.gst * 100 + p.sc]++;
        advisers << p;
    }
    options.advisers = advisers;
    const QString printer = parser.value(QStringLiteral("printer"));
    const int processes = parser.value(QStringLiteral("processes")).toInt();

    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    QTemporaryDir folder;
    const Databases databases(dbtSqlite, folder.path());
    prepareBackend(dbtSqlite, databases, generator, delivery);
    TCentralVar &cv = CentralVar();
    LibreOfficeOptions office;
    office.processCount = processes;
    cv.DocumentEngineFactory = [office] { return std::make_unique<LibreOfficeConverter>(office); };
    cv.HasOffice2010Ability = true;
    cv.myExecute.doPrintBriefe = true;
    cv.myExecute.doPrintTrenn = true;
    cv.myExecute.doPrintEinlieferschein = true;
    cv.myExecute.printer1 = printer;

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

    // Every letter is the filled sample letter.
    QTemporaryDir sample;
    const QString letterTemplate = SampleTemplates::write(sample.path());
    auto doc = DocxDocument::open(letterTemplate);
    LetterFiller(letterTemplate, SampleTemplates::values(sample.path())).fill(*doc);
    const QString filled = sample.filePath(QStringLiteral("brief.docx"));
    doc->saveAs(filled);

    TAktionRec rec;
    cAktion->GetAktion(run, rec);
    const QString runFolder = cAktion->GetFolder();
    QList<Letter> letters;
    QSqlQuery rows = program.data->DatabaseDaten.exec(
        QStringLiteral("SELECT DokumentID, Beraternr FROM Dokument WHERE Aktionsnummer = ? ORDER BY Beraternr, DokumentID"), {run});
    while (rows.next()) {
        const int id = rows.value(0).toInt();
        const QString name = TclsDokument::DokumentFileName(id);
        program.data->DatabaseDaten.exec(QStringLiteral("UPDATE Dokument SET Dokumentpfad = ?, Dokumentname = ? WHERE DokumentID = ?"),
                                         {rec.userfolder, name, id});
        const QString word = QDir(runFolder).filePath(name);
        QFile::copy(filled, word);
        letters.push_back({id, rows.value(1).toInt(), word});
    }
    std::printf("  %d letters of %d advisers\n", int(letters.size()), int(advisers.size()));

    // The converter's own rate, for comparison.
    QTemporaryDir pdfs;
    double batchRate = 0;
    {
        LibreOfficeConverter converter(office);
        if (!converter.start()) {
            std::fprintf(stderr, "LibreOffice: %s\n", qPrintable(converter.errorString()));
            return 1;
        }
        ConversionBatch batch(converter);
        QElapsedTimer timer;
        timer.start();
        for (const Letter &letter : letters)
            batch.add({letter.word, QDir(pdfs.path()).filePath(QStringLiteral("%1.pdf").arg(letter.id))});
        batch.waitForFinished();
        const double s = double(timer.nsecsElapsed()) / 1e9;
        batchRate = double(letters.size()) / s;
        std::printf("  converter batch alone, %d processes: %.2f s, %.1f letters per second\n", processes, s, batchRate);
        converter.stop();
    }

    std::printf("  print without the letters' PDF files (laid out ahead, %d processes):\n", processes);
    const double without = printRun(run, letters, printer, true);
    std::printf("    %.0f %% of the converter's batch rate\n", 100.0 * without / batchRate);

    // The letters' own PDF files beside them, newer than the Word files.
    for (const Letter &letter : letters) {
        const QString pdf = QDir(runFolder).filePath(TclsDokument::DokumentFileNamePDF(letter.id));
        QFile::copy(QDir(pdfs.path()).filePath(QStringLiteral("%1.pdf").arg(letter.id)), pdf);
        QFile f(pdf);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QFileInfo(letter.word).lastModified().addSecs(1), QFileDevice::FileModificationTime);
    }
    std::printf("  print with the letters' PDF files:\n");
    printRun(run, letters, printer, false);
    return 0;
}
