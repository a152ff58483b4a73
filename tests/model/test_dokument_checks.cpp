/*
 * Runs the checks that look beyond a single letter: the recipient's name, the mail release, the
 * signature files, customer advisers without a letter and the catalogue behind a paper list.
 * Recipients, customers, release entries and advisers are written with plain SQL, while letters
 * and their customers go in through the fixture's own objects. The code under test finds several
 * helpers through global pointers such as cEmpfaenger or cBeraterliste, so the fixture or the test
 * sets them before the call and TearDown clears them. Results are compared as return values,
 * protocol texts, raised reports and memo lines.
 */
#include "LetterFixture.h"
#include "RaisedReport.h"

#include "CentralVar.h"
#include "clsBerater.h"
#include "clsBeraterliste.h"
#include "clsEmpfaenger.h"
#include "clsKunde.h"
#include "clsKundeUnterlagen.h"
#include "clsUnterlage.h"

using namespace kelmirad;
using kelmirad::test::LetterTest;
using kelmirad::test::raisedReport;

namespace {

// A customer key for which no Kunde row is inserted. The mail check has to pass over it without a
// protocol line and without refusing the letter.
const QString Marker = QStringLiteral("0001-01-01-00.00.00.020000");

// Letters together with the recipients, customers, mail release list and advisers they refer to.
class DokumentChecksTest : public LetterTest {
protected:
    void SetUp() override
    {
        LetterTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so this one has
        // to stop by itself before it dereferences data.
        if (IsSkipped() || HasFatalFailure())
            return;
        empfaenger = std::make_unique<TclsEmpfaenger>(*data);
        kunden = std::make_unique<TKunde>(*data);
        // The globals are plain pointers; the unique_ptr members keep the ownership.
        cEmpfaenger = empfaenger.get();
        cKunde = kunden.get();
    }
    void TearDown() override
    {
        // Some of these point to local objects of a test body, which are already destroyed when
        // TearDown runs. Clearing them before the base TearDown keeps later code from following a
        // dangling pointer into the next test.
        cBeraterliste = nullptr;
        cSBListe = nullptr;
        cBerater = nullptr;
        cUnterlage = nullptr;
        cKunde = nullptr;
        cEmpfaenger = nullptr;
        LetterTest::TearDown();
    }
    void insertRecipient(const QString &persnr, const QString &adressID, qint64 personennummer, const QString &vorname, const QString &nachname)
    {
        // The name suffix is fixed, which is why an expected full name ends in "jun.".
        db().exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Personennummer, Vorname, Nachname, Namenserw) VALUES (?, ?, ?, ?, ?, ?)",
                  {persnr, adressID, QString::number(personennummer), vorname, nachname, "jun."});
    }
    void insertCustomer(const QString &persnr, const QString &personennr, const QString &vorname, const QString &nachname)
    {
        db().exec("INSERT INTO Kunde (KundePersnr, KundePersonennr, Vorname, Nachname) VALUES (?, ?, ?, ?)", {persnr, personennr, vorname, nachname});
    }
    // Note the sense of the flag: true in EMailAktiv is the entry the mail check reports as
    // "gesperrt", false the one it accepts. A person without a row is a third case and counts as
    // not released.
    void release(qint64 personennummer, bool blocked)
    {
        db().exec("INSERT INTO EmpfaengerDefault (Personennummer, EMailAn, EMailAktiv) VALUES (?, 'a@b.de', ?)", {personennummer, blocked});
    }
    // The number is put together from the three parts: 995, 1, 1 gives 9950101 and 995, 0, 1 gives
    // 9950001. Clerks are stored in the same table, so a test inserts them here too.
    void insertAdviser(int gst, int sc, int bp, const QString &signature = QString())
    {
        db().exec("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Unterschrift1) VALUES (?, ?, ?, ?, ?, ?)",
                  {gst, sc, bp, gst * 10000 + sc * 100 + bp, QStringLiteral("Berater %1").arg(bp), signature});
    }

    std::unique_ptr<TclsEmpfaenger> empfaenger;
    std::unique_ptr<TKunde> kunden;
};

