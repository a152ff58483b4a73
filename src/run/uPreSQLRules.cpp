/*
 * Carries out what a user does with the stored pre-SQL rules. The list half reads, stores,
 * creates, deletes, swaps and runs rules through m_rules and turns refusals into return codes and
 * reports. The preview half takes a rule's statement and table name from m_rules, then counts and
 * opens the matching rows in the host database; Open() has to succeed before TakeQuery() yields a
 * usable query.
 */
#include "uPreSQLRules.h"

#include "clsError.h"
#include "clsIni.h"
#include "clsPreSQL.h"
#include "dtaHost.h"
#include "Interaction.h"

using kelmirad::DatabaseError;

const QStringList &TPreSQLRuleList::Titles()
{
    // The order is shared with Widths() and with the cells built in Rows(); a new column has to be
    // added in all three.
    static const QStringList titles = {QStringLiteral("Lnr"),    QStringLiteral("Bed."), QStringLiteral("Vgl."), QStringLiteral("Wert."),
                                       QStringLiteral("Verkn."), QStringLiteral("Feld"), QStringLiteral("Wert")};
    return titles;
}

const QList<int> &TPreSQLRuleList::Widths()
{
    static const QList<int> widths = {40, 80, 40, 80, 50, 80, 80};
    return widths;
}

QList<TPreSQLRuleList::TRow> TPreSQLRuleList::Rows()
{
    QList<TRow> rows;
    TPreSQLRec rec;
    // A second condition is not spelled out: a filled link shows as "..." in the fifth cell.
    for (int more = m_rules.GetFirst(rec); more == 1; more = m_rules.GetNext(rec))
        rows.append({rec.lnr,
                     {QString::number(rec.lnr), rec.CondField1, rec.Op1, rec.CondVal1,
                      rec.Link1.trimmed().isEmpty() ? QString() : QStringLiteral("..."), rec.TargetField, rec.TargetVal}});
    // The number 0 marks this row as no rule, which is how MoveRule() knows to refuse it.
    if (rows.isEmpty())
        rows.append({0, QStringList(Titles().size(), QString())});
    return rows;
}

QStringList TPreSQLRuleList::FieldNames()
{
    return SBIni ? SBIni->xImportModulSettings.xFields->xValMemo : QStringList();
}

bool TPreSQLRuleList::LoadRule(int lnr, TPreSQLRec &rec)
{
    rec = TPreSQLRec();
    rec.lnr = lnr;
    if (m_rules.GetRec(rec) == 1)
        return true;
    ReportLine(TSBError::sevError, UnitRule, 101, QStringLiteral("Datensatz ") + QString::number(lnr) + QStringLiteral(" nicht gefunden."));
    return false;
}

int TPreSQLRuleList::SaveRule(const TPreSQLRec &rec, QString &refusal)
{
    refusal.clear();
    // An inactive rule skips the check, so an unfinished one can be stored; it is checked once it
    // is saved as active.
    if (rec.active && m_rules.CheckRec(rec, refusal) != 1)
        return 0;
    return m_rules.Edit(rec) == 1 ? 1 : -1;
}

int TPreSQLRuleList::NewRule(const Editor &editor)
{
    // The rule is stored before the editor opens because the editor works on a rule number.
    const int lnr = m_rules.Append(TPreSQLRec());
    if (lnr < 0)
        return ReportFatal(UnitList, 103, QStringLiteral("Regel kann nicht angelegt werden."));
    if (editor(lnr))
        return lnr;
    // No empty rule stays behind.
    m_rules.Delete(lnr);
    return 0;
}

bool TPreSQLRuleList::DeleteRule(int lnr)
{
    const QString number = QString::number(lnr);
    if (!kelmirad::interaction().confirm(QStringLiteral("Datensatz ") + number + QStringLiteral(" löschen?"),
                                         kelmirad::Interaction::QuestionType::Warning))
        return false;
    if (m_rules.Delete(lnr) == 1)
        return true;
    ReportLine(TSBError::sevError, UnitList, 102, QStringLiteral("Datensatz ") + number + QStringLiteral(" nicht löschbar."));
    return false;
}

int TPreSQLRuleList::MoveRule(int row, int direction)
{
    const QList<TRow> rows = Rows();
    const int other = row + direction;
    // The range tests must come before the indexing: row 0 moved by -1 gives other = -1 and stops
    // there.
    if (row >= 0 && row < rows.size() && other >= 0 && other < rows.size() && rows[row].lnr > 0 && rows[other].lnr > 0
        && m_rules.Regelxchg(rows[row].lnr, rows[other].lnr) == 1)
        return other;
    ReportLine(TSBError::sevError, UnitList, 101, QStringLiteral("Regel kann nicht getauscht werden."));
    return -1;
}

QStringList TPreSQLRuleList::ApplyRule(int lnr)
{
    QString setText;
    QString whereText;
    QStringList log;
    m_rules.ExeRecSQL(lnr, setText, whereText, log);
    return log;
}

int TPreSQLPreview::Open(int lnr, bool sammel)
{
    // Everything from an earlier call is cleared first, so a rule that cannot be built leaves no
    // old rows, count or text behind.
    m_lnr = lnr;
    m_rowCount = 0;
    m_selectText.clear();
    m_query = QSqlQuery();
    const QString cannotBuild = QStringLiteral("SQL-Statement kann nicht aufgebaut werden");
    TPreSQLStatement statement;
    QString table;
    try {
        if (m_rules.GetRecStatement(lnr, statement) != 1)
            return ReportFatal(Unit, 101, cannotBuild);
        table = m_rules.HostTable(sammel);
    } catch (const DatabaseError &) {
        return ReportFatal(Unit, 101, cannotBuild);
    }
    m_selectText = QStringLiteral("SELECT * FROM ") + table + statement.whereText;
    try {
        kelmirad::Database &db = m_host.DataBaseHost;
        // Count and rows use the same condition and values, so the total is known although the
        // rows are fetched later.
        QSqlQuery count = db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table + statement.whereSql, statement.whereValues);
        m_rowCount = count.next() ? count.value(0).toInt() : 0;
        m_query = db.execScrollable(QStringLiteral("SELECT * FROM ") + table + statement.whereSql, statement.whereValues);
    } catch (const DatabaseError &) {
        m_query = QSqlQuery();
        return ReportFatal(Unit, 102, cannotBuild);
    }
    return 1;
}
