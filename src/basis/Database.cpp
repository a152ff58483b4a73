/*
 * Wraps one named Qt connection: it runs statements, caches prepared ones and table layouts, and
 * nests transactions by counting their depth. What differs between the engines is left to the
 * dialect. While rows are held, insertRows only collects them, and the next statement sends them
 * first, so that it sees them. Transaction and Savepoint drive begin, commit and rollback; a
 * failed inner part marks the enclosing unit, whose commit then rolls back and throws. Failed
 * statements throw DatabaseError, whereas open returns false and keeps the text.
 */
#include "Database.h"

#include "DatabaseDialect.h"
#include "DateTimeText.h"
#include "UtilityErrors.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>

#include <utility>

namespace kelmirad {

namespace {

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Prefers the text of the database itself and falls back to Qt's general one when the driver gives
// none.
QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

} // namespace

int TableInfo::indexOf(const QString &column) const
{
    return m_positions.value(column.toLower(), -1);
}

void TableInfo::addColumn(const ColumnInfo &column)
{
    const QString key = column.name.toLower();
    // For a repeated name the first position wins, yet the column is still appended. That keeps
    // the positions of later columns equal to their index in the list.
    if (!m_positions.contains(key))
        m_positions.insert(key, int(columns.size()));
    columns << column;
}

Database::Database(const QString &connectionName) : m_connectionName(connectionName), m_dialect(DatabaseDialect::forType(m_settings.type)) {}

Database::~Database()
{
    close();
    // Qt expects no query to use a connection that is being removed, which is why close has
    // dropped the prepared ones before.
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::handle() const
{
    // The false keeps Qt from opening the connection on lookup; otherwise isOpen would change what
    // it is asked about.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::open(const ConnectionSettings &settings, OpenMode mode)
{
    // Comes before the new settings are taken, because the old session must be ended by the
    // dialect that started it.
    close();
    m_settings = settings;
    m_lastError.clear();
    try {
        m_dialect = &DatabaseDialect::ofType(settings.type);
    } catch (const DatabaseError &e) {
        m_lastError = e.message();
        return false;
    }
    // A connection of the same driver is used again. For another driver addDatabase replaces the
    // one registered under this name.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName) && handle().driverName() == m_dialect->driverName()
                          ? handle()
                          : QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    if (!m_dialect->prepare(db, settings, mode, m_lastError))
        return false;
    if (!db.open()) {
        m_lastError = errorText(db.lastError());
        return false;
    }
    // The dialect gets an open connection here. When it fails, the connection is closed again, so
    // that false from open leaves nothing half open.
    try {
        m_dialect->startSession(*this);
    } catch (const DatabaseError &e) {
        m_lastError = e.message();
        db.close();
        return false;
    }
    return true;
}

void Database::close()
{
    // Held rows are dropped here, not sent: closing inside a transaction abandons it. The prepared
    // queries go next, while their connection is still open.
    forgetHeldRows();
    m_prepared.clear();
    m_tableInfo.clear();
    ++m_generation;
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = handle();
        if (db.isOpen()) {
            m_dialect->endSession(db);
            db.close();
        }
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && handle().isOpen();
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    return run(sql, params, m_dialect->readsForwardOnly());
}

QSqlQuery Database::execScrollable(const QString &sql, const QVariantList &params)
{
    return run(sql, params, false);
}

QSqlQuery Database::run(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    // The sending itself comes back through this method, but finds nothing held any more and so
    // does not recurse further.
    sendHeldRows();
    QSqlQuery query(handle());
    query.setForwardOnly(forwardOnly);
    ++m_statementsSent;
    bool ok;
    // Without parameters the text goes to the driver directly, which saves the separate prepare
    // step.
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (int i = 0; i < params.size(); ++i)
                query.bindValue(i, m_dialect->bindable(params[i]));
            ok = query.exec();
        }
    }
    if (!ok)
        throw DatabaseError(errorText(query.lastError()) + QStringLiteral(" [") + sql + QLatin1Char(']'));
    return query;
}

// The statement text is the key of the cache. The returned reference is the cached query itself,
// so a second call with the same text replaces its result, and invalidate or close ends it. Read
// what is needed before either happens.
QSqlQuery &Database::execPrepared(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    sendHeldRows();
    // Looked up only after the held rows are sent, because sending them may add to the cache and
    // make an earlier iterator stale.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery query(handle());
        query.setForwardOnly(m_dialect->readsForwardOnly());
        if (!query.prepare(sql))
            throw DatabaseError(errorText(query.lastError()) + QStringLiteral(" [") + sql + QLatin1Char(']'));
        it = m_prepared.insert(sql, query);
    }
    QSqlQuery &query = it.value();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, m_dialect->bindable(params[i]));
    ++m_statementsSent;
    if (!query.exec()) {
        // The text is copied before the erase, which destroys the query that holds it. The next
        // call prepares the statement anew.
        const QString text = errorText(query.lastError());
        m_prepared.erase(it);
        throw DatabaseError(text + QStringLiteral(" [") + sql + QLatin1Char(']'));
    }
    return query;
}

