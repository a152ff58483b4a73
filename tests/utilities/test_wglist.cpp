/*
 * Pins down how a TWGList behaves behind its IWGListPtr handle for integers, strings and shared
 * pointers: what an operation returns, which item it picks and what remains afterwards. The
 * integer tests fill a new list, mostly through listOf, apply the operations and compare a copy
 * taken by itemsOf with the expected vector, so no list passes from one test to another. Two kinds
 * of failure are kept apart: a search or addition that finds nothing to do answers -1, while an
 * index out of range throws std::out_of_range.
 */
#include "QtPrinters.h"
#include "uWGList.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

using namespace kelmirad;

namespace {

IWGListPtr<int> listOf(std::initializer_list<int> items)
{
    IWGListPtr<int> list = TWGList<int>::Create();
    for (int item : items)
        list->Add(item);
    return list;
}

// Copies the items out, so a result does not follow later changes to the list, unlike the
// reference that GetList gives.
std::vector<int> itemsOf(const IWGListPtr<int> &list)
{
    return list->GetList();
}

} // namespace

TEST(WGList, AddReturnsTheNewIndexAndKeepsOrderAndDuplicates)
{
    IWGListPtr<int> list = TWGList<int>::Create();
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->Add(7), 0);
    EXPECT_EQ(list->Add(3), 1);
    EXPECT_EQ(list->Add(7), 2);
    EXPECT_FALSE(list->IsEmpty());
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{7, 3, 7}));
    EXPECT_TRUE(list->Contains(3));
    EXPECT_FALSE(list->Contains(4));
}

TEST(WGList, AddListReturnsTheLastIndexOrMinusOne)
{
    IWGListPtr<int> list = listOf({1, 2});
    // An empty list and a null pointer both count as nothing added, so the answer is -1 and not 1,
    // the index of the existing last item.
    EXPECT_EQ(list->Add(TWGList<int>::Create()), -1);
    EXPECT_EQ(list->Add(IWGListPtr<int>()), -1);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list->Add(listOf({3, 4, 5})), 4);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(WGList, ListOperationsWithItselfReadASnapshot)
{
    IWGListPtr<int> list = listOf({1, 2});
    // Reading the live list while appending to it could run on forever or use invalid iterators.
    // With a snapshot, two items become four and the last index is 3.
    EXPECT_EQ(list->Add(list), 3);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{1, 2, 1, 2}));
    list->Assign(list);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{1, 2, 1, 2}));
    // Removing from the list while walking it directly would skip items; the snapshot still names
    // all four, so nothing is left.
    list->ExtractList(list);
    EXPECT_TRUE(list->IsEmpty());
}

TEST(WGList, AssignReplacesTheItems)
{
    IWGListPtr<int> list = listOf({1, 2, 3});
    list->Assign(listOf({9, 8}));
    EXPECT_EQ(itemsOf(list), (std::vector<int>{9, 8}));
    list->Assign(TWGList<int>::Create());
    EXPECT_TRUE(list->IsEmpty());
}

TEST(WGList, RemoveTakesTheFirstEqualItem)
{
    IWGListPtr<int> list = listOf({5, 6, 5});
    // The answer is the index the item had before removal. The second 5 stays and slides from
    // index 2 to 1.
    EXPECT_EQ(list->Remove(5), 0);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{6, 5}));
    EXPECT_EQ(list->Remove(42), -1);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{6, 5}));
}

TEST(WGList, ExtractListRemovesOneEqualItemPerOccurrence)
{
    IWGListPtr<int> list = listOf({1, 2, 1, 3, 1});
    // The two 1s in the argument take away the first two of three, and the absent 4 is ignored,
    // which leaves the last 1 behind 2 and 3.
    list->ExtractList(listOf({1, 1, 4}));
    EXPECT_EQ(itemsOf(list), (std::vector<int>{2, 3, 1}));
}

