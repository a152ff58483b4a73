/*
 * Covers the customer lines below a letter, each identified by the letter's ID and a line number:
 * numbering, storing, stepping through a selection, moving to another adviser and blocking. The
 * object under test works on a selection that SetFilter narrows and ClearFilter opens again, so
 * several tests set it on purpose before a call. What was written is mostly read back with plain
 * SQL, which makes the result independent of that selection. Failures are expected twice, as a
 * raised report and as a memo line.
 */
#include "LetterFixture.h"
#include "RaisedReport.h"

#include "CentralVar.h"

using namespace kelmirad;
using kelmirad::test::LetterTest;
using kelmirad::test::raisedReport;

namespace {

class DokumentKundeTest : public LetterTest {
protected:
    // Reads the table itself and not the current selection, so it also shows lines the selection
    // leaves out.
    std::vector<int> lines(int dokumentID)
    {
        std::vector<int> result;
        QSqlQuery q = db().exec("SELECT DokumentKundeLnr FROM DokumentKunde WHERE DokumentID = ? ORDER BY DokumentKundeLnr", {dokumentID});
        while (q.next())
            result.push_back(q.value(0).toInt());
        return result;
    }
    // A column name cannot be bound as a parameter, so it is placed into the statement; only the
    // two key values are bound.
    QVariant customerValue(int dokumentID, int lnr, const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM DokumentKunde WHERE DokumentID = ? AND DokumentKundeLnr = ?").arg(column), {dokumentID, lnr});
    }
};

TEST_P(DokumentKundeTest, CustomersAreNumberedFromOneAndFillGaps)
{
    EXPECT_EQ(kunde->GetNextDokKundeLnr(5), 1);
    EXPECT_EQ(kunde->AddKunde(5, "K1", 100, -1, 200, -1), 1) << "the first customer of a letter";
    // With 1 and 3 present the lowest free number is 2. Once that is used, 3 is still taken and
    // the next customer gets 4.
    insertCustomerRow(6, 1);
    insertCustomerRow(6, 3);
    EXPECT_EQ(kunde->GetNextDokKundeLnr(6), 2);
    EXPECT_EQ(kunde->AddKunde(6, "K2", 100, -1, 200, -1), 2);
    EXPECT_EQ(kunde->AddKunde(6, "K4", 100, -1, 200, -1), 4) << "3 is taken";
    EXPECT_EQ(lines(6), (std::vector<int>{1, 2, 3, 4}));

    // The selection holds another letter only: the numbers still come from the table.
    TDokKunderec rec;
    // Counting in this selection, which holds one line of letter 5, would give a number that
    // letter 6 already uses.
    ASSERT_EQ(kunde->SetFilter(5, rec, false), 1);
    EXPECT_EQ(kunde->AddKunde(6, "K5", 100, -1, 200, -1), 5);
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
}

TEST_P(DokumentKundeTest, ANewCustomerIsStoredWithTheGivenUnits)
{
    // The numbers are the adviser, the previous adviser, the clerk and the previous clerk. The key
    // carries a quote and an umlaut, which must come back unchanged.
    ASSERT_EQ(kunde->AddKunde(9, "O'Brien-Ä", 9950101, 9950102, 9950001, -1), 1);
    TDokKunderec rec;
    ASSERT_EQ(kunde->SetFilter(9, rec, false), 1);
    EXPECT_EQ(rec.dokumentID, 9);
    EXPECT_EQ(rec.DokKundeLnr, 1);
    EXPECT_EQ(rec.KundePersnr, "O'Brien-Ä");
    EXPECT_EQ(rec.KDBeraternr, 9950101);
    EXPECT_EQ(rec.KDBeraternrAlt, 9950102);
    EXPECT_EQ(rec.KDSBNr, 9950001);
    EXPECT_EQ(rec.KDSBNrAlt, -1);
    // A line that was never blocked has no time and no user for it either.
    EXPECT_FALSE(rec.NichtDruckbar);
    EXPECT_FALSE(rec.BlockUnblock);
    EXPECT_FALSE(rec.BlockUnblockAm.isValid());
    EXPECT_EQ(rec.BlockUnblockVon, "");
    // The result is the line number within the letter, or -1 when the letter has no such customer.
    EXPECT_EQ(kunde->GetDokumentKundeID(9, "o'brien-ä"), 1) << "the key is compared without regard to case";
    EXPECT_EQ(kunde->GetDokumentKundeID(9, "K9"), -1);
}

TEST_P(DokumentKundeTest, AFailedAppendNamesTheStepAndTheCustomer)
{
    // Closing the record set makes the append fail. The report then names the step and the key as
    // letter/customer.
    data->QueryDokumentKunde.close();
    EXPECT_EQ(raisedReport([&] { kunde->AddKunde(7, "K1", 1, -1, 1, -1); }),
              "FEHLER - clsDokumentKunde: Fehlercode 101; Fehler beim Schreiben der Daten (<Vorgang Anfügen>) 7/K1");
    EXPECT_TRUE(memoHas("clsDokumentKunde: Fehlercode 101 - Fehler beim Schreiben der Daten (<Vorgang Anfügen>) 7/K1"))
        << memo.lines.join("|").toStdString();
    EXPECT_TRUE(lines(7).empty());
}

TEST_P(DokumentKundeTest, SelectingAndSteppingThroughTheCustomersOfALetter)
{
    kunde->AddKunde(3, "K1", 1, -1, 1, -1);
    kunde->AddKunde(3, "K2", 1, -1, 1, -1);
    kunde->AddKunde(3, "K3", 1, -1, 1, -1);
    kunde->AddKunde(4, "K9", 1, -1, 1, -1);
    ASSERT_EQ(kunde->UpdateBlock(3, 2, true), 1);

    struct Case {
        bool onlyUnblocked;
        QStringList expected;
    };
    // SetFilter already delivers the first line, so the loop uses rec before it calls GetNext.
    // Both return 1 while there is a line and 0 when there is none.
    for (const Case &c : {Case{false, {"K1", "K2", "K3"}}, Case{true, {"K1", "K3"}}}) {
        QStringList found;
        TDokKunderec rec;
        for (int r = kunde->SetFilter(3, rec, c.onlyUnblocked); r == 1; r = kunde->GetNext(rec))
            found << rec.KundePersnr;
        EXPECT_EQ(found, c.expected) << c.onlyUnblocked;
    }
    TDokKunderec rec;
    EXPECT_EQ(kunde->SetFilter(8, rec, false), 0);

    // With the debug switch the steps are shown.
    CentralVar().DebugMode = true;
    ASSERT_EQ(kunde->SetFilter(3, rec, true), 1);
    EXPECT_EQ(kunde->GetNext(rec), 1);
    EXPECT_EQ(kunde->GetNext(rec), 0);
    EXPECT_EQ(ui.texts(), (QStringList{"Query gefunden:2", "Nächster Kunde im Dokument: ja", "Nächster Kunde im Dokument: nein"}));

    // The selection held letter 3 only and is opened before a line of letter 4 is fetched. Three
    // lines and one line make 4.
    EXPECT_EQ(kunde->ClearFilter(), 1);
    EXPECT_EQ(kunde->RecordCount(), 4);
    ASSERT_EQ(kunde->GetDokumentKunde(4, 1, rec), 1);
    EXPECT_EQ(rec.KundePersnr, "K9");
    EXPECT_EQ(raisedReport([&] { kunde->GetDokumentKunde(4, 2, rec); }), "FEHLER - clsDokumentKunde: Fehlercode 105; 4/2");
    EXPECT_TRUE(memoHas("clsDokumentKunde: Fehlercode 105 - 4/2"));
}

TEST_P(DokumentKundeTest, MovingCustomersKeepsEachLinesFirstPreviousAdviser)
{
    kunde->AddKunde(1, "K1", 100, -1, 1, -1);
    kunde->AddKunde(1, "K2", 110, -1, 1, -1);
    // This line already has a previous adviser, 119, which a move must not overwrite.
    kunde->AddKunde(1, "K3", 120, 119, 1, -1);
    kunde->AddKunde(2, "K4", 100, -1, 1, -1);
    // Opens the selection to all letters, so a move that ignored the letter's ID would show on K4.
    kunde->ClearFilter();

    // A line number of -1 stands for all lines of the letter.
    ASSERT_EQ(kunde->UpdateBerater(1, 300, -1), 1) << "every line of the letter";
    ASSERT_EQ(kunde->UpdateBerater(1, 400, 2), 1) << "only line 2";
    ASSERT_EQ(kunde->UpdateBerater(9, 500, -1), 1) << "a letter without customers changes nothing";

    struct Expected {
        int dokumentID, lnr, berater, alt;
    };
    for (const Expected &e : {Expected{1, 1, 300, 100}, Expected{1, 2, 400, 110}, Expected{1, 3, 300, 119}, Expected{2, 1, 100, -1}}) {
        EXPECT_EQ(customerValue(e.dokumentID, e.lnr, "KDBeraternr").toInt(), e.berater) << e.dokumentID << "/" << e.lnr;
        EXPECT_EQ(customerValue(e.dokumentID, e.lnr, "KDBeraternrAlt").toInt(), e.alt) << e.dokumentID << "/" << e.lnr;
    }
}

TEST_P(DokumentKundeTest, BlockingACustomerStampsIt)
{
    kunde->AddKunde(1, "K1", 1, -1, 1, -1);
    CentralVar().ActualUser = "jörg";
    ASSERT_EQ(kunde->UpdateBlock(1, 1, true), 1);
    // The value comes straight from the database, so it is brought to the wanted Qt type before it
    // is compared.
    EXPECT_TRUE(Database::normalise(customerValue(1, 1, "NichtDruckbar"), QMetaType::Bool).toBool());
    EXPECT_TRUE(Database::normalise(customerValue(1, 1, "BlockUnblock"), QMetaType::Bool).toBool());
    // This is the time of the fixture's clock, not of the machine.
    EXPECT_EQ(Database::normalise(customerValue(1, 1, "BlockUnblockAm"), QMetaType::QDateTime).toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    EXPECT_EQ(customerValue(1, 1, "BlockUnblockVon").toString(), "jörg");
    // Unblocking makes the line printable again but leaves BlockUnblock set, so that flag alone
    // does not tell whether a line is blocked now.
    ASSERT_EQ(kunde->UpdateBlock(1, 1, false), 1);
    EXPECT_FALSE(Database::normalise(customerValue(1, 1, "NichtDruckbar"), QMetaType::Bool).toBool());
    EXPECT_TRUE(Database::normalise(customerValue(1, 1, "BlockUnblock"), QMetaType::Bool).toBool());
    EXPECT_EQ(raisedReport([&] { kunde->UpdateBlock(1, 2, true); }), "FEHLER - clsDokumentKunde: Fehlercode 105; 1/2");
    EXPECT_EQ(lines(1), std::vector<int>{1}) << "no line is added for the missing one";
}

KELMIRAD_BACKENDS(DokumentKundeTest);

} // namespace
