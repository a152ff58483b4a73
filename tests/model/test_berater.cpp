/*
 * Tests how TBerater numbers, stores, updates, copies, checks and deletes advisers. A case usually
 * prepares rows by SQL or through adviser(), lets makeClasses build a fresh TBerater over the
 * table, calls a method and compares its return value with the stored columns, the memo or the
 * raised report. TBerater keeps advisers in a cache and remembers which ones it has written in a
 * run. Rows changed by SQL are therefore mostly followed by another makeClasses, except where a
 * case is about that memory.
 */
#include "AdviserTestSupport.h"
#include "clsBerater.h"
#include "clsGST.h"
#include "clsPerfMon.h"
#include "RaisedReport.h"
#include "RefusedWrite.h"
#include "tools.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TemplateFolderTest;
using kelmirad::test::raisedReport;
using kelmirad::test::refuseWrite;

namespace {

// The number is gst * 10000 + sc * 100 + bp, so 12, 3, 7 gives 120000 + 300 + 7 = 120307. Two
// digits each for sc and bp are what make splitting it back possible. The two defaults, 9999999
// and 9999998, differ only in bp.
TEST(BeraterNumbers, ComputedFromTheirPartsAndSplitBack)
{
    struct Case {
        int gst, sc, bp, number;
    } cases[] = {
        {12, 3, 7, 120307},
        {999, 99, 99, TBerater::DefaultBeraterNr},
        {999, 99, 98, TBerater::DefaultSachbearbeiterNr},
        {0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TBerater::CalcBeraterNr(c.gst, c.sc, c.bp), c.number);
        // Starting values that no split can return, so a part left unset is noticed even where the
        // expected part is 0.
        int gst = -5, sc = -5, bp = -5;
        EXPECT_EQ(TBerater::DeCalcBeraterNr(c.number, gst, sc, bp), 1);
        EXPECT_EQ(gst, c.gst);
        EXPECT_EQ(sc, c.sc);
        EXPECT_EQ(bp, c.bp);
    }
    // One negative part at a time, because each must be refused by itself. Simply added up, 1, -1,
    // 0 would give 9900, which is the number of 0, 99, 0.
    for (const auto &[gst, sc, bp] : {std::tuple{-1, 0, 0}, std::tuple{1, -1, 0}, std::tuple{1, 0, -1}})
        EXPECT_EQ(TBerater::CalcBeraterNr(gst, sc, bp), -1);
}

// Fills the signatures, user name and folder too, although PutBerater does not take all of them
// over; only so can a test see that they were left out. The number stays unset because PutBerater
// is expected to enter it.
TBeraterRec adviser(int gst, int sc, int bp, const QString &name)
{
    TBeraterRec rec;
    rec.gst = gst;
    rec.sc = sc;
    rec.bp = bp;
    rec.Name = name;
    rec.Vorname = QStringLiteral("Jörg");
    rec.Anrede = QStringLiteral("Herr");
    rec.Telefon = QStringLiteral("0711 123");
    rec.EMail = QStringLiteral("joerg@bank.example");
    rec.Username = QStringLiteral("jmueller");
    rec.Folder = QStringLiteral("/home/jmueller");
    rec.Unterschrift1 = QStringLiteral("sig.docx");
    rec.UGrafik1 = QStringLiteral("sig.png");
    return rec;
}

// Adds the adviser class and the GST class to the template folder fixture. The tests call TBerater
// directly, while the GST class is also published through cGST.
class BeraterTest : public TemplateFolderTest {
protected:
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        // A failed assertion in the base only ends the base's SetUp, so the state has to be asked
        // again before its data is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeClasses();
    }
    void TearDown() override
    {
        // The global goes first and the adviser class before the GST class; the base then takes
        // away the settings and the database they worked on.
        cGST = nullptr;
        berater.reset();
        gst.reset();
        TemplateFolderTest::TearDown();
    }
    // The classes as a new program run sees the table.
    void makeClasses()
    {
        // The old objects are dropped before new ones are made, and with them the cached advisers
        // and the memory of what was already written. The query objects belong to data and are
        // used again. cGST is set before TBerater is constructed.
        cGST = nullptr;
        berater.reset();
        gst.reset();
        gst = std::make_unique<TclsGST>(data->QueryGST);
        cGST = gst.get();
        berater = std::make_unique<TBerater>(data->QueryBerater, data->QueryDCBerater);
    }
    // An adviser row as the administration leaves it, with signatures and the import switch.
    void insertAdviser(int gst, int sc, int bp, const QString &name, bool doNotRefresh)
    {
        // The fixed values differ from those in adviser(), for example amaier against jmueller, so
        // a test can tell from a column whether it was kept or overwritten. The number is computed
        // from the same parts as the key.
        run(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Anrede, Ber_Username, "
                           "Ber_Folder, Ber_Unterschrift1, Ber_UGrafik1, Ber_DoNotRefreshOnImport) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {gst, sc, bp, TBerater::CalcBeraterNr(gst, sc, bp), name, QStringLiteral("Anna"), QStringLiteral("Frau"), QStringLiteral("amaier"),
             QStringLiteral("/home/amaier"), QStringLiteral("amaier.docx"), QStringLiteral("amaier.png"), doNotRefresh});
    }
    QVariant column(const QString &name, int number)
    {
        // Looks the row up by its stored number, not by its three key parts, so a row with a wrong
        // number is not found.
        return scalar(QStringLiteral("SELECT %1 FROM Berater WHERE Beraternr=?").arg(name), {number});
    }

    // Declared before berater and so destroyed after it, should TearDown not have released them.
    std::unique_ptr<TclsGST> gst;
    std::unique_ptr<TBerater> berater;
};

