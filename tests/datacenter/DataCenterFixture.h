#pragma once

#include "LetterFixture.h"
#include "clsDCTree.h"
#include "uDCTreeModel.h"

#include <QStringList>

namespace kelmirad::test {

// Two runs, the first with five letters: advisers Adam and Berg, clerk Clerk, templates
// "Anschreiben" and "Erinnerung", both paper categories, recipients Zeller (person key with an
// apostrophe), Meier and Bauer; letter 2 printed, 3 sent, 4 blocked; letter 5 a collective letter
// with the customer Klein, whose adviser Dorn has no letter of his own, and the marker customer,
// whose adviser 1010199 is missing in the adviser table. The second run has one letter.
class DataCenterTest : public LetterTest {
public:
    // The quick filter: which letters are shown.
    static void show(bool unprocessed, bool printed, bool sent, bool blocked);

protected:
    void SetUp() override;
    void TearDown() override;

    // The tree as lines: two blanks per level, the text and the image in brackets.
    static QStringList dump(const TDCNode *root);
    // Builds the tree of the first run (or the given runs) with the levels.
    QStringList load(const QList<TDCGroup> &levels, const QStringList &runs = {QStringLiteral("1")});
    TDCNode *find(const QString &text) const;

    TDCTreeModel model;
    std::unique_ptr<TDCTree> tree;
};

} // namespace kelmirad::test
