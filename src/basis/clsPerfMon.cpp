/*
 * Measures named pieces of work and works out sums and averages from the recorded times. TPerfMon
 * finds a stopwatch by name or index and passes the call on; TPerfSingle keeps the times. A start
 * returns a ticket that the matching stop must hand back. The switch is checked when starting,
 * stopping and appending, but not by the evaluations.
 */
#include "clsPerfMon.h"

#include "Clock.h"

#include <QRandomGenerator>

TPerfMon *PerfMon = nullptr;

namespace {
constexpr qint64 MillisecondsPerDay = 86400000;
}

TPerfSingle::TPerfSingle(int id, const QString &name) : xID(id), xName(name) {}

int TPerfSingle::Start(const QString &text)
{
    if (Cn() + 1 > MaxMeasures)
        return -1;
    // Tickets run from 0 to 2147483646, so none can be mistaken for the -1 of a failure. A second
    // Start replaces ticket and start time, and a Stop with the earlier ticket is then refused.
    xTicket = int(QRandomGenerator::global()->bounded(2147483647));
    xRunning = true;
    xStart = kelmirad::programClock().now();
    // The remark is filed under the index that the next recorded time will get, which is how
    // ListValues pairs the two.
    if (!text.trimmed().isEmpty())
        xText[Cn()] = text;
    return xTicket;
}

int TPerfSingle::Stop(int ticket)
{
    if (ticket != xTicket || Cn() + 1 > MaxMeasures)
        return -1;
    xStop = kelmirad::programClock().now();
    // Only the time of day counts, as the measurements were always taken: whole days drop out.
    const qint64 elapsed = qAbs(xStart.msecsTo(xStop)) % MillisecondsPerDay;
    xMeasure.push_back(int(elapsed));
    xRunning = false;
    return 0;
}

qint64 TPerfSingle::Summe() const
{
    // The sum needs 64 bits: 25 measurements of almost a day each already exceed the range of an
    // int.
    qint64 sum = 0;
    for (const int m : xMeasure)
        sum += m;
    return sum;
}

void TPerfSingle::ListValues(kelmirad::MessageSink &memo) const
{
    memo.appendLine(xName);
    for (int i = 0; i < Cn(); ++i) {
        const QString text = xText.value(i);
        memo.appendLine(QString::number(xMeasure[size_t(i)]) + (text.trimmed().isEmpty() ? QString() : QLatin1Char(';') + text));
    }
}

void TPerfMon::Reset()
{
    // Indexes handed out before are void after this, since new stopwatches are numbered from 0
    // again.
    xPerfSingle.clear();
}

int TPerfMon::FindName(const QString &name) const
{
    for (size_t i = 0; i < xPerfSingle.size(); ++i)
        if (xPerfSingle[i]->Name() == name)
            return int(i);
    return -1;
}

const TPerfSingle *TPerfMon::find(const QString &name) const
{
    const int index = FindName(name);
    return index < 0 ? nullptr : xPerfSingle[size_t(index)].get();
}

int TPerfMon::Append(const QString &name)
{
    if (!xEnabled)
        return 0;
    if (Cn() + 1 > MaxNames)
        return -1;
    if (FindName(name) >= 0)
        return -2;
    const int index = Cn();
    xPerfSingle.push_back(std::make_unique<TPerfSingle>(index, name));
    return index;
}

int TPerfMon::StartName(const QString &name, const QString &text, bool allowCreate)
{
    if (!xEnabled)
        return 0;
    int index = FindName(name);
    if (index < 0) {
        if (!allowCreate)
            return -1;
        // The name is known to be missing and the monitor to be on, so Append can fail here only
        // because the list is full.
        index = Append(name);
        if (index < 0)
            return -1;
    }
    return StartID(index, text);
}

int TPerfMon::StartID(int index, const QString &text)
{
    if (!xEnabled)
        return 0;
    if (index < 0 || index >= Cn())
        return -1;
    return xPerfSingle[size_t(index)]->Start(text);
}

int TPerfMon::StopName(const QString &name, int ticket)
{
    if (!xEnabled)
        return 0;
    const int index = FindName(name);
    return index < 0 ? -1 : StopID(index, ticket);
}

int TPerfMon::StopID(int index, int ticket)
{
    if (!xEnabled)
        return 0;
    if (index < 0 || index >= Cn())
        return -1;
    return xPerfSingle[size_t(index)]->Stop(ticket);
}

qint64 TPerfMon::GetSumme(const QString &name) const
{
    const TPerfSingle *single = find(name);
    return single ? single->Summe() : -1;
}

qint64 TPerfMon::GetMittelwert(const QString &name) const
{
    const TPerfSingle *single = find(name);
    if (!single)
        return -1;
    // A stopwatch without measurements gives 0 instead of a division by zero. The division drops
    // the fraction: 250 ms over 3 measurements give 83.
    return single->Cn() == 0 ? 0 : single->Summe() / single->Cn();
}

int TPerfMon::GetAnzahl(const QString &name) const
{
    const TPerfSingle *single = find(name);
    return single ? single->Cn() : -1;
}

int TPerfMon::SetTeiler(const QString &name, int divisor)
{
    const int index = FindName(name);
    if (index < 0)
        return -1;
    xPerfSingle[size_t(index)]->SetTeiler(divisor);
    return 0;
}

qint64 TPerfMon::GetGewichtet(const QString &name) const
{
    const TPerfSingle *single = find(name);
    if (!single)
        return -1;
    // A divisor of 0, the initial value, means the plain sum. A sum of 900 ms gives 225 with
    // divisor 4 and 900 with divisor 0.
    return single->Teiler() == 0 ? single->Summe() : single->Summe() / single->Teiler();
}

int TPerfMon::ListOne(kelmirad::MessageSink &memo, const QString &name) const
{
    const TPerfSingle *single = find(name);
    if (!single)
        return -1;
    single->ListValues(memo);
    return 0;
}

int TPerfMon::ListAll(kelmirad::MessageSink &memo) const
{
    for (const auto &single : xPerfSingle)
        single->ListValues(memo);
    return 0;
}
