// The import of branches and advisers from the bank's two text files: encodings, the memo of a
// run and the messages of the window, failing files, protected advisers and the day of the import.
#include "LetterBuildingFixture.h"

#include "clsBeraterImport.h"

#include <QFile>
#include <algorithm>

namespace kelmirad::test {
namespace {

const QByteArray BranchHeader = "EMPF_GST;GST_Bezeichnung_lang;GST_Ort\r\n";
// There is no column for the adviser number, so the import has to form it from the three key
// columns. The line end belongs to the constant, so data rows can be appended directly.
const QByteArray AdviserHeader = "EMPF_GST;EMPF_SC;EMPF_BP;Ber_Name;Ber_Vorname;Ber_Telefon\r\n";

// The progress window's texts and positions, as a window would show them.
class RecordingInteraction : public ScriptedInteraction {
public:
    // The import owns the window and destroys it when done, so the window keeps nothing itself and
    // writes into its owner, where the test can read it afterwards. The owner must outlive the
    // window.
    class Window : public Progress {
    public:
        explicit Window(RecordingInteraction &owner) : m_owner(owner) {}
        void setMaximum(int maximum) override { m_owner.maximum = maximum; }
        void setValue(int value) override { m_owner.values << value; }
        void setText(const QString &text) override { m_owner.progressTexts << text; }
        bool wasCancelled() const override { return false; }

    private:
        RecordingInteraction &m_owner;
    };
    std::unique_ptr<Progress> startProgress(const QString &caption, int maximum) override
    {
        // The base call puts the caption on the list of shown messages under the kind "progress",
        // which the tests read. The argument is not kept here; the member maximum changes only
        // through setMaximum.
        ScriptedInteraction::startProgress(caption, maximum);
        return std::make_unique<Window>(*this);
    }
    int maximum = 0;
    QList<int> values;
    QStringList progressTexts;
};

// Points the import's settings at two files in the fixture's folder, which each case writes,
// breaks or leaves out itself. The stored day 01.02.2023 is a marker: while it is still there, no
// import has counted as successful.
class BeraterImport : public LetterBuildingTest {
protected:
    void SetUp() override
    {
        LetterBuildingTest::SetUp();
        if (HasFatalFailure())
            return;
        branchFile = folders.filePath(QStringLiteral("gst.txt"));
        adviserFile = folders.filePath(QStringLiteral("berater.txt"));
        setSetting(ini->xImportBeraterSettings.xGSTImport, branchFile);
        setSetting(ini->xImportBeraterSettings.xBerImport, adviserFile);
        setSetting(ini->xBaseSettings.xLastBerImport, QStringLiteral("01.02.2023"));
    }
    // The file is closed when the local QFile goes, so its bytes are on disk before an import
    // reads them. A failed ASSERT leaves only this helper, not the calling test.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // The two good files: a new branch, a renamed one; a new adviser and a changed one.
    void writeGoodFiles(bool utf8)
    {
        // Latin-1 and Windows-1252 use the same bytes for the umlauts and ß, so toLatin1 is enough
        // for the second encoding. The headers are ASCII and read alike in both.
        const auto encode = [utf8](const QString &text) { return utf8 ? text.toUtf8() : text.toLatin1(); };
        write(branchFile, BranchHeader + encode(QStringLiteral("310;\"Geschäftsstelle Süd\";\"Würzburg\"\r\n"
                                                               "101;\"Geschäftsstelle Königsplatz-Straße\";\"Kassel\"\r\n")));
        // The two rows become the numbers 3100102 and 1010101: branch times 10000 plus EMPF_SC
        // times 100 plus EMPF_BP, so 310, 1 and 2 give 3100000 + 100 + 2.
        write(adviserFile, AdviserHeader + encode(QStringLiteral("310;1;2;\"Müller\";\"Jörg\";\"0561 123\"\r\n"
                                                                 "101;1;1;\"Krüger-Weiß\";\"Jürgen\";\"0561 456\"\r\n")));
    }
    QString branchName(int number)
    {
        return scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST = ?"), {number}).toString();
    }
    // Joins the three columns with bars so that one comparison covers the row. A null column
    // becomes an empty part, as in "Weiß|Matthias|", while a missing row gives a null string
    // without bars.
    QString adviser(int number)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT Ber_Name, Ber_Vorname, Ber_Telefon FROM Berater WHERE Beraternr = ?"), {number});
        return q.next() ? q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString()
                        : QString();
    }
    QString lastImport() { return ini->xBaseSettings.xLastBerImport->ReadAlpha(); }

