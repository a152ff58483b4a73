/*
 * Routes an organisational unit to an adviser by pattern rules. The rules are read from the
 * BeraterChange table into xRules and sorted there, and Match and the GetFirst/GetNext walk use
 * only this list. Append, Edit and Delete write through the query and then call ReadRules, so the
 * list follows the table. List narrows the selection for a moment and must restore it, because
 * Match would otherwise see one adviser's rules only.
 */
#include "clsBeraterChange.h"

#include "clsError.h"
#include "tools.h"

#include <algorithm>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsBeraterChange *cBeraterChange = nullptr;

namespace {

const QString ColumnGST = QStringLiteral("EMPF_GST");
const QString ColumnSC = QStringLiteral("EMPF_SC");
const QString ColumnBP = QStringLiteral("EMPF_BP");
const QString ColumnBeraterNr = QStringLiteral("BeraterNr");

// Descending text order, compared character by character as stored.
bool ruleBefore(const TBeraterChangeRec &a, const TBeraterChangeRec &b)
{
    // A lower level counts only when the levels above are equal, so the branch outweighs the
    // service centre and that outweighs the position.
    if (a.gst != b.gst)
        return a.gst > b.gst;
    if (a.sc != b.sc)
        return a.sc > b.sc;
    return a.bp > b.bp;
}

// Compares as text, not as numbers: "5" does not match "05". Only the rule's side is trimmed, so
// the caller must pass its parts without blanks and zero-filled.
bool partMatches(const QString &rulePart, const QString &part)
{
    const QString pattern = rulePart.trimmed();
    return pattern == QLatin1String("*") || pattern == part;
}

} // namespace

TclsBeraterChange::TclsBeraterChange(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM BeraterChange"), QString(), QStringLiteral("BeraterChange"))
{
    AddOrder(ColumnGST, true);
    AddOrder(ColumnSC, true);
    AddOrder(ColumnBP, true);
    BuildSQL();
    ReadRules();
}

int TclsBeraterChange::FetchData(TBeraterChangeRec &rec)
{
    try {
        rec.gst = xQuery->value(ColumnGST).toString();
        rec.sc = xQuery->value(ColumnSC).toString();
        rec.bp = xQuery->value(ColumnBP).toString();
        rec.beraternr = xQuery->value(ColumnBeraterNr).toInt();
    } catch (const DatabaseError &) {
        return -1;
    }
    return 1;
}

// Also resets xNext, so a change to the rules during a GetFirst/GetNext walk makes the walk start
// over. A closed query leaves the list empty, and then Match finds nothing.
void TclsBeraterChange::ReadRules()
{
    xRules.clear();
    xNext = 0;
    if (!xQuery->isOpen())
        return;
    for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
        TBeraterChangeRec rec;
        if (FetchData(rec) == 1)
            xRules.push_back(rec);
    }
    std::stable_sort(xRules.begin(), xRules.end(), ruleBefore);
}

int TclsBeraterChange::GetFirst(TBeraterChangeRec &rec)
{
    xNext = 0;
    return GetNext(rec);
}

int TclsBeraterChange::GetNext(TBeraterChangeRec &rec)
{
    // At the end `rec` keeps its former content, so callers must go by the result.
    if (xNext >= xRules.size())
        return 0;
    rec = xRules[xNext++];
    return 1;
}

// Searches for the pattern as stored, where "*" is an ordinary character and not a wildcard. On
// success the query stands on the rule, as Edit and Delete need it.
bool TclsBeraterChange::LocateRule(const TBeraterChangeRec &rec)
{
    return xQuery->locate({ColumnGST, ColumnSC, ColumnBP}, {rec.gst, rec.sc, rec.bp});
}

int TclsBeraterChange::Append(const TBeraterChangeRec &rec)
{
    const auto failed = xQuery->write(RecordSet::Write::Append, [&] {
        xQuery->setValue(ColumnGST, rec.gst);
        xQuery->setValue(ColumnSC, rec.sc);
        xQuery->setValue(ColumnBP, rec.bp);
        xQuery->setValue(ColumnBeraterNr, rec.beraternr);
    });
    if (failed)
        return -1;
    ReadRules();
    return 1;
}

// The pattern only identifies the rule; the adviser number is the one column changed. Moving a
// rule to another pattern takes Delete and Append.
int TclsBeraterChange::Edit(const TBeraterChangeRec &rec)
{
    try {
        if (!LocateRule(rec))
            return 1;
        xQuery->edit();
        xQuery->setValue(ColumnBeraterNr, rec.beraternr);
        xQuery->post();
    } catch (const DatabaseError &) {
        xQuery->cancel();
        return -1;
    }
    ReadRules();
    return 1;
}

int TclsBeraterChange::Delete(const TBeraterChangeRec &rec)
{
    try {
        if (!LocateRule(rec))
            return 1;
        xQuery->remove();
    } catch (const DatabaseError &) {
        return -1;
    }
    ReadRules();
    return 1;
}

int TclsBeraterChange::Exists(const TBeraterChangeRec &rec)
{
    try {
        return LocateRule(rec) ? 1 : -1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

// The first hit wins, so the result depends on the order set by ReadRules. The rule's adviser
// number is split into the three results, which stay untouched when no rule matches.
int TclsBeraterChange::Match(const TBeraterChangeRec &rec, int &gst, int &sc, int &bp)
{
    // The rules as read; letter building asks several times per host row.
    for (const TBeraterChangeRec &rule : xRules) {
        if (partMatches(rule.gst, rec.gst) && partMatches(rule.sc, rec.sc) && partMatches(rule.bp, rec.bp)) {
            SplitBeraterKey2(rule.beraternr, gst, sc, bp);
            return 1;
        }
    }
    return 0;
}

int TclsBeraterChange::Requery()
{
    BuildSQL();
    ReadRules();
    return 1;
}

int TclsBeraterChange::List(int beraternr, QStringList &list)
{
    list.clear();
    // Letter building routes by the rules of every adviser: they are read again afterwards.
    const auto readAll = [this] {
        // The filter has to go before BuildSQL, or the selection would be read again in its
        // narrowed form.
        RemoveFilter(ColumnBeraterNr);
        const int built = BuildSQL();
        ReadRules();
        return built;
    };
    int result = 1;
    AddFilterInt(ColumnBeraterNr, beraternr);
    try {
        if (BuildSQL() < 0) {
            result = -1;
        } else {
            ReadRules();
            for (const TBeraterChangeRec &rule : xRules)
                list << rule.gst + QLatin1Char(' ') + rule.sc + QLatin1Char(' ') + rule.bp;
        }
    } catch (...) {
        // The narrowed read raised its report, which the user is to see rather than another one.
        const NonInteractiveScope quiet;
        readAll();
        throw;
    }
    // Runs also after a failed narrowed read, since the filter is still set then. If only this
    // restoring read fails, the result is -1 although `list` is already filled.
    if (readAll() < 0)
        result = -1;
    return result;
}
