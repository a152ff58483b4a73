/*
 * Serves letter counts per run, template and adviser in two ways: as a walk over a selection and
 * as a lookup of one row. A walk starts with SetFilter, goes on with GetNext while it gives 1, and
 * ends with ClearFilter. Both ways share one cursor and one filter, so a lookup during a walk sees
 * only the selected rows and may move the walk's position. GetData remembers the row it copied,
 * which lets a repeated lookup skip the search.
 */
#include "clsAktionVorlageBerater.h"

#include "clsError.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TAktionVorlageBerater *AktionVorlageBerater = nullptr;

namespace {

constexpr int UnitAktionVorlageBerater = 11;

} // namespace

TAktionVorlageBerater::TAktionVorlageBerater(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM VAktionVorlageBeraterCn"), QStringLiteral("Aktionsnummer"),
                 QStringLiteral("AktionVorlageBerater"))
{
    reread();
}

int TAktionVorlageBerater::reread()
{
    // Forgotten before the read, so that a failed read leaves no old counts behind either.
    xAktionVorlageberaterRec.reset();
    return BuildSQL();
}

int TAktionVorlageBerater::Requery()
{
    return reread();
}

int TAktionVorlageBerater::SetFilter(int run, int vorlage, TAktionVorlageBeraterRec &rec, int berater)
{
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    // With run 12, template 3 and adviser 0 the rows of template 3 are selected; with adviser 7
    // instead, the rows of adviser 7 for all templates of run 12.
    if (berater < 1)
        AddFilterInt(QStringLiteral("Vorlagenr"), vorlage);
    else
        AddFilterInt(QStringLiteral("Beraternr"), berater);
    if (reread() < 0)
        return ReportFatal(UnitAktionVorlageBerater, 102, QString());
    try {
        if (!xQuery->first())
            return 0;
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionVorlageBerater, 102, QString());
    }
    return GetData(rec);
}

int TAktionVorlageBerater::ClearFilter()
{
    // The filter goes first, so that the re-read brings back the whole view.
    RemoveFilterAll();
    reread();
    return 1;
}

int TAktionVorlageBerater::GetNext(TAktionVorlageBeraterRec &rec)
{
    try {
        if (!xQuery->next())
            return 0;
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionVorlageBerater, 103, QString());
    }
    return GetData(rec);
}

int TAktionVorlageBerater::GetData(TAktionVorlageBeraterRec &rec)
{
    try {
        if (!xQuery->hasCurrent())
            return 0;
        rec.aktionsnummer = xQuery->value(QStringLiteral("Aktionsnummer")).toInt();
        rec.beraternr = xQuery->value(QStringLiteral("Beraternr")).toInt();
        rec.vorlagenr = xQuery->value(QStringLiteral("Vorlagenr")).toInt();
        rec.anzahl = xQuery->value(QStringLiteral("Anzahl")).toInt();
        rec.anzahlgedruckt = xQuery->value(QStringLiteral("AnzahlGedruckt")).toInt();
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionVorlageBerater, 101, QString());
    }
    // Reached only when all fields were read; a failure halfway leaves the row remembered before.
    xAktionVorlageberaterRec = rec;
    return 1;
}

int TAktionVorlageBerater::GetAktionVorlageBerater(int run, int vorlage, TAktionVorlageBeraterRec &rec, int berater)
{
    const auto &last = xAktionVorlageberaterRec;
    // All three numbers must match. An answer from here leaves the cursor where it was.
    if (last && last->aktionsnummer == run && last->vorlagenr == vorlage && last->beraternr == berater) {
        rec = *last;
        return 1;
    }
    const QStringList key = {QStringLiteral("Aktionsnummer"), QStringLiteral("Vorlagenr"), QStringLiteral("Beraternr")};
    try {
        // Letters made since the rows were read (a run in this program session) are found after
        // one re-read.
        bool found = xQuery->isOpen() && xQuery->locate(key, {run, vorlage, berater});
        if (!found && reread() >= 0)
            found = xQuery->locate(key, {run, vorlage, berater});
        if (!found)
            return ReportFatal(UnitAktionVorlageBerater, 104, QString());
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionVorlageBerater, 105, QString());
    }
    return GetData(rec);
}
