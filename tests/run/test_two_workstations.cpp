#include "MainDatabaseFixture.h"
#include "SchemaSource.h"
#include "clsFeld.h"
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

// The objects of one workstation that find or create shared rows: templates, the paper catalogue
// and a settings row, each over its own query of the workstation's connection.
struct Workstation {
    Workstation(Database &db, int dbtype)
        : iniQuery(db, QStringLiteral("QueryIni"), QStringLiteral("SELECT * FROM Ini")),
          feldQuery(db, QStringLiteral("QueryFeld"), QStringLiteral("SELECT * FROM Feld")),
          vorlageFeldQuery(db, QStringLiteral("QueryVorlagefeld"), QStringLiteral("SELECT * FROM VorlageFeld")),
          vorlageQuery(db, QStringLiteral("QueryVorlage"), QStringLiteral("SELECT * FROM Vorlage")),
          dcVorlageQuery(db, QStringLiteral("QueryDCVorlage"), QStringLiteral("SELECT * FROM Vorlage")),
          unterlageQuery(db, QStringLiteral("QueryUnterlagenTexte"), QStringLiteral("SELECT * FROM Unterlagentexte")),
          feld(feldQuery, dbtype),
          vorlageFeld(vorlageFeldQuery, feld, dbtype),
          vorlage(vorlageQuery, dcVorlageQuery, vorlageFeld, dbtype),
          unterlage(unterlageQuery, dbtype)
    {
        iniQuery.open();
        supportMail = std::make_unique<TSBSingleIni>(iniQuery, 61, QStringLiteral("Mailadresse Support"), mAlpha);
    }

    RecordSet iniQuery;
    RecordSet feldQuery;
    RecordSet vorlageFeldQuery;
    RecordSet vorlageQuery;
    RecordSet dcVorlageQuery;
    RecordSet unterlageQuery;
    TFeld feld;
    TVorlageFeld vorlageFeld;
    TVorlage vorlage;
    TclsUnterlage unterlage;
    std::unique_ptr<TSBSingleIni> supportMail;
};

// Two workstations on one database, each with its own connection, that both read the shared
// tables before either stores a row: the second to store a row must take the one the first stored.
class TwoWorkstations : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        other = std::make_unique<Database>(QStringLiteral("workstation2"));
        ASSERT_TRUE(other->open(testDatabase->settings())) << other->lastError().toStdString();
        SchemaSource::registerMainSpellings(*other);
        first = std::make_unique<Workstation>(db(), GetParam());
        second = std::make_unique<Workstation>(*other, GetParam());
    }
    void TearDown() override
    {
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
    };
    for (const auto &c : cases) {
        memo.lines.clear();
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
    ASSERT_GT(byFirst, 0);
    std::atomic<int> byThird = 0;
    std::atomic<bool> started = false;
    const ConnectionSettings settings = testDatabase->settings();
    std::thread third([&] {
        Database connection(QStringLiteral("workstation3"));
        if (!connection.open(settings)) {
            started = true;
            return;
        }
        SchemaSource::registerMainSpellings(connection);
        Workstation workstation(connection, GetParam());
        started = true;
        byThird = workstation.vorlage.PutVorlage(QStringLiteral("Mahnung"));
    });
    while (!started)
        QThread::msleep(10);
    QThread::msleep(300);
    unit.commit();
    third.join();
    EXPECT_EQ(byThird, byFirst);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorlage")).toInt(), 1);
}

KELMIRAD_BACKENDS(TwoWorkstations);

} // namespace
} // namespace kelmirad::test
