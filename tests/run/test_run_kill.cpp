// A run killed at each checkpoint leaves whole letters and files, the host rows as delivered
// until the run is marked finished (the pre-SQL rules applied to all of them or to none), the
// recovery question between the two commits, and a next run that finishes cleanly.
#include "BenchProgram.h"
#include "CentralVar.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "RunHarness.h"
#include "RunKillSupport.h"
#include "ScriptedInteraction.h"
#include "TestServer.h"
#include "clsAktionen.h"
#include "clsRunDriver.h"
#include "dtaHost.h"
#include "uFailedRuns.h"
#include "uRunCheckpoint.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// One row of the kill table: the checkpoint at which the child process dies and the state the next
// program start must then find. The flags are independent expectations, so a row can ask for a
// finished run whose host rows are still there.
struct KillCase {
    // Handed unchanged to the child as its last argument, and used as the trace text, so a failure
    // names its checkpoint.
    const char *checkpoint;
    // True when the highest Aktionsnummer is above 0. A kill before the run was stored leaves the
    // table empty, which reads as 0.
    bool runExists;
    // True when the run's row carries AktionFehlerhaft = false. A run that exists but was killed
    // earlier still has the value true.
    bool finished;
    // True when both host tables hold as many rows as were delivered, false when both are empty; a
    // count in between fails either way.
    bool hostRowsKept;
    // True only for the kill between the two commits, where the run is already finished but its
    // host rows are still waiting to be removed.
    bool recoveryAsked;
    // Whether the two pre-SQL rules changed the host rows kept.
    bool rulesApplied;
};

// Two pre-SQL rules, the second on the rows the first changed: the host rows carry the first's
// title when the run was killed between them and their unit had committed.
void storeRules(const ConnectionSettings &main)
{
    Database db(QStringLiteral("kill_rules"));
    // A fatal assertion leaves only this function, not the test that called it, so the caller
    // checks HasFatalFailure() before going on.
    ASSERT_TRUE(db.open(main)) << db.lastError().toStdString();
    // This rule has no condition, so it is expected to reach every row. Active is bound as a
    // parameter so that one statement text serves both backends.
    db.exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Active, TargetField, TargetVal) VALUES (1, ?, 'TITEL', 'Regel1')"), {true});
    // The condition matches only what rule 1 wrote. With both rules applied every TITEL is Regel2
    // and none is Regel1, so a single Regel1 left over would reveal a commit between the rules.
    db.exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Active, CondField1, Op1, CondVal1, TargetField, TargetVal) "
                           "VALUES (2, ?, 'TITEL', '=', 'Regel1', 'TITEL', 'Regel2')"),
            {true});
}

// Returns the first column of the first row as a number, or -1 when the query gives no row. NULL
// reads as 0, so MAX over an empty table gives 0, not -1.
int scalar(Database &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = db.exec(sql, params);
    return q.next() ? q.value(0).toInt() : -1;
}

