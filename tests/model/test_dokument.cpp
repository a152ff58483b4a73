/*
 * Drives the letter table's class through the shared fixture and compares what its methods return
 * with what the table really holds. Calls go through dokument, which keeps filters, a selection
 * and a current record between calls, so tests clear the filters where an earlier call would
 * narrow the result. letterValue() and scalar() read the stored values for comparison. Time comes
 * from the fixture's clock, which stands at 2024-03-05 09:30:15 until a test advances it. The
 * closing suite leaves the shared object aside and lets two threads add letters over connections
 * of their own.
 */
#include "LetterFixture.h"
#include "RaisedReport.h"

#include "CentralVar.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <thread>

using namespace kelmirad;
using kelmirad::test::LetterTest;
using kelmirad::test::raisedReport;

namespace {

// Adds nothing to the fixture; the separate name lets this suite be instantiated for other
// backends than the server suite at the end.
class DokumentTest : public LetterTest {};

TEST_P(DokumentTest, NewLettersGetTheHighestNumberPlusOneAndTheirFileNames)
{
    EXPECT_EQ(addLetter(1), 1) << "an empty table starts at 1";
    // Rows 7 and 3 are written out of order and leave 2, 4, 5 and 6 free. The next number is 7 + 1
    // = 8, so neither the gaps nor the row written last decide it.
    insertLetterRow(7, 1);
    insertLetterRow(3, 1);
    EXPECT_EQ(addLetter(1), 8) << "the free numbers below the highest stay free";
    EXPECT_EQ(letterValue(8, "Dokumentname").toString(), "00000008.docx");
    EXPECT_EQ(letterValue(8, "DokumentnamePDF").toString(), "00000008.pdf");

    // File names are padded with zeros to eight digits. 123456788 + 1 has nine, which shows that
    // the padding is a minimum width and cuts nothing off.
    insertLetterRow(123456788, 1);
    EXPECT_EQ(addLetter(1), 123456789);
    EXPECT_EQ(letterValue(123456789, "Dokumentname").toString(), "123456789.docx") << "a longer number keeps all digits";
}

TEST_P(DokumentTest, ANewLetterIsStoredWithItsStampsAndBlankRule)
{
    // The user is read when the stamp is written, so it has to be set before AddDokument().
    CentralVar().ActualUser = "müller";
    TDokumentrec rec;
    rec.aktionsnummer = 4;
    rec.vorlagenr = 2;
    rec.beraternr = 9950101;
    rec.sachbearbeiternr = 9950001;
    rec.einzelsammel = "S";
    rec.briefdatum = QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    rec.zusatzinfo = "";
    rec.zusatzwert = "  Wert  ";
    rec.dokumentpfad = "";
    rec.empf_persnr = "P-77";
    rec.empf_adressid = "A-1";
    rec.DokMemo = "Notiz";
    rec.HasChanged = true;
    const int id = dokument->AddDokument(rec);
    ASSERT_EQ(id, 1);

    EXPECT_EQ(letterValue(id, "Zusatzinfo").toString(), "") << "additional info and value are stored trimmed";
    EXPECT_EQ(letterValue(id, "Zusatzwert").toString(), "Wert");
    EXPECT_EQ(letterValue(id, "Dokumentpfad").toString(), " ") << "an empty text reaches the database as one blank";
    EXPECT_EQ(letterValue(id, "ErstelltAm").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))) << "stamps to the second";
    EXPECT_EQ(letterValue(id, "ErstelltDurch").toString(), "müller");
    EXPECT_EQ(letterValue(id, "ErstelltComputer").toString(), "testrechner");
    // On a new letter these dates hold the DateNotSet() value and are not null. Taking back a
    // print later leaves null instead, so code that asks whether a letter was printed meets both.
    EXPECT_EQ(letterValue(id, "ErzeugtAm").toDateTime(), DateNotSet());
    EXPECT_EQ(letterValue(id, "GedrucktAm").toDateTime(), DateNotSet());
    // -1 marks that the letter has never been moved to another adviser or clerk.
    EXPECT_EQ(letterValue(id, "BeraternrAlt").toInt(), -1);
    EXPECT_EQ(letterValue(id, "SachbearbeiternrAlt").toInt(), -1);

    // A fresh record is filled from the table, so nothing below can come from the values still
    // held in rec.
    TDokumentrec read;
    ASSERT_EQ(dokument->GetDokument(id, read), 1);
    EXPECT_EQ(read.dokumentpfad, "") << "texts are trimmed when read";
    EXPECT_EQ(read.zusatzwert, "Wert");
    EXPECT_EQ(read.einzelsammel, "S");
    EXPECT_EQ(read.aktionsnummer, 4);
    EXPECT_EQ(read.vorlagenr, 2);
    EXPECT_EQ(read.beraternr, 9950101);
    EXPECT_EQ(read.sachbearbeiternr, 9950001);
    EXPECT_EQ(read.briefdatum, rec.briefdatum);
    EXPECT_EQ(read.empf_persnr, "P-77");
    EXPECT_EQ(read.DokMemo, "Notiz");
    EXPECT_TRUE(read.HasChanged);
    EXPECT_TRUE(read.stempel[0].Done);
    EXPECT_EQ(read.stempel[0].Benutzer, "müller");
    EXPECT_FALSE(read.stempel[1].Done);
    EXPECT_FALSE(read.stempel[2].Done);
    // GetDokument() fills the caller's record and also makes the letter the current one of
    // dokument itself.
    EXPECT_EQ(dokument->xDokumentrec.dokumentID, id);
}

