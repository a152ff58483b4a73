#pragma once

#include "RecordSet.h"
#include "uDatabaseHelper.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <pugixml.hpp>

enum TTupelMode { mTupString = 0, mTupBoolean = 1, mTupInteger = 2 };

// One entry of a filter, order or group list.
struct TTupel {
    QString FieldName;
    QString Value;          // text filter value, or "DESC"/empty for an order entry
    bool ValueBoole = false;
    int ValueInt = 0;
    TTupelMode TupelMode = mTupString;
};

// Eight places, of which seven are ever used.
struct TBlock {
    int cn = 0;
    TTupel Tupel[8];
};

enum TEntityXMLSilentMode { mSilent = 0, mShowError = 1 };

// Base of every table class: builds one statement from the class's filter, order and group
// entries, re-opens its query with it, moves through the rows, changes them and exchanges them
// as XML elements. Failures go to the error collector with severity 90 and unit 999.
class TclsEntity {
public:
    static constexpr int MaxEntries = 7;
    static constexpr int DumpBufferSize = 4096;

    TclsEntity(kelmirad::RecordSet &query, const QString &baseSQL, const QString &keyField, const QString &name);
    virtual ~TclsEntity();
    TclsEntity(const TclsEntity &) = delete;
    TclsEntity &operator=(const TclsEntity &) = delete;

    // Read the current row into the table class's record.
    virtual int GetData();
    virtual int ShowModal();
    virtual int OnStore();
    virtual int OnCancel();
    virtual int XMLImportRec(pugi::xml_document &doc, pugi::xml_node element, TEntityXMLSilentMode mode);

    int AddFilterStr(const QString &fieldName, const QString &value);
    int AddFilterBoole(const QString &fieldName, bool value);
    int AddFilterInt(const QString &fieldName, int value);
    int RemoveFilter(const QString &fieldName);
    int RemoveOrder(const QString &fieldName);
    int RemoveGroup(const QString &fieldName);
    void RemoveFilterAll() { xFilter.cn = 0; }
    void RemoveOrderAll() { xOrder.cn = 0; }
    void RemoveGroupAll() { xGroup.cn = 0; }
    int AddOrder(const QString &fieldName, bool descending);
    int AddGroup(const QString &fieldName);

    int BuildSQL();
    int BuildSQLidle();

    // A QVariantList for several key columns. Finds the row as FindKey does; error 103 on failure.
    bool Locate(const QVariant &keyValue);
    // The one way to a row by its key (or another column set whose values name one row): the row
    // is read from the table by the bound values, in its place when the query holds it, else the
    // query is opened on it. So a selection never read (as after the program start) or read
    // before another workstation changed the row finds it as stored, and a walk through the
    // selection goes on. Texts are taken as KeyText makes them. Moves to the row, reads it with
    // GetData and returns whether it exists; database errors throw.
    bool FindKey(const QStringList &fields, const QVariantList &values);
    // How a key text is stored and looked up alike: without the blanks around it that the host
    // pads its fields with; an empty key is kept as one blank, as empty texts are written.
    static QString KeyText(const QString &value);
    // Reads the rows of the table whose column holds one of the values, a few hundred values to a
    // statement, and hands each to `row`: the stored rows of many keys in few round trips.
    // Throws DatabaseError.
    static void ReadRowsWithKeys(kelmirad::Database &db, const QString &table, const QString &column, const QStringList &values,
                                 const std::function<void(const kelmirad::RecordSet &)> &row);
    // The same for keys of any type, each statement's rows in `order` (an ORDER BY list, may be empty).
    static void ReadRowsWithKeys(kelmirad::Database &db, const QString &table, const QString &column, const QVariantList &values,
                                 const QString &order, const std::function<void(const kelmirad::RecordSet &)> &row);
    int AddDb();
    int Add();
    int Work();
    int Delete();
    int GetFirst();
    int GetLast();
    int GetNext();
    int GetPrior();
    int GetRecordCount() const;
    void HookChangeRecord();

