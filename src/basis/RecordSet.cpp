/*
 * Reads the whole result of a query into memory, lets callers walk, filter and search it, and
 * writes single changes back to one table. m_rows holds the rows read, m_view the indexes of those
 * that pass the filter, and m_pos counts in m_view, not in m_rows. A change works on a copy:
 * append or edit fills m_buffer, setValue alters it and marks m_modified, and post sends the
 * statement first and touches m_rows only when that has succeeded. Field names are resolved
 * against the list that open or openStructure builds; fetch opens the set itself where it has to.
 */
#include "RecordSet.h"

#include "tools.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace kelmirad {

namespace {

QString firstTableOf(const QString &sql)
{
    // Takes the first plain identifier that follows a FROM: "SELECT * FROM Orders o JOIN Items i"
    // gives Orders. A bracket after FROM does not match, so the search goes on to the FROM inside
    // the subselect.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

RecordSet::RecordSet(Database &db, const QString &name, const QString &commandText)
    : m_db(db), m_name(name), m_commandText(commandText), m_statementTable(firstTableOf(commandText))
{
}

void RecordSet::setCommandText(const QString &sql, const QVariantList &parameters)
{
    // The search through the text is repeated only for a different statement; opening the same one
    // with other values keeps the table found before.
    if (sql != m_commandText)
        m_statementTable = firstTableOf(sql);
    m_commandText = sql;
    m_parameters = parameters;
}

QString RecordSet::updateTable() const
{
    return m_updateTable.isEmpty() ? m_statementTable : m_updateTable;
}

QStringList RecordSet::keyFields() const
{
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    // Without keys set on the record set, the primary key of the table counts. It can be empty,
    // which keyValues turns into an error.
    return m_db.tableInfo(updateTable()).primaryKey;
}

void RecordSet::readFields(const QSqlRecord &record)
{
    // A statement opened again has the columns it had until the tables change (the database
    // counts that); working them out anew would cost more than reading the row that table
    // classes select by key.
    if (m_cachedFieldsStatement == m_commandText && m_cachedGeneration == m_db.generation() && m_cachedFields.size() == record.count()) {
        m_fields = m_cachedFields;
        m_fieldIndex = m_cachedFieldIndex;
        m_fieldIndexSpelled = m_cachedFieldIndexSpelled;
        return;
    }
    const TableInfo &table = m_db.tableInfo(updateTable());
    // The columns may differ from now on, so a prepared INSERT shape no longer fits. An empty
    // rowStatement makes insertBuffer build a new one.
    m_insertShape = RowShape();
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldIndexSpelled.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        Field field;
        // A column of the table takes its spelling and type from the schema. Others, such as
        // computed ones, keep the driver's type and are left out of INSERT statements by
        // writtenColumns.
        const int t = table.indexOf(f.name());
        field.inTable = t >= 0;
        if (field.inTable) {
            field.name = table.columns[t].name;
            field.type = table.columns[t].type;
        } else {
            field.name = m_db.spelling(f.name());
            field.type = QMetaType::Type(f.metaType().id());
        }
        m_fieldIndex.insert(field.name.toLower(), int(m_fields.size()));
        m_fieldIndexSpelled.insert(field.name, int(m_fields.size()));
        m_fields << field;
    }
    // Kept in members of their own because close() empties the live field list and both indexes
    // before each open.
    m_cachedFieldsStatement = m_commandText;
    m_cachedGeneration = m_db.generation();
    m_cachedFields = m_fields;
    m_cachedFieldIndex = m_fieldIndex;
    m_cachedFieldIndexSpelled = m_fieldIndexSpelled;
}

void RecordSet::open()
{
    close();
    // Table classes select again and again with the same statement and other values.
    QSqlQuery planned;
    // The query is bound by reference either to the local planned, which is declared outside the
    // expression so that it lives as long as the loop below, or to the prepared one that the
    // database object holds.
    QSqlQuery &query = m_planEachOpen ? (planned = m_db.exec(m_commandText, m_parameters)) : m_db.execPrepared(m_commandText, m_parameters);
    readFields(query.record());
    const int n = int(m_fields.size());
    while (query.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = Database::normalise(query.value(i), m_fields[i].type);
        m_rows.append(std::move(row));
        // While the callback runs, the state is still Closed and m_view is empty; the rows become
        // reachable only after the last one has been read.
        if (whileReading)
            whileReading();
    }
    m_state = State::Browse;
    rebuildView();
}

void RecordSet::openStructure()
{
    close();
    // Wrapping keeps ORDER BY and GROUP BY of the command valid while no row is read.
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT * FROM (") + m_commandText + QStringLiteral(") AS structure_only WHERE 1 = 0"),
                                m_parameters);
    // The field list is complete although no row was read, so append() works on the set
    // afterwards.
    readFields(query.record());
    m_state = State::Browse;
    rebuildView();
}

