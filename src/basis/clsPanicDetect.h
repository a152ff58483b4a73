#pragma once

#include <QDateTime>
#include <deque>

// Watches the pace of document creation: keeps the newest time stamps in a sliding window,
// classes each gap as good (1), slow (2) or too slow (3) and answers with the rounded average.
class TclsPanicDetect {
public:
    static constexpr int MaxWindow = 64;

    struct TPanicRec {
        QDateTime TimeStamp;
        int Diff = 0;     // whole seconds to the next time stamp
        int Class = 0;    // class of that gap
    };

    TclsPanicDetect();

    void Clear();
    // Sizes of 64 and more become 64; the window needs two entries to slide, so smaller sizes become 2.
    void SetMax(int n);
    // 0 after the first time stamp, then 1, 2 or 3; 1 when switched off.
    int Add(const QDateTime &timeStamp);
    int CalcDiff(const QDateTime &earlier, const QDateTime &later, int &gapClass) const;
    void CalcMeasure();

    bool Enabled() const { return xEnabled; }
    void SetEnabled(bool on) { xEnabled = on; }
    int Max() const { return xMax; }
    int Good() const { return xGood; }
    void SetGood(int seconds) { xGood = seconds; }
    int Warning() const { return xWarning; }
    void SetWarning(int seconds) { xWarning = seconds; }
    int Cn() const { return int(xRec.size()); }
    const TPanicRec &Rec(int index) const { return xRec.at(size_t(index)); }
    QDateTime LastTimeStamp() const { return xLastTimeStamp; }
    int MeasureWeight() const { return xMeasureWeight; }
    int MeasureDiff() const { return xMeasureDiff; }
    int LastDiff() const { return xLastDiff; }

private:
    bool xEnabled = true;
    int xMax = 20;
    int xGood = 30;
    int xWarning = 60;
    std::deque<TPanicRec> xRec;   // oldest first
    QDateTime xLastTimeStamp;
    int xMeasureWeight = 0;
    int xMeasureDiff = 0;
    int xLastDiff = 0;
};

// Created at start-up; absent until then.
extern TclsPanicDetect *cPanicdetect;
