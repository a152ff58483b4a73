/*
 * Holds rows in a vector in the order they were stored and finds them again, by the key column
 * through a hash and by other columns through a scan. Rows come from the dataset's current row or
 * from value lists, are brought to one value per column and pass through store, which appends,
 * overwrites or leaves the held row. The moves, Locate and store share xCurrent. Whatever changes
 * a key or shifts rows must rebuild the key index, as it holds row numbers.
 */
#include "clsCache.h"

#include "RecordSet.h"

namespace {

// A key as the index holds it: whole numbers of any width as one kind, texts as another. Values
// of two kinds can still compare equal (4 and "4"), and others (fractions, flags) are left to the
// search, so the index answers only for a key of the kind that every row of the cache holds.
struct IndexKey {
    char kind = 0;   // 'n' number, 's' text, 0 neither
    QString text;
};

// Widths are folded into one decimal text, so an Int 4 and a LongLong 4 both give kind 'n' with
// "4". Kind 0 tells the caller that the index cannot serve this value.
IndexKey indexKey(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {'n', QString::number(value.toLongLong())};
    case QMetaType::QString:
        return {'s', value.toString()};
    default:
        return {};
    }
}

} // namespace

TDBCache::TDBCache(kelmirad::RecordSet &dataSet, const QString &keyName) : xDataSet(&dataSet)
{
    for (const QString &name : dataSet.fieldNames())
        addField(name);
    // The columns have to be added first, since the key is looked up among them. A blank or
    // unknown key name leaves -1, and store then appends every row, duplicates included.
    xKeyField = IndexOf(keyName);
    xCache.reserve(size_t(qMax(dataSet.recordCount(), 0)));
}

TDBCache::TDBCache(const QStringList &fieldNames, const QString &keyName, int capacity)
{
    for (const QString &name : fieldNames)
        addField(name);
    xKeyField = IndexOf(keyName);
    xCache.reserve(size_t(qMax(capacity, 0)));
}

int TDBCache::ClearCache()
{
    xCache.clear();
    xCurrent = -1;
    rebuildKeyIndex();
    return 1;
}

void TDBCache::indexRow(int index)
{
    if (xKeyField < 0)
        return;
    const IndexKey key = indexKey(xCache[size_t(index)].data.value(xKeyField));
    // One odd key switches the index off for the whole cache: after the keys 4, 7 and "A" the kind
    // is 'x', and it stays so until the next rebuild.
    if (key.kind == 0 || (xKeyKind != 0 && xKeyKind != key.kind)) {
        xKeyKind = 'x';
        return;
    }
    xKeyKind = key.kind;
    if (!xKeyIndex.contains(key.text))
        xKeyIndex.insert(key.text, index);
}

void TDBCache::rebuildKeyIndex()
{
    xKeyIndex.clear();
    xKeyKind = 0;
    for (int i = 0; i < Cn(); ++i)
        indexRow(i);
}

int TDBCache::FillCache()
{
    ClearCache();
    if (!xDataSet)
        return 1;
    int read = 0;
    for (bool ok = xDataSet->first(); ok; ok = xDataSet->next()) {
        Write();
        ++read;
    }
    // Counts the rows read, not those held: the keys 7, 7 and 9 give 3 here while Cn() is 2.
    return read;
}

QVector<QVariant> TDBCache::rowFromDataSet() const
{
    QVector<QVariant> row(xFields.data.size());
    for (int i = 0; i < row.size() && i < xDataSet->fieldCount(); ++i) {
        const QVariant value = xDataSet->value(i);
        if (!value.isNull()) {
            row[i] = value;
            continue;
        }
        // Empty columns read as the neutral value of their type.
        switch (xDataSet->fieldType(i)) {
        case QMetaType::QString: row[i] = QString(); break;
        case QMetaType::Bool: row[i] = false; break;
        // A NULL key in a whole-number column thus becomes 0, and a second such row counts as a
        // duplicate of the first.
        default: row[i] = 0; break;
        }
    }
    return row;
}

QVector<QVariant> TDBCache::rowFromValues(const QVariantList &values) const
{
    QVector<QVariant> row(xFields.data.size());
    for (int i = 0; i < row.size() && i < values.size(); ++i)
        row[i] = values[i];
    return row;
}

