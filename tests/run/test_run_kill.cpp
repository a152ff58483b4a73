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
#include "uRunCheckpoint.h"
#include "DocumentSession.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

struct KillCase {
    const char *checkpoint;
    bool runExists;
    bool finished;
    bool hostRowsKept;
    bool recoveryAsked;
    // Whether the two pre-SQL rules changed the host rows kept.
    bool rulesApplied;
};

// Two pre-SQL rules, the second on the rows the first changed: the host rows carry the first's
// title when the run was killed between them and their unit had committed.
void storeRules(const ConnectionSettings &main)
{
    Database db(QStringLiteral("kill_rules"));
    ASSERT_TRUE(db.open(main)) << db.lastError().toStdString();
    db.exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Active, TargetField, TargetVal) VALUES (1, ?, 'TITEL', 'Regel1')"), {true});
    db.exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Active, CondField1, Op1, CondVal1, TargetField, TargetVal) "
                           "VALUES (2, ?, 'TITEL', '=', 'Regel1', 'TITEL', 'Regel2')"),
            {true});
}

int scalar(Database &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = db.exec(sql, params);
    return q.next() ? q.value(0).toInt() : -1;
}

// The files of a run folder that are not whole: a DOCX that is no document, a PDF without its end.
QStringList brokenFiles(const QString &folder)
{
    QStringList broken;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const QString suffix = file.suffix().toLower();
        if (suffix == QLatin1String("pdf") && !(bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF")))
            broken << file.fileName();
        if (suffix == QLatin1String("docx") || suffix == QLatin1String("xlsx")) {
            if (!bytes.startsWith("PK"))
                broken << file.fileName();
            else if (suffix == QLatin1String("docx")) {
                try {
                    DocxDocument::fromBytes(bytes, file.filePath());
                } catch (const DocxError &) {
                    broken << file.fileName();
                }
            }
        }
    }
    return broken;
}

class RunKill : public ::testing::TestWithParam<int> {};

TEST_P(RunKill, AKilledRunLeavesWholeLettersAndTheHostRowsUntilItIsFinished)
{
    const int type = GetParam();
    if (type == dbtPostgres && qEnvironmentVariableIsEmpty("KELMIRAD_TEST_PG"))
        FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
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
    const HostDataGenerator generator(options);
    const HostData delivery = generator.generate();
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.checkpoint);
        QTemporaryDir folder;
        const bench::Databases databases(type, folder.path());
        bench::prepareBackend(type, databases, generator, delivery);
        storeRules(databases.main());
        ASSERT_FALSE(HasFatalFailure());
        // The rules' log files go into the archive folder.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Archiv")));
        const QString main = type == dbtSqlite ? databases.main().file : databases.main().databaseName;
        const QString host = type == dbtSqlite ? databases.host().file : databases.host().databaseName;
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(RUN_KILL_CHILD), {QString::number(type), main, host, folder.path(), QString::fromLatin1(c.checkpoint)});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        // What the killed run left, seen by the next program start.
        bench::Program program(QDir(folder.path()).filePath(QStringLiteral("Archiv")));
        Database &db = program.data->DatabaseDaten;
        Database &hostDb = program.host->DataBaseHost;
        const int run = scalar(db, "SELECT MAX(Aktionsnummer) FROM Aktion");
        EXPECT_EQ(run > 0, c.runExists);
        const int einzel = scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel);
        const int sammel = scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableSammel);
        EXPECT_EQ(einzel, c.hostRowsKept ? int(delivery.einzel.size()) : 0);
        EXPECT_EQ(sammel, c.hostRowsKept ? int(delivery.sammel.size()) : 0);
        // The rules changed every row kept, or none.
        for (const QString &table : {options.tableEinzel, options.tableSammel}) {
            const int rows = scalar(hostDb, "SELECT COUNT(*) FROM " + table);
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + table + " WHERE TITEL = 'Regel2'"), c.rulesApplied ? rows : 0) << table.toStdString();
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + table + " WHERE TITEL = 'Regel1'"), 0) << table.toStdString();
        }
        if (run > 0) {
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Aktion WHERE Aktionsnummer = ? AND AktionFehlerhaft = ?", {run, false}), c.finished ? 1 : 0);
            // Each letter whole with its customers, or absent.
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Dokument d WHERE NOT EXISTS (SELECT 1 FROM DokumentKunde k WHERE k.DokumentID = d.DokumentID)"), 0);
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM DokumentKunde k WHERE NOT EXISTS (SELECT 1 FROM Dokument d WHERE d.DokumentID = k.DokumentID)"), 0);
            cAktion->SetAktion(run);
            const QStringList broken = brokenFiles(cAktion->GetFolder());
            EXPECT_TRUE(broken.isEmpty()) << broken.join(' ').toStdString();
        }

        // The next run: the recovery question between the commits, then a clean run.
        ScriptedInteraction ui;
        setInteraction(&ui);
        // Yes to the recovery question where it comes, and to the checks' questions.
        for (int i = 0; i < 4; ++i)
            ui.pushConfirm(true);
        bench::RunHarness::prepareTemplates(QDir(folder.path()).filePath(QStringLiteral("Vorlagen")));
        documentSession().factory().setStandIn([] { return std::make_unique<test::InstantLayout>(); });
        bench::RunHarness harness(QDir(folder.path()).filePath(QStringLiteral("Export")));
        harness.driver().CallBackStartTransfer();
        const int delivered = int(delivery.einzel.size() + delivery.sammel.size());
        const QString question = TclsRunDriver::RecoveryQuestion(run, delivered, delivered);
        EXPECT_EQ(ui.hasShown(question), c.recoveryAsked) << ui.texts().join(" | ").toStdString();
        if (c.hostRowsKept && !c.recoveryAsked) {
            EXPECT_TRUE(harness.driver().Finished()) << harness.memo.join('\n').toStdString();
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
            // Its letters are filled from the catalogue the new database brought.
            cAktion->SetAktion(harness.driver().Aktionsnummer());
            const QStringList unfilled = bench::RunHarness::unfilledPlaceholders(cAktion->GetFolder(), 20);
            EXPECT_TRUE(unfilled.isEmpty()) << unfilled.join(' ').toStdString();
        }
        if (c.recoveryAsked) {
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableEinzel), 0);
            EXPECT_EQ(scalar(hostDb, "SELECT COUNT(*) FROM " + options.tableSammel), 0);
            EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Aktion"), run);
        }
        setInteraction(nullptr);
        documentSession().factory().setStandIn(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RunKill, ::testing::Values(int(dbtSqlite), int(dbtPostgres)),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(info.param == dbtSqlite ? "SQLite" : "PostgreSQL"); });

} // namespace
