/*
 * Exercises storing, rewriting, looking up, listing and deleting rows of table GST through
 * TclsGST. One object stands for one run: it remembers the branches it has met, so a test that
 * needs another write to the same branch builds a new object on the same query. Results are
 * checked through the class and also by direct SQL with name() and scalar(), which tells a
 * remembered value from a stored one. Expected failures are read from the raised report text or
 * from the memo lines.
 */
#include "AdviserTestSupport.h"
#include "clsGST.h"
#include "RaisedReport.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TemplateFolderTest;
using kelmirad::test::raisedReport;

namespace {

// Only the number, the long name and the short name made from the number vary, so tests can
// compare the other columns with fixed text. branch(7, ...) gets the short name "Gst. 7".
TGSTFullRec branch(int number, const QString &name)
{
    TGSTFullRec rec;
    rec.gst = number;
    rec.BezeichnungLang = name;
    rec.Bezeichnungkurz = QStringLiteral("Gst. ") + QString::number(number);
    rec.Strasse = QStringLiteral("Hauptstraße");
    rec.Haus_Nr = QStringLiteral("1a");
    rec.Postleitzahl = QStringLiteral("70173");
    rec.Ort = QStringLiteral("Stuttgart");
    rec.EMail = QStringLiteral("gst@bank.example");
    return rec;
}

class GSTTest : public TemplateFolderTest {
protected:
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        // A skip or fatal failure in the base SetUp only ends that function, so it has to be asked
        // for here; otherwise the insert could run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Branch 12 lies in Esslingen while branch() says Stuttgart, so a rewrite shows in the
        // town as well as in the name.
        run(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang, GST_Ort) VALUES (12, 'Filiale Mitte', 'Esslingen')"));
        gst = std::make_unique<TclsGST>(data->QueryGST);
    }
    QString name(int number) { return scalar(QStringLiteral("SELECT GST_Bezeichnung_lang FROM GST WHERE EMPF_GST=?"), {number}).toString(); }

    std::unique_ptr<TclsGST> gst;
};

TEST_P(GSTTest, ANewBranchIsAppendedEvenWithoutUpdates)
{
    // Starts as the opposite of the expected value, so the call has to set it.
    bool isNew = false;
    EXPECT_EQ(gst->PutGST(false, isNew, branch(7, QStringLiteral("Filiale Süd"))), 1);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(name(7), QStringLiteral("Filiale Süd"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Strasse FROM GST WHERE EMPF_GST=7")).toString(), QStringLiteral("Hauptstraße"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Postleitzahl FROM GST WHERE EMPF_GST=7")).toString(), QStringLiteral("70173"));
    EXPECT_EQ(gst->GetGSTName(7), QStringLiteral("Filiale Süd"));
}

TEST_P(GSTTest, AnExistingBranchIsRewrittenOnlyWhenAllowedAndOncePerRun)
{
    bool isNew = true;
    // A result of 1 does not mean that a row was written: with updates off, the call succeeds and
    // the old name stays.
    EXPECT_EQ(gst->PutGST(false, isNew, branch(12, QStringLiteral("Filiale Nord"))), 1);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(name(12), QStringLiteral("Filiale Mitte"));

    // The call above has already met branch 12, so only a new object will write it.
    gst = std::make_unique<TclsGST>(data->QueryGST);
    EXPECT_EQ(gst->PutGST(true, isNew, branch(12, QStringLiteral("Filiale Nord"))), 1);
    EXPECT_EQ(name(12), QStringLiteral("Filiale Nord"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GST_Ort FROM GST WHERE EMPF_GST=12")).toString(), QStringLiteral("Stuttgart"));
    // The run goes on with the branch as just written.
    EXPECT_EQ(gst->GetGSTName(12), QStringLiteral("Filiale Nord"));

    EXPECT_EQ(gst->PutGST(true, isNew, branch(12, QStringLiteral("Filiale West"))), 1);
    EXPECT_EQ(name(12), QStringLiteral("Filiale Nord")) << "a branch met before in the run is not written again";
}

TEST_P(GSTTest, MissingBranchIsReported)
{
    EXPECT_EQ(gst->GetGST(12), 1);
    const QString missing = QStringLiteral("FEHLER - clsGST: Fehlercode 106; Datensatz mit angegebener GST nicht gefunden! GST: 13");
    EXPECT_EQ(raisedReport([&] { gst->GetGST(13); }), missing);
    EXPECT_EQ(raisedReport([&] { gst->GetGSTName(13); }), missing);
    ASSERT_FALSE(memo.lines.isEmpty());
    EXPECT_EQ(memo.lines.first(), QStringLiteral("clsGST: Fehlercode 106 - Datensatz mit angegebener GST nicht gefunden! GST: 13"));
    {
        // As the organisation window stores a branch: its dialog names the failure.
        const NonInteractiveScope quiet;
        // Within the scope the failed update returns -1 instead of raising a report, but it still
        // leaves its memo line, checked below.
        EXPECT_EQ(gst->UpdateGST(branch(14, QStringLiteral("x"))), -1);
    }
    EXPECT_EQ(memo.lines.last(), QStringLiteral("clsGST: Fehlercode 103 - 14"));
    EXPECT_TRUE(name(14).isEmpty()) << "no row is made for the missing branch";
}

TEST_P(GSTTest, TheWholeRowIsReadAndABranchDeleted)
{
    ASSERT_EQ(gst->AddGST(branch(5, QStringLiteral("Filiale Süd"))), 1);
    TGSTFullRec row;
    ASSERT_EQ(gst->ReadGSTRow(5, row), 1);
    const TGSTFullRec expected = branch(5, QStringLiteral("Filiale Süd"));
    EXPECT_EQ((QStringList{row.BezeichnungLang, row.Bezeichnungkurz, row.Strasse, row.Haus_Nr, row.Postleitzahl, row.Ort, row.EMail}),
              (QStringList{expected.BezeichnungLang, expected.Bezeichnungkurz, expected.Strasse, expected.Haus_Nr, expected.Postleitzahl,
                           expected.Ort, expected.EMail}));
    QList<int> numbers;
    for (const TGSTFullRec &r : gst->AllRows())
        numbers << r.gst;
    // Ascending by number, although 12 was in the table before 5 was added.
    EXPECT_EQ(numbers, (QList<int>{5, 12}));

    // Branch 5 is looked up just before it is deleted, so a remembered copy must not answer the
    // read that follows.
    ASSERT_EQ(gst->GetGST(5), 1);
    EXPECT_EQ(gst->DeleteGST(5), 1);
    EXPECT_EQ(gst->ReadGSTRow(5, row), 0);
    EXPECT_TRUE(name(5).isEmpty());
    // Deleting a branch that is gone gives 0 and raises nothing.
    EXPECT_EQ(gst->DeleteGST(5), 0);
    EXPECT_EQ(name(12), QStringLiteral("Filiale Mitte"));
}

KELMIRAD_BACKENDS(GSTTest);

} // namespace
