// Produces the letters of a generated delivery with the letter engine, as phase 3 of a run does.
//
//   bench_engine [--rows N] [--seed S] [--libreoffice] [--processes P]
//
// The delivery's letters are built into a fresh main database first (not timed), with the sample
// templates (five sections, the whole placeholder vocabulary, four block files, info texts,
// signatures), a catalogue with key-date patterns, replace commands and once-only counts, and the
// clerk module on. The letter job is then timed per stage. Without --libreoffice a stand-in
// converter answers every letter at once with its page count, so the figure is the engine's own
// (database writes included); with it, P LibreOffice processes lay the letters out and write
// their PDF files. SQLite always; PostgreSQL too when KELMIRAD_TEST_PG names a server.
#include "BenchProgram.h"
#include "Clock.h"
#include "CentralVar.h"
#include "DocumentConverter.h"
#include "LibreOfficeConverter.h"
#include "SampleTemplates.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsPerfMon.h"
#include "clsPrintEngine.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "DocumentSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace kelmirad;
using namespace kelmirad::bench;

namespace {

// Answers every file at once, as if the layout cost nothing.
class ImmediateLayout : public DocumentConverter {
public:
    bool start() override { return m_started = true; }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("Stand-in"); }
    QString errorString() const override { return QString(); }

protected:
    void enqueue(JobId id, const ConversionRequest &request) override { deliver(id, {request.source, request.target, true, 2, QString()}); }

private:
    bool m_started = false;
};

// The catalogue and advisers as a bank keeps them: patterns, replace commands, once-only papers,
// info texts and signatures.
void describeCatalogue(Database &db, const QString &templates)
{
    db.exec(QStringLiteral("UPDATE Unterlagentexte SET Stichtag = 'per @@'"));
    db.exec(QStringLiteral("UPDATE Unterlagentexte SET Unterlage = '@@ (Kopie) ERSETZE(\"BWA\";\"Betriebswirtschaftliche Auswertung\")' "
                           "WHERE Unterlagentext LIKE 'BWA%'"));
    db.exec(QStringLiteral("UPDATE Unterlagentexte SET EinmalDruckCn = 1, StichtagActive = TRUE WHERE Unterlagentext LIKE 'Jahresabschluss%'"));
    db.exec(QStringLiteral("UPDATE Unterlagentexte SET Infotext = ? WHERE Unterlagentext LIKE 'Jahresabschluss%'"),
            {SampleTemplates::infotexts().at(0)});
    db.exec(QStringLiteral("UPDATE Unterlagentexte SET Infotext2 = ? WHERE Unterlagentext LIKE '%steuer%'"), {SampleTemplates::infotexts().at(1)});
    db.exec(QStringLiteral("UPDATE Berater SET Ber_UGrafik1 = ?, Ber_Unterschrift1 = 'Unterschrift.docx'"),
            {QDir(templates).filePath(QStringLiteral("Unterschrift/Unterschrift.png"))});
}

