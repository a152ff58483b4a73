#pragma once

#include "Database.h"

#include <QString>
#include <QVariantList>

// One pre-SQL rule: when column CondField1 compares with CondVal1 (and, linked by Link1, column
// CondField2 with CondVal2), write TargetVal into column TargetField.
struct TPreSQLRec {
    int lnr = 0;
    bool active = false;
    QString CondField1;
    QString Op1;
    QString CondVal1;
    QString Link1;
    QString CondField2;
    QString Op2;
    QString CondVal2;
    QString TargetField;
    QString TargetVal;
    bool DoReplace = false;
    QString ReplaceValue;
};

// A rule turned into the parts of an UPDATE on the host letter tables. The values are bound,
// never pasted into the statement; the readable texts show them quoted for the log and the
// preview. Comparisons of text columns by =, <>, LIKE and IN ignore case, umlauts included.
struct TPreSQLStatement {
    // "SET ANREDE = 'Frau'" and " WHERE (ANREDE = 'Fr.')" (empty without condition).
    QString setText;
    QString whereText;
    // The same with placeholders, and the values in their order.
    QString setSql;
    QString whereSql;
    QVariantList setValues;
    QVariantList whereValues;
    // Why the rule cannot run, in words for the user; empty for a rule that can.
    QString error;

    bool ok() const { return error.isEmpty(); }
    // Columns must be columns of both tables; their types are taken from the single-letter table.
    static TPreSQLStatement build(const TPreSQLRec &rec, const kelmirad::TableInfo &einzel, const kelmirad::TableInfo &sammel);
    // The operators the rule editor offers.
    static const QStringList &operators();
};