void RecordSet::close()
{
    // Filter, statement, parameters and cached fields survive. The next open therefore applies the
    // same filter again through rebuildView.
    m_rows.clear();
    m_view.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldIndexSpelled.clear();
    m_buffer.clear();
    m_modified.clear();
    m_pos = -1;
    m_state = State::Closed;
}

int RecordSet::fieldIndex(const QString &name) const
{
    // Callers mostly spell the column as the schema does; that needs no lower-case copy.
    const auto spelled = m_fieldIndexSpelled.constFind(name);
    if (spelled != m_fieldIndexSpelled.constEnd())
        return spelled.value();
    // The fallback ignores case and surrounding blanks; -1 means there is no such field.
    return m_fieldIndex.value(name.trimmed().toLower(), -1);
}

QStringList RecordSet::fieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields)
        names << f.name;
    return names;
}

// Puts the position on the first visible row. With an empty view, 0 equals the size, so eof() is
// true and there is no current row.
void RecordSet::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_filter.isEmpty() || matchesFilter(m_rows[i]))
            m_view.append(i);
    m_pos = 0;
}

// All conditions must hold. A condition on a field that the present statement does not have hides
// every row.
bool RecordSet::matchesFilter(const QVector<QVariant> &row) const
{
    for (const auto &condition : m_filter) {
        const int i = fieldIndex(condition.first);
        if (i < 0 || !sameValue(row[i], condition.second))
            return false;
    }
    return true;
}

void RecordSet::setFilter(const Conditions &conditions)
{
    // All names are checked before anything is assigned, so an unknown field throws and leaves the
    // old filter in force.
    for (const auto &condition : conditions)
        requireField(condition.first);
    m_filter = conditions;
    rebuildView();
}

void RecordSet::clearFilter()
{
    // Without a filter every row is in the view already; going through them all again would
    // make appending a row cost more the more rows the query holds.
    if (m_filter.isEmpty()) {
        m_pos = 0;
        return;
    }
    m_filter.clear();
    rebuildView();
}

bool RecordSet::first()
{
    m_pos = 0;
    return hasCurrent();
}

bool RecordSet::last()
{
    m_pos = int(m_view.size()) - 1;
    // On an empty view the size less one is -1; 0 is used instead so that eof() holds there too.
    if (m_pos < 0)
        m_pos = 0;
    return hasCurrent();
}

bool RecordSet::next()
{
    // The position stops one past the last row, and prior() stops at -1. With three rows it stays
    // between -1 and 3, so one step back from either end reaches a row again.
    if (m_pos < m_view.size())
        ++m_pos;
    return hasCurrent();
}

bool RecordSet::prior()
{
    if (m_pos >= 0)
        --m_pos;
    return hasCurrent();
}

bool RecordSet::eof() const
{
    return m_pos >= m_view.size();
}

bool RecordSet::bof() const
{
    // True only in front of the first row or on an empty view; standing on the first row is not
    // bof.
    return m_pos < 0 || m_view.isEmpty();
}

bool RecordSet::hasCurrent() const
{
    return m_pos >= 0 && m_pos < m_view.size();
}

QVector<QVariant> &RecordSet::currentRow()
{
    if (!hasCurrent())
        throw DatabaseError(QStringLiteral("%1: kein aktueller Datensatz").arg(m_name));
    return m_rows[m_view[m_pos]];
}

const QVector<QVariant> &RecordSet::currentRow() const
{
    if (!hasCurrent())
        throw DatabaseError(QStringLiteral("%1: kein aktueller Datensatz").arg(m_name));
    return m_rows[m_view[m_pos]];
}

int RecordSet::requireField(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DatabaseError(QStringLiteral("%1: Feld '%2' nicht gefunden").arg(m_name, field));
    return i;
}

QVariant RecordSet::value(const QString &field) const
{
    return value(requireField(field));
}

QVariant RecordSet::value(int index) const
{
    // During a change the buffer is read, so a caller filling in a row sees the values it has just
    // set. Otherwise a missing current row throws.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.at(index);
    return currentRow().at(index);
}

QString RecordSet::displayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        // Milliseconds are kept where there are any: archived run times and durations read back equal.
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a plain date and the time is left out of the
        // text.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(dt.time().msec() ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz") : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
        // Fifteen significant digits hide the rounding of binary fractions: 0.1 + 0.2 shows as
        // 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString RecordSet::text(int index) const
{
    return displayText(value(index));
}