    QString branchFile;
    QString adviserFile;
};

TEST_P(BeraterImport, BothEncodingsGoInWithTheirUmlautsAndTheRunMemoSaysEachStep)
{
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
        writeGoodFiles(utf8);
        memo.lines.clear();
        // Both rows of branch 310 go before each pass, so the second encoding also has to insert
        // them and can't pass on what the first one left.
        db().exec(QStringLiteral("DELETE FROM Berater WHERE EMPF_GST = 310"));
        db().exec(QStringLiteral("DELETE FROM GST WHERE EMPF_GST = 310"));

        EXPECT_EQ(cBeraterImport->ImportNow(&memo), 1) << memoText().toStdString();
        EXPECT_EQ(memo.lines, (QStringList{"Import der Geschäftsstellendaten startet.", "Import der Geschäftsstellendaten erfolgreich beendet.",
                                           "Import der Beraterdaten startet.", "Import der Beraterdaten erfolgreich beendet."}));
        EXPECT_EQ(branchName(310), QStringLiteral("Geschäftsstelle Süd"));
        EXPECT_EQ(branchName(101), QStringLiteral("Geschäftsstelle Königsplatz-Straße"));
        EXPECT_EQ(branchName(205), QStringLiteral("Firmenkundencenter Nord")) << "branches not in the file stay";
        // The adviser number follows from the key, whether the file carries it or not.
        EXPECT_EQ(adviser(3100102), QStringLiteral("Müller|Jörg|0561 123"));
        EXPECT_EQ(adviser(1010101), QStringLiteral("Krüger-Weiß|Jürgen|0561 456"));
        // This adviser is not in the file, so its row must keep even a column the file doesn't
        // know.
        EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Folder FROM Berater WHERE Beraternr = 2050101")).toString(), QStringLiteral("Firmenkunden"));
        EXPECT_TRUE(ui.texts().isEmpty()) << "a run's import shows no window: " << ui.texts().join(" | ").toStdString();
        // The day comes from the fixture's clock and replaces the marker 01.02.2023 set in SetUp.
        EXPECT_EQ(lastImport(), QStringLiteral("05.06.2024"));
        // The adviser class reads the new rows.
        EXPECT_EQ(berater->GetBeratername(3100102, false), QStringLiteral("Müller, Jörg"));
    }
}

TEST_P(BeraterImport, WithoutAMemoAProgressWindowFollowsBothFilesAndAMessageEndsIt)
{
    RecordingInteraction window;
    setInteraction(&window);
    writeGoodFiles(true);
    TclsBeraterImport import(db());
    EXPECT_EQ(import.ImportNow(), 1);
    // The script is put back before the first check, since window is a local object and a failing
    // ASSERT further down would leave the function early.
    setInteraction(&ui);

    // The texts come in the order they were shown, with the caption first and the summary last. In
    // each file one row is new (310) and one was already there (101), hence 1 and 1 twice.
    EXPECT_EQ(window.texts(), (QStringList{TclsBeraterImport::Caption, "Import der Daten erfolgreich beendet.\r\n\r\n"
                                                                        "Geschäftsstellen: 1 neu, 1 aktualisiert\r\n"
                                                                        "Mitarbeiter: 1 neu, 1 aktualisiert"}));
    EXPECT_EQ(window.shown().first().kind, QStringLiteral("progress"));
    EXPECT_EQ(window.shown().last().kind, QStringLiteral("information"));
    EXPECT_EQ(window.progressTexts.first(), QStringLiteral("Import der Geschäftstellendaten..."));
    // The window text has two lines: the step, then the table being filled, joined by a plain
    // newline.
    EXPECT_TRUE(window.progressTexts.contains(QStringLiteral("Import der Geschäftstellendaten...\nImport von GST")))
        << window.progressTexts.join(" | ").toStdString();
    EXPECT_TRUE(window.progressTexts.contains(QStringLiteral("Import der Beraterdaten...\nImport von Berater")))
        << window.progressTexts.join(" | ").toStdString();
    // One bar across both files: it only moves forward and ends at its maximum.
    ASSERT_FALSE(window.values.isEmpty());
    // Equal neighbours count as sorted, so the bar may stand still between two steps but may not
    // fall back to 0 for the second file.
    EXPECT_TRUE(std::is_sorted(window.values.begin(), window.values.end())) << "the bar never goes back";
    EXPECT_EQ(window.values.last(), window.maximum);
    EXPECT_EQ(adviser(3100102), QStringLiteral("Müller|Jörg|0561 123"));
}