TEST_P(BeraterTest, NewAdviserIsAppendedOnlyWhenUpdatesAreAllowed)
{
    TBeraterRec rec = adviser(12, 3, 7, QStringLiteral("Müller"));
    bool isNew = false;
    // isNew is set although nothing is written: the caller learns that the adviser is missing, and
    // -1 that he was not added.
    EXPECT_EQ(berater->PutBerater(rec, false, isNew, true), -1);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater")), 0);

    // The refused call before must not count as this run's write, or the adviser would now be
    // skipped and the table stay empty.
    EXPECT_EQ(berater->PutBerater(rec, true, isNew, true), 120307);
    EXPECT_TRUE(isNew);
    // The number is also entered in the caller's record.
    EXPECT_EQ(rec.beraternummer, 120307);
    EXPECT_EQ(column("Ber_Name", 120307).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(column("Ber_Anrede", 120307).toString(), QStringLiteral("Herr"));
    EXPECT_EQ(column("Ber_E_Mail", 120307).toString(), QStringLiteral("joerg@bank.example"));
    // A new adviser is known by his key; signatures are the administration's to set.
    EXPECT_EQ(column("Ber_Username", 120307).toString(), QStringLiteral("012 03 07"));
    EXPECT_EQ(column("Ber_Folder", 120307).toString(), QStringLiteral("/home/jmueller"));
    for (const char *signature : {"Ber_Unterschrift1", "Ber_Unterschrift2", "Ber_UGrafik1", "Ber_UGrafik2"})
        EXPECT_TRUE(column(signature, 120307).toString().isEmpty()) << signature;
    EXPECT_EQ(berater->GetBeratername(120307, true), QStringLiteral("012 03 07 Müller, Jörg"));

    // A negative part has no number, so the adviser is refused even with updates allowed, and the
    // count stays at the one row from above.
    TBeraterRec negative = adviser(-1, 3, 7, QStringLiteral("Niemand"));
    EXPECT_EQ(berater->PutBerater(negative, true, isNew, true), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater")), 1);
}

TEST_P(BeraterTest, ExistingAdviserIsUpdatedUnlessProtectedOrNotAllowed)
{
    // Protection holds only against host data: the same protected row is updated when the call
    // does not come from the host. Without permission to update, even a plain row stays as it is.
    struct Case {
        const char *label;
        bool protectedRow;
        bool fromHost;
        bool updateAllowed;
        bool updated;
    } cases[] = {
        {"protected row, host data", true, true, true, false},
        {"protected row, organisation window", true, false, true, true},
        {"plain row, host data", false, true, true, true},
        {"plain row, updates not allowed", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with a fresh row and fresh classes; otherwise the second case would
        // meet an adviser already handled in this run and be skipped for that reason.
        run(QStringLiteral("DELETE FROM Berater"));
        insertAdviser(12, 3, 7, QStringLiteral("Maier"), c.protectedRow);
        makeClasses();

        TBeraterRec rec = adviser(12, 3, 7, QStringLiteral("Maier-Huber"));
        // Starts as true so that the call has to set it to false.
        bool isNew = true;
        // The number comes back whether or not the row was changed, so the return value does not
        // tell a caller if the update took place.
        EXPECT_EQ(berater->PutBerater(rec, c.updateAllowed, isNew, c.fromHost), 120307);
        EXPECT_FALSE(isNew);
        const QString expected = c.updated ? QStringLiteral("Maier-Huber") : QStringLiteral("Maier");
        EXPECT_EQ(column("Ber_Name", 120307).toString(), expected);
        // The run reads the adviser from the cache as the table holds him now.
        EXPECT_EQ(berater->GetBeratername(120307, false), expected + (c.updated ? QStringLiteral(", Jörg") : QStringLiteral(", Anna")));
        // An update never takes signatures, user name, folder or number.
        EXPECT_EQ(column("Ber_Username", 120307).toString(), QStringLiteral("amaier"));
        EXPECT_EQ(column("Ber_Folder", 120307).toString(), QStringLiteral("/home/amaier"));
        EXPECT_EQ(column("Ber_Unterschrift1", 120307).toString(), QStringLiteral("amaier.docx"));
        EXPECT_EQ(column("Ber_UGrafik1", 120307).toString(), QStringLiteral("amaier.png"));
        EXPECT_EQ(column("Ber_Anrede", 120307).toString(), c.updated ? QStringLiteral("Herr") : QStringLiteral("Frau"));
    }
}

TEST_P(BeraterTest, AnAdviserPutTwiceInARunIsWrittenOnce)
{
    TBeraterRec rec = adviser(12, 3, 7, QStringLiteral("Müller"));
    bool isNew = false;
    ASSERT_EQ(berater->PutBerater(rec, true, isNew, true), 120307);
    // Marks the row behind the class's back. A second write would replace the mark with
    // "Müller-Neu"; finding it unchanged proves that the repeated call did not touch the table.
    run(QStringLiteral("UPDATE Berater SET Ber_Name='Geändert' WHERE Beraternr=120307"));

    TBeraterRec again = adviser(12, 3, 7, QStringLiteral("Müller-Neu"));
    // A skipped repeat still returns the number and reports the adviser as known, so callers can
    // go on as after a write.
    EXPECT_EQ(berater->PutBerater(again, true, isNew, true), 120307);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(column("Ber_Name", 120307).toString(), QStringLiteral("Geändert"));
}

TEST_P(BeraterTest, GettersReadTheAdviserOrReportFail)
{
    // Key 5, 1, 2 gives 50000 + 100 + 2 = 50102; the number 50103 used further down has no row.
    insertAdviser(5, 1, 2, QStringLiteral("Maier"), false);
    run(QStringLiteral("UPDATE Berater SET Ber_E_Mail='a@bank.example', Ber_E_Mail2='b@bank.example'"));
    makeClasses();

    EXPECT_EQ(berater->GetBerater(50102), 1);
    EXPECT_EQ(berater->GetBeratername(50102, true), QStringLiteral("005 01 02 Maier, Anna"));
    EXPECT_EQ(berater->GetBeraterFolder(50102), QStringLiteral("/home/amaier"));
    EXPECT_EQ(berater->GetGST(50102), 5);
    QString first, second;
    EXPECT_EQ(berater->GetBeraterEMail(50102, first, second), 1);
    EXPECT_EQ(first, QStringLiteral("a@bank.example"));
    EXPECT_EQ(second, QStringLiteral("b@bank.example"));

    // A missing adviser is reported differently by each kind of getter: -1 for the lookup and the
    // GST number, the text @FAIL@ for name and folder, 0 for the mail addresses. Callers have to
    // test for the value that belongs to the method.
    EXPECT_EQ(berater->GetBerater(50103), -1);
    EXPECT_EQ(berater->GetBeratername(50103, true), QStringLiteral("@FAIL@"));
    EXPECT_EQ(berater->GetBeraterFolder(50103), QStringLiteral("@FAIL@"));
    EXPECT_EQ(berater->GetGST(50103), -1);
    EXPECT_EQ(berater->GetBeraterEMail(50103, first, second), 0);
    EXPECT_TRUE(memo.lines.isEmpty()) << "a missing adviser is the caller's to report";

    EXPECT_TRUE(berater->Existberater(5, 1, 2));
    EXPECT_FALSE(berater->Existberater(5, 1, 3));
    // A negative key is answered with true, so true alone does not prove that there is a row.
    EXPECT_TRUE(berater->Existberater(-1, 0, 0));

    int gst = 0, sc = 0, bp = 0;
    QString name, vorname;
    // With a single row in the table the first call delivers it and the next one returns 0 for the
    // end.
    EXPECT_EQ(berater->GetFirstberater(gst, sc, bp, name, vorname), 1);
    EXPECT_EQ(QStringList({QString::number(gst), QString::number(sc), QString::number(bp), name, vorname}),
              QStringList({"5", "1", "2", "Maier", "Anna"}));
    EXPECT_EQ(berater->GetNextberater(gst, sc, bp, name, vorname), 0);
}

TEST_P(BeraterTest, CopyMakesANewAdviserWithoutSignaturesAndKeepsThoseOfAnExistingOne)
{
    // The source is 120307. Target 120308 does not exist and has to be made, while 120309 exists
    // and has to be overwritten.
    insertAdviser(12, 3, 7, QStringLiteral("Maier"), false);
    insertAdviser(12, 3, 9, QStringLiteral("Alt"), false);
    run(QStringLiteral("UPDATE Berater SET Ber_Titel='Dr.', Ber_Anrede='Frau', Ber_Telefon='0711 9' WHERE Beraternr=120307"));
    makeClasses();

    // Success is 0 here, unlike the 1 of most other methods in these tests, and a missing source
    // gives -1.
    EXPECT_EQ(berater->CopyBerater(120307, 120308), 0);
    EXPECT_EQ(column("Ber_Name", 120308).toString(), QStringLiteral("Maier"));
    EXPECT_EQ(column("Ber_Titel", 120308).toString(), QStringLiteral("Dr."));
    EXPECT_EQ(column("Ber_Telefon", 120308).toString(), QStringLiteral("0711 9"));
    EXPECT_EQ(column("Ber_Anrede", 120308).toString(), QStringLiteral("Frau"));
    // The user name is formed from the new key, not copied, whereas the folder is taken over from
    // the source.
    EXPECT_EQ(column("Ber_Username", 120308).toString(), QStringLiteral("012 03 08"));
    EXPECT_EQ(column("Ber_Folder", 120308).toString(), QStringLiteral("/home/amaier"));
    EXPECT_TRUE(column("Ber_Unterschrift1", 120308).toString().isEmpty());

    // Onto an existing adviser: his data is overwritten, his own signatures, user and folder stay.
    run(QStringLiteral("UPDATE Berater SET Ber_Username='alt', Ber_Unterschrift1='alt.docx' WHERE Beraternr=120309"));
    // The SQL update has changed the target row past the class, so the copy has to start from a
    // fresh cache.
    makeClasses();
    EXPECT_EQ(berater->CopyBerater(120307, 120309), 0);
    EXPECT_EQ(column("Ber_Name", 120309).toString(), QStringLiteral("Maier"));
    EXPECT_EQ(column("Ber_Username", 120309).toString(), QStringLiteral("alt"));
    EXPECT_EQ(column("Ber_Unterschrift1", 120309).toString(), QStringLiteral("alt.docx"));

    // No adviser has the number 990000. The copy must fail before it adds the target, or an empty
    // adviser would remain.
    EXPECT_EQ(berater->CopyBerater(990000, 120310), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater WHERE Beraternr=120310")), 0);
}

TEST_P(BeraterTest, CheckBeraterNrRewritesEveryNumberFromItsParts)
{
    // One wrong number, one that is NULL and one that is already right. They become 120307, 10000
    // and, unchanged, 9999998.
    run(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr) VALUES (12, 3, 7, 5), (1, 0, 0, NULL), (999, 99, 98, 9999998)"));
    EXPECT_EQ(berater->CheckBeraterNr(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Beraternr FROM Berater WHERE EMPF_GST=12")), 120307);
    EXPECT_EQ(count(QStringLiteral("SELECT Beraternr FROM Berater WHERE EMPF_GST=1")), 10000);
    EXPECT_EQ(count(QStringLiteral("SELECT Beraternr FROM Berater WHERE EMPF_GST=999")), 9999998);
    // Asked without makeClasses in between: the renumbering itself must make the adviser findable
    // under his new number.
    EXPECT_EQ(berater->GetGST(120307), 12);
}

TEST_P(BeraterTest, CreateDefaultAddsTheMissingDefaultsOnce)
{
    // One of the two default advisers is already there under a name of its own, so a default that
    // overwrote him would show.
    insertAdviser(999, 99, 99, QStringLiteral("Hausberater"), false);
    makeClasses();
    // Returns 1 when it adds something and, as the second call below shows, also when everything
    // is already there.
    EXPECT_EQ(berater->CreateDefault(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST=999")).toString(), QStringLiteral("Standardgeschäftsstelle"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Bezeichnung_kurz FROM GST WHERE EMPF_GST=999")).toString(), QStringLiteral("Standardgeschäftsstelle"));
    EXPECT_EQ(column("Ber_Name", TBerater::DefaultBeraterNr).toString(), QStringLiteral("Hausberater"));
    EXPECT_EQ(column("Ber_Name", TBerater::DefaultSachbearbeiterNr).toString(), QStringLiteral("Sachbearbeiter"));
    EXPECT_EQ(column("Ber_Vorname", TBerater::DefaultSachbearbeiterNr).toString(), QStringLiteral("Standard"));
    // Found by its number at once, before any renumbering.
    EXPECT_EQ(berater->GetBeratername(TBerater::DefaultSachbearbeiterNr, false), QStringLiteral("Sachbearbeiter, Standard"));

    // The renamed entry shows whether the second call writes over an existing one; the counts show
    // whether it adds anything twice.
    run(QStringLiteral("UPDATE GST SET GST_Bezeichnung_lang='Zentrale' WHERE EMPF_GST=999"));
    makeClasses();
    EXPECT_EQ(berater->CreateDefault(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GST")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST")).toString(), QStringLiteral("Zentrale"));
}

TEST_P(BeraterTest, ADefaultTheDatabaseRefusesIsNotLeftInTheMaking)
{
    // The condition fits only the clerk's default with bp 98. The adviser's default with bp 99
    // still goes in, which is why one row is expected at the end.
    refuseWrite(db(), QStringLiteral("Berater"), QStringLiteral("INSERT"), QStringLiteral("NEW.EMPF_GST = 999 AND NEW.EMPF_BP = 98"));
    makeClasses();

    // The run's check makes the defaults; the refusal raises its report.
    const QString raised = raisedReport([&] { berater->CreateDefault(); });
    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsEntity: Fehlercode 108; "))) << raised.toStdString();
    EXPECT_TRUE(raised.contains(QStringLiteral("abgewiesen"))) << raised.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater WHERE EMPF_GST=999")), 1) << "the adviser default went in, the clerk's not";
    // The query belongs to data and outlives the TBerater, so an append left open would be passed
    // on to whoever uses the query next.
    EXPECT_EQ(data->QueryBerater.state(), RecordSet::State::Browse) << "no refused row waits to be posted";
}

TEST_P(BeraterTest, AnAdviserRowThatCannotBeFilledIsNotLeftInTheMaking)
{
    insertAdviser(12, 3, 7, QStringLiteral("Maier"), false);
    // A column the row writing names is gone from the table.
    run(QStringLiteral("ALTER TABLE Berater DROP COLUMN Ber_Funktion"));
    // The statements prepared for the old table are not used again.
    db().invalidate();
    makeClasses();

    // Key 8 is free and takes the path that appends; key 7 exists and takes the one that updates.
    // Both must raise the same report and close the edit they had begun.
    for (const int bp : {8, 7}) {
        TBeraterRec rec = adviser(12, 3, bp, QStringLiteral("Neu"));
        bool isNew = false;
        const QString raised = raisedReport([&] { berater->PutBerater(rec, true, isNew, false); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsBerater: Fehlercode 101; "))) << bp << ": " << raised.toStdString();
        EXPECT_EQ(data->QueryBerater.state(), RecordSet::State::Browse) << bp;
    }
    {
        // The organisation window stores the whole row with the collector quiet and says itself
        // that it failed.
        const NonInteractiveScope quiet;
        // Key 9 is free as well, so writing the whole row also has to append here, and to give up
        // the row it has begun.
        TBeraterFullRec row;
        row.ber = adviser(12, 3, 9, QStringLiteral("Halb"));
        EXPECT_EQ(berater->WriteBeraterRow(row), -1);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater")), 1) << "no row, not even a half-filled one";
    // The existing adviser keeps his old name, so the failed update did not store the columns it
    // had filled before the error.
    EXPECT_EQ(column("Ber_Name", 120307).toString(), QStringLiteral("Maier"));
}

TEST_P(BeraterTest, AFailedLookupIsStillTimed)
{
    insertAdviser(5, 1, 2, QStringLiteral("Maier"), false);
    makeClasses();
    // Lives only in this test, so PerfMon must be reset before the function ends and the monitor
    // is destroyed.
    TPerfMon monitor;
    monitor.SetEnabled(true);
    PerfMon = &monitor;
    // Puts 50102 into the cache while the query is still open; the last lookup depends on it.
    EXPECT_EQ(berater->GetBerater(50102), 1);
    // The rows cannot be searched any more: the lookup fails past the cache.
    data->QueryBerater.close();
    // 50103 is not in the cache, so this lookup has to go to the closed query and fails there.
    const QString raised = raisedReport([&] { berater->GetBerater(50103); });
    EXPECT_EQ(berater->GetBerater(50102), 1) << "found in the cache";
    PerfMon = nullptr;

    EXPECT_TRUE(raised.startsWith(QStringLiteral("FEHLER - clsBerater: Fehlercode 103; 50103 - "))) << raised.toStdString();
    // Two lookups that succeed and the failed one between them make three.
    EXPECT_EQ(monitor.GetAnzahl(QStringLiteral("BeraterGet")), 3) << "the failed lookup is stopped and the next one measured";
}

TEST_P(BeraterTest, SignatureChecksWarnAndCompleteRelativePictures)
{
    // The files are spelled differently from the names stored below: "maier.DOCX" differs in case,
    // " maier bild.png " also has blanks around it. Both must still be found, so neither may cause
    // a warning.
    writeTemplateFile(QStringLiteral("Unterschrift/Maier.docx"));
    writeTemplateFile(QStringLiteral("Unterschrift/Maier Bild.PNG"));
    const QString absolutePicture = templatePath(QStringLiteral("anderswo/chef.png"));
    writeTemplateFile(QStringLiteral("anderswo/chef.png"));
    // Adviser 120307 has one existing and one missing file of each kind, document and picture.
    // Adviser 120308 has a picture with an absolute path outside the signature folder.
    run(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Unterschrift1, Ber_Unterschrift2, "
                       "Ber_UGrafik1, Ber_UGrafik2) VALUES (12, 3, 7, 120307, 'Maier', 'maier.DOCX', 'alt/fehlt.docx', ' maier bild.png ', 'weg.png')"));
    run(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_UGrafik1) VALUES (12, 3, 8, 120308, 'Chef', ?)"),
        {absolutePicture});
    makeClasses();

    EXPECT_EQ(berater->Plausi(), 1) << "missing signature files are warnings only";
    // Exactly the two missing files are named, in the order of the columns. The text shows only
    // the file name, so "alt/fehlt.docx" appears as "fehlt.docx".
    EXPECT_EQ(memo.lines,
              QStringList({"  Bei Berater 012 03 07 Maier ist die Unterschriftsdatei fehlt.docx hinterlegt. Diese Datei existiert nicht.",
                           "  Bei Berater 012 03 07 Maier ist die Unterschriftsdatei weg.png hinterlegt. Diese Datei existiert nicht."}));
    EXPECT_EQ(error->CnWarning(), 2);
    // The picture found in the signature folder now has its full path; documents stay relative.
    EXPECT_EQ(column("Ber_UGrafik1", 120307).toString(), templatePath(QStringLiteral("Unterschrift/Maier Bild.PNG")));
    // The document keeps its stored spelling, whereas the completed picture path above takes the
    // spelling on disk.
    EXPECT_EQ(column("Ber_Unterschrift1", 120307).toString(), QStringLiteral("maier.DOCX"));
    // A picture that was not found is not completed, and an absolute path is left as it is.
    EXPECT_EQ(column("Ber_UGrafik2", 120307).toString(), QStringLiteral("weg.png"));
    EXPECT_EQ(column("Ber_UGrafik1", 120308).toString(), absolutePicture);

    // There is no adviser 1, 2, 3, and that is an error for the single check, not a warning.
    EXPECT_EQ(berater->PlausiUnterschriften(1, 2, 3), -1);
}

TEST_P(BeraterTest, TheWholeRowIsWrittenReadAndDeleted)
{
    TBeraterFullRec row;
    row.ber = adviser(12, 3, 7, QStringLiteral("Maier"));
    // A path with a subfolder and an absolute one must both come back exactly as entered; no such
    // files exist, and writing does not ask for them.
    row.ber.Unterschrift2 = QStringLiteral("Unterordner/zwei.docx");
    row.ber.UGrafik2 = QStringLiteral("/bilder/zwei.png");
    row.DoNotRefreshOnImport = true;
    row.SuppressSachbearbeiterForBerater = true;
    ASSERT_EQ(berater->WriteBeraterRow(row), 1) << "a new row is appended";
    EXPECT_EQ(column("Ber_Unterschrift1", 120307).toString(), QStringLiteral("sig.docx")) << "unlike AppendBerater, signatures stay";

    // Changed in place: every column, the administration's own ones included.
    row.ber.Username = QStringLiteral("amaier");
    row.ber.Folder = QStringLiteral("/home/amaier");
    // An emptied field has to be stored as empty. A writer that passed over empty values would
    // leave "sig.png" in the row.
    row.ber.UGrafik1.clear();
    row.SuppressSachbearbeiter = true;
    row.DoNotRefreshOnImport = false;
    // The stored row still has DoNotRefreshOnImport set, yet it is changed: that switch does not
    // stop the writing of a whole row.
    ASSERT_EQ(berater->WriteBeraterRow(row), 1);
    // A fresh class makes sure that the values read next come from the table and not from what was
    // just written.
    makeClasses();
    TBeraterFullRec read;
    ASSERT_EQ(berater->ReadBeraterRow(12, 3, 7, read), 1);
    EXPECT_EQ(read.ber.beraternummer, 120307);
    EXPECT_EQ(column("Beraternr", 120307).toInt(), 120307);
    const QStringList expected = {row.ber.Name, row.ber.Vorname, row.ber.Anrede, row.ber.Telefon, row.ber.EMail, "amaier", "/home/amaier",
                                  "sig.docx", "Unterordner/zwei.docx", "", "/bilder/zwei.png"};
    EXPECT_EQ((QStringList{read.ber.Name, read.ber.Vorname, read.ber.Anrede, read.ber.Telefon, read.ber.EMail, read.ber.Username,
                           read.ber.Folder, read.ber.Unterschrift1, read.ber.Unterschrift2, read.ber.UGrafik1, read.ber.UGrafik2}),
              expected);
    EXPECT_FALSE(read.DoNotRefreshOnImport);
    EXPECT_TRUE(read.SuppressSachbearbeiter);
    EXPECT_TRUE(read.SuppressSachbearbeiterForBerater);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater")), 1);

    // A key without a row gives 0, which is not the -1 of a failed write.
    EXPECT_EQ(berater->ReadBeraterRow(12, 3, 8, read), 0);
    ASSERT_EQ(berater->ReadBeraterRow(12, 3, 7, read), 1);
    // Brings the adviser into the cache before he is deleted. Without this the lookup after the
    // deletion would prove nothing about the cache.
    ASSERT_EQ(berater->GetBerater(120307), 1);
    EXPECT_EQ(berater->DeleteBerater(12, 3, 7), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Berater")), 0);
    EXPECT_EQ(berater->GetBerater(120307), -1) << "the cache forgot the deleted adviser";
    // Deleting a row that is already gone gives 0, so a caller can tell it from a real deletion.
    EXPECT_EQ(berater->DeleteBerater(12, 3, 7), 0);
}

TEST_P(BeraterTest, AllRowsComeInKeyOrderWithTheirSwitches)
{
    // Inserted in an order that matches neither the key nor the name. Sorted by name, Maier would
    // come before Weiß; sorted by key, 12, 1, 9 comes before 12, 3, 7.
    insertAdviser(12, 3, 7, QStringLiteral("Maier"), true);
    insertAdviser(5, 1, 2, QStringLiteral("Kraus"), false);
    insertAdviser(12, 1, 9, QStringLiteral("Weiß"), false);
    QStringList rows;
    // The star stands for the import switch, so one text per row checks the order, the name and
    // the switch together.
    for (const TBeraterFullRec &row : berater->AllRows())
        rows << BuildBeraterKey(row.ber.gst, row.ber.sc, row.ber.bp) + QLatin1Char(' ') + row.ber.Name + (row.DoNotRefreshOnImport ? "*" : "");
    EXPECT_EQ(rows, (QStringList{"005 01 02 Kraus", "012 01 09 Weiß", "012 03 07 Maier*"}));
}

// GoogleTest runs TEST_P cases only for a suite that is instantiated. This line does it for
// BeraterTest, and a new case in that suite needs no entry of its own.
KELMIRAD_BACKENDS(BeraterTest);

} // namespace