// Turns a value into the type of its field before it enters the buffer. Text is checked here, so
// that input which is no number or date raises an error naming the field. Nulls become nulls of
// the field's type.
QVariant RecordSet::coerce(const QVariant &value, int index) const
{
    const Field &field = m_fields[index];
    if (value.isNull())
        return QVariant(QMetaType(field.type));
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        bool ok = true;
        switch (field.type) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            // Blank text in a numeric field means null, not zero and not an error.
            if (s.isEmpty())
                return QVariant(QMetaType(field.type));
            if (field.type == QMetaType::Double) {
                QString d = s;
                d.replace(QLatin1Char(','), QLatin1Char('.'));
                const double x = d.toDouble(&ok);
                if (ok)
                    return QVariant(x);
            } else {
                const qlonglong x = s.toLongLong(&ok);
                if (ok)
                    return field.type == QMetaType::Int ? QVariant(int(x)) : QVariant(x);
            }
            throw DatabaseError(QStringLiteral("Ungültige Zahl '%1' für Feld %2").arg(s, field.name));
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            const QVariant v = Database::normalise(value, field.type);
            // A result of another type than the field's shows that the text could not be read as a
            // date. Blank text is exempt and passes as normalise returns it.
            if (!s.isEmpty() && v.typeId() != field.type)
                throw DatabaseError(QStringLiteral("Ungültiges Datum '%1' für Feld %2").arg(s, field.name));
            return v;
        }
        default:
            break;
        }
    }
    return Database::normalise(value, field.type);
}

void RecordSet::setValue(const QString &field, const QVariant &value)
{
    setValue(requireField(field), value);
}

void RecordSet::setValue(int index, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError(QStringLiteral("%1: Datensatz ist nicht im Bearbeitungsmodus").arg(m_name));
    // coerce may throw; the column is marked only after it has succeeded. Setting a value equal to
    // the old one marks it as well, so it is written too.
    m_buffer[index] = coerce(value, index);
    m_modified[index] = true;
}

bool RecordSet::sameValue(const QVariant &a, const QVariant &b, Qt::CaseSensitivity texts)
{
    // Unlike in SQL, two nulls are equal here; a null never equals a value, not even empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (IsNumberValue(a) && IsNumberValue(b))
        return a.toDouble() == b.toDouble();
    // One date-time is enough for both sides to be compared as such; a plain date then counts as
    // its midnight.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (texts == Qt::CaseSensitive)
        return a.toString() == b.toString();
    return SameTextIgnoringCase(a.toString(), b.toString());
}

// Searches the view from its first row, whatever the present position, so rows hidden by the
// filter are not found. Without a match the position stays where it was.
bool RecordSet::locate(const QStringList &fields, const QVariantList &values, Qt::CaseSensitivity texts)
{
    if (fields.size() != values.size())
        throw DatabaseError(QStringLiteral("%1: Anzahl der Schlüsselwerte passt nicht").arg(m_name));
    QVector<int> indexes;
    for (const QString &f : fields)
        indexes << requireField(f);
    for (int v = 0; v < m_view.size(); ++v) {
        const QVector<QVariant> &row = m_rows[m_view[v]];
        bool match = true;
        for (int k = 0; k < indexes.size() && match; ++k)
            match = sameValue(row[indexes[k]], values[k], texts);
        if (match) {
            m_pos = v;
            return true;
        }
    }
    return false;
}

bool RecordSet::fetch(const QStringList &fields, const QVariantList &values)
{
    const QString table = updateTable();
    if (fields.size() != values.size() || fields.isEmpty() || table.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Anzahl der Schlüsselwerte passt nicht").arg(m_name));
    // A change begun but not posted is dropped, since the position is about to move.
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    QStringList where;
    for (const QString &f : fields)
        where << f + QStringLiteral("=?");
    const QString condition = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));

    QStringList columns;
    for (const Field &f : m_fields)
        columns << f.name;
    const bool inTable = std::all_of(m_fields.cbegin(), m_fields.cend(), [](const Field &f) { return f.inTable; });
    // Re-reading in place needs an open set whose columns all belong to the table, and the row
    // among those visible. Otherwise the statement is replaced by one that selects just this key,
    // and the former selection is gone.
    if (m_state == State::Closed || !inTable || !locate(fields, values, Qt::CaseSensitive)) {
        setCommandText(QStringLiteral("SELECT *") + condition, values);
        open();
        return locate(fields, values, Qt::CaseSensitive);
    }
    // The row held is read again in its place, so that a walk through the selection goes on.
    QSqlQuery &query = m_db.execPrepared(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + condition, values);
    const bool found = query.next();
    // The locate in the condition above has already moved m_pos to the row, so this is the one to
    // refresh.
    const int rowIndex = m_view[m_pos];
    if (found) {
        QVector<QVariant> &row = m_rows[rowIndex];
        for (int i = 0; i < m_fields.size(); ++i)
            row[i] = Database::normalise(query.value(i), m_fields[i].type);
    }
    // The prepared query belongs to the database object and is used again; finishing it releases
    // the result that was not read to its end.
    query.finish();
    if (found)
        return true;
    // Deleted meanwhile: it leaves the selection as a row deleted here does.
    m_rows.remove(rowIndex);
    m_view.remove(m_pos);
    // m_view holds indexes into m_rows, and those behind the removed row have moved up by one.
    // With a view of 1, 3, 4 and row 3 removed, 1 and 4 remain, and the 4 becomes 3.
    for (int &v : m_view)
        if (v > rowIndex)
            --v;
    return false;
}

