#pragma once

#include "MessageSink.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <memory>
#include <vector>

// One named stopwatch: every Start draws a ticket, and a Stop with that ticket records the
// time since the Start in milliseconds.
class TPerfSingle {
public:
    static constexpr int MaxMeasures = 65535;

    TPerfSingle(int id, const QString &name);

    // The ticket, or -1 when the stopwatch is full.
    int Start(const QString &text);
    // 0, or -1 for a ticket that is not the current one (or a full stopwatch).
    int Stop(int ticket);
    // The name, then one line per measurement: milliseconds, and ";" with the remark when there is one.
    void ListValues(kelmirad::MessageSink &memo) const;

    int ID() const { return xID; }
    QString Name() const { return xName; }
    bool Running() const { return xRunning; }
    int Cn() const { return int(xMeasure.size()); }
    qint64 Summe() const;
    int Teiler() const { return xTeiler; }
    void SetTeiler(int divisor) { xTeiler = divisor; }

private:
    int xID;
    QString xName;
    bool xRunning = false;
    int xTicket = -1;
    QDateTime xStart;
    QDateTime xStop;
    // Grows with the measurements; remarks only where one was given.
    std::vector<int> xMeasure;
    QMap<int, QString> xText;
    int xTeiler = 0;
};

// Named stopwatches of the letter run. Switched off, starting and stopping do nothing; the
// figures can be read either way. Sums and means are in milliseconds.
class TPerfMon {
public:
    static constexpr int MaxNames = 127;

    void Reset();
    int FindName(const QString &name) const;
    // The new index; 0 when switched off, -1 when full, -2 for a name already there.
    int Append(const QString &name);
    int StartName(const QString &name, const QString &text, bool allowCreate);
    int StartID(int index, const QString &text);
    int StopName(const QString &name, int ticket);
    int StopID(int index, int ticket);

    // -1 for a name not in the list.
    qint64 GetSumme(const QString &name) const;
    qint64 GetMittelwert(const QString &name) const;
    int GetAnzahl(const QString &name) const;
    int SetTeiler(const QString &name, int divisor);
    qint64 GetGewichtet(const QString &name) const;
    int ListOne(kelmirad::MessageSink &memo, const QString &name) const;
    int ListAll(kelmirad::MessageSink &memo) const;

    bool Enabled() const { return xEnabled; }
    void SetEnabled(bool on) { xEnabled = on; }
    int Cn() const { return int(xPerfSingle.size()); }

private:
    const TPerfSingle *find(const QString &name) const;

    std::vector<std::unique_ptr<TPerfSingle>> xPerfSingle;
    bool xEnabled = false;
};

// Created at start-up; absent until then.
extern TPerfMon *PerfMon;
