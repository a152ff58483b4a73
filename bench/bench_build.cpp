// Builds the letters of a generated host delivery into an empty main database, as phase 2 of a
// run does: single letters first, then collective letters, each letter in its own unit of work.
//
//   bench_build [--rows N] [--seed S]
//
// N host letter rows (default 10,000), a third of them in collective letters, three papers per
// customer on average. Runs on SQLite files in a temporary folder and, when KELMIRAD_TEST_PG
// names a PostgreSQL server ("host=... port=... user=... password=..."), once more on two
// databases of its own there, which are dropped afterwards. Prints the time per stage (reading
// the host rows, building the letters, committing the batches), the statements sent to the main
// database per letter and the letters per second.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "HostDataGenerator.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsPerfMon.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    prepareBackend(type, databases, generator, delivery);
    TCentralVar &cv = CentralVar();
    QElapsedTimer timer;

    Program program(folder.filePath(QStringLiteral("Archiv")));
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);

    fillRunCaches();

    timer.restart();
    program.host->LoadBriefeUnterlagen();
    const qint64 dictionaryNs = timer.nsecsElapsed();

    const qint64 statementsBefore = program.data->DatabaseDaten.statementsSent();
    const qint64 cpuBefore = cpuNs();
    timer.restart();
    const int single = cBriefeHost2->GetData(run, mEinzeldruck);
    const qint64 singleNs = timer.nsecsElapsed();
    timer.restart();
    const int collective = cBriefeHost2->GetData(run, mSammeldruck);
    const qint64 collectiveNs = timer.nsecsElapsed();
    const qint64 buildNs = singleNs + collectiveNs;
    const qint64 buildCpuNs = cpuNs() - cpuBefore;
    const qint64 statements = program.data->DatabaseDaten.statementsSent() - statementsBefore;

    const int letters = cv.CnDocToCreate;
    // The stages as the performance monitor of the run timed them, in milliseconds.
    const auto stageNs = [](const QString &timer) { return qMax<qint64>(0, PerfMon->GetSumme(timer)) * 1000000; };
    const qint64 rowsNs = stageNs(TclsBriefeHost2::TimerRows);
    const qint64 commitsNs = stageNs(TclsBriefeHost2::TimerCommits);
    report("paper dictionary load", dictionaryNs);
    std::printf("  letter building (single %d groups, collective %d groups):\n", single, collective);
    report("  host rows read", rowsNs, buildNs);
    report("  letters built (each in its unit)", buildNs - rowsNs - commitsNs, buildNs);
    report("  batches committed", commitsNs, buildNs);
    report("  single letters", singleNs);
    report("  collective letters", collectiveNs);
    report("  together", buildNs);

    QSqlQuery counts = program.data->DatabaseDaten.exec(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Dokument), (SELECT COUNT(*) FROM DokumentKunde), (SELECT COUNT(*) FROM DokumentKundeUnterlagen), "
                       "(SELECT COUNT(*) FROM EMemory)"));
    counts.next();
    std::printf("  %d letters, %d customers, %d papers; %d messages, %d rows of the error memory, highest level %d\n", counts.value(0).toInt(),
                counts.value(1).toInt(), counts.value(2).toInt(), program.sink.lines, counts.value(3).toInt(), cError->HighestLevel());
    report("  processor time of building", buildCpuNs);
    std::printf("  %lld statements to the main database, %.1f per letter\n", statements, letters > 0 ? double(statements) / letters : 0.0);
    std::printf("  %.0f letters per second (%.0f per second of processor time)\n", double(letters) / (double(buildNs) / 1e9),
                double(letters) / (double(buildCpuNs) / 1e9));
    std::printf("  %.3f ms of processor time per letter\n", letters > 0 ? double(buildCpuNs) / 1e6 / letters : 0.0);
    return single < 0 || collective < 0 || cError->GetSumError() > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst die Briefbildung aus Hostdaten."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Zeilen der Brieftabellen"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.process(app);

    HostDataOptions options;
    options.rows = parser.value(QStringLiteral("rows")).toInt();
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    std::printf("%lld single and %lld collective rows, %lld paper rows\n", qlonglong(delivery.einzel.size()),
                qlonglong(delivery.sammel.size()), qlonglong(delivery.unterlagen.size()));

    int failed = 0;
    try {
        failed |= runBackend(dbtSqlite, generator, delivery);
        if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
            failed |= runBackend(dbtPostgres, generator, delivery);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return failed;
}
