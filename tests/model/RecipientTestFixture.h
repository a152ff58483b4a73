/*
 * Runs a database test in fixed surroundings, so that stored times and user names can be compared
 * literally. SetUp installs the fixture's own clock, identity and timers as program-wide objects,
 * and TearDown removes them before the database is closed down. The helpers insert entries that a
 * test needs and turn whole tables or the memo into text for comparison.
 */
#pragma once

#include "Clock.h"
#include "Identity.h"
#include "Interaction.h"
#include "MainDatabaseFixture.h"
#include "clsPerfMon.h"

#include <QDateTime>
#include <QStringList>

namespace kelmirad::test {

// Gives the same answers on whatever machine and under whatever account the tests run.
class FixedIdentity : public Identity {
public:
    QString userName() const override { return QStringLiteral("sachbearbeiter"); }
    QString computerName() const override { return QStringLiteral("pc-0815"); }
    QString domainName() const override { return QStringLiteral("sparkasse"); }
};

// Writes down what an import shows in its window.
class RecordingProgress : public Progress {
public:
    void setMaximum(int value) override { maximum = value; }
    void setValue(int value) override { values << value; }
    void setText(const QString &value) override { texts << value; }
    bool wasCancelled() const override { return false; }
    // Stays at -1 until setMaximum is called, which tells "never set" from a maximum of 0.
    int maximum = -1;
    QList<int> values;
    QStringList texts;
};

// A fresh main database with a standing clock, a fixed user and switched-on performance timers.
class RecipientTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // None of these needs the database, so they are installed even when the base was skipped
        // or failed; TearDown removes them in either case.
        setProgramClock(&clock);
        setIdentity(&who);
        perfMon.SetEnabled(true);
        PerfMon = &perfMon;
    }
    void TearDown() override
    {
        PerfMon = nullptr;
        setIdentity(nullptr);
        setProgramClock(nullptr);
        MainDatabaseTest::TearDown();
    }

    // Every row of a table in key order, one "column=text" line per value, as the row XML shows it.
    QStringList rows(const QString &table, const QString &order)
    {
        RecordSet query(db(), QStringLiteral("snapshot"), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
        query.open();
        QStringList lines;
        // Two rows of three columns give six lines, row after row; an empty table gives an empty
        // list. The caller's order must be unique, or the lines could change places between runs.
        for (bool ok = query.first(); ok; ok = query.next())
            for (int i = 0; i < query.fieldCount(); ++i)
                lines << query.fieldName(i) + QLatin1Char('=') + query.text(i);
        return lines;
    }

    void addReleaseEntry(qint64 personennummer, const QString &to, const QString &cc, const QString &bcc, bool gesperrt)
    {
        // gesperrt goes into EMailAktiv as it is, without being negated.
        db().exec(QStringLiteral("INSERT INTO EmpfaengerDefault (Personennummer, Beraternummer, Bezeichnung, EMailAn, EMailCC, "
                                 "EMailBCC, EMailAktiv, Fehler) VALUES (?, 0, 'Eintrag', ?, ?, ?, ?, ?)"),
                  {personennummer, to, cc, bcc, gesperrt, false});
    }

    void addBlockedPerson(qint64 personennummer, int aktion)
    {
        db().exec(QStringLiteral("INSERT INTO SperrPerson (Personennummer, SperrAktion, Bezeichnung) VALUES (?, ?, 'gesperrt')"),
                  {personennummer, aktion});
    }

    QString memoText() const { return memo.lines.join(QLatin1Char('\n')); }

    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(14, 25, 1))};
    FixedIdentity who;
    TPerfMon perfMon;
};

} // namespace kelmirad::test
