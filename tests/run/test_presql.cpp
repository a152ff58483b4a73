// The pre-SQL rules: their statements, bound values, the dry run, the execution as one unit of
// work with its log files, and the rule table's own operations.
#include "LetterBuildingFixture.h"

#include "RaisedReport.h"
#include "clsPreSQL.h"
#include "uPreSQLExecute.h"
#include "uPreSQLRules.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

// A rule is carried out on this table first and on the collective one second. The order shows in
// the logs and decides what has already been changed when the second statement fails.
const QString Einzel = QStringLiteral("ZOZ18Einzelbrief_T");
const QString Sammel = QStringLiteral("ZOZ18Sammelbrief_T");
const QString NoRules = QStringLiteral("Es wurden noch keine SQL-Aufträge zur Änderung der Select-Daten konfiguriert.");

// Builds an active rule with one condition at most; without a field the rule applies to all rows.
// The number stays 0 until Append assigns one, and tests that need a second condition or a
// replacement set those fields themselves.
TPreSQLRec rule(const QString &target, const QString &value, const QString &field = QString(), const QString &op = QString(),
                const QString &condition = QString())
{
    TPreSQLRec rec;
    rec.active = true;
    rec.TargetField = target;
    rec.TargetVal = value;
    rec.CondField1 = field;
    rec.Op1 = op;
    rec.CondVal1 = condition;
    return rec;
}

// The tests add rules to the program's rule table, run them against the host rows written in
// SetUp, and read the outcome back through hostRows and logFiles. The rows differ in salutation,
// name and unit, so a condition can pick out a single person.
class PreSQLRules : public LetterBuildingTest {
protected:
    void SetUp() override
    {
        LetterBuildingTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from there, so it has to be asked
        // for before the host tables are opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(folders.filePath(QStringLiteral("Archiv"))));
        ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
        // A plain copy of the program's own pointer: the tests use the object but do not own or
        // delete it.
        rules = cPreSQL;
        ASSERT_NE(rules, nullptr);
        setProgramClock(&clock);
        // The log file names carry this time, as in "SQL-Protokoll 2024-06-05 142233 007.txt", so
        // it has to be fixed before a rule runs.
        clock.set(QDateTime(QDate(2024, 6, 5), QTime(14, 22, 33)));

        const struct {
            const char *anrede;
            const char *name;
            int gst;
        } people[] = {{"Herrn", "Krüger", 101}, {"Frau", "O'Brien", 205}, {"Fr.", "Schön", 101}};
        QList<HostRow> einzel;
        for (const auto &p : people) {
            LetterRow row;
            // The list's size before the append gives the last digit: 0 for Krüger, 1 for O'Brien,
            // 2 for Schön. Sorting by person number therefore returns the rows in the order of the
            // table above. The scheme holds for ten people.
            row.empfPersNr = QStringLiteral("1960-01-01-00.00.00.00000") + QString::number(einzel.size());
            row.anrede = QString::fromUtf8(p.anrede);
            row.name = QString::fromUtf8(p.name);
            row.gst = p.gst;
            einzel << row.toRow();
        }
        // O'Brien is left out of the collective letters. A rule that hits only this name changes
        // one row in the first table and none in the second, which the counts further down rely
        // on.
        writeHost(einzel, {einzel[0], einzel[2]}, {});
    }

    int add(const TPreSQLRec &rec)
    {
        const int lnr = rules->Append(rec);
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the number is still handed to the caller.
        EXPECT_GT(lnr, 0);
        return lnr;
    }
    // "ANREDE|NAME" of every row of a host table, in person order.
    QStringList hostRows(const QString &table)
    {
        QStringList rows;
        // The unit is the third part of the text, as in "Herrn|Krüger|101". The table name is put
        // into the statement because a name cannot be bound like a value.
        QSqlQuery q = hostDb().exec(QStringLiteral("SELECT ANREDE, NAME, EMPF_GST FROM %1 ORDER BY EMPF_PERS_NR").arg(table));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
        return rows;
    }
    QStringList logFiles() const
    {
        // An empty list also results when the folder does not exist, so a test that expects no log
        // file relies on SetUp having created it.
        return QDir(folders.filePath(QStringLiteral("Archiv"))).entryList({QStringLiteral("SQL-Protokoll*")}, QDir::Files, QDir::Name);
    }

    TclsPreSQL *rules = nullptr;
};

