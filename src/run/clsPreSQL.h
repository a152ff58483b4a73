#pragma once

#include "clsEntity.h"
#include "uPreSQLStatement.h"

#include <QString>
#include <QStringList>

class TDataModuleHost;

// The pre-SQL rules (table PreSQL) and their execution on the host letter tables, single
// letters first. All active rules run in one host transaction; each executed rule leaves a log
// file with the rows as they were before it, written once the rules are committed. A rule is
// checked before anything runs; a rule that cannot run stops all of them. Reports use unit 48.
class TclsPreSQL : public TclsEntity {
public:
    TclsPreSQL(kelmirad::RecordSet &query, TDataModuleHost &host);

    int RecordCount();
    int RecordCountActive();
    // 1 with a rule, 0 past the last, -1 on failure.
    int GetFirst(TPreSQLRec &rec);
    int GetNext(TPreSQLRec &rec);
    // The rule numbered rec.lnr: 1, or -1 when there is none.
    int GetRec(TPreSQLRec &rec);
    // The new rule's number (the highest number + 1, or 1), or -1.
    int Append(const TPreSQLRec &rec);
    int Edit(const TPreSQLRec &rec);
    int Delete(int lnr);
    int Requery();
    // Exchanges the contents of two rules, both or neither: 1, or -1.
    int Regelxchg(int l1, int l2);
    // The readable SET and WHERE parts of a rule: 1; -1 when the rule is missing or the host
    // tables cannot be read (both empty), or when the rule cannot run (the parts as far as they
    // could be built).
    int GetRecSQL(int lnr, QString &SetText, QString &WhereText);
    // The rule as a statement whose values are bound, e.g. for a preview: 1, or -1.
    int GetRecStatement(int lnr, TPreSQLStatement &statement);
    // Whether the rule can run on the host tables: 1, or -1 with the reason in words.
    int CheckRec(const TPreSQLRec &rec, QString &reason);
    // The host table of single (false) or collective letters, known to exist; throws
    // DatabaseError otherwise.
    QString HostTable(bool sammel);
    // Executes one rule whether it is active or not, within the host transaction that is open,
    // else in its own: 1, or -1 with nothing of it applied.
    int ExeRecSQL(int lnr, QString &SetText, QString &WhereText, QStringList &Log);
    // Executes every active rule in one host transaction: 1, or -1 with the host rows as before.
    int ExeRecSQLAll(QStringList &Log);
    // Counts the rows each active rule would change: 1, or -1 when a rule cannot run.
    int LogRecSQLAll(QStringList &Log);

    // The log file of a rule executed at that time, in the folder of the archived documents.
    static QString LogFileName(const QString &folder, int lnr, const QDateTime &time);

private:
    struct RuleLog {
        QString file;
        QStringList lines;
    };
    struct Failure {
        int number = 0;
        QString text;
    };

    int FetchData(TPreSQLRec &rec);
    int WriteData(const TPreSQLRec &rec);
    bool LocateLnr(int lnr);
    QList<TPreSQLRec> ActiveRules();
    // Throws DatabaseError when the host tables cannot be read.
    TPreSQLStatement Statement(const TPreSQLRec &rec);
    // Checks the rules and the log folder before anything runs: 1, or -1 with the reasons in the
    // log and the first one in `failure`.
    int CheckRules(const QList<TPreSQLRec> &rules, QList<TPreSQLStatement> &statements, QStringList &Log, Failure &failure);
    // Applies one checked rule to both tables: 1, or -1 with `failure` set; throws DatabaseError
    // when the database refuses.
    int RunRule(const TPreSQLRec &rec, const TPreSQLStatement &st, QStringList &Log, RuleLog &ruleLog, Failure &failure);
    // Writes the log files; false (reported) when one could not be written.
    bool WriteRuleLogs(const QList<RuleLog> &logs);
    void Report(const Failure &failure);

    TDataModuleHost &xHost;
    QStringList xRuleLog;
};

// Created at start-up from schema version 2.6.1 on.
extern TclsPreSQL *cPreSQL;
