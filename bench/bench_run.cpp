// A whole letter run through the run driver, as "Übernahme starten" makes it.
//
//   bench_run [--letters N] [--processes P] [--seed S]
//
// Generated host data for N letters (single letters, collective letters with several customers,
// papers, rows that are no letter), the sample letter templates under the generator's names with
// every file a run needs, letters and all four adviser and clerk lists as PDF files with the clerk
// module on, missing advisers redirected without a question, P LibreOffice processes. Prints the
// time per phase with the processor time this process spent in it (threads summed, the LibreOffice
// processes not counted), the load average at start and end, letters per second and the longest
// time the event loop did not turn, then checks the result: run finished, N letters with their page
// counts, their DOCX and PDF files, the lists in the run folder, no placeholder left in braces in a
// sample of the letters. SQLite always; PostgreSQL too when KELMIRAD_TEST_PG names a server.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "LibreOfficeConverter.h"
#include "ListOutput.h"
#include "Machine.h"
#include "RunHarness.h"
#include "clsAktionen.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsPerfMon.h"
#include "uRunCheckpoint.h"
#include "DocumentSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

// The host rows that make exactly `letters` letters. Single rows are a letter each, collective
// rows share one, a few rows are no letter; the generator tells how many a delivery makes.
HostDataOptions optionsForLetters(int letters, quint32 seed)
{
    HostDataOptions options;
    options.seed = seed;
    options.rows = qMax(1, qRound(letters * 1.4));
    for (int step = 0; step < 200; ++step) {
        const int missing = letters - HostDataGenerator(options).generate().letters;
        if (missing == 0)
            return options;
        options.rows += missing > 0 ? qMax(1, missing) : qMin(-1, missing);
    }
    throw std::runtime_error("no delivery of exactly that many letters found");
}

