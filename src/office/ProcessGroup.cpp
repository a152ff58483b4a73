#include "ProcessGroup.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace kelmirad::ProcessGroup {

void start(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process.start(program, arguments);
}

void kill(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    if (const qint64 pid = process.processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    // Before the child has made its group there is none to signal.
    process.kill();
}

} // namespace kelmirad::ProcessGroup