TEST_P(PreSQLRules, StatementTextsShowTheRuleReadably)
{
    // Column names and operators come out in upper case. NULL is recognised in any case, but "NULL
    // " with its blank is a text and gets quotes, while 999 for the number column EMPF_GST gets
    // none. A blank condition field means no WHERE at all. With an unknown condition column the
    // SET part is still filled, the WHERE part is empty and the result is -1.
    const struct {
        const char *name;
        TPreSQLRec rec;
        QString set;
        QString where;
        int result;
    } cases[] = {
        {"example", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("ANREDE"), QStringLiteral("="), QStringLiteral("Fr.")),
         QStringLiteral("SET ANREDE = 'Frau'"), QStringLiteral(" WHERE (ANREDE = 'Fr.')"), 1},
        {"null in any case", rule(QStringLiteral("anrede"), QStringLiteral("nUlL"), QStringLiteral("TITEL"), QStringLiteral("is"), QStringLiteral("Null")),
         QStringLiteral("SET ANREDE = NULL"), QStringLiteral(" WHERE (TITEL IS NULL)"), 1},
        {"null with a blank is text", rule(QStringLiteral("ANREDE"), QStringLiteral("NULL "), QStringLiteral("EMPF_GST"), QStringLiteral("IS NOT"), QStringLiteral("NULL")),
         QStringLiteral("SET ANREDE = 'NULL '"), QStringLiteral(" WHERE (EMPF_GST IS NOT NULL)"), 1},
        {"in, lower case", rule(QStringLiteral("EMPF_GST"), QStringLiteral("999"), QStringLiteral("NAME"), QStringLiteral("in"), QStringLiteral("('O''Brien', 'Schön')")),
         QStringLiteral("SET EMPF_GST = 999"), QStringLiteral(" WHERE (NAME IN ('O''Brien', 'Schön'))"), 1},
        {"no first condition", rule(QStringLiteral("BRIEF_DATUM"), QStringLiteral("1.7.2024"), QStringLiteral("  ")),
         QStringLiteral("SET BRIEF_DATUM = '1.7.2024'"), QString(), 1},
        {"unknown column", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("GIBTSNICHT"), QStringLiteral("="), QStringLiteral("x")),
         QStringLiteral("SET ANREDE = 'Frau'"), QString(), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int lnr = add(c.rec);
        QString set;
        QString where;
        EXPECT_EQ(rules->GetRecSQL(lnr, set, where), c.result);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(where, c.where);
    }
    // Filled beforehand, so that the check below shows that an unknown rule number empties both
    // texts and does not just leave them alone.
    QString set = QStringLiteral("x");
    QString where = QStringLiteral("x");
    EXPECT_EQ(rules->GetRecSQL(999, set, where), -1);
    EXPECT_TRUE(set.isEmpty() && where.isEmpty());
}

TEST_P(PreSQLRules, ValuesAreBoundAndTextComparisonsIgnoreCase)
{
    // The four rules run in the order they are added, on the same rows. This one finds O'Brien by
    // a name in lower case and stores a value that itself ends in an apostrophe.
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau O'"), QStringLiteral("NAME"), QStringLiteral("="), QStringLiteral("o'brien")));
    // Quotes and semicolon have to reach the database as part of the values. No NAME equals this
    // text, so the rule changes no row in either table.
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("x'); DELETE FROM ZOZ18Einzelbrief_T; --"), QStringLiteral("NAME"), QStringLiteral("="),
             QStringLiteral("x' OR '1'='1")));
    // LIKE ignores case for umlauts as well: "KRÜ%" finds Krüger in both tables and sets the unit
    // from 101 to 999.
    add(rule(QStringLiteral("EMPF_GST"), QStringLiteral("999"), QStringLiteral("NAME"), QStringLiteral("LIKE"), QStringLiteral("KRÜ%")));
    // Both conditions have to hold: 'FR.' matches Schön's "Fr." without regard to case, and the
    // unit 101 is below 200. The link in lower case is accepted too.
    TPreSQLRec linked = rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("ANREDE"), QStringLiteral("IN"),
                             QStringLiteral("('FR.', 'fraulein')"));
    linked.Link1 = QStringLiteral("and");
    linked.CondField2 = QStringLiteral("EMPF_GST");
    linked.Op2 = QStringLiteral("<");
    linked.CondVal2 = QStringLiteral("200");
    add(linked);

    QStringList log;
    ASSERT_EQ(rules->ExeRecSQLAll(log), 1) << log.join(QLatin1Char('\n')).toStdString() << memoText().toStdString();
    EXPECT_EQ(hostRows(Einzel), (QStringList{QStringLiteral("Herrn|Krüger|999"), QStringLiteral("Frau O'|O'Brien|205"),
                                             QStringLiteral("Frau|Schön|101")}));
    EXPECT_EQ(hostRows(Sammel), (QStringList{QStringLiteral("Herrn|Krüger|999"), QStringLiteral("Frau|Schön|101")}));
    EXPECT_EQ(log.last(), QStringLiteral("4 Regeln wurden verarbeitet."));
    // The log shows a readable statement with the values written in and apostrophes doubled,
    // although the values are bound on execution. The WHERE part begins with a blank of its own,
    // hence the two blanks before it.
    EXPECT_TRUE(log.contains(QStringLiteral("SQL: UPDATE ZOZ18Einzelbrief_T SET ANREDE = 'Frau O'''  WHERE (NAME = 'o''brien')")))
        << log.join(QLatin1Char('\n')).toStdString();
    // One of the three comes from the first rule, since O'Brien has no collective letter, and two
    // from the second rule, one for each table. The other two rules change one row in each table.
    EXPECT_EQ(log.count(QStringLiteral("0 Datensätze verändert.")), 3) << "the injection attempt changes nothing";
}

