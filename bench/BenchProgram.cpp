/*
 * Builds the environment the benchmarks measure in and takes it down again. Databases names the
 * main and the host database and, on PostgreSQL, creates them; prepareBackend then writes schema
 * and rows and sets the central variables; a Program made after that opens both through its data
 * modules and creates the program-wide objects. The order matters, and so does its reverse: a
 * Program should go before the Databases it works on. fillRun and insertRows write bulk rows into
 * a main database that already has its schema.
 */
#include "BenchProgram.h"

#include "CentralVar.h"
#include "SchemaSource.h"
#include "TestServer.h"
#include "clsBerater.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsUnterlage.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QUuid>
#include <cstdio>
#include <ctime>

namespace kelmirad::bench {

void CountingSink::appendLine(const QString &line)
{
    // Counts first, then compares, so lines keeps the full total while the output stops after
    // five: eight lines print five and leave lines at 8.
    if (++lines <= 5)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
}

// A single reading means little; callers subtract two. The seconds are widened to 64 bits before
// the multiplication, because 3 s in nanoseconds already exceed 32 bits.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void report(const char *stage, qint64 ns, qint64 totalNs)
{
    // Without a total, the default 0, the share is left out, which also avoids a division by zero.
    // 250,000,000 ns of 1,000,000,000 print as 250.0 ms and 25.0 %.
    if (totalNs > 0)
        std::printf("  %-34s %9.1f ms  %5.1f %%\n", stage, double(ns) / 1e6, 100.0 * double(ns) / double(totalNs));
    else
        std::printf("  %-34s %9.1f ms\n", stage, double(ns) / 1e6);
}

Databases::Databases(int type, const QString &folder) : m_type(type)
{
    // For SQLite this just names the files; prepareBackend creates them when it opens them.
    if (type == dbtSqlite) {
        m_main.file = folder + QStringLiteral("/Kelmirad.db");
        m_host.file = folder + QStringLiteral("/ZOZ18Host.db");
        return;
    }
    // Twelve hex digits shared by both names keep simultaneous runs on one server apart. Prefix
    // and digits are lower case, so PostgreSQL's folding of the unquoted names in CREATE DATABASE
    // leaves them equal to the names used for connecting.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_main = m_host = kelmirad::test::postgresTestServer();
    m_main.databaseName = QStringLiteral("kelmirad_bench_main_") + suffix;
    m_host.databaseName = QStringLiteral("kelmirad_bench_host_") + suffix;
    // CREATE DATABASE has to be sent from a connection to a database that already exists, hence a
    // connection with the unchanged test server settings.
    Database admin(QStringLiteral("bench_admin"));
    if (!admin.open(kelmirad::test::postgresTestServer()))
        throw DatabaseError(admin.lastError());
    admin.exec(QStringLiteral("CREATE DATABASE ") + m_main.databaseName);
    admin.exec(QStringLiteral("CREATE DATABASE ") + m_host.databaseName);
}

Databases::~Databases()
{
    // SQLite files are left to whoever owns the folder.
    if (m_type != dbtPostgres)
        return;
    Database admin(QStringLiteral("bench_admin_drop"));
    // A destructor must not throw, so an unreachable server ends the cleanup quietly and both
    // databases stay.
    if (!admin.open(kelmirad::test::postgresTestServer()))
        return;
    for (const ConnectionSettings *s : {&m_main, &m_host}) {
        // Caught per database: a failed drop of the main one still lets the host one be dropped,
        // and no exception leaves the destructor. FORCE ends sessions that are still connected,
        // which would otherwise block the drop.
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + s->databaseName + QStringLiteral(" WITH (FORCE)"));
        } catch (const DatabaseError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
}

Program::Program(const QString &archive)
{
    classes.CreateErrorCollector(sink);
    cError->SetInteractive(false);
    data = std::make_unique<TDataModuleDaten>();
    // The spellings are registered on the connection before MyOpenAll opens it.
    SchemaSource::registerMainSpellings(data->DatabaseDaten);
    if (!data->MyOpenAll())
        throw DatabaseError(QStringLiteral("Hauptdatenbank: ") + data->DatabaseDaten.lastError());
    // The global pointer borrows the module; data keeps the ownership, and the destructor resets
    // the pointer.
    DataModuleDaten = data.get();
    classes.CreateModules();
    classes.CreateSettings();
    // Written between CreateSettings and CreateClasses, so the values are in place before the host
    // module opens and the classes are made. The archive folder doubles as the template folder.
    SBIni->xBaseSettings.xFolderArchiv->Write(archive);
    SBIni->xBaseSettings.xFolderVorlage->Write(archive);
    SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
    host = std::make_unique<TDataModuleHost>();
    DataModuleHost = host.get();
    if (!host->MyOpenAll())
        throw DatabaseError(QStringLiteral("Hostdatenbank: ") + host->xErrorText);
    classes.CreateClasses(archive);
}

// The body runs before the members go, so the global pointers are already null while classes, host
// and data are destroyed in that order. Code run by those destructors must not rely on the
// globals. The sink, declared first, goes last and outlives the error collector that was given it.
Program::~Program()
{
    DataModuleHost = nullptr;
    DataModuleDaten = nullptr;
}

void storeUnits(Database &db, const HostDataOptions &options)
{
    // One transaction spans all inserts, which spares a commit per row.
    Transaction unit(db);
    for (const HostBranch &b : options.branches)
        db.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang, GST_Bezeichnung_kurz, GST_Strasse, GST_Haus_Nr, GST_Postleitzahl, "
                               "GST_Ort, GST_Telefon, GST_Fax, GST_E_Mail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {b.gst, b.nameLong, b.nameShort, b.street, b.houseNumber, b.postcode, b.city, b.phone, b.fax, b.mail});
    // The two standard people added below carry branch number 999, so this row gives them their
    // branch.
    db.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (999, 'Zentrale')"));
    QList<HostAdviser> people = options.advisers + options.clerks;
    // One object serves for two rows, because the list takes a copy: 999/99/99 is the default
    // adviser, then bp and name change and 999/99/98 is the default clerk.
    HostAdviser standard;
    standard.gst = 999;
    standard.sc = 99;
    standard.bp = 99;
    standard.name = QStringLiteral("Standardberater");
    people << standard;
    standard.bp = 98;
    standard.name = QStringLiteral("Standardsachbearbeiter");
    people << standard;
    // Beraternr is calculated from the same three numbers that are stored beside it, so the
    // combined key and its parts agree.
    for (const HostAdviser &a : people)
        db.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Anrede, Ber_Titel, "
                               "Ber_Kopfstelle, Ber_Servicecenter, Ber_Telefon, Ber_Telefax, Ber_E_Mail, Ber_Funktion) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {a.gst, a.sc, a.bp, TBerater::CalcBeraterNr(a.gst, a.sc, a.bp), a.name, a.firstName, a.salutation, a.title, a.department,
                 a.serviceCentre, a.phone, a.fax, a.mail, a.function});
    unit.commit();
}

