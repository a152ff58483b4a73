#pragma once

#include "uPreSQLStatement.h"

#include <QList>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

class TclsPreSQL;
class TDataModuleHost;

// The logic behind the pre-SQL rule list and its editor: the list's rows, the actions on a rule
// with their questions and reports (unit 45 for the list, 46 for one rule). The editor comes in
// as a callback; nothing here creates a widget.
class TPreSQLRuleList {
public:
    static constexpr int UnitList = 45;
    static constexpr int UnitRule = 46;

    struct TRow {
        int lnr = 0; // 0 for the empty row of an empty table
        QStringList cells;
    };
    // Opens the editor on a rule; true when it was left by "OK".
    using Editor = std::function<bool(int lnr)>;

    explicit TPreSQLRuleList(TclsPreSQL &rules) : m_rules(rules) {}

    static const QStringList &Titles();
    static const QList<int> &Widths();
    // One row per rule in number order; an empty table gives one empty row.
    QList<TRow> Rows();
    // The field names offered by the editor: the lines of setting 66.
    static QStringList FieldNames();

    // The rule, or a report (unit 46, 101) and false when it is missing.
    bool LoadRule(int lnr, TPreSQLRec &rec);
    // Stores the rule: 1, -1 when storing failed. An active rule that cannot run is not stored:
    // 0 with the reason in `refusal`.
    int SaveRule(const TPreSQLRec &rec, QString &refusal);

    // A new empty rule edited at once; kept only when the editor was left by "OK". Its number,
    // 0 when cancelled, -1 when it could not be created.
    int NewRule(const Editor &editor);
    // Asks first (warning, Yes/No); true when the rule was deleted.
    bool DeleteRule(int lnr);
    // Exchanges the rule of the row with its neighbour above (-1) or below (+1): the rule's new
    // row, or -1 after the report (unit 45, 101) when there is no neighbour or the exchange failed.
    int MoveRule(int row, int direction);
    // Executes the rule, active or not; the lines for the result dialog.
    QStringList ApplyRule(int lnr);

private:
    TclsPreSQL &m_rules;
};

// The preview of a rule: the rows of the single- or collective-letter table that the rule's
// condition selects, its values bound. The rows are read as the grid needs them.
class TPreSQLPreview {
public:
    static constexpr int Unit = 47;

    TPreSQLPreview(TclsPreSQL &rules, TDataModuleHost &host) : m_rules(rules), m_host(host) {}

    // 1 with the query open, -1 after the report (unit 47, 101 or 102).
    int Open(int lnr, bool sammel);
    int Lnr() const { return m_lnr; }
    int RowCount() const { return m_rowCount; }
    // The statement as the user reads it: "SELECT * FROM <table>" and the rule's where part.
    QString SelectText() const { return m_selectText; }
    // Hands the open query over (to a grid's model).
    QSqlQuery TakeQuery() { return std::move(m_query); }

private:
    TclsPreSQL &m_rules;
    TDataModuleHost &m_host;
    int m_lnr = 0;
    int m_rowCount = 0;
    QString m_selectText;
    QSqlQuery m_query;
};