int runBackend(int type, const HostDataGenerator &generator, const HostData &delivery, bool libreOffice, int processes)
{
    std::printf("%s\n", type == dbtSqlite ? "SQLite" : "PostgreSQL");
    QTemporaryDir folder;
    const Databases databases(type, folder.path());
    prepareBackend(type, databases, generator, delivery);
    TCentralVar &cv = CentralVar();
    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    Program program(archive);
    const int run = cAktion->CreateAktion(QStringLiteral("Benchmark"), cv.ActualUser, true, cv.ActualComputer);
    cAktionLog->SetAktionsnummer(run);
    cGST->GetGSTCache().FillCache();
    cBerater->GetBeraterCache().FillCache();
    cUnterlage->GetUnterlagenCache().FillCache();
    program.host->LoadBriefeUnterlagen();
    if (cBriefeHost2->GetData(run, mEinzeldruck) < 0 || cBriefeHost2->GetData(run, mSammeldruck) < 0)
        return 1;

    SampleTemplates::write(archive);
    for (const QString &name : {QStringLiteral("Einzelbrief"), QStringLiteral("Sammelbrief")}) {
        const int nr = cVorlage->GetVorlagenr(name);
        if (nr > 0 && cVorlage->Inventar(nr, QDir(archive).filePath(name + QStringLiteral(".docx"))) != 1)
            return 1;
    }
    Database &db = program.data->DatabaseDaten;
    describeCatalogue(db, archive);
    cUnterlage->BuildSQL();
    cBerater->Requery();
    Sachbearbeiter->Requery();
    cBerater->GetBeraterCache().ClearCache();
    Sachbearbeiter->GetBeraterCache().ClearCache();
    SBIni->xSBModulSettings.xModulActive->Write(true);
    SBIni->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nordhafen"));
    SBIni->xBaseSettings.xBriefeAlsPDF->Write(libreOffice);
    documentSession().setHasOffice(libreOffice);
    cv.PerfMode = true;
    PerfMon->SetEnabled(true);
    if (libreOffice) {
        documentSession().factory().setStandIn([processes] {
            LibreOfficeOptions options;
            options.processCount = processes;
            return std::make_unique<LibreOfficeConverter>(options);
        });
    } else {
        documentSession().factory().setStandIn([] { return std::make_unique<ImmediateLayout>(); });
    }
    if (documentSession().start() != 1) {
        std::fprintf(stderr, "Der Konverter startet nicht.\n");
        return 1;
    }

    const qint64 cpuBefore = cpuNs();
    QElapsedTimer timer;
    timer.start();
    const int result = cPrintEngine->StartPrintJob(run, nullptr);
    const qint64 jobNs = timer.nsecsElapsed();
    const qint64 jobCpuNs = cpuNs() - cpuBefore;
    documentSession().stop();

    QSqlQuery counts = db.exec(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN Erzeugt THEN 1 ELSE 0 END), SUM(AnzahlSeiten) FROM Dokument"));
    counts.next();
    const int letters = counts.value(0).toInt();
    std::printf("  %d letters, %d created, %d sheets; job result %d, %d messages, highest level %d\n", letters, counts.value(1).toInt(),
                counts.value(2).toInt(), result, program.sink.lines, cError->HighestLevel());
    const auto stage = [jobNs](const char *label, const char *timerName) {
        report(label, PerfMon->GetSumme(QLatin1String(timerName)) * 1000000, jobNs);
    };
    stage("  template opened (PrintEngineNew)", "PrintEngineNew");
    stage("  placeholders with values", "WdReplace");
    stage("  placeholders removed", "WdReplaceEmpty");
    stage("  blocks and paper lines", "FillUnterlage");
    stage("  protect and save", "PrintEngineSaveAs");
    report("  the job, first letter to last row", jobNs);
    report("  processor time of the job", jobCpuNs);
    std::printf("  %.0f letters per second (%.0f per second of processor time)\n", double(letters) / (double(jobNs) / 1e9),
                double(letters) / (double(jobCpuNs) / 1e9));
    return result == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst das Erzeugen der Briefe eines Laufs."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Zeilen der Brieftabellen"), QStringLiteral("N"), QStringLiteral("2000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Startwert der Daten"), QStringLiteral("S"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("libreoffice"), QStringLiteral("Mit LibreOffice: Seitenzahlen und PDF-Dateien")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse"), QStringLiteral("P"), QStringLiteral("8")});
    parser.process(app);

    HostDataOptions options;
    options.rows = parser.value(QStringLiteral("rows")).toInt();
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    const bool libreOffice = parser.isSet(QStringLiteral("libreoffice"));
    const int processes = parser.value(QStringLiteral("processes")).toInt();

    int failed = 0;
    try {
        failed |= runBackend(dbtSqlite, generator, delivery, libreOffice, processes);
        if (!qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
            failed |= runBackend(dbtPostgres, generator, delivery, libreOffice, processes);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return failed;
}
