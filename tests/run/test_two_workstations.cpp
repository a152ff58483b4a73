/*
 * Checks that two connections to one database, each with its own set of storing objects, end up
 * with one shared row instead of two. The fixture opens the second connection with the settings of
 * the first and builds both sets before a test stores anything. The tests then store through both
 * in turn, or from another thread while a transaction is open, and check the returned values as
 * well as what the tables hold, read through the first connection. Teardown releases each set of
 * objects before the connection it was built on.
 */
#include "MainDatabaseFixture.h"
#include "SchemaSource.h"
#include "clsBerater.h"
#include "clsFeld.h"
#include "clsGST.h"
#include "clsIniBase.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

namespace kelmirad::test {
namespace {

// The objects of one workstation that find or create shared rows: templates, the paper catalogue,
// a settings row, branches and advisers, each over its own query of the workstation's connection.
struct Workstation {
    explicit Workstation(Database &db)
        : iniQuery(db, QStringLiteral("QueryIni"), QStringLiteral("SELECT * FROM Ini")),
          feldQuery(db, QStringLiteral("QueryFeld"), QStringLiteral("SELECT * FROM Feld")),
          vorlageFeldQuery(db, QStringLiteral("QueryVorlagefeld"), QStringLiteral("SELECT * FROM VorlageFeld")),
          vorlageQuery(db, QStringLiteral("QueryVorlage"), QStringLiteral("SELECT * FROM Vorlage")),
          dcVorlageQuery(db, QStringLiteral("QueryDCVorlage"), QStringLiteral("SELECT * FROM Vorlage")),
          unterlageQuery(db, QStringLiteral("QueryUnterlagenTexte"), QStringLiteral("SELECT * FROM Unterlagentexte")),
          gstQuery(db, QStringLiteral("QueryGST"), QStringLiteral("SELECT * FROM GST")),
          beraterQuery(db, QStringLiteral("QueryBerater"), QStringLiteral("SELECT * FROM Berater")),
          dcBeraterQuery(db, QStringLiteral("QueryDCBerater"), QStringLiteral("SELECT * FROM Berater")),
          feld(feldQuery),
          vorlageFeld(vorlageFeldQuery, feld),
          vorlage(vorlageQuery, dcVorlageQuery, vorlageFeld),
          unterlage(unterlageQuery),
          gst(gstQuery),
          berater(beraterQuery, dcBeraterQuery)
    {
        // The settings query is opened before the settings object is built on it, which is why
        // that object is created here and not in the initialiser list.
        iniQuery.open();
        // Key 61 is the IniKey the tests look up in the Ini table.
        supportMail = std::make_unique<TSBSingleIni>(iniQuery, 61, QStringLiteral("Mailadresse Support"), mAlpha);
    }

    // Members are initialised in the order of declaration and destroyed in reverse, so the queries
    // have to stay above the objects that are built on them, and feld above vorlageFeld above
    // vorlage.
    RecordSet iniQuery;
    RecordSet feldQuery;
    RecordSet vorlageFeldQuery;
    RecordSet vorlageQuery;
    RecordSet dcVorlageQuery;
    RecordSet unterlageQuery;
    RecordSet gstQuery;
    RecordSet beraterQuery;
    RecordSet dcBeraterQuery;
    TFeld feld;
    TVorlageFeld vorlageFeld;
    TVorlage vorlage;
    TclsUnterlage unterlage;
    TclsGST gst;
    TBerater berater;
    std::unique_ptr<TSBSingleIni> supportMail;
};

// Two workstations on one database, each with its own connection, that both read the shared
// tables before either stores a row: the second to store a row must take the one the first stored.
class TwoWorkstations : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own SetUp. Without this
        // check the code below would go on, and db() would use a data module that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        other = std::make_unique<Database>(QStringLiteral("workstation2"));
        ASSERT_TRUE(other->open(testDatabase->settings())) << other->lastError().toStdString();
        // The spellings come before the first workstation object, so that they are known when the
        // tables are read.
        SchemaSource::registerMainSpellings(*other);
        first = std::make_unique<Workstation>(db());
        second = std::make_unique<Workstation>(*other);
    }
    void TearDown() override
    {
        // Both sets go before the connections they were built on: second uses other, first uses
        // the data module that the base teardown destroys.
        second.reset();
        first.reset();
        other.reset();
        MainDatabaseTest::TearDown();
    }

    std::unique_ptr<Database> other;
    std::unique_ptr<Workstation> first;
    std::unique_ptr<Workstation> second;
};

