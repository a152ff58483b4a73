/*
 * Turns lists of filter, group and order entries into a SELECT, opens it in a record set supplied
 * by the caller, and moves through, edits, exports, imports and dumps the rows found there.
 * Entries only take effect with the next build. Nearly every method works on that one record set
 * and its current row, so a build, an export or an import also changes where the others stand. Add
 * and Work leave a row open for editing, which OnStore posts or OnCancel drops. Database errors
 * are caught in most steps and handed to ReportFatal, which may raise.
 */
#include "clsEntity.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsLog.h"
#include "clsPerfMon.h"
#include "uSysUtils.h"

#include <QDateTime>
#include <QFileInfo>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

namespace {

constexpr int UnitEntity = 999;

// Appends without looking for the field name, so two filters on one column both apply, joined by
// AND. Entries keep the order of the calls, which is also the order of the columns in ORDER BY and
// GROUP BY. A full block refuses the entry with -1.
int addTupel(TBlock &block, const TTupel &tupel)
{
    if (block.cn >= TclsEntity::MaxEntries)
        return -1;
    block.Tupel[block.cn++] = tupel;
    return 1;
}

// Takes out the first entry of that name only, compared exactly, case and blanks included. The
// later entries move up so that 0 to cn - 1 stays without a gap; -1 means that nothing matched.
int removeTupel(TBlock &block, const QString &fieldName)
{
    for (int i = 0; i < block.cn; ++i) {
        if (block.Tupel[i].FieldName == fieldName) {
            for (int j = i; j < block.cn - 1; ++j)
                block.Tupel[j] = block.Tupel[j + 1];
            --block.cn;
            return 1;
        }
    }
    return -1;
}

} // namespace

// Only the address of the record set is kept, so the set must outlive the entity. Nothing is read
// until the first build or search.
TclsEntity::TclsEntity(RecordSet &query, const QString &baseSQL, const QString &keyField, const QString &name)
    : xDatabaseHelper(std::make_unique<TDatabaseHelper>(query.database())),
      xName(name),
      xQuery(&query),
      xBaseSQL(baseSQL),
      xKeyField(keyField)
{
    xBuffer.reserve(DumpBufferSize);
}

TclsEntity::~TclsEntity() = default;

// Runs after each move and each key search, as the place to take over the current row's values.
// Here there are none to take, and the 1 says nothing about whether a row was reached.
int TclsEntity::GetData()
{
    return 1;
}

int TclsEntity::ShowModal()
{
    return 0;
}

// The text is joined to the name as it is, which is why the callers begin theirs with a blank.
void TclsEntity::Trace(const QString &text) const
{
    if (xLogging && cLog)
        cLog->WriteLog(xName + text);
}

int TclsEntity::AddFilterStr(const QString &fieldName, const QString &value)
{
    if (xFilter.cn >= MaxEntries)
        return -1;
    // A blank value means no restriction and counts as success, so an empty search field can be
    // passed on unchecked. The full block is tested first and gives -1 even then.
    if (value.trimmed().isEmpty())
        return 1;
    TTupel t;
    t.FieldName = fieldName;
    t.Value = value;
    t.TupelMode = mTupString;
    return addTupel(xFilter, t);
}

int TclsEntity::AddFilterBoole(const QString &fieldName, bool value)
{
    TTupel t;
    t.FieldName = fieldName;
    t.ValueBoole = value;
    t.TupelMode = mTupBoolean;
    return addTupel(xFilter, t);
}

int TclsEntity::AddFilterInt(const QString &fieldName, int value)
{
    TTupel t;
    t.FieldName = fieldName;
    t.ValueInt = value;
    t.TupelMode = mTupInteger;
    return addTupel(xFilter, t);
}

int TclsEntity::RemoveFilter(const QString &fieldName)
{
    return removeTupel(xFilter, fieldName);
}

int TclsEntity::RemoveOrder(const QString &fieldName)
{
    return removeTupel(xOrder, fieldName);
}

int TclsEntity::RemoveGroup(const QString &fieldName)
{
    return removeTupel(xGroup, fieldName);
}

