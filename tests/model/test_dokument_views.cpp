/*
 * Covers two views that read letters joined with other data: one row for each customer of a
 * letter, and letters with their recipient's name. Both are used alike, SetFilter delivers the
 * first row and GetNext the following ones until the result is no longer 1. The customer view gets
 * its criteria as arguments; the recipient view takes the run from SetAktionsnummer, template and
 * adviser from the record passed in, and a sort order as text. That text is checked, and anything
 * but known columns is refused.
 */
#include "LetterFixture.h"
#include "RaisedReport.h"

#include "clsDokumentEmpfaenger.h"
#include "clsDokumentKundeJoin.h"

using namespace kelmirad;
using kelmirad::test::LetterTest;
using kelmirad::test::raisedReport;

namespace {

class DokumentViewTest : public LetterTest {
protected:
    void SetUp() override
    {
        LetterTest::SetUp();
        // The base SetUp may have skipped or failed, and data must not be dereferenced then.
        if (IsSkipped() || HasFatalFailure())
            return;
        join = std::make_unique<TclsDokumentKundeJoin>(data->QueryDokumentKundeJoin);
        empfaenger = std::make_unique<TDokumentEmpfaenger>(data->QueryDokEmpf);
    }
    void insertRecipient(const QString &persnr, const QString &adressID, const QString &vorname, const QString &nachname)
    {
        db().exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Vorname, Nachname) VALUES (?, ?, ?, ?)",
                  {persnr, adressID, vorname, nachname});
    }
    // The record is both input and output: SetFilter reads the criteria from it and then fills it
    // with the first row. Taking it by value leaves the caller's criteria intact.
    std::vector<int> letters(TDokEmpfrec rec, const QString &order)
    {
        std::vector<int> result;
        for (int r = empfaenger->SetFilter(rec, order); r == 1; r = empfaenger->GetNext(rec))
            result.push_back(rec.dokumentID);
        return result;
    }

    std::unique_ptr<TclsDokumentKundeJoin> join;
    std::unique_ptr<TDokumentEmpfaenger> empfaenger;
};

TEST_P(DokumentViewTest, LettersWithTheirCustomersByRunTemplateAndCustomerAdviser)
{
    ASSERT_EQ(addLetter(1, "P1", 1), 1);
    ASSERT_EQ(addLetter(1, "P2", 2), 2);
    ASSERT_EQ(addLetter(2, "P3", 1), 3);
    kunde->AddKunde(1, "K1", 100, -1, 0, -1);
    kunde->AddKunde(1, "K2", 200, -1, 0, -1);
    kunde->AddKunde(2, "K3", 100, -1, 0, -1);
    kunde->AddKunde(3, "K4", 100, -1, 0, -1);

    // The call is passed in because SetFilter has several forms: run; run and adviser; run,
    // template and adviser.
    const auto rows = [&](auto select) {
        QStringList result;
        TDokKundeJoinrec rec;
        for (int r = select(rec); r == 1; r = join->GetNext(rec))
            result << QStringLiteral("%1/%2 %3 %4 %5 %6").arg(rec.dokumentID).arg(rec.DokKundeLnr).arg(rec.KundePersnr).arg(rec.KDBeraternr)
                          .arg(rec.EmpfPersnr).arg(rec.Vorlagenr);
        return result;
    };
    EXPECT_EQ(rows([&](TDokKundeJoinrec &r) { return join->SetFilter(1, r); }),
              (QStringList{"1/1 K1 100 P1 1", "1/2 K2 200 P1 1", "2/1 K3 100 P2 2"}));
    // The second argument is the customer's adviser. K2 with 200 drops out, and K4 has adviser 100
    // but hangs on a letter of run 2.
    EXPECT_EQ(rows([&](TDokKundeJoinrec &r) { return join->SetFilter(1, 100, r); }), (QStringList{"1/1 K1 100 P1 1", "2/1 K3 100 P2 2"}));
    EXPECT_EQ(rows([&](TDokKundeJoinrec &r) { return join->SetFilter(1, 2, 100, r); }), (QStringList{"2/1 K3 100 P2 2"}));
    EXPECT_EQ(rows([&](TDokKundeJoinrec &r) { return join->SetFilter(3, r); }), QStringList{});
    EXPECT_EQ(join->ClearFilter(), 1);
    // Without a filter the rows of both runs are there, four customers in all.
    EXPECT_EQ(join->RecordCount(), 4);
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
}

