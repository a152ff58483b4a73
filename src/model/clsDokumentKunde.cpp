/*
 * Keeps the customers of each letter in table DokumentKunde, identified by letter number and a
 * line number within the letter. Much of the work runs on one shared query: SetFilter selects a
 * letter's lines, GetData and GetNext copy them into records, and lookups by key move that same
 * query, so its current row is shared state. Drawing a line number, finding a customer and the
 * reads over a whole run ask the table directly instead. XML export and import handle the
 * customers and pass their papers on to cDokumentKundeUnterlage.
 */
#include "clsDokumentKunde.h"

#include "CentralVar.h"
#include "DokumentTools.h"
#include "clsBeraterliste.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsError.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;
using namespace kelmirad::dokument;

TclsDokumentKunde *cDokumentKunde = nullptr;

namespace {

constexpr int UnitDokumentKunde = 15;

void debug(const QString &text)
{
    if (cError)
        cError->DEBUG(text);
}

const QString AppendStep = QStringLiteral("<Vorgang Anfügen>");

} // namespace

TclsDokumentKunde::TclsDokumentKunde(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM DokumentKunde"), QStringLiteral("DokumentID"), QStringLiteral("DokumentKunde"))
{
    AddOrder(QStringLiteral("DokumentID"), false);
    AddOrder(QStringLiteral("DokumentKundeLnr"), false);
    BuildSQLidle();
}

bool TclsDokumentKunde::LocateLine(int dokumentID, int dokumentKundeLnr)
{
    return FindKey({QStringLiteral("DokumentID"), QStringLiteral("DokumentKundeLnr")}, {dokumentID, dokumentKundeLnr});
}

int TclsDokumentKunde::GetNextDokKundeLnr(int dokumentID)
{
    // Asked of the table, not of the selection: a selection without the letter's lines must not
    // hand out a number the letter already uses.
    QSqlQuery &lines = xQuery->database().execPrepared(QStringLiteral("SELECT DokumentKundeLnr FROM DokumentKunde WHERE DokumentID=?"), {dokumentID});
    QSet<int> used;
    while (lines.next())
        used.insert(lines.value(0).toInt());
    int lnr = 1;
    while (used.contains(lnr))
        ++lnr;
    return lnr;
}

// The number is drawn in a try of its own, since a failure there comes before a row is appended
// and leaves nothing to cancel. AddKundeLine reports its own failures.
int TclsDokumentKunde::AddKunde(int dokumentID, const QString &kundePersnr, int kdBeraternr, int kdBeraternrAlt, int kdSBNr, int kdSBNrAlt)
{
    int lnr = 0;
    try {
        lnr = GetNextDokKundeLnr(dokumentID);
    } catch (const DatabaseError &) {
        return ReportFatal(UnitDokumentKunde, 101, QStringLiteral("Fehler beim Schreiben der Daten (") + AppendStep + QStringLiteral(") ")
                             + QString::number(dokumentID) + QLatin1Char('/') + kundePersnr);
    }
    return AddKundeLine(dokumentID, lnr, kundePersnr, kdBeraternr, kdBeraternrAlt, kdSBNr, kdSBNrAlt);
}

// Appends the row under a line number the caller has already chosen and returns that number. It is
// not compared with the letter's lines here; GetNextDokKundeLnr gives a free one.
int TclsDokumentKunde::AddKundeLine(int dokumentID, int lnr, const QString &kundePersnr, int kdBeraternr, int kdBeraternrAlt, int kdSBNr,
                                    int kdSBNrAlt)
{
    QString step = AppendStep;
    try {
        RecordSet &q = *xQuery;
        q.append();
        // The customer number goes through KeyText because GetDokumentKundeID compares against the
        // same form. A new line starts printable, with no block change recorded until UpdateBlock
        // writes one.
        const std::pair<const char *, QVariant> values[] = {{"DokumentID", dokumentID},
                                                            {"DokumentKundeLnr", lnr},
                                                            {"KundePersnr", KeyText(kundePersnr)},
                                                            {"KDBeraternr", kdBeraternr},
                                                            {"KDBeraternrAlt", kdBeraternrAlt},
                                                            {"KDSBNr", kdSBNr},
                                                            {"KDSBNrAlt", kdSBNrAlt},
                                                            {"NichtDruckbar", false},
                                                            {"BlockUnblock", false},
                                                            {"BlockUnblockAm", QVariant()},
                                                            {"BlockUnblockVon", QString()}};
        for (const auto &[column, value] : values) {
            step = QLatin1String(column);
            q.setValue(step, value);
        }
        // Back to the general label, or a failed post would be blamed on BlockUnblockVon, the last
        // column set.
        step = AppendStep;
        q.post();
        return lnr;
    } catch (const DatabaseError &) {
        // Drops the half-filled row so that the shared query is not left in the middle of an
        // append.
        xQuery->cancel();
        return ReportFatal(UnitDokumentKunde, 101, QStringLiteral("Fehler beim Schreiben der Daten (") + step + QStringLiteral(") ") + QString::number(dokumentID)
                             + QLatin1Char('/') + kundePersnr);
    }
}

int TclsDokumentKunde::SetFilter(int dokumentID, TDokKunderec &rec, bool onlyUnblocked)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("DokumentID"), dokumentID);
    if (onlyUnblocked)
        AddFilterBoole(QStringLiteral("NichtDruckbar"), false);
    if (BuildSQL() < 0)
        return ReportFatal(UnitDokumentKunde, 102, QString::number(dokumentID));
    debug(QStringLiteral("Query gefunden:") + QString::number(xQuery->recordCount()));
    // A letter without matching lines is no error: the result is 0 and the record keeps what it
    // held.
    if (xQuery->recordCount() == 0)
        return 0;
    xQuery->first();
    return GetData(rec);
}