int TclsEntity::AddOrder(const QString &fieldName, bool descending)
{
    TTupel t;
    t.FieldName = fieldName;
    // The direction travels in the entry's text value, and OrderList places it behind the column
    // name. Empty means ascending, the default of SQL.
    t.Value = descending ? QStringLiteral("DESC") : QString();
    return addTupel(xOrder, t);
}

int TclsEntity::AddGroup(const QString &fieldName)
{
    TTupel t;
    t.FieldName = fieldName;
    return addTupel(xGroup, t);
}

int TclsEntity::BuildSQL()
{
    return BuildStatement(false);
}

// Composes the statement and sets or clears the filter, but does not read again: the result then
// tells about the rows the record set already holds.
int TclsEntity::BuildSQLidle()
{
    return BuildStatement(true);
}

// Gives 1 with rows, 0 without. In the old filter mode the conditions go into the statement,
// otherwise the record set filters what it has read. With the base SELECT * FROM T, a text filter
// Name, a true filter Active and a descending order by Nr, the old mode yields SELECT * FROM T
// WHERE ( (Name=?) AND  (Active=true)) ORDER BY Nr DESC.
int TclsEntity::BuildStatement(bool idle)
{
    QString conditions;
    QVariantList parameters;
    RecordSet::Conditions filterConditions;
    for (int i = 0; i < xFilter.cn; ++i) {
        const TTupel &t = xFilter.Tupel[i];
        const QString field = t.FieldName.trimmed();
        QString condition;
        switch (t.TupelMode) {
        case mTupString:
            // The value is bound, never pasted: a name like O'Brien must neither fail nor
            // change the statement.
            condition = QStringLiteral(" (") + field + QStringLiteral("=?)");
            // Added in the same pass as its question mark, so that values and marks stay in the
            // same order. The second list serves the other filter mode.
            parameters << t.Value.trimmed();
            filterConditions << qMakePair(field, QVariant(t.Value.trimmed()));
            break;
        case mTupBoolean:
            // Both databases understand the boolean literals; PostgreSQL refuses 1 and 0 for them.
            condition = QStringLiteral(" (") + field + QLatin1Char('=') + (t.ValueBoole ? QStringLiteral("true") : QStringLiteral("false"))
                        + QLatin1Char(')');
            filterConditions << qMakePair(field, QVariant(t.ValueBoole));
            break;
        case mTupInteger:
            condition = QStringLiteral(" (") + field + QLatin1Char('=') + QString::number(t.ValueInt) + QLatin1Char(')');
            filterConditions << qMakePair(field, QVariant(t.ValueInt));
            break;
        }
        // Outside the old mode the conditions never reach the statement; the text then only shows
        // whether there are any and appears in reports and dumps.
        if (i == 0)
            conditions += xOldFilterMode ? QStringLiteral(" WHERE (") : QString();
        else
            conditions += QStringLiteral(" AND ");
        conditions += condition;
    }
    if (xOldFilterMode && !conditions.trimmed().isEmpty())
        conditions += QLatin1Char(')');

    // Conditions, group and order are appended to the end of the base statement. A base that
    // already ends in its own ORDER BY can therefore take none of them.
    const QString orderList = OrderList();
    const QString order = orderList.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderList;
    QString group;
    for (int i = 0; i < xGroup.cn; ++i) {
        group += i == 0 ? QStringLiteral(" GROUP BY ") : QStringLiteral(",");
        group += xGroup.Tupel[i].FieldName.trimmed();
    }

    // GROUP BY has to come before ORDER BY, or the statement is refused.
    xSQLStr = xBaseSQL + (xOldFilterMode ? conditions : QString()) + group + order;
    // Without the conditions the statement has no question marks, so no values may be bound
    // either.
    xParameters = xOldFilterMode ? parameters : QVariantList();
    Trace(QStringLiteral(" (BuildSQL): ") + xSQLStr);

    try {
        if (!idle) {
            // Every build reads the rows again; the performance summary counts these re-reads.
            const int ticket = PerfMon ? PerfMon->StartName(QStringLiteral("Requeries"), xSQLStr, true) : 0;
            xQuery->close();
            xQuery->setCommandText(xSQLStr, xParameters);
            xQuery->open();
            if (PerfMon)
                PerfMon->StopName(QStringLiteral("Requeries"), ticket);
        }
        // A statement that the database refused does not get here, so xOldSQLStr keeps the one
        // before it. An idle build arrives without having opened anything.
        xOldSQLStr = xSQLStr;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 101, xName + QStringLiteral(" (") + xSQLStr + QStringLiteral(") ") + e.message());
    }

    // The old mode clears the filter as well, or one set earlier in the other mode would go on
    // hiding rows.
    try {
        if (conditions.trimmed().isEmpty() || xOldFilterMode)
            xQuery->clearFilter();
        else
            xQuery->setFilter(filterConditions);
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 102, xName + QStringLiteral(" - ") + conditions + QLatin1Char(' ') + e.message());
    }

    if (xDump)
        DoDump(conditions);
    return xQuery->recordCount() != 0 ? 1 : 0;
}