RowShape Database::rowShape(const QString &table, const QStringList &columns)
{
    // Without columns the row consists of defaults alone. With columns a and b of table T the text
    // becomes "INSERT INTO T (a,b) VALUES (?,?)".
    RowShape shape{table, columns, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES")};
    if (!columns.isEmpty())
        shape.rowStatement = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                             + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                             + QLatin1Char(')');
    return shape;
}

int RowShape::rowCount(const QVariantList &values) const
{
    // The values are one flat list, row after row: 6 values for 2 columns are 3 rows. The case
    // without columns also avoids a division by zero.
    return columns.isEmpty() ? 1 : int(values.size() / columns.size());
}

void Database::insertRows(const RowShape &shape, const QVariantList &values)
{
    // A held row is not checked yet. If the database refuses it, the error appears at a later
    // statement or at the commit, not at this call.
    if (m_holdRows && m_transactionDepth > 0) {
        m_heldRows.push_back({shape, values});
        return;
    }
    // Rows that take more than one statement are one unit: none of them stays when one is refused.
    std::optional<Savepoint> unit;
    if (!m_dialect->storesRowsAtOnce(shape, shape.rowCount(values)))
        unit.emplace(*this);
    // If this throws, the optional savepoint is destroyed without a commit and takes back the rows
    // sent so far.
    m_dialect->sendRows(*this, shape, values);
    if (unit)
        unit->commit();
}

void Database::holdRows()
{
    // Ignored outside a transaction, where no commit would send the rows. The mode ends with the
    // transaction, so each one has to ask for it again.
    if (m_transactionDepth > 0)
        m_holdRows = true;
}

void Database::sendHeldRows()
{
    if (m_heldRows.empty() && !m_pendingSavepoint)
        return;
    // Taken out first: the statements that send them come back here.
    std::vector<HeldRows> held;
    held.swap(m_heldRows);
    const std::optional<PendingSavepoint> savepoint = std::exchange(m_pendingSavepoint, std::nullopt);
    // Each table's rows in one list, the tables in the order their first row came; the rows of
    // one table keep their order. The tables know no order among each other.
    const auto send = [this, &held](std::size_t from, std::size_t to) {
        // The pointers lead into held, which stays unchanged until both parts are sent.
        QList<std::pair<const RowShape *, QVariantList>> shapes;
        QHash<QString, qsizetype> byStatement;
        for (std::size_t i = from; i < to; ++i) {
            // Compared by statement text, so rows of one table with different column lists stay
            // apart. Entries for A, B, A go out as both lists of A, then B.
            const auto found = byStatement.constFind(held[i].shape.rowStatement);
            if (found == byStatement.constEnd()) {
                byStatement.insert(held[i].shape.rowStatement, shapes.size());
                shapes.append({&held[i].shape, held[i].values});
            } else {
                shapes[*found].second += held[i].values;
            }
        }
        for (const auto &[shape, values] : shapes)
            m_dialect->sendRows(*this, *shape, values);
    };
    // A refusal of rows outside any savepoint begun while they were held cannot be taken back
    // alone: the connection says so. Rows inside one go with it.
    const auto refused = [this](bool insideSavepoint) {
        if (!insideSavepoint)
            m_heldRowsRefused = true;
    };
    // The mark counts the entries held when the savepoint was asked for. With 5 entries and a mark
    // of 3, entries 0 to 2 go before the SAVEPOINT and 3 and 4 after it, so that rolling back to
    // it removes only the last two.
    const std::size_t mark = savepoint ? qMin(savepoint->mark, held.size()) : held.size();
    try {
        send(0, mark);
    } catch (const DatabaseError &) {
        // With a savepoint waiting, these rows come before it and set the flag. Without one they
        // belong to a savepoint already sent, if one is counted.
        refused(!savepoint && m_holdingSavepoints > 0);
        throw;
    }
    if (!savepoint)
        return;
    exec(QStringLiteral("SAVEPOINT ") + savepoint->name);
    // Counted only once the database knows the savepoint; leaveHolding takes it off again.
    ++m_holdingSavepoints;
    try {
        send(mark, held.size());
    } catch (const DatabaseError &) {
        refused(true);
        throw;
    }
}

// Drops unsent rows and also switches the holding off. A caller that wants to keep the rows must
// call sendHeldRows first, as commit does.
void Database::forgetHeldRows()
{
    m_holdRows = false;
    m_holdingSavepoints = 0;
    m_heldRows.clear();
    m_pendingSavepoint.reset();
}

bool Database::insertUnlessPresent(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (columns.isEmpty() || columns.size() != values.size())
        throw DatabaseError(QStringLiteral("%1: Anzahl der Spalten und Werte passt nicht").arg(table));
    // Both engines leave the row out on a unique key's conflict (SQLite since 3.24); any other
    // refusal, such as a missing value, still fails. SQLite's INSERT OR IGNORE would hide those.
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                        + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QStringLiteral(") ON CONFLICT DO NOTHING");
    QSqlQuery &query = execPrepared(sql, values);
    // A row left out because of its key affects 0 rows, so false means that it was there already.
    const bool stored = query.numRowsAffected() > 0;
    // The query stays in the cache, so its result is released here, after the count has been read.
    query.finish();
    return stored;
}

// A statement ends only where a line ends with a semicolon, so one in the middle of a line does
// not split. The lines "CREATE TABLE T (", "a INTEGER);" and "DROP TABLE U" give two statements,
// the last one without needing a semicolon.
QStringList Database::splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw;
        current += QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// Opens no transaction of its own: when a statement fails, the earlier ones stay unless the caller
// has begun a unit around the script.
void Database::execScript(const QString &script)
{
    for (const QString &statement : splitScript(script))
        exec(statement);
    // The script may have changed tables, which makes the cached layouts and prepared statements
    // outdated.
    invalidate();
}

void Database::begin()
{
    // Only the outermost call reaches the database; inner ones just raise the depth, and each
    // needs its own commit or rollback.
    if (m_transactionDepth++ > 0)
        return;
    m_rollbackOnly = false;
    m_numberingLocks.clear();
    forgetHeldRows();
    m_heldRowsRefused = false;
    ++m_statementsSent;
    QSqlDatabase db = handle();
    QSqlError error;
    if (!m_dialect->beginUnit(db, error)) {
        // A failed begin leaves the depth at 0, so that a later commit or rollback does nothing.
        m_transactionDepth = 0;
        throw DatabaseError(QStringLiteral("Transaktion konnte nicht begonnen werden: ") + errorText(error));
    }
}

void Database::commit()
{
    if (m_transactionDepth <= 0)
        return;
    // The held rows go while the depth is still 1, so that a savepoint opened on the way nests in
    // this transaction. When the unit is already spoilt they are not sent, as the rollback would
    // remove them anyway.
    if (m_transactionDepth == 1 && !m_rollbackOnly) {
        try {
            sendHeldRows();
        } catch (const DatabaseError &e) {
            m_transactionDepth = 0;
            forgetHeldRows();
            handle().rollback();
            runAfterTransaction();
            throw DatabaseError(QStringLiteral("Transaktion konnte nicht abgeschlossen werden: ") + e.message());
        }
    }
    if (--m_transactionDepth > 0)
        return;
    forgetHeldRows();
    ++m_statementsSent;
    // An inner rollback has marked the unit. With depth 2, the inner rollback lowers it to 1 and
    // sets the mark; this outer commit then undoes everything and throws, so the caller does not
    // take the work for stored.
    if (m_rollbackOnly) {
        handle().rollback();
        m_rollbackOnly = false;
        runAfterTransaction();
        throw DatabaseError(QStringLiteral("Transaktion wurde zurückgesetzt, weil ein Teil fehlschlug."));
    }
    if (!handle().commit()) {
        // Read before the rollback, which can replace the connection's last error.
        const QString text = errorText(handle().lastError());
        handle().rollback();
        runAfterTransaction();
        throw DatabaseError(QStringLiteral("Transaktion konnte nicht abgeschlossen werden: ") + text);
    }
    runAfterTransaction();
}

void Database::rollback()
{
    if (m_transactionDepth <= 0)
        return;
    // An inner part cannot be undone alone here, so the enclosing unit is marked to fail at its
    // commit. Savepoint is the way to take back just a part.
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    forgetHeldRows();
    ++m_statementsSent;
    handle().rollback();
    runAfterTransaction();
}

// Outside a transaction the work runs at once. Inside one it waits for the outermost end and then
// runs after a rollback too, so it must not assume that the data was stored.
void Database::afterTransaction(std::function<void()> work)
{
    if (m_transactionDepth > 0)
        m_afterTransaction.push_back(std::move(work));
    else
        work();
}

void Database::runAfterTransaction()
{
    // Work that opens a unit of its own may queue more; it runs in the same way.
    while (!m_afterTransaction.empty() && m_transactionDepth == 0) {
        std::vector<std::function<void()>> pending;
        // Taken out before the loop, so that work which queues more does not change the list being
        // walked.
        pending.swap(m_afterTransaction);
        for (const std::function<void()> &work : pending)
            work();
    }
}

void Database::lockForNumbering(const QString &table)
{
    // An empty text means that the dialect asks for no lock on this table.
    const QString lock = m_dialect->numberingLock(table);
    if (lock.isEmpty())
        return;
    // A letter run draws a number per letter inside a batch that holds the lock already.
    const QString key = table.toLower();
    if (inTransaction() && m_numberingLocks.contains(key))
        return;
    exec(lock);
    // The depth is kept so that a rolled back savepoint can drop the locks taken inside it: one
    // from depth 2 goes, one from depth 1 stays. Outside a transaction nothing is noted, and the
    // next call locks again.
    if (inTransaction())
        m_numberingLocks.insert(key, m_transactionDepth);
}

void Database::forgetLocksFrom(int depth)
{
    m_numberingLocks.removeIf([depth](const QHash<QString, int>::iterator it) { return it.value() >= depth; });
}

void Database::limitLockWait(int milliseconds)
{
    m_dialect->limitLockWait(*this, milliseconds);
}

void Database::resetLockWait()
{
    m_dialect->resetLockWait(*this);
}

void Database::limitLockWaitInUnit(int milliseconds)
{
    m_dialect->limitLockWaitInUnit(*this, milliseconds);
}

bool Database::readWithoutNestedLoops(const std::function<bool()> &reads)
{
    return m_dialect->readWithoutNestedLoops(*this, reads);
}

void Database::compact()
{
    // Must be called outside a transaction; both SQLite and PostgreSQL refuse VACUUM inside one.
    exec(QStringLiteral("VACUUM"));
}

void Database::widenText(const QString &table, const QString &column, int length)
{
    m_dialect->widenText(*this, table, column, length);
}

QString Database::counterColumn() const
{
    return m_dialect->counterColumn();
}

void Database::advanceCounters(const QString &table)
{
    m_dialect->advanceCounters(*this, table);
}

QString Database::rowIdentityText() const
{
    return m_dialect->rowIdentityText();
}

QString Database::rowIdentityColumn() const
{
    return m_dialect->rowIdentityColumn();
}

QString Database::rowIdentityLiteral(const QString &identity) const
{
    // An empty result marks an identity the dialect does not accept. It is reported here, before
    // it can become part of a statement.
    const QString literal = m_dialect->rowIdentityLiteral(identity);
    if (literal.isEmpty())
        throw DatabaseError(QStringLiteral("Ungültige Zeilenkennung %1").arg(identity));
    return literal;
}

QString Database::byCharacterCodes(const QString &column) const
{
    return m_dialect->byCharacterCodes(column);
}

QString Database::lockRowsClause() const
{
    return m_dialect->lockRowsClause();
}

QString Database::sessionIdentity()
{
    return m_dialect->sessionIdentity(*this);
}

bool Database::sessionAlive(const QString &identity)
{
    return m_dialect->sessionAlive(*this, identity);
}

QString Database::backup(const ConnectionSettings &source) const
{
    // Picks the dialect by the type of the source, which may differ from that of this connection.
    return DatabaseDialect::ofType(source.type).backup(*this, source);
}

QStringList Database::tables(QSql::TableType type)
{
    return m_dialect->tableNames(*this, type);
}

// Asks the driver each time and ignores case, so it also notices tables created since the last
// call. Views do not count.
bool Database::hasTable(const QString &name) const
{
    const QSqlDatabase db = handle();
    for (const QString &t : db.tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::hasView(const QString &name) const
{
    const QSqlDatabase db = handle();
    for (const QString &t : db.tables(QSql::Views))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Read once for each table, whatever the case of its name. The reference points into the cache and
// ends with invalidate or close, so do not keep it across a change of the schema.
const TableInfo &Database::tableInfo(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_tableInfo.find(key);
    if (it == m_tableInfo.end())
        it = m_tableInfo.insert(key, readTableInfo(table));
    return it.value();
}

void Database::invalidate()
{
    m_tableInfo.clear();
    m_prepared.clear();
    ++m_generation;
}

TableInfo Database::readTableInfo(const QString &table)
{
    // An unusable name or a closed connection gives an empty layout, not an error; indexOf then
    // answers -1 for each column.
    if (!isIdentifier(table) || !isOpen())
        return TableInfo();
    return m_dialect->readTableInfo(*this, table);
}

// The result is not open and has no transaction or held rows of its own. It needs a different
// connection name, since Qt replaces a connection registered twice under one name.
std::unique_ptr<Database> Database::sibling(const QString &connectionName) const
{
    auto other = std::make_unique<Database>(connectionName);
    other->m_settings = m_settings;
    other->m_dialect = m_dialect;
    other->m_spellings = m_spellings;
    other->m_tableInfo = m_tableInfo;
    return other;
}

void Database::addSpellings(const QString &schemaSource)
{
    // Words that only appear as SQL vocabulary in the schema source; everything else is a name.
    static const QSet<QString> vocabulary = {
        QStringLiteral("CREATE"), QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("INDEX"),
        QStringLiteral("UNIQUE"), QStringLiteral("ON"), QStringLiteral("AS"), QStringLiteral("SELECT"),
        QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("DEFAULT"), QStringLiteral("PRIMARY"),
        QStringLiteral("KEY"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT"), QStringLiteral("SMALLINT"),
        QStringLiteral("DOUBLE"), QStringLiteral("PRECISION"), QStringLiteral("VARCHAR"), QStringLiteral("TEXT"),
        QStringLiteral("BOOLEAN"), QStringLiteral("TIMESTAMP"), QStringLiteral("DATE"), QStringLiteral("TRUE"),
        QStringLiteral("FALSE"), QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("SUM"), QStringLiteral("COUNT"),
        QStringLiteral("MAX"), QStringLiteral("MIN"), QStringLiteral("COALESCE"), QStringLiteral("UPPER"),
        QStringLiteral("LOWER"), QStringLiteral("LEFT"), QStringLiteral("INNER"), QStringLiteral("OUTER"),
        QStringLiteral("JOIN"), QStringLiteral("GROUP"), QStringLiteral("BY"), QStringLiteral("ORDER"),
        QStringLiteral("IS"), QStringLiteral("IN"), QStringLiteral("DISTINCT"), QStringLiteral("UNION"),
        QStringLiteral("ALL"), QStringLiteral("EXISTS"), QStringLiteral("CAST"), QStringLiteral("TRIM"),
        QStringLiteral("LIKE"), QStringLiteral("HAVING"), QStringLiteral("ASC"), QStringLiteral("DESC")};
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    static const QRegularExpression literal(QStringLiteral("'[^']*'"));
    // As the server reads names: any character beyond ASCII counts as a letter, so that columns
    // such as "Ergänzung" or "§18_KUNDE_NAME" keep their spelling there.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_\\x{80}-\\x{FFFF}]*"));
    QString source = schemaSource;
    // Comments go before literals, so that an apostrophe in a comment cannot open a literal and
    // swallow the names after it.
    source.remove(comment);
    source.remove(literal);
    auto it = word.globalMatch(source);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        // The comparison respects case: "TEXT" is skipped as vocabulary, while a column written
        // "Text" is kept as a name.
        if (vocabulary.contains(w))
            continue;
        const QString key = w.toLower();
        // The first spelling found wins, so the order in which schema sources are added matters.
        if (!m_spellings.contains(key))
            m_spellings.insert(key, w);
    }
}

QString Database::spelling(const QString &identifier) const
{
    return m_spellings.value(identifier.toLower(), identifier);
}

// Tests for parts of the declared type, so the order of the tests counts. What matches none of
// them, an empty declaration included, is treated as text.
QMetaType::Type Database::typeFromDeclaration(const QString &declared, int *length)
{
    const QString d = declared.toUpper();
    // Only character types report a length: "VARCHAR(40)" gives 40, "NUMERIC(10,2)" gives 0.
    if (length) {
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(d);
        *length = m.hasMatch() && d.contains(QLatin1String("CHAR")) ? m.captured(1).toInt() : 0;
    }
    if (d.contains(QLatin1String("BOOL")))
        return QMetaType::Bool;
    if (d.contains(QLatin1String("TIMESTAMP")) || d.contains(QLatin1String("DATETIME")))
        return QMetaType::QDateTime;
    if (d == QLatin1String("DATE"))
        return QMetaType::QDate;
    // Comes before the test for "INT", which "BIGINT" contains too; the other way round, large
    // numbers would be cut to 32 bits.
    if (d.contains(QLatin1String("BIGINT")))
        return QMetaType::LongLong;
    if (d.contains(QLatin1String("INT")))
        return QMetaType::Int;
    if (d.contains(QLatin1String("DOUBLE")) || d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOAT"))
        || d.contains(QLatin1String("NUMERIC")) || d.contains(QLatin1String("DECIMAL")))
        return QMetaType::Double;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BYTEA")))
        return QMetaType::QByteArray;
    return QMetaType::QString;
}

// Brings a driver's value to the type declared for its column. Null stays null but takes on that
// type. Text that cannot be read as a date or a whole number comes back as text, so a caller must
// not rely on the type alone.
QVariant Database::normalise(const QVariant &value, QMetaType::Type type)
{
    if (value.isNull())
        return QVariant(QMetaType(type));
    if (value.typeId() == type)
        return value;
    switch (type) {
    case QMetaType::Bool:
        if (value.typeId() == QMetaType::QString) {
            // "true" and "wahr" in either case and numbers other than 0, such as "-1", are true;
            // other text is false.
            const QString s = value.toString().trimmed();
            return QVariant(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                            || s.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0
                            || (s.toLongLong() != 0));
        }
        return QVariant(value.toLongLong() != 0 || value.toBool());
    case QMetaType::QDateTime: {
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant(QMetaType(type));
        // Position 10 follows the ten characters of the date: "2024-03-05 07:08:09" becomes
        // "2024-03-05T07:08:09", the form the ISO reader takes.
        if (s.size() > 10 && s.at(4) == QLatin1Char('-') && s.at(10) == QLatin1Char(' '))
            s[10] = QLatin1Char('T');
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            // The host writes dates as d.m.yyyy, with or without the time of day.
            try {
                dt = DateTimeText::parse(s, QLatin1Char('.'));
            } catch (const ConversionError &) {
                // Kept as the text it is, so that whoever reads it can name it.
                return QVariant(value.toString());
            }
        }
        return QVariant(dt);
    }
    case QMetaType::QDate: {
        // Goes through the date and time case, so that both types accept the same spellings.
        // "2024-03-05 07:08:09" loses its time of day; unreadable text is passed on.
        const QVariant dt = normalise(value, QMetaType::QDateTime);
        if (dt.isNull())
            return QVariant(QMetaType(type));
        return dt.typeId() == QMetaType::QDateTime ? QVariant(dt.toDateTime().date()) : dt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // A text that is no number stays text, as a date text that is no date does.
        bool ok = false;
        const qlonglong number =
            value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        // "12a" stays text, while an empty text passes this test and becomes 0.
        if (!ok && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
            return QVariant(value.toString());
        return type == QMetaType::Int ? QVariant(int(number)) : QVariant(number);
    }
    case QMetaType::Double:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return QVariant(value.toString());
    default:
        return value;
    }
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    // Reached without a commit when an exception or an early return leaves the scope.
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    // Set first, because Database::commit ends this unit even when it throws. A further rollback
    // from the destructor would then hit an enclosing unit.
    m_done = true;
    m_db.commit();
}

Savepoint::Savepoint(Database &db, Start start) : m_db(db)
{
    // With no transaction to nest in, the object begins one and acts like Transaction.
    if (!m_db.inTransaction()) {
        m_ownUnit = true;
        m_db.begin();
        return;
    }
    // Named by depth: a name in use again further out is hidden until this one is released.
    m_name = QStringLiteral("kelmirad_unit_") + QString::number(m_db.m_transactionDepth);
    m_holding = m_db.m_holdRows;
    // Only notes the savepoint and how many entries are held. If it ends before another statement
    // is sent, it costs no statement at all. Just one can wait; a further one takes the other
    // branch, whose exec sends the waiting one first.
    if (start == Start::WhenNeeded && m_holding && !m_db.m_pendingSavepoint) {
        m_db.m_pendingSavepoint = Database::PendingSavepoint{m_name, m_db.m_heldRows.size()};
    } else {
        m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
        if (m_holding)
            ++m_db.m_holdingSavepoints;
    }
    ++m_db.m_transactionDepth;
    // The mark of the enclosing unit is set aside, so that m_rollbackOnly speaks only of parts
    // nested in this savepoint; leave puts it back.
    m_enclosingRollbackOnly = m_db.m_rollbackOnly;
    m_db.m_rollbackOnly = false;
}

Savepoint::~Savepoint()
{
    if (!m_done)
        rollBack();
}

void Savepoint::rollBack()
{
    m_done = true;
    if (m_ownUnit) {
        m_db.rollback();
        return;
    }
    if (pending()) {
        // Nothing has reached the database yet, so cutting the list is the whole rollback: with 5
        // entries and a mark of 3, the first 3 stay.
        m_db.m_heldRows.resize(m_db.m_pendingSavepoint->mark);
        m_db.m_pendingSavepoint.reset();
        leave();
        return;
    }
    // The rows held since it was sent are its own.
    if (m_holding)
        m_db.m_heldRows.clear();
    leaveHolding();
    try {
        m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        // PostgreSQL gives up locks taken since the savepoint, so they must not count as held any
        // more.
        m_db.forgetLocksFrom(m_db.m_transactionDepth);
        // Rolling back to a savepoint leaves it standing; the release removes it, so that its name
        // does not hide an outer one.
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
        leave();
    } catch (const DatabaseError &) {
        // What could not be taken back spoils the enclosing unit instead.
        leave();
        m_db.m_rollbackOnly = true;
    }
}

void Savepoint::commit()
{
    m_done = true;
    if (m_ownUnit) {
        m_db.commit();
        return;
    }
    if (pending()) {
        // Its rows stay held, now for the enclosing unit.
        m_db.m_pendingSavepoint.reset();
        leave();
        return;
    }
    if (m_holding) {
        // Its rows go before it is released, so that a refused one takes back this unit alone.
        try {
            m_db.sendHeldRows();
        } catch (const DatabaseError &) {
            rollBack();
            throw;
        }
    }
    leaveHolding();
    // Set when a transaction nested in this unit was rolled back. The commit then takes back this
    // unit, releases it and throws, while the enclosing unit stays usable.
    const bool nestedFailed = m_db.m_rollbackOnly;
    try {
        if (nestedFailed) {
            m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
            m_db.forgetLocksFrom(m_db.m_transactionDepth);
        }
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    } catch (const DatabaseError &) {
        // The savepoint is left even on failure, so that the depth stays right, and the enclosing
        // unit is marked because its state is no longer known.
        leave();
        m_db.m_rollbackOnly = true;
        throw;
    }
    leave();
    if (nestedFailed)
        throw DatabaseError(QStringLiteral("Transaktion wurde zurückgesetzt, weil ein Teil fehlschlug."));
}

bool Savepoint::pending() const
{
    // Another savepoint may be the one waiting, hence the comparison by name. Once a statement has
    // sent it, this is false and the database has to undo or release it.
    return m_db.m_pendingSavepoint && m_db.m_pendingSavepoint->name == m_name;
}

void Savepoint::leaveHolding()
{
    // The count may be 0 already, because forgetHeldRows resets it when the transaction ends.
    if (m_holding && m_db.m_holdingSavepoints > 0)
        --m_db.m_holdingSavepoints;
}

void Savepoint::leave()
{
    --m_db.m_transactionDepth;
    m_db.m_rollbackOnly = m_enclosingRollbackOnly;
}

} // namespace kelmirad
