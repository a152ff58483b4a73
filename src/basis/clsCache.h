#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace kelmirad {
class RecordSet;
}

// One row of the cache: a value per column.
struct TCacheData {
    QVector<QVariant> data;
};

// A copy of a dataset's rows in memory, so that a run can look rows up without asking the
// database again. Lookups by the key column go through an index, others are linear scans. With a
// key column, the first row of a key wins.
// The cache never re-reads on its own: the owner calls FillCache when the source may have changed.
class TDBCache {
public:
    // Columns are the dataset's fields; room for its current rows.
    TDBCache(kelmirad::RecordSet &dataSet, const QString &keyName);
    // For a cache filled from value arrays.
    TDBCache(const QStringList &fieldNames, const QString &keyName, int capacity);

    int ClearCache();
    // The number of rows read; 1 for a cache without dataset.
    int FillCache();
    // Store the dataset's current row, or the values given in column order.
    int Write();
    int Write(const QVariantList &values);
    // As Write, but a row with the same key is overwritten in place.
    int Update();
    int Update(const QVariantList &values);
    int UpdateLocate(const QString &fieldName, const QVariant &value, const QVariantList &values);

    // 1 on a row, 0 past either end.
    int GetFirst();
    int GetNext();
    int GetLast();
    int GetPrior();

    // The current row's value; -1 for an unknown column, 0 without a current row.
    QVariant SBGetFieldValue(const QString &fieldName) const;
    QVariant FieldValue(const QString &fieldName) const { return SBGetFieldValue(fieldName); }
    // Index of the first matching row, which becomes current; -1 when none.
    int Locate(const QString &fieldName, const QVariant &value);
    bool KeyExist(const QVariant &value) const;
    bool RecExist(const QString &fieldName, const QVariant &value) const;
    int Delete(const QString &fieldName, const QVariant &value);
    // Case-insensitive; -1 for a blank or unknown name.
    int IndexOf(const QString &fieldName) const;

    int Max() const { return int(xCache.capacity()); }
    int Cn() const { return int(xCache.size()); }
    int Current() const { return xCurrent; }
    const TCacheData &Fields() const { return xFields; }

private:
    void addField(const QString &name);
    void indexRow(int index);
    void rebuildKeyIndex();
    int store(const QVector<QVariant> &row, bool update);
    QVector<QVariant> rowFromDataSet() const;
    QVector<QVariant> rowFromValues(const QVariantList &values) const;
    int find(int column, const QVariant &value) const;
    int moveTo(int index);
    bool hasCurrent() const { return xCurrent >= 0 && xCurrent < Cn(); }

    int xCurrent = -1;
    kelmirad::RecordSet *xDataSet = nullptr;
    int xKeyField = -1;
    TCacheData xFields;
    QHash<QString, int> xFieldIndex;          // by lower-case name
    QHash<QString, int> xFieldIndexSpelled;   // by the name as spelled
    std::vector<TCacheData> xCache;
    // Row of each key value, while every row's key is of one kind: 'n' numbers, 's' texts;
    // 0 without rows, 'x' when the keys are mixed or of another kind.
    QHash<QString, int> xKeyIndex;
    char xKeyKind = 0;
};
