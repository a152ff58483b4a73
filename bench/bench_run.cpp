// A whole letter run through the run driver, as "Übernahme starten" makes it.
//
//   bench_run [--letters N] [--processes P] [--seed S]
//
// Generated host data of N rows (letters, collective letters with several customers, papers),
// the sample letter templates under the generator's names with every file a run needs, PDF files,
// all four adviser and clerk lists with the clerk module on, P LibreOffice processes. Prints the
// time per phase, letters per second and the longest time the event loop did not turn, then
// checks the result: run finished, every letter with its page count, its DOCX and its PDF, the
// lists in the run folder. SQLite always; PostgreSQL too when KELMIRAD_TEST_PG names a server.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "LibreOfficeConverter.h"
#include "RunHarness.h"
#include "clsAktionen.h"
#include "clsError.h"
#include "clsPerfMon.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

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
    cv.PerfMode = true;
    cv.DocumentEngineFactory = [processes] {
        LibreOfficeOptions options;
        options.processCount = processes;
        return std::make_unique<LibreOfficeConverter>(options);
    };
    RunHarness harness(QDir(archive).filePath(QStringLiteral("Export")));
    // The event loop's turns: a timer that should fire every 10 ms.
    QElapsedTimer sinceTurn;
    qint64 longestGap = 0;
    QString gapPhase;
    QList<std::pair<QString, qint64>> phases;
    QTimer turns;
    turns.setInterval(10);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 gap = sinceTurn.restart();
        if (gap > longestGap) {
            longestGap = gap;
            gapPhase = phases.isEmpty() ? QString() : phases.last().first;
        }
    });
    // The time at which each phase began.
    QElapsedTimer clock;
    TclsRunDriver::SetCheckpointHook([&](const char *name) {
        const QByteArray at(name);
        if (!at.contains('.'))
            phases.append({QString::fromLatin1(at), clock.nsecsElapsed()});
    });
    clock.start();
    sinceTurn.start();
    turns.start();
    harness.driver().CallBackStartTransfer();
    turns.stop();
    const qint64 totalNs = clock.nsecsElapsed();
    TclsRunDriver::SetCheckpointHook(nullptr);

    for (int i = 0; i < phases.size(); ++i) {
        const qint64 end = i + 1 < phases.size() ? phases.at(i + 1).second : totalNs;
        report(qPrintable(phases.at(i).first), end - phases.at(i).second, totalNs);
    }
    report("whole run", totalNs);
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
    std::printf("  %d letters, %d with page counts, %d DOCX, %d PDF, %d list files\n", letters, counted, docx, pdf, lists);
    std::printf("  %.1f letters per second\n", double(letters) / (double(totalNs) / 1e9));
    std::printf("  longest gap between event-loop turns: %lld ms (%s)\n", longestGap, qPrintable(gapPhase));
    const bool ok = harness.driver().Finished() && letters > 0 && counted == letters && docx == letters && pdf == letters && lists >= 4;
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
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Zeilen der Brieftabellen"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse"), QStringLiteral("P"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.process(app);
    HostDataOptions options;
    options.rows = parser.value(QStringLiteral("letters")).toInt();
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    const int processes = parser.value(QStringLiteral("processes")).toInt();
    int result = runBackend(dbtSqlite, generator, delivery, processes);
    if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        result |= runBackend(dbtPostgres, generator, delivery, processes);
    return result;
}