// The files of a run folder that are not whole: a DOCX that is no document, a PDF without its end.
QStringList brokenFiles(const QString &folder)
{
    QStringList broken;
    // Only files directly in the folder are looked at; subfolders and hidden files are not. A
    // folder that does not exist gives an empty list and so no broken file.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        // A file that cannot be opened yields no bytes, fails the signature tests below and is
        // therefore listed as broken.
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const QString suffix = file.suffix().toLower();
        // A PDF cut off while being written keeps its header but lacks the end marker, so both
        // ends are tested. Trimming allows for a line break after the marker.
        if (suffix == QLatin1String("pdf") && !(bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF")))
            broken << file.fileName();
        if (suffix == QLatin1String("docx") || suffix == QLatin1String("xlsx")) {
            // DOCX and XLSX are ZIP packages and begin with these two letters. For an XLSX this is
            // the whole test; a DOCX must also parse.
            if (!bytes.startsWith("PK"))
                broken << file.fileName();
            else if (suffix == QLatin1String("docx")) {
                try {
                    // The parsed document is thrown away: only whether parsing throws DocxError
                    // matters here.
                    DocxDocument::fromBytes(bytes, file.filePath());
                } catch (const DocxError &) {
                    broken << file.fileName();
                }
            }
        }
    }
    return broken;
}

// The parameter is the database type, so each test below runs once on SQLite and once on
// PostgreSQL.
class RunKill : public ::testing::TestWithParam<int> {};

// For each checkpoint a separate process is started and dies there, then this process opens the
// same databases as the next program start would. It first checks what was left and then performs
// a transfer of its own to show that the leftovers do not hinder it.
TEST_P(RunKill, AKilledRunLeavesWholeLettersAndTheHostRowsUntilItIsFinished)
{
    const int type = GetParam();
    // A missing server fails the test instead of skipping it, so an untested PostgreSQL backend
    // cannot pass for a tested one.
    if (type == dbtPostgres && qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    // The flags change at four places down the table: the run exists from Phase1, the rules count
    // as applied from Phase2, the run is finished from BetweenCommits, and the host rows are gone
    // at AfterCommits. The kill after rule 1 still expects rulesApplied false, because one rule
    // alone must leave no trace.
    const KillCase cases[] = {
        {RunCheckpoint::Phase0b, false, false, true, false, false},
        {RunCheckpoint::Phase1, true, false, true, false, false},
        {RunCheckpoint::Phase1a, true, false, true, false, false},
        {"phase1a.rule:1", true, false, true, false, false},
        {RunCheckpoint::Phase2, true, false, true, false, true},
        {"phase2.letter:2", true, false, true, false, true},
        {RunCheckpoint::Phase2Between, true, false, true, false, true},
        {RunCheckpoint::Phase3, true, false, true, false, true},
        {"phase3.letter:2", true, false, true, false, true},
        {RunCheckpoint::Phase4, true, false, true, false, true},
        {RunCheckpoint::RoutingList, true, false, true, false, true},
        {RunCheckpoint::PersonList, true, false, true, false, true},
        {RunCheckpoint::Phase6, true, false, true, false, true},
        {RunCheckpoint::BeforeCommit, true, false, true, false, true},
        {RunCheckpoint::BetweenCommits, true, true, true, true, true},
        {RunCheckpoint::AfterCommits, true, true, false, false, true},
    };
    HostDataOptions options;
    options.rows = 12;
    // One delivery serves all cases, while the databases are built anew for each, so the expected
    // counts stay the same and no case sees another's leftovers.
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.checkpoint);
        // Declared first in the loop so that it is destroyed last: the program and harness below
        // are gone before their folder is removed.
        QTemporaryDir folder;
        const bench::Databases databases(type, folder.path());
        bench::prepareBackend(type, databases, generator, delivery);
        storeRules(databases.main());
        // Stops here if preparing the backend or storing the rules failed, since the counts below
        // would then mean nothing.
        ASSERT_FALSE(HasFatalFailure());
        // The rules' log files go into the archive folder.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Archiv")));
        // The child finds an SQLite database by its file and a PostgreSQL database by its name, so
        // the same argument position carries one or the other.
        const QString main = type == dbtSqlite ? databases.main().file : databases.main().databaseName;
        const QString host = type == dbtSqlite ? databases.host().file : databases.host().databaseName;
        QProcess child;
        // Merges error output into standard output, so the failure message below shows everything
        // the child wrote.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(RUN_KILL_CHILD), {QString::number(type), main, host, folder.path(), QString::fromLatin1(c.checkpoint)});
        ASSERT_TRUE(child.waitForFinished(120000));
        // A crash exit shows that the child really died at the checkpoint. One that ran past it,
        // for instance because the name matched nothing, would end normally.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        // What the killed run left, seen by the next program start.
        bench::Program program(QDir(folder.path()).filePath(QStringLiteral("Archiv")));
        // Both references point into program and are valid only while it lives, that is, to the
        // end of this case.
        Database &db = program.data->DatabaseDaten;
        Database &hostDb = program.host->DataBaseHost;
        // Gives 0 for the kill at Phase0b, where no run was stored yet, and the checks on the run
        // are then skipped.
        const int run = scalar(db, "SELECT MAX(Aktionsnummer) FROM Aktion");
        EXPECT_EQ(run > 0, c.runExists);
        const int einzel = scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel);
        const int sammel = scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableSammel);
        EXPECT_EQ(einzel, c.hostRowsKept ? int(delivery.einzel.size()) : 0);
        EXPECT_EQ(sammel, c.hostRowsKept ? int(delivery.sammel.size()) : 0);
        // The rules changed every row kept, or none.
        for (const QString &table : {options.tableEinzel, options.tableSammel}) {
            // Counted afresh rather than taken from the delivery. After both commits the tables
            // are empty, so rulesApplied then asks for 0 of 0 rows and still holds.
            const int rows = scalar(hostDb, "SELECT COUNT(*) FROM " + table);
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + table + " WHERE TITEL = 'Regel2'"), c.rulesApplied ? rows : 0) << table.toStdString();
            // Zero in every case, also for the kill right after rule 1: its change must have been
            // rolled back with the unit it belonged to.
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + table + " WHERE TITEL = 'Regel1'"), 0) << table.toStdString();
        }
        if (run > 0) {
            // The run has one row, so the count is 1 if it is marked finished and 0 if it is still
            // marked faulty.
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Aktion WHERE Aktionsnummer = ? AND AktionFehlerhaft = ?", {run, false}), c.finished ? 1 : 0);
            // Each letter whole with its customers, or absent.
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Dokument d WHERE NOT EXISTS (SELECT 1 FROM DokumentKunde k WHERE k.DokumentID = d.DokumentID)"), 0);
            // The opposite direction of the check above: no customer row may point to a letter
            // that was not stored.
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM DokumentKunde k WHERE NOT EXISTS (SELECT 1 FROM Dokument d WHERE d.DokumentID = k.DokumentID)"), 0);
            // GetFolder() answers for the run set here, so the killed run has to be selected
            // first.
            cAktion->SetAktion(run);
            const QStringList broken = brokenFiles(cAktion->GetFolder());
            EXPECT_TRUE(broken.isEmpty()) << broken.join(' ').toStdString();
        }

        // The next run: the recovery question between the commits, then a clean run.
        ScriptedInteraction ui;
        // The interaction is global and points to a local object, so it has to be reset at the end
        // of the case before ui is destroyed.
        setInteraction(&ui);
        // Yes to the recovery question where it comes, and to the checks' questions.
        for (int i = 0; i < 4; ++i)
            ui.pushConfirm(true);
        bench::RunHarness::prepareTemplates(QDir(folder.path()).filePath(QStringLiteral("Vorlagen")));
        documentSession().factory().setStandIn([] { return std::make_unique<test::InstantLayout>(); });
        bench::RunHarness harness(QDir(folder.path()).filePath(QStringLiteral("Export")));
        harness.driver().CallBackStartTransfer();
        const int delivered = int(delivery.einzel.size() + delivery.sammel.size());
        // The question contains the run number, the rows now present and how many of them are
        // still as the run read them. Nothing has touched the rows since the kill, so both counts
        // are the full delivery.
        const QString question = TclsRunDriver::RecoveryQuestion(run, delivered, delivered);
        // Checked in every case, so a question at the wrong checkpoint fails just as a missing one
        // does.
        EXPECT_EQ(ui.hasShown(question), c.recoveryAsked) << ui.texts().join(" | ").toStdString();
        // The killed run was not finished, so the whole delivery has to be built again. The kill
        // after both commits is left out because no rows remain to build from.
        if (c.hostRowsKept && !c.recoveryAsked) {
            EXPECT_TRUE(harness.driver().Finished()) << harness.memo.join('\n').toStdString();
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
            // Its letters are filled from the catalogue the new database brought.
            cAktion->SetAktion(harness.driver().Aktionsnummer());
            const QStringList unfilled = bench::RunHarness::unfilledPlaceholders(cAktion->GetFolder(), 20);
            EXPECT_TRUE(unfilled.isEmpty()) << unfilled.join(' ').toStdString();
        }
        // Every host row belonged to the finished run, so agreeing empties both tables and leaves
        // nothing for a new run.
        if (c.recoveryAsked) {
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableSammel), 0);
            // In a new database the count equals the killed run's number as long as there is one
            // row for each number from 1. A further run would break the equality.
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Aktion"), run);
        }
        setInteraction(nullptr);
        documentSession().factory().setStandIn(nullptr);
    }
}

