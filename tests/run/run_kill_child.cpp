// Runs a letter run on the databases it is given and kills itself with SIGKILL when the run
// reaches the named checkpoint for the n-th time (default the first), as a power cut or a killed
// process would end it. "hold:<checkpoint>:<file>" instead says "holding" there and waits until
// the file exists, as a workstation busy in that phase; "-" runs to the end. The texts shown to
// the user and the memo's lines are printed, one "shown: " or "memo: " line each.
//
//   run_kill_child <type> <main> <host> <folder> <checkpoint>[:n] | hold:<checkpoint>:<file> | -
//
// type 0: main and host are SQLite files; 1: database names on the PostgreSQL test server.
#include "BenchProgram.h"
#include "CentralVar.h"
#include "RunHarness.h"
#include "RunKillSupport.h"
#include "ScriptedInteraction.h"
#include "TestServer.h"
#include "uRunCheckpoint.h"
#include "DocumentSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>

using namespace kelmirad;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "run_kill_child <type> <main> <host> <folder> <checkpoint>[:n]\n");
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
    documentSession().factory().setStandIn([] { return std::make_unique<test::InstantLayout>(); });
    // Yes to the checks' questions: the missing units are redirected, the warnings accepted.
    ScriptedInteraction ui;
    for (int i = 0; i < 3; ++i)
        ui.pushConfirm(true);
    setInteraction(&ui);
    bench::RunHarness harness(QDir(folder).filePath(QStringLiteral("Export")));
    const bool hold = args.at(5).startsWith(QLatin1String("hold:"));
    const QString checkpoint = hold ? args.at(5).mid(5) : args.at(5);
    const QByteArray target = checkpoint.section(QLatin1Char(':'), 0, 0).toLatin1();
    const QString release = checkpoint.section(QLatin1Char(':'), 1);
    int remaining = qMax(1, hold ? 1 : checkpoint.section(QLatin1Char(':'), 1, 1).toInt());
    RunCheckpoint::SetHook([&](const char *name) {
        if (target != name || --remaining != 0)
            return;
        if (!hold) {
            std::fflush(nullptr);
            ::raise(SIGKILL);
        }
        std::printf("holding\n");
        std::fflush(nullptr);
        while (!QFile::exists(release))
            QThread::msleep(20);
    });
    harness.driver().CallBackStartTransfer();
    for (const QString &text : ui.texts())
        std::printf("shown: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    for (const QString &line : harness.memo)
        std::printf("memo: %s\n", qPrintable(line));
    std::printf("run %d finished %d\n", harness.driver().Aktionsnummer(), harness.driver().Finished() ? 1 : 0);
    return 0;
}
