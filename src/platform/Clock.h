#pragma once

#include <QDateTime>

namespace kelmirad {

// The time of day as the program reads it. Tests put a clock of their own in its place, so that
// measurements and time stamps need no waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is set or moved on.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime &start) : m_now(start) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &value) { m_now = value; }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }

private:
    QDateTime m_now;
};

Clock &programClock();
// Null puts the system clock back.
void setProgramClock(Clock *clock);

// Makes the C library read the local time zone once. Without TZ, glibc looks at /etc/localtime
// again for every local-time conversion, which costs a run's lists a third of their time.
void readTimeZoneOnce();

} // namespace kelmirad