TEST_P(DokumentViewTest, LettersOfARunWithTheirRecipientsNarrowedAndOrdered)
{
    // The names sort differently from the letter IDs, so an order that is ignored shows in the
    // results.
    insertRecipient("P1", "A1", "Özlem", "Zeller");
    insertRecipient("P2", "A2", "Anna", "Ärger");
    insertRecipient("P3", "A3", "Bernd", "Meier");
    ASSERT_EQ(addLetter(1, "P1", 1, 100, 0, "A1"), 1);
    ASSERT_EQ(addLetter(1, "P2", 2, 100, 0, "A2"), 2);
    ASSERT_EQ(addLetter(1, "P3", 1, 200, 0, "A3"), 3);
    ASSERT_EQ(addLetter(2, "P3", 1, 100, 0, "A3"), 4);

    // The run is set once and holds for all later filters, so letter 4 of run 2 must appear in
    // none of them.
    empfaenger->SetAktionsnummer(1);
    TDokEmpfrec rec;
    ASSERT_EQ(empfaenger->SetFilter(rec, ""), 1);
    EXPECT_EQ(rec.Vorname, "Özlem");
    EXPECT_EQ(rec.Nachname, "Zeller");
    EXPECT_EQ(rec.empf_persnr, "P1");
    EXPECT_EQ(rec.dokumentname, "00000001.docx");
    EXPECT_EQ(rec.einzelsammel, "E");
    EXPECT_EQ(rec.briefdatum, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_FALSE(rec.printed);
    EXPECT_EQ(rec.Strasse, "");
    // The object remembers the ID of the row it stands on.
    EXPECT_EQ(empfaenger->xDokumentID, 1);

    struct Case {
        int vorlage, berater;
        const char *order;
        std::vector<int> expected;
    };
    // A 0 for template or adviser means no restriction. Template 1 leaves letters 1 and 3, and by
    // last name Meier comes before Zeller, so 3 is first. Adviser 100 leaves 1 and 2, and P2 comes
    // before P1 in descending order.
    const Case cases[] = {
        {0, 0, "DokumentID DESC", {3, 2, 1}},
        {1, 0, "[Nachname]", {3, 1}},
        {0, 100, "Dokument.EmpfPersnr desc", {2, 1}},
        {1, 200, "", {3}},
        {2, 200, "", {}},
    };
    for (const Case &c : cases) {
        TDokEmpfrec in;
        in.vorlagenr = c.vorlage;
        in.beraternr = c.berater;
        EXPECT_EQ(letters(in, c.order), c.expected) << c.order;
    }
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();

    // Brackets, a table name and a direction were accepted above; a second statement, an unknown
    // column and a subquery are refused with code 101, each with one memo line.
    for (const char *order : {"Nachname; DELETE FROM Dokument", "Fehlt", "Nachname, (SELECT 1)"}) {
        TDokEmpfrec in;
        EXPECT_TRUE(raisedReport([&] { empfaenger->SetFilter(in, order); })
                        .startsWith("FEHLER - clsDokumentEmpfaenger: Fehlercode 101; SELECT * FROM DokumentEmpfaenger WHERE"))
            << order;
    }
    EXPECT_EQ(memo.lines.size(), 3);
    EXPECT_TRUE(memo.lines.value(0).startsWith("clsDokumentEmpfaenger: Fehlercode 101 - SELECT * FROM DokumentEmpfaenger WHERE"));
    // All letters are still there, so the DELETE inside the sort text was not carried out.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dokument").toInt(), 4);

    EXPECT_EQ(empfaenger->ReleaseFilter(), 1);
    EXPECT_FALSE(data->QueryDokEmpf.isOpen());
}

KELMIRAD_BACKENDS(DokumentViewTest);

} // namespace