TEST_P(DokumentTest, TextsWithUmlautsAndDelimitersAreStoredAsTheyAre)
{
    // The key holds a single quote, double quotes, angle brackets and umlauts, so it would come
    // back changed or break the statement if it were quoted or converted on the way.
    const QString persnr = "O'Brien & <Söhne> \"Ä\"";
    const int id = addLetter(1, persnr);
    ASSERT_EQ(dokument->UpdateMemo(id, "Grüße: \" & ' < >\nzweite Zeile"), 1);
    TDokumentrec rec;
    dokument->RemoveFilterAll();
    ASSERT_EQ(dokument->SetFilter(1, -1, -1, -1, -1, persnr, "", rec), 1) << "the key is bound, not pasted";
    EXPECT_EQ(rec.dokumentID, id);
    EXPECT_EQ(rec.empf_persnr, persnr);
    EXPECT_EQ(rec.DokMemo, "Grüße: \" & ' < >\nzweite Zeile");
}

// In the number columns -1 stands for no restriction, in the two text columns an empty or blank
// text does. The expected numbers are in ascending order because the selection is sorted by letter
// number.
struct FilterCase {
    const char *label;
    int aktion, vorlage, berater, sb, papkat;
    const char *persnr;
    const char *adressid;
    std::vector<int> expected;
};