TEST_P(BeraterImport, AFailingFileLeavesItsTableAndTheDayOfTheLastImportAsTheyWere)
{
    const QByteArray goodBranches = BranchHeader + "310;\"Geschäftsstelle Süd\";\"Würzburg\"\r\n";
    // These rows are good, yet in the two cases with a failing branch file they must not be read:
    // the expected memo ends before the adviser import starts.
    const QByteArray goodAdvisers = AdviserHeader + "310;1;2;\"Müller\";\"Jörg\";\"0561 123\"\r\n";
    const struct Case {
        const char *name;
        QByteArray branches;     // empty: no file
        QByteArray advisers;     // empty: no file
        bool branchesStay;       // the branch 310 is stored afterwards
        // The paths are known only once the fixture has made its folder, so the table holds
        // @BRANCHES@ and @ADVISERS@, which are replaced while the expected memo is built.
        QStringList memoTail;    // after "Import der Geschäftsstellendaten startet."
    } cases[] = {
        {"missing branch file", {}, goodAdvisers, false, {"  -> Importfehler bei: GST: Datei nicht lesbar.", "  -> (@BRANCHES@)"}},
        {"bad branch line mid-file", BranchHeader + "311;\"Geschäftsstelle West\";\"Kassel\"\r\n312;\"offen;Kassel\r\n", goodAdvisers,
         false, {"  -> Importfehler bei: GST: Anführungszeichen nicht geschlossen."}},
        {"missing adviser file", goodBranches, {}, true,
         {"Import der Geschäftsstellendaten erfolgreich beendet.", "Import der Beraterdaten startet.",
          "  -> Importfehler bei: Berater: Datei nicht lesbar.", "  -> (@ADVISERS@)"}},
        {"bad adviser line mid-file", goodBranches,
         AdviserHeader + "310;1;3;\"Schäfer\";\"Anna\";\"1\"\r\n310;1;4;\"Groß\r\n", true,
         {"Import der Geschäftsstellendaten erfolgreich beendet.", "Import der Beraterdaten startet.",
          "  -> Importfehler bei: Berater: Anführungszeichen nicht geschlossen.", "  -> Zeile 3: 310;1;4;\"Groß()"}},
        {"adviser value not a number", goodBranches, AdviserHeader + "310;1;3;\"Schäfer\";\"Anna\";\"1\"\r\n310;1x;4;\"Groß\";\"Eva\";\"2\"\r\n", true,
         {"Import der Geschäftsstellendaten erfolgreich beendet.", "Import der Beraterdaten startet.",
          "  -> Importfehler bei: Berater: Spalte EMPF_SC: kein Zahlwert", "  -> Zeile 3: 310;1x;4;\"Groß\";\"Eva\";\"2\"(1x)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go first, because an empty byte array in the table stands for a file that
        // does not exist, not for one of length 0.
        QFile::remove(branchFile);
        QFile::remove(adviserFile);
        if (!c.branches.isEmpty())
            write(branchFile, c.branches);
        if (!c.advisers.isEmpty())
            write(adviserFile, c.advisers);
        db().exec(QStringLiteral("DELETE FROM Berater WHERE EMPF_GST = 310"));
        // The range reaches above 310 since one case carries the branches 311 and 312. The counts
        // are taken after this clearing, so each case starts from the same rows.
        db().exec(QStringLiteral("DELETE FROM GST WHERE EMPF_GST >= 310"));
        const int branchesBefore = count(QStringLiteral("GST"));
        const int advisersBefore = count(QStringLiteral("Berater"));
        memo.lines.clear();

        EXPECT_EQ(cBeraterImport->ImportNow(&memo), -1);
        QStringList expected{QStringLiteral("Import der Geschäftsstellendaten startet.")};
        // The loop variable is a copy because replace changes the string in place; the table
        // itself is const.
        for (QString line : c.memoTail)
            expected << line.replace(QStringLiteral("@BRANCHES@"), branchFile).replace(QStringLiteral("@ADVISERS@"), adviserFile);
        EXPECT_EQ(memo.lines, expected);
        EXPECT_EQ(count(QStringLiteral("GST")), branchesBefore + (c.branchesStay ? 1 : 0)) << "no line of a failed branch file stays";
        EXPECT_EQ(branchName(310).isEmpty(), !c.branchesStay);
        EXPECT_EQ(count(QStringLiteral("Berater")), advisersBefore) << "no line of a failed adviser file stays";
        // The day stays even when the branches were stored, because it stands for a run in which
        // both files went in.
        EXPECT_EQ(lastImport(), QStringLiteral("01.02.2023"));
    }
}

TEST_P(BeraterImport, TheWindowsImportShowsTheErrorAndSetsTheDayOnlyAfterSuccess)
{
    // Only the second file is missing, so the run fails halfway. Each file is kept or undone by
    // itself, which is why branch 310 survives the error.
    write(branchFile, BranchHeader + "310;\"Geschäftsstelle Süd\";\"Würzburg\"\r\n");
    QFile::remove(adviserFile);
    EXPECT_EQ(cBeraterImport->ImportAndCheck(), -1);
    EXPECT_EQ(ui.texts("progress"), QStringList{TclsBeraterImport::Caption});
    EXPECT_EQ(ui.texts("error"), QStringList{"Importfehler: Berater: Datei nicht lesbar.\r\r" + adviserFile});
    EXPECT_EQ(lastImport(), QStringLiteral("01.02.2023"));
    EXPECT_EQ(branchName(310), QStringLiteral("Geschäftsstelle Süd")) << "the branches stay";

    ui.clear();
    // The clock moves to another day so that the stored date can only come from this second,
    // successful call.
    clock.set(QDateTime(QDate(2025, 1, 31), QTime(17, 5)));
    writeGoodFiles(false);
    // Adviser 3100102 is still new here, since the first attempt found no adviser file; 1010101 is
    // the updated one.
    EXPECT_EQ(cBeraterImport->ImportAndCheck(), 1);
    // Branch 310 came with the failed attempt and 101 was there: both are updated.
    EXPECT_EQ(ui.texts("information"), QStringList{"Import der Daten erfolgreich beendet.\r\n\r\nGeschäftsstellen: 0 neu, 2 aktualisiert\r\n"
                                                   "Mitarbeiter: 1 neu, 1 aktualisiert"});
    EXPECT_EQ(lastImport(), QStringLiteral("31.01.2025"));
}

TEST_P(BeraterImport, AProtectedAdviserKeepsItsRowWhileTheOthersAreUpdated)
{
    // The flag protects this one row. The file offers a different name and phone for it, followed
    // by an ordinary row, so a skipped adviser must neither fail the run nor end it early.
    db().exec(QStringLiteral("UPDATE Berater SET Ber_DoNotRefreshOnImport = ? WHERE Beraternr = 2050101"), {true});
    write(branchFile, BranchHeader + "205;\"Firmenkunden\";\"Kassel\"\r\n");
    write(adviserFile, AdviserHeader + "205;1;1;\"Anders\";\"Anna\";\"1\"\r\n101;1;1;\"Krüger\";\"Jürgen\";\"2\"\r\n");
    EXPECT_EQ(cBeraterImport->ImportNow(&memo), 1) << memoText().toStdString();
    // All three columns keep their old values; the phone was empty before and is not filled from
    // the file.
    EXPECT_EQ(adviser(2050101), QStringLiteral("Weiß|Matthias|"));
    EXPECT_EQ(adviser(1010101), QStringLiteral("Krüger|Jürgen|2"));
}

KELMIRAD_BACKENDS(BeraterImport);

} // namespace
} // namespace kelmirad::test
