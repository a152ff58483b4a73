/*
 * Holds a list's rows in memory between the database and the finished document. Rows are read from
 * a record set in one pass, can be split by the text of one column and sorted by several keys, and
 * single values are turned into the text a list shows. Column names lead to positions through a
 * lower-case index built on demand, so a group made by copying the columns needs no preparation.
 * Sorting and display share one notion of an empty value.
 */
#include "ListRows.h"

#include "RecordSet.h"
#include "tools.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace kelmirad {

int ListRows::column(const QString &name) const
{
    // Differing sizes mean the index is missing or outdated, as in the groups that groupBy()
    // returns. A name replaced at an unchanged count goes unnoticed here, so such a change needs
    // rebuildIndex().
    if (m_index.size() != columns.size())
        fillIndex();
    return m_index.value(name.toLower(), -1);
}

void ListRows::rebuildIndex()
{
    fillIndex();
}

void ListRows::fillIndex() const
{
    m_index.clear();
    // When two names differ only in case, the later position replaces the earlier one.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i).toLower(), i);
}

namespace {

// Person numbers that the views compute (the customer's adviser, else the letter's; a previous one,
// else none): SQLite reports such columns without a type and delivers text, PostgreSQL numbers.
// Lists read numbers on both.
bool isComputedNumber(const QString &column)
{
    static const QStringList computed = {QStringLiteral("Beraternr"),      QStringLiteral("BerNrListe"),
                                         QStringLiteral("BeraternrAlt"),   QStringLiteral("SachbearbeiternrAlt"),
                                         QStringLiteral("KDBeraternrAlt"), QStringLiteral("KDSBNrAlt")};
    return computed.contains(column, Qt::CaseInsensitive);
}

} // namespace

ListRows ListRows::fromRecordSet(RecordSet &query, const std::function<void()> &afterRow)
{
    ListRows result;
    result.columns = query.fieldNames();
    result.rebuildIndex();
    const int width = int(result.columns.size());
    QVector<bool> numbers(width);
    for (int i = 0; i < width; ++i)
        numbers[i] = isComputedNumber(result.columns.at(i));
    result.rows.reserve(query.recordCount());
    for (bool ok = query.first(); ok && !query.eof(); ok = query.next()) {
        QVector<QVariant> row(width);
        for (int i = 0; i < width; ++i) {
            row[i] = query.value(i);
            // Text that is no whole number stays text: "12" becomes 12, while an empty string or
            // "12a" is kept.
            if (numbers[i] && row[i].typeId() == QMetaType::QString) {
                bool isNumber = false;
                const qlonglong n = row[i].toString().toLongLong(&isNumber);
                if (isNumber)
                    row[i] = int(n);
            }
        }
        result.rows.push_back(std::move(row));
        if (afterRow)
            afterRow();
    }
    return result;
}

QHash<QString, ListRows> ListRows::groupBy(int column) const
{
    QHash<QString, ListRows> groups;
    for (const QVector<QVariant> &row : rows) {
        // The key is the value's text, so a number 12 and a text "12" share a group and null goes
        // under the empty key. `column` must be a valid position; the -1 of column() is not
        // allowed here.
        ListRows &group = groups[row.at(column).toString()];
        if (group.columns.isEmpty())
            group.columns = columns;
        group.rows.push_back(row);
    }
    return groups;
}

namespace {

bool isEmptyValue(const QVariant &v)
{
    // Zero and false count as values, not as empty.
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

void sortListRows(ListRows &rows, const QList<ListSortKey> &keys)
{
    struct Key {
        int column;
        bool descending;
    };
    QVector<Key> resolved;
    for (const ListSortKey &key : keys) {
        // Keys that name no column are dropped; with none left the rows keep their order.
        const int c = rows.column(key.field);
        if (c >= 0)
            resolved.push_back({c, key.descending});
    }
    if (resolved.isEmpty())
        return;
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    // Sort keys are made once per value, not per comparison: texts by the collator, numbers and
    // dates as numbers (dates as shown, by day and time of day, without converting time zones).
    enum class Kind : char { Empty, Number, Date, Text };
    struct Value {
        Kind kind = Kind::Empty;
        double number = 0;
    };
    QVector<QVector<QCollatorSortKey>> textKeys(rows.rows.size());
    QVector<QVector<Value>> values(rows.rows.size());
    QVector<int> order(rows.rows.size());
    for (int r = 0; r < rows.rows.size(); ++r) {
        order[r] = r;
        for (const Key &k : resolved) {
            const QVariant &v = rows.rows[r].at(k.column);
            Value value;
            if (isEmptyValue(v)) {
                value.kind = Kind::Empty;
            } else if (IsNumberValue(v)) {
                value = {Kind::Number, v.toDouble()};
            } else if (v.typeId() == QMetaType::QDate) {
                // Day number times the milliseconds of a day, the scale date-times use too, so a
                // plain date sorts like midnight of its day; 06:00 would add 21600000.
                value = {Kind::Date, double(v.toDate().toJulianDay()) * 86400000.0};
            } else if (v.typeId() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                value = {Kind::Date, double(dt.date().toJulianDay()) * 86400000.0 + dt.time().msecsSinceStartOfDay()};
            } else {
                value.kind = Kind::Text;
            }
            values[r].push_back(value);
            // Every key gets an entry, an empty one for non-texts, so that position i means the
            // same key in both arrays.
            textKeys[r].push_back(collator.sortKey(value.kind == Kind::Text ? v.toString() : QString()));
        }
    }
    auto compare = [&](int a, int b) {
        for (int i = 0; i < resolved.size(); ++i) {
            const Value &va = values[a][i];
            const Value &vb = values[b][i];
            int c = 0;
            const bool ea = va.kind == Kind::Empty, eb = vb.kind == Kind::Empty;
            if (ea || eb)
                c = ea == eb ? 0 : (ea ? -1 : 1);
            else if (va.kind == vb.kind && va.kind != Kind::Text)
                c = va.number < vb.number ? -1 : (va.number > vb.number ? 1 : 0);
            else
                c = textKeys[a][i].compare(textKeys[b][i]);
            // Descending turns the whole result round, empty values included, so they come last
            // for such a key.
            if (c != 0)
                return resolved[i].descending ? c > 0 : c < 0;
        }
        // Equal rows must give false because the sort needs a strict order; being stable, it then
        // keeps their sequence.
        return false;
    };
    // Positions are sorted instead of rows, because the prepared keys are found by the original
    // position.
    std::stable_sort(order.begin(), order.end(), compare);
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(order.size());
    for (int r : order)
        sorted.push_back(std::move(rows.rows[r]));
    rows.rows = std::move(sorted);
}

QString listText(const QVariant &value)
{
    // Checked before the type, so a null double shows nothing instead of 0,00.
    if (isEmptyValue(value))
        return QString();
    static const QLocale german(QLocale::German, QLocale::Germany);
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    case QMetaType::Double:
    case QMetaType::Float:
        // 1234.5 shows as 1.234,50; whole numbers take the default branch and get no separators.
        return german.toString(value.toDouble(), 'f', 2);
    default:
        return value.toString();
    }
}

} // namespace kelmirad
