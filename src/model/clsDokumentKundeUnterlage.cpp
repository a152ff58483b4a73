/*
 * Stores, selects, changes and transfers the required papers of letter customers. Adding works in
 * two steps: NewKunde fixes the letter, the customer and the last used line number in the object,
 * and the add methods then number their papers from there. Selections, single lookups and writes
 * share one query, so looking up a paper by its key moves the position that GetNext continues
 * from. The XML export reads through a record set of its own and leaves that position alone.
 */
#include "clsDokumentKundeUnterlage.h"

#include "DokumentTools.h"
#include "clsError.h"

#include <QSqlQuery>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;
using namespace kelmirad::dokument;

TclsDokumentKundeUnterlage *cDokumentKundeUnterlage = nullptr;

namespace {

constexpr int UnitDokumentKundeUnterlage = 16;

QString paperKey(int dokumentID, int dokumentKundeLnr, int lnr)
{
    return QString::number(dokumentID) + QLatin1Char('/') + QString::number(dokumentKundeLnr) + QLatin1Char('/') + QString::number(lnr);
}

// Column names are matched without regard to case, as the row import does.
pugi::xml_attribute attributeOf(pugi::xml_node element, const char *name)
{
    // The first matching attribute wins. Without a match the result is an empty attribute, which
    // tests as false and whose value reads as an empty text, so callers need no extra check before
    // value().
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (QString::fromUtf8(a.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return a;
    return pugi::xml_attribute();
}

} // namespace

TclsDokumentKundeUnterlage::TclsDokumentKundeUnterlage(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM DokumentKundeUnterlagen"), QStringLiteral("DokumentID"),
                 QStringLiteral("DokumentKundeUnterlage"))
{
    AddOrder(QStringLiteral("DokumentID"), false);
    AddOrder(QStringLiteral("Unterlagentext"), false);
    // Descending, so that of several papers with the same text the latest key date comes first.
    AddOrder(QStringLiteral("StichtagDate"), true);
    // Papers of equal text and key date come in the order they were added, on every database.
    AddOrder(QStringLiteral("Lnr"), false);
    BuildSQLidle();
}

// Line numbers start again for each customer, so only the three values together identify a paper.
// A hit makes that paper the current row of the shared query, which the callers then read or edit.
bool TclsDokumentKundeUnterlage::LocatePaper(int dokumentID, int dokumentKundeLnr, int lnr)
{
    return FindKey({QStringLiteral("DokumentID"), QStringLiteral("DokumentKundeLnr"), QStringLiteral("Lnr")}, {dokumentID, dokumentKundeLnr, lnr});
}

void TclsDokumentKundeUnterlage::NewKunde(int dokumentID, int dokumentKundeLnr)
{
    // The highest line, not the count of lines: with lines 1, 2 and 4 the next one is 5, never a
    // number that is taken.
    QSqlQuery &highest = xQuery->database().execPrepared(
        QStringLiteral("SELECT MAX(Lnr) FROM DokumentKundeUnterlagen WHERE DokumentID=? AND DokumentKundeLnr=?"), {dokumentID, dokumentKundeLnr});
    // MAX over no rows still gives one row, holding NULL, which toInt turns into 0; the first
    // paper of a customer therefore gets number 1.
    const int highestLnr = highest.next() ? highest.value(0).toInt() : 0;
    // The statement is held by reference and does not end with this scope, so its result has to be
    // released explicitly.
    highest.finish();
    NewKunde(dokumentID, dokumentKundeLnr, highestLnr);
}

// Must run before papers are added, since the add methods take the letter, the customer and the
// numbering only from these three fields. A highestLnr below the real maximum would hand out
// numbers that are already taken.
void TclsDokumentKundeUnterlage::NewKunde(int dokumentID, int dokumentKundeLnr, int highestLnr)
{
    xDokID = dokumentID;
    xDokKundeLnr = dokumentKundeLnr;
    xLnr = highestLnr;
}

int TclsDokumentKundeUnterlage::AddDokumentUnterlage(const QString &unterlagentext, const QString &stichtag, const QString &mahnstufe)
{
    return AddDokumentUnterlagen({{unterlagentext, stichtag}}, mahnstufe);
}

// Numbers follow the order of the list. With xLnr at 4 and three papers the lines are 5, 6 and 7,
// and xLnr is 7 afterwards.
int TclsDokumentKundeUnterlage::AddDokumentUnterlagen(const QList<std::pair<QString, QString>> &papers, const QString &mahnstufe)
{
    RecordSet &q = *xQuery;
    try {
        q.appendRows(int(papers.size()), [&](int i) {
            const auto &[unterlagentext, stichtag] = papers[i];
            q.setValue(QStringLiteral("DokumentID"), xDokID);
            q.setValue(QStringLiteral("DokumentKundeLnr"), xDokKundeLnr);
            q.setValue(QStringLiteral("Lnr"), xLnr + 1 + i);
            q.setValue(QStringLiteral("Unterlagentext"), unterlagentext.trimmed());
            q.setValue(QStringLiteral("Stichtag"), stichtag.trimmed());
            // The date column is derived from the same text as Stichtag and serves the sort order
            // of the selections, where text order need not be date order.
            q.setValue(QStringLiteral("StichtagDate"), keyDateOf(stichtag));
            q.setValue(QStringLiteral("Ersetzt"), false);
            q.setValue(QStringLiteral("ErsetztManuell"), false);
            q.setValue(QStringLiteral("Mahnstufe"), mahnstufe);
        });
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKundeUnterlage, 101, e.message());
    }
    // Advanced only after the write has succeeded, so a failed call leaves the numbers free for
    // the next attempt.
    xLnr += int(papers.size());
    return 1;
}

// A negative dokumentKundeLnr leaves out the customer condition and selects the papers of the
// whole letter; SetFilter2 relies on this by passing -1. Returns 0 with rec untouched when there
// are no papers. The number in failed tells the report which of the two filters was used.
int TclsDokumentKundeUnterlage::Select(int dokumentID, int dokumentKundeLnr, TDokKundeUnterRec &rec, int failed)
{
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("DokumentID"), dokumentID);
    if (dokumentKundeLnr >= 0)
        AddFilterInt(QStringLiteral("DokumentKundeLnr"), dokumentKundeLnr);
    const int built = BuildSQL();
    if (built < 0)
        return ReportFatal(UnitDokumentKundeUnterlage, failed, QString::number(dokumentID) + QLatin1Char('/') + QString::number(dokumentKundeLnr));
    if (built == 0)
        return 0;
    xQuery->first();
    return GetData(rec);
}