    int XMLExportAll(pugi::xml_document &doc, pugi::xml_node parent, const QString &name);
    pugi::xml_node XMLExportRec(pugi::xml_document &doc, pugi::xml_node parent, const QString &name);
    // The current row of any record set as an element of that name, one attribute per non-NULL
    // column; an empty node after reporting the failure.
    static pugi::xml_node XMLExportRow(const kelmirad::RecordSet &rows, pugi::xml_node parent, const QString &name);
    int XMLImportAll(pugi::xml_document &doc, pugi::xml_node node, TEntityXMLSilentMode mode);
    // The attribute of `column` in a row element, names matched without regard to case.
    static pugi::xml_attribute XMLAttribute(pugi::xml_node element, const QString &column);
    // An attribute's value as stored. The old Windows program escaped the XML delimiters once more
    // than XML needs; files of this program carry the mark below in their BasicInfos and are read
    // as they stand, so that a text like "R&amp;D" comes back unchanged.
    static QString XMLValue(const pugi::xml_document &doc, pugi::xml_attribute attribute);
    static constexpr const char *XMLEscapedOnceMark = "ValuesEscapedOnce";
    // Rows that a silent import could not write, since the last XMLImportAll.
    int SkippedImportRows() const { return xSkippedRows; }

    int DoDump(const QString &filter);
    int DoDumpField(const QString &text);
    int DoDumpLine();

    QString Name() const { return xName; }
    kelmirad::RecordSet &Query() const { return *xQuery; }
    QVariant KeyValue() const { return xKeyValue; }
    bool Logging() const { return xLogging; }
    void SetLogging(bool on) { xLogging = on; }
    bool FilterSQLMode() const { return xOldFilterMode; }
    void SetFilterSQLMode(bool on) { xOldFilterMode = on; }
    bool Dump() const { return xDump; }
    void SetDump(bool on) { xDump = on; }
    bool HookActive() const { return xHookActive; }
    void SetHookActive(bool on) { xHookActive = on; }
    int RecordCount() const { return GetRecordCount(); }
    // The statement of the last build and the values bound to its placeholders.
    QString SQLStr() const { return xSQLStr; }
    QVariantList SQLParameters() const { return xParameters; }
    QString DumpFileName() const { return xDumpFileName; }

protected:
    void Trace(const QString &text) const;
    int BuildStatement(bool idle);
    // The selection's ORDER BY list, as the builds order it.
    QString OrderList() const;
    // The rows of `table` whose integer `column` holds one of `keys`, read on this entity's database with
    // `readRow` and grouped by `key`, each group in the selection's order. Throws DatabaseError.
    template <typename Rec>
    QHash<int, QList<Rec>> ReadRowsByKey(const QString &table, const QString &column, const QList<int> &keys,
                                         Rec (*readRow)(const kelmirad::RecordSet &), int Rec::*key) const
    {
        QVariantList values;
        values.reserve(keys.size());
        for (int k : keys)
            values << k;
        QHash<int, QList<Rec>> grouped;
        ReadRowsWithKeys(xQuery->database(), table, column, values, OrderList(), [&](const kelmirad::RecordSet &row) {
            Rec rec = readRow(row);
            grouped[rec.*key].append(std::move(rec));
        });
        return grouped;
    }

    std::unique_ptr<TDatabaseHelper> xDatabaseHelper;
    QString xName;
    kelmirad::RecordSet *xQuery;
    QString xBaseSQL;
    QString xKeyField;
    QVariant xKeyValue;
    TBlock xFilter;
    TBlock xOrder;
    TBlock xGroup;
    QString xOldSQLStr;
    QString xSQLStr;
    QVariantList xParameters;
    bool xLogging = false;
    bool xOldFilterMode = true;
    bool xDump = false;
    QFile xLog;
    QString xDumpFileName;
    QString xBuffer;
    int xDumpPos = 0;
    bool xHookActive = false;
    int xSkippedRows = 0;
};