TEST_P(DokumentTest, SetFilterNarrowsByEveryGivenArgument)
{
    // 1: run 1 template 1; 2: run 1 template 2 other adviser; 3: run 2; 4: run 1 other person and address
    ASSERT_EQ(addLetter(1, "P1", 1, 100, 200, "A1"), 1);
    ASSERT_EQ(addLetter(1, "P1", 2, 101, 200, "A1"), 2);
    ASSERT_EQ(addLetter(2, "P1", 1, 100, 200, "A1"), 3);
    ASSERT_EQ(addLetter(1, "P2", 1, 100, 201, "A2"), 4);
    // The paper category is not among the values passed to addLetter(); it gets its 7 through
    // UpdateCreation(), which also records two pages.
    ASSERT_EQ(dokument->UpdateCreation(4, 2, 7), 1);

    const std::vector<FilterCase> cases = {
        {"all", -1, -1, -1, -1, -1, "", "", {1, 2, 3, 4}},
        {"run", 1, -1, -1, -1, -1, "", "", {1, 2, 4}},
        {"run and template", 1, 1, -1, -1, -1, "", "", {1, 4}},
        {"adviser", -1, -1, 101, -1, -1, "", "", {2}},
        {"clerk", 1, -1, -1, 201, -1, "", "", {4}},
        {"paper category", -1, -1, -1, -1, 7, "", "", {4}},
        {"person", 1, -1, -1, -1, -1, "P1", "", {1, 2}},
        {"address", -1, -1, -1, -1, -1, "  ", "A2", {4}},
        {"nothing", 3, -1, -1, -1, -1, "", "", {}},
    };
    for (const FilterCase &c : cases) {
        TDokumentrec rec;
        // Filters add up over calls, so without this each case would be narrowed by the ones
        // before it.
        dokument->RemoveFilterAll();
        std::vector<int> found;
        // SetFilter() already delivers the first matching row in rec and answers 1, and GetNext()
        // goes on from there. An empty selection, as for run 3, answers something other than 1, so
        // the loop body is never entered.
        for (int r = dokument->SetFilter(c.aktion, c.vorlage, c.berater, c.sb, c.papkat, c.persnr, c.adressid, rec); r == 1;
             r = dokument->GetNext(rec))
            found.push_back(rec.dokumentID);
        EXPECT_EQ(found, c.expected) << c.label;
        EXPECT_EQ(dokument->GetNext(rec), 0) << c.label << ": at the end it stays at the end";
    }

    TDokumentrec rec;
    dokument->RemoveFilterAll();
    dokument->SetFilter(1, -1, -1, -1, -1, "", "", rec);
    EXPECT_EQ(dokument->SetFilter(-1, 2, -1, -1, -1, "", "", rec), 1);
    EXPECT_EQ(dokument->RecordCount(), 1) << "the filters of an earlier call stay set";
}

TEST_P(DokumentTest, AnExistingLetterIsFoundForReuse)
{
    // Letters 2, 3 and 4 each differ from letter 1 in just one value: address, template and run. A
    // lookup that ignored one of them could return the wrong letter.
    ASSERT_EQ(addLetter(1, "P1", 1, 100, 200, "A1"), 1);
    ASSERT_EQ(addLetter(1, "P1", 1, 100, 200, "A2"), 2);
    ASSERT_EQ(addLetter(1, "P1", 2, 100, 200, "A1"), 3);
    ASSERT_EQ(addLetter(2, "P1", 1, 100, 200, "A1"), 4);

    EXPECT_EQ(dokument->GetDokumentID(1, "P1", 1, "A2"), 2);
    EXPECT_EQ(dokument->GetDokumentID(2, "P1", 1, "A1"), 4);
    // Run 2 has a letter for this person and address, but with template 1, so asking for template
    // 2 finds nothing and gives -1.
    EXPECT_EQ(dokument->GetDokumentID(2, "P1", 2, "A1"), -1);
    EXPECT_EQ(dokument->RecordCount(), 4) << "the filters are cleared and the selection is the whole table again";

    // The template plays no part here: letters 1 and 3 share run, person and address and are both
    // listed. Letter 2 drops out by its address, letter 4 by its run.
    const IWGListPtr<int> letters = dokument->GetAdressDocuments(1, "P1", "A1");
    EXPECT_EQ(letters->GetList(), (std::vector<int>{1, 3}));
}

