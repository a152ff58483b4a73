#include "ProcessGroup.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kelmirad::ProcessGroup {

namespace {

// The group and the processor ticks (own and of finished children) of one process, from
// /proc/<pid>/stat; false when it is gone.
bool readStat(const char *pid, long &group, long long &ticks)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[1024];
    const ssize_t size = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (size <= 0)
        return false;
    buffer[size] = '\0';
    // The command name in parentheses may hold blanks; the fields after it are counted from the state on.
    const char *field = std::strrchr(buffer, ')');
    if (!field)
        return false;
    ticks = 0;
    for (int index = 0; index <= 14 && field; ++index) {
        field = std::strchr(field + 1, ' ');
        if (!field)
            return false;
        if (index == 2)
            group = std::strtol(field + 1, nullptr, 10);
        else if (index >= 11)
            ticks += std::strtoll(field + 1, nullptr, 10); // utime, stime, cutime, cstime
    }
    return true;
}

} // namespace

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

qint64 cpuMs(const QProcess &process)
{
    const qint64 leader = process.processId();
    if (process.state() == QProcess::NotRunning || leader <= 0)
        return -1;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return -1;
    long long ticks = 0;
    while (const dirent *entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        long group = 0;
        long long own = 0;
        if (readStat(entry->d_name, group, own) && group == leader)
            ticks += own;
    }
    ::closedir(proc);
    static const long perSecond = ::sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks * 1000 / perSecond : -1;
}

} // namespace kelmirad::ProcessGroup
