// Times the update of a "2.0" main database holding the rows of one run of N letters through the
// built-in steps and the update script, step by step, and the longest stretch in which the event
// loop did not turn.
//
//   bench_dbupdate [--letters N]
//
// N letters (default 10,000), each with one customer and two papers. Runs on a SQLite file in a
// temporary folder and, when KELMIRAD_TEST_PG names a PostgreSQL server, once more on a database
// of its own there.
#include "CentralVar.h"
#include "clsdbCorrect.h"
#include "Database.h"
#include "DBUpdate.h"
#include "dtaDaten.h"
#include "Interaction.h"
#include "Machine.h"
#include "ScriptedInteraction.h"
#include "SchemaSource.h"
#include "TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <functional>

using namespace kelmirad;

namespace {

// Builds the path from KELMIRAD_SOURCE, fixed at compile time, so the program needs the source
// tree in that place when it runs.
QString source(const QString &name)
{
    return QStringLiteral(KELMIRAD_SOURCE) + QStringLiteral("/resources/schema/") + name;
}

// Ends the program if the file cannot be opened, since without the old schema there is nothing to
// measure.
QString readSource(const QString &name)
{
    QFile file(source(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s missing", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// Builds the old state that the update starts from. Each letter has its own recipient, customer
// and customer link plus two papers, so 10,000 letters make 40,000 rows and another 20,000 papers.
void fill(Database &db, int letters)
{
    const QDateTime when(QDate(2012, 1, 4), QTime(10, 0));
    Transaction unit(db);
    db.execScript(SchemaSource::forDialect(readSource(QStringLiteral("legacy/main-2.0.sql")), db));
    db.invalidate();
    const QString ini = QStringLiteral("INSERT INTO Ini (IniKey, Beschreibung, WertAlpha, WertNum, WertBoole) VALUES (?, ?, ?, ?, ?)");
    // Version 2.0 is written into the database here and set again in memory by runBackend before
    // the steps; the two must agree.
    db.exec(ini, {9, QStringLiteral("Version der Datenbank"), QStringLiteral("2.0"), 0, false});
    db.exec(ini, {9999, QStringLiteral("Patchstand der Datenbank"), QString(), 96, false});
    db.exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Datum, Benutzer, UserFolder, CnDok) VALUES (1, ?, 'meier', ?, ?)"),
            {when, QStringLiteral("C:\\Archiv\\meier\\2012-01-04_0001"), letters});
    db.exec(QStringLiteral("INSERT INTO DCProfilKopf (Profilnummer, Profilname, Status) VALUES (1, 'Standard', 0)"));
    db.exec(QStringLiteral("INSERT INTO Unterlagentexte (Unterlagentext, EinmalDruck) VALUES ('Jahresabschluss', ?)"), {true});
    for (int i = 1; i <= letters; ++i) {
        const QString person = QStringLiteral("P%1").arg(i);
        db.execPrepared(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, Beraternr, Briefdatum, Dokumentpfad, "
                                       "Dokumentname, EmpfPersnr, EmpfAdressID) VALUES (?, 1, 1, 10101, ?, ?, ?, ?, 'A1')"),
                        {i, when, QStringLiteral("C:\\Archiv\\meier\\2012-01-04_0001\\"), QStringLiteral("%1.docx").arg(i), person});
        db.execPrepared(QStringLiteral("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Adresse) VALUES (?, 'A1', 'Muster', ?)"),
                        {person, QStringLiteral("Herrn\nMax Muster\nHauptstr. 1\n12345 Musterstadt")});
        db.execPrepared(QStringLiteral("INSERT INTO Kunde (KundePersnr, Nachname) VALUES (?, 'Muster')"), {QStringLiteral("K%1").arg(i)});
        db.execPrepared(QStringLiteral("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr) VALUES (?, 1, ?)"),
                        {i, QStringLiteral("K%1").arg(i)});
        // The two papers differ only in Lnr, 1 and 2, under the same letter and customer number.
        for (int paper = 1; paper <= 2; ++paper)
            db.execPrepared(QStringLiteral("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Stichtag) "
                                           "VALUES (?, 1, ?, 'Jahresabschluss', '31.12.2012')"),
                            {i, paper});
    }
    unit.commit();
}

// The longest time between two turns of the event loop while it is measured.
class LoopWatch {
public:
    LoopWatch()
    {
        m_timer.setInterval(5);
        // The lambda holds this, so the object must stay where it was built. The connection ends
        // with m_timer, which is a member, so no call can come after the object is gone.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // restart returns the milliseconds since the last start and begins the next gap in the
            // same call, so no time is lost between two gaps.
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_since.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Returns the number of failed steps, or 1 if the database cannot be opened; main adds these up
// for the exit code.
int runBackend(const ConnectionSettings &settings, const QString &folder, int letters)
{
    std::printf("%s, %d letters\n", settings.type == dbtSqlite ? "SQLite" : "PostgreSQL", letters);
    {
        // The block closes this connection before removeDatabase is called below; Qt warns and
        // leaves queries unusable when a connection is removed while still in use.
        Database made(QStringLiteral("fill"));
        if (!made.open(settings, Database::OpenMode::CreateFile)) {
            std::printf("  cannot open: %s\n", qPrintable(made.lastError()));
            return 1;
        }
        fill(made, letters);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    // QFile::copy does not replace an existing file, which is enough here because main passes a
    // new temporary folder for each backend.
    for (const QString &name : {QStringLiteral("DBUpdateScript.sql"), QStringLiteral("defaultmail.txt")})
        QFile::copy(source(name), folder + QLatin1Char('/') + name);

    // Starts from fresh global values, so nothing the SQLite update left there reaches the
    // PostgreSQL run.
    CentralVar() = TCentralVar();
    CentralVar().dbtype = settings.type;
    CentralVar().MDBFile = settings.file;
    TDataModuleDaten data;
    DataModuleDaten = &data;
    if (!data.DatabaseDaten.open(settings)) {
        std::printf("  cannot open: %s\n", qPrintable(data.DatabaseDaten.lastError()));
        return 1;
    }
    SchemaSource::registerMainSpellings(data.DatabaseDaten);
    CentralVar().IniRec.DBVersion = QStringLiteral("2.0");
    TdbCorrect update(data.DatabaseDaten, folder + QStringLiteral("/DBUpdateScript.sql"), [] { return 1; });
    // The order of the array is the order of the update: each step expects the tables as the one
    // before left them. The lambdas hold references to locals and may run only inside this method.
    const std::pair<const char *, std::function<int()>> steps[] = {
        {"2.5.2", [&] { return update.Update252(); }}, {"2.5.3", [&] { return update.Update253(); }},
        {"2.5.4", [&] { return update.Update254(); }}, {"2.5.5", [&] { return update.Update255(); }},
        {"2.6.0", [&] { return update.Update260(); }}, {"2.6.1", [&] { return update.Update261(); }},
        {"2.6.2", [&] { return update.Update262(); }},
        {"script", [&] {
             // Set before TDBUpdate is built, so the version the earlier steps left in memory
             // plays no part in the script step.
             CentralVar().IniRec.DBVersion = QStringLiteral("121201");
             return TDBUpdate(data.DatabaseDaten, folder + QStringLiteral("/DBUpdateScript.sql")).UpgradeDB();
         }},
    };
    // Created only now, so opening and filling the database do not count as a pause.
    LoopWatch loop;
    QElapsedTimer whole;
    whole.start();
    int failed = 0;
    for (const auto &[name, step] : steps) {
        QElapsedTimer timer;
        timer.start();
        const int result = step();
        // A step succeeded only if it returned 1. After any other result the loop still goes on,
        // so one run shows the times and results of all steps.
        std::printf("  step %-7s %8.2f s%s\n", name, double(timer.elapsed()) / 1000.0, result == 1 ? "" : "  FAILED");
        failed += result == 1 ? 0 : 1;
        // Lets the overdue timer of LoopWatch fire. Without this turn a step that never ran the
        // event loop would not be recorded, and the last one would be missing from the summary. It
        // comes after the step's time is printed and so is not part of it.
        QCoreApplication::processEvents();
    }
    std::printf("  whole update %.2f s, longest event-loop pause %lld ms, version %s\n", double(whole.elapsed()) / 1000.0,
                static_cast<long long>(loop.longestMs()), qPrintable(CentralVar().IniRec.DBVersion));
    DataModuleDaten = nullptr;
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption lettersOption(QStringLiteral("letters"), QStringLiteral("letters of the run"), QStringLiteral("N"), QStringLiteral("10000"));
    parser.addOption(lettersOption);
    parser.process(app);
    const int letters = parser.value(lettersOption).toInt();
    std::printf("load average %s\n", qPrintable(bench::loadAverage()));
    // Collects the texts the update shows instead of waiting for an answer; they are printed at
    // the end.
    ScriptedInteraction ui;
    setInteraction(&ui);

    int failed = 0;
    {
        QTemporaryDir folder;
        ConnectionSettings sqlite;
        sqlite.file = folder.filePath(QStringLiteral("daten.db"));
        failed += runBackend(sqlite, folder.path(), letters);
    }
    if (!qEnvironmentVariable("KELMIRAD_TEST_PG").isEmpty()) {
        QTemporaryDir folder;
        const ConnectionSettings server = test::postgresTestServer();
        ConnectionSettings pg = server;
        // A random part keeps runs on the same server apart. Id128 gives only hexadecimal digits
        // without braces or hyphens, so the name can stand unquoted in the SQL below.
        pg.databaseName = QStringLiteral("kelmirad_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        {
            // The new database cannot be reached before it exists, so it is created over the
            // server's own settings. PostgreSQL refuses CREATE DATABASE inside a transaction,
            // hence the plain exec.
            Database admin(QStringLiteral("admin"));
            if (!admin.open(server))
                qFatal("%s", qPrintable(admin.lastError()));
            admin.exec(QStringLiteral("CREATE DATABASE ") + pg.databaseName);
        }
        failed += runBackend(pg, folder.path(), letters);
        // Connects with the server's settings again, because PostgreSQL does not drop the database
        // a session is connected to. FORCE ends sessions that are still open on it.
        Database admin(QStringLiteral("admin-drop"));
        if (admin.open(server))
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pg.databaseName + QStringLiteral(" WITH (FORCE)"));
    }
    // A carriage return would send the terminal back to the start of the line and overwrite the
    // text, so it becomes a blank. The copy is needed because replace changes the string in place.
    for (const QString &text : ui.texts())
        std::printf("  shown: %s\n", qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    setInteraction(nullptr);
    return failed == 0 ? 0 : 1;
}
