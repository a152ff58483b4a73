// Produces every list of a generated run, as the end of a run does: all lists as PDF (laid out by
// LibreOffice in one batch) and all lists as XLSX.
//
//   bench_lists [--rows N] [--seed S] [--advisers A] [--clerks C] [--processes P] [--pdf-only | --xlsx-only]
//
// N host letter rows (default 10,000) for A advisers and C clerks (default 150 and 50) are built
// into letters first (as bench_build does), with
// every list switched on (advisers and clerks, by recipient and by customer, removed papers,
// routing, tax-adviser lists). Runs on SQLite files in a temporary folder and, when
// KELMIRAD_TEST_PG names a PostgreSQL server, once more there. Prints the lists per second and
// the split into reading the rows, filling the templates and laying them out.
#include "CentralVar.h"
#include "HostDataGenerator.h"
#include "LibreOfficeConverter.h"
#include "MessageSink.h"
#include "SchemaSource.h"
#include "ShippedListTemplates.h"
#include "TestServer.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "ListOutput.h"
#include "clsrbSuper.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "uProgramClasses.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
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

ConnectionSettings serverDatabase(const QString &name)
{
    ConnectionSettings s = kelmirad::test::postgresTestServer();
    s.databaseName = name;
    return s;
}

void dropServerDatabases(const QStringList &names)
{
    Database admin(QStringLiteral("bench_admin_drop"));
    if (!admin.open(kelmirad::test::postgresTestServer()))
        return;
    for (const QString &name : names)
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
}

struct Options {
    int processes = 8;
    bool pdf = true;
    bool xlsx = true;
};