// A workstation of its own: a program process on the shared databases with its own folders.
class Workstation {
public:
    // Starts the process and returns without waiting, so two workstations can run side by side.
    // The mode is "-" for a plain run, a checkpoint name for a kill there, or "hold:", a
    // checkpoint and a file path to pause there until that file exists.
    Workstation(int type, const bench::Databases &databases, const QString &folder, const QString &mode)
    {
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("Archiv")));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const bool sqlite = type == dbtSqlite;
        m_process.start(QStringLiteral(RUN_KILL_CHILD),
                        {QString::number(type), sqlite ? databases.main().file : databases.main().databaseName,
                         sqlite ? databases.host().file : databases.host().databaseName, folder, mode});
    }
    // Waits until the run holds at its checkpoint.
    bool holding()
    {
        // The output is collected because the marker can arrive in pieces. The 60 seconds apply to
        // each wait, not to the sum, and a process that ends without the marker also gives false.
        while (!m_output.contains("holding\n"))
            if (!m_process.waitForReadyRead(60000))
                return false;
            else
                m_output += m_process.readAll();
        return true;
    }
    QString finish()
    {
        // Adds the remaining output to what holding() has already read, so the caller gets the
        // full text. A timeout is not reported as such; callers notice it by the text they miss.
        m_process.waitForFinished(120000);
        m_output += m_process.readAll();
        return QString::fromUtf8(m_output);
    }

