/*
 * Writes rows into one table: without key columns all are added, with them new keys are added and
 * known ones updated. The constructor loads the stored keys with their keep flags, and write
 * decides by them whether a row is queued, updated at once or left alone. Queued rows go out
 * together in flush, which write calls only when a statement is full. So finish has to follow the
 * last row, or the rest is never stored. A row the database refuses leaves as a RowError, and the
 * caller then ends its unit of work.
 */
#include "KeyedRowWriter.h"

#include "DatabaseError.h"
#include "DumpText.h"

#include <QSqlQuery>

using kelmirad::DatabaseError;

namespace {

const QString KeepColumn = QStringLiteral("Ber_DoNotRefreshOnImport");

// Below the fewest parameters a statement may bind on either database.
constexpr int MaxParameters = 999;

} // namespace

KeyedRowWriter::KeyedRowWriter(kelmirad::Database &db, const QString &table, const QList<int> &columns, const QList<int> &keys)
    : m_db(db), m_table(table), m_info(db.tableInfo(table)), m_columns(columns), m_keys(keys)
{
    if (m_info.isEmpty())
        throw DatabaseError(QStringLiteral("Tabelle %1 nicht vorhanden.").arg(table));
    QStringList written;
    QStringList sets;
    // Each index is a position in the incoming row and its entry the table column; a negative
    // entry is not written. m_keys holds positions too, and each must lead to a real column.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i) < 0)
            continue;
        written << m_info.columns.at(m_columns.at(i)).name;
        if (!m_keys.contains(i))
            sets << written.last() + QStringLiteral("=?");
    }
    // Twelve written columns give 999 / 12 = 83 rows per statement. The inner qMax prevents a
    // division by zero, the outer one keeps at least one row for very wide tables.
    m_perStatement = qMax(1, MaxParameters / qMax(1, int(written.size())));
    if (m_keys.isEmpty())
        return;

    QStringList keyColumns;
    QStringList where;
    for (const int k : m_keys) {
        keyColumns << m_info.columns.at(m_columns.at(k)).name;
        where << keyColumns.last() + QStringLiteral("=?");
    }
    // When the keys are the only columns written, the statement stays empty and update changes
    // nothing.
    if (!sets.isEmpty())
        m_updateStatement = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));

    // Tables without this column have no protected rows; where it exists, its value comes after
    // the keys in the result.
    const int keep = m_info.indexOf(KeepColumn);
    QStringList select = keyColumns;
    if (keep >= 0)
        select << m_info.columns.at(keep).name;
    QSqlQuery stored = m_db.exec(QStringLiteral("SELECT %1 FROM %2").arg(select.join(QLatin1Char(',')), m_table));
    while (stored.next()) {
        // As wide as an incoming row with only the key positions filled, because keyText looks
        // values up by position.
        QVariantList values(m_columns.size());
        for (int i = 0; i < m_keys.size(); ++i) {
            const int column = m_columns.at(m_keys.at(i));
            values[m_keys.at(i)] = kelmirad::Database::normalise(stored.value(i), m_info.columns.at(column).type);
        }
        m_stored.insert(keyText(values), keep >= 0 && kelmirad::Database::normalise(stored.value(int(m_keys.size())), QMetaType::Bool).toBool());
    }
}

// Quoting and the closing ";" keep joined text keys apart: a;b with c gives "a;b";"c"; while a
// with b;c gives "a";"b;c";.
QString KeyedRowWriter::keyText(const QVariantList &values) const
{
    // Read values and stored ones meet in the column's type (a date-time arrives as its text).
    QString text;
    for (const int k : m_keys)
        text += DumpText::formatValue(kelmirad::Database::normalise(values.at(k), m_info.columns.at(m_columns.at(k)).type));
    return text;
}

