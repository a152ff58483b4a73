/*
 * Reads the placeholder catalogue in two ways: GetDescr positions the shared query on a name,
 * while Names walks FeldCache, which is filled once in the constructor if the query is open.
 */
#include "clsFeld.h"

#include "DatabaseError.h"

TFeld *Feld = nullptr;

TFeld::TFeld(kelmirad::RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Feld"), QStringLiteral("FeldName"), QStringLiteral("Feld"))
{
    BuildSQL();
    FeldCache = std::make_unique<TDBCache>(query, QStringLiteral("FeldName"));
    if (query.isOpen())
        FeldCache->FillCache();
}

void TFeld::GetDescr(const QString &fname, QString &text)
{
    try {
        if (xQuery->locate({QStringLiteral("FeldName")}, {fname}))
            text = xQuery->value(QStringLiteral("Beschreibung")).toString();
    } catch (const kelmirad::DatabaseError &) {
        // An unreadable catalogue leaves the text as it was, as for an unknown field.
    }
}

QStringList TFeld::Names()
{
    QStringList names;
    // Moves the cache's current row, so a position set earlier in FeldCache is lost.
    for (int ok = FeldCache->GetFirst(); ok == 1; ok = FeldCache->GetNext())
        names << FeldCache->FieldValue(QStringLiteral("FeldName")).toString();
    return names;
}
