#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace kelmirad {

class RecordSet;

// The rows a list is filled with: the columns of the list's view and the values as the record
// set delivered them.
struct ListRows {
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    // The column's position without regard to case, -1 when the view has no such column.
    int column(const QString &name) const;
    int count() const { return int(rows.size()); }
    // Every row of the record set, read from its first row on; `afterRow`, when given, is called
    // after each row.
    static ListRows fromRecordSet(RecordSet &query, const std::function<void()> &afterRow = {});
    // The rows by the text of their value in the column, each group in the rows' order: one pass
    // over the rows for every person's or letter's list of a run.
    QHash<QString, ListRows> groupBy(int column) const;
    void rebuildIndex();

private:
    void fillIndex() const;
    mutable QHash<QString, int> m_index;   // lower-case name -> position
};

struct ListSortKey {
    QString field;
    bool descending = false;
};

// Puts the rows in the list's order. Texts compare as the lists always compared them: without
// regard to case and with umlauts beside their base letters, the same on every database.
// Empty values come first; rows that compare equal keep their order.
void sortListRows(ListRows &rows, const QList<ListSortKey> &keys);

// A value as a list shows it: dates as dd.MM.yyyy, numbers in German notation, yes/no for flags.
QString listText(const QVariant &value);

} // namespace kelmirad