private:
    // Destroying a QProcess kills a process that is still running, so a failed assertion leaves no
    // held workstation behind.
    QProcess m_process;
    QByteArray m_output;
};

TEST_P(RunKill, TwoWorkstationsOnOneDeliveryBuildItOnceAndADeadRunsClaimDoesNotBlock)
{
    const int type = GetParam();
    if (type == dbtPostgres && qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    HostDataOptions options;
    options.rows = 12;
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    // Stops before the time of the claim, which differs from run to run. The user and workstation
    // named are those under which the child runs.
    const QString heldText = QStringLiteral("shown: Eine andere Übernahme arbeitet bereits mit diesen Hostdaten: Benutzer kill am Arbeitsplatz kill seit ");
    const QString noData = QStringLiteral("Keine Daten zu übertragen.");
    enum Order { Together, SecondWhileFirstBuilds, AfterAKilledRun };
    for (const Order order : {Together, SecondWhileFirstBuilds, AfterAKilledRun}) {
        SCOPED_TRACE(int(order));
        QTemporaryDir folder;
        const bench::Databases databases(type, folder.path());
        bench::prepareBackend(type, databases, generator, delivery);
        ASSERT_FALSE(HasFatalFailure());
        const QString first = QDir(folder.path()).filePath(QStringLiteral("first"));
        const QString second = QDir(folder.path()).filePath(QStringLiteral("second"));
        const QString go = QDir(folder.path()).filePath(QStringLiteral("go"));
        QString firstOutput;
        QString secondOutput;
        // Both processes are started before either is waited for. Which of them gets the delivery
        // is left open, so the checks after the branches accept either winner.
        if (order == Together) {
            Workstation a(type, databases, first, QStringLiteral("-"));
            Workstation b(type, databases, second, QStringLiteral("-"));
            firstOutput = a.finish();
            secondOutput = b.finish();
        } else if (order == SecondWhileFirstBuilds) {
            // The first run pauses in phase 2 with its claim in place, so the second meets the
            // claim for certain and not by luck of timing.
            Workstation a(type, databases, first, QStringLiteral("hold:phase2:") + go);
            ASSERT_TRUE(a.holding()) << a.finish().toStdString();
            Workstation b(type, databases, second, QStringLiteral("-"));
            // The second run must come to its end while the first is still held; the go file is
            // created only afterwards.
            secondOutput = b.finish();
            EXPECT_TRUE(secondOutput.contains(heldText)) << secondOutput.toStdString();
            // Creating the file is the signal to go on; its content does not matter, and the
            // temporary object closes it at once.
            QFile(go).open(QIODevice::WriteOnly);
            firstOutput = a.finish();
        } else {
            Workstation killed(type, databases, first, QStringLiteral("phase2"));
            killed.finish();
            // The server ends the dead program's session as soon as it notices the closed connection.
            Database host(QStringLiteral("claim_check"));
            ASSERT_TRUE(host.open(databases.host())) << host.lastError().toStdString();
            // The dead run could not remove its claim, so the row must still be there. Sitzung
            // identifies the session that made it.
            QSqlQuery claim = host.exec(QStringLiteral("SELECT Sitzung FROM UebernahmeSperre"));
            ASSERT_TRUE(claim.next());
            // Waits at most 100 times 50 ms, about 5 seconds. Starting the second run sooner could
            // let it find the dead session still alive and take the claim for a valid one.
            for (int wait = 0; wait < 100 && host.sessionAlive(claim.value(0).toString()); ++wait)
                QThread::msleep(50);
            Workstation b(type, databases, second, QStringLiteral("-"));
            secondOutput = b.finish();
            EXPECT_TRUE(secondOutput.contains(QStringLiteral("finished 1"))) << secondOutput.toStdString();
        }

        // One run built the delivery; the other built nothing and said why.
        Database db(QStringLiteral("claim_main"));
        ASSERT_TRUE(db.open(databases.main())) << db.lastError().toStdString();
        Database hostDb(QStringLiteral("claim_host"));
        ASSERT_TRUE(hostDb.open(databases.host())) << hostDb.lastError().toStdString();
        // Counts by state and not in total, because the killed run may have left a row of its own.
        const int finishedRuns = scalar(db, "SELECT COUNT(*) FROM Aktion WHERE AktionFehlerhaft = ?", {false});
        EXPECT_EQ(finishedRuns, 1) << firstOutput.toStdString() << secondOutput.toStdString();
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Dokument d JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer WHERE a.AktionFehlerhaft = ?", {true}),
                  0);
        EXPECT_GT(scalar(db, "SELECT COUNT(*) FROM Dokument d JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer WHERE a.AktionFehlerhaft = ?", {false}), 0);
        EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
        EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableSammel), 0);
        // The claim must be gone in all three orders, including the one left by the killed run.
        EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM UebernahmeSperre"), 0);
        if (order != AfterAKilledRun) {
            const bool firstBuilt = firstOutput.contains(QStringLiteral("finished 1"));
            const QString &other = firstBuilt ? secondOutput : firstOutput;
            // The two values must differ: if both runs had finished, or neither, the comparison
            // would fail.
            EXPECT_TRUE(firstBuilt != secondOutput.contains(QStringLiteral("finished 1"))) << firstOutput.toStdString() << secondOutput.toStdString();
            // The loser either met the claim or came after the winner had emptied the tables and
            // found no data. With two simultaneous starts both are correct.
            EXPECT_TRUE(other.contains(heldText) || other.contains(noData)) << other.toStdString();
            // A run that was turned away must not leave a row. The killed order is excluded
            // because its first run had already been stored.
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Aktion"), 1);
        }
    }
}

