/*
 * Reads a run's letters with their recipients, row by row, through a query it is given and does
 * not own. The run number has to be set first; SetFilter then builds and opens the SELECT and
 * hands over to GetData, which copies the current row into the caller's record, while GetNext
 * steps forward and uses the same copy. Reads give 1 for a row and 0 when there is none; a
 * database error goes through ReportFatal. Filter values are bound as parameters, and sort columns
 * are checked against the view before they enter the SQL text.
 */
#include "clsDokumentEmpfaenger.h"

#include "DokumentTools.h"
#include "clsError.h"
#include "RecordSet.h"

#include <QRegularExpression>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;
using namespace kelmirad::dokument;

TDokumentEmpfaenger *DokumentEmpfaenger = nullptr;

namespace {

constexpr int UnitDokumentEmpfaenger = 22;
const QString ViewName = QStringLiteral("DokumentEmpfaenger");

// The order clause from the caller's order text. A name may be written [Name] or qualified by
// its table (Dokument.EmpfPersnr); every name must be a column of the view, since a name cannot
// be bound. Throws for anything else.
QString orderClause(kelmirad::Database &db, const QString &order)
{
    // The qualifier is matched but not captured, so only the bare column and the direction go on:
    // "[Nachname] asc, Dokument.PLZ" becomes "Nachname ASC, PLZ". An empty part, as after a
    // trailing comma, does not match and throws.
    static const QRegularExpression entry(QStringLiteral("^\\[?(?:[A-Za-z_][A-Za-z0-9_]*\\]?\\.\\[?)?([A-Za-z_][A-Za-z0-9_]*)\\]?(?:\\s+(ASC|DESC))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const kelmirad::TableInfo &view = db.tableInfo(ViewName);
    QStringList clause;
    for (const QString &part : order.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = entry.match(part.trimmed());
        if (!m.hasMatch() || view.indexOf(m.captured(1)) < 0)
            throw DatabaseError(QStringLiteral("Unbekannte Spalte in der Sortierung: ") + part.trimmed());
        clause << m.captured(1) + (m.captured(2).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(2).toUpper());
    }
    return clause.join(QStringLiteral(", "));
}

} // namespace

TDokumentEmpfaenger::TDokumentEmpfaenger(RecordSet &query) : xQuery(query) {}

int TDokumentEmpfaenger::SetFilter(TDokEmpfrec &rec, const QString &order)
{
    QString sql = QStringLiteral("SELECT * FROM DokumentEmpfaenger WHERE Aktionsnummer=?");
    QVariantList parameters = {xAktionsnummer};
    {
        PerfScope timer(QStringLiteral("DocEmpfFltr"));
        try {
            // The record is input here and output in GetData: after a successful read it holds the
            // first row's template and adviser, so reusing it unchanged for another SetFilter
            // narrows by those numbers.
            if (rec.vorlagenr > 0) {
                sql += QStringLiteral(" AND Vorlagenr=?");
                parameters << rec.vorlagenr;
            }
            if (rec.beraternr > 0) {
                sql += QStringLiteral(" AND Beraternr=?");
                parameters << rec.beraternr;
            }
            // orderClause throws before the query is closed, so a refused order leaves the earlier
            // result open.
            if (!order.trimmed().isEmpty())
                sql += QStringLiteral(" ORDER BY ") + orderClause(xQuery.database(), order);
            xQuery.close();
            xQuery.setCommandText(sql, parameters);
            xQuery.open();
        } catch (const DatabaseError &e) {
            return ReportFatal(UnitDokumentEmpfaenger, 101, sql + QLatin1Char(' ') + e.message());
        }
    }
    return GetData(rec);
}

int TDokumentEmpfaenger::ReleaseFilter()
{
    xQuery.close();
    xQuery.setCommandText(QString());
    return 1;
}

int TDokumentEmpfaenger::GetData(TDokEmpfrec &rec)
{
    PerfScope timer(QStringLiteral("DocEmpfGet"));
    if (!xQuery.hasCurrent())
        return 0;
    try {
        rec.dokumentID = intOf(xQuery, QStringLiteral("DokumentID"));
        rec.vorlagenr = intOf(xQuery, QStringLiteral("Vorlagenr"));
        rec.beraternr = intOf(xQuery, QStringLiteral("Beraternr"));
        rec.einzelsammel = textOf(xQuery, QStringLiteral("EinzelSammel"));
        rec.dokumentpfad = textOf(xQuery, QStringLiteral("Dokumentpfad"));
        rec.dokumentname = textOf(xQuery, QStringLiteral("Dokumentname"));
        rec.zusatzinfo = textOf(xQuery, QStringLiteral("Zusatzinfo"));
        rec.zusatzwert = textOf(xQuery, QStringLiteral("Zusatzwert"));
        rec.empf_persnr = textOf(xQuery, QStringLiteral("EmpfPersnr"));
        rec.printed = boolOf(xQuery, QStringLiteral("Gedruckt"));
        rec.briefdatum = dateTimeOf(xQuery, QStringLiteral("Briefdatum"));
        rec.Nachname = textOf(xQuery, QStringLiteral("Nachname"));
        rec.Vorname = textOf(xQuery, QStringLiteral("Vorname"));
        rec.Strasse = textOf(xQuery, QStringLiteral("Strasse"));
        rec.Hausnr = textOf(xQuery, QStringLiteral("Hausnr"));
        rec.PLZ = textOf(xQuery, QStringLiteral("PLZ"));
        rec.Ort = textOf(xQuery, QStringLiteral("Ort"));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentEmpfaenger, 103, e.message());
    }
    // Set only after all columns were read, so a failed read keeps the number of the letter
    // before.
    xDokumentID = rec.dokumentID;
    return 1;
}

int TDokumentEmpfaenger::GetNext(TDokEmpfrec &rec)
{
    if (!xQuery.next())
        return 0;
    return GetData(rec);
}
