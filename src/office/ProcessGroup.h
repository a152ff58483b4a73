#pragma once

#include <QProcess>
#include <QStringList>

namespace kelmirad::ProcessGroup {

// Starts the process as the leader of a process group of its own, killed by the kernel when the
// calling thread ends (also when this program is killed). soffice is a launcher that runs the
// office as its child; killing only the launcher would leave the office running.
void start(QProcess &process, const QString &program, const QStringList &arguments);

// Kills the process with every process it started.
void kill(QProcess &process);

// Processor time in milliseconds that the process group has used so far, its members' finished
// children included; -1 when the process does not run.
qint64 cpuMs(const QProcess &process);

} // namespace kelmirad::ProcessGroup