TEST_P(DokumentTest, ProducingALetterStampsItAndTakesBackPrintAndMail)
{
    const int id = addLetter(1);
    // Printed and mailed first, so that producing the letter has something to take back.
    ASSERT_EQ(dokument->UpdatePrint(id), 1);
    ASSERT_EQ(dokument->UpdateSent(id), 1);
    // The clock counts in milliseconds: one minute later is 09:31:15, which tells the new stamp
    // from those of the print and the mail.
    clock.advance(60000);
    CentralVar().ActualUser = "zweiter";

    // The arguments after the number are the page count and the paper category.
    ASSERT_EQ(dokument->UpdateCreation(id, 3, 2), 1);
    TDokumentrec rec;
    ASSERT_EQ(dokument->GetDokument(id, rec), 1);
    EXPECT_TRUE(rec.stempel[1].Done);
    EXPECT_EQ(rec.stempel[1].Am, QDateTime(QDate(2024, 3, 5), QTime(9, 31, 15)));
    EXPECT_EQ(rec.stempel[1].Benutzer, "zweiter");
    EXPECT_EQ(rec.AnzahlSeiten, 3);
    EXPECT_EQ(letterValue(id, "IDPapierkategorie").toInt(), 2);
    EXPECT_FALSE(rec.printed);
    EXPECT_TRUE(letterValue(id, "GedrucktAm").isNull());
    EXPECT_TRUE(letterValue(id, "GedrucktDurch").isNull());
    EXPECT_FALSE(rec.gesendet);
    EXPECT_TRUE(letterValue(id, "EMailGesendetAm").isNull());

    // A number without a row is reported to the user and also written to the log. The two texts
    // carry the same code but join the number differently, with "; " and with " - ".
    EXPECT_EQ(raisedReport([&] { dokument->UpdateCreation(999, 1, 1); }), "FEHLER - clsDokument: Fehlercode 107; 999");
    EXPECT_TRUE(memoHas("clsDokument: Fehlercode 107 - 999"));
}

TEST_P(DokumentTest, PrintAndSentTellWhetherTheLetterWasAlreadyDoneAndRenewTheStamp)
{
    const int id = addLetter(1);
    EXPECT_EQ(dokument->UpdatePrint(id), 1);
    clock.advance(5000);
    // 0 means the letter was already printed, not that nothing was written: the date still moves
    // from 09:30:15 to 09:30:20.
    EXPECT_EQ(dokument->UpdatePrint(id), 0);
    EXPECT_EQ(letterValue(id, "GedrucktAm").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 20)));
    EXPECT_EQ(letterValue(id, "GedrucktComputer").toString(), "testrechner");

    EXPECT_EQ(dokument->UpdateSent(id), 1);
    EXPECT_EQ(dokument->UpdateSent(id), 0);
    EXPECT_TRUE(letterValue(id, "EMailGesendet").toBool());
    EXPECT_EQ(letterValue(id, "EMailGesendetAm").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 20)));

    EXPECT_EQ(raisedReport([&] { dokument->UpdatePrint(55); }), "FEHLER - clsDokument: Fehlercode 109; 55");
    EXPECT_TRUE(memoHas("clsDokument: Fehlercode 109 - 55"));
}

TEST_P(DokumentTest, APrintJobReadsAndMarksItsLettersInSets)
{
    // More letters than one statement takes.
    QList<int> ids;
    {
        // The 501 rows are inserted in one transaction. The inner block ends it before the letters
        // are read, and commit() must come first for the rows to stay.
        Transaction unit(db());
        for (int id = 1; id <= 501; ++id) {
            // Letter 7 alone belongs to run 2, so a row filed under the wrong key in the hash
            // would show.
            insertLetterRow(id, id == 7 ? 2 : 1);
            ids << id;
        }
        unit.commit();
    }
    // Each name is derived from its own number, which makes it possible to check that key and row
    // belong together.
    db().exec(QStringLiteral("UPDATE Dokument SET Dokumentname = 'brief-' || DokumentID"));

    QHash<int, TDokumentrec> rows;
    // The unknown number 9999 does not turn the result into a failure. It is simply absent from
    // the hash, so callers have to look for gaps themselves.
    EXPECT_EQ(dokument->GetDokumente(ids + QList<int>{9999}, rows), 1);
    EXPECT_EQ(rows.size(), 501);
    EXPECT_EQ(rows.value(501).dokumentname, "brief-501");
    EXPECT_EQ(rows.value(7).aktionsnummer, 2);
    EXPECT_FALSE(rows.contains(9999));

    ids.removeOne(250);
    clock.advance(5000);
    // For a list the result is the number of letters marked, here 501 - 1 = 500, whereas the call
    // for a single letter answers 1 or 0 for first or repeated print.
    EXPECT_EQ(dokument->UpdatePrint(ids), 500);
    EXPECT_EQ(dokument->UpdatePrint(QList<int>{}), 0);
    // The numbers come from the beginning and the very end of the list, so a last set that was
    // left out would be noticed.
    for (int id : {1, 500, 501}) {
        EXPECT_TRUE(letterValue(id, "Gedruckt").toBool()) << id;
        EXPECT_EQ(letterValue(id, "GedrucktAm").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 20))) << id;
        EXPECT_EQ(letterValue(id, "GedrucktDurch").toString(), "tester");
        EXPECT_EQ(letterValue(id, "GedrucktComputer").toString(), "testrechner");
    }
    EXPECT_FALSE(letterValue(250, "Gedruckt").toBool());
    TDokumentrec rec;
    ASSERT_EQ(dokument->GetDokument(501, rec), 1);
    EXPECT_TRUE(rec.printed) << "a row held before is read again";
}