TEST(WGList, MoveRemovesThenInsertsAtTheNewIndex)
{
    struct Case {
        std::vector<int> start;
        int item;
        int newIndex;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, 3, 0, {3, 1, 2}}, // the last becomes the first
        {{1, 2, 3}, 1, 2, {2, 3, 1}}, // index counts after the removal
        {{1, 2, 3}, 9, 1, {1, 9, 2, 3}}, // an absent item is inserted
        {{1, 2, 1}, 1, 2, {2, 1, 1}}, // only the first equal item moves
    };
    for (const Case &c : cases) {
        IWGListPtr<int> list = TWGList<int>::Create();
        // Assigning through the returned reference sets the start state directly, without going
        // through Add.
        list->GetList() = c.start;
        list->Move(c.item, c.newIndex);
        EXPECT_EQ(itemsOf(list), c.expected) << "item " << c.item << " to " << c.newIndex;
    }
}

TEST(WGList, IndexOutOfRangeRaisesAndLeavesTheListUnchanged)
{
    // The bounds fit the three items built in the loop. Moving the present 2 leaves two items, so
    // index 3 is already too far; the absent 9 removes nothing, so 3 would still be valid and 4 is
    // the first bad index.
    const std::pair<const char *, std::function<void(IWGList<int> &)>> cases[] = {
        {"Delete(-1)", [](IWGList<int> &l) { l.Delete(-1); }},
        {"Delete(count)", [](IWGList<int> &l) { l.Delete(3); }},
        {"Insert(-1)", [](IWGList<int> &l) { l.Insert(-1, 0); }},
        {"Insert(count+1)", [](IWGList<int> &l) { l.Insert(4, 0); }},
        {"GetItem(count)", [](IWGList<int> &l) { l.GetItem(3); }},
        {"GetItem(-1)", [](IWGList<int> &l) { l.GetItem(-1); }},
        {"Move present item to count", [](IWGList<int> &l) { l.Move(2, 3); }},
        {"Move absent item to count+1", [](IWGList<int> &l) { l.Move(9, 4); }},
    };
    for (const auto &[name, operation] : cases) {
        IWGListPtr<int> list = listOf({1, 2, 3});
        EXPECT_THROW(operation(*list), std::out_of_range) << name;
        // A Move that took the item out before checking the index would throw as expected but lose
        // the item, which this comparison catches.
        EXPECT_EQ(itemsOf(list), (std::vector<int>{1, 2, 3})) << name;
    }
}

TEST(WGList, InsertAndDeleteAtTheEdges)
{
    IWGListPtr<int> list = listOf({2});
    list->Insert(0, 1);
    // An index equal to the count is valid for Insert and appends, whereas Delete and GetItem
    // reject it.
    list->Insert(2, 3);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{1, 2, 3}));
    list->Delete(2);
    list->Delete(0);
    EXPECT_EQ(itemsOf(list), (std::vector<int>{2}));
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(list->IsEmpty());
}

TEST(WGList, GetListIsTheLiveInnerList)
{
    IWGListPtr<int> list = listOf({1});
    list->GetList().push_back(2);
    EXPECT_EQ(list->GetCount(), 2);
    list->Add(3);
    EXPECT_EQ(list->GetList().size(), 3u);
}

TEST(WGList, SharedPointersCompareByIdentityAndAreReleasedWithTheList)
{
    // Two separate objects with the same text, so a comparison of the pointed-to strings would
    // give a different answer from a comparison of the pointers.
    auto first = std::make_shared<QString>(QStringLiteral("x"));
    auto equalText = std::make_shared<QString>(QStringLiteral("x"));
    {
        IWGListPtr<std::shared_ptr<QString>> list = TWGList<std::shared_ptr<QString>>::Create();
        list->Add(first);
        EXPECT_FALSE(list->Contains(equalText));
        EXPECT_EQ(list->Remove(equalText), -1);
        // One owner is the local variable and the other is the list; the count drops back to 1
        // once the list goes out of scope.
        EXPECT_EQ(first.use_count(), 2);
    }
    EXPECT_EQ(first.use_count(), 1);
}

TEST(WGList, TextsCompareByValue)
{
    IWGListPtr<QString> list = TWGList<QString>::Create();
    list->Add(QStringLiteral("Brief"));
    EXPECT_TRUE(list->Contains(QStringLiteral("Brief")));
    EXPECT_FALSE(list->Contains(QStringLiteral("brief")));
}
