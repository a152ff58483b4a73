/*
 * Reads and writes the dates of the last mails to an adviser for one run. Both public methods
 * first call select, which narrows the record set to the pair and reports whether a row exists;
 * reading then takes its dates, writing edits it or appends a new one. Each call replaces the
 * filter of the one before.
 */
#include "clsAktionBeraterLink.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TAktionBeraterLink *cAktionBeraterLink = nullptr;

TAktionBeraterLink::TAktionBeraterLink(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM AktionBerater"), QStringLiteral("ID"), QStringLiteral("AktionBerater"))
{
    BuildSQL();
}

bool TAktionBeraterLink::select(int run, int berater)
{
    // Only the pair's row, and as the database holds it now: a row made here has no key in
    // memory yet, and another workstation may have written one meanwhile.
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    AddFilterInt(QStringLiteral("Beraternummer"), berater);
    // A failed read must not look like "no row": SetVersandParameter would append a second row for
    // a pair that has one.
    if (BuildSQL() < 0)
        throw DatabaseError(QStringLiteral("AktionBerater: Versanddaten von Aktion %1 und Berater %2 nicht lesbar").arg(run).arg(berater));
    // On true the pair's row is also the current one, which both callers rely on.
    return xQuery->first();
}

TAktionBeraterMailVersandData TAktionBeraterLink::GetVersandParameter(int run, int berater)
{
    TAktionBeraterMailVersandData data;
    if (select(run, berater)) {
        data.LetzteEMail = xQuery->value(QStringLiteral("DatumLetzteEMail")).toDateTime();
        data.LetzteMailMitarbeiterListe = xQuery->value(QStringLiteral("DatumMitarbeiterlisteVersand")).toDateTime();
        data.LetzteMailDokumente = xQuery->value(QStringLiteral("DatumDokumenteVersand")).toDateTime();
    }
    return data;
}

void TAktionBeraterLink::SetVersandParameter(int run, int berater, const TAktionBeraterMailVersandData &data)
{
    if (select(run, berater)) {
        xQuery->edit();
    } else {
        xQuery->append();
        xQuery->setValue(QStringLiteral("Aktionsnummer"), run);
        xQuery->setValue(QStringLiteral("Beraternummer"), berater);
    }
    try {
        if (IsDateSet(data.LetzteEMail))
            xQuery->setValue(QStringLiteral("DatumLetzteEMail"), data.LetzteEMail);
        if (IsDateSet(data.LetzteMailMitarbeiterListe))
            xQuery->setValue(QStringLiteral("DatumMitarbeiterlisteVersand"), data.LetzteMailMitarbeiterListe);
        if (IsDateSet(data.LetzteMailDokumente))
            xQuery->setValue(QStringLiteral("DatumDokumenteVersand"), data.LetzteMailDokumente);
        xQuery->post();
    } catch (const DatabaseError &) {
        // Leaves the edit or append begun above, so that the record set can be used again, before
        // the failure goes on to the caller.
        xQuery->cancel();
        throw;
    }
}