TEST_P(PreSQLRules, RefusedRulesNameTheProblemAndNothingRuns)
{
    // This rule could run and stays first in the table throughout. If rules were carried out
    // before all of them are checked, Schön's "Fr." would become "Frau" and the comparison with
    // the rows before would fail.
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("ANREDE"), QStringLiteral("="), QStringLiteral("Fr.")));
    const struct {
        const char *name;
        TPreSQLRec rec;
        QString problem;
    } cases[] = {
        {"unknown column", rule(QStringLiteral("ANREDEN"), QStringLiteral("Frau")), QStringLiteral("Die Spalte \"ANREDEN\" gibt es nicht in beiden Hosttabellen.")},
        {"operator", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("NAME"), QStringLiteral("=="), QStringLiteral("x")),
         QStringLiteral("Der Vergleich \"==\" ist nicht erlaubt. Erlaubt sind: =, <>, >, <, >=, <=, LIKE, IS, IS NOT, IN.")},
        {"number column", rule(QStringLiteral("EMPF_GST"), QStringLiteral("abc")),
         QStringLiteral("Der Wert \"abc\" passt nicht zur Spalte \"EMPF_GST\": erwartet wird eine Zahl, ein Datum (T.M.JJJJ oder JJJJ-MM-TT) oder NULL.")},
        {"date column", rule(QStringLiteral("BRIEF_DATUM"), QStringLiteral("31.2.2024")),
         QStringLiteral("Der Wert \"31.2.2024\" passt nicht zur Spalte \"BRIEF_DATUM\": erwartet wird eine Zahl, ein Datum (T.M.JJJJ oder JJJJ-MM-TT) oder NULL.")},
        {"is with a value", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("NAME"), QStringLiteral("IS"), QStringLiteral("'x'")),
         QStringLiteral("Mit IS und IS NOT ist nur der Wert NULL erlaubt, nicht \"'x'\".")},
        {"in without list", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("NAME"), QStringLiteral("IN"), QStringLiteral("'a', 'b'")),
         QStringLiteral("Der Wert \"'a', 'b'\" ist keine Liste in Klammern wie ('A', 'B') oder (1, 2).")},
    };
    const QStringList before = hostRows(Einzel);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int lnr = add(c.rec);
        QStringList log;
        memo.lines.clear();
        // The refusal has to come out in three places with this text: in the raised report with
        // code 104, in the log and in the memo. The rule number is taken from add, so the text
        // does not depend on how numbers are given.
        const QString text = QStringLiteral("Regel ") + QString::number(lnr) + QStringLiteral(" kann nicht ausgeführt werden: ") + c.problem;
        // The window's command and the run's phase both run the rules interactively.
        EXPECT_EQ(raisedReport([&] { rules->ExeRecSQLAll(log); }), QStringLiteral("FEHLER - clsPreSQL: Fehlercode 104; ") + text);
        EXPECT_TRUE(log.contains(text)) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(memoText().contains(text)) << memoText().toStdString();
        EXPECT_EQ(hostRows(Einzel), before);
        EXPECT_TRUE(logFiles().isEmpty());
        QStringList dryRun;
        // The dry run reports the same problem through -1 and its last line, but does not raise.
        EXPECT_EQ(rules->LogRecSQLAll(dryRun), -1);
        EXPECT_EQ(dryRun.last(), text);
        // The refused rule has to go before the next case, or its problem would be reported again
        // in place of the new one.
        ASSERT_EQ(rules->Delete(lnr), 1);
    }
}