void RecordSet::append()
{
    if (m_state == State::Closed)
        throw DatabaseError(QStringLiteral("%1: Abfrage ist nicht geöffnet").arg(m_name));
    if (m_state != State::Browse)
        cancel();
    // Saved after the cancel above, which may itself have put back the position from an earlier
    // append.
    m_positionBeforeInsert = m_pos;
    m_buffer = QVector<QVariant>(m_fields.size());
    m_modified = QVector<bool>(m_fields.size(), false);
    for (int i = 0; i < m_fields.size(); ++i)
        m_buffer[i] = QVariant(QMetaType(m_fields[i].type));
    // The state has to change before the defaults are set, because setValue refuses to work
    // outside Edit and Insert. Defaults count as modified and so go into the INSERT; those for
    // fields the query lacks are skipped.
    m_state = State::Insert;
    for (auto it = m_newRowDefaults.constBegin(); it != m_newRowDefaults.constEnd(); ++it) {
        const int i = fieldIndex(it.key());
        if (i >= 0)
            setValue(i, it.value());
    }
}

void RecordSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Throws without a current row, before the state has changed.
    m_buffer = currentRow();
    m_modified = QVector<bool>(m_fields.size(), false);
    m_state = State::Edit;
}

void RecordSet::cancel()
{
    // Only an insert restores the position; an edit never left its row. In Browse or Closed the
    // call merely empties the buffers.
    if (m_state == State::Insert)
        m_pos = m_positionBeforeInsert;
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
}

// The query must select every key column, otherwise requireField throws.
QVariantList RecordSet::keyValues(const QVector<QVariant> &row, QStringList *keyColumns) const
{
    const QStringList keys = keyFields();
    if (keys.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Tabelle %2 hat keinen Schlüssel").arg(m_name, updateTable()));
    QVariantList values;
    for (const QString &k : keys) {
        values << row[requireField(k)];
        *keyColumns << k;
    }
    return values;
}

QVector<bool> RecordSet::writtenColumns() const
{
    QVector<bool> written(m_fields.size(), false);
    for (int i = 0; i < m_fields.size(); ++i)
        written[i] = m_modified[i] && m_fields[i].inTable;
    return written;
}

// A new row goes to the end of m_rows, whatever ORDER BY the statement has. If the filter excludes
// it, it is held but not visible, and the position returns to where it was before the insert.
void RecordSet::keepInserted(const QVector<QVariant> &row)
{
    m_rows.append(row);
    if (m_filter.isEmpty() || matchesFilter(row)) {
        m_view.append(int(m_rows.size()) - 1);
        m_pos = int(m_view.size()) - 1;
    } else {
        m_pos = m_positionBeforeInsert;
    }
}

void RecordSet::insertBuffer()
{
    const QVector<bool> written = writtenColumns();
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i)
        if (written[i])
            params << m_buffer[i];
    // A table class appends its rows with the same columns each time; the statement is built once.
    const QString table = updateTable();
    // The statement is rebuilt when the set of written columns or the table differs, or after
    // readFields has emptied the shape.
    if (written != m_insertColumns || table != m_insertShape.table || m_insertShape.rowStatement.isEmpty()) {
        QStringList columns;
        for (int i = 0; i < m_fields.size(); ++i)
            if (written[i])
                columns << m_fields[i].name;
        m_insertShape = Database::rowShape(table, columns);
        m_insertColumns = written;
    }
    m_db.insertRows(m_insertShape, params);
    // The row is kept as the buffer has it; columns that were not written stay null here, whatever
    // the database puts in them.
    keepInserted(m_buffer);
}