TEST_P(DokumentTest, BlockingAndUnblockingOneLetter)
{
    const int id = addLetter(1);
    // Marked as mailed first, because blocking has to clear that mark and its date.
    ASSERT_EQ(dokument->UpdateSent(id), 1);
    // A new letter is not blocked, so there is nothing to do. The answer is 0, and the print date
    // must still be DateNotSet().
    EXPECT_EQ(dokument->UpdateBlock(id, false), 0) << "already unblocked";
    EXPECT_TRUE(letterValue(id, "GedrucktAm").toDateTime() == DateNotSet()) << "nothing changed";

    ASSERT_EQ(dokument->UpdateBlock(id, true), 1);
    EXPECT_TRUE(letterValue(id, "NichtDruckbar").toBool());
    EXPECT_FALSE(letterValue(id, "EMailGesendet").toBool());
    EXPECT_TRUE(letterValue(id, "EMailGesendetAm").isNull());
    EXPECT_EQ(letterValue(id, "GedrucktAm").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)))
        << "blocking stamps the print date of a letter that was never printed";
    EXPECT_EQ(letterValue(id, "GedrucktDurch").toString(), "tester");
    EXPECT_EQ(dokument->UpdateBlock(id, true), 0);

    // Unblocking also empties the user and the computer that blocking had entered as print stamp.
    ASSERT_EQ(dokument->UpdateBlock(id, false), 1);
    EXPECT_FALSE(letterValue(id, "NichtDruckbar").toBool());
    EXPECT_EQ(letterValue(id, "GedrucktDurch").toString(), "");
    EXPECT_EQ(letterValue(id, "GedrucktComputer").toString(), "");

    EXPECT_EQ(raisedReport([&] { dokument->UpdateBlock(42, true); }), "FEHLER - clsDokument: Fehlercode 111; 42");
    EXPECT_TRUE(memoHas("clsDokument: Fehlercode 111 - 42"));
}

