/*
 * Looks up and maintains the list of blocked persons over a query that belongs to the caller and
 * must outlive the object. SelectBy replaces the statement and stops on the first match; the
 * single lookup, Save and the deletions then work on that row.
 */
#include "clsSperrPerson.h"

#include "Clock.h"
#include "tools.h"

using kelmirad::RecordSet;

TSperrPerson::TSperrPerson(RecordSet &query) : xQuery(query)
{
}

bool TSperrPerson::SelectBy(const QString &column, const QVariant &value)
{
    // Always read afresh: another workstation may have changed the list meanwhile.
    xQuery.close();
    // The column name is part of the statement because a placeholder can only stand for a value,
    // so callers pass fixed names. The order by ID makes the lowest ID the row that counts.
    xQuery.setCommandText(QStringLiteral("SELECT * FROM SperrPerson WHERE ") + column + QStringLiteral("=? ORDER BY ID"), {value});
    xQuery.open();
    return xQuery.first();
}

TSperrAktion TSperrPerson::GetSperrAktion(qint64 personennummer)
{
    if (!SelectBy(QStringLiteral("Personennummer"), personennummer))
        return saDoNothing;
    return TSperrAktion(xQuery.value(QStringLiteral("SperrAktion")).toInt());
}

QHash<qint64, TSperrAktion> TSperrPerson::GetSperrAktionen()
{
    xQuery.close();
    xQuery.setCommandText(QStringLiteral("SELECT * FROM SperrPerson ORDER BY ID"));
    xQuery.open();
    QHash<qint64, TSperrAktion> actions;
    for (bool more = xQuery.first(); more; more = xQuery.next()) {
        const QVariant personennummer = xQuery.value(QStringLiteral("Personennummer"));
        // The first entry wins, as in GetSperrAktion. Rows without a number are skipped: they
        // would convert to 0, which a single lookup of 0 does not match.
        if (!personennummer.isNull() && !actions.contains(personennummer.toLongLong()))
            actions.insert(personennummer.toLongLong(), TSperrAktion(xQuery.value(QStringLiteral("SperrAktion")).toInt()));
    }
    return actions;
}

void TSperrPerson::Save(qint64 personennummer, const QString &bezeichnung, TSperrAktion aktion)
{
    if (SelectBy(QStringLiteral("Personennummer"), personennummer)) {
        // An existing entry keeps its Datum and Benutzer; only a new one is stamped.
        xQuery.edit();
    } else {
        QString user, domain, computer;
        GetUserDomain(user, domain, computer);
        xQuery.append();
        xQuery.setValue(QStringLiteral("Datum"), kelmirad::programClock().now());
        xQuery.setValue(QStringLiteral("Benutzer"), user);
    }
    try {
        xQuery.setValue(QStringLiteral("Personennummer"), personennummer);
        xQuery.setValue(QStringLiteral("Bezeichnung"), bezeichnung);
        xQuery.setValue(QStringLiteral("SperrAktion"), int(aktion));
        xQuery.post();
    } catch (...) {
        // The unfinished edit or append is dropped before the error goes on to the caller.
        xQuery.cancel();
        throw;
    }
}

void TSperrPerson::Delete(int id)
{
    if (SelectBy(QStringLiteral("ID"), id))
        xQuery.remove();
}

void TSperrPerson::DeletePersnummer(qint64 personennummer)
{
    if (SelectBy(QStringLiteral("Personennummer"), personennummer))
        xQuery.remove();
}
