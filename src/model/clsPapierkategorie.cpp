/*
 * Maintains the paper categories and picks the one that fits a number of sheets. The methods share
 * one query and its current row: a locate or a walk positions it, then readCurrent or writeCurrent
 * copies the fields there, so a call may leave the query on another row than before. The caches
 * for the main table and the data center's copy are both keyed by id.
 */
#include "clsPapierkategorie.h"

#include "clsError.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsPapierkategorie *cPapierKategorie = nullptr;

namespace {

constexpr int UnitPapierKat = 52;
const QString Table = QStringLiteral("Papierkategorie");
const QString IdColumn = QStringLiteral("IDPapierkategorie");
const QString NameColumn = QStringLiteral("Bezeichnung");
const QString MaxColumn = QStringLiteral("MaxSeiten");

} // namespace

TclsPapierkategorie::TclsPapierkategorie(RecordSet &query, RecordSet &dcQuery)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Papierkategorie"), IdColumn, QStringLiteral("Papierkategorie"))
{
    // GetListe takes its ascending order from here.
    AddOrder(MaxColumn, false);
    // Equal maxima in the same order on both databases.
    AddOrder(IdColumn, false);
    BuildSQL();
    PapkatCache = std::make_unique<TDBCache>(query, IdColumn);
    DCPapkatCache = std::make_unique<TDBCache>(dcQuery, IdColumn);
}

void TclsPapierkategorie::readCurrent(TrecPapierkategorie &myrec) const
{
    myrec.id = xQuery->value(IdColumn).toInt();
    myrec.name = xQuery->value(NameColumn).toString();
    myrec.maxseiten = xQuery->value(MaxColumn).toInt();
    myrec.beschreibung = xQuery->value(QStringLiteral("Beschreibung")).toString();
}

// The query must already be in an edit or an append. The id is not written, so an edit keeps it
// and PutRecord sets it for a new row.
void TclsPapierkategorie::writeCurrent(const TrecPapierkategorie &myrec)
{
    xQuery->setValue(NameColumn, myrec.name);
    xQuery->setValue(MaxColumn, myrec.maxseiten);
    xQuery->setValue(QStringLiteral("Beschreibung"), myrec.beschreibung);
}

std::optional<QStringList> TclsPapierkategorie::GetListe()
{
    // Building the statement again reads the table anew. An empty table gives an empty list, which
    // callers can tell from the missing value that stands for failure.
    if (BuildSQL() < 0)
        return std::nullopt;
    try {
        QStringList names;
        for (bool ok = xQuery->first(); ok; ok = xQuery->next())
            names << xQuery->value(NameColumn).toString();
        return names;
    } catch (const DatabaseError &e) {
        ReportFatal(UnitPapierKat, 101, e.message());
        return std::nullopt;
    }
}

int TclsPapierkategorie::GetRecord(const QString &katname, TrecPapierkategorie &myrec)
{
    try {
        // On a miss the caller's record stays untouched, and so it does in GetRecordID.
        if (!xQuery->locate({NameColumn}, {katname}))
            return -1;
        readCurrent(myrec);
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitPapierKat, 102, katname + QStringLiteral(" - ") + e.message());
    }
}

int TclsPapierkategorie::GetRecordID(int id, TrecPapierkategorie &myrec)
{
    try {
        if (!xQuery->locate({IdColumn}, {id}))
            return -1;
        readCurrent(myrec);
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitPapierKat, 107, QString::number(id) + QStringLiteral(" - ") + e.message());
    }
}

int TclsPapierkategorie::PutRecord(const TrecPapierkategorie &myrec)
{
    try {
        if (xQuery->locate({IdColumn}, {myrec.id})) {
            xQuery->edit();
            writeCurrent(myrec);
            xQuery->post();
            return 1;
        }
        // A new category gets the next free id, whatever id the caller brought.
        xDatabaseHelper->InsertWithNextFreeID(Table, IdColumn, [this, &myrec](int id) {
            xQuery->append();
            xQuery->setValue(IdColumn, id);
            writeCurrent(myrec);
            xQuery->post();
        });
        return 1;
    } catch (const DatabaseError &e) {
        // Ends an edit or append that was begun but not posted, so that the query is usable for
        // the next call.
        xQuery->cancel();
        return ReportFatal(UnitPapierKat, 103, myrec.name + QStringLiteral(" - ") + e.message());
    }
}

int TclsPapierkategorie::DelRecord(const QString &katname)
{
    try {
        if (!xQuery->locate({NameColumn}, {katname}))
            return -1;
        xQuery->remove();
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitPapierKat, 104, katname + QStringLiteral(" - ") + e.message());
    }
}

int TclsPapierkategorie::GetHighest()
{
    try {
        const int next = xDatabaseHelper->GetNextFreeID(Table, IdColumn);
        // Counts on the next free id being one above the largest: 8 gives 7, and 1 for an empty
        // table gives 0.
        return next < 0 ? ReportFatal(UnitPapierKat, 105, QString()) : next - 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitPapierKat, 105, e.message());
    }
}

int TclsPapierkategorie::GetKat(int seiten)
{
    try {
        // Decided here rather than by the query's order: categories without a maximum fit no
        // letter, and the databases sort such rows differently.
        int best = -1;
        // Read only once a category has been chosen, so its starting value never takes part in a
        // comparison.
        int bestMax = 0;
        for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
            const QVariant max = xQuery->value(MaxColumn);
            // For 6 sheets and maxima of 5, 10, none and 20, the 5 is too small, 10 is taken, the
            // row without a maximum is passed over and 20 is no improvement. Because an equal
            // maximum is passed over too, the first of several equal rows stays chosen.
            if (max.isNull() || max.toInt() < seiten || (best >= 0 && max.toInt() >= bestMax))
                continue;
            best = xQuery->value(IdColumn).toInt();
            bestMax = max.toInt();
        }
        return best;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitPapierKat, 106, QString::number(seiten) + QStringLiteral(" - ") + e.message());
    }
}