// Name ascending and Nr descending give "Name ,Nr DESC"; the blank before the comma is what an
// empty direction leaves and does no harm in SQL.
QString TclsEntity::OrderList() const
{
    QString order;
    for (int i = 0; i < xOrder.cn; ++i) {
        order += i == 0 ? QString() : QStringLiteral(",");
        order += xOrder.Tupel[i].FieldName.trimmed() + QLatin1Char(' ') + xOrder.Tupel[i].Value.trimmed();
    }
    return order;
}

// A key of several columns is written with semicolons, such as A;B, and needs a list with the
// values in that order; a single value is wrapped into a list of one.
bool TclsEntity::Locate(const QVariant &keyValue)
{
    try {
        const QStringList fields = xKeyField.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        return FindKey(fields, keyValue.typeId() == QMetaType::QVariantList ? keyValue.toList() : QVariantList{keyValue});
    } catch (const DatabaseError &e) {
        // Comes before the report, which may raise and would then skip it.
        GetData();
        ReportFatal(UnitEntity, 103, e.message());
        return false;
    }
}

// An empty key is searched as one blank, and blanks around a key are dropped: " ab " becomes "ab".
QString TclsEntity::KeyText(const QString &value)
{
    const QString key = value.trimmed();
    return key.isEmpty() ? QStringLiteral(" ") : key;
}

// The texts are bound as given, without the trimming that KeyText does for FindKey.
void TclsEntity::ReadRowsWithKeys(kelmirad::Database &db, const QString &table, const QString &column, const QStringList &values,
                                  const std::function<void(const RecordSet &)> &row)
{
    QVariantList keys;
    keys.reserve(values.size());
    for (const QString &value : values)
        keys << value;
    ReadRowsWithKeys(db, table, column, keys, QString(), row);
}

// Reads in portions: 1200 values make statements of 500, 500 and 200, and an empty list makes
// none. The order therefore holds within a portion only, and a value repeated in two portions
// delivers its rows twice. Table, column and order are pasted into the statement, so they must be
// names fixed in the program. The callback must not keep the record set, which ends with its
// portion.
void TclsEntity::ReadRowsWithKeys(kelmirad::Database &db, const QString &table, const QString &column, const QVariantList &values,
                                  const QString &order, const std::function<void(const RecordSet &)> &row)
{
    // Well below what either backend binds to one statement.
    constexpr qsizetype PerStatement = 500;
    for (qsizetype from = 0; from < values.size(); from += PerStatement) {
        const qsizetype count = qMin(PerStatement, values.size() - from);
        RecordSet rows(db, table + QStringLiteral("Keys"),
                       QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" IN (")
                           + QStringList(count, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')')
                           + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order));
        // The same text is set again to attach this portion's values, one for each question mark.
        rows.setCommandText(rows.commandText(), values.mid(from, count));
        // The tables read so grow during a run: planned once, the statement would go on reading
        // them whole.
        rows.planEachOpen();
        rows.open();
        for (bool more = rows.first(); more; more = rows.next())
            row(rows);
    }
}