// Returns 1 even when the row is left out because its key is already held. xCurrent moves only
// when the row was appended or overwritten.
int TDBCache::store(const QVector<QVariant> &row, bool update)
{
    if (xKeyField >= 0) {
        const int held = find(xKeyField, row[xKeyField]);
        if (held >= 0) {
            if (update) {
                xCache[size_t(held)].data = row;
                xCurrent = held;
            }
            return 1;
        }
    }
    xCache.push_back(TCacheData{row});
    xCurrent = Cn() - 1;
    indexRow(xCurrent);
    return 1;
}

int TDBCache::Write()
{
    return xDataSet && xDataSet->hasCurrent() ? store(rowFromDataSet(), false) : -1;
}

int TDBCache::Write(const QVariantList &values)
{
    return store(rowFromValues(values), false);
}

int TDBCache::Update()
{
    return xDataSet && xDataSet->hasCurrent() ? store(rowFromDataSet(), true) : -1;
}

int TDBCache::Update(const QVariantList &values)
{
    return store(rowFromValues(values), true);
}

int TDBCache::UpdateLocate(const QString &fieldName, const QVariant &value, const QVariantList &values)
{
    const int index = Locate(fieldName, value);
    if (index < 0)
        return -1;
    xCache[size_t(index)].data = rowFromValues(values);
    // The key may have changed with the values.
    rebuildKeyIndex();
    return 1;
}

// Takes one place outside either end: with 3 rows xCurrent runs from -1 to 3, so GetPrior from
// past the end comes back to row 2.
int TDBCache::moveTo(int index)
{
    xCurrent = index;
    return hasCurrent() ? 1 : 0;
}

int TDBCache::GetFirst()
{
    return Cn() == 0 ? 0 : moveTo(0);
}

int TDBCache::GetNext()
{
    return moveTo(qMin(xCurrent + 1, Cn()));
}

int TDBCache::GetLast()
{
    return Cn() == 0 ? 0 : moveTo(Cn() - 1);
}

int TDBCache::GetPrior()
{
    return moveTo(qMax(xCurrent - 1, -1));
}

QVariant TDBCache::SBGetFieldValue(const QString &fieldName) const
{
    const int column = IndexOf(fieldName);
    if (column < 0)
        return -1;
    if (!hasCurrent())
        return 0;
    return xCache[size_t(xCurrent)].data.value(column);
}

int TDBCache::find(int column, const QVariant &value) const
{
    // Rows are looked up by their key again and again while a run builds its letters.
    if (column == xKeyField && (xKeyKind == 'n' || xKeyKind == 's')) {
        const IndexKey key = indexKey(value);
        // A miss in the index is final, since the index was fed with every row; only a key of
        // another kind goes on to the scan.
        if (key.kind == xKeyKind)
            return xKeyIndex.value(key.text, -1);
    }
    for (int i = 0; i < Cn(); ++i)
        if (xCache[size_t(i)].data.value(column) == value)
            return i;
    return -1;
}

int TDBCache::Locate(const QString &fieldName, const QVariant &value)
{
    const int column = IndexOf(fieldName);
    if (column < 0)
        return -1;
    const int index = find(column, value);
    if (index >= 0)
        xCurrent = index;
    return index;
}

bool TDBCache::KeyExist(const QVariant &value) const
{
    return xKeyField >= 0 && find(xKeyField, value) >= 0;
}

bool TDBCache::RecExist(const QString &fieldName, const QVariant &value) const
{
    const int column = IndexOf(fieldName);
    return column >= 0 && find(column, value) >= 0;
}

int TDBCache::Delete(const QString &fieldName, const QVariant &value)
{
    const int index = Locate(fieldName, value);
    if (index < 0)
        return -1;
    // Locate made this row current, so after the erase xCurrent names the row that followed it, or
    // lies past the end if there was none.
    xCache.erase(xCache.begin() + index);
    rebuildKeyIndex();
    return 1;
}

// A blank or repeated name gets no index entry but still takes its column, so positions stay those
// of the source: Id, Name, id gives three columns, and ID finds column 0.
void TDBCache::addField(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (!key.isEmpty() && !xFieldIndex.contains(key)) {
        xFieldIndex.insert(key, int(xFields.data.size()));
        xFieldIndexSpelled.insert(name, int(xFields.data.size()));
    }
    xFields.data << name;
}

int TDBCache::IndexOf(const QString &fieldName) const
{
    // Asked with every field value read, so looked up rather than searched; callers mostly
    // spell the column as the dataset does, which needs no lower-case copy.
    const auto spelled = xFieldIndexSpelled.constFind(fieldName);
    if (spelled != xFieldIndexSpelled.constEnd())
        return spelled.value();
    return xFieldIndex.value(fieldName.trimmed().toLower(), -1);
}