TEST_P(PreSQLRules, AFailingRuleTakesBackTheRulesBeforeItAndLeavesNoLogFile)
{
    // The trigger refuses a change of TITEL in the collective table only. The second rule thus
    // succeeds on the single letters and fails on its second statement, when there are already
    // changes to take back. PostgreSQL needs a function for the trigger, SQLite takes the RAISE in
    // its body.
    if (GetParam() == dbtPostgres) {
        hostDb().exec(QStringLiteral("CREATE FUNCTION refuse_titel() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'Titel gesperrt'; END $$ LANGUAGE plpgsql"));
        hostDb().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF TITEL ON ZOZ18Sammelbrief_T FOR EACH ROW EXECUTE FUNCTION refuse_titel()"));
    } else {
        // ABORT undoes only the statement that failed and leaves the transaction open, so the
        // earlier changes vanish only if the rules roll back themselves.
        hostDb().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF TITEL ON ZOZ18Sammelbrief_T BEGIN SELECT RAISE(ABORT, 'Titel gesperrt'); END"));
    }
    const QStringList einzel = hostRows(Einzel);
    const QStringList sammel = hostRows(Sammel);
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("ANREDE"), QStringLiteral("="), QStringLiteral("Fr.")));
    add(rule(QStringLiteral("TITEL"), QStringLiteral("Dr.")));
    add(rule(QStringLiteral("EMPF_GST"), QStringLiteral("999")));

    QStringList log;
    // Ends before the database's own message, whose wording differs between the backends. Of that
    // message only "Titel gesperrt" is looked for.
    const QString failure = QStringLiteral("FEHLER - clsPreSQL: Fehlercode 101; SQL-Statement kann nicht ausgeführt werden: "
                                           "UPDATE ZOZ18Sammelbrief_T SET TITEL = 'Dr.'  Fehler: ");
    const QString raised = raisedReport([&] { rules->ExeRecSQLAll(log); });
    EXPECT_TRUE(raised.startsWith(failure) && raised.contains(QStringLiteral("Titel gesperrt"))) << raised.toStdString();
    EXPECT_EQ(hostRows(Einzel), einzel);
    EXPECT_EQ(hostRows(Sammel), sammel);
    EXPECT_EQ(log.mid(log.size() - 3),
              (QStringList{QStringLiteral("--> Fehler bei der Ausführung des Statements"), QStringLiteral("SQL-Bearbeitung konnte NICHT abgeschlossen werden."),
                           QStringLiteral("Mit einem ROLLBACK wurde die Daten auf den Stand vor der Bearbeitung zurückgesetzt.")}));
    // The run ends at the failing rule, so the third one does not even get its heading.
    EXPECT_FALSE(log.contains(QStringLiteral("---- Regel 3 -------------------")));
    // The first rule had already changed rows when the second failed. A log file left behind would
    // tell of changes that the rollback has undone.
    EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(QLatin1Char(' ')).toStdString();
    // Has to stand before the second failing run below, which reports the same error once more.
    EXPECT_EQ(error->CnFatal(), 1);
    EXPECT_TRUE(memoText().contains(QStringLiteral("Fehlercode 101 - SQL-Statement kann nicht ausgeführt werden: UPDATE ZOZ18Sammelbrief_T SET TITEL = 'Dr.' ")))
        << memoText().toStdString();

    // The run's silent call raises the same report after the rollback.
    EXPECT_TRUE(raisedReport([] { FuncPreSQLExecute(true, true); }).startsWith(failure));
    EXPECT_EQ(hostRows(Einzel), einzel);
    EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_P(PreSQLRules, DryRunCountsAndTheCommandAsks)
{
    QStringList log;
    // A table without rules is a success, not an error: the result is 1, with an empty line and
    // the hint as the whole log.
    EXPECT_EQ(rules->LogRecSQLAll(log), 1);
    EXPECT_EQ(log, (QStringList{QString(), NoRules}));
    log.clear();
    EXPECT_EQ(rules->ExeRecSQLAll(log), 1);
    EXPECT_EQ(log, (QStringList{QString(), NoRules}));

    // "Frau" does not differ from 'frau' when case is ignored. That leaves Herrn and Fr., which
    // makes two of the three single letters and both collective ones.
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Herr"), QStringLiteral("ANREDE"), QStringLiteral("<>"), QStringLiteral("frau")));
    // Has no condition and would change all rows if it ran. It is missing from the log and from
    // the count of rules to process.
    TPreSQLRec inactive = rule(QStringLiteral("ANREDE"), QStringLiteral("Nie"));
    inactive.active = false;
    add(inactive);
    log.clear();
    EXPECT_EQ(rules->LogRecSQLAll(log), 1);
    EXPECT_EQ(log, (QStringList{QStringLiteral("---- Regel 1 -------------------"),
                                QStringLiteral("UPDATE ZOZ18Einzelbrief_T SET ANREDE = 'Herr'  WHERE (ANREDE <> 'frau')"),
                                QStringLiteral("2 Datensätze betroffen."), QString(),
                                QStringLiteral("UPDATE ZOZ18Sammelbrief_T SET ANREDE = 'Herr'  WHERE (ANREDE <> 'frau')"),
                                QStringLiteral("2 Datensätze betroffen."), QString(), QString(), QStringLiteral("1 Regel wird verarbeitet.")}));

    const QStringList before = hostRows(Einzel);
    // Closing the dialog counts as cancel; "Nicht durchführen" leaves the rows too.
    EXPECT_EQ(FuncPreSQLExecute(false, false), -1);
    // The question shows the text of the dry run, so log has to keep the lines from above up to
    // this point.
    EXPECT_EQ(ui.texts(QStringLiteral("ask")), QStringList{log.join(QLatin1Char('\n'))});
    // An answer has to be queued before the call that asks. No answer gives -1, a refusal 0 and
    // consent 1, and only the last one changes rows.
    ui.pushAnswer(false);
    EXPECT_EQ(FuncPreSQLExecute(true, false), 0);
    EXPECT_EQ(hostRows(Einzel), before);
    ui.pushAnswer(true);
    EXPECT_EQ(FuncPreSQLExecute(false, false), 1);
    EXPECT_EQ(hostRows(Einzel), (QStringList{QStringLiteral("Herr|Krüger|101"), QStringLiteral("Frau|O'Brien|205"), QStringLiteral("Herr|Schön|101")}));
    EXPECT_EQ(rules->RecordCountActive(), 1);
}