bool TclsEntity::FindKey(const QStringList &fields, const QVariantList &values)
{
    QVariantList keys;
    for (const QVariant &v : values)
        keys << (v.typeId() == QMetaType::QString ? QVariant(KeyText(v.toString())) : v);
    // One value is kept as itself, several as a list.
    xKeyValue = keys.size() == 1 ? keys.first() : QVariant(keys);
    // Only the first key value is logged, and as a number: a key such as "AB" shows up as 0.
    Trace(QStringLiteral(" (Locate): ") + fields.join(QLatin1Char(';')) + QLatin1Char('/') + QString::number(keys.value(0).toInt()));
    // The selection may become the row; it is no build, and the next build reads the class's own
    // selection again.
    const bool found = xQuery->fetch(fields, keys);
    GetData();
    return found;
}

// Opens a new row in the record set without storing it; that takes a later post, as OnStore does.
int TclsEntity::AddDb()
{
    Trace(QStringLiteral(" (Add): starting"));
    try {
        xQuery->append();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 104, e.message());
    }
    return 1;
}

int TclsEntity::Add()
{
    if (AddDb() != 1)
        return ReportFatal(UnitEntity, 105, QString());
    return Work();
}

int TclsEntity::Work()
{
    Trace(QStringLiteral(" (Work): starting"));
    try {
        xQuery->edit();
        // Of a key such as Nr;Pos only Nr is kept here, as a whole number, whereas FindKey keeps
        // all the values. A text key that is no number ends up as 0.
        const QString key = xKeyField.section(QLatin1Char(';'), 0, 0);
        if (!key.isEmpty())
            xKeyValue = xQuery->value(key).toInt();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 106, e.message());
    }
    return ShowModal();
}

// Removes the current row at once, without asking. Neither xKeyValue nor GetData follows, so the
// caller has to move or build again before relying on them.
int TclsEntity::Delete()
{
    Trace(QStringLiteral(" (Delete): starting"));
    try {
        xQuery->remove();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 107, e.message());
    }
    Trace(QStringLiteral(" (Delete): ok"));
    return 1;
}

// Success is 0 here, not 1 as in Delete or AddDb, and a record set that is not being edited gives
// 0 too. It can therefore be called without knowing whether anything is open.
int TclsEntity::OnStore()
{
    try {
        const auto state = xQuery->state();
        if (state == RecordSet::State::Edit || state == RecordSet::State::Insert) {
            xQuery->post();
            Trace(QStringLiteral(" (Post): successful"));
        }
    } catch (const DatabaseError &e) {
        // Before the report, which may raise: the refused row is not left waiting to be posted.
        xQuery->cancel();
        return ReportFatal(UnitEntity, 108, e.message());
    }
    return 0;
}

int TclsEntity::OnCancel()
{
    try {
        const auto state = xQuery->state();
        if (state == RecordSet::State::Edit || state == RecordSet::State::Insert) {
            xQuery->cancel();
            Trace(QStringLiteral(" (Cancel): successful"));
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 109, e.message());
    }
    return 0;
}

// The outcome of the move is not passed on, here or in the three moves below: on an empty set
// GetData still runs and its result is returned.
int TclsEntity::GetFirst()
{
    xQuery->first();
    return GetData();
}

int TclsEntity::GetLast()
{
    xQuery->last();
    return GetData();
}

int TclsEntity::GetNext()
{
    xQuery->next();
    return GetData();
}

int TclsEntity::GetPrior()
{
    xQuery->prior();
    return GetData();
}

int TclsEntity::GetRecordCount() const
{
    return xQuery->recordCount();
}

// Brings xKeyValue in line with the row the record set stands on. If the selection lacks the key
// column, the old value stays.
void TclsEntity::HookChangeRecord()
{
    if (!xHookActive || !xQuery->hasCurrent())
        return;
    const QString key = xKeyField.section(QLatin1Char(';'), 0, 0);
    if (xQuery->fieldIndex(key) >= 0)
        xKeyValue = xQuery->value(key).toInt();
}

// Rows become children numbered from zero with at least five digits: for the name Item, Item00000,
// Item00001 and so on. A failing row ends the export, with the rows before it left in the
// document, and a full run leaves the record set past its last row.
int TclsEntity::XMLExportAll(pugi::xml_document &doc, pugi::xml_node parent, const QString &name)
{
    try {
        pugi::xml_node element = parent.append_child(name.toUtf8().constData());
        int index = 0;
        for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
            const QString childName = name + QStringLiteral("%1").arg(index++, 5, 10, QLatin1Char('0'));
            if (!XMLExportRec(doc, element, childName))
                return ReportFatal(UnitEntity, 901, QString());
        }
    } catch (const kelmirad::ProgramError &) {
        // The row's own report raised: that is the one the user sees.
        throw;
    } catch (const std::exception &) {
        return ReportFatal(UnitEntity, 902, QString());
    }
    return 1;
}

