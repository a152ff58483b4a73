#pragma once

#include "Database.h"

#include <QHash>
#include <QPair>
#include <QVector>
#include <functional>
#include <optional>

namespace kelmirad {

// The query that table classes work on: the rows of one statement held in memory, with a
// current row, navigation, locate, and append/edit/post/cancel/delete of the current row.
// Changes are written to the statement's first table (or the one given) by its key columns,
// every value bound. Values arrive normalised to the column types of that table, so SQLite
// and PostgreSQL deliver the same kinds of values.
class RecordSet {
public:
    enum class State { Closed, Browse, Edit, Insert };
    using Conditions = QList<QPair<QString, QVariant>>;

    RecordSet(Database &db, const QString &name, const QString &commandText = {});

    Database &database() const { return m_db; }
    QString name() const { return m_name; }
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &sql, const QVariantList &parameters = {});
    QVariantList parameters() const { return m_parameters; }

    // Called after every row open() reads, when set: a long job keeps its window alive with it.
    std::function<void()> whileReading;
    // Sets whileReading for its lifetime.
    class ReadingScope {
    public:
        ReadingScope(RecordSet &records, std::function<void()> whileReading) : m_records(records)
        {
            m_records.whileReading = std::move(whileReading);
        }
        ~ReadingScope() { m_records.whileReading = nullptr; }
        ReadingScope(const ReadingScope &) = delete;
        ReadingScope &operator=(const ReadingScope &) = delete;

    private:
        RecordSet &m_records;
    };

    // open() has the statement planned for its values each time rather than once for all of
    // them: a plan the server made once for a list of keys while the table was small reads the
    // whole table for every list after it has grown.
    void planEachOpen() { m_planEachOpen = true; }

    // All of these throw DatabaseError when the database refuses.
    void open();
    // Reads only the columns, not the rows: proves that the statement's tables exist.
    void openStructure();
    void close();
    bool isOpen() const { return m_state != State::Closed; }
    State state() const { return m_state; }

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int index) const { return m_fields.at(index).name; }
    QMetaType::Type fieldType(int index) const { return m_fields.at(index).type; }
    int fieldIndex(const QString &name) const;   // case-insensitive, -1 when missing
    QStringList fieldNames() const;

    int recordCount() const { return int(m_view.size()); }
    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const;
    bool bof() const;
    bool hasCurrent() const;
    int recNo() const { return m_pos; }

    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    // The field's text as the archive files and dumps show it.
    QString text(int index) const;
    static QString displayText(const QVariant &value);
    void setValue(const QString &field, const QVariant &value);
    void setValue(int index, const QVariant &value);

    // Moves to the first row whose fields equal the values, texts compared without regard to case
    // unless told otherwise.
    bool locate(const QStringList &fields, const QVariantList &values, Qt::CaseSensitivity texts = Qt::CaseInsensitive);
    // Reads the row whose fields equal the values (bound, texts compared as stored) from the table
    // that changes go to, and moves to it; false when the table has none. A row held with those
    // values is read again in its place (and leaves the rows when the table no longer has it), so
    // a walk through the rows goes on; without one, the record set is opened anew on the rows read.
    bool fetch(const QStringList &fields, const QVariantList &values);

    // The in-memory filter over the rows read (equality, texts without regard to case).
    void setFilter(const Conditions &conditions);
    void clearFilter();
    bool isFiltered() const { return !m_filter.isEmpty(); }

    void setUpdateTable(const QString &table) { m_updateTable = table; }
    QString updateTable() const;
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }
    QStringList keyFields() const;
    // Values a new row starts with.
    void setNewRowDefaults(const QHash<QString, QVariant> &defaults) { m_newRowDefaults = defaults; }

    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    enum class Write { Append, Edit };
    // Appends a row or edits the current one, lets setValues fill it and posts it. When the
    // database refuses, the row is cancelled and the refusal handed back; nothing when written.
    // Whatever else leaves setValues (a severe report raised there) cancels the row too.
    std::optional<DatabaseError> write(Write mode, const std::function<void()> &setValues);
    // Appends count rows, each filled by setValues(i) as after append() with the same columns,
    // and writes them with as few statements as the database takes: one round trip instead of
    // one per row. All of them are written or, when the database refuses, none.
    void appendRows(int count, const std::function<void(int)> &setValues);

private:
    struct Field {
        QString name;
        QMetaType::Type type;
        bool inTable = false;   // a column of the table that changes are written to
    };
    void readFields(const QSqlRecord &record);
    void rebuildView();
    bool matchesFilter(const QVector<QVariant> &row) const;
    QVector<QVariant> &currentRow();
    const QVector<QVariant> &currentRow() const;
    int requireField(const QString &field) const;
    QVariant coerce(const QVariant &value, int index) const;
    void insertBuffer();
    // The columns of the update table that the row being appended sets.
    QVector<bool> writtenColumns() const;
    // Shows a row just written among the rows, as the current one when the filter passes it.
    void keepInserted(const QVector<QVariant> &row);
    void updateBuffer();
    QVariantList keyValues(const QVector<QVariant> &row, QStringList *keyColumns) const;
    static bool sameValue(const QVariant &a, const QVariant &b, Qt::CaseSensitivity texts = Qt::CaseInsensitive);

    Database &m_db;
    QString m_name;
    QString m_commandText;
    QVariantList m_parameters;
    bool m_planEachOpen = false;
    QString m_updateTable;
    // The first table of the statement, where changes go unless another is set.
    QString m_statementTable;
    QStringList m_keyFields;
    QHash<QString, QVariant> m_newRowDefaults;

    State m_state = State::Closed;
    QVector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;          // by lower-case name
    QHash<QString, int> m_fieldIndexSpelled;   // by the name as spelled
    // The columns of the statement last opened, for opening it again.
    QString m_cachedFieldsStatement;
    int m_cachedGeneration = -1;
    QVector<Field> m_cachedFields;
    QHash<QString, int> m_cachedFieldIndex;
    QHash<QString, int> m_cachedFieldIndexSpelled;
    QVector<QVector<QVariant>> m_rows;
    QVector<int> m_view;        // indexes into m_rows of the rows that pass the filter
    int m_pos = -1;             // index into m_view; -1 before the first, size() after the last
    Conditions m_filter;

    // The INSERT of the table and columns last appended with, while the fields stay the same.
    QVector<bool> m_insertColumns;
    RowShape m_insertShape;

    QVector<QVariant> m_buffer;
    QVector<bool> m_modified;
    int m_positionBeforeInsert = -1;
};

} // namespace kelmirad
