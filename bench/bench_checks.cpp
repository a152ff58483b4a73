// Times the checks before a run on a generated host delivery: advisers from the host rows for
// both letter kinds, each step of the plausibility run, and the dry run and execution of five
// pre-SQL rules, one of which changes every row.
//
//   bench_checks [--rows N] [--seed S]
//
// N host letter rows (default 10,000). Runs on SQLite files in a temporary folder and, when
// KELMIRAD_TEST_PG names a PostgreSQL server, once more on two databases of its own there.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "HostDataGenerator.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsPlausi.h"
#include "clsPreSQL.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

// Builds an active rule with at most one condition. With the three defaults the condition fields
// stay empty, so the rule names only a target and a value. The texts go through fromUtf8 because
// values such as "geprüft" hold umlauts.
TPreSQLRec rule(const char *target, const char *value, const char *field = "", const char *op = "", const char *condition = "")
{
    TPreSQLRec rec;
    rec.active = true;
    rec.TargetField = QString::fromUtf8(target);
    rec.TargetVal = QString::fromUtf8(value);
    rec.CondField1 = QString::fromUtf8(field);
    rec.Op1 = QString::fromUtf8(op);
    rec.CondVal1 = QString::fromUtf8(condition);
    return rec;
}

// Returns 1 when the tables cannot be opened or when one of the adviser or rule calls does not
// return 1. What the checks themselves find is only printed and does not alter the result. The
// temporary folder is declared first, so it is removed last, after the program and the databases
// that use it are gone.
int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    prepareBackend(type, databases, generator, delivery);
    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    QDir().mkpath(archive);
    Program program(archive);
    SBIni->xBaseSettings.xBeraterVomHost->Write(true);
    SBIni->xBeraterSettings.xHasSBData->Write(true);
    TExecute &run = CentralVar().myExecute;
    run.doEinzel = true;
    run.doSammel = true;
    if (!program.host->MyOpenAll()) {
        std::fprintf(stderr, "%s\n", qPrintable(program.host->xErrorText));
        return 1;
    }
    cError->SetInteractive(false);
    QElapsedTimer timer;
    // All stages share one timer, so calls to timed must not be nested: an inner restart would
    // reset the outer measurement. The time is read before report prints, which keeps the output
    // out of the figures.
    const auto timed = [&timer](const char *stage, const std::function<void()> &work) {
        timer.restart();
        work();
        const qint64 ns = timer.nsecsElapsed();
        report(stage, ns);
        return ns;
    };

    int failed = 0;
    // The comparison binds tighter than |=, so a failure sets failed to 1 and a later success
    // keeps it: 0|1 is 1, then 1|0 is still 1. The remaining stages run all the same.
    timed("advisers from the single letters", [&] { failed |= cBriefeHost2->GetBerater(mEinzeldruck) != 1; });
    timed("advisers from the collective letters", [&] { failed |= cBriefeHost2->GetBerater(mSammeldruck) != 1; });

    std::printf("  checks, step by step:\n");
    qint64 checksNs = 0;
    int missing = 0;
    checksNs += timed("  files", [] { cPlausi->DateiPlausi(); });
    checksNs += timed("  host rows", [&] { cBriefeHost2->Plausi(missing); });
    checksNs += timed("  templates", [] { cVorlage->Plausi(false, false); });
    checksNs += timed("  papers", [] { cUnterlage->Plausi(false); });
    checksNs += timed("  advisers", [] { cBerater->Plausi(); });
    report("  the steps together", checksNs);
    // Timed on its own and not added to checksNs, so it can be set against the sum of the single
    // steps. It follows them on the same open database.
    timed("  the checks as the run starts them", [] { cPlausi->StartPlausi(mDirect); });
    std::printf("  %d missing units, %d errors, highest level %d\n", missing, cError->GetSumError(), cError->HighestLevel());

    // The rules differ in shape: no condition, equality, comparison with empty text, a LIKE
    // pattern and an IN list given as one string with its brackets. The dry run has to come first,
    // because the second rule tests the same field it changes.
    cPreSQL->Append(rule("ZUSATZINFO", "geprüft"));
    cPreSQL->Append(rule("ANREDE", "Frau", "ANREDE", "=", "fr."));
    cPreSQL->Append(rule("TITEL", "NULL", "TITEL", "=", ""));
    cPreSQL->Append(rule("SORTIERUNG1", "A", "NAME", "LIKE", "m%"));
    cPreSQL->Append(rule("ZUSATZWERT", "1", "EMPF_GST", "IN", "(101, 102, 103)"));
    QStringList log;
    timed("dry run of five rules", [&] { failed |= cPreSQL->LogRecSQLAll(log) != 1; });
    // Lines left from the dry run would otherwise enter the count below.
    log.clear();
    timed("five rules executed", [&] { failed |= cPreSQL->ExeRecSQLAll(log) != 1; });
    int changed = 0;
    // Adds up the leading number of each matching line: "120 Datensätze verändert." adds 120. A
    // row changed by two rules counts twice.
    for (const QString &line : log)
        if (line.endsWith(QStringLiteral(" Datensätze verändert.")))
            changed += line.section(QLatin1Char(' '), 0, 0).toInt();
    std::printf("  %d row changes by the rules\n", changed);
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst die Prüfungen vor einer Datenübernahme."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Zeilen der Brieftabellen"), QStringLiteral("N"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.process(app);

    HostDataOptions options;
    options.rows = parser.value(QStringLiteral("rows")).toInt();
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const HostDataGenerator generator(options);
    // Generated once and passed to both backends by reference, so their figures rest on the same
    // rows.
    const HostData delivery = generator.generate();
    // The cast makes the sizes fit %lld on every platform, as the size type of Qt containers
    // varies.
    std::printf("%lld single and %lld collective rows\n", qlonglong(delivery.einzel.size()), qlonglong(delivery.sammel.size()));

    int failed = 0;
    // An exception from the SQLite run also skips PostgreSQL, whereas a returned 1 does not.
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
