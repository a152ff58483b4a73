/*
 * Looks up the letter counts of a run in the rows of an aggregate query and works out how many
 * letters are still to print.
 */
#include "clsAktionCn.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsAktionCn *cAktionCn = nullptr;

// The query text comes with the record set, so it has to be set there before construction.
TclsAktionCn::TclsAktionCn(RecordSet &queryAktionCn)
    : TclsEntity(queryAktionCn, queryAktionCn.commandText(), QStringLiteral("Aktionsnummer"), QStringLiteral("AktionCn"))
{
    BuildSQL();
}

int TclsAktionCn::GetCn(int run, TCnDruckRec &rec)
{
    rec = TCnDruckRec();
    try {
        // The sums count a true flag as 1 on both databases: nothing to turn round.
        if (!xQuery->isOpen() || !xQuery->locate({QStringLiteral("Aktionsnummer")}, {run}))
            return -1;
        rec.Anzahl = xQuery->value(QStringLiteral("Anzahl")).toInt();
        rec.AnzahlGedruckt = xQuery->value(QStringLiteral("AnzahlGedruckt")).toInt();
        rec.AnzahlGesendet = xQuery->value(QStringLiteral("AnzahlGesendet")).toInt();
        rec.AnzahlBlock = xQuery->value(QStringLiteral("AnzahlNichtDruckbar")).toInt();
    } catch (const DatabaseError &) {
        return -1;
    }
    // Of 10 letters with 6 printed and 1 not printable, 3 remain; sent letters play no part.
    rec.AnzahlRest = rec.Anzahl - rec.AnzahlGedruckt - rec.AnzahlBlock;
    return 1;
}
