/*
 * Checks the letter counts per run, adviser and template, and the mail dates kept per run and
 * adviser. The fixture inserts six letters, and the tests add or change letters to see when a
 * count class notices. The classes answer from their last reading: a pair they hold keeps its old
 * counts until Requery or a new filter, whereas the adviser and template lookups find a pair that
 * came later by themselves. A pair that stays missing is raised as a report with an error number.
 * Run totals differ, since GetCn answers -1 for an unknown run and does not look again.
 */
#include "RaisedReport.h"
#include "RunsFixture.h"
#include "tools.h"

using namespace kelmirad;
using kelmirad::test::RunsTest;
using kelmirad::test::raisedReport;

namespace {

class RunCountsTest : public RunsTest {
protected:
    void SetUp() override
    {
        RunsTest::SetUp();
        // Without the base fixture there is no database to insert letters into.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Run 1: adviser 100 with template 10 (two letters, one printed) and template 11 (one
        // letter, printed and mailed); adviser 200 with template 11 (one blocked letter).
        insertLetter(1, 1, 10, 100, true);
        insertLetter(2, 1, 10, 100);
        insertLetter(3, 1, 11, 100, true, true);
        // The flags after the adviser number are printed, mailed and blocked, in that order; a
        // flag left out is false. Letter 2 has none of them and is therefore the one open letter
        // of run 1.
        insertLetter(4, 1, 11, 200, false, false, true);
        // Run 2: every letter printed.
        insertLetter(5, 2, 10, 300, true);
        insertLetter(6, 2, 10, 300, true);
        advisers = std::make_unique<TAktionBerater>(data->QueryAktionBerater);
        templates = std::make_unique<TAktionVorlage>(data->QueryAktionVorlage);
        templateAdvisers = std::make_unique<TAktionVorlageBerater>(data->QueryAktionVorlageBerater);
        links = std::make_unique<TAktionBeraterLink>(data->QueryAktionBeraterLink);
        // counts answers from its last reading, so it has to read again now that the letters are
        // in.
        ASSERT_EQ(counts->Requery(), 1);
    }