// A run killed while it lays out its letters leaves rows and files that could be printed beside
// the next run's; the next run asks, with the counts, and removes them all, scratch files included.
TEST_P(RunKill, TheNextRunRemovesWhatAKilledRunLeftWhenTheClerkAgrees)
{
    const int type = GetParam();
    if (type == dbtPostgres && qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    HostDataOptions options;
    options.rows = 12;
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    // The same leftovers are tested with both answers: Yes must remove them, No must leave them
    // alone, and the new run must finish in either case.
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree);
        QTemporaryDir folder;
        const bench::Databases databases(type, folder.path());
        bench::prepareBackend(type, databases, generator, delivery);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Archiv")));
        const bool sqlite = type == dbtSqlite;
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(RUN_KILL_CHILD), {QString::number(type), sqlite ? databases.main().file : databases.main().databaseName,
                                                     sqlite ? databases.host().file : databases.host().databaseName, folder.path(),
                                                     QStringLiteral("phase3.letter:2")});
        ASSERT_TRUE(child.waitForFinished(120000));
        // Fatal here, unlike in the kill table, because everything below depends on the leftovers
        // of a run that died during layout.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        bench::Program program(QDir(folder.path()).filePath(QStringLiteral("Archiv")));
        Database &db = program.data->DatabaseDaten;
        const int killed = scalar(db, "SELECT MAX(Aktionsnummer) FROM Aktion");
        const int letters = scalar(db, "SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ?", {killed});
        ASSERT_GT(letters, 0);
        cAktion->SetAktion(killed);
        const QString runFolder = cAktion->GetFolder();
        // A letter in flight when the program died.
        QFile scratch(QDir(runFolder).filePath(QStringLiteral("~00000099.docx")));
        ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
        scratch.close();
        // Counted after the scratch file was added and with hidden files included, because the
        // number in the question must cover everything that would be removed.
        const int files = int(QDir(runFolder).entryList(QDir::Files | QDir::Hidden).size());
        // The name is the workstation to search for; the child ran under "kill", so exactly its
        // run is found.
        const QList<TFailedRuns::Run> found = TFailedRuns::Find(db, QStringLiteral("kill"));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().aktionsnummer, killed);
        EXPECT_EQ(found.first().letters, letters);
        EXPECT_EQ(found.first().files, files);
        // Another workstation's unfinished run may be building now: it is not touched.
        EXPECT_TRUE(TFailedRuns::Find(db, QStringLiteral("andere")).isEmpty());

        // The program started again on the workstation of the killed run.
        const QString computer = CentralVar().ActualComputer;
        // The start of a transfer looks for unfinished runs of its own workstation, so this
        // process takes the name of the killed one. The former name is put back at the end.
        CentralVar().ActualComputer = QStringLiteral("kill");
        ScriptedInteraction ui;
        setInteraction(&ui);
        // The answers are used in order, so the one under test comes first for the question about
        // the killed run; the three after it are for the later checks.
        ui.pushConfirm(agree);
        for (int i = 0; i < 3; ++i)
            ui.pushConfirm(true);
        bench::RunHarness::prepareTemplates(QDir(folder.path()).filePath(QStringLiteral("Vorlagen")));
        documentSession().factory().setStandIn([] { return std::make_unique<test::InstantLayout>(); });
        bench::RunHarness harness(QDir(folder.path()).filePath(QStringLiteral("Export")));
        harness.driver().CallBackStartTransfer();

        // Comparing the whole text also proves that the counts found above are the ones shown to
        // the clerk.
        EXPECT_TRUE(ui.hasShown(TFailedRuns::Question(found.first()))) << ui.texts().join(" | ").toStdString();
        EXPECT_TRUE(harness.driver().Finished()) << harness.memo.join('\n').toStdString();
        // The next run may take the deleted run's number again: runs are told apart by their state.
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Aktion WHERE AktionFehlerhaft = ?", {true}), agree ? 0 : 1);
        const int built = scalar(db, "SELECT COUNT(*) FROM Dokument d JOIN Aktion a ON a.Aktionsnummer = d.Aktionsnummer WHERE a.AktionFehlerhaft = ?",
                                 {false});
        // Phase 2 had built every letter of the delivery; the next run builds them all again.
        EXPECT_EQ(built, letters);
        // If the killed run left 10 letters, the total is 10 after Yes and 20 after No, since the
        // new run builds its own 10 either way.
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Dokument"), built + (agree ? 0 : letters));
        // The path was taken before the new run started, so this looks at the killed run's folder
        // even if its number has been given out again.
        EXPECT_EQ(QDir(runFolder).exists(), !agree);
        EXPECT_EQ(QFileInfo::exists(scratch.fileName()), !agree);
        CentralVar().ActualComputer = computer;
        setInteraction(nullptr);
        documentSession().factory().setStandIn(nullptr);
    }
}