int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery, const Options &opt)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    ConnectionSettings mainDb, hostDb;
    QStringList serverNames;
    if (type == dbtSqlite) {
        mainDb.file = folder.filePath(QStringLiteral("Kelmirad.db"));
        hostDb.file = folder.filePath(QStringLiteral("Host.db"));
    } else {
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
        serverNames = {QStringLiteral("kelmirad_bench_lmain_") + suffix, QStringLiteral("kelmirad_bench_lhost_") + suffix};
        Database admin(QStringLiteral("bench_admin"));
        if (!admin.open(kelmirad::test::postgresTestServer()))
            throw DatabaseError(admin.lastError());
        for (const QString &name : serverNames)
            admin.exec(QStringLiteral("CREATE DATABASE ") + name);
        mainDb = serverDatabase(serverNames[0]);
        hostDb = serverDatabase(serverNames[1]);
    }
    struct Drop {
        QStringList names;
        ~Drop() { dropServerDatabases(names); }
    } drop{serverNames};

    {
        Database main(QStringLiteral("bench_main"));
        Database host(QStringLiteral("bench_host"));
        const Database::OpenMode mode = type == dbtSqlite ? Database::OpenMode::CreateFile : Database::OpenMode::ExistingOnly;
        if (!main.open(mainDb, mode) || !host.open(hostDb, mode))
            throw DatabaseError(main.lastError() + host.lastError());
        SchemaSource::createMainDatabase(main);
        Transaction unit(main);
        for (const HostBranch &b : generator.options().branches)
            main.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (?, ?)"), {b.gst, b.nameLong});
        main.exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (999, 'Zentrale')"));
        for (const HostAdviser &a : generator.options().advisers + generator.options().clerks)
            main.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES (?, ?, ?, ?, ?, ?)"),
                      {a.gst, a.sc, a.bp, TBerater::CalcBeraterNr(a.gst, a.sc, a.bp), a.name, a.firstName});
        main.exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name) VALUES "
                                 "(999, 99, 99, 9999999, 'Standardberater'), (999, 99, 98, 9999998, 'Standardsachbearbeiter')"));
        unit.commit();
        SchemaSource::createHostDatabase(host);
        generator.write(host, delivery);
    }

    TCentralVar &cv = CentralVar();
    cv = TCentralVar();
    cv.ActualUser = QStringLiteral("bench");
    cv.ActualComputer = QStringLiteral("bench");
    cv.ActualDate = QStringLiteral("2024-06-05");
    cv.dbtype = type;
    cv.MDBFile = mainDb.file;
    cv.SQLServer = mainDb.host;
    cv.SQLPort = mainDb.port;
    cv.SQLName = mainDb.databaseName;
    cv.SQLUser = mainDb.user;
    cv.SQLPassword = mainDb.password;
    cv.MDBHostFile = type == dbtSqlite ? hostDb.file : hostDb.databaseName;
    cv.TableNameEinzel = generator.options().tableEinzel;
    cv.TableNameSammel = generator.options().tableSammel;
    cv.TableNameBriefUnterlagen = generator.options().tableUnterlagen;
    cv.KundePrefix = generator.options().kundePrefix;
    LibreOfficeOptions office;
    office.processCount = opt.processes;
    cv.DocumentEngineFactory = [office] { return std::make_unique<LibreOfficeConverter>(office); };

    CountingSink sink;
    auto data = std::make_unique<TDataModuleDaten>();
    TProgramClasses classes;
    classes.CreateErrorCollector(sink);
    cError->SetInteractive(false);
    SchemaSource::registerMainSpellings(data->DatabaseDaten);
    if (!data->MyOpenAll())
        throw DatabaseError(QStringLiteral("Hauptdatenbank: ") + data->DatabaseDaten.lastError());
    DataModuleDaten = data.get();
    classes.CreateModules();
    classes.CreateSettings();
    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    const QString templates = folder.filePath(QStringLiteral("Vorlagen"));
    SBIni->xBaseSettings.xFolderArchiv->Write(archive);
    SBIni->xBaseSettings.xFolderVorlage->Write(templates);
    SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
    SBIni->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    SBIni->xBaseSettings.xPrintBeraterlisteKD->Write(true);
    SBIni->xSBModulSettings.xModulActive->Write(true);
    SBIni->xSBModulSettings.xSBListenEmpf->Write(true);
    SBIni->xSBModulSettings.xSBListenKD->Write(true);
    SBIni->xStBModulSettings.xModulActive->Write(true);
    ShippedListTemplates::install(templates);
    auto host = std::make_unique<TDataModuleHost>();
    DataModuleHost = host.get();
    if (!host->MyOpenAll())
        throw DatabaseError(QStringLiteral("Hostdatenbank: ") + host->xErrorText);
    classes.CreateClasses(archive);
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();
    host->LoadBriefeUnterlagen();
    cBriefeHost2->GetData(run, mEinzeldruck);
    cBriefeHost2->GetData(run, mSammeldruck);
    // The letters of the least used template go to tax advisers, and some papers were replaced,
    // as in a real run.
    QSqlQuery q = data->DatabaseDaten.exec(
        QStringLiteral("SELECT Vorlagenr FROM Dokument GROUP BY Vorlagenr ORDER BY COUNT(*), Vorlagenr LIMIT 1"));
    if (q.next())
        cVorlage->SetBriefTyp(q.value(0).toInt(), QStringLiteral("B"));
    data->DatabaseDaten.exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt = TRUE WHERE MOD(DokumentID, 7) = 0 AND Lnr = 1"));
    data->DatabaseDaten.exec(QStringLiteral("UPDATE Dokument SET BeraternrAlt = Beraternr WHERE MOD(DokumentID, 11) = 0"));
    QSqlQuery counts = data->DatabaseDaten.exec(QStringLiteral(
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
        std::printf("    reading the rows %.2f s, filling %.2f s, laying out %.2f s\n", double(stages.readNs) / 1e9,
                    double(stages.fillNs) / 1e9, double(stages.layoutNs) / 1e9);
        failed |= result != 1;
    }
    if (cv.WordIsRunning)
        cv.StopWord();
    DataModuleHost = nullptr;
    DataModuleDaten = nullptr;
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