TEST_P(DokumentChecksTest, TheRecipientsNameOfALetter)
{
    insertRecipient("P1", "A1", 4711, "Jürgen", "O'Neill");
    const int id = addLetter(1, "P1", 1, 100, 200, "A1");
    // This letter exists but its recipient has no row, which yields an empty name and no report. A
    // missing letter, as with 99 below, raises code 104 with the ID and the current SELECT.
    const int orphan = addLetter(1, "P9", 1, 100, 200, "A9");
    EXPECT_EQ(dokument->GetDokumentEmpfBez(id), "Jürgen O'Neill jun.");
    EXPECT_EQ(dokument->GetDokumentEmpfBez(orphan), "");
    EXPECT_EQ(raisedReport([&] { dokument->GetDokumentEmpfBez(99); }),
              "FEHLER - clsDokument: Fehlercode 104; (99/SELECT * FROM Dokument ORDER BY DokumentID )");
}

TEST_P(DokumentChecksTest, ALetterMayBeMailedWhenRecipientAndEveryCustomerAreReleased)
{
    insertRecipient("P1", "A1", 1001, "Anna", "Ärger");
    // The customers differ in their release entry: 2001 is free, 2002 and 2004 are blocked, 2003
    // has none, and "20x5" cannot be read as a number at all, so no entry can be looked up for it.
    insertCustomer("K-ok", "2001", "Karl", "Klar");
    insertCustomer("K-gesperrt", "2002", "Greta", "Gesperrt");
    insertCustomer("K-ohne", "2003", "Otto", "Ohne");
    insertCustomer("K-blockiert", "2004", "Bert", "Blockiert");
    insertCustomer("K-kaputt", "20x5", "Karla", "Kaputt");
    release(2001, false);
    release(2002, true);
    release(2004, true);

    // The two recipient flags describe one row: released writes an unblocked entry, blocked a
    // blocked one, and both false leave the recipient without an entry.
    struct Case {
        const char *label;
        bool recipientReleased, recipientBlocked;
        QStringList customers;
        bool expected;
        QString protocol;
    };
    // A protocol starts with this line for the recipient, followed by one line for each customer
    // looked at, in line order. "[X]" marks a customer that stops the mailing. The check goes on
    // after a refusal, so K-ok still gets its line behind K-gesperrt.
    const QString head = "Dokument 1 // Empfänger: 1001 - Anna Ärger";
    const Case cases[] = {
        {"released, no customer", true, false, {}, true, head + " (E-Mail-Versand OK)"},
        {"released customer", true, false, {"K-ok"}, true,
         head + " (E-Mail-Versand OK)\r\n       Kunde 2001 // Karl Klar : E-Mail-Versand OK"},
        {"marker and unknown customers are not looked at", true, false, {Marker, "K-unbekannt", "K-ok"}, true,
         head + " (E-Mail-Versand OK)\r\n       Kunde 2001 // Karl Klar : E-Mail-Versand OK"},
        {"blocked customer line is left out", true, false, {"K-ok", "#K-blockiert"}, true,
         head + " (E-Mail-Versand OK)\r\n       Kunde 2001 // Karl Klar : E-Mail-Versand OK"},
        {"customer blocked in the release list", true, false, {"K-gesperrt", "K-ok"}, false,
         head + " (E-Mail-Versand OK)\r\n   [X] Kunde 2002 // Greta Gesperrt : E-Mail-Versand nicht freigegeben - gesperrt!"
                "\r\n       Kunde 2001 // Karl Klar : E-Mail-Versand OK"},
        {"customer without entry", true, false, {"K-ohne"}, false,
         head + " (E-Mail-Versand OK)\r\n   [X] Kunde 2003 // Otto Ohne : E-Mail-Versand nicht freigegeben"},
        {"person number that is no number", true, false, {"K-kaputt", "K-ok"}, false,
         head + " (E-Mail-Versand OK)\r\n   [X] Kunde 20x5 // Karla Kaputt : E-Mail-Versand nicht freigegeben - Personennummer ungültig!"
                "\r\n       Kunde 2001 // Karl Klar : E-Mail-Versand OK"},
        {"recipient without entry", false, false, {"K-ok"}, false,
         head + " (E-Mail-Versand nicht freigegeben)\r\n       Kunde 2001 // Karl Klar : E-Mail-Versand OK"},
        {"recipient blocked", false, true, {}, false, head + " (E-Mail-Versand nicht freigegeben - gesperrt!)"},
    };
    for (const Case &c : cases) {
        // Each case starts from empty letter tables. Of the release list only the recipient's
        // entry goes, since the customers' entries serve all cases.
        db().exec("DELETE FROM Dokument");
        db().exec("DELETE FROM DokumentKunde");
        db().exec("DELETE FROM EmpfaengerDefault WHERE Personennummer = 1001");
        if (c.recipientReleased || c.recipientBlocked)
            release(1001, c.recipientBlocked);
        // The rows were deleted past the objects, so both selections are reset before new rows are
        // added. The letter must get ID 1 again, because the expected protocols begin with
        // "Dokument 1".
        dokument->RemoveFilterAll();
        dokument->BuildSQL();
        kunde->ClearFilter();
        ASSERT_EQ(addLetter(1, "P1", 1, 100, 200, "A1"), 1);
        for (const QString &customer : c.customers) {
            // The "#" is no part of the key but asks for the line to be blocked: "#K-blockiert" is
            // added as "K-blockiert" and then blocked. AddKunde returns the line number that
            // UpdateBlock needs.
            const bool blockedLine = customer.startsWith('#');
            const int lnr = kunde->AddKunde(1, customer.mid(blockedLine ? 1 : 0), 100, -1, 200, -1);
            if (blockedLine) {
                ASSERT_EQ(kunde->UpdateBlock(1, lnr, true), 1);
            }
        }
        // The old text must be gone afterwards, which shows that the check replaces the protocol
        // instead of appending to it.
        QString protocol = "alt";
        EXPECT_EQ(dokument->ValidateDokumentCanSendEMail(1, protocol), c.expected) << c.label;
        EXPECT_EQ(protocol.toStdString(), c.protocol.toStdString()) << c.label;
    }

    QString protocol = "alt";
    EXPECT_EQ(raisedReport([&] { dokument->ValidateDokumentCanSendEMail(77, protocol); }),
              "FEHLER - clsDokument: Fehlercode 104; (77/SELECT * FROM Dokument ORDER BY DokumentID )")
        << "no such letter";
    // The protocol is emptied before the missing letter raises its report, so a caller that
    // catches it does not show an old text.
    EXPECT_EQ(protocol, "");
    // Letter 1 of the last case is still there, so this one gets ID 2. An unknown recipient gives
    // false with an empty protocol, but no report.
    addLetter(1, "P-unbekannt", 1, 100, 200, "A1");
    EXPECT_FALSE(dokument->ValidateDokumentCanSendEMail(2, protocol)) << "no such recipient";
    EXPECT_EQ(protocol, "");
}

