// Runs a letter run on the databases it is given and kills itself with SIGKILL when the run
// reaches the named checkpoint, as a power cut or a killed process would end it.
//
//   run_kill_child <type> <main> <host> <folder> <checkpoint>
//
// type 0: main and host are SQLite files; 1: database names on the PostgreSQL test server.
#include "BenchProgram.h"
#include "CentralVar.h"
#include "RunHarness.h"
#include "RunKillSupport.h"
#include "ScriptedInteraction.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>

using namespace kelmirad;

namespace {

// The run's display, with the checkpoints inside the phases: after the second letter built and
// after the second letter file.
class KillingHarness : public bench::RunHarness {
public:
    KillingHarness(const QString &exportFolder, QByteArray target) : RunHarness(exportFolder), m_target(std::move(target)) {}
    void SetPhase(const QString &text) override { m_phase = text; }
    void SetProgressPos(int position) override
    {
        if (position == 2 && m_phase.startsWith(QLatin1String("Phase 2")))
            reached("phase2.letter");
    }
    void SetLetterCounter(int count) override
    {
        RunHarness::SetLetterCounter(count);
        if (count == 2)
            reached("phase3.letter");
    }
    void reached(const QByteArray &name)
    {
        if (name == m_target) {
            std::fflush(nullptr);
            ::raise(SIGKILL);
        }
    }

private:
    QByteArray m_target;
    QString m_phase;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "run_kill_child <type> <main> <host> <folder> <checkpoint>\n");
        return 2;
    }
    const int type = args.at(1).toInt();
    TCentralVar &cv = CentralVar();
    cv.ActualUser = QStringLiteral("kill");
    cv.ActualComputer = QStringLiteral("kill");
    cv.dbtype = type;
    if (type == dbtSqlite) {
        cv.MDBFile = args.at(2);
        cv.MDBHostFile = args.at(3);
    } else {
        const ConnectionSettings server = test::postgresTestServer();
        cv.SQLServer = server.host;
        cv.SQLPort = server.port;
        cv.SQLUser = server.user;
        cv.SQLPassword = server.password;
        cv.SQLName = args.at(2);
        cv.MDBHostFile = args.at(3);
    }
    const HostDataOptions options;
    cv.TableNameEinzel = options.tableEinzel;
    cv.TableNameSammel = options.tableSammel;
    cv.TableNameBriefUnterlagen = options.tableUnterlagen;
    cv.KundePrefix = options.kundePrefix;
    const QString folder = args.at(4);
    bench::Program program(QDir(folder).filePath(QStringLiteral("Archiv")));
    bench::RunHarness::prepareTemplates(QDir(folder).filePath(QStringLiteral("Vorlagen")));
    cv.DocumentEngineFactory = [] { return std::make_unique<test::InstantLayout>(); };
    // Yes to the checks' questions: the missing units are redirected, the warnings accepted.
    ScriptedInteraction ui;
    for (int i = 0; i < 3; ++i)
        ui.pushConfirm(true);
    setInteraction(&ui);
    KillingHarness harness(QDir(folder).filePath(QStringLiteral("Export")), args.at(5).toLatin1());
    TclsRunDriver::SetCheckpointHook([&](const char *name) { harness.reached(QByteArray(name)); });
    harness.driver().CallBackStartTransfer();
    std::printf("run %d finished %d\n", harness.driver().Aktionsnummer(), harness.driver().Finished() ? 1 : 0);
    return 0;
}