    std::unique_ptr<TAktionBerater> advisers;
    std::unique_ptr<TAktionVorlage> templates;
    std::unique_ptr<TAktionVorlageBerater> templateAdvisers;
    std::unique_ptr<TAktionBeraterLink> links;
};

// Puts all five totals into one string, so a failed comparison shows the whole record at once.
QString text(const TCnDruckRec &r)
{
    return QStringLiteral("%1 gedruckt %2 gesendet %3 gesperrt %4 offen %5").arg(r.Anzahl).arg(r.AnzahlGedruckt).arg(r.AnzahlGesendet).arg(r.AnzahlBlock).arg(r.AnzahlRest);
}

TEST_P(RunCountsTest, RunTotalsCountTrueFlagsAsOne)
{
    struct Case {
        int run;
        int result;
        const char *counts;
    };
    // Run 1 has letters 1 to 4: 1 and 3 printed, 3 mailed, 4 blocked, 2 open. Letter 3 counts as
    // printed and as mailed, so the parts add up to 5, not 4.
    const Case cases[] = {
        {1, 1, "4 gedruckt 2 gesendet 1 gesperrt 1 offen 1"},
        {2, 1, "2 gedruckt 2 gesendet 0 gesperrt 0 offen 0"},
        {3, -1, "0 gedruckt 0 gesendet 0 gesperrt 0 offen 0"},
    };
    for (const Case &c : cases) {
        TCnDruckRec rec;
        // A leftover value, to prove that GetCn clears the record even when it answers -1, as for
        // run 3.
        rec.Anzahl = 99;
        EXPECT_EQ(counts->GetCn(c.run, rec), c.result) << c.run;
        EXPECT_EQ(text(rec), c.counts) << c.run;
    }
    EXPECT_FALSE(memo.lines.join("|").contains("Fehlercode")) << "a run without letters is no error";
}

TEST_P(RunCountsTest, RunTotalsFollowTheLettersAfterARequery)
{
    // Letter 2 was the open one, so after the next reading printed goes from 2 to 3 and open from
    // 1 to 0.
    db().exec("UPDATE Dokument SET Gedruckt = ? WHERE DokumentID = 2", {true});
    insertLetter(7, 3, 10, 100);
    TCnDruckRec rec;
    EXPECT_EQ(counts->GetCn(3, rec), -1) << "the counts of the last reading";
    ASSERT_EQ(counts->Requery(), 1);
    EXPECT_EQ(counts->GetCn(1, rec), 1);
    EXPECT_EQ(text(rec), "4 gedruckt 3 gesendet 1 gesperrt 1 offen 0");
    EXPECT_EQ(counts->GetCn(3, rec), 1);
    EXPECT_EQ(rec.Anzahl, 1);
}

TEST_P(RunCountsTest, AdviserCountsOfARun)
{
    TAktionBeraterRec rec;
    // SetFilter already puts the first row into rec. The loop below therefore uses rec before it
    // calls GetNext; calling GetNext first would lose a row.
    ASSERT_EQ(advisers->SetFilter(1, rec), 1);
    EXPECT_EQ(advisers->CnInQuery(), 2);
    QStringList seen;
    for (int r = 1; r == 1; r = advisers->GetNext(rec))
        seen << QStringLiteral("%1/%2: %3 %4").arg(rec.aktionsnr).arg(rec.beraternr).arg(rec.Anzahl).arg(rec.AnzahlGedruckt);
    // The order of the rows is not part of the check. Adviser 100 has letters 1, 2 and 3, of which
    // 1 and 3 are printed, hence "3 2".
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"1/100: 3 2", "1/200: 1 0"}));

    EXPECT_EQ(advisers->GetAktionBerater(1, 200, rec), 1);
    EXPECT_EQ(rec.Anzahl, 1);
    // Run 2 does have two letters for adviser 300, but the filter on run 1 is still in force, so
    // the lookup ends in error 104.
    EXPECT_EQ(raisedReport([&] { advisers->GetAktionBerater(2, 300, rec); }), "FEHLER - clsAktionBerater: Fehlercode 104; ")
        << "only the rows of the filter are held";
    EXPECT_TRUE(reported("clsAktionBerater", 104));

    advisers->RemoveFilterAll();
    // A filter that matches nothing answers 0 and raises no report, unlike a lookup that finds
    // nothing.
    EXPECT_EQ(advisers->SetFilter(9, rec), 0);
}

TEST_P(RunCountsTest, ALookupNeverAnswersWithCountsFromBeforeARequery)
{
    TAktionBeraterRec adviser;
    TAktionVorlageBeraterRec both;
    ASSERT_EQ(advisers->GetAktionBerater(1, 100, adviser), 1);
    ASSERT_EQ(templateAdvisers->GetAktionVorlageBerater(1, 10, both, 100), 1);
    EXPECT_EQ(adviser.Anzahl, 3);
    EXPECT_EQ(both.anzahl, 2);

    // Adds a letter to a pair that is already held. Nothing is missing, so the lookup has no cause
    // to read again and still says 3.
    insertLetter(8, 1, 10, 100, true);
    EXPECT_EQ(advisers->GetAktionBerater(1, 100, adviser), 1);
    EXPECT_EQ(adviser.Anzahl, 3) << "the counts of the last reading until the next";
    // Each class holds its own reading, so each needs its own Requery.
    ASSERT_EQ(advisers->Requery(), 1);
    ASSERT_EQ(templateAdvisers->Requery(), 1);
    ASSERT_EQ(advisers->GetAktionBerater(1, 100, adviser), 1);
    ASSERT_EQ(templateAdvisers->GetAktionVorlageBerater(1, 10, both, 100), 1);
    // Adviser 100 now has letters 1, 2, 3 and 8, with 1, 3 and 8 printed. With template 10 alone
    // it is 1, 2 and 8, with 1 and 8 printed.
    EXPECT_EQ(adviser.Anzahl, 4);
    EXPECT_EQ(adviser.AnzahlGedruckt, 3);
    EXPECT_EQ(both.anzahl, 3);
    EXPECT_EQ(both.anzahlgedruckt, 2);

    // A new selection reads again as well.
    insertLetter(9, 1, 10, 100);
    TAktionVorlageBeraterRec first;
    // Letter 9 shows up without a Requery, because setting a filter reads afresh: 3 becomes 4.
    ASSERT_EQ(templateAdvisers->SetFilter(1, 10, first, 0), 1);
    ASSERT_EQ(templateAdvisers->GetAktionVorlageBerater(1, 10, both, 100), 1);
    EXPECT_EQ(both.anzahl, 4);
}