TEST_P(DokumentChecksTest, SignatureFilesOfTheRunsAdvisersAndClerks)
{
    // Adviser 9950101 names a signature file that does not exist; clerk 9950001 names none.
    insertAdviser(995, 1, 1, "fehlt.docx");
    insertAdviser(995, 0, 1);
    TBerater berater(data->QueryBerater, data->QueryDCBerater);
    // The object lives on the stack of this test; the global refers to it until TearDown.
    cBerater = &berater;
    addLetter(1, "P1", 1, 9950101, 9950001);
    addLetter(1, "P2", 1, 9950101, 9950001);
    // A clerk number of -1 does not count as an unknown clerk: run 1 still passes. Clerk 9950002
    // in run 2 has a real number without a Berater row, and that run fails.
    addLetter(1, "P3", 1, 9950101, -1);
    addLetter(2, "P4", 1, 9950101, 9950002);

    EXPECT_EQ(dokument->Plausi(1), 1) << "a missing signature file is a warning, not a failure";
    const QString warning = "  Bei Berater 995 01 01 Berater 1 ist die Unterschriftsdatei fehlt.docx hinterlegt. Diese Datei existiert nicht.";
    // The three letters of run 1 share adviser 9950101, so a check made per letter would write
    // this line three times.
    EXPECT_EQ(memo.lines.count(warning), 1) << "each adviser is checked once: " << memo.lines.join("|").toStdString();
    EXPECT_EQ(dokument->Plausi(2), -1) << "clerk 995/00/02 is not in the table";
}