// Builds each row through the normal insert buffer, so defaults and coerce apply, but sends
// nothing until all rows are complete. An exception from setValues therefore leaves both database
// and m_rows unchanged.
void RecordSet::appendRows(int count, const std::function<void(int)> &setValues)
{
    if (count <= 0)
        return;
    QVector<QVector<QVariant>> rows;
    QVector<bool> written;
    for (int i = 0; i < count; ++i) {
        append();
        try {
            setValues(i);
            // All rows share one shape, so each must set the same columns as the first.
            if (i == 0)
                written = writtenColumns();
            else if (writtenColumns() != written)
                throw DatabaseError(QStringLiteral("%1: Die Zeilen setzen verschiedene Spalten.").arg(m_name));
        } catch (...) {
            cancel();
            throw;
        }
        // Copied before cancel() empties the buffer; the cancel also puts the position back for
        // the next append.
        rows << m_buffer;
        cancel();
    }
    QStringList columns;
    for (int i = 0; i < m_fields.size(); ++i)
        if (written[i])
            columns << m_fields[i].name;
    QVariantList params;
    params.reserve(rows.size() * columns.size());
    // The values lie flat, row after row in column order: three rows of two columns give six
    // parameters.
    for (const QVector<QVariant> &row : rows)
        for (int i = 0; i < m_fields.size(); ++i)
            if (written[i])
                params << row[i];
    m_db.insertRows(Database::rowShape(updateTable(), columns), params);
    m_positionBeforeInsert = m_pos;
    for (const QVector<QVariant> &row : rows)
        keepInserted(row);
}

void RecordSet::updateBuffer()
{
    QVector<QVariant> &row = currentRow();
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_modified[i])
            continue;
        sets << m_fields[i].name + QStringLiteral("=?");
        params << m_buffer[i];
    }
    // An edit that set nothing sends no statement.
    if (!sets.isEmpty()) {
        QStringList keyColumns;
        // The key comes from the row as read, not from the buffer, so a changed key column still
        // finds its old record.
        const QVariantList keys = keyValues(row, &keyColumns);
        QStringList where;
        for (const QString &k : keyColumns)
            where << k + QStringLiteral("=?");
        // Key values follow the new values because the placeholders stand in that order: SET
        // a=?,b=? WHERE id=? takes a, b, id.
        params += keys;
        const QString sql = QStringLiteral("UPDATE ") + updateTable() + QStringLiteral(" SET ")
                            + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        QSqlQuery &q = m_db.execPrepared(sql, params);
        // Only a count of 0 is an error; Qt reports -1 when the number cannot be determined. The
        // throw comes before the row in memory is replaced.
        if (q.numRowsAffected() == 0)
            throw DatabaseError(QStringLiteral("%1: Der Datensatz wurde nicht gefunden; er wurde inzwischen geändert oder gelöscht.").arg(m_name));
    }
    row = m_buffer;
}

// If the statement fails, the exception leaves state and buffer as they are, so the caller can
// correct and post again or has to cancel; write() does the latter.
void RecordSet::post()
{
    if (m_state == State::Insert)
        insertBuffer();
    else if (m_state == State::Edit)
        updateBuffer();
    else
        return;
    m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
}

// A database error is returned to the caller, any other exception passes through. In both cases
// the change is discarded first, so the set is not left in Edit or Insert.
std::optional<DatabaseError> RecordSet::write(Write mode, const std::function<void()> &setValues)
{
    try {
        if (mode == Write::Append)
            append();
        else
            edit();
        setValues();
        post();
    } catch (const DatabaseError &e) {
        cancel();
        return e;
    } catch (...) {
        cancel();
        throw;
    }
    return std::nullopt;
}

void RecordSet::remove()
{
    // An open change is dropped first. After an append this brings back the earlier position, and
    // the row there is the one deleted.
    if (m_state != State::Browse)
        cancel();
    const QVector<QVariant> &row = currentRow();
    QStringList keyColumns;
    const QVariantList keys = keyValues(row, &keyColumns);
    QStringList where;
    for (const QString &k : keyColumns)
        where << k + QStringLiteral("=?");
    m_db.execPrepared(QStringLiteral("DELETE FROM ") + updateTable() + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), keys);
    // The row leaves memory only after the DELETE has gone through. m_pos keeps its number and so
    // stands on the following row, or at eof() after the last; a loop that deletes must not call
    // next() as well.
    const int rowIndex = m_view[m_pos];
    m_rows.remove(rowIndex);
    m_view.remove(m_pos);
    for (int &v : m_view)
        if (v > rowIndex)
            --v;
}

} // namespace kelmirad
