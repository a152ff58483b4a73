// Times the archive and the database text dump. The archive: the letters built from N generated
// host rows (as bench_build builds them) are archived as one run and read back from the archive.
// The dump: a main database as an N-letter run leaves it (letters, their customers and papers,
// recipients, customers, the run's log) written into daten.txt and read into an empty one.
//
//   bench_archive [--letters N]
//
// N (default 10,000). Runs on SQLite files in a temporary folder and, when KELMIRAD_TEST_PG
// names a PostgreSQL server, once more on databases of its own there.
#include "BenchProgram.h"
#include "CentralVar.h"
#include "Clock.h"
#include "Database.h"
#include "Machine.h"
#include "SchemaSource.h"
#include "ScriptedInteraction.h"
#include "TestServer.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsArchiv.h"
#include "clsBriefeHost2.h"
#include "clsExport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <memory>

using namespace kelmirad;

namespace {

// A main database of the current schema: a file in the folder, or a database of its own on the server.
class BenchDatabase {
public:
    // The name serves both as the name of the connection and as part of the file or database name,
    // so two instances alive in one folder need different names: "quelle" and "ziel" become
    // quelle.db and ziel.db.
    BenchDatabase(int type, const QString &folder, const QString &name) : m_db(name)
    {
        ConnectionSettings settings;
        if (type == dbtSqlite) {
            settings.file = folder + QLatin1Char('/') + name + QStringLiteral(".db");
        } else {
            settings = test::postgresTestServer();
            // Twelve hex digits of a random UUID keep parallel runs on one server apart, as in
            // kelmirad_bench_quelle_0123456789ab. The name goes unquoted into CREATE DATABASE,
            // where PostgreSQL folds it to lower case, so the name passed in must hold only
            // lower-case letters, digits and underscores.
            settings.databaseName = QStringLiteral("kelmirad_bench_") + name + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(12);
            // A database can only be created from a connection to one that already exists, hence a
            // second connection with the unchanged server settings.
            Database admin(name + QStringLiteral("_admin"));
            if (!admin.open(test::postgresTestServer()))
                throw DatabaseError(admin.lastError());
            admin.exec(QStringLiteral("CREATE DATABASE ") + settings.databaseName);
            m_server = settings;
        }
        if (!m_db.open(settings, Database::OpenMode::CreateFile))
            throw DatabaseError(m_db.lastError());
        SchemaSource::registerMainSpellings(m_db);
        SchemaSource::createMainDatabase(m_db);
    }
    // Closes its own connection first, because PostgreSQL refuses to drop a database that is in
    // use; FORCE ends sessions that are still left. A SQLite file is removed with the caller's
    // temporary folder, which must therefore be declared before this object.
    ~BenchDatabase()
    {
        m_db.close();
        if (m_server.databaseName.isEmpty())
            return;
        Database admin(QStringLiteral("bench_drop"));
        if (admin.open(test::postgresTestServer()))
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_server.databaseName + QStringLiteral(" WITH (FORCE)"));
    }
    Database &db() { return m_db; }

private:
    Database m_db;
    // Filled only for a database created on the server. An empty databaseName tells the destructor
    // that there is nothing to drop.
    ConnectionSettings m_server;
};

// Adds up the row counts of the tables the dump itself names, so source and target are measured by
// the same list.
qint64 rowsOf(Database &db, TExport &dump)
{
    qint64 rows = 0;
    for (const TExport::DumpTable &t : dump.DumpTables(true)) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + t.table);
        rows += q.next() ? q.value(0).toLongLong() : 0;
    }
    return rows;
}

// The import dialog takes the only archived run.
class FirstArchivedRun : public IArchivImportDialog {
public:
    // The result is an index into the list: 0 picks the first entry, -1 picks none when the list
    // is empty.
    int Execute(const QList<TArchivListItem> &items) override { return items.isEmpty() ? -1 : 0; }
};

// Returns -1 when the query gives no row. This differs from 0, so a failed count can't pass for a
// run whose letters have all left the table.
qint64 lettersOfRun(int run)
{
    QSqlQuery q = DataModuleDaten->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ?"), {run});
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Wall time comes in nanoseconds: 10,000 letters in 2,500,000,000 ns print as 2.50 s and 4000
// letters/s.
void printRate(const char *what, qint64 letters, qint64 ns, const bench::ProcessorTime &cpu)
{
    std::printf("  %s %lld letters in %.2f s, %.0f letters/s (processor %.2f s)\n", what, letters, ns / 1e9, letters / (ns / 1e9),
                cpu.totalNs() / 1e9);
}

// Building the letters is preparation and stays outside the timings; only the way into the archive
// and the way back are measured. A failed step returns 1 at once, while a DatabaseError travels up
// to main.
int runArchive(int type, const HostDataGenerator &generator, const HostData &delivery, ScriptedInteraction &ui)
{
    QTemporaryDir folder;
    // Destruction runs in reverse order of declaration: the program goes first, then the
    // databases, then the folder holding their files.
    const bench::Databases databases(type, folder.path());
    bench::prepareBackend(type, databases, generator, delivery);
    bench::Program program(folder.filePath(QStringLiteral("Archiv")));
    if (!cArchiv)
        throw DatabaseError(QStringLiteral("Das Archiv fehlt in dieser Datenbankversion."));
    TCentralVar &cv = CentralVar();
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);
    bench::fillRunCaches();
    program.host->LoadBriefeUnterlagen();
    // A negative result means failure, and the collective letters are not tried once the single
    // letters have failed.
    if (cBriefeHost2->GetData(run, mEinzeldruck) < 0 || cBriefeHost2->GetData(run, mSammeldruck) < 0) {
        std::fprintf(stderr, "letters not built\n");
        return 1;
    }
    // Counted while the letters are still in the main database. The number is the base of both
    // rates and what the read-back must match exactly.
    const qint64 letters = lettersOfRun(run);
    // The newest run is never archived.
    cAktion->CreateAktion(QStringLiteral("Folgelauf"), cv.ActualUser, true, cv.ActualComputer);

    QElapsedTimer timer;
    bench::ProcessorTime cpu = bench::ProcessorTime::now();
    timer.start();
    const int out = cArchiv->SendToArchiv({QString::number(run)});
    qint64 ns = timer.nsecsElapsed();
    // One run was handed over, so 1 is expected back, and no letter of it may remain in Dokument.
    if (out != 1 || lettersOfRun(run) != 0) {
        std::fprintf(stderr, "archive: %s\n", qPrintable(ui.texts().join(QLatin1Char('\n'))));
        return 1;
    }
    printRate("archive out:", letters, ns, bench::ProcessorTime::now() - cpu);

    FirstArchivedRun dialog;
    cpu = bench::ProcessorTime::now();
    timer.restart();
    const int in = cArchiv->GetFromArchiv(dialog);
    ns = timer.nsecsElapsed();
    const qint64 read = lettersOfRun(run);
    if (in != 1 || read != letters) {
        std::fprintf(stderr, "archive in: %lld of %lld letters; %s\n", read, letters, qPrintable(ui.texts().join(QLatin1Char('\n'))));
        return 1;
    }
    printRate("archive in: ", letters, ns, bench::ProcessorTime::now() - cpu);
    return 0;
}

