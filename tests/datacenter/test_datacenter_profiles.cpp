/*
 * Checks that a profile, made of the grouping levels in DCStatus and the filter and sort records
 * in CentralVar, survives the way through DCProfilKopf and DCProfilPos. Save and Open take only a
 * name and work on that shared state, so a test sets the state first, saves it, and then either
 * clears it and opens the profile again or reads the rows by SQL. The fixture resets the global
 * records before and after a test. Further tests cover the built-in profile number 1, overwriting,
 * deleting, a write that fails and rows with unreadable values.
 */
#include "MainDatabaseFixture.h"

#include "CentralVar.h"
#include "DatabaseError.h"
#include "clsDCProfil.h"

using namespace kelmirad;
using kelmirad::test::MainDatabaseTest;

namespace {

class ProfileTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, not this one.
        // Without the check the profile would be built on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        CentralVar().FilterRec = TFilterrecord();
        CentralVar().SortRec = TSortRecord();
        profil = std::make_unique<TclsDCProfil>(db());
    }
    void TearDown() override
    {
        // The profile was built on db(), so it goes before the base class takes its own parts
        // down.
        profil.reset();
        CentralVar().FilterRec = TFilterrecord();
        CentralVar().SortRec = TSortRecord();
        MainDatabaseTest::TearDown();
    }
    // Every one of the thirty settings with a value other than its default.
    void fillAll()
    {
        // The leading 3 counts the levels in use; gNone only fills the fourth slot.
        profil->DCStatus = TDCStatus{3, {gPapierkategorie, gSachbearbeiter, gEmpfaenger, gNone}};
        TFilterrecord &f = CentralVar().FilterRec;
        f.DatumFilter = true;
        // The 13:45 is there to get lost: only the date is stored, so this comes back as 00:00.
        f.DatumVon = QDateTime(QDate(2024, 2, 1), QTime(13, 45));
        f.DatumBis = QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        f.BeraterFilter = true;
        f.Berater = {"1010101", "1010102"};
        f.SBFilter = true;
        f.SB = {"1010201"};
        f.VorlageFilter = true;
        f.Vorlage = {"3", "12"};
        TSortRecord &s = CentralVar().SortRec;
        s.AktionSort = "Datum";
        s.AktionSortDesc = true;
        s.BeraterSortCn = 3;
        s.BeraterSort = {"Ber_Name", "Ber_Vorname", "EMPF_GST"};
        s.BeraterSortDesc = true;
        // Two of the three slots count here, and the empty third one must come back as an empty
        // entry.
        s.SBSortCn = 2;
        s.SBSort = {"Ber_Vorname", "Ber_Name", ""};
        s.SBSortDesc = true;
        s.VorlageSort = "Vorlagename";
        s.VorlageSortDesc = true;
        s.EmpfSortCn = 1;
        s.EmpfSort = {"Nachname", "", ""};
        s.EmpfSortDesc = true;
    }
    int valueRows(int number) { return scalar("SELECT COUNT(*) FROM DCProfilPos WHERE Profilnummer=?", {number}).toInt(); }

    std::unique_ptr<TclsDCProfil> profil;
};