int TclsDokumentKunde::GetNext(TDokKunderec &rec)
{
    if (!xQuery->next()) {
        debug(QStringLiteral("Nächster Kunde im Dokument: nein"));
        return 0;
    }
    debug(QStringLiteral("Nächster Kunde im Dokument: ja"));
    return GetData(rec);
}

int TclsDokumentKunde::GetData(TDokKunderec &rec)
{
    try {
        // ReadRow builds a whole new record, so a failed read leaves the caller's as it was.
        rec = ReadRow(*xQuery);
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKunde, 104, e.message());
    }
    return 1;
}

TDokKunderec TclsDokumentKunde::ReadRow(const RecordSet &q)
{
    TDokKunderec rec;
    rec.dokumentID = intOf(q, QStringLiteral("DokumentID"));
    rec.DokKundeLnr = intOf(q, QStringLiteral("DokumentKundeLnr"));
    rec.KundePersnr = textOf(q, QStringLiteral("KundePersnr"));
    rec.NichtDruckbar = boolOf(q, QStringLiteral("NichtDruckbar"));
    rec.KDBeraternr = intOf(q, QStringLiteral("KDBeraternr"));
    rec.KDBeraternrAlt = intOf(q, QStringLiteral("KDBeraternrAlt"));
    rec.KDSBNr = intOf(q, QStringLiteral("KDSBNr"));
    rec.KDSBNrAlt = intOf(q, QStringLiteral("KDSBNrAlt"));
    rec.BlockUnblock = boolOf(q, QStringLiteral("BlockUnblock"));
    rec.BlockUnblockAm = dateTimeOf(q, QStringLiteral("BlockUnblockAm"));
    rec.BlockUnblockVon = textOf(q, QStringLiteral("BlockUnblockVon"));
    return rec;
}

QHash<int, QList<TDokKunderec>> TclsDokumentKunde::ReadLetters(const QList<int> &dokumentIDs)
{
    return ReadRowsByKey(QStringLiteral("DokumentKunde"), QStringLiteral("DokumentID"), dokumentIDs, &ReadRow, &TDokKunderec::dokumentID);
}

int TclsDokumentKunde::ClearFilter()
{
    RemoveFilterAll();
    BuildSQL();
    return 1;
}

// The code tells the failures apart: 105 for a line that is not there, 106 for a failed search,
// 104 from GetData when the found row cannot be read.
int TclsDokumentKunde::GetDokumentKunde(int dokumentID, int dokumentKundeLnr, TDokKunderec &rec)
{
    try {
        if (!LocateLine(dokumentID, dokumentKundeLnr))
            return ReportFatal(UnitDokumentKunde, 105, QString::number(dokumentID) + QLatin1Char('/') + QString::number(dokumentKundeLnr));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKunde, 106, e.message());
    }
    return GetData(rec);
}