pugi::xml_node TclsEntity::XMLExportRec(pugi::xml_document &, pugi::xml_node parent, const QString &name)
{
    return XMLExportRow(*xQuery, parent, name);
}

pugi::xml_node TclsEntity::XMLExportRow(const RecordSet &rows, pugi::xml_node parent, const QString &name)
{
    pugi::xml_node element = parent.append_child(name.toUtf8().constData());
    // pugixml gives an empty node instead of raising when it cannot append, for instance under an
    // empty parent.
    if (!element) {
        ReportFatal(UnitEntity, 903, QString());
        return pugi::xml_node();
    }
    for (int i = 0; i < rows.fieldCount(); ++i) {
        try {
            // A missing attribute stands for NULL, so that an empty text and no text come back apart.
            if (rows.value(i).isNull())
                continue;
            // The XML writer escapes each value exactly once.
            element.append_attribute(rows.fieldName(i).toUtf8().constData()).set_value(rows.text(i).toUtf8().constData());
        } catch (const DatabaseError &) {
            ReportFatal(UnitEntity, 904, QString::number(i) + QLatin1Char('/') + rows.fieldName(i));
            // The element begun for this row stays under its parent with the columns written so
            // far; only the empty result marks it as failed.
            return pugi::xml_node();
        }
    }
    return element;
}

// The lookup built into pugixml minds the case; this one lets a column ErrCode find an attribute
// errcode. The first match wins, and an empty attribute means none.
pugi::xml_attribute TclsEntity::XMLAttribute(pugi::xml_node element, const QString &column)
{
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (column.compare(QString::fromUtf8(a.name()), Qt::CaseInsensitive) == 0)
            return a;
    return pugi::xml_attribute();
}

// The presence of the mark decides, not its value. Parsing has already resolved the escapes of the
// file itself, so in a marked document undoing them again would alter a text that merely looks
// like an escape. A document without these nodes counts as unmarked, since pugixml lets lookups
// run through empty nodes.
QString TclsEntity::XMLValue(const pugi::xml_document &doc, pugi::xml_attribute attribute)
{
    const QString text = QString::fromUtf8(attribute.value());
    const bool escapedOnce = doc.child("RootNode").child("BasicInfos").attribute(XMLEscapedOnceMark);
    return escapedOnce ? text : kelmirad::TSysUtils::UnDoXMLEscapeDelimiters(text);
}

// Returns 1 for a row that was stored and, in silent mode, also for one the database refused. The
// loop follows the columns of the record set, so attributes without a column are ignored.
int TclsEntity::XMLImportRec(pugi::xml_document &doc, pugi::xml_node element, TEntityXMLSilentMode mode)
{
    try {
        xQuery->append();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitEntity, 906, QStringLiteral("0/ Fehler: ") + e.message());
    }
    for (int i = 0; i < xQuery->fieldCount(); ++i) {
        const QString field = xQuery->fieldName(i);
        const pugi::xml_attribute attribute = XMLAttribute(element, field);
        // No attribute: the column keeps NULL (or its default), as the row was written.
        if (!attribute)
            continue;
        const QString text = XMLValue(doc, attribute);
        try {
            if (xQuery->fieldType(i) == QMetaType::Bool) {
                // Everything else is stored as false, "-1" and an empty text included.
                const QString t = text.trimmed();
                xQuery->setValue(i, t.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0
                                        || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                                        || t == QLatin1String("1"));
            } else {
                xQuery->setValue(i, text);
            }
        } catch (const DatabaseError &e) {
            // A value the column does not take is reported in either mode; the silent mode only
            // covers a refused post. The half-filled row is dropped first, as the report may
            // raise.
            xQuery->cancel();
            return ReportFatal(UnitEntity, 906, QString::number(i) + QLatin1Char('/') + field + QStringLiteral(" Fehler: ") + e.message());
        }
    }
    try {
        xQuery->post();
    } catch (const DatabaseError &e) {
        xQuery->cancel();
        if (mode == mShowError)
            return ReportFatal(UnitEntity, 906, QStringLiteral("Fehler beim Schreiben des Datensatzes - ") + e.message());
        // A silent import goes on, but the skipped row is counted and written down.
        ++xSkippedRows;
        if (cError)
            cError->AddLogLineStd(TSBError::sevWarning, UnitEntity, 907,
                                  xName + QStringLiteral(": Datensatz beim Import übersprungen - ") + e.message(), false);
    }
    return 1;
}

