// Builds the letters of a generated host delivery into an empty main database, as phase 2 of a
// run does: single letters first, then collective letters, each letter in its own unit of work.
//
//   bench_build [--rows N] [--seed S]
//
// N host letter rows (default 10,000), a third of them in collective letters, three papers per
// customer on average. Runs on SQLite files in a temporary folder and, when KELMIRAD_TEST_PG
// names a PostgreSQL server ("host=... port=... user=... password=..."), once more on two
// databases of its own there, which are dropped afterwards. Prints the time per stage (reading
// the host rows, building the letters, committing the batches) and the letters per second.
#include "CentralVar.h"
#include "HostDataGenerator.h"
#include "MessageSink.h"
#include "SchemaSource.h"
#include "TestServer.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsPerfMon.h"
#include "clsUnterlage.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "uProgramClasses.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace kelmirad;

namespace {

class CountingSink : public MessageSink {
public:
    void appendLine(const QString &line) override
    {
        if (++lines <= 5)
            std::fprintf(stderr, "  %s\n", qPrintable(line));
    }
    int lines = 0;
};

// Processor time of the process, user and system, in nanoseconds.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void report(const char *stage, qint64 ns, qint64 totalNs = 0)
{
    if (totalNs > 0)
        std::printf("  %-34s %9.1f ms  %5.1f %%\n", stage, double(ns) / 1e6, 100.0 * double(ns) / double(totalNs));
    else
        std::printf("  %-34s %9.1f ms\n", stage, double(ns) / 1e6);
}

// The two databases of one backend: files in a folder, or databases of their own on the server.
class Databases {
public:
    Databases(int type, const QString &folder) : m_type(type)
    {
        if (type == dbtSqlite) {
            m_main.file = folder + QStringLiteral("/Kelmirad.db");
            m_host.file = folder + QStringLiteral("/ZOZ18Host.db");
            return;
        }
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
        m_main = m_host = kelmirad::test::postgresTestServer();
        m_main.databaseName = QStringLiteral("kelmirad_bench_main_") + suffix;
        m_host.databaseName = QStringLiteral("kelmirad_bench_host_") + suffix;
        Database admin(QStringLiteral("bench_admin"));
        if (!admin.open(kelmirad::test::postgresTestServer()))
            throw DatabaseError(admin.lastError());
        admin.exec(QStringLiteral("CREATE DATABASE ") + m_main.databaseName);
        admin.exec(QStringLiteral("CREATE DATABASE ") + m_host.databaseName);
    }
    ~Databases()
    {
        if (m_type != dbtPostgres)
            return;
        Database admin(QStringLiteral("bench_admin_drop"));
        if (!admin.open(kelmirad::test::postgresTestServer()))
            return;
        for (const ConnectionSettings *s : {&m_main, &m_host}) {
            try {
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + s->databaseName + QStringLiteral(" WITH (FORCE)"));
            } catch (const DatabaseError &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            }
        }
    }
    const ConnectionSettings &main() const { return m_main; }
    const ConnectionSettings &host() const { return m_host; }

private:
    int m_type;
    ConnectionSettings m_main;
    ConnectionSettings m_host;
};

// The program-wide objects that letter building works with, made as the start-up makes them.
struct Program {
    explicit Program(const QString &archive)
    {
        classes.CreateErrorCollector(sink);
        cError->SetInteractive(false);
        data = std::make_unique<TDataModuleDaten>();
        SchemaSource::registerMainSpellings(data->DatabaseDaten);
        if (!data->MyOpenAll())
            throw DatabaseError(QStringLiteral("Hauptdatenbank: ") + data->DatabaseDaten.lastError());
        DataModuleDaten = data.get();
        classes.CreateModules();
        classes.CreateSettings();
        SBIni->xBaseSettings.xFolderArchiv->Write(archive);
        SBIni->xBaseSettings.xFolderVorlage->Write(archive);
        SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
        host = std::make_unique<TDataModuleHost>();
        DataModuleHost = host.get();
        if (!host->MyOpenAll())
            throw DatabaseError(QStringLiteral("Hostdatenbank: ") + host->xErrorText);
        classes.CreateClasses(archive);
    }
    ~Program()
    {
        DataModuleHost = nullptr;
        DataModuleDaten = nullptr;
    }