int TclsDokumentKundeUnterlage::SetFilter(int dokumentID, int dokumentKundeLnr, TDokKundeUnterRec &rec)
{
    return Select(dokumentID, dokumentKundeLnr, rec, 103);
}

int TclsDokumentKundeUnterlage::SetFilter2(int dokumentID, TDokKundeUnterRec &rec)
{
    return Select(dokumentID, -1, rec, 104);
}

int TclsDokumentKundeUnterlage::GetNext(TDokKundeUnterRec &rec)
{
    if (!xQuery->next())
        return 0;
    return GetData(rec);
}

// ReadRow builds a complete record before the assignment, so rec keeps its old content when a
// column cannot be read. The message of the caught error is the column name, which completes the
// report text, as in "Fehler bei Feld: Mahnstufe".
int TclsDokumentKundeUnterlage::GetData(TDokKundeUnterRec &rec)
{
    try {
        rec = ReadRow(*xQuery);
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKundeUnterlage, 102, QStringLiteral("Fehler bei Feld: ") + e.message());
    }
    return 1;
}

TDokKundeUnterRec TclsDokumentKundeUnterlage::ReadRow(const RecordSet &q)
{
    // Replaces the database message by the column name, because that is what GetData puts into its
    // report. Other callers of ReadRow get the same bare name as the error text.
    const auto field = [&q](const char *name) {
        try {
            return q.value(QLatin1String(name));
        } catch (const DatabaseError &) {
            throw DatabaseError(QLatin1String(name));
        }
    };
    TDokKundeUnterRec rec;
    rec.DokumentID = field("DokumentID").toInt();
    rec.DokumentKundeLnr = field("DokumentKundeLnr").toInt();
    rec.Lnr = field("Lnr").toInt();
    rec.Unterlagentext = field("Unterlagentext").toString();
    rec.Stichtag = field("Stichtag").toString();
    rec.Ersetzt = field("Ersetzt").toBool();
    rec.ErsetztManuell = field("ErsetztManuell").toBool();
    rec.Memo = field("MemoUnterlage").toString();
    rec.Mahnstufe = field("Mahnstufe").toString();
    return rec;
}

QHash<int, QList<TDokKundeUnterRec>> TclsDokumentKundeUnterlage::ReadLetters(const QList<int> &dokumentIDs)
{
    return ReadRowsByKey(QStringLiteral("DokumentKundeUnterlagen"), QStringLiteral("DokumentID"), dokumentIDs, &ReadRow,
                         &TDokKundeUnterRec::DokumentID);
}

int TclsDokumentKundeUnterlage::ClearFilter()
{
    RemoveFilterAll();
    BuildSQL();
    return 1;
}