int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery, int processes)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    prepareBackend(type, databases, generator, delivery);
    TCentralVar &cv = CentralVar();
    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    Program program(archive);
    const QString templates = folder.filePath(QStringLiteral("Vorlagen"));
    RunHarness::prepareTemplates(templates);
    // Letters to units the bank does not know go to the default adviser or clerk without a question.
    SBIni->xBaseSettings.xMissingAdv->Write(2);
    cv.PerfMode = true;
    documentSession().factory().setStandIn([processes] {
        LibreOfficeOptions options;
        options.processCount = processes;
        return std::make_unique<LibreOfficeConverter>(options);
    });
    RunHarness harness(QDir(archive).filePath(QStringLiteral("Export")));
    // The event loop's turns: a timer that should fire every 10 ms.
    QElapsedTimer sinceTurn;
    qint64 longestGap = 0;
    QString gapFrom;
    QString gapTo;
    struct Phase {
        QString name;
        qint64 startNs = 0;
        ProcessorTime processor;
    };
    QList<Phase> phases;
    // The last point the run passed, also inside a phase, and the point and phase where the
    // current gap began, to tell where a gap was.
    QString lastPoint;
    QString pointAtTurn;
    QString phaseAtTurn;
    // Per phase the gap began in: its length and the points it began and ended after.
    struct Gap {
        qint64 ms = 0;
        QString from;
        QString to;
    };
    QHash<QString, Gap> gapByPhase;
    QTimer turns;
    turns.setInterval(10);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 gap = sinceTurn.restart();
        if (gap > longestGap) {
            longestGap = gap;
            gapFrom = pointAtTurn;
            gapTo = lastPoint;
        }
        if (!phaseAtTurn.isEmpty() && gap > gapByPhase.value(phaseAtTurn).ms)
            gapByPhase[phaseAtTurn] = {gap, pointAtTurn, lastPoint};
        pointAtTurn = lastPoint;
        phaseAtTurn = phases.isEmpty() ? QString() : phases.last().name;
    });
    // The time at which each phase began.
    QElapsedTimer clock;
    RunCheckpoint::SetHook([&](const char *name) {
        const QByteArray at(name);
        lastPoint = QString::fromLatin1(at);
        if (!at.contains('.'))
            phases.append({lastPoint, clock.nsecsElapsed(), ProcessorTime::now()});
    });
    listStages() = ListStages();
    std::printf("  load average at start: %s\n", qPrintable(loadAverage()));
    const ProcessorTime processorAtStart = ProcessorTime::now();
    clock.start();
    sinceTurn.start();
    turns.start();
    harness.driver().CallBackStartTransfer();
    turns.stop();
    const qint64 totalNs = clock.nsecsElapsed();
    const ProcessorTime processorAtEnd = ProcessorTime::now();
    RunCheckpoint::SetHook(nullptr);
    std::printf("  load average at end: %s\n", qPrintable(loadAverage()));

    std::printf("  %-34s %9s  %7s %9s %9s\n", "phase", "wall ms", "share", "cpu ms", "sys ms");
    for (int i = 0; i < phases.size(); ++i) {
        const qint64 end = i + 1 < phases.size() ? phases.at(i + 1).startNs : totalNs;
        const ProcessorTime spent = (i + 1 < phases.size() ? phases.at(i + 1).processor : processorAtEnd) - phases.at(i).processor;
        std::printf("  %-34s %9.1f  %5.1f %% %9.1f %9.1f\n", qPrintable(phases.at(i).name), double(end - phases.at(i).startNs) / 1e6,
                    100.0 * double(end - phases.at(i).startNs) / double(totalNs), double(spent.totalNs()) / 1e6, double(spent.systemNs) / 1e6);
    }
    std::printf("  longest gap between event-loop turns per phase it began in:\n");
    for (const Phase &phase : std::as_const(phases)) {
        const Gap gap = gapByPhase.value(phase.name);
        std::printf("    %-10s %6lld ms", qPrintable(phase.name), gap.ms);
        if (gap.ms > 0 && (gap.from != phase.name || gap.to != phase.name))
            std::printf(" (began after %s, ended after %s)", qPrintable(gap.from), qPrintable(gap.to));
        std::printf("\n");
    }
    report("whole run", totalNs);
    report("  processor time of the whole run", (processorAtEnd - processorAtStart).totalNs());
    const ListStages &stages = listStages();
    report("  lists: reading the rows", stages.readNs, totalNs);
    report("  lists: filling the templates (threads summed)", stages.fillNs, totalNs);
    report("  lists: waiting for the layout", stages.layoutNs, totalNs);
    const int run = harness.driver().Aktionsnummer();
    Database &db = program.data->DatabaseDaten;
    QSqlQuery counts = db.exec(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN AnzahlSeiten >= 1 THEN 1 ELSE 0 END) FROM Dokument WHERE Aktionsnummer = ?"),
                               {run});
    counts.next();
    const int letters = counts.value(0).toInt();
    const int counted = counts.value(1).toInt();
    cAktion->SetAktion(run);
    const QStringList files = QDir(cAktion->GetFolder()).entryList(QDir::Files);
    const int docx = int(files.filter(QRegularExpression(QStringLiteral("^\\d{8}\\.docx$"))).size());
    const int pdf = int(files.filter(QRegularExpression(QStringLiteral("^\\d{8}\\.pdf$"))).size());
    const int lists = int(files.size()) - docx - pdf;
    const int listPdf = int(files.filter(QRegularExpression(QStringLiteral("\\.pdf$"))).size()) - pdf;
    std::printf("  %d letters, %d with page counts, %d DOCX, %d PDF, %d list files (%d PDF)\n", letters, counted, docx, pdf, lists, listPdf);
    std::printf("  %.1f letters per second\n", double(letters) / (double(totalNs) / 1e9));
    std::printf("  longest gap between event-loop turns: %lld ms (began after %s, ended after %s)\n", longestGap,
                qPrintable(gapFrom.isEmpty() ? QStringLiteral("the start") : gapFrom), qPrintable(gapTo));
    const QStringList unfilled = RunHarness::unfilledPlaceholders(cAktion->GetFolder(), 100);
    std::printf("  %lld placeholders left unfilled in a sample of 100 letters%s%s\n", qlonglong(unfilled.size()), unfilled.isEmpty() ? "" : ": ",
                qPrintable(unfilled.mid(0, 10).join(QStringLiteral(", "))));
    const bool ok = harness.driver().Finished() && letters == delivery.letters && counted == letters && docx == letters && pdf == letters
                    && listPdf >= 4 && listPdf == lists && unfilled.isEmpty();
    if (!ok) {
        std::printf("  FEHLER: Ergebnis unvollständig (Lauf beendet: %s, höchste Stufe %d)\n", harness.driver().Finished() ? "ja" : "nein",
                    cError->HighestLevel());
        for (const QString &line : harness.memo.mid(qMax(0, int(harness.memo.size()) - 15)))
            std::printf("    %s\n", qPrintable(line));
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst einen ganzen Lauf von den Hostdaten bis zu Briefen, PDF-Dateien und Listen."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Briefe des Laufs"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse"), QStringLiteral("P"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.process(app);
    const HostDataGenerator generator(optionsForLetters(parser.value(QStringLiteral("letters")).toInt(), parser.value(QStringLiteral("seed")).toUInt()));
    const HostData delivery = generator.generate();
    std::printf("%d letters from %d host rows\n", delivery.letters, generator.options().rows);
    const int processes = parser.value(QStringLiteral("processes")).toInt();
    int result = runBackend(dbtSqlite, generator, delivery, processes);
    if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        result |= runBackend(dbtPostgres, generator, delivery, processes);
    return result;
}