// One of the delivery's single letters, delivered again with the same keys (a correction).
HostRow deliveredAgain(const HostData &delivery)
{
    // The loop works on a copy of each row, so changing the name leaves the shared delivery as it
    // was.
    for (HostRow row : delivery.einzel)
        if (row.text(QStringLiteral("EMPF_ADRESS_ID")) != TDataModuleHost::MarkerValue) {
            // Only NAME changes. The keys stay equal to those of the delivered row, so a removal
            // by key alone would take this row as well.
            row.set(QStringLiteral("NAME"), QStringLiteral("Berichtigt"));
            return row;
        }
    return HostRow();
}

// The next start of the program on the databases a workstation left: "Übernahme starten" with Yes
// to every question.
struct NextStart {
    // Prepares everything but does not start the transfer, so a test can look at what the earlier
    // run left before it calls run().
    explicit NextStart(const QString &folder)
        : program(QDir(folder).filePath(QStringLiteral("Archiv"))), db(program.data->DatabaseDaten), hostDb(program.host->DataBaseHost)
    {
        setInteraction(&ui);
        for (int i = 0; i < 4; ++i)
            ui.pushConfirm(true);
        bench::RunHarness::prepareTemplates(QDir(folder).filePath(QStringLiteral("Vorlagen")));
        documentSession().factory().setStandIn([] { return std::make_unique<test::InstantLayout>(); });
        harness = std::make_unique<bench::RunHarness>(QDir(folder).filePath(QStringLiteral("Export")));
    }
    ~NextStart()
    {
        harness.reset();
        setInteraction(nullptr);
        documentSession().factory().setStandIn(nullptr);
    }
    void run() { harness->driver().CallBackStartTransfer(); }
    // The letters of a run to the recipient with the key.
    int lettersTo(int run, const QString &persNr)
    {
        return scalar(db, "SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ? AND EmpfPersnr = ?", {run, persNr});
    }
    bool logs(int run, const QString &line)
    {
        // Compares the whole log line, so any difference in a count or table name within the text
        // makes this false.
        return scalar(db, "SELECT COUNT(*) FROM AktionLog WHERE Aktionsnummer = ? AND Text = ?", {run, line}) > 0;
    }