TEST_P(DokumentChecksTest, CustomerAdvisersOfARunWithoutLettersOfTheirOwn)
{
    db().exec("INSERT INTO Aktion (Aktionsnummer) VALUES (1)");
    db().exec("INSERT INTO Aktion (Aktionsnummer) VALUES (2)");
    // Run 1 has letters for advisers 100 and 110 and clerks 500 and 510. Adviser 200 and clerk 600
    // have a letter in run 2 only, which must not count for run 1.
    addLetter(1, "P1", 1, 100, 500);
    addLetter(1, "P2", 1, 110, 510);
    addLetter(2, "P3", 1, 200, 600);
    // Of these customers, 100 and 110 drop out because they have letters in the run, and 0 and -1
    // because they name nobody. 300 occurs twice but is reported once, which leaves 200 and 300,
    // and 600 and 610 for the clerks.
    const std::pair<int, int> customers1[] = {{100, 500}, {200, 600}, {300, 610}, {0, 0}, {-1, -1}, {300, 610}, {110, 510}};
    for (const auto &[berater, sb] : customers1)
        kunde->AddKunde(1, QStringLiteral("K%1").arg(berater), berater, -1, sb, -1);
    // Letter 3 belongs to run 2, so adviser 400 must not show up for run 1.
    kunde->AddKunde(3, "K9", 400, -1, 700, -1);

    TclsBeraterliste advisers(*data, mBeraterlisteBerater);
    TclsBeraterliste clerks(*data, mberaterlisteSB);
    cBeraterliste = &advisers;
    cSBListe = &clerks;
    // Both lists are narrowed to the run that is asked about below.
    advisers.SetFilter(1);
    clerks.SetFilter(1);

    struct Case {
        const char *label;
        TDokKundeMode mode;
        bool filter;
        QStringList allowed;
        QStringList expected;
    };
    // The filter holds numbers padded to seven digits while the result is unpadded: "0000300" lets
    // 300 through. 100 is allowed as well but has a letter, and 200 has none but is not in the
    // filter, so only 300 remains.
    const Case cases[] = {
        {"advisers", mDokKundeBerater, false, {}, {"200", "300"}},
        {"advisers in the filter", mDokKundeBerater, true, {"0000300", "0000100"}, {"300"}},
        {"clerks", mDokKundeSB, false, {}, {"600", "610"}},
        {"clerks in the filter", mDokKundeSB, true, {"0000600"}, {"600"}},
    };
    for (const Case &c : cases) {
        // The filter record is global, so it is reset first; otherwise the adviser filter of one
        // case would still apply in the next.
        TFilterrecord &filter = CentralVar().FilterRec;
        filter = TFilterrecord();
        (c.mode == mDokKundeBerater ? filter.BeraterFilter : filter.SBFilter) = c.filter;
        (c.mode == mDokKundeBerater ? filter.Berater : filter.SB) = c.allowed;
        const std::optional<QStringList> found = kunde->FindBeraterOhneDok(1, c.mode);
        ASSERT_TRUE(found.has_value()) << c.label;
        EXPECT_EQ(*found, c.expected) << c.label;
    }
    // An optional equals a list only when it holds a value, so this expects an empty list and not
    // a missing result.
    EXPECT_EQ(kunde->FindBeraterOhneDok(3, mDokKundeBerater), QStringList{}) << "a run without letters";
}

TEST_P(DokumentChecksTest, ANewPaperOfTheListPositionsTheCatalogue)
{
    TclsUnterlage catalogue(data->QueryUnterlagenTexte);
    cUnterlage = &catalogue;
    ASSERT_EQ(catalogue.PutUnterlage("Bilanz"), 1);
    ASSERT_EQ(catalogue.PutUnterlage("Ausweis"), 1);
    // Reads the text of the row the catalogue's cache currently stands on.
    const auto current = [&] { return catalogue.GetUnterlagenCache().SBGetFieldValue("Unterlagentext").toString(); };

    // The list is not handed the catalogue; it reaches it through cUnterlage, which therefore has
    // to be set first.
    TclsKundeUnterlagen papers(1);
    // "ausweis" finds "Ausweis": the catalogue is searched without regard to case. The same holds
    // for the list itself, where "AUSWEIS" below is taken for the paper already there and the
    // count stays at 2.
    papers.Append("ausweis", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1, "");
    EXPECT_EQ(current(), "Ausweis");
    papers.Append("Bilanz", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 2, "");
    EXPECT_EQ(current(), "Bilanz");
    papers.Append("AUSWEIS", QDateTime(QDate(2023, 1, 1), QTime(0, 0)), 3, "");
    EXPECT_EQ(current(), "Bilanz") << "a paper already listed does not move the catalogue";
    EXPECT_EQ(papers.getCount(), 2);
}

KELMIRAD_BACKENDS(DokumentChecksTest);

} // namespace
