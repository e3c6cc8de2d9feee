/*
 * Checks a doubly linked list that takes its nodes from blocks and keeps freed nodes on a free
 * list. The tests read the list's own pointers: Blocks counts the blocks it holds, and Walk
 * compares the links, the tail and the count while copying the elements out. The cases cover
 * linking, reuse of nodes, release of memory once the list is empty, searching, and the lifetime
 * of elements.
 */
#include "options/tdxList.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <memory>
#include <vector>

namespace {

using StringList = tdxList<wxString, wxString const&>;

// Follows the chain of blocks from m_pBlockList through m_pPrev; an empty chain gives 0.
template <typename L>
int Blocks(const L& list)
{
    int n = 0;
    for (auto* p = list.m_pBlockList; p; p = p->m_pPrev)
        ++n;
    return n;
}

// Checks on the way forward that m_pPrev names the node just left, so a broken back link is found
// too. The last node visited must be the tail, nullptr for an empty list.
template <typename L>
std::vector<wxString> Walk(const L& list)
{
    std::vector<wxString> out;
    const typename L::Node* pLast = nullptr;
    for (auto* p = list.m_pHead; p; p = p->m_pNext) {
        EXPECT_EQ(p->m_pPrev, pLast);
        pLast = p;
        out.push_back(p->m_data);
    }
    EXPECT_EQ(list.m_pTail, pLast);
    EXPECT_EQ(static_cast<size_t>(list.m_nCount), out.size());
    return out;
}

TEST(List, LinksAtBothEndsAndBeforeAPosition)
{
    StringList list(10);
    list.AddTail("b");
    auto* pC = list.AddTail("c");
    list.AddHead("a");
    list.InsertBefore(pC, "b2");
    // A null position means the head: "first" goes before "a", and "zero" then goes before
    // "first".
    list.InsertBefore(nullptr, "first");
    list.InsertBefore(list.m_pHead, "zero");
    EXPECT_EQ(Walk(list), (std::vector<wxString>{"zero", "first", "a", "b", "b2", "c"}));

    EXPECT_EQ(list.RemoveHead(), "zero");
    EXPECT_EQ(list.RemoveTail(), "c");
    list.RemoveAt(list.m_pHead->m_pNext); // "a"
    // Removing at a null position changes nothing.
    list.RemoveAt(nullptr);
    EXPECT_EQ(Walk(list), (std::vector<wxString>{"first", "b", "b2"}));
}

TEST(List, BlocksAndFreeList)
{
    // A block size below 1 becomes 1, so two elements need two blocks.
    for (int nSize : {0, -5}) {
        StringList tiny(nSize);
        EXPECT_EQ(tiny.m_nBlockSize, 1);
        tiny.AddTail("x");
        tiny.AddTail("y");
        EXPECT_EQ(Blocks(tiny), 2);
    }

    // No block is taken before the first element; ten elements then fill one block exactly and
    // leave the free list empty.
    StringList list(10);
    EXPECT_EQ(Blocks(list), 0);
    StringList::Node* nodes[10];
    for (int i = 0; i < 10; ++i)
        nodes[i] = list.AddTail(wxString::Format("%d", i));
    EXPECT_EQ(Blocks(list), 1);
    EXPECT_EQ(list.m_pFreeList, nullptr);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(nodes[i], nodes[i - 1] + 1); // a block is used in address order

    // A freed node is reused before a new block is taken.
    list.RemoveAt(nodes[4]);
    EXPECT_EQ(list.AddTail("again"), nodes[4]);
    EXPECT_EQ(Blocks(list), 1);
    list.AddTail("11th");
    EXPECT_EQ(Blocks(list), 2);
    EXPECT_EQ(list.m_nCount, 11);
}

TEST(List, EmptiedListHoldsNoMemory)
{
    enum class How { At, Head, Tail };
    // Each way of removing must give the blocks back with the last element, and the list must be
    // usable again afterwards.
    for (How how : {How::At, How::Head, How::Tail}) {
        StringList list(10);
        list.AddTail("a");
        list.AddTail("b");
        for (int i = 0; i < 2; ++i) {
            if (how == How::At)
                list.RemoveAt(list.m_pTail);
            else if (how == How::Head)
                list.RemoveHead();
            else
                list.RemoveTail();
        }
        EXPECT_EQ(list.m_nCount, 0);
        EXPECT_EQ(list.m_pHead, nullptr);
        EXPECT_EQ(list.m_pTail, nullptr);
        EXPECT_EQ(list.m_pFreeList, nullptr);
        EXPECT_EQ(list.m_pBlockList, nullptr);
        list.AddHead("fresh");
        EXPECT_EQ(Blocks(list), 1);
        EXPECT_EQ(Walk(list), std::vector<wxString>{"fresh"});
    }
}

TEST(List, RemoveFromEmptyGivesTheDefaultElement)
{
    StringList list(10);
    EXPECT_EQ(list.RemoveHead(), wxString());
    EXPECT_EQ(list.RemoveTail(), wxString());
    EXPECT_EQ(list.m_nCount, 0);
    // For int the default element is 0.
    tdxList<int, int> ints(10);
    EXPECT_EQ(ints.RemoveTail(), 0);
}

TEST(List, Find)
{
    StringList list(10);
    EXPECT_EQ(list.Find("a"), nullptr);
    auto* p1 = list.AddTail("a");
    list.AddTail("b");
    auto* p3 = list.AddTail("a");
    EXPECT_EQ(list.Find("a"), p1);
    // The search starts after the given node, so passing the last match finds the next one.
    EXPECT_EQ(list.Find("a", p1), p3);
    EXPECT_EQ(list.Find("a", p3), nullptr);
    EXPECT_EQ(list.Find("A"), nullptr); // case counts
    EXPECT_EQ(list.Find(""), nullptr);
}

// Elements are constructed when linked and destroyed when unlinked or the list goes.
TEST(List, ElementLifetimes)
{
    // One reference here and five in the list make 6. After RemoveAt and RemoveTail the list holds
    // three, and "taken" and "shared" bring the count to 5.
    auto shared = std::make_shared<int>(7);
    {
        tdxList<std::shared_ptr<int>> list(3);
        for (int i = 0; i < 5; ++i)
            list.AddTail(shared);
        EXPECT_EQ(shared.use_count(), 6);
        list.RemoveAt(list.m_pHead);
        std::shared_ptr<int> taken = list.RemoveTail();
        EXPECT_EQ(shared.use_count(), 5);
        taken.reset();
        list.RemoveAll();
        EXPECT_EQ(shared.use_count(), 1);
        EXPECT_EQ(list.m_pBlockList, nullptr);
        // Two elements are left in the list on purpose, for its destructor to release.
        list.AddTail(shared);
        list.AddTail(shared);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

} // namespace
