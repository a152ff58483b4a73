/*
 * Reads letters joined with their customers: a letter with three customers gives three rows, one
 * without customers gives none. Each SetFilter drops the earlier filter, sets its own conditions
 * and hands over to Select, which runs the statement and reads the first row; GetNext then walks
 * on until it returns 0. All of them share one query, so a new SetFilter or a ClearFilter ends a
 * walk in progress.
 */
#include "clsDokumentKundeJoin.h"

#include "DokumentTools.h"
#include "clsError.h"

using kelmirad::DatabaseError;
using kelmirad::RecordSet;
using namespace kelmirad::dokument;

TclsDokumentKundeJoin *cDokumentKundeJoin = nullptr;

namespace {

constexpr int UnitDokumentKundeJoin = 32;

} // namespace

TclsDokumentKundeJoin::TclsDokumentKundeJoin(RecordSet &query)
    : TclsEntity(query,
                 QStringLiteral("SELECT Dokument.*, DokumentKunde.DokumentKundeLnr, DokumentKunde.KundePersnr, DokumentKunde.KDBeraternr "
                                "FROM Dokument INNER JOIN DokumentKunde ON Dokument.DokumentID = DokumentKunde.DokumentID"),
                 QStringLiteral("DokumentID;DokumentKundeLnr"), QStringLiteral("DokumentKundeJoin"))
{
    // Ordering by letter and then by line keeps the customers of one letter next to each other
    // during a walk.
    AddOrder(QStringLiteral("Dokument.DokumentID"), false);
    AddOrder(QStringLiteral("DokumentKundeLnr"), false);
    BuildSQLidle();
}

// Returns 1 with the first row in rec, or 0 with rec untouched when nothing matches. The number in
// failed tells the report which SetFilter was used: 101 for the run alone, 102 with the adviser,
// 103 with template and adviser.
int TclsDokumentKundeJoin::Select(TDokKundeJoinrec &rec, int failed)
{
    const int built = BuildSQL();
    if (built < 0)
        return ReportFatal(UnitDokumentKundeJoin, failed, xSQLStr);
    if (built == 0)
        return 0;
    xQuery->first();
    return GetData(rec);
}

int TclsDokumentKundeJoin::SetFilter(int aktionsnummer, TDokKundeJoinrec &rec)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), aktionsnummer);
    return Select(rec, 101);
}

int TclsDokumentKundeJoin::SetFilter(int aktionsnummer, int kdBeraternr, TDokKundeJoinrec &rec)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Dokument.Aktionsnummer"), aktionsnummer);
    AddFilterInt(QStringLiteral("KDBeraternr"), kdBeraternr);
    return Select(rec, 102);
}

int TclsDokumentKundeJoin::SetFilter(int aktionsnummer, int vorlagenr, int kdBeraternr, TDokKundeJoinrec &rec)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Aktionsnummer"), aktionsnummer);
    AddFilterInt(QStringLiteral("Vorlagenr"), vorlagenr);
    AddFilterInt(QStringLiteral("KDBeraternr"), kdBeraternr);
    return Select(rec, 103);
}

int TclsDokumentKundeJoin::GetNext(TDokKundeJoinrec &rec)
{
    if (!xQuery->next())
        return 0;
    return GetData(rec);
}

int TclsDokumentKundeJoin::GetData(TDokKundeJoinrec &rec)
{
    if (!xQuery->hasCurrent())
        return 0;
    // The fields go straight into rec, so after a failed read it may hold a mix of old and new
    // values; use it only when the result is 1.
    try {
        const RecordSet &q = *xQuery;
        rec.dokumentID = intOf(q, QStringLiteral("DokumentID"));
        rec.DokKundeLnr = intOf(q, QStringLiteral("DokumentKundeLnr"));
        rec.KundePersnr = textOf(q, QStringLiteral("KundePersnr"));
        rec.KDBeraternr = intOf(q, QStringLiteral("KDBeraternr"));
        rec.EmpfPersnr = textOf(q, QStringLiteral("EmpfPersnr"));
        rec.Vorlagenr = intOf(q, QStringLiteral("Vorlagenr"));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKundeJoin, 105, e.message());
    }
    return 1;
}

int TclsDokumentKundeJoin::ClearFilter()
{
    RemoveFilterAll();
    BuildSQL();
    return 1;
}