TEST_P(TwoWorkstations, TheSecondToStoreARowTakesTheOneTheFirstStored)
{
    // Each case names a storing call, a query that must yield 1 afterwards, and the value both
    // calls must return. The database is fresh, so the first template gets 1; the adviser's value
    // is made up of its three numbers, 12 * 10000 + 3 * 100 + 7 = 120307.
    const struct {
        const char *what;
        std::function<QVariant(Workstation &)> store;
        QString rows;
        QVariant stored;
    } cases[] = {
        {"template", [](Workstation &w) { return QVariant(w.vorlage.PutVorlage(QStringLiteral("Einzelbrief"))); },
         QStringLiteral("SELECT COUNT(*) FROM Vorlage WHERE Vorlagename = 'EINZELBRIEF'"), 1},
        {"paper text", [](Workstation &w) { return QVariant(w.unterlage.PutUnterlage(QStringLiteral("Gehaltsnachweise"))); },
         QStringLiteral("SELECT COUNT(*) FROM Unterlagentexte WHERE Unterlagentext = 'Gehaltsnachweise'"), 1},
        {"settings row", [](Workstation &w) { return QVariant(w.supportMail->Write(QStringLiteral("support@bank.example"))); },
         QStringLiteral("SELECT COUNT(*) FROM Ini WHERE IniKey = 61"), 1},
        {"branch",
         [](Workstation &w) {
             TGSTFullRec branch;
             branch.gst = 12;
             branch.BezeichnungLang = QStringLiteral("Filiale Süd");
             bool isNew = false;
             return QVariant(w.gst.PutGST(true, isNew, branch));
         },
         QStringLiteral("SELECT COUNT(*) FROM GST WHERE EMPF_GST = 12"), 1},
        {"adviser from the host",
         [](Workstation &w) {
             TBeraterRec adviser;
             adviser.gst = 12;
             adviser.sc = 3;
             adviser.bp = 7;
             adviser.Name = QStringLiteral("Müller");
             bool isNew = false;
             return QVariant(w.berater.PutBerater(adviser, true, isNew, true));
         },
         QStringLiteral("SELECT COUNT(*) FROM Berater WHERE EMPF_GST = 12 AND EMPF_SC = 3 AND EMPF_BP = 7"), 120307},
        {"default adviser and clerk with their branch",
         [](Workstation &w) {
             // The global branch object is this workstation's own for the length of the call, then
             // cleared so that it never points into a destroyed workstation.
             cGST = &w.gst;
             const int result = w.berater.CreateDefault();
             cGST = nullptr;
             return QVariant(result);
         },
         // 1 only when the adviser, the clerk and the branch are there once each.
         QStringLiteral("SELECT (SELECT COUNT(*) FROM Berater WHERE EMPF_GST = 999 AND EMPF_SC = 99 AND EMPF_BP = 99) "
                        "* (SELECT COUNT(*) FROM Berater WHERE EMPF_GST = 999 AND EMPF_SC = 99 AND EMPF_BP = 98) "
                        "* (SELECT COUNT(*) FROM GST WHERE EMPF_GST = 999)"),
         1},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that a reported line belongs to the case being checked.
        memo.lines.clear();
        // The calls are separate statements because their order matters: second stores the row,
        // then first, whose objects were built before that row existed, has to find it.
        const QVariant bySecond = c.store(*second);
        const QVariant byFirst = c.store(*first);
        EXPECT_EQ(bySecond, c.stored) << c.what;
        EXPECT_EQ(byFirst, c.stored) << c.what << ": " << memo.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(scalar(c.rows).toInt(), 1) << c.what;
        EXPECT_TRUE(memo.lines.isEmpty()) << c.what << ": " << memo.lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(TwoWorkstations, TheSettingsRowHoldsTheValueWrittenLast)
{
    // The second workstation creates the row and the first overwrites its value, so the value of
    // the later call must remain, with the description given in the constructor.
    ASSERT_EQ(second->supportMail->Write(QStringLiteral("zweiter@bank.example")), 1);
    ASSERT_EQ(first->supportMail->Write(QStringLiteral("erster@bank.example")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT WertAlpha FROM Ini WHERE IniKey = 61")).toString(), QStringLiteral("erster@bank.example"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Beschreibung FROM Ini WHERE IniKey = 61")).toString(), QStringLiteral("Mailadresse Support"));
}

TEST_P(TwoWorkstations, ATemplateStoredWhileAnotherUnitStoresItTakesThatRow)
{
    // The first workstation's unit stays open while a third one, on a thread of its own as on a
    // machine of its own, stores the same name: it waits until the unit has ended, then takes
    // that row instead of making a second one.
    Transaction unit(db());
    const int byFirst = first->vorlage.PutVorlage(QStringLiteral("MAHNUNG"));
    // Fatal checks belong before the thread starts: leaving the test with a thread not yet joined
    // would end the whole program.
    ASSERT_GT(byFirst, 0);
    std::atomic<int> byThird = 0;
    std::atomic<bool> started = false;
    const ConnectionSettings settings = testDatabase->settings();
    std::thread third([&] {
        Database connection(QStringLiteral("workstation3"));
        if (!connection.open(settings)) {
            // Set on failure too, or the loop below would wait forever. byThird then stays 0 and
            // fails the comparison with byFirst, which is above 0.
            started = true;
            return;
        }
        SchemaSource::registerMainSpellings(connection);
        Workstation workstation(connection);
        // Signalled only once the workstation is built, so that just the storing call is left to
        // meet the open unit.
        started = true;
        byThird = workstation.vorlage.PutVorlage(QStringLiteral("Mahnung"));
    });
    while (!started)
        QThread::msleep(10);
    // Gives the third workstation time to reach its storing call while the unit is still open.
    QThread::msleep(300);
    // The commit has to come before the join: the third waits for the unit to end, so joining
    // first would leave both waiting for each other.
    unit.commit();
    third.join();
    EXPECT_EQ(byThird, byFirst);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorlage")).toInt(), 1);
}

KELMIRAD_BACKENDS(TwoWorkstations);

} // namespace
} // namespace kelmirad::test