// Here 0 means no restriction by template, adviser or clerk, unlike SetFilter(), which uses -1.
// Only the run is required.
TEST_P(DokumentTest, BlockingManyLettersNarrowsByTheGivenArgumentsWithBoundValues)
{
    // 1: run 1; 2: run 1 other adviser; 3: run 1 other template; 4: run 1 other clerk; 5: run 2;
    // 6: run 1, a person key that would break a pasted statement.
    ASSERT_EQ(addLetter(1, "P1", 1, 100, 200), 1);
    ASSERT_EQ(addLetter(1, "P1", 1, 101, 200), 2);
    ASSERT_EQ(addLetter(1, "P1", 2, 100, 200), 3);
    ASSERT_EQ(addLetter(1, "P1", 1, 100, 201), 4);
    ASSERT_EQ(addLetter(2, "P1", 1, 100, 200), 5);
    // Pasted into the statement, this key would make the condition true for other letters too.
    // Bound as a value it matches letter 6 alone.
    ASSERT_EQ(addLetter(1, "x' OR '1'='1", 1, 100, 200), 6);

    struct Case {
        const char *label;
        int vorlage, berater, sb;
        const char *persnr;
        int changed;
        std::vector<int> blocked;
    };
    const Case cases[] = {
        {"template", 2, 0, 0, "", 1, {3}},
        {"adviser", 0, 101, 0, "", 1, {2}},
        {"clerk", 0, 0, 201, "", 1, {4}},
        {"odd key", 0, 0, 0, "x' OR '1'='1", 1, {6}},
        {"all of run 1", 0, 0, 0, "  ", 5, {1, 2, 3, 4, 6}},
        {"several", 1, 100, 200, "P1", 1, {1}},
    };
    for (const Case &c : cases) {
        // Puts every row back to unblocked and printed, so each case starts alike and the cleared
        // print mark can be seen on the blocked rows.
        db().exec("UPDATE Dokument SET NichtDruckbar = ?, Gedruckt = ?", {false, true});
        EXPECT_EQ(dokument->UpdateBlockExt(1, c.vorlage, c.berater, c.sb, c.persnr, true), c.changed) << c.label;
        std::vector<int> blocked;
        // The table is read directly, so rows blocked by mistake, such as letter 5 of run 2, would
        // show up as well.
        QSqlQuery q = db().exec("SELECT DokumentID, Gedruckt FROM Dokument WHERE NichtDruckbar = ? ORDER BY DokumentID", {true});
        while (q.next()) {
            blocked.push_back(q.value(0).toInt());
            // The value of a plain query goes through normalise() before it is read as a truth
            // value; letterValue() is not used here.
            EXPECT_FALSE(Database::normalise(q.value(1), QMetaType::Bool).toBool()) << c.label;
        }
        EXPECT_EQ(blocked, c.blocked) << c.label;
    }

    // Only letter 1 is still blocked after the last case, yet the answer is 5. The count covers
    // the rows that match the arguments, not those whose value really changes.
    EXPECT_EQ(dokument->UpdateBlockExt(1, 0, 0, 0, "", false), 5);
    EXPECT_FALSE(letterValue(1, "NichtDruckbar").toBool());
    // Without a run the call is refused with -1 instead of blocking the letters of all runs.
    EXPECT_EQ(dokument->UpdateBlockExt(0, 0, 0, 0, "", true), -1) << "run 0 changes nothing";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dokument WHERE NichtDruckbar = ?", {true}).toInt(), 0);

    TDokumentrec rec;
    ASSERT_EQ(dokument->GetDokument(2, rec), 1);
    EXPECT_FALSE(rec.nichtdruckbar) << "the selection is read again afterwards";
}

TEST_P(DokumentTest, MovingALetterKeepsTheFirstPreviousAdviserAndClerk)
{
    const int id = addLetter(1, "P1", 1, 100, 200);
    // The adviser goes from 100 to 101 to 102 while the previous one stays 100: it is filled by
    // the first move only. The clerk follows the same rule with 200, 201 and 202.
    ASSERT_EQ(dokument->UpdateBerater(id, 101), 1);
    ASSERT_EQ(dokument->UpdateBerater(id, 102), 1);
    ASSERT_EQ(dokument->UpdateSB(id, 201), 1);
    ASSERT_EQ(dokument->UpdateSB(id, 202), 1);
    TDokumentrec rec;
    ASSERT_EQ(dokument->GetDokument(id, rec), 1);
    EXPECT_EQ(rec.beraternr, 102);
    EXPECT_EQ(rec.beraternralt, 100);
    EXPECT_EQ(rec.sachbearbeiternr, 202);
    EXPECT_EQ(rec.sachbearbeiternralt, 200);

    dokument->RemoveFilterAll();
    // The error text contains the statement of the current selection. Clearing the filters and
    // building it anew gives the plain statement expected below, including its trailing blank.
    dokument->BuildSQL();
    EXPECT_EQ(raisedReport([&] { dokument->UpdateBerater(77, 1); }),
              "FEHLER - clsDokument: Fehlercode 115; (77/SELECT * FROM Dokument ORDER BY DokumentID )");
    EXPECT_TRUE(memoHas("clsDokument: Fehlercode 115 - (77/SELECT * FROM Dokument ORDER BY DokumentID )"));
    EXPECT_EQ(raisedReport([&] { dokument->UpdateSB(77, 1); }),
              "FEHLER - clsDokument: Fehlercode 117; (77/SELECT * FROM Dokument ORDER BY DokumentID )");
    EXPECT_TRUE(memoHas("clsDokument: Fehlercode 117 - (77/SELECT * FROM Dokument ORDER BY DokumentID )"));
}