// Independent of the archive part: it fills a source database of its own, exports it to text and
// imports that text into a second database.
int runDump(int type, int letters)
{
    QTemporaryDir folder;
    BenchDatabase source(type, folder.path(), QStringLiteral("quelle"));
    bench::fillRun(source.db(), letters);
    TExport out(source.db());
    const qint64 rows = rowsOf(source.db(), out);

    QElapsedTimer timer;
    bench::ProcessorTime cpu = bench::ProcessorTime::now();
    timer.start();
    // The text goes into the folder that ImportDaten reads from below. Any result other than 1 is
    // a failure, described by the three xErr fields.
    if (out.ExportDaten(folder.path(), true, QStringLiteral("Export"), QStringLiteral("Export der Daten")) != 1) {
        std::fprintf(stderr, "export: %s %s %s\n", qPrintable(out.xErrBlock), qPrintable(out.xErrReason), qPrintable(out.xErrToken));
        return 1;
    }
    qint64 ns = timer.nsecsElapsed();
    std::printf("  dump out: %lld rows in %.2f s, %.0f rows/s (processor %.2f s)\n", rows, ns / 1e9, rows / (ns / 1e9),
                (bench::ProcessorTime::now() - cpu).totalNs() / 1e9);

    // Created only after the export has been timed and before the clock restarts, so building the
    // schema counts in neither figure.
    BenchDatabase target(type, folder.path(), QStringLiteral("ziel"));
    TExport in(target.db());
    cpu = bench::ProcessorTime::now();
    timer.restart();
    if (in.ImportDaten(folder.path(), true, QStringLiteral("Import"), QStringLiteral("Import der Daten")) != 1) {
        std::fprintf(stderr, "import: %s %s %s\n", qPrintable(in.xErrBlock), qPrintable(in.xErrReason), qPrintable(in.xErrToken));
        return 1;
    }
    ns = timer.nsecsElapsed();
    std::printf("  dump in:  %lld rows in %.2f s, %.0f rows/s (processor %.2f s)\n", rows, ns / 1e9, rows / (ns / 1e9),
                (bench::ProcessorTime::now() - cpu).totalNs() / 1e9);
    const qint64 read = rowsOf(target.db(), in);
    // The source count is a lower limit: with 50,000 rows exported, 50,003 in the target pass and
    // 49,999 fail.
    if (read < rows) {
        std::fprintf(stderr, "only %lld of %lld rows read back\n", read, rows);
        return 1;
    }
    return 0;
}

int runBackend(int type, int letters, const HostDataGenerator &generator, const HostData &delivery, ScriptedInteraction &ui)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    const int archive = runArchive(type, generator, delivery, ui);
    // The dump runs even if the archive part returned 1; the bitwise or yields 1 when either
    // failed.
    return archive | runDump(type, letters);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    readTimeZoneOnce();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst den Textexport der Datenbank und sein Einlesen."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Hostzeilen des Archivs, Briefe des Textexports"), QStringLiteral("N"),
                      QStringLiteral("10000")});
    parser.process(app);
    const int letters = parser.value(QStringLiteral("letters")).toInt();
    HostDataOptions options;
    options.rows = letters;
    const HostDataGenerator generator(options);
    // Generated once and passed as const, so both backends work on the same input.
    const HostData delivery = generator.generate();
    ScriptedInteraction ui;
    setInteraction(&ui);

    std::printf("load average at start: %s\n", qPrintable(bench::loadAverage()));
    int failed = 0;
    // A DatabaseError in the SQLite pass also skips the PostgreSQL pass, but the closing lines
    // below still run.
    try {
        failed |= runBackend(dbtSqlite, letters, generator, delivery, ui);
        if (qEnvironmentVariableIsSet("KELMIRAD_TEST_PG"))
            failed |= runBackend(dbtPostgres, letters, generator, delivery, ui);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        failed = 1;
    }
    std::printf("load average at end: %s\n", qPrintable(bench::loadAverage()));
    // The registered pointer refers to a local object, so it is withdrawn before that object goes
    // out of scope.
    setInteraction(nullptr);
    return failed;
}