    CountingSink sink;
    std::unique_ptr<TDataModuleDaten> data;
    std::unique_ptr<TDataModuleHost> host;
    // Last, so that the classes go before the data modules they work on.
    TProgramClasses classes;
};

// The branches, advisers and clerks of the delivery, and the default adviser and clerk.
void storeUnits(Database &db, const HostDataOptions &options)
{
    Transaction unit(db);
    for (const HostBranch &b : options.branches)
        db.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (?, ?)"), {b.gst, b.nameLong});
    db.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (999, 'Zentrale')"));
    QList<HostAdviser> people = options.advisers + options.clerks;
    HostAdviser standard;
    standard.gst = 999;
    standard.sc = 99;
    standard.bp = 99;
    standard.name = QStringLiteral("Standardberater");
    people << standard;
    standard.bp = 98;
    standard.name = QStringLiteral("Standardsachbearbeiter");
    people << standard;
    for (const HostAdviser &a : people)
        db.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES (?, ?, ?, ?, ?, ?)"),
                {a.gst, a.sc, a.bp, TBerater::CalcBeraterNr(a.gst, a.sc, a.bp), a.name, a.firstName});
    unit.commit();
}

int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    QElapsedTimer timer;
    {
        Database main(QStringLiteral("bench_main"));
        Database host(QStringLiteral("bench_host"));
        const Database::OpenMode mode = type == dbtSqlite ? Database::OpenMode::CreateFile : Database::OpenMode::ExistingOnly;
        if (!main.open(databases.main(), mode) || !host.open(databases.host(), mode))
            throw DatabaseError(main.lastError() + host.lastError());
        SchemaSource::createMainDatabase(main);
        storeUnits(main, generator.options());
        SchemaSource::createHostDatabase(host);
        timer.start();
        generator.write(host, delivery);
        report("host rows written", timer.nsecsElapsed());
    }

    TCentralVar &cv = CentralVar();
    cv = TCentralVar();
    cv.ActualUser = QStringLiteral("bench");
    cv.ActualComputer = QStringLiteral("bench");
    cv.ActualDate = QStringLiteral("2024-06-05");
    cv.dbtype = type;
    cv.MDBFile = databases.main().file;
    cv.SQLServer = databases.main().host;
    cv.SQLPort = databases.main().port;
    cv.SQLName = databases.main().databaseName;
    cv.SQLUser = databases.main().user;
    cv.SQLPassword = databases.main().password;
    cv.MDBHostFile = type == dbtSqlite ? databases.host().file : databases.host().databaseName;
    const HostDataOptions &options = generator.options();
    cv.TableNameEinzel = options.tableEinzel;
    cv.TableNameSammel = options.tableSammel;
    cv.TableNameBriefUnterlagen = options.tableUnterlagen;
    cv.KundePrefix = options.kundePrefix;

    Program program(folder.filePath(QStringLiteral("Archiv")));
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);

    // As the run does before it builds letters.
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();

    timer.restart();
    program.host->LoadBriefeUnterlagen();
    const qint64 dictionaryNs = timer.nsecsElapsed();

    const qint64 cpuBefore = cpuNs();
    timer.restart();
    const int single = cBriefeHost2->GetData(run, mEinzeldruck);
    const qint64 singleNs = timer.nsecsElapsed();
    timer.restart();
    const int collective = cBriefeHost2->GetData(run, mSammeldruck);
    const qint64 collectiveNs = timer.nsecsElapsed();
    const qint64 buildNs = singleNs + collectiveNs;
    const qint64 buildCpuNs = cpuNs() - cpuBefore;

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
    std::printf("  %.0f letters per second (%.0f per second of processor time)\n", double(letters) / (double(buildNs) / 1e9),
                double(letters) / (double(buildCpuNs) / 1e9));
    return single < 0 || collective < 0 || cError->GetSumError() > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