int TclsDokumentKunde::GetDokumentKundeID(int dokumentID, const QString &kundePersnr)
{
    // A search of the selection would grow with every customer a run adds.
    try {
        QSqlQuery &lines = xQuery->database().execPrepared(
            QStringLiteral("SELECT DokumentKundeLnr, KundePersnr FROM DokumentKunde WHERE DokumentID=? ORDER BY DokumentKundeLnr"), {dokumentID});
        int lnr = -1;
        // lnr is tested before the next row is fetched, so the loop ends at the first match, the
        // lowest line when a customer appears twice. Without a match it stays -1, the same answer
        // as after a database error, which is not reported here.
        while (lnr < 0 && lines.next())
            if (lines.value(1).toString().compare(KeyText(kundePersnr), Qt::CaseInsensitive) == 0)
                lnr = lines.value(0).toInt();
        lines.finish();
        return lnr;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TclsDokumentKunde::Requery()
{
    xQuery->open();
    return 1;
}

// Walks the current selection, so lines of the letter that it leaves out stay as they are. A
// negative dokumentKundeLnr means every line of the letter found there, 0 or more just that one.
// The result is 1 even when no line matched.
int TclsDokumentKunde::UpdateBerater(int dokumentID, int beraternr, int dokumentKundeLnr)
{
    RecordSet &q = *xQuery;
    try {
        for (bool ok = q.first(); ok; ok = q.next()) {
            if (intOf(q, QStringLiteral("DokumentID")) != dokumentID
                || (dokumentKundeLnr >= 0 && intOf(q, QStringLiteral("DokumentKundeLnr")) != dokumentKundeLnr))
                continue;
            q.edit();
            // Only the first move keeps the adviser the customer had before.
            if (intOf(q, QStringLiteral("KDBeraternrAlt")) < 0)
                q.setValue(QStringLiteral("KDBeraternrAlt"), intOf(q, QStringLiteral("KDBeraternr")));
            // The old number must be saved by now. With 12 and a previous adviser of -1 stored, a
            // move to 20 leaves 20 and 12, and a further move to 30 leaves 30 and 12.
            q.setValue(QStringLiteral("KDBeraternr"), beraternr);
            q.post();
        }
    } catch (const DatabaseError &e) {
        q.cancel();
        return ReportFatal(UnitDokumentKunde, 116, QStringLiteral("(") + QString::number(dokumentID) + QLatin1Char('/') + xSQLStr + QStringLiteral(") ") + e.message());
    }
    return 1;
}

int TclsDokumentKunde::UpdateBlock(int dokumentID, int dokumentKundeLnr, bool blocked)
{
    if (!LocateLine(dokumentID, dokumentKundeLnr))
        return ReportFatal(UnitDokumentKunde, 105, QString::number(dokumentID) + QLatin1Char('/') + QString::number(dokumentKundeLnr));
    RecordSet &q = *xQuery;
    q.edit();
    q.setValue(QStringLiteral("NichtDruckbar"), blocked);
    // NichtDruckbar carries the state, while this flag becomes true for blocking and unblocking
    // alike. An unblocked line therefore still differs from one that was never touched.
    q.setValue(QStringLiteral("BlockUnblock"), true);
    q.setValue(QStringLiteral("BlockUnblockAm"), stampNow());
    q.setValue(QStringLiteral("BlockUnblockVon"), CentralVar().ActualUser);
    q.post();
    return 1;
}

// Finds the advisers or clerks, depending on the mode, whom customers of the run name but who have
// no entry for it in the matching list. An empty result means there are none; nullopt means the
// read failed and was reported.
std::optional<QStringList> TclsDokumentKunde::FindBeraterOhneDok(int aktionsnummer, TDokKundeMode mode)
{
    const QString sql = QStringLiteral("SELECT DISTINCT DokumentKunde.") + (mode == mDokKundeBerater ? QStringLiteral("KDBeraternr") : QStringLiteral("KDSBNr"))
                        + QStringLiteral(" FROM Aktion INNER JOIN (Dokument INNER JOIN DokumentKunde ON Dokument.DokumentID = DokumentKunde.DokumentID) "
                                         "ON Aktion.Aktionsnummer = Dokument.Aktionsnummer WHERE Aktion.Aktionsnummer=?");
    QList<int> numbers;
    try {
        QSqlQuery rows = xQuery->database().exec(sql, {aktionsnummer});
        while (rows.next())
            numbers << rows.value(0).toInt();
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDokumentKunde, 107, sql + QLatin1Char(' ') + e.message());
        return std::nullopt;
    }
    TclsBeraterliste *withLetters = mode == mDokKundeBerater ? cBeraterliste : cSBListe;
    // The letter counts are read now: the rows held may be those of the program start, without
    // the runs made since.
    if (withLetters)
        withLetters->ClearFilter();
    const TFilterrecord &filter = CentralVar().FilterRec;
    const bool filtered = mode == mDokKundeBerater ? filter.BeraterFilter : filter.SBFilter;
    const QStringList &allowed = mode == mDokKundeBerater ? filter.Berater : filter.SB;
    QStringList result;
    // The SELECT sets no order. Sorting the numbers puts 9 before 10, which sorting the result
    // texts would not.
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        // A customer's adviser of 0 or less stands for the letter's own.
        if (number <= 0 || (withLetters && withLetters->GetBeraterlisteCn(aktionsnummer, number) >= 0))
            continue;
        // With the filter off, each number still left passes. Given 0, 3, 7 and 9, a list that
        // knows 3 and a filter on 7, only 7 is returned. An entry that is not a number turns into
        // 0 and matches nothing, as the numbers here are above 0.
        const bool inFilter = std::any_of(allowed.begin(), allowed.end(), [number](const QString &entry) { return entry.trimmed().toInt() == number; });
        if (!filtered || inFilter)
            result << QString::number(number);
    }
    return result;
}