void prepareBackend(int type, const Databases &databases, const HostDataGenerator &generator, const HostData &delivery)
{
    QElapsedTimer timer;
    {
        // The inner block closes both connections before the central variables are set and a
        // Program opens its own.
        Database main(QStringLiteral("bench_main"));
        Database host(QStringLiteral("bench_host"));
        // SQLite files do not exist yet and are created by opening; the PostgreSQL databases were
        // created by the Databases constructor, so a missing one is an error there.
        const Database::OpenMode mode = type == dbtSqlite ? Database::OpenMode::CreateFile : Database::OpenMode::ExistingOnly;
        if (!main.open(databases.main(), mode) || !host.open(databases.host(), mode))
            throw DatabaseError(main.lastError() + host.lastError());
        SchemaSource::createMainDatabase(main);
        storeUnits(main, generator.options());
        SchemaSource::createHostDatabase(host);
        // Started after both schemas and the main rows are written, so the figure covers the host
        // rows alone.
        timer.start();
        generator.write(host, delivery);
        report("host rows written", timer.nsecsElapsed());
    }

    TCentralVar &cv = CentralVar();
    // Resets the shared object, so that nothing set for an earlier backend in the same process
    // carries over.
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
    // The one field holds a file path for SQLite and a database name for PostgreSQL.
    cv.MDBHostFile = type == dbtSqlite ? databases.host().file : databases.host().databaseName;
    const HostDataOptions &options = generator.options();
    // Table names and prefix come from the options the generator wrote with, so that readers look
    // for the tables that were really filled.
    cv.TableNameEinzel = options.tableEinzel;
    cv.TableNameSammel = options.tableSammel;
    cv.TableNameBriefUnterlagen = options.tableUnterlagen;
    cv.KundePrefix = options.kundePrefix;
}

// Works through the global class objects, so these must exist before the call.
void fillRunCaches()
{
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();
}

// `row` must return as many values as there are columns, in their order. 250 rows of three columns
// become statements of 100, 100 and 50 rows with 300, 300 and 150 values; a count of 0 sends
// nothing. Table and column names go into the SQL text as they are, values are bound.
void insertRows(Database &db, const QString &table, const QStringList &columns, int count, const std::function<QVariantList(int)> &row)
{
    // The number of bound values grows with the columns: the eleven of Dokument make 1,100 per
    // full statement. Databases limit this number, so raise the constant with care.
    constexpr int PerStatement = 100;
    const QString one = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    for (int first = 0; first < count; first += PerStatement) {
        const int n = qMin(PerStatement, count - first);
        QVariantList params;
        for (int i = first; i < first + n; ++i)
            params += row(i);
        // Full batches of a table give identical SQL text; a shorter last batch differs. The
        // multi-argument arg() replaces all three marks in one pass, so a percent sign in a name
        // is not taken for a mark.
        db.execPrepared(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QLatin1Char(',')), QStringList(n, one).join(QLatin1Char(','))),
                        params);
    }
}

