#pragma once


#include "Clock.h"
#include "HostDataGenerator.h"
#include "MainDatabaseFixture.h"
#include "uProgramClasses.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBeraterChange.h"
#include "clsBriefeHost2.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsKunde.h"
#include "clsPerfMon.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "dtaHost.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace kelmirad::test {

// One row of a host letter table as a test writes it; every row has the same columns in the
// same order, the customer columns under the prefix given when it is turned into a row.
struct LetterRow {
    QString briefName = QStringLiteral("KREDIT");
    QVariant briefDatum = QDateTime(QDate(2024, 6, 3), QTime(0, 0));
    QString empfPersNr = QStringLiteral("1960-01-01-00.00.00.000001");
    QString empfPersonenNr = QStringLiteral("4711");
    QString adressID = QStringLiteral("2001-01-01-00.00.00.000001");
    QString anrede = QStringLiteral("Herrn");
    QString titel;
    QString vorname = QStringLiteral("Jürgen");
    QString name = QStringLiteral("Krüger");
    QString namenserw;
    QStringList zeilen = {QStringLiteral("Jürgen Krüger"), QString(), QStringLiteral("Hauptstraße 1"), QStringLiteral("34117 Kassel"),
                          QString(), QString()};
    QString briefanrede1 = QStringLiteral("Sehr geehrter Herr Krüger,");
    QString briefanrede2;
    // The host's marker: the recipient is the customer.
    QString kundePersNr = TDataModuleHost::MarkerValue;
    QString kundeVorname;
    QString kundeName;
    QString kundePersonenNr;
    int gst = 101, sc = 1, bp = 1;
    int sbGst = 101, sbSc = 0, sbBp = 1;
    int kdGst = 101, kdSc = 1, kdBp = 1;
    QStringList unterlagen;

    HostRow toRow(const QString &prefix = QStringLiteral("§18_")) const;
};

// The third backend of host tests: PostgreSQL whose host tables have text columns wider than the
// main database's, as a host may deliver them. SQLite keeps any length; the server's own host
// schema cuts a value's trailing blanks beyond its width and refuses anything else longer.
inline constexpr int PostgresWideHost = 2;
std::string hostBackendName(const ::testing::TestParamInfo<int> &info);

// The host's value for "none" (in the address key: no letter; in the customer key: the recipient).
inline const QString Marker = QStringLiteral("0001-01-01-00.00.00.020000");
inline const QString Recipient = QStringLiteral("1960-01-01-00.00.00.000001");

// A letter row for the customer `kundePersNr` (a host key), named after its last two digits.
inline LetterRow customerRow(const QString &kundePersNr, const QStringList &unterlagen = {})
{
    LetterRow row;
    row.kundePersNr = kundePersNr;
    row.kundeVorname = QStringLiteral("Käthe");
    row.kundeName = QStringLiteral("Kunde ") + kundePersNr.right(2);
    row.kundePersonenNr = QStringLiteral("90") + kundePersNr.right(2);
    row.unterlagen = unterlagen;
    return row;
}

// A required-paper row of the host.
HostRow paperRow(const QString &briefName, const QString &persNr, const QString &name, const QString &stichtag,
                 const QString &flag = QStringLiteral("N"), const QDateTime &datum = QDateTime(QDate(2024, 6, 3), QTime(6, 15)));

// A row of the table that the database refuses to insert when the column holds the value.
void refuseInsert(Database &db, const QString &table, const QString &column, const QString &value);

// A fresh main database with every class letter building works with, a host database of the
// same backend beside it, a run to build into, advisers 101 01 01 and 205 01 01, the clerk
// 101 00 01, the default adviser and clerk, and their branches. Settings: missing advisers are
// reported, no module is on.
class LetterBuildingTest : public MainDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    int backend() const override { return GetParam() == PostgresWideHost ? int(dbtPostgres) : GetParam(); }
    // Whether the host tables hold text of any length: SQLite, or the server with wide columns.
    bool hostHoldsAnyLength() const { return GetParam() != dbtPostgres; }

    Database &hostDb() { return hostDatabase->db(); }
    // Drops the three host tables and creates them from the host schema (its text columns wide
    // for PostgresWideHost) as `edit` changes it.
    void recreateHostTables(const std::function<QString(QString)> &edit);
    void writeHost(const QList<HostRow> &einzel, const QList<HostRow> &sammel, const QList<HostRow> &unterlagen);
    // Opens the host module, loads the paper dictionary and builds the letters of one table.
    int build(TModeDruck kind);
    void setSetting(TSBSingleIni *setting, int value) { ASSERT_EQ(setting->Write(value), 1); }
    void setSetting(TSBSingleIni *setting, bool value) { ASSERT_EQ(setting->Write(value), 1); }
    void setSetting(TSBSingleIni *setting, const QString &value) { ASSERT_EQ(setting->Write(value), 1); }

    int count(const QString &table, const QString &condition = QStringLiteral("1 = 1"), const QVariantList &params = {});
    // The letters of the run as "template/person/address: customer, customer", in letter order.
    QStringList letters();
    // The papers of a letter customer as "text|key date|dunning level", in line order.
    QStringList papers(int dokumentID, int kundeLnr);
    QStringList runLog();
    bool memoHas(const QString &text) const { return memo.lines.contains(text); }
    QString memoText() const { return memo.lines.join(QLatin1Char('\n')); }

    std::unique_ptr<TestDatabase> hostDatabase;
    QTemporaryDir folders;
    ManualClock clock{QDateTime(QDate(2024, 6, 5), QTime(9, 30, 15))};
    // The program-wide objects of letter building, made as the start-up makes them.
    std::unique_ptr<TDataModuleHost> host;
    std::unique_ptr<TProgramClasses> classes;
    TSBIni *ini = nullptr;
    TVorlage *vorlage = nullptr;
    TclsGST *gst = nullptr;
    TBerater *berater = nullptr;
    TKunde *kunde = nullptr;
    TclsEmpfaenger *empfaenger = nullptr;
    TAktion *aktion = nullptr;
    TAktionLog *log = nullptr;
    TclsDokument *dokument = nullptr;
    TclsDokumentKunde *dokumentKunde = nullptr;
    TclsDokumentKundeUnterlage *dokumentUnterlage = nullptr;
    TclsUnterlage *unterlage = nullptr;
    TclsBeraterChange *routing = nullptr;
    TclsBriefeHost2 *builder = nullptr;
    int run = 0;
};

} // namespace kelmirad::test

// SQLite, PostgreSQL and PostgreSQL with wide host columns.
#define KELMIRAD_HOST_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, \
                             ::testing::Values(int(kelmirad::dbtSqlite), int(kelmirad::dbtPostgres), kelmirad::test::PostgresWideHost), \
                             kelmirad::test::hostBackendName)
