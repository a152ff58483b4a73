/*
 * Keeps a numbered list of rules, each a conditional UPDATE, and applies them to the two host
 * tables, one for single and one for collective rows. Editing works through the record set's
 * cursor, so the methods that locate or step through rules move the position the others see. A run
 * copies the rules out of the cursor, checks them all, executes them inside one transaction, and
 * writes the protocol files only after the commit. Text for the screen is gathered in Log, while
 * the previous row contents are gathered separately for the files.
 */
#include "clsPreSQL.h"

#include "CentralVar.h"
#include "Clock.h"
#include "clsError.h"
#include "clsIni.h"
#include "dtaHost.h"
#include "tools.h"
#include "uRunCheckpoint.h"
#include "uUtiString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>
#include <vector>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsPreSQL *cPreSQL = nullptr;

namespace {

constexpr int UnitPreSQL = 48;
const QString NoRules = QStringLiteral("Es wurden noch keine SQL-Aufträge zur Änderung der Select-Daten konfiguriert.");
const QString ExecutionFailed = QStringLiteral("--> Fehler bei der Ausführung des Statements");

QString ruleHeading(int lnr)
{
    return QStringLiteral("---- Regel ") + QString::number(lnr) + QStringLiteral(" -------------------");
}

// The log files are read by programs of the Windows world: Windows-1252, unmappable characters
// as "?".
char windows1252(char16_t u)
{
    // These ranges have the same codes in Windows-1252 as in Unicode. The gap from 0x80 to 0x9F
    // does not, so a control character there falls through to the table and ends up as "?".
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // Must stay sorted by the Unicode value, because the binary search below depends on it. The
    // euro sign 0x20AC, for example, is found here and becomes byte 0x80.
    static const std::pair<char16_t, char> extra[] = {
        {0x0152, '\x8C'}, {0x0153, '\x9C'}, {0x0160, '\x8A'}, {0x0161, '\x9A'}, {0x0178, '\x9F'}, {0x017D, '\x8E'}, {0x017E, '\x9E'},
        {0x0192, '\x83'}, {0x02C6, '\x88'}, {0x02DC, '\x98'}, {0x2013, '\x96'}, {0x2014, '\x97'}, {0x2018, '\x91'}, {0x2019, '\x92'},
        {0x201A, '\x82'}, {0x201C, '\x93'}, {0x201D, '\x94'}, {0x201E, '\x84'}, {0x2020, '\x86'}, {0x2021, '\x87'}, {0x2022, '\x95'},
        {0x2026, '\x85'}, {0x2030, '\x89'}, {0x2039, '\x8B'}, {0x203A, '\x9B'}, {0x20AC, '\x80'}, {0x2122, '\x99'}};
    const auto it = std::lower_bound(std::begin(extra), std::end(extra), u, [](const auto &entry, char16_t key) { return entry.first < key; });
    return it != std::end(extra) && it->first == u ? it->second : '?';
}

// The lines, each ending CR LF, in Windows-1252.
QByteArray windows1252Lines(const QStringList &lines)
{
    // One byte for each UTF-16 unit plus two for the line end gives the exact size, so the
    // uninitialised buffer is filled completely. A character stored as a surrogate pair takes two
    // units and yields two question marks.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QString &line : lines) {
        for (const QChar c : line)
            *out++ = windows1252(c.unicode());
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

QString logFolder()
{
    return SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
}

} // namespace

// Rules are sorted by Lnr, and ActiveRules reads them from front to back, so the number also
// decides the order of execution.
TclsPreSQL::TclsPreSQL(RecordSet &query, TDataModuleHost &host)
    : TclsEntity(query, QStringLiteral("SELECT * FROM PreSQL"), QStringLiteral("Lnr"), QStringLiteral("PreSQL")), xHost(host)
{
    AddOrder(QStringLiteral("Lnr"), false);
    BuildSQL();
}

// Only the last three digits of the rule number enter the name: rules 12 and 1012 both end in 012.
// Date and time come before it, so the files of one run sort by time and then by rule.
QString TclsPreSQL::LogFileName(const QString &folder, int lnr, const QDateTime &time)
{
    return QDir(folder).filePath(QStringLiteral("SQL-Protokoll ") + MyDateToStr(time) + QLatin1Char(' ') + MyTimeToStr(time) + QLatin1Char(' ')
                                 + RightStr(FillZero(lnr, 3), 3) + QStringLiteral(".txt"));
}

int TclsPreSQL::RecordCount()
{
    return xQuery->isOpen() ? xQuery->recordCount() : 0;
}

// Steps through the whole set and leaves the cursor behind the last row. A caller in the middle of
// a GetFirst and GetNext loop would lose its place.
int TclsPreSQL::RecordCountActive()
{
    int count = 0;
    if (!xQuery->isOpen())
        return 0;
    for (bool more = xQuery->first(); more; more = xQuery->next())
        if (xQuery->value(QStringLiteral("Active")).toBool())
            ++count;
    return count;
}

// Copies the row under the cursor: 1 on success, 0 when there is no current row, -1 on a database
// error. After -1 the record may be partly filled, so its contents must not be used.
int TclsPreSQL::FetchData(TPreSQLRec &rec)
{
    if (!xQuery->hasCurrent())
        return 0;
    try {
        const auto text = [this](const char *column) { return xQuery->value(QLatin1String(column)).toString(); };
        rec.lnr = xQuery->value(QStringLiteral("Lnr")).toInt();
        rec.active = xQuery->value(QStringLiteral("Active")).toBool();
        rec.CondField1 = text("CondField1");
        rec.Op1 = text("Op1");
        rec.CondVal1 = text("CondVal1");
        rec.Link1 = text("Link1");
        rec.CondField2 = text("CondField2");
        rec.Op2 = text("Op2");
        rec.CondVal2 = text("CondVal2");
        rec.TargetField = text("TargetField");
        rec.TargetVal = text("TargetVal");
        rec.DoReplace = xQuery->value(QStringLiteral("DoReplace")).toBool();
        rec.ReplaceValue = text("ReplaceValue");
        return 1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

// Fills the row that the caller has opened with append or edit, and leaves post or cancel to that
// caller. Lnr is deliberately not written: Append sets it itself, and Regelxchg relies on the row
// keeping its number while the contents change.
int TclsPreSQL::WriteData(const TPreSQLRec &rec)
{
    try {
        xQuery->setValue(QStringLiteral("Active"), rec.active);
        xQuery->setValue(QStringLiteral("CondField1"), rec.CondField1);
        xQuery->setValue(QStringLiteral("Op1"), rec.Op1);
        xQuery->setValue(QStringLiteral("CondVal1"), rec.CondVal1);
        xQuery->setValue(QStringLiteral("Link1"), rec.Link1);
        xQuery->setValue(QStringLiteral("CondField2"), rec.CondField2);
        xQuery->setValue(QStringLiteral("Op2"), rec.Op2);
        xQuery->setValue(QStringLiteral("CondVal2"), rec.CondVal2);
        xQuery->setValue(QStringLiteral("TargetField"), rec.TargetField);
        xQuery->setValue(QStringLiteral("TargetVal"), rec.TargetVal);
        xQuery->setValue(QStringLiteral("DoReplace"), rec.DoReplace);
        xQuery->setValue(QStringLiteral("ReplaceValue"), rec.ReplaceValue);
        return 1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

bool TclsPreSQL::LocateLnr(int lnr)
{
    return xQuery->isOpen() && xQuery->locate({QStringLiteral("Lnr")}, {lnr});
}

int TclsPreSQL::GetFirst(TPreSQLRec &rec)
{
    if (!xQuery->isOpen() || !xQuery->first())
        return 0;
    return FetchData(rec);
}

int TclsPreSQL::GetNext(TPreSQLRec &rec)
{
    if (!xQuery->isOpen() || !xQuery->next())
        return 0;
    return FetchData(rec);
}

// The caller sets rec.lnr and gets the remaining fields filled in. Unlike GetFirst and GetNext,
// which answer 0 at the end of the set, a rule that is not found counts as a failure here and
// gives -1.
int TclsPreSQL::GetRec(TPreSQLRec &rec)
{
    if (!LocateLnr(rec.lnr))
        return -1;
    return FetchData(rec) == 1 ? 1 : -1;
}

// Returns the number of the new rule, or -1. The number in rec is ignored.
int TclsPreSQL::Append(const TPreSQLRec &rec)
{
    try {
        QSqlQuery highest = xQuery->database().exec(QStringLiteral("SELECT MAX(Lnr) FROM PreSQL"));
        // MAX over an empty table yields one row holding NULL, hence the null test, and the first
        // rule gets number 1. With rules 1, 2 and 7 the next is 8; gaps are not filled.
        const int lnr = highest.next() && !highest.value(0).isNull() ? highest.value(0).toInt() + 1 : 1;
        xQuery->append();
        xQuery->setValue(QStringLiteral("Lnr"), lnr);
        if (WriteData(rec) != 1) {
            xQuery->cancel();
            return -1;
        }
        xQuery->post();
        return lnr;
    } catch (const DatabaseError &) {
        xQuery->cancel();
        return -1;
    }
}

// rec.lnr selects the row and the other fields replace its contents. On failure the pending edit
// is cancelled, so the cursor is not left in edit mode.
int TclsPreSQL::Edit(const TPreSQLRec &rec)
{
    try {
        if (!LocateLnr(rec.lnr))
            return -1;
        xQuery->edit();
        if (WriteData(rec) != 1) {
            xQuery->cancel();
            return -1;
        }
        xQuery->post();
        return 1;
    } catch (const DatabaseError &) {
        xQuery->cancel();
        return -1;
    }
}

// The other rules keep their numbers, so a deletion leaves a gap without disturbing their order.
int TclsPreSQL::Delete(int lnr)
{
    try {
        if (!LocateLnr(lnr))
            return -1;
        xQuery->remove();
        return 1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TclsPreSQL::Requery()
{
    BuildSQL();
    return 1;
}

// Exchanges the contents of two rules and thereby their place in the execution order. Both are
// read before either is written, since the first Edit overwrites one of them.
int TclsPreSQL::Regelxchg(int l1, int l2)
{
    TPreSQLRec first;
    TPreSQLRec second;
    first.lnr = l1;
    second.lnr = l2;
    if (GetRec(first) != 1 || GetRec(second) != 1)
        return -1;
    // Only the target numbers are swapped. For rules 3 and 5, first still holds the contents of
    // rule 3 but is now written to row 5, and second goes to row 3.
    std::swap(first.lnr, second.lnr);
    bool done = false;
    try {
        // Both edits form one unit: if the second failed alone, one rule would exist twice and the
        // other would be lost.
        kelmirad::Transaction unit(xQuery->database());
        if (Edit(first) == 1 && Edit(second) == 1) {
            unit.commit();
            done = true;
        }
    } catch (const DatabaseError &) {
        done = false;
    }
    // The rows in memory may hold the exchange that the database took back.
    if (!done)
        Requery();
    return done ? 1 : -1;
}

// The rule is built against the columns of both host tables, because the same SET and WHERE parts
// are later used on each of them. A database error while reading the columns reaches the caller,
// which has to catch it.
TPreSQLStatement TclsPreSQL::Statement(const TPreSQLRec &rec)
{
    const QString einzel = HostTable(false);
    const QString sammel = HostTable(true);
    // Copies: reading the second table's columns may move the first one's in the cache.
    const kelmirad::TableInfo einzelInfo = xHost.DataBaseHost.tableInfo(einzel);
    const kelmirad::TableInfo sammelInfo = xHost.DataBaseHost.tableInfo(sammel);
    return TPreSQLStatement::build(rec, einzelInfo, sammelInfo);
}

// An empty reason means the rule can be executed. A database error is turned into a reason too, so
// the caller has one text to show in either case.
int TclsPreSQL::CheckRec(const TPreSQLRec &rec, QString &reason)
{
    try {
        reason = Statement(rec).error;
    } catch (const DatabaseError &e) {
        reason = e.message();
    }
    return reason.isEmpty() ? 1 : -1;
}

QString TclsPreSQL::HostTable(bool sammel)
{
    const TCentralVar &cv = CentralVar();
    return xHost.CheckedTable(sammel ? cv.TableNameSammel : cv.TableNameEinzel);
}

int TclsPreSQL::GetRecStatement(int lnr, TPreSQLStatement &statement)
{
    // Cleared first, so a rule that is not found leaves an empty statement instead of the caller's
    // previous one.
    statement = TPreSQLStatement();
    TPreSQLRec rec;
    rec.lnr = lnr;
    if (GetRec(rec) != 1)
        return -1;
    try {
        statement = Statement(rec);
    } catch (const DatabaseError &e) {
        statement = TPreSQLStatement();
        statement.error = e.message();
        return -1;
    }
    return statement.ok() ? 1 : -1;
}

// The texts are copied whatever the result, so they must be used only after a return of 1.
int TclsPreSQL::GetRecSQL(int lnr, QString &SetText, QString &WhereText)
{
    TPreSQLStatement statement;
    const int result = GetRecStatement(lnr, statement);
    SetText = statement.setText;
    WhereText = statement.whereText;
    return result;
}

// The rules are copied into a list before anything runs, which makes a run independent of later
// movements of the cursor.
QList<TPreSQLRec> TclsPreSQL::ActiveRules()
{
    QList<TPreSQLRec> rules;
    TPreSQLRec rec;
    for (int more = GetFirst(rec); more == 1; more = GetNext(rec))
        if (rec.active)
            rules << rec;
    return rules;
}

// All rules are checked even after one has failed, so Log names every unusable rule, while failure
// keeps only the first for the report. On success statements has one entry for each rule in the
// same order, which ExeRecSQLAll relies on when it pairs them by index.
int TclsPreSQL::CheckRules(const QList<TPreSQLRec> &rules, QList<TPreSQLStatement> &statements, QStringList &Log, Failure &failure)
{
    statements.clear();
    int result = 1;
    for (const TPreSQLRec &rec : rules) {
        TPreSQLStatement st;
        try {
            st = Statement(rec);
        } catch (const DatabaseError &e) {
            st.error = e.message();
        }
        if (!st.ok()) {
            const QString text = QStringLiteral("Regel ") + QString::number(rec.lnr) + QStringLiteral(" kann nicht ausgeführt werden: ") + st.error;
            Log << text;
            if (result == 1)
                failure = {104, text};
            result = -1;
        }
        statements << st;
    }
    // Without rules there is no protocol to write, so the folder is not tested and an empty list
    // succeeds.
    if (result != 1 || rules.isEmpty())
        return result;
    // The log files are written after the commit: a folder that cannot take them stops the
    // rules before they run.
    const QString folder = logFolder();
    // Creating a real file is the test for write access; QTemporaryFile removes it again when the
    // function ends. The emptiness test below comes first because an empty path would mean the
    // current directory.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("SQL-Protokoll-XXXXXX.tmp")));
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !probe.open()) {
        const QString text = QStringLiteral("Der Ordner für die SQL-Protokolle \"") + folder
                             + QStringLiteral("\" ist nicht beschreibbar. Es wurde keine Regel ausgeführt.");
        Log << text;
        failure = {105, text};
        return -1;
    }
    return 1;
}

// Applies one rule to both tables without committing; the caller owns the transaction. A failing
// UPDATE fills failure and returns -1, whereas an error from the preceding SELECT leaves as an
// exception with failure untouched. ruleLog is filled only when both tables succeeded.
int TclsPreSQL::RunRule(const TPreSQLRec &rec, const TPreSQLStatement &st, QStringList &Log, RuleLog &ruleLog, Failure &failure)
{
    const TCentralVar &cv = CentralVar();
    kelmirad::Database &db = xHost.DataBaseHost;
    // Cleared once per rule and not per table, so the rows of both tables end up in the same file.
    xRuleLog.clear();
    Log << ruleHeading(rec.lnr);
    for (const QString &configured : {cv.TableNameEinzel, cv.TableNameSammel}) {
        const QString table = xHost.CheckedTable(configured);
        // This form is for reading only. What is executed further down uses setSql and whereSql
        // with bound values.
        const QString updateText = QStringLiteral("UPDATE ") + table + QLatin1Char(' ') + st.setText + QLatin1Char(' ') + st.whereText;

        // The rows as they were, for the log file.
        xRuleLog << QStringLiteral("Regel ") + QString::number(rec.lnr) + QStringLiteral(" Benutzer: ") + cv.ActualUser + QStringLiteral(" --> ")
                        + updateText;
        const kelmirad::TableInfo info = db.tableInfo(table);
        // Must run before the UPDATE and with the same condition, otherwise the log would show
        // changed rows or, if the rule alters its own condition field, miss them.
        QSqlQuery before = db.exec(QStringLiteral("SELECT * FROM ") + table + QLatin1Char(' ') + st.whereSql, st.whereValues);
        const QSqlRecord record = before.record();
        const int columns = record.count();
        // Text columns are shown as they are; only the others need the conversion that makes
        // both backends show dates and numbers alike.
        std::vector<std::optional<QMetaType::Type>> converted(columns);
        for (int i = 0; i < columns; ++i) {
            // A column that the table information does not know stays unconverted and is written
            // as plain text.
            const int at = info.indexOf(record.fieldName(i));
            if (at >= 0 && info.columns[at].type != QMetaType::QString)
                converted[i] = info.columns[at].type;
        }
        QString line;
        while (before.next()) {
            line.clear();
            for (int i = 0; i < columns; ++i) {
                const QVariant value = before.value(i);
                line += (converted[i] ? RecordSet::displayText(kelmirad::Database::normalise(value, *converted[i])) : value.toString()).trimmed();
                // Every value is followed by a semicolon, including the last, so a row with the
                // values A1 and 17 becomes "A1;17;".
                line += QLatin1Char(';');
            }
            xRuleLog << line;
        }

        Log << QStringLiteral("SQL: ") + updateText;
        int changed = 0;
        try {
            QSqlQuery update = db.exec(QStringLiteral("UPDATE ") + table + QLatin1Char(' ') + st.setSql + QLatin1Char(' ') + st.whereSql,
                                       st.setValues + st.whereValues);
            changed = update.numRowsAffected();
        } catch (const DatabaseError &e) {
            Log << ExecutionFailed;
            failure = {101, QStringLiteral("SQL-Statement kann nicht ausgeführt werden: ") + updateText + QStringLiteral(" Fehler: ") + e.message()};
            return -1;
        }
        // Qt returns -1 when the number of rows cannot be determined, and that counts as a
        // failure. Zero is a normal result: no row met the condition.
        if (changed < 0) {
            Log << ExecutionFailed;
            failure = {103, QStringLiteral("SQL-Statement kann nicht abgerufen werden: ") + updateText};
            return -1;
        }
        Log << kelmirad::TUtiString::Counted(changed, QStringLiteral("Datensatz"), QStringLiteral("Datensätze")) + QStringLiteral(" verändert.")
            << QString();
    }
    ruleLog.file = LogFileName(logFolder(), rec.lnr, kelmirad::programClock().now());
    ruleLog.lines = xRuleLog;
    return 1;
}

// Called once the data is committed, so a file that cannot be written is only a warning and the
// remaining files are still tried.
bool TclsPreSQL::WriteRuleLogs(const QList<RuleLog> &logs)
{
    bool ok = true;
    for (const RuleLog &log : logs) {
        // Two rules whose numbers end alike, executed within one second, share the file.
        QFile file(log.file);
        const QByteArray bytes = windows1252Lines(log.lines);
        // The flush belongs to the test because QFile buffers its output, and a full disk may show
        // only at that point.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
            ReportLine(TSBError::sevWarning, UnitPreSQL, 106, QStringLiteral("Das SQL-Protokoll ") + log.file + QStringLiteral(" kann nicht geschrieben werden."));
            ok = false;
        }
    }
    return ok;
}

void TclsPreSQL::Report(const Failure &failure)
{
    ReportFatal(UnitPreSQL, failure.number, failure.text);
}

// Runs a single rule whether or not it is active. SetText and WhereText are filled as soon as the
// rule has passed its check, so they are also available when the execution then fails.
int TclsPreSQL::ExeRecSQL(int lnr, QString &SetText, QString &WhereText, QStringList &Log)
{
    SetText.clear();
    WhereText.clear();
    TPreSQLRec rec;
    rec.lnr = lnr;
    Failure failure;
    QList<TPreSQLStatement> statements;
    if (GetRec(rec) != 1) {
        Log << QStringLiteral("--> Fehler: bei der Ausführung des Statements");
        Report({102, QStringLiteral("SQL-Statement kann nicht abgerufen werden.")});
        return -1;
    }
    if (CheckRules({rec}, statements, Log, failure) != 1) {
        Report(failure);
        return -1;
    }
    SetText = statements.first().setText;
    WhereText = statements.first().whereText;
    kelmirad::Database &db = xHost.DataBaseHost;
    // Read before the transaction is opened, since afterwards the answer would always be true. It
    // decides about both the lock wait and the log file.
    const bool nested = db.inTransaction();
    RuleLog ruleLog;
    int result = -1;
    try {
        kelmirad::Transaction unit(db);
        if (!nested)
            xHost.LimitLockWait();
        result = RunRule(rec, statements.first(), Log, ruleLog, failure);
        if (result == 1)
            unit.commit();
    } catch (const DatabaseError &e) {
        // A number other than 0 means RunRule has already described the error more precisely, and
        // that description is kept.
        if (failure.number == 0)
            failure = {101, QStringLiteral("Die SQL-Regeln können in der Hostdatenbank nicht ausgeführt werden: ") + e.message()};
        result = -1;
    }
    if (result != 1) {
        Report(failure);
        return -1;
    }
    // Inside a larger unit the file waits for that unit; here the rule is committed.
    if (!nested)
        WriteRuleLogs({ruleLog});
    return 1;
}

// Applies the active rules as all or nothing: the first failure ends the loop and the whole unit
// is taken back. With rules 1, 2 and 3, a failure in 2 also undoes 1, and 3 is not tried.
int TclsPreSQL::ExeRecSQLAll(QStringList &Log)
{
    const QList<TPreSQLRec> rules = ActiveRules();
    QList<TPreSQLStatement> statements;
    Failure failure;
    if (CheckRules(rules, statements, Log, failure) != 1) {
        Log << QStringLiteral("SQL-Bearbeitung konnte NICHT abgeschlossen werden.");
        Report(failure);
        return -1;
    }

    // The protocols are held in memory until the commit, so no file records a change that was
    // later rolled back.
    QList<RuleLog> logs;
    bool done = false;
    try {
        kelmirad::Transaction unit(xHost.DataBaseHost);
        // A rule that waits too long for another workstation fails, and all are taken back.
        xHost.LimitLockWait();
        int result = 1;
        for (int i = 0; i < rules.size() && result == 1; ++i) {
            RuleLog ruleLog;
            result = RunRule(rules[i], statements[i], Log, ruleLog, failure);
            if (result == 1)
                logs << ruleLog;
            RunCheckpoint::Reach(RunCheckpoint::PreSQLRule);
        }
        if (result == 1) {
            unit.commit();
            // Set only after the commit has returned, so an exception raised by the commit itself
            // is treated like a failed rule.
            done = true;
        }
    } catch (const DatabaseError &e) {
        if (failure.number == 0)
            failure = {101, QStringLiteral("Die SQL-Regeln können in der Hostdatenbank nicht ausgeführt werden: ") + e.message()};
    }
    if (!done) {
        // Rolled back when the unit above ended; the report comes last, as it may raise.
        Log << QStringLiteral("SQL-Bearbeitung konnte NICHT abgeschlossen werden.")
            << QStringLiteral("Mit einem ROLLBACK wurde die Daten auf den Stand vor der Bearbeitung zurückgesetzt.");
        Report(failure);
        return -1;
    }
    Log << QString() << (rules.isEmpty() ? NoRules : QString::number(rules.size()) + QStringLiteral(" Regeln wurden verarbeitet."));
    WriteRuleLogs(logs);
    return 1;
}

// A preview that changes nothing: it shows each UPDATE with the number of rows its condition
// matches now. Since no rule is applied, a rule that depends on a value set by an earlier one is
// counted without that effect. Failures are only written to Log, and the first one ends the
// preview.
int TclsPreSQL::LogRecSQLAll(QStringList &Log)
{
    const QList<TPreSQLRec> rules = ActiveRules();
    const TCentralVar &cv = CentralVar();
    try {
        for (const TPreSQLRec &rec : rules) {
            Log << ruleHeading(rec.lnr);
            const TPreSQLStatement st = Statement(rec);
            if (!st.ok()) {
                Log << QStringLiteral("Regel ") + QString::number(rec.lnr) + QStringLiteral(" kann nicht ausgeführt werden: ") + st.error;
                return -1;
            }
            for (const QString &configured : {cv.TableNameEinzel, cv.TableNameSammel}) {
                const QString table = xHost.CheckedTable(configured);
                QSqlQuery count = xHost.DataBaseHost.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table + QLatin1Char(' ') + st.whereSql, st.whereValues);
                Log << QStringLiteral("UPDATE ") + table + QLatin1Char(' ') + st.setText + QLatin1Char(' ') + st.whereText;
                Log << kelmirad::TUtiString::Counted(count.next() ? count.value(0).toInt() : 0, QStringLiteral("Datensatz"),
                                                     QStringLiteral("Datensätze"))
                           + QStringLiteral(" betroffen.");
                Log << QString();
            }
        }
    } catch (const DatabaseError &e) {
        Log << e.message();
        return -1;
    }
    Log << QString()
        << (rules.isEmpty()       ? NoRules
            : rules.size() == 1 ? QStringLiteral("1 Regel wird verarbeitet.")
                                : QString::number(rules.size()) + QStringLiteral(" Regeln werden verarbeitet."));
    return 1;
}
