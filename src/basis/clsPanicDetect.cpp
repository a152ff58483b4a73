/*
 * Rates the pace of incoming time stamps over a sliding window. Add drops the oldest entries,
 * completes the previous entry with its gap to the new one, appends the new one and has
 * CalcMeasure work out the averages again.
 */
#include "clsPanicDetect.h"

#include "Clock.h"

#include <cmath>

TclsPanicDetect *cPanicdetect = nullptr;

namespace {

// Halves go to the even number.
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

TclsPanicDetect::TclsPanicDetect()
{
    Clear();
}

void TclsPanicDetect::Clear()
{
    xRec.clear();
    xLastTimeStamp = kelmirad::programClock().now();
}

void TclsPanicDetect::SetMax(int n)
{
    xMax = qBound(2, n, MaxWindow);
    while (Cn() > xMax)
        xRec.pop_front();
}

int TclsPanicDetect::CalcDiff(const QDateTime &earlier, const QDateTime &later, int &gapClass) const
{
    // Rounding comes before the limits are applied: with the default limits 30.5 seconds round to
    // 30 and are class 1, 60.5 round to 60 and are class 2, and 61 is class 3.
    const int gap = roundEven(earlier.msecsTo(later) / 1000.0);
    if (gap <= xGood)
        gapClass = 1;
    else if (gap > xWarning)
        gapClass = 3;
    else
        gapClass = 2;
    return gap;
}

int TclsPanicDetect::Add(const QDateTime &timeStamp)
{
    xLastDiff = 0;
    xMeasureDiff = 0;
    xMeasureWeight = 1;
    if (!xEnabled)
        return 1;
    while (Cn() >= xMax)
        xRec.pop_front();
    if (!xRec.empty()) {
        TPanicRec &previous = xRec.back();
        previous.Diff = CalcDiff(previous.TimeStamp, timeStamp, previous.Class);
        xLastDiff = previous.Diff;
    }
    xRec.push_back(TPanicRec{timeStamp, 0, 0});
    CalcMeasure();
    return xMeasureWeight;
}

void TclsPanicDetect::CalcMeasure()
{
    const int n = Cn();
    int classSum = 0;
    int gapSum = 0;
    // The newest entry is left out because its gap is still open. Gaps of 40 and 70 seconds
    // between three stamps have classes 2 and 3 under the default limits: 5 / 3 rounds to 2, and
    // 110 / 3 to 37.
    for (int i = 0; i < n - 1; ++i) {
        classSum += xRec[size_t(i)].Class;
        gapSum += xRec[size_t(i)].Diff;
    }
    // The divisor is the number of time stamps, not of gaps.
    xMeasureWeight = n > 0 ? roundEven(double(classSum) / n) : 0;
    xMeasureDiff = n > 0 ? roundEven(double(gapSum) / n) : 0;
}