    // Has to stay ahead of the two references, because members are initialised in the order of
    // declaration and both refer to objects reached through program.
    bench::Program program;
    Database &db;
    Database &hostDb;
    ScriptedInteraction ui;
    // A pointer, so that it can be created after the globals are set in the constructor and
    // released before they are cleared.
    std::unique_ptr<bench::RunHarness> harness;
};

// A row delivered again with the keys of a row the run read, while the run lays out its letters
// (another workstation's run holds at phase 3): the run removes only the rows it read, says that
// the new row stayed, and the next run builds it.
TEST_P(RunKill, ARowDeliveredAgainDuringTheRunStaysAndIsBuiltByTheNextRun)
{
    const int type = GetParam();
    if (type == dbtPostgres && qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    HostDataOptions options;
    options.rows = 12;
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    const HostRow again = deliveredAgain(delivery);
    const QString persNr = again.text(QStringLiteral("EMPF_PERS_NR"));
    QTemporaryDir folder;
    const bench::Databases databases(type, folder.path());
    bench::prepareBackend(type, databases, generator, delivery);
    ASSERT_FALSE(HasFatalFailure());
    const QString go = QDir(folder.path()).filePath(QStringLiteral("go"));
    // At phase 3 the run has already read its rows, so a row written now is one it does not know.
    Workstation first(type, databases, QDir(folder.path()).filePath(QStringLiteral("first")), QStringLiteral("hold:phase3:") + go);
    ASSERT_TRUE(first.holding()) << first.finish().toStdString();
    {
        Database host(QStringLiteral("second_delivery"));
        ASSERT_TRUE(host.open(databases.host())) << host.lastError().toStdString();
        HostData second;
        second.einzel = {again};
        // Adds the corrected row beside the original; for the moment the table holds two rows with
        // the same keys.
        generator.write(host, second);
    }
    QFile(go).open(QIODevice::WriteOnly);
    const QString output = first.finish();
    ASSERT_TRUE(output.contains(QStringLiteral("finished 1"))) << output.toStdString();

    NextStart next(folder.path());
    const int run = scalar(next.db, "SELECT MAX(Aktionsnummer) FROM Aktion");
    EXPECT_EQ(scalar(next.hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 1);
    // The survivor must be the corrected row. A count of 1 alone would also hold if the run had
    // removed the new row and kept the old one.
    EXPECT_EQ(scalar(next.hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel + " WHERE NAME = 'Berichtigt'"), 1);
    EXPECT_EQ(scalar(next.hostDb, "SELECT COUNT(*) FROM " + options.tableSammel), 0);
    EXPECT_TRUE(next.logs(run, TclsRunDriver::EmptiedLine));
    EXPECT_TRUE(next.logs(run, TclsRunDriver::StayedText(options.tableEinzel, 1)));
    // The first run wrote one letter to this recipient, from the row it had read; the later row
    // added none to it.
    EXPECT_EQ(next.lettersTo(run, persNr), 1);

    next.run();
    EXPECT_TRUE(next.harness->driver().Finished()) << next.harness->memo.join('\n').toStdString();
    // The first run finished and keeps its row, so the next one takes the following number.
    EXPECT_EQ(next.harness->driver().Aktionsnummer(), run + 1);
    EXPECT_EQ(scalar(next.db, "SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ?", {run + 1}), 1);
    EXPECT_EQ(next.lettersTo(run + 1, persNr), 1);
    EXPECT_EQ(scalar(next.hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
}

// The program was killed between finishing the run and removing its host rows, and a row came
// meanwhile with the keys of one the run read, or a row the run read was corrected in place: the
// next start removes only the rows the run read as it read them, and builds the rest.
TEST_P(RunKill, TheRecoveryRemovesOnlyTheRowsTheKilledRunReadAsItReadThem)
{
    const int type = GetParam();
    if (type == dbtPostgres && qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
    HostDataOptions options;
    options.rows = 12;
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    const HostRow again = deliveredAgain(delivery);
    const QString persNr = again.text(QStringLiteral("EMPF_PERS_NR"));
    const int delivered = int(delivery.einzel.size() + delivery.sammel.size());
    const struct {
        const char *name;
        // What happens to the host tables between the kill and the next start. The lambdas capture
        // by reference, so they must not outlive this test.
        std::function<void(Database &)> meanwhile;
        // The host rows in both tables at the next start, whoever delivered them.
        int total;
        // Those of them that are still as the killed run read them. With 12 rows read, a second
        // delivery gives 13 and 12, a correction in place 12 and 11.
        int matching;
    } cases[] = {
        {"delivered again",
         [&](Database &host) {
             HostData second;
             second.einzel = {again};
             generator.write(host, second);
         },
         delivered + 1, delivered},
        {"corrected in place",
         [&](Database &host) {
             // Changes a row the run read without adding one. The expected counts rest on exactly
             // one row having this number.
             host.exec("UPDATE " + options.tableEinzel + " SET NAME = 'Berichtigt' WHERE EMPF_PERS_NR = ?", {persNr});
         },
         delivered, delivered - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const bench::Databases databases(type, folder.path());
        bench::prepareBackend(type, databases, generator, delivery);
        ASSERT_FALSE(HasFatalFailure());
        // Here the run is already marked finished but its host rows still stand, which is the
        // state the recovery question is for.
        Workstation killed(type, databases, folder.path(), QString::fromLatin1(RunCheckpoint::BetweenCommits));
        killed.finish();
        {
            Database host(QStringLiteral("meanwhile"));
            ASSERT_TRUE(host.open(databases.host())) << host.lastError().toStdString();
            c.meanwhile(host);
        }

        NextStart next(folder.path());
        const int run = scalar(next.db, "SELECT MAX(Aktionsnummer) FROM Aktion");
        // Fatal, because a kill before the first commit would lead to an ordinary rebuild and the
        // checks below would test something else.
        ASSERT_EQ(scalar(next.db, "SELECT COUNT(*) FROM Aktion WHERE Aktionsnummer = ? AND AktionFehlerhaft = ?", {run, false}), 1);
        // One call does both steps: it removes the matching rows after the question and then
        // builds the remaining row in a new run. Where every row matched, as in the kill table, no
        // new run follows.
        next.run();
        EXPECT_TRUE(next.ui.hasShown(TclsRunDriver::RecoveryQuestion(run, c.total, c.matching))) << next.ui.texts().join(" | ").toStdString();
        EXPECT_TRUE(next.logs(run, TclsRunDriver::StayedText(options.tableEinzel, 1)));
        // The row that stayed has its letter in the run that followed at once.
        EXPECT_TRUE(next.harness->driver().Finished()) << next.harness->memo.join('\n').toStdString();
        // Exactly one letter: rebuilding any row the killed run had already turned into a letter
        // would raise the count.
        EXPECT_EQ(scalar(next.db, "SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ?", {run + 1}), 1);
        EXPECT_EQ(next.lettersTo(run + 1, persNr), 1);
        EXPECT_EQ(scalar(next.hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
        EXPECT_EQ(scalar(next.hostDb, "SELECT COUNT(*) FROM " + options.tableSammel), 0);
    }
}

// The generator turns the parameter into a readable suffix, so test names end in SQLite or
// PostgreSQL instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, RunKill, ::testing::Values(int(dbtSqlite), int(dbtPostgres)),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(info.param == dbtSqlite ? "SQLite" : "PostgreSQL"); });

} // namespace
