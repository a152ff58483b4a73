#include "uHostRowRemoval.h"

#include "dtaHost.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <algorithm>

using kelmirad::Database;

namespace {

const QString Table = QStringLiteral("UebernahmeZeilen");
// Rows per DELETE statement: short statements, few round trips.
constexpr int Batch = 500;

} // namespace

const QString THostRowRemoval::IdentityColumn = QStringLiteral("KELMIRAD_ZEILE");
const QString THostRowRemoval::ContentColumn = QStringLiteral("KELMIRAD_INHALT");

THostRowRemoval::THostRowRemoval(TDataModuleHost &host) : m_host(host) {}

QString THostRowRemoval::RowColumns(Database &db, const QString &table)
{
    // Each value with its length in front, a missing one as "-": no two different rows read alike.
    // The database makes the text, so that the same row reads the same when it is removed.
    QStringList values;
    for (const kelmirad::ColumnInfo &column : db.tableInfo(table).columns) {
        const QString text = QStringLiteral("CAST(%1 AS TEXT)").arg(column.name);
        values << QStringLiteral("COALESCE(CAST(LENGTH(%1) AS VARCHAR(12)) || ':' || %1, '-')").arg(text);
    }
    return QStringLiteral("%1 AS %2, %3 AS %4").arg(db.rowIdentityText(), IdentityColumn, values.join(QStringLiteral(" || ")), ContentColumn);
}

QString THostRowRemoval::Digest(const QVariant &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content.toString().toUtf8(), QCryptographicHash::Sha256).toHex());
}

void THostRowRemoval::Store(int run, const QList<Row> &rows)
{
    Database &db = m_host.DataBaseHost;
    kelmirad::Transaction unit(db);
    m_host.LimitLockWait();
    // Made by the first run that needs it; the run's claim keeps a second from making it at once.
    if (!db.hasTable(Table))
        db.exec(QStringLiteral("CREATE TABLE %1 (Aktion INTEGER NOT NULL, Tabelle VARCHAR(100) NOT NULL, Zeile VARCHAR(40) NOT NULL, "
                               "Inhalt VARCHAR(64) NOT NULL)")
                    .arg(Table));
    if (!rows.isEmpty()) {
        const kelmirad::RowShape shape = Database::rowShape(Table, {QStringLiteral("Aktion"), QStringLiteral("Tabelle"), QStringLiteral("Zeile"),
                                                                   QStringLiteral("Inhalt")});
        QVariantList values;
        values.reserve(rows.size() * 4);
        for (const Row &row : rows)
            values << run << row.table << row.identity << row.content;
        db.insertRows(shape, values);
    }
    unit.commit();
}

QHash<QString, QHash<QString, QString>> THostRowRemoval::Kept(int run)
{
    QHash<QString, QHash<QString, QString>> kept;
    Database &db = m_host.DataBaseHost;
    if (!db.hasTable(Table))
        return kept;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Tabelle, Zeile, Inhalt FROM %1 WHERE Aktion = ?").arg(Table), {run});
    while (q.next())
        kept[q.value(0).toString()].insert(q.value(1).toString(), q.value(2).toString());
    return kept;
}

QStringList THostRowRemoval::RowsAsRead(const QString &table, const QHash<QString, QString> &kept, bool lock, int &total)
{
    Database &db = m_host.DataBaseHost;
    // The table name was checked when the rows were read; it is checked again before it goes
    // into a statement.
    const QString checked = m_host.CheckedTable(table);
    // Locked, the rows stay as read until they are deleted: nobody changes them between.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1 FROM %2%3").arg(RowColumns(db, checked), checked, lock ? db.lockRowsClause() : QString()));
    QStringList identities;
    total = 0;
    while (rows.next()) {
        ++total;
        const auto it = kept.constFind(rows.value(0).toString());
        if (it != kept.constEnd() && it.value() == Digest(rows.value(1)))
            identities << it.key();
    }
    return identities;
}

THostRowRemoval::Counts THostRowRemoval::Count(int run)
{
    Counts counts;
    const auto kept = Kept(run);
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it) {
        int total = 0;
        counts.read += int(it.value().size());
        counts.matching += int(RowsAsRead(it.key(), it.value(), false, total).size());
        counts.total += total;
    }
    return counts;
}

THostRowRemoval::Stayed THostRowRemoval::Remove(int run)
{
    Database &db = m_host.DataBaseHost;
    const auto kept = Kept(run);
    QStringList tables = kept.keys();
    std::sort(tables.begin(), tables.end());
    Stayed stayed;
    for (const QString &table : tables) {
        int total = 0;
        const QStringList identities = RowsAsRead(table, kept.value(table), true, total);
        int removed = 0;
        for (qsizetype from = 0; from < identities.size(); from += Batch) {
            QStringList literals;
            // The identities come from the table itself; anything else would be no identity.
            for (const QString &identity : identities.mid(from, Batch))
                literals << db.rowIdentityLiteral(identity);
            QSqlQuery deleted = db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                            .arg(m_host.CheckedTable(table), db.rowIdentityColumn(), literals.join(QLatin1Char(','))));
            removed += deleted.numRowsAffected();
        }
        stayed.append({table, total - removed});
    }
    Forget(run);
    return stayed;
}

void THostRowRemoval::Forget(int run)
{
    Drop(QStringLiteral(" WHERE Aktion = ?"), {run});
}

void THostRowRemoval::ForgetAll()
{
    Drop(QString(), {});
}

void THostRowRemoval::Drop(const QString &where, const QVariantList &params)
{
    Database &db = m_host.DataBaseHost;
    if (!db.hasTable(Table))
        return;
    kelmirad::Transaction unit(db);
    // Another workstation may hold the table in its unit: the wait is limited, not endless.
    m_host.LimitLockWait();
    db.exec(QStringLiteral("DELETE FROM %1").arg(Table) + where, params);
    unit.commit();
}

bool THostRowRemoval::AnyKept()
{
    Database &db = m_host.DataBaseHost;
    if (!db.hasTable(Table))
        return false;
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Table));
    return q.next() && q.value(0).toInt() > 0;
}
