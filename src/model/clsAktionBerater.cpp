/*
 * Serves the letter counts per run and adviser from one record set, either as a walk (SetFilter,
 * then GetNext while the result is 1) or as a lookup by key. Both use the same current row and the
 * same filter, so a lookup that has to search moves a walk in progress. GetData copies the current
 * row out and remembers it for the next lookup.
 */
#include "clsAktionBerater.h"

#include "clsError.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TAktionBerater *cAktionBerater = nullptr;

namespace {

constexpr int UnitAktionBerater = 9;

} // namespace

TAktionBerater::TAktionBerater(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM VAktionBeraterCn"), QStringLiteral("Aktionsnummer;Beraternr"),
                 QStringLiteral("AktionBerater"))
{
    reread();
}

int TAktionBerater::reread()
{
    xAktionBeraterrec.reset();
    return BuildSQL();
}

int TAktionBerater::Requery()
{
    return reread();
}

int TAktionBerater::SetFilter(int run, TAktionBeraterRec &rec)
{
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    if (reread() < 0)
        return ReportFatal(UnitAktionBerater, 101, QString());
    // Taken before the first row is read, so it is also right for a filter without rows, where the
    // result is 0.
    xCnInQuery = xQuery->recordCount();
    try {
        if (!xQuery->first())
            return 0;
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionBerater, 101, QString());
    }
    return GetData(rec);
}

int TAktionBerater::GetNext(TAktionBeraterRec &rec)
{
    try {
        if (!xQuery->next())
            return 0;
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionBerater, 102, QString());
    }
    return GetData(rec);
}

int TAktionBerater::GetData(TAktionBeraterRec &rec)
{
    try {
        // Without a current row the caller's record stays as it was.
        if (!xQuery->hasCurrent())
            return 0;
        rec.aktionsnr = xQuery->value(QStringLiteral("Aktionsnummer")).toInt();
        rec.beraternr = xQuery->value(QStringLiteral("Beraternr")).toInt();
        rec.Anzahl = xQuery->value(QStringLiteral("Anzahl")).toInt();
        rec.AnzahlGedruckt = xQuery->value(QStringLiteral("AnzahlGedruckt")).toInt();
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionBerater, 103, QString());
    }
    xAktionBeraterrec = rec;
    return 1;
}

int TAktionBerater::GetAktionBerater(int run, int berater, TAktionBeraterRec &rec)
{
    // Answered from memory, which leaves the record set on its row.
    if (xAktionBeraterrec && xAktionBeraterrec->aktionsnr == run && xAktionBeraterrec->beraternr == berater) {
        rec = *xAktionBeraterrec;
        return 1;
    }
    const QStringList key = {QStringLiteral("Aktionsnummer"), QStringLiteral("Beraternr")};
    try {
        // Letters made since the rows were read (a run in this program session) are found after
        // one re-read.
        bool found = xQuery->isOpen() && xQuery->locate(key, {run, berater});
        if (!found && reread() >= 0)
            found = xQuery->locate(key, {run, berater});
        // The re-read keeps the filter in force, so a pair outside it counts as missing as well.
        if (!found)
            return ReportFatal(UnitAktionBerater, 104, QString());
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionBerater, 105, QString());
    }
    // A successful locate has made the pair's row current, and GetData reads that one.
    return GetData(rec);
}
