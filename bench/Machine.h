#pragma once

#include <QList>
#include <QString>
#include <sys/types.h>

// What the benchmarks say about the machine they ran on, so that a figure from a loaded machine
// can be told apart, and the busy neighbours a benchmark can start beside itself.
namespace kelmirad::bench {

// The load average over 1, 5 and 15 minutes, as "1.23 0.98 0.75".
QString loadAverage();

// User and system processor time of the process so far, threads summed, in nanoseconds.
struct ProcessorTime {
    qint64 userNs = 0;
    qint64 systemNs = 0;
    qint64 totalNs() const { return userNs + systemNs; }
    static ProcessorTime now();
    ProcessorTime operator-(const ProcessorTime &earlier) const { return {userNs - earlier.userNs, systemNs - earlier.systemNs}; }
};

// Processes that keep a core each busy until the object goes; they die with the benchmark.
class BusyProcesses {
public:
    explicit BusyProcesses(int count);
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;

private:
    QList<pid_t> m_pids;
};

} // namespace kelmirad::bench
