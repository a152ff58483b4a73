// Produces every list of a generated run, as the end of a run does: all lists as PDF (laid out by
// LibreOffice in one batch) and all lists as XLSX.
//
//   bench_lists [--rows N] [--seed S] [--advisers A] [--clerks C] [--processes P] [--pdf-only | --xlsx-only]
//
// N host letter rows (default 10,000) for A advisers and C clerks (default 150 and 50) are built
// into letters first (as bench_build does, on the same databases and program objects), with
// every list switched on (advisers and clerks, by recipient and by customer, removed papers,
// routing, tax-adviser lists). Runs on SQLite files in a temporary folder and, when
// KELMIRAD_TEST_PG names a PostgreSQL server, once more there. Prints the lists per second and
// the split into reading the rows, filling the templates and laying them out.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "LibreOfficeConverter.h"
#include "ShippedListTemplates.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "ListOutput.h"
#include "clsrbSuper.h"
#include "DocumentSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

struct Options {
    int processes = 8;
    bool pdf = true;
    bool xlsx = true;
};

int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery, const Options &opt)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    prepareBackend(type, databases, generator, delivery);
    TCentralVar &cv = CentralVar();
    LibreOfficeOptions office;
    office.processCount = opt.processes;
    documentSession().factory().setStandIn([office] { return std::make_unique<LibreOfficeConverter>(office); });

    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    const QString templates = folder.filePath(QStringLiteral("Vorlagen"));
    Program program(archive);
    SBIni->xBaseSettings.xFolderVorlage->Write(templates);
    SBIni->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    SBIni->xBaseSettings.xPrintBeraterlisteKD->Write(true);
    SBIni->xSBModulSettings.xModulActive->Write(true);
    SBIni->xSBModulSettings.xSBListenEmpf->Write(true);
    SBIni->xSBModulSettings.xSBListenKD->Write(true);
    SBIni->xStBModulSettings.xModulActive->Write(true);
    ShippedListTemplates::install(templates);
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();
    program.host->LoadBriefeUnterlagen();
    cBriefeHost2->GetData(run, mEinzeldruck);
    cBriefeHost2->GetData(run, mSammeldruck);
    // The letters of the least used template go to tax advisers, and some papers were replaced,
    // as in a real run.
    QSqlQuery q = program.data->DatabaseDaten.exec(
        QStringLiteral("SELECT Vorlagenr FROM Dokument GROUP BY Vorlagenr ORDER BY COUNT(*), Vorlagenr LIMIT 1"));
    if (q.next())
        cVorlage->SetBriefTyp(q.value(0).toInt(), QStringLiteral("B"));
    program.data->DatabaseDaten.exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt = TRUE WHERE MOD(DokumentID, 7) = 0 AND Lnr = 1"));
    program.data->DatabaseDaten.exec(QStringLiteral("UPDATE Dokument SET BeraternrAlt = Beraternr WHERE MOD(DokumentID, 11) = 0"));
    QSqlQuery counts = program.data->DatabaseDaten.exec(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Dokument), (SELECT COUNT(*) FROM DokumentKundeUnterlagen), "
        "(SELECT COUNT(*) FROM Dokument d JOIN Vorlage v ON v.Vorlagenr = d.Vorlagenr WHERE v.Brieftyp = 'B')"));
    counts.next();
    std::printf("  %d letters, %d papers, %d to tax advisers\n", counts.value(0).toInt(), counts.value(1).toInt(),
                counts.value(2).toInt());

    int failed = 0;
    for (int target : {0, 1}) {
        if ((target == 0 && !opt.pdf) || (target == 1 && !opt.xlsx))
            continue;
        for (TSBSingleIni *s : {SBIni->xBaseSettings.xLstDstUnterlagen, SBIni->xBaseSettings.xLstDstBeraterRouting,
                                SBIni->xBaseSettings.xLstDstBeraterListe, SBIni->xBaseSettings.xLstDstBeraterListeKD,
                                SBIni->xBaseSettings.xLstDstSBListe, SBIni->xBaseSettings.xLstDstSBListeKD,
                                SBIni->xBaseSettings.xLstDstSteuerberater})
            s->Write(target);
        crbSuper->Unload();
        QDir(cAktion->GetFolder()).removeRecursively();
        QDir().mkpath(cAktion->GetFolder());
        listStages() = ListStages();
        QElapsedTimer timer;
        timer.start();
        const int result = crbSuper->CreateListenAll(run);
        const qint64 ns = timer.nsecsElapsed();
        const int lists = int(QDir(cAktion->GetFolder()).entryList(QDir::Files).size());
        std::printf("  %s: result %d, %d lists in %.2f s, %.1f lists per second\n", target == 0 ? "PDF " : "XLSX", result, lists,
                    double(ns) / 1e9, double(lists) / (double(ns) / 1e9));
        const ListStages &stages = listStages();
        std::printf("    reading the rows %.2f s, filling %.2f s (threads summed), waiting for the layout %.2f s\n", double(stages.readNs) / 1e9,
                    double(stages.fillNs) / 1e9, double(stages.layoutNs) / 1e9);
        failed |= result != 1;
    }
    if (documentSession().isRunning())
        documentSession().stop();
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst die Listen eines Laufs."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Zeilen der Brieftabellen"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("advisers"), QStringLiteral("Berater"), QStringLiteral("A"), QStringLiteral("150")});
    parser.addOption({QStringLiteral("clerks"), QStringLiteral("Sachbearbeiter"), QStringLiteral("C"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse"), QStringLiteral("P"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("pdf-only"), QStringLiteral("nur PDF-Listen")});
    parser.addOption({QStringLiteral("xlsx-only"), QStringLiteral("nur XLSX-Listen")});
    parser.process(app);
    HostDataOptions options;
    options.rows = parser.value(QStringLiteral("rows")).toInt();
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    // A bank of some size: 150 advisers and 50 clerks in the generator's branches.
    auto staff = [](const QList<HostAdviser> &models, int count) {
        QList<HostAdviser> people;
        QHash<int, int> taken;   // unit (branch and service centre) -> people numbered in it
        for (int i = 0; i < count; ++i) {
            HostAdviser p = models.at(i % models.size());
            p.bp = 10 + taken[p.gst * 100 + p.sc]++;
            p.name += QStringLiteral(" ") + QString::number(i + 1);
            people << p;
        }
        return people;
    };
    options.advisers = staff(options.advisers, parser.value(QStringLiteral("advisers")).toInt());
    options.clerks = staff(options.clerks, parser.value(QStringLiteral("clerks")).toInt());
    Options opt;
    opt.processes = parser.value(QStringLiteral("processes")).toInt();
    opt.pdf = !parser.isSet(QStringLiteral("xlsx-only"));
    opt.xlsx = !parser.isSet(QStringLiteral("pdf-only"));
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    int failed = 0;
    try {
        failed |= runBackend(dbtSqlite, generator, delivery, opt);
        if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
            failed |= runBackend(dbtPostgres, generator, delivery, opt);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return failed;
}
