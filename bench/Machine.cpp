/*
 * Reads load and processor time from the Linux kernel and runs child processes that compete for
 * the processor.
 */
#include "Machine.h"

#include <QFile>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmirad::bench {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unbekannt");
    // The line has further fields behind the three averages; "1.23 0.98 0.75 2/345 678" is cut to
    // "1.23 0.98 0.75".
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

ProcessorTime ProcessorTime::now()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval &t) { return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000; };
    return {ns(usage.ru_utime), ns(usage.ru_stime)};
}

BusyProcesses::BusyProcesses(int count)
{
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid < 0)
            throw std::runtime_error("fork failed");
        if (pid == 0) {
            // Also when the benchmark is killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // volatile keeps the compiler from dropping the loop's work.
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        m_pids << pid;
    }
}

BusyProcesses::~BusyProcesses()
{
    // All children are killed before the first wait; waitpid then collects them, so no zombies
    // remain.
    for (const pid_t pid : std::as_const(m_pids))
        kill(pid, SIGKILL);
    for (const pid_t pid : std::as_const(m_pids))
        waitpid(pid, nullptr, 0);
}

} // namespace kelmirad::bench