// A missing paper is reported as 106 and a database error as 107, so the two can be told apart in
// the report. On success the paper stays the current row of the shared query.
int TclsDokumentKundeUnterlage::GetDokumentKundeUnterlage(int dokumentID, int dokumentKundeLnr, int lnr, TDokKundeUnterRec &rec)
{
    try {
        if (!LocatePaper(dokumentID, dokumentKundeLnr, lnr))
            return ReportFatal(UnitDokumentKundeUnterlage, 106, paperKey(dokumentID, dokumentKundeLnr, lnr));
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKundeUnterlage, 107, paperKey(dokumentID, dokumentKundeLnr, lnr) + QLatin1Char(' ') + e.message());
    }
    return GetData(rec);
}

// The result is false for a flag that is not set, for a missing paper (116) and for a database
// error (117) alike; only the report tells them apart.
bool TclsDokumentKundeUnterlage::ReadFlag(int dokumentID, int dokumentKundeLnr, int lnr, const QString &column)
{
    try {
        if (!LocatePaper(dokumentID, dokumentKundeLnr, lnr)) {
            ReportFatal(UnitDokumentKundeUnterlage, 116, paperKey(dokumentID, dokumentKundeLnr, lnr));
            return false;
        }
        return boolOf(*xQuery, column);
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDokumentKundeUnterlage, 117, paperKey(dokumentID, dokumentKundeLnr, lnr) + QLatin1Char(' ') + e.message());
        return false;
    }
}

bool TclsDokumentKundeUnterlage::GetErsetzt(int dokumentID, int dokumentKundeLnr, int lnr)
{
    return ReadFlag(dokumentID, dokumentKundeLnr, lnr, QStringLiteral("Ersetzt"));
}

bool TclsDokumentKundeUnterlage::GetErsetztManuell(int dokumentID, int dokumentKundeLnr, int lnr)
{
    return ReadFlag(dokumentID, dokumentKundeLnr, lnr, QStringLiteral("ErsetztManuell"));
}

// Common path of the three setters: locate the paper, then edit and post that one column. Each
// setter brings its own pair of report numbers, so a missing paper is 108 for Ersetzt but 110 for
// ErsetztManuell.
int TclsDokumentKundeUnterlage::WriteValue(int dokumentID, int dokumentKundeLnr, int lnr, const QString &column, const QVariant &value,
                                           int notFound, int failed)
{
    try {
        if (!LocatePaper(dokumentID, dokumentKundeLnr, lnr))
            return ReportFatal(UnitDokumentKundeUnterlage, notFound, paperKey(dokumentID, dokumentKundeLnr, lnr));
        xQuery->edit();
        xQuery->setValue(column, value);
        xQuery->post();
    } catch (const DatabaseError &e) {
        // Drops the pending edit so that the shared query is not left in the middle of a change
        // for the next caller.
        xQuery->cancel();
        return ReportFatal(UnitDokumentKundeUnterlage, failed, paperKey(dokumentID, dokumentKundeLnr, lnr) + QLatin1Char(' ') + e.message());
    }
    return 1;
}

int TclsDokumentKundeUnterlage::SetErsetzt(int dokumentID, int dokumentKundeLnr, int lnr, bool ersetzt)
{
    return WriteValue(dokumentID, dokumentKundeLnr, lnr, QStringLiteral("Ersetzt"), ersetzt, 108, 109);
}

int TclsDokumentKundeUnterlage::SetErsetztManuell(int dokumentID, int dokumentKundeLnr, int lnr, bool ersetzt)
{
    return WriteValue(dokumentID, dokumentKundeLnr, lnr, QStringLiteral("ErsetztManuell"), ersetzt, 110, 111);
}

int TclsDokumentKundeUnterlage::SetMemo(int dokumentID, int dokumentKundeLnr, int lnr, const QString &memo)
{
    return WriteValue(dokumentID, dokumentKundeLnr, lnr, QStringLiteral("MemoUnterlage"), memo, 112, 113);
}

// An empty text can mean an empty memo, a missing paper or a failed read; the last two are also
// reported.
QString TclsDokumentKundeUnterlage::GetMemo(int dokumentID, int dokumentKundeLnr, int lnr)
{
    try {
        if (!LocatePaper(dokumentID, dokumentKundeLnr, lnr)) {
            ReportFatal(UnitDokumentKundeUnterlage, 114, paperKey(dokumentID, dokumentKundeLnr, lnr));
            return QString();
        }
        return textOf(*xQuery, QStringLiteral("MemoUnterlage"));
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDokumentKundeUnterlage, 115, paperKey(dokumentID, dokumentKundeLnr, lnr) + QLatin1Char(' ') + e.message());
        return QString();
    }
}