// Rows are tied together by the letter index i: DokumentID i + 1, recipient "P" + i and customer
// "K" + i appear alike in all tables that refer to them. The numbers are fixed, so a second call
// on the same database repeats the keys.
void fillRun(Database &db, int letters)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(8, 0, 0, 125));
    Transaction unit(db);
    db.exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, Benutzer, CnDok) VALUES (1, 'Lauf', ?, 'bench', ?)"), {start, letters});
    // The log has 200 rows whatever the number of letters, 37 ms apart; the last lies 7,363 ms
    // after the start.
    insertRows(db, QStringLiteral("AktionLog"), {QStringLiteral("Aktionsnummer"), QStringLiteral("Lnr"), QStringLiteral("Datum"), QStringLiteral("Text")}, 200,
               [&](int i) { return QVariantList{1, i + 1, start.addMSecs(i * 37), QStringLiteral("Schritt %1 beendet.").arg(i)}; });
    insertRows(db, QStringLiteral("Dokument"),
               {QStringLiteral("DokumentID"), QStringLiteral("Aktionsnummer"), QStringLiteral("Vorlagenr"), QStringLiteral("EinzelSammel"),
                QStringLiteral("Beraternr"), QStringLiteral("Briefdatum"), QStringLiteral("EmpfPersnr"), QStringLiteral("EmpfAdressID"),
                QStringLiteral("Dokumentname"), QStringLiteral("DokMemo"), QStringLiteral("ErstelltAm")},
               letters, [&](int i) {
                   // For i = 13 this gives DokumentID 14, template 2 (1 + 13 % 12), adviser
                   // 1010114 and "Brief_000013.docx". The note holds quotation marks and a line
                   // break, so text output of it has to cope with both.
                   return QVariantList{i + 1, 1, 1 + i % 12, QStringLiteral("E"), 1010101 + i % 50, QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
                                       QStringLiteral("P%1").arg(i), QStringLiteral("1"), QStringLiteral("Brief_%1.docx").arg(i, 6, 10, QLatin1Char('0')),
                                       QStringLiteral("Hinweis \"%1\"\r\nzweite Zeile").arg(i), start.addMSecs(i * 11)};
               });
    insertRows(db, QStringLiteral("DokumentKunde"), {QStringLiteral("DokumentID"), QStringLiteral("DokumentKundeLnr"), QStringLiteral("KundePersnr")}, letters,
               [](int i) { return QVariantList{i + 1, 1, QStringLiteral("K%1").arg(i)}; });
    insertRows(db, QStringLiteral("DokumentKundeUnterlagen"),
               {QStringLiteral("DokumentID"), QStringLiteral("DokumentKundeLnr"), QStringLiteral("Lnr"), QStringLiteral("Unterlagentext"),
                QStringLiteral("Stichtag"), QStringLiteral("StichtagDate")},
               3 * letters, [](int i) {
                   // Three papers per letter: i = 7 belongs to DokumentID 3 (7 / 3 + 1) as its Lnr
                   // 2 (7 % 3 + 1).
                   return QVariantList{i / 3 + 1, 1, i % 3 + 1, QStringLiteral("Gehaltsnachweise %1").arg(i % 3), QStringLiteral("31.12.2025"), QDate(2025, 12, 31)};
               });
    insertRows(db, QStringLiteral("Empfaenger"),
               {QStringLiteral("EmpfPersnr"), QStringLiteral("EmpfAdressID"), QStringLiteral("Vorname"), QStringLiteral("Nachname"),
                QStringLiteral("Adresszeile1"), QStringLiteral("Adresszeile2"), QStringLiteral("Adresszeile3")},
               letters, [](int i) {
                   // EmpfPersnr and EmpfAdressID together match the pair stored in Dokument, so
                   // the address id must stay "1" in both.
                   return QVariantList{QStringLiteral("P%1").arg(i), QStringLiteral("1"), QStringLiteral("Jörg"), QStringLiteral("Müller-%1").arg(i),
                                       QStringLiteral("Herrn Jörg Müller"), QStringLiteral("Hauptstraße %1").arg(i % 200), QStringLiteral("12345 Musterstadt")};
               });
    insertRows(db, QStringLiteral("Kunde"), {QStringLiteral("KundePersnr"), QStringLiteral("Vorname"), QStringLiteral("Nachname")}, letters,
               [](int i) { return QVariantList{QStringLiteral("K%1").arg(i), QStringLiteral("Anna"), QStringLiteral("Schmidt; \"%1\"").arg(i)}; });
    unit.commit();
}

} // namespace kelmirad::bench