// The map gives the element below which each letter's customers go. Every customer row gets an
// element for its papers; these are collected by letter and line and handed to the paper export in
// one call.
int TclsDokumentKunde::XMLExport(int aktionsnummer, const QHash<int, pugi::xml_node> &letters, const QString &name)
{
    if (!cDokumentKundeUnterlage)
        return ReportFatal(UnitDokumentKunde, 122, QStringLiteral("DokumentKundeUnterlage"));
    const QString papersName = QStringLiteral("DokKundeUnterlage");
    QHash<QPair<int, int>, pugi::xml_node> papers;
    try {
        // One read for the whole run, in each letter's order of customers.
        RecordSet rows(xQuery->database(), QStringLiteral("DokumentKundeOfRun"),
                       QStringLiteral("SELECT * FROM DokumentKunde WHERE DokumentID IN (SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?) "
                                      "ORDER BY DokumentID, DokumentKundeLnr"));
        rows.setCommandText(rows.commandText(), {aktionsnummer});
        rows.open();
        QHash<int, int> counts;
        for (bool ok = rows.first(); ok; ok = rows.next()) {
            const int letter = intOf(rows, QStringLiteral("DokumentID"));
            // A letter that is not in the map gives an empty node, and its customers are left out.
            const pugi::xml_node element = letters.value(letter);
            if (!element)
                continue;
            // The counter starts at 0 for each letter, so its first two customers end in 00000 and
            // 00001. It follows the order of the lines but is not the line number.
            const QString rowName = name + QStringLiteral("%1").arg(counts[letter]++, 5, 10, QLatin1Char('0'));
            pugi::xml_node row = XMLExportRow(rows, element, rowName);
            if (!row)
                return ReportFatal(UnitDokumentKunde, 121, rowName);
            papers.insert({letter, intOf(rows, QStringLiteral("DokumentKundeLnr"))}, row.append_child(papersName.toUtf8().constData()));
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKunde, 122, e.message());
    }
    // The paper export reports its own failure.
    return cDokumentKundeUnterlage->XMLExport(aktionsnummer, papers, papersName);
}

// Returns -1 without a report when the parent has no such element. A later failure is reported
// with the customer's element name and ends the import at that point.
int TclsDokumentKunde::XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &name)
{
    const pugi::xml_node customers = parent.child(name.toUtf8().constData());
    if (!customers)
        return -1;
    for (pugi::xml_node child = customers.first_child(); child; child = child.next_sibling()) {
        // Text and comments between the elements are passed over; every element counts as a
        // customer row, whatever its name.
        if (child.type() != pugi::node_element)
            continue;
        if (XMLImportRec(doc, child, mShowError) != 1)
            return ReportFatal(UnitDokumentKunde, 123, QString::fromUtf8(child.name()));
        if (!cDokumentKundeUnterlage || cDokumentKundeUnterlage->XMLImport(doc, child, QStringLiteral("DokKundeUnterlage")) != 1)
            return ReportFatal(UnitDokumentKunde, 124, QString::fromUtf8(child.name()));
    }
    return 1;
}