TEST_P(RunCountsTest, ARunMadeAfterTheCountsWereReadIsFoundByEveryLookup)
{
    // The count classes read their views when the program starts; run 3 comes later.
    insertLetter(20, 3, 12, 400, true);
    insertLetter(21, 3, 12, 400);
    TAktionBeraterRec adviser;
    // No filter is set here, so the pair missing from the first reading can be picked up by
    // reading again. Each of the three classes has to manage this for itself.
    ASSERT_EQ(advisers->GetAktionBerater(3, 400, adviser), 1);
    EXPECT_EQ(adviser.Anzahl, 2);
    EXPECT_EQ(adviser.AnzahlGedruckt, 1);
    TAktionVorlageBeraterRec both;
    ASSERT_EQ(templateAdvisers->GetAktionVorlageBerater(3, 12, both, 400), 1);
    EXPECT_EQ(both.anzahl, 2);
    EXPECT_EQ(both.anzahlgedruckt, 1);
    TAktionVorlageRec perTemplate;
    ASSERT_EQ(templates->GetAktionVorlage(3, 12, perTemplate), 1);
    EXPECT_EQ(perTemplate.vorlageanzahl, 2);
    // The first miss has to stay silent. Just a pair that is still missing after the second
    // reading may be reported, as the next checks show.
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join('\n').toStdString();

    // A pair that no letter has is still reported.
    EXPECT_EQ(raisedReport([&] { templateAdvisers->GetAktionVorlageBerater(3, 12, both, 401); }), "FEHLER - clsAktionVorlageBerater: Fehlercode 104; ");
    EXPECT_TRUE(reported("clsAktionVorlageBerater", 104));
    EXPECT_EQ(raisedReport([&] { advisers->GetAktionBerater(3, 401, adviser); }), "FEHLER - clsAktionBerater: Fehlercode 104; ");
    EXPECT_TRUE(reported("clsAktionBerater", 104));
}

TEST_P(RunCountsTest, TemplateCountsFindATemplateThatCameLater)
{
    TAktionVorlageRec rec;
    ASSERT_EQ(templates->GetAktionVorlage(1, 11, rec), 1);
    EXPECT_EQ(rec.aktionsnr, 1);
    EXPECT_EQ(rec.vorlagenr, 11);
    // Counts across advisers: template 11 has letter 3 of adviser 100 and letter 4 of adviser 200,
    // and letter 3 alone is printed.
    EXPECT_EQ(rec.vorlageanzahl, 2);
    EXPECT_EQ(rec.vorlageanzahlgedruckt, 1);

    insertLetter(10, 1, 12, 100, true);
    ASSERT_EQ(templates->GetAktionVorlage(1, 12, rec), 1) << "found after the re-read";
    EXPECT_EQ(rec.vorlageanzahl, 1);
    EXPECT_EQ(rec.vorlageanzahlgedruckt, 1);

    // This class reports a missing row with 102, the two adviser classes with 104.
    EXPECT_EQ(raisedReport([&] { templates->GetAktionVorlage(1, 13, rec); }), "FEHLER - clsAktionVorlage: Fehlercode 102; ");
    EXPECT_TRUE(reported("clsAktionVorlage", 102));
}

