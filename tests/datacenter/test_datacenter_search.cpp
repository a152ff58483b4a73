/*
 * Runs the search for letters and persons over a small tree built by hand, without a database. The
 * criteria are fields set before Search, and exactly one of them may be filled; otherwise the user
 * gets a message through the scripted interaction. Search fills a list of hits, which GetFirst and
 * GetNext then walk until they return null. It is handed the first run but also finds letters of
 * the second.
 */
#include "ScriptedInteraction.h"
#include "clsDokSearch.h"
#include "uDCTreeModel.h"

#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// Two recipients with their letters and a customer, and a second run with one letter.
class DokSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global interaction points at a member of this fixture, so TearDown has to clear it
        // before that member is gone.
        setInteraction(&ui);
        TDCNode *run = root.addChild(node(gAktion, "Aktion: 1"));
        TDCNode *bauer = run->addChild(node(gEmpfaenger, "Empfänger: Bauer, Berta", "Bauer, Berta"));
        TDCNode *letter = bauer->addChild(node(gDokument, "Dokument: 7", "Bauer, Berta", 7, 333));
        // The customer carries the number of its letter, 7. A search for 7 must still give the
        // letter alone.
        letter->addChild(node(gKunde, "Kunde: Karl Baumann", "Baumann, Karl", 7));
        bauer->addChild(node(gDokument, "Dokument: 8", "Bauer, Berta", 8, 333));
        TDCNode *meier = run->addChild(node(gEmpfaenger, "Empfänger: Meier, Max", "Meier, Max"));
        meier->addChild(node(gDokument, "Dokument: 9", "Meier, Max", 9, 222));
        TDCNode *second = root.addChild(node(gAktion, "Aktion: 2"));
        second->addChild(node(gDokument, "Dokument: 12", "Abbau, Anne", 12, 333));
    }
    void TearDown() override { setInteraction(nullptr); }

    static std::unique_ptr<TDCNode> node(TDCGroup kind, const char *text, const char *name = "", int dokID = 0, qint64 persnr = 0)
    {
        TDCNoderec rec;
        rec.DCtyp = kind;
        rec.Name = QString::fromUtf8(name);
        rec.dokID = dokID;
        rec.Persnr = persnr;
        return std::make_unique<TDCNode>(rec, QString::fromUtf8(text), 0);
    }
    QStringList hits()
    {
        QStringList texts;
        for (TDCNode *hit = search.GetFirst(); hit; hit = search.GetNext())
            texts << hit->text();
        return texts;
    }

    ScriptedInteraction ui;
    TDCNode root;
    TDokSearch search;
};

TEST_F(DokSearchTest, EachCriterionFindsItsNodesInTreeOrder)
{
    // A number of 0 and a blank name count as not filled. "bAu" matches inside words as well, so
    // it finds Bauer, Baumann and Abbau.
    const struct {
        const char *name;
        qint64 dokID;
        const char *personName;
        qint64 persnr;
        QStringList expected;
    } cases[] = {
        {"letter number, not below letters", 7, "", 0, {"Dokument: 7"}},
        {"letter number of another run", 12, "", 0, {"Dokument: 12"}},
        {"name part in any case", 0, "bAu", 0, {"Empfänger: Bauer, Berta", "Dokument: 7", "Kunde: Karl Baumann", "Dokument: 8", "Dokument: 12"}},
        {"name as typed, blanks included", 0, "r, B", 0, {"Empfänger: Bauer, Berta", "Dokument: 7", "Dokument: 8"}},
        {"person number", 0, "", 333, {"Dokument: 7", "Dokument: 8", "Dokument: 12"}},
        {"letter number with a blank name", 9, "   ", 0, {"Dokument: 9"}},
        {"nothing found", 99, "", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All three criteria are set in each round, because one left over from the round before
        // would make two.
        search.xDokID = c.dokID;
        search.xPersonName = QString::fromUtf8(c.personName);
        search.xPersnr = c.persnr;
        ASSERT_EQ(search.Search(root.child(0)), 1);
        EXPECT_EQ(hits(), c.expected);
        EXPECT_EQ(search.xfound, c.expected.size());
        EXPECT_EQ(search.GetNext(), nullptr) << "after the last hit";
    }
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(DokSearchTest, ExactlyOneCriterion)
{
    // No criterion is set yet, which leads to a different message from the one for two criteria.
    search.Search(root.child(0));
    EXPECT_EQ(ui.texts(), QStringList{"Bitte genau ein Feld ausfüllen"});
    search.xDokID = 7;
    search.xPersonName = "Bauer";
    EXPECT_EQ(search.Search(root.child(0)), -1);
    EXPECT_EQ(ui.texts().last(), "Bitte nur ein Feld ausfüllen");
}

TEST_F(DokSearchTest, AtMostTheHitListsSize)
{
    TDCNode *run = root.child(1);
    // 200 matching letters are meant to exceed the hit list. The test needs MaxHits to be no
    // larger than that, or xfound could not reach it.
    for (int i = 0; i < 200; ++i)
        run->addChild(node(gDokument, "Dokument: x", "Abbau, Anne", 100 + i, 444));
    search.xPersnr = 444;
    ASSERT_EQ(search.Search(root.child(0)), 1);
    EXPECT_EQ(search.xfound, TDokSearch::MaxHits);
    EXPECT_EQ(hits().size(), TDokSearch::MaxHits);
    // Clearing also empties the hits, so the walk ends at once.
    search.Clear();
    EXPECT_EQ(search.GetFirst(), nullptr);
}

} // namespace
