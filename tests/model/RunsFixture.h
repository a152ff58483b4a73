/*
 * Builds the settings, log, count and run classes over a test database and publishes them through
 * the program's global pointers, so that code under test finds them as it would in the running
 * program. The classes depend on an order: settings come first, the run class last. Other helpers
 * write letter and run rows directly by SQL, count rows and search the memo for a fatal report.
 */
#pragma once

#include "CentralVar.h"
#include "Clock.h"
#include "clsAktionBerater.h"
#include "clsAktionBeraterLink.h"
#include "clsAktionCn.h"
#include "clsAktionen.h"
#include "clsAktionLog.h"
#include "clsAktionVorlage.h"
#include "clsAktionVorlageBerater.h"
#include "clsIni.h"
#include "MainDatabaseFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// A main database with the run classes over it, an archive folder of its own, a fixed
// program-start date and a clock that stands still.
class RunsTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Checked before anything is installed. A failed assertion leaves SetUp at once, and
        // TearDown then works on null pointers only.
        ASSERT_TRUE(archive.isValid());
        setProgramClock(&clock);
        // The same day as the fixture's clock, so dates agree whether code takes them from here or
        // from the clock.
        CentralVar().ActualDate = QStringLiteral("2024-06-05");
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
        // Writes through SBIni and therefore has to follow the line that sets it.
        setArchiveFolder(archive.path());
        log = std::make_unique<TAktionLog>(data->QueryAktionLog);
        cAktionLog = log.get();
        counts = std::make_unique<TclsAktionCn>(data->QueryAktionCn);
        cAktionCn = counts.get();
        // Built last, when cAktionLog and cAktionCn are already set, so whatever it reaches
        // through them is there.
        runs = std::make_unique<TAktion>(data->QueryAktion, data->QueryDCAktion);
        cAktion = runs.get();
    }
    void TearDown() override
    {
        // The class pointers are cleared before their objects are destroyed, and the objects go in
        // the reverse order of their making.
        cAktion = nullptr;
        cAktionCn = nullptr;
        cAktionLog = nullptr;
        runs.reset();
        counts.reset();
        log.reset();
        ini.reset();
        setProgramClock(nullptr);
        MainDatabaseTest::TearDown();
    }

    void setArchiveFolder(const QString &folder) { ASSERT_EQ(SBIni->xBaseSettings.xFolderArchiv->Write(folder), 1); }

    // A letter row as the letter classes store it.
    void insertLetter(int id, int run, int vorlage, int berater, bool gedruckt = false, bool gesendet = false, bool nichtDruckbar = false)
    {
        // The file name is the number padded to eight digits: letter 42 becomes "00000042.docx".
        db().exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, Beraternr, Dokumentname, "
                                 "Gedruckt, EMailGesendet, NichtDruckbar) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, run, vorlage, berater, QStringLiteral("%1.docx").arg(id, 8, 10, QLatin1Char('0')), gedruckt, gesendet, nichtDruckbar});
    }
    // A run row written by another workstation, past this one's classes.
    void insertRun(int run, bool fehlerhaft, const QString &folder = QString())
    {
        // Each run is dated its own number of days after 1 January 2024, so run 5 falls on 6
        // January and the dates sort like the numbers.
        db().exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder, AktionFehlerhaft) VALUES (?, ?, ?, ?, ?)"),
                  {run, QStringLiteral("Lauf %1").arg(run), QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addDays(run), folder, fehlerhaft});
    }
    int rows(const QString &table, const QString &condition = QStringLiteral("1 = 1"), const QVariantList &params = {})
    {
        // The default condition keeps the WHERE clause valid when all rows are to be counted.
        // Values belong in params; table and condition become part of the statement text.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition), params).toInt();
    }
    // Whether the memo shows the fatal report of a unit with that code.
    bool reported(const QString &unit, int code) const
    {
        // The dash after the code ends the number, so a search for code 10 does not match a report
        // with code 101.
        const QString start = unit + QStringLiteral(": Fehlercode ") + QString::number(code) + QStringLiteral(" - ");
        for (const QString &line : memo.lines)
            if (line.startsWith(start))
                return true;
        return false;
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(9, 30, 0))};
    QTemporaryDir archive;
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TAktionLog> log;
    std::unique_ptr<TclsAktionCn> counts;
    std::unique_ptr<TAktion> runs;
};

} // namespace kelmirad::test