TEST_P(PreSQLRules, LogFilesHoldTheRowsBeforeInWindowsCodePage)
{
    // With this table empty the log file holds just its heading line, so the lines can be counted
    // exactly.
    hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Sammelbrief_T"));
    db().exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Active, TargetField, TargetVal, CondField1, Op1, CondVal1) VALUES "
                             "(7, ?, 'ANREDE', 'Frau', 'NAME', '=', 'Krüger'), (1007, ?, 'ANREDE', 'Dame', 'ANREDE', '=', 'frau')"),
              {false, false});
    // The rows were inserted past the rules object, which has to read its table again before it
    // can find them.
    rules->Requery();

    QString set;
    QString where;
    QStringList log;
    // Both rules are inactive, yet they run when called by number. The order matters: this one
    // turns Krüger from Herrn into Frau, so the next finds two rows, Krüger and O'Brien.
    ASSERT_EQ(rules->ExeRecSQL(7, set, where, log), 1) << log.join(QLatin1Char('\n')).toStdString() << memoText().toStdString();
    ASSERT_EQ(rules->ExeRecSQL(1007, set, where, log), 1);
    // The clock stands still and both numbers give the ending 007, so the two runs share one file.
    // The second has to append to it, or the lines of rule 7 would be lost.
    EXPECT_EQ(logFiles(), QStringList{QStringLiteral("SQL-Protokoll 2024-06-05 142233 007.txt")});

    QFile file(QDir(folders.filePath(QStringLiteral("Archiv"))).filePath(logFiles().value(0)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Splitting at the line feed leaves the carriage return at the end of each line, which is why
    // the expected lines end in \r.
    const QList<QByteArray> lines = bytes.split('\n');
    const QByteArray user = CentralVar().ActualUser.toLatin1();
    EXPECT_EQ(lines.value(0), "Regel 7 Benutzer: " + user + " --> UPDATE ZOZ18Einzelbrief_T SET ANREDE = 'Frau'  WHERE (NAME = 'Kr\xFCger')\r");
    EXPECT_TRUE(lines.value(1).startsWith("KREDIT;03.06.2024;")) << lines.value(1).toStdString();
    // Still Herrn, although the rule sets Frau: the rows are written as they were before the
    // change, with ü as the single byte FC.
    EXPECT_TRUE(lines.value(1).contains(";Herrn;;J\xFCrgen;Kr\xFCger;")) << lines.value(1).toStdString();
    EXPECT_TRUE(lines.value(1).endsWith(";\r"));
    // The second table gets its heading even though it has no row to list.
    EXPECT_EQ(lines.value(2), "Regel 7 Benutzer: " + user + " --> UPDATE ZOZ18Sammelbrief_T SET ANREDE = 'Frau'  WHERE (NAME = 'Kr\xFCger')\r");
    EXPECT_EQ(lines.value(3), "Regel 1007 Benutzer: " + user + " --> UPDATE ZOZ18Einzelbrief_T SET ANREDE = 'Dame'  WHERE (ANREDE = 'frau')\r");
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    // Rule 7 writes heading, one row, heading. Rule 1007 writes heading, two rows, heading.
    EXPECT_EQ(bytes.count("\n"), 3 + 4) << "rule 7: one row; rule 1007: the two rows now called Frau";
}

TEST_P(PreSQLRules, AnUnwritableLogFolderStopsTheRules)
{
    // A file stands where the folder should be, so nothing can be created below it, whatever
    // rights the user of the test has.
    const QString notAFolder = folders.filePath(QStringLiteral("Datei"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setSetting(ini->xBaseSettings.xFolderArchiv, notAFolder);
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau")));
    const QStringList before = hostRows(Einzel);
    QStringList log;
    const QString text =
        QStringLiteral("Der Ordner für die SQL-Protokolle \"") + notAFolder + QStringLiteral("\" ist nicht beschreibbar. Es wurde keine Regel ausgeführt.");
    // The folder is tested before the first rule: the report has its own code 105, and the rows
    // stay as they were.
    EXPECT_EQ(raisedReport([&] { rules->ExeRecSQLAll(log); }), QStringLiteral("FEHLER - clsPreSQL: Fehlercode 105; ") + text);
    EXPECT_TRUE(log.contains(text)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(hostRows(Einzel), before);
}

TEST_P(PreSQLRules, AHostTableLockedByAnotherWorkstationStopsTheRulesAfterAWhile)
{
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau")));
    const QStringList before = hostRows(Einzel);
    QStringList log;
    {
        // Another workstation changing the host rows and holding them.
        Transaction other(hostDb());
        // Sets each title to itself, which changes no value but takes the write locks. They last
        // as long as the transaction, so the rules have to run inside this block.
        hostDb().exec(QStringLiteral("UPDATE ZOZ18Einzelbrief_T SET TITEL = TITEL"));
        EXPECT_TRUE(raisedReport([&] { rules->ExeRecSQLAll(log); }).startsWith(QStringLiteral("FEHLER - clsPreSQL: Fehlercode 101; ")));
    }
    EXPECT_EQ(log.last(), QStringLiteral("Mit einem ROLLBACK wurde die Daten auf den Stand vor der Bearbeitung zurückgesetzt."));
    // SQLite refuses the unit of work, the server the statement that waited too long.
    EXPECT_TRUE(memoText().contains(QStringLiteral("clsPreSQL: Fehlercode 101 - Die SQL-Regeln können in der Hostdatenbank nicht ausgeführt werden: "))
                || memoText().contains(QStringLiteral("clsPreSQL: Fehlercode 101 - SQL-Statement kann nicht ausgeführt werden: UPDATE ZOZ18Einzelbrief_T")))
        << memoText().toStdString();
    // Read only after the block, when the other transaction has ended and holds nothing any more.
    EXPECT_EQ(hostRows(Einzel), before);
    EXPECT_TRUE(logFiles().isEmpty());
    log.clear();
    // A transaction left open by the refused run would make this one fail.
    EXPECT_EQ(rules->ExeRecSQLAll(log), 1) << "the host connection is usable again";
}

TEST_P(PreSQLRules, RuleTableNumbersAndExchanges)
{
    EXPECT_EQ(rules->Append(rule(QStringLiteral("ANREDE"), QStringLiteral("A"))), 1);
    db().exec(QStringLiteral("INSERT INTO PreSQL (Lnr, Active, TargetField, TargetVal) VALUES (9, ?, 'ANREDE', 'I')"), {false});
    rules->Requery();
    // The new number is the highest one plus one, here 10 after 9. The gap from 2 to 8 is not
    // filled.
    EXPECT_EQ(rules->Append(rule(QStringLiteral("ANREDE"), QStringLiteral("J"))), 10);
    // Fills fields that the other rule leaves empty, so an exchange that forgets one of them is
    // noticed. "IS NOT" is the longest of the allowed operators and has to fit into both operator
    // columns.
    TPreSQLRec second = rule(QStringLiteral("TITEL"), QStringLiteral("Dr."), QStringLiteral("NAME"), QStringLiteral("IS NOT"), QStringLiteral("NULL"));
    second.Op2 = QStringLiteral("IS NOT");
    second.DoReplace = true;
    second.ReplaceValue = QStringLiteral("Teil");
    ASSERT_EQ(rules->Append(second), 11);

    EXPECT_EQ(rules->Regelxchg(9, 11), 1);
    TPreSQLRec nine;
    // GetRec takes the number it looks for from the record it is given.
    nine.lnr = 9;
    ASSERT_EQ(rules->GetRec(nine), 1);
    EXPECT_EQ(nine.TargetField, QStringLiteral("TITEL"));
    EXPECT_EQ(nine.Op1, QStringLiteral("IS NOT"));
    EXPECT_EQ(nine.Op2, QStringLiteral("IS NOT"));
    EXPECT_TRUE(nine.DoReplace);
    EXPECT_EQ(nine.ReplaceValue, QStringLiteral("Teil"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TargetVal FROM PreSQL WHERE Lnr = 11")).toString(), QStringLiteral("I"));
    // There is no rule 12. The exchange has to be refused as a whole, so rule 9 still holds what
    // it got from rule 11.
    EXPECT_EQ(rules->Regelxchg(9, 12), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TargetField FROM PreSQL WHERE Lnr = 9")).toString(), QStringLiteral("TITEL"));
    EXPECT_EQ(rules->Delete(12), -1);
    EXPECT_EQ(rules->Edit(rule(QStringLiteral("X"), QStringLiteral("Y"))), -1) << "rule 0 does not exist";
    EXPECT_EQ(rules->RecordCount(), 4);
    EXPECT_EQ(rules->RecordCountActive(), 3);
}

// The rule list's logic: its rows, the actions with their questions and reports, the preview.
TEST_P(PreSQLRules, RuleListRowsWithNoneAndWithThreeRules)
{
    TPreSQLRuleList list(*rules);
    const QList<TPreSQLRuleList::TRow> empty = list.Rows();
    // Without rules the list still has one row, with number 0 and seven empty cells, so callers
    // have to tell it from a real rule by its number.
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].lnr, 0);
    EXPECT_EQ(empty[0].cells, QStringList(7, QString()));

    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("ANREDE"), QStringLiteral("="), QStringLiteral("Fr.")));
    TPreSQLRec linked = rule(QStringLiteral("TITEL"), QStringLiteral("Dr."), QStringLiteral("NAME"), QStringLiteral("LIKE"), QStringLiteral("K%"));
    // A link that is not blank marks a further condition and shows as "..." in the fifth cell. Two
    // blanks, as in the third rule, count as no link.
    linked.Link1 = QStringLiteral(" OR ");
    add(linked);
    TPreSQLRec blankLink = rule(QStringLiteral("EMPF_GST"), QStringLiteral("1"));
    blankLink.Link1 = QStringLiteral("  ");
    add(blankLink);
    const QList<TPreSQLRuleList::TRow> rows = list.Rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells, (QStringList{"1", "ANREDE", "=", "Fr.", "", "ANREDE", "Frau"}));
    EXPECT_EQ(rows[1].cells, (QStringList{"2", "NAME", "LIKE", "K%", "...", "TITEL", "Dr."}));
    EXPECT_EQ(rows[2].cells, (QStringList{"3", "", "", "", "", "EMPF_GST", "1"}));
    EXPECT_EQ(rows[2].lnr, 3);
}

TEST_P(PreSQLRules, ANewRuleStaysOnlyAfterOk)
{
    TPreSQLRuleList list(*rules);
    int edited = 0;
    // NewRule stores the rule first and passes its number to the editor. If the editor returns
    // false the rule is deleted and the result is 0, otherwise it stays and the result is 1.
    EXPECT_EQ(list.NewRule([&](int lnr) {
        edited = lnr;
        return false;
    }), 0);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(rules->RecordCount(), 0) << "a cancelled new rule is deleted again";

    // Plays the dialog's OK: the editor fills the record, saves it under the number it was given
    // and reports whether that worked. The number is 1 again, as the cancelled rule left no trace.
    EXPECT_EQ(list.NewRule([&](int lnr) {
        TPreSQLRec rec = rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"));
        rec.lnr = lnr;
        QString refusal;
        return list.SaveRule(rec, refusal) == 1;
    }), 1);
    TPreSQLRec stored;
    ASSERT_TRUE(list.LoadRule(1, stored));
    EXPECT_TRUE(stored.active);
    EXPECT_EQ(stored.TargetVal, QStringLiteral("Frau"));
}

TEST_P(PreSQLRules, AnActiveRuleThatCannotRunIsNotStored)
{
    TPreSQLRuleList list(*rules);
    const int lnr = add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau")));
    TPreSQLRec bad = rule(QStringLiteral("GIBTSNICHT"), QStringLiteral("x"));
    bad.lnr = lnr;
    QString refusal;
    // SaveRule returns 0 with the reason in refusal when an active rule cannot run, 1 when the
    // rule is stored and -1 when its number does not exist. On 0 the stored rule keeps its old
    // content.
    EXPECT_EQ(list.SaveRule(bad, refusal), 0);
    EXPECT_EQ(refusal, QStringLiteral("Die Spalte \"GIBTSNICHT\" gibt es nicht in beiden Hosttabellen."));
    TPreSQLRec stored;
    ASSERT_TRUE(list.LoadRule(lnr, stored));
    EXPECT_EQ(stored.TargetField, QStringLiteral("ANREDE"));

    bad.active = false;
    EXPECT_EQ(list.SaveRule(bad, refusal), 1) << "an inactive rule may be unfinished";
    // refusal still held the text of the attempt before, so a successful save has to empty it.
    EXPECT_TRUE(refusal.isEmpty());
    ASSERT_TRUE(list.LoadRule(lnr, stored));
    EXPECT_EQ(stored.TargetField, QStringLiteral("GIBTSNICHT"));
    EXPECT_FALSE(stored.active);

    // The dialog loads interactively: the report raises.
    EXPECT_EQ(raisedReport([&] { list.LoadRule(77, stored); }), QStringLiteral("FEHLER - frmPreSQLEdit: Fehlercode 101; Datensatz 77 nicht gefunden."));
    EXPECT_TRUE(memo.lines.contains(QStringLiteral("FEHLER: Datensatz 77 nicht gefunden."))) << memoText().toStdString();
    bad.lnr = 77;
    EXPECT_EQ(list.SaveRule(bad, refusal), -1) << "a rule deleted meanwhile";
}

TEST_P(PreSQLRules, DeletingAsksAWarningQuestion)
{
    TPreSQLRuleList list(*rules);
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Frau")));
    add(rule(QStringLiteral("ANREDE"), QStringLiteral("Herr")));
    ui.pushConfirm(false);
    EXPECT_FALSE(list.DeleteRule(2));
    EXPECT_EQ(rules->RecordCount(), 2);
    ui.pushConfirm(true);
    EXPECT_TRUE(list.DeleteRule(2));
    EXPECT_EQ(rules->RecordCount(), 1);
    // Asked once for each attempt, the declined one included. Checked before the third attempt
    // adds another question.
    EXPECT_EQ(ui.texts(QStringLiteral("confirm-warning")), (QStringList{"Datensatz 2 löschen?", "Datensatz 2 löschen?"}));
    ui.pushConfirm(true);
    // The question comes before the rule is looked for. Only after the consent does it turn out
    // that rule 2 is already gone.
    EXPECT_EQ(raisedReport([&] { list.DeleteRule(2); }), QStringLiteral("FEHLER - frmPreSQL: Fehlercode 102; Datensatz 2 nicht löschbar."));
    EXPECT_TRUE(memo.lines.contains(QStringLiteral("FEHLER: Datensatz 2 nicht löschbar."))) << memoText().toStdString();
}

TEST_P(PreSQLRules, MovesAtBothEndsAreRefused)
{
    TPreSQLRuleList list(*rules);
    for (const char *value : {"A", "B", "C"})
        add(rule(QStringLiteral("ANREDE"), QString::fromLatin1(value)));
    const QString refused = QStringLiteral("FEHLER: Regel kann nicht getauscht werden.");
    // Rows count from 0, and each case starts from the order the one before left: A B C, twice
    // refused, then B A C, B C A and C B A. The result of a move is the new place of the rule, so
    // moving row 2 up gives 1 and row 1 up gives 0.
    const struct {
        int row;
        int direction;
        int result;
        QStringList order;
    } cases[] = {
        {0, -1, -1, {"A", "B", "C"}}, {2, +1, -1, {"A", "B", "C"}}, {0, +1, 1, {"B", "A", "C"}},
        {2, -1, 1, {"B", "C", "A"}},  {1, -1, 0, {"C", "B", "A"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.direction));
        memo.lines.clear();
        // A refused move raises, as in the dialog.
        if (c.result < 0)
            EXPECT_EQ(raisedReport([&] { list.MoveRule(c.row, c.direction); }), QStringLiteral("FEHLER - frmPreSQL: Fehlercode 101; Regel kann nicht getauscht werden."));
        else
            EXPECT_EQ(list.MoveRule(c.row, c.direction), c.result);
        QStringList order;
        // The seventh cell holds the new value, by which the three rules are told apart.
        for (const TPreSQLRuleList::TRow &row : list.Rows())
            order << row.cells[6];
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(memo.lines.contains(refused), c.result < 0) << memoText().toStdString();
    }
}

TEST_P(PreSQLRules, ApplyingRunsInactiveRulesAndAFailingRuleChangesNothing)
{
    TPreSQLRuleList list(*rules);
    TPreSQLRec inactive = rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("ANREDE"), QStringLiteral("="), QStringLiteral("Fr."));
    inactive.active = false;
    const int lnr = add(inactive);
    // Applying a single rule does not ask whether it is active. Schön's "Fr." is the one row it
    // changes in each table.
    const QStringList log = list.ApplyRule(lnr);
    EXPECT_TRUE(log.contains(QStringLiteral("1 Datensatz verändert."))) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(hostRows(Einzel), (QStringList{QStringLiteral("Herrn|Krüger|101"), QStringLiteral("Frau|O'Brien|205"), QStringLiteral("Frau|Schön|101")}));
    EXPECT_EQ(logFiles().size(), 1);

    TPreSQLRec failing = rule(QStringLiteral("EMPF_GST"), QStringLiteral("abc"));
    failing.active = false;
    const int bad = add(failing);
    const QStringList before = hostRows(Einzel);
    // The dialog applies interactively: the refusal raises and is what the user sees.
    EXPECT_EQ(raisedReport([&] { list.ApplyRule(bad); }),
              QStringLiteral("FEHLER - clsPreSQL: Fehlercode 104; Regel ") + QString::number(bad)
                  + QStringLiteral(" kann nicht ausgeführt werden: Der Wert \"abc\" passt nicht zur Spalte \"EMPF_GST\": erwartet wird eine Zahl, "
                                   "ein Datum (T.M.JJJJ oder JJJJ-MM-TT) oder NULL."));
    EXPECT_EQ(hostRows(Einzel), before);
    // The clock has not moved, but the second rule's number would give its file another name. A
    // file written before the check would therefore show up as a second one.
    EXPECT_EQ(logFiles().size(), 1) << "no log file for the failing rule";
}

TEST_P(PreSQLRules, PreviewShowsTheRowsTheConditionSelects)
{
    // Unit 101 belongs to Krüger and Schön, and the name in lower case finds O'Brien. Without a
    // condition the SELECT has no WHERE and returns both collective letters.
    const struct {
        const char *name;
        TPreSQLRec rec;
        bool sammel;
        int rows;
        QString select;
    } cases[] = {
        {"condition, single letters", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("EMPF_GST"), QStringLiteral("="), QStringLiteral("101")),
         false, 2, QStringLiteral("SELECT * FROM ZOZ18Einzelbrief_T WHERE (EMPF_GST = 101)")},
        {"bound text value", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau"), QStringLiteral("NAME"), QStringLiteral("="), QStringLiteral("o'brien")),
         false, 1, QStringLiteral("SELECT * FROM ZOZ18Einzelbrief_T WHERE (NAME = 'o''brien')")},
        {"no condition, collective letters", rule(QStringLiteral("ANREDE"), QStringLiteral("Frau")), true, 2,
         QStringLiteral("SELECT * FROM ZOZ18Sammelbrief_T")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int lnr = add(c.rec);
        TPreSQLPreview preview(*rules, *host);
        ASSERT_EQ(preview.Open(lnr, c.sammel), 1) << memoText().toStdString();
        EXPECT_EQ(preview.Lnr(), lnr);
        EXPECT_EQ(preview.RowCount(), c.rows);
        EXPECT_EQ(preview.SelectText(), c.select);
        // Hands the query over for the caller to read. Going through it has to give as many rows
        // as RowCount promised.
        QSqlQuery query = preview.TakeQuery();
        int read = 0;
        while (query.next())
            ++read;
        EXPECT_EQ(read, c.rows);
        // The loop has run past the last row. Going back to it works only with a query that is not
        // forward-only.
        EXPECT_TRUE(query.last() || c.rows == 0) << "the grid scrolls both ways";
    }
    TPreSQLPreview preview(*rules, *host);
    // An unknown rule number fails while the statement is built, so the report names that and not
    // a database error.
    EXPECT_EQ(raisedReport([&] { preview.Open(99, false); }), QStringLiteral("FEHLER - frmPreSQLPreview: Fehlercode 101; SQL-Statement kann nicht aufgebaut werden"));
    EXPECT_TRUE(memoText().contains(QStringLiteral("frmPreSQLPreview: Fehlercode 101 - SQL-Statement kann nicht aufgebaut werden"))) << memoText().toStdString();
}

// The tests above run for each backend; GetParam tells them which, as the choice of the trigger
// statements needs it.
KELMIRAD_BACKENDS(PreSQLRules);

} // namespace
} // namespace kelmirad::test