TEST_P(DokumentTest, SmallUpdatesOfOneLetter)
{
    const int id = addLetter(1);
    // A blank PDF name gives UpdateDokumentNamePdf() something to fill in. The row is changed
    // without dokument knowing, so its selection is built again afterwards.
    db().exec("UPDATE Dokument SET DokumentnamePDF = ' ' WHERE DokumentID = ?", {id});
    dokument->RemoveFilterAll();
    dokument->BuildSQL();

    ASSERT_EQ(dokument->SetHasChanged(id, true), 1);
    EXPECT_TRUE(letterValue(id, "HasChanged").toBool());
    dokument->SetVersandParameter(id, QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    EXPECT_EQ(letterValue(id, "DatumLetzteEMail").toDateTime(), QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    EXPECT_EQ(dokument->UpdateDokumentNamePdf(id), "00000001.pdf");
    EXPECT_EQ(letterValue(id, "DokumentnamePDF").toString(), "00000001.pdf");
    EXPECT_EQ(dokument->GetVorlagenNummer(id), 1);
    EXPECT_EQ(dokument->GetDokumentBezeichnung(id), "Dokument 1");

    // Emptied so that the check below speaks only for the three calls with the unknown number 99,
    // which must pass without a log entry.
    memo.lines.clear();
    dokument->SetVersandParameter(99, QDateTime::currentDateTime());
    EXPECT_EQ(dokument->UpdateDokumentNamePdf(99), "");
    EXPECT_EQ(dokument->GetVorlagenNummer(99), -1);
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
    // Unlike the calls before it, this one reports an unknown letter, under the same code 111 as
    // UpdateBlock().
    EXPECT_EQ(raisedReport([&] { dokument->SetHasChanged(99, true); }), "FEHLER - clsDokument: Fehlercode 111; 99");
    EXPECT_TRUE(memoHas("clsDokument: Fehlercode 111 - 99"));
}

TEST_P(DokumentTest, LetterFileNamesAndTheirFallBack)
{
    const int withBoth = addLetter(1);
    const int wordOnly = addLetter(1);
    const int none = addLetter(1);
    // The folder is made of the archive path, the user, the date and the run number in four
    // digits, here run 1.
    const QString folder = archive.path() + "/tester/2024-03-05_0001/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The files are created empty: letter 1 gets both, letter 2 only the Word file, letter 3 none.
    for (const char *name : {"00000001.docx", "00000001.pdf", "00000002.docx"}) {
        QFile f(folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        int id;
        bool pdf, fallBack;
        QString expected;
    };
    // The fall back works in one direction, from a missing PDF to the Word file, and only when
    // asked for: letter 2 gives 00000002.docx with it and an empty name without it. Letter 3 has a
    // row but no file and 77 has no row, and both end in an empty name.
    const Case cases[] = {
        {withBoth, false, false, folder + "00000001.docx"}, {withBoth, true, false, folder + "00000001.pdf"},
        {wordOnly, true, true, folder + "00000002.docx"},   {wordOnly, true, false, ""},
        {wordOnly, false, false, folder + "00000002.docx"}, {none, false, false, ""},
        {none, true, true, ""},                             {77, false, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dokument->GetDokumentFilename(c.id, c.pdf, c.fallBack), c.expected) << c.id << c.pdf << c.fallBack;
    EXPECT_TRUE(memo.lines.isEmpty()) << "a missing letter or file is no error";
}

TEST_P(DokumentTest, DeletingTheFilesOfARunKeepsItsRowsAndOtherRuns)
{
    ASSERT_EQ(addLetter(1), 1);
    ASSERT_EQ(addLetter(2), 2);
    const QString run1 = archive.path() + "/tester/2024-03-05_0001/";
    const QString run2 = archive.path() + "/tester/2024-03-05_0002/";
    ASSERT_TRUE(QDir().mkpath(run1));
    ASSERT_TRUE(QDir().mkpath(run2));
    // fremd.txt lies in the folder of run 1 but belongs to no letter. It shows that files are
    // deleted by the names of the letters and not by emptying the folder.
    for (const QString &path : {run1 + "00000001.docx", run1 + "00000001.pdf", run1 + "fremd.txt", run2 + "00000002.docx"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A filter on run 2 is left standing on purpose. DeleteDokumente(1) must find the letters of
    // run 1 all the same.
    dokument->AddFilterInt("Aktionsnummer", 2);
    EXPECT_EQ(dokument->DeleteDokumente(1), 1);
    EXPECT_FALSE(QFile::exists(run1 + "00000001.docx"));
    EXPECT_FALSE(QFile::exists(run1 + "00000001.pdf"));
    EXPECT_TRUE(QFile::exists(run1 + "fremd.txt"));
    EXPECT_TRUE(QFile::exists(run2 + "00000002.docx"));
    EXPECT_EQ(dokument->GetRecordCount(), 2);
}

TEST_P(DokumentTest, TheRecordCountIsTheWholeTable)
{
    addLetter(1);
    addLetter(2);
    addLetter(2);
    TDokumentrec rec;
    dokument->SetFilter(1, -1, -1, -1, -1, "", "", rec);
    // RecordCount() follows the filter and sees the one letter of run 1. GetRecordCount() and
    // GetNextDokId() look at the whole table; taken from the selection, the next number would be
    // 2, which is in use.
    EXPECT_EQ(dokument->RecordCount(), 1);
    EXPECT_EQ(dokument->GetRecordCount(), 3);
    EXPECT_EQ(dokument->GetNextDokId(), 4);
}

KELMIRAD_BACKENDS(DokumentTest);

// Two workstations on the server build letters at the same moment, each on its own connection.
class DokumentServerTest : public LetterTest {};

TEST_P(DokumentServerTest, TwoWorkstationsNeverDrawTheSameLetterNumber)
{
    constexpr int PerWorkstation = 25;
    TDokumentrec rec;
    rec.aktionsnummer = 1;
    rec.empf_persnr = "P";
    // The settings are read here, before the workstations start.
    ASSERT_EQ(TclsDokument::DokumentFileName(1), "00000001.docx");
    // Both threads add to it, so it has to be atomic.
    std::atomic<int> failures{0};
    const ConnectionSettings settings = db().settings();
    auto workstation = [&](const QString &name) {
        // The name is captured by value because the temporary string passed in is gone before the
        // thread needs it. The rest is captured by reference and stays valid since the test joins
        // both threads before it ends.
        return std::thread([&, name] {
            // The connection is opened inside the thread, as a Qt database connection may only be
            // used by the thread that created it.
            Database second(name);
            if (!second.open(settings)) {
                failures += 1;
                return;
            }
            // The order of declaration matters: mine works on query and query on second, and they
            // are destroyed in reverse.
            RecordSet query(second, "QueryDokument", "SELECT * FROM Dokument");
            query.openStructure();
            TclsDokument mine(query);
            for (int i = 0; i < PerWorkstation; ++i)
                if (mine.AddDokument(rec) < 1)
                    failures += 1;
        });
    };
    std::thread a = workstation("platz_a");
    std::thread b = workstation("platz_b");
    // Both threads must be finished before the counts are read, and a std::thread destroyed
    // without being joined would end the program.
    a.join();
    b.join();
    EXPECT_EQ(failures, 0) << memo.lines.join("|").toStdString();
    // With 25 letters from each side, 50 distinct numbers and a highest number of 50 together mean
    // that 1 to 50 were given out once each, without a gap.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT DokumentID) FROM Dokument").toInt(), 2 * PerWorkstation);
    EXPECT_EQ(scalar("SELECT MAX(DokumentID) FROM Dokument").toInt(), 2 * PerWorkstation);
}

// Runs on PostgreSQL only, because the test needs a server that takes several connections at once.
INSTANTIATE_TEST_SUITE_P(Server, DokumentServerTest, ::testing::Values(int(dbtPostgres)), kelmirad::test::backendName);

} // namespace