TEST_P(ProfileTest, EveryValueComesBackAfterSaveAndOpen)
{
    fillAll();
    ASSERT_EQ(profil->Save("Prüfung", true), 1);
    const int number = profil->FindProfil("prüFUNG");
    ASSERT_GT(number, 0);
    EXPECT_EQ(valueRows(number), 30);
    // A list goes into one cell with a semicolon after each entry, the last one included, so three
    // names give three semicolons.
    EXPECT_EQ(scalar("SELECT WertAlpha FROM DCProfilPos WHERE Profilnummer=? AND LfdNr=17", {number}).toString(), "Ber_Name;Ber_Vorname;EMPF_GST;");
    EXPECT_EQ(scalar("SELECT WertAlpha FROM DCProfilPos WHERE Profilnummer=? AND LfdNr=7", {number}).toString(), "01.02.2024")
        << "dates only, no time";

    // These are copies, not references, because the globals they are taken from are cleared next.
    const TFilterrecord savedFilter = CentralVar().FilterRec;
    const TSortRecord savedSort = CentralVar().SortRec;
    CentralVar().FilterRec = TFilterrecord();
    CentralVar().SortRec = TSortRecord();
    // With the levels back at their defaults too, a value that Open leaves out shows up as a
    // difference instead of passing as a leftover.
    profil->DCStatus = TDCStatus();
    // The capital Ü means that ignoring case has to work beyond the ASCII letters.
    ASSERT_EQ(profil->Open("PRÜFUNG"), 1);

    EXPECT_EQ(profil->DCStatus.DCcnGroup, 3);
    EXPECT_EQ(profil->DCStatus.DCGroup[0], gPapierkategorie);
    EXPECT_EQ(profil->DCStatus.DCGroup[1], gSachbearbeiter);
    EXPECT_EQ(profil->DCStatus.DCGroup[2], gEmpfaenger);
    const TFilterrecord &f = CentralVar().FilterRec;
    EXPECT_TRUE(f.DatumFilter);
    // Compared with a literal midnight, since the saved record still holds 13:45. DatumBis was
    // midnight from the start and can be compared with the saved copy.
    EXPECT_EQ(f.DatumVon, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(f.DatumBis, savedFilter.DatumBis);
    EXPECT_TRUE(f.BeraterFilter);
    EXPECT_EQ(f.Berater, savedFilter.Berater);
    EXPECT_TRUE(f.SBFilter);
    EXPECT_EQ(f.SB, savedFilter.SB);
    EXPECT_TRUE(f.VorlageFilter);
    EXPECT_EQ(f.Vorlage, savedFilter.Vorlage);
    const TSortRecord &s = CentralVar().SortRec;
    EXPECT_EQ(s.AktionSort, savedSort.AktionSort);
    EXPECT_TRUE(s.AktionSortDesc);
    EXPECT_EQ(s.BeraterSortCn, 3);
    EXPECT_EQ(s.BeraterSort, savedSort.BeraterSort);
    EXPECT_TRUE(s.BeraterSortDesc);
    EXPECT_EQ(s.SBSortCn, 2);
    EXPECT_EQ(s.SBSort, savedSort.SBSort);
    EXPECT_TRUE(s.SBSortDesc);
    EXPECT_EQ(s.VorlageSort, savedSort.VorlageSort);
    EXPECT_TRUE(s.VorlageSortDesc);
    EXPECT_EQ(s.EmpfSortCn, 1);
    EXPECT_EQ(s.EmpfSort, savedSort.EmpfSort);
    EXPECT_TRUE(s.EmpfSortDesc);
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
}

TEST_P(ProfileTest, StandardIsWrittenOnceAsProfileOne)
{
    // Nothing is stored yet, so there is no Standard to fall back on and Open returns -1. Once it
    // exists, an unknown name ends there and gives 1.
    EXPECT_EQ(profil->Open("Standard"), -1);
    EXPECT_TRUE(ui.hasShown("Profil Standard kann nicht gefunden werden."));
    EXPECT_EQ(profil->EnsureStandard(), 1);
    EXPECT_EQ(profil->FindProfil("standard"), 1);
    EXPECT_EQ(valueRows(1), 30);
    EXPECT_EQ(profil->EnsureStandard(), 0) << "complete already";
    ASSERT_EQ(profil->Open("gibt es nicht"), 1) << "an unknown name opens Standard";
    EXPECT_EQ(profil->DCStatus.DCcnGroup, 4);
    EXPECT_EQ(profil->DCStatus.DCGroup[0], gAktion);
    EXPECT_EQ(profil->DCStatus.DCGroup[1], gBerater);
    EXPECT_EQ(profil->DCStatus.DCGroup[2], gVorlage);
    EXPECT_EQ(profil->DCStatus.DCGroup[3], gEmpfaenger);
    EXPECT_EQ(CentralVar().SortRec.VorlageSort, "<keine Sortierung>");
}

TEST_P(ProfileTest, AHeadRowWithoutValuesGetsItsValues)
{
    // A head row alone does not count as complete: EnsureStandard has to add the 30 values under
    // the existing head and not write a second one.
    db().exec("INSERT INTO DCProfilKopf (Profilnummer, Profilname) VALUES (1, 'Standard')");
    EXPECT_EQ(profil->EnsureStandard(), 1);
    EXPECT_EQ(valueRows(1), 30);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DCProfilKopf").toInt(), 1);
}

TEST_P(ProfileTest, SaveAsksBeforeOverwritingAndDeleteSparesProfileOne)
{
    // Standard takes number 1, which is why the next profile saved gets number 2.
    ASSERT_EQ(profil->EnsureStandard(), 1);
    fillAll();
    ASSERT_EQ(profil->Save("Zweites", true), 1);
    EXPECT_EQ(profil->FindProfil("Zweites"), 2);
    // The answer is queued before the call that asks. Save returns 0 when the user declines, and
    // the question quotes the name as typed, not as stored.
    ui.pushConfirm(false);
    EXPECT_EQ(profil->Save("zweites", false), 0);
    EXPECT_TRUE(ui.hasShown("Profil zweites besteht bereits.\nSoll es überschrieben werden?"));
    ui.pushConfirm(true);
    EXPECT_EQ(profil->Save("zweites", false), 1);
    // Overwriting replaces the value rows; adding to them would give 60.
    EXPECT_EQ(valueRows(2), 30);

    // A stale list: the new number is drawn from the table, not from what was listed.
    QStringList names;
    profil->ListProfiles(names);
    EXPECT_EQ(names, (QStringList{"Standard", "Zweites"}));
    db().exec("INSERT INTO DCProfilKopf (Profilnummer, Profilname) VALUES (7, 'Anderswo')");
    ASSERT_EQ(profil->Save("Drittes", true), 1);
    // The table holds 1, 2 and 7, so the next number is 8. Counting on from the two listed names
    // would give 3 instead.
    EXPECT_EQ(profil->FindProfil("Drittes"), 8);

    EXPECT_EQ(profil->Delete("standard"), -1);
    // The number protects the profile, not its name, so renaming it does not make it deletable.
    db().exec("UPDATE DCProfilKopf SET Profilname='Umbenannt' WHERE Profilnummer=1");
    EXPECT_EQ(profil->Delete("Umbenannt"), -1) << "profile 1 under another name";
    EXPECT_EQ(profil->Delete("unbekannt"), -1);
    EXPECT_EQ(profil->Delete("Zweites"), 1);
    EXPECT_EQ(profil->FindProfil("Zweites"), 0);
    EXPECT_EQ(valueRows(2), 0);
}

TEST_P(ProfileTest, AFailingWriteKeepsTheOldRows)
{
    fillAll();
    ASSERT_EQ(profil->Save("Alt", true), 1);
    const int number = profil->FindProfil("Alt");
    // A value that does not fit its column makes the write fail half way.
    CentralVar().SortRec.AktionSort = QString(300, QLatin1Char('x'));
    CentralVar().SortRec.VorlageSort = QString(300, QLatin1Char('x'));
    // SQLite does not enforce a declared column length, so the long texts alone would be accepted
    // there. The trigger refuses row 20 instead.
    if (db().type() == dbtSqlite)
        db().exec("CREATE TRIGGER refuse BEFORE INSERT ON DCProfilPos WHEN NEW.LfdNr = 20 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(profil->Save("Alt", true), DatabaseError);
    // Replacing must be all or nothing: the 30 old rows are still there, and row 14 holds "Datum"
    // rather than the 300 characters.
    EXPECT_EQ(valueRows(number), 30);
    EXPECT_EQ(scalar("SELECT WertAlpha FROM DCProfilPos WHERE Profilnummer=? AND LfdNr=14", {number}).toString(), "Datum");
}

TEST_P(ProfileTest, BadRowsAreReportedAndPassedOver)
{
    ASSERT_EQ(profil->EnsureStandard(), 1);
    // Row 3 belongs to the second level. 77 is no known group, so reading the levels ends after
    // the first and DCcnGroup becomes 1.
    db().exec("UPDATE DCProfilPos SET WertNum=77 WHERE Profilnummer=1 AND LfdNr=3");
    db().exec("UPDATE DCProfilPos SET WertAlpha='31.02.2024' WHERE Profilnummer=1 AND LfdNr=7");
    db().exec("UPDATE DCProfilPos SET WertMemo=? WHERE Profilnummer=1 AND LfdNr=24", {"1010101\r\nkein Berater\r\n1010102"});
    // Set beforehand to show that a stored date that does not exist leaves the current value
    // alone.
    CentralVar().FilterRec.DatumVon = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    ASSERT_EQ(profil->Open("Standard"), 1);
    EXPECT_EQ(profil->DCStatus.DCcnGroup, 1) << "the levels before the unknown one stay";
    EXPECT_EQ(CentralVar().FilterRec.DatumVon, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_EQ(CentralVar().FilterRec.Berater, (QStringList{"1010101", "1010102"}));
    // A report is the row number and the rejected text. In the list of row 24 only the bad line is
    // dropped, and the numbers around it are kept.
    EXPECT_EQ(memo.lines, (QStringList{"3: 77", "7: 31.02.2024", "24: kein Berater"}));
}

KELMIRAD_BACKENDS(ProfileTest);

} // namespace
