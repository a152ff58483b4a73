/*
 * Looks up how many letters a run has for one template and how many of them are printed, from rows
 * that are read once and then kept. A lookup puts the record set's cursor on the row of the run
 * and template, and GetData copies the fields under that cursor, so a lookup also moves the
 * position a caller may have held.
 */
#include "clsAktionVorlage.h"

#include "clsError.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TAktionVorlage *AktionVorlage = nullptr;

namespace {

constexpr int UnitAktionVorlage = 10;

const QStringList &key()
{
    // The order of the fields has to match the values given to locate: the run first, then the
    // template.
    static const QStringList fields = {QStringLiteral("Aktionsnummer"), QStringLiteral("Vorlagenr")};
    return fields;
}

} // namespace

TAktionVorlage::TAktionVorlage(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM vAktionVorlageCn"), QString(), QStringLiteral("AktionVorlage"))
{
    BuildSQL();
}

int TAktionVorlage::GetData(TAktionVorlageRec &rec)
{
    try {
        if (!xQuery->hasCurrent())
            return 0;
        rec.aktionsnr = xQuery->value(QStringLiteral("Aktionsnummer")).toInt();
        rec.vorlagenr = xQuery->value(QStringLiteral("Vorlagenr")).toInt();
        rec.vorlageanzahl = xQuery->value(QStringLiteral("Anzahl")).toInt();
        rec.vorlageanzahlgedruckt = xQuery->value(QStringLiteral("AnzahlGedruckt")).toInt();
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionVorlage, 101, QString());
    }
    return 1;
}

int TAktionVorlage::GetAktionVorlage(int run, int vorlage, TAktionVorlageRec &rec)
{
    try {
        // A closed record set counts as a miss, so the re-read below opens it before the second
        // search.
        bool found = xQuery->isOpen() && xQuery->locate(key(), {run, vorlage});
        // A template that has come to the run since the view was read.
        if (!found && Requery() >= 0)
            found = xQuery->locate(key(), {run, vorlage});
        if (!found)
            return ReportFatal(UnitAktionVorlage, 102, QString());
    } catch (const DatabaseError &) {
        return ReportFatal(UnitAktionVorlage, 103, QString());
    }
    return GetData(rec);
}