KeyedRowWriter::Outcome KeyedRowWriter::write(const QVariantList &values, const QString &label)
{
    if (m_keys.isEmpty()) {
        m_pending << values;
        m_pendingLabels << label;
        if (m_pending.size() >= m_perStatement)
            flush();
        return Outcome::Added;
    }
    const QString key = keyText(values);
    const auto found = m_stored.constFind(key);
    if (found == m_stored.constEnd()) {
        // Known from now on, though perhaps still queued, so a second row with this key becomes an
        // update. The flag is false even if the row itself sets the keep column.
        m_stored.insert(key, false);
        m_pendingKeys.insert(key);
        m_pending << values;
        m_pendingLabels << label;
        if (m_pending.size() >= m_perStatement)
            flush();
        return Outcome::Added;
    }
    // A protected row is left before any statement runs.
    if (found.value())
        return Outcome::Kept;
    // A key met twice in one file: the first row must be stored before the second changes it.
    if (m_pendingKeys.contains(key))
        flush();
    update(values, label);
    return Outcome::Updated;
}

void KeyedRowWriter::update(const QVariantList &values, const QString &label)
{
    if (m_updateStatement.isEmpty())
        return;
    // The order must match the placeholders: first the SET values by position, then the keys in
    // the order of m_keys.
    QVariantList params;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i) >= 0 && !m_keys.contains(i))
            params << values.at(i);
    for (const int k : m_keys)
        params << values.at(k);
    // A refused row ends the caller's unit of work: no savepoint needed.
    QString reason;
    try {
        // An update that hits no row is reported as a refusal instead of passing unnoticed.
        if (m_db.execPrepared(m_updateStatement, params).numRowsAffected() == 0)
            reason = QStringLiteral("Der Datensatz wurde inzwischen gelöscht.");
    } catch (const DatabaseError &e) {
        reason = e.message();
    }
    if (!reason.isEmpty())
        throw RowError{label, values, false, reason};
}

void KeyedRowWriter::flush()
{
    if (m_pending.isEmpty())
        return;
    QList<int> all;
    for (int i = 0; i < m_pending.size(); ++i)
        all << i;
    // The savepoint bounds the joint insert, so that after a refusal the same rows can be tried
    // singly within the caller's unit of work.
    try {
        kelmirad::Savepoint unit(m_db);
        insert(all);
        unit.commit();
    } catch (const DatabaseError &) {
        // Row by row, so that the message names the row the database refused.
        for (const int i : all) {
            try {
                kelmirad::Savepoint unit(m_db);
                insert({i});
                unit.commit();
            } catch (const DatabaseError &e) {
                throw RowError{m_pendingLabels.at(i), m_pending.at(i), true, e.message()};
            }
        }
        // Reached when each row was accepted alone although the joint statement failed; the first
        // error is then passed on.
        throw;
    }
    // Emptied only after success: when an exception leaves this method, the queue still holds its
    // rows. The keys remain in m_stored, so later duplicates still become updates.
    m_pending.clear();
    m_pendingLabels.clear();
    m_pendingKeys.clear();
}

void KeyedRowWriter::insert(const QList<int> &rows)
{
    QStringList names;
    for (const int column : m_columns)
        if (column >= 0)
            names << m_info.columns.at(column).name;
    // Two rows of three columns become (?,?,?),(?,?,?), and the parameters follow row by row in
    // the same column order.
    const QString row = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QVariantList params;
    params.reserve(rows.size() * names.size());
    for (const int r : rows)
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i) >= 0)
                params << m_pending.at(r).at(i);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                            .arg(m_table, names.join(QLatin1Char(',')), QStringList(rows.size(), row).join(QLatin1Char(',')));
    m_db.execPrepared(sql, params);
}

void KeyedRowWriter::finish()
{
    // The last rows, too few for a full statement, have to be stored before the counters are
    // advanced.
    flush();
    try {
        m_db.advanceCounters(m_table);
    } catch (const DatabaseError &e) {
        // No single row is to blame here, so label and values stay empty.
        throw RowError{QString(), {}, true, e.message()};
    }
}
