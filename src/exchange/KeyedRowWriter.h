#pragma once

#include "Database.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// Writes rows into one table: a row whose key values are stored already updates that row (its
// key columns stay), any other row is added. The stored keys are read once; new rows go in
// with as few statements as the database takes. A stored adviser marked
// Ber_DoNotRefreshOnImport keeps its values. Works inside the caller's unit of work.
class KeyedRowWriter {
public:
    // A row the database refused, with its values and the label it was handed in with.
    struct RowError {
        QString label;
        QVariantList values;
        bool isNew = true;
        QString reason;
    };
    enum class Outcome { Added, Updated, Kept };

    // columns: the table's column of each value of a row, -1 for a value the table has no
    // column for; keys: the positions of the key values in a row. Throws DatabaseError.
    KeyedRowWriter(kelmirad::Database &db, const QString &table, const QList<int> &columns, const QList<int> &keys);

    // The values in the column types. Throws RowError.
    Outcome write(const QVariantList &values, const QString &label);
    // Stores the rows still held and moves the table's counters past the highest key. Throws RowError.
    void finish();

    const kelmirad::TableInfo &table() const { return m_info; }

private:
    QString keyText(const QVariantList &values) const;
    void flush();
    void insert(const QList<int> &rows);
    void update(const QVariantList &values, const QString &label);

    kelmirad::Database &m_db;
    QString m_table;
    kelmirad::TableInfo m_info;
    QList<int> m_columns;
    QList<int> m_keys;
    // Stored keys, and whether the row is to keep its values.
    QHash<QString, bool> m_stored;
    QSet<QString> m_pendingKeys;
    QList<QVariantList> m_pending;
    QStringList m_pendingLabels;
    QString m_updateStatement;
    int m_perStatement = 1;
};