// Looks only at the current selection, so the wanted filter must be set first. A paper counts as
// open when neither Ersetzt nor ErsetztManuell is set: of three papers, one with the first flag
// and one with the second, one is left open and the result is true. An empty selection and a
// failed read also give true.
bool TclsDokumentKundeUnterlage::IsLast()
{
    RecordSet &q = *xQuery;
    try {
        // Counting walks the selection; the current paper stays current afterwards.
        const bool hadCurrent = q.hasCurrent();
        // The key has to be copied before the loop, because the walk leaves the query at the end
        // of the selection and the values could no longer be read from it.
        const QVariantList current = hadCurrent ? QVariantList{q.value(QStringLiteral("DokumentID")), q.value(QStringLiteral("DokumentKundeLnr")),
                                                               q.value(QStringLiteral("Lnr"))}
                                                : QVariantList{};
        int open = 0;
        for (bool ok = q.first(); ok; ok = q.next())
            if (!boolOf(q, QStringLiteral("Ersetzt")) && !boolOf(q, QStringLiteral("ErsetztManuell")))
                ++open;
        if (hadCurrent)
            LocatePaper(current[0].toInt(), current[1].toInt(), current[2].toInt());
        return open < 2;
    } catch (const DatabaseError &e) {
        ReportFatal(UnitDokumentKundeUnterlage, 124, e.message());
        return true;
    }
}

// Runs the statement again with the filter it has now. No database error is caught here, unlike in
// the methods that read or write a paper.
int TclsDokumentKundeUnterlage::Requery()
{
    xQuery->open();
    return 1;
}

int TclsDokumentKundeUnterlage::XMLExport(int aktionsnummer, const QHash<QPair<int, int>, pugi::xml_node> &customers, const QString &name)
{
    try {
        // One read for the whole run, in each customer's order of papers.
        RecordSet rows(xQuery->database(), QStringLiteral("DokumentKundeUnterlagenOfRun"),
                       QStringLiteral("SELECT * FROM DokumentKundeUnterlagen WHERE DokumentID IN "
                                      "(SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?) ORDER BY DokumentID, DokumentKundeLnr, Lnr"));
        rows.setCommandText(rows.commandText(), {aktionsnummer});
        rows.open();
        QHash<QPair<int, int>, int> counts;
        for (bool ok = rows.first(); ok; ok = rows.next()) {
            // The pair must be built in the same order as the keys of customers, letter first and
            // then line; a swapped pair would find no element or the wrong one.
            const QPair<int, int> customer{intOf(rows, QStringLiteral("DokumentID")), intOf(rows, QStringLiteral("DokumentKundeLnr"))};
            const pugi::xml_node element = customers.value(customer);
            // A customer without an element in the map yields an empty node, and its papers are
            // passed over without an error or a number.
            if (!element)
                continue;
            // Each customer counts from 0 because a new entry in counts starts there: its first
            // two papers get the suffixes 00000 and 00001. The padding keeps the names equally
            // long up to 99999.
            const QString rowName = name + QStringLiteral("%1").arg(counts[customer]++, 5, 10, QLatin1Char('0'));
            if (!XMLExportRow(rows, element, rowName))
                return ReportFatal(UnitDokumentKundeUnterlage, 121, rowName);
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDokumentKundeUnterlage, 122, e.message());
    }
    return 1;
}

// Returns -1 without a report when the parent has no element of that name, and 1 when the element
// is there but holds no papers. The first paper that cannot be imported ends the run and is
// reported by its element name.
int TclsDokumentKundeUnterlage::XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &name)
{
    const pugi::xml_node papers = parent.child(name.toUtf8().constData());
    if (!papers)
        return -1;
    for (pugi::xml_node child = papers.first_child(); child; child = child.next_sibling()) {
        // Comments and text between the elements are nodes as well and are not rows.
        if (child.type() != pugi::node_element)
            continue;
        // The key date as a date follows from the key date text, whatever the file says about it.
        pugi::xml_document row;
        // The date is changed in a copy of the row held by a document of its own, so the archive
        // itself stays as it was read.
        pugi::xml_node copy = row.append_copy(child);
        const QString stichtag = QString::fromUtf8(attributeOf(copy, "Stichtag").value());
        pugi::xml_attribute date = attributeOf(copy, "StichtagDate");
        if (!date)
            date = copy.append_attribute("StichtagDate");
        // An existing value is overwritten as well, so the two columns cannot contradict each
        // other. If the text gives no valid date, the attribute becomes empty.
        date.set_value(keyDateOf(stichtag).toString(QStringLiteral("dd.MM.yyyy")).toUtf8().constData());
        // The archive itself tells how its values are escaped.
        if (XMLImportRec(doc, copy, mShowError) != 1)
            return ReportFatal(UnitDokumentKundeUnterlage, 123, QString::fromUtf8(child.name()));
    }
    return 1;
}