TEST_P(RunCountsTest, TemplateAdviserFilterGoesByAdviserWhenOneIsGiven)
{
    struct Case {
        int vorlage;
        int berater;
        QStringList rows;
    };
    // An adviser of 0 means that none is given, and the template selects. With any other adviser
    // the template is ignored: 11 with 100 also brings template 10, and 99 with 200 finds a row
    // although no letter has template 99.
    const Case cases[] = {
        {11, 0, {"11/100: 1 1", "11/200: 1 0"}},
        {11, 100, {"10/100: 2 1", "11/100: 1 1"}},
        {99, 200, {"11/200: 1 0"}},
    };
    for (const Case &c : cases) {
        TAktionVorlageBeraterRec rec;
        ASSERT_EQ(templateAdvisers->SetFilter(1, c.vorlage, rec, c.berater), 1);
        QStringList seen;
        for (int r = 1; r == 1; r = templateAdvisers->GetNext(rec))
            seen << QStringLiteral("%1/%2: %3 %4").arg(rec.vorlagenr).arg(rec.beraternr).arg(rec.anzahl).arg(rec.anzahlgedruckt);
        seen.sort();
        EXPECT_EQ(seen, c.rows) << c.vorlage << "/" << c.berater;
        // As long as the filter on run 1 stands, the lookup for run 2 after the loop could not
        // find its pair.
        EXPECT_EQ(templateAdvisers->ClearFilter(), 1);
    }
    TAktionVorlageBeraterRec rec;
    EXPECT_EQ(templateAdvisers->GetAktionVorlageBerater(2, 10, rec, 300), 1) << "the whole view again";
    EXPECT_EQ(rec.anzahlgedruckt, 2);
    EXPECT_EQ(raisedReport([&] { templateAdvisers->GetAktionVorlageBerater(2, 10, rec, 400); }), "FEHLER - clsAktionVorlageBerater: Fehlercode 104; ");
    EXPECT_TRUE(reported("clsAktionVorlageBerater", 104));
}

TEST_P(RunCountsTest, MailDatesAreKeptPerRunAndAdviser)
{
    const QDateTime today(QDate(2024, 6, 5), QTime(0, 0));
    const QDateTime later(QDate(2024, 6, 9), QTime(0, 0));

    // With no row for the pair, all three dates come back as DateNotSet() and the call makes no
    // report necessary for the caller to handle.
    TAktionBeraterMailVersandData none = links->GetVersandParameter(1, 100);
    EXPECT_EQ(none.LetzteEMail, DateNotSet());
    EXPECT_EQ(none.LetzteMailMitarbeiterListe, DateNotSet());
    EXPECT_EQ(none.LetzteMailDokumente, DateNotSet());

    TAktionBeraterMailVersandData first;
    first.LetzteEMail = today;
    links->SetVersandParameter(1, 100, first);
    TAktionBeraterMailVersandData read = links->GetVersandParameter(1, 100);
    EXPECT_EQ(read.LetzteEMail, today);
    EXPECT_FALSE(read.LetzteMailMitarbeiterListe.isValid()) << "never written";
    EXPECT_FALSE(read.LetzteMailDokumente.isValid());

    TAktionBeraterMailVersandData second;
    second.LetzteMailMitarbeiterListe = later;
    // second carries no LetzteEMail. Writing it as an empty date would wipe the one saved before,
    // so unset dates have to be left out of the update.
    links->SetVersandParameter(1, 100, second);
    read = links->GetVersandParameter(1, 100);
    EXPECT_EQ(read.LetzteEMail, today) << "a date not set leaves the column";
    EXPECT_EQ(read.LetzteMailMitarbeiterListe, later);
    EXPECT_EQ(rows("AktionBerater"), 1) << "the row made before is changed, not made again";

    // A row written by another workstation is changed, not doubled.
    db().exec("INSERT INTO AktionBerater (Aktionsnummer, Beraternummer, DatumLetzteEMail) VALUES (1, 200, ?)", {today});
    TAktionBeraterMailVersandData third;
    third.LetzteMailDokumente = later;
    // The row went in past links, so what links has read or written itself cannot tell that it
    // exists. Relying on that would insert a second row for the same pair.
    links->SetVersandParameter(1, 200, third);
    EXPECT_EQ(rows("AktionBerater", "Aktionsnummer = 1 AND Beraternummer = 200"), 1);
    read = links->GetVersandParameter(1, 200);
    EXPECT_EQ(read.LetzteEMail, today);
    EXPECT_EQ(read.LetzteMailDokumente, later);
    // Run and adviser together form the key: adviser 100 has dates in run 1, but none in run 2.
    EXPECT_EQ(links->GetVersandParameter(2, 100).LetzteEMail, DateNotSet());
}

KELMIRAD_BACKENDS(RunCountsTest);

} // namespace