int TclsEntity::XMLImportAll(pugi::xml_document &doc, pugi::xml_node node, TEntityXMLSilentMode mode)
{
    // Counts for one import only, so it has to be read before the next one starts.
    xSkippedRows = 0;
    try {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Comments and loose text between the rows are nodes too and are passed over.
            if (child.type() != pugi::node_element)
                continue;
            // Rows posted before the failing one stay, unless the caller has put the import into a
            // unit of work of its own.
            if (XMLImportRec(doc, child, mode) != 1)
                return ReportFatal(UnitEntity, 905, QString());
        }
    } catch (const kelmirad::ProgramError &) {
        // The row's own report raised: that is the one the user sees.
        throw;
    } catch (const std::exception &) {
        return ReportFatal(UnitEntity, 905, QString());
    }
    return 1;
}

// Writes the statement, the conditions, the column names and then each row as a line, into a new
// file beside the database file. Gives -1 if the file cannot be opened, which BuildStatement
// ignores, so a failed dump does not spoil the build.
int TclsEntity::DoDump(const QString &filter)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = QFileInfo(CentralVar().MDBFile).absolutePath() + QLatin1Char('/');
    const QString stem = folder + QStringLiteral("Dump ") + xName + QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd"))
                         + QLatin1Char(' ') + now.toString(QStringLiteral("hhmmss")) + QLatin1Char(' ');
    // The stem is exact to the second; a second dump within it finds 01.txt taken and gets 02.txt.
    int number = 1;
    do {
        xDumpFileName = stem + QStringLiteral("%1.txt").arg(number++, 2, 10, QLatin1Char('0'));
    } while (QFileInfo::exists(xDumpFileName));
    xLog.setFileName(xDumpFileName);
    if (!xLog.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    xBuffer.clear();
    xDumpPos = 0;
    DoDumpField(xSQLStr);
    DoDumpLine();
    DoDumpField(filter);
    DoDumpLine();
    for (int i = 0; i < xQuery->fieldCount(); ++i)
        DoDumpField(xQuery->fieldName(i) + QLatin1Char(';'));
    DoDumpLine();
    for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
        for (int i = 0; i < xQuery->fieldCount(); ++i)
            DoDumpField(xQuery->text(i) + QLatin1Char(';'));
        DoDumpLine();
    }
    // The loop ran past the last row; whoever called the build expects to stand on the first.
    xQuery->first();
    xLog.close();
    return 1;
}

namespace {

// Puts the low byte first on any machine: A becomes 41 00 and the euro sign, U+20AC, becomes AC
// 20. No byte order mark is written.
void writeUtf16(QFile &file, const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    file.write(bytes);
}

} // namespace

// Only collects, and writes when the buffer is full. With one place left, "abc" fills it with a,
// the buffer goes out, and b and c start the next one, leaving xDumpPos at 2.
int TclsEntity::DoDumpField(const QString &text)
{
    // A long line goes out in pieces instead of overrunning the buffer.
    for (const QChar c : text) {
        if (xBuffer.size() >= DumpBufferSize) {
            writeUtf16(xLog, xBuffer);
            xBuffer.clear();
        }
        xBuffer.append(c);
    }
    xDumpPos = int(xBuffer.size());
    return 1;
}

// Also the flush: whatever DoDumpField has collected reaches the file only here or when the buffer
// is full, so a line end must follow the last field before the file is closed.
int TclsEntity::DoDumpLine()
{
    xBuffer += QStringLiteral("\r\n");
    writeUtf16(xLog, xBuffer);
    xBuffer.clear();
    xDumpPos = 0;
    return 1;
}
