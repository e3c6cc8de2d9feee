/*
 * Checks the listing record NET_FILE_INFO: its default values, that a copy takes the nested
 * children along, the order used to sort a listing, and which kinds count as folders. Entry()
 * builds the small records that the tests compare.
 */
#include "remote/engine/orvEntry.h"

#include "WxPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using orv::NET_FILE_INFO;

NET_FILE_INFO Entry(const char* name, int kind, int64_t size = 0)
{
    NET_FILE_INFO e;
    e.m_strName = name;
    e.m_nKind = kind;
    e.m_nSize = size;
    return e;
}

TEST(Entry, DefaultRecord)
{
    const NET_FILE_INFO e;
    EXPECT_EQ(e.m_nKind, orv::KindFile);
    EXPECT_EQ(e.m_nSize, 0);
    EXPECT_FALSE(e.m_dtTime.IsValid());
    EXPECT_TRUE(e.m_strDate.empty());
    EXPECT_TRUE(e.m_strChecksum.empty());
    EXPECT_TRUE(e.m_children.empty());
}

TEST(Entry, CopiesOwnTheWholeSubtree)
{
    auto source = std::make_unique<NET_FILE_INFO>(Entry("top", orv::KindFolder));
    NET_FILE_INFO child = Entry("child", orv::KindFolder);
    child.m_children.push_back(Entry("grandchild", orv::KindFile, 5));
    source->m_children.push_back(child);

    NET_FILE_INFO copy(*source);
    // The target already holds three children, so assignment has to replace its list and not add
    // to it. The source is then changed two levels down and destroyed, and both copies must still
    // show the old grandchild.
    NET_FILE_INFO assigned = Entry("x", 7);
    assigned.m_children.resize(3);
    assigned = *source;
    source->m_children.front().m_children.front().m_strName = "changed";
    source.reset();
    for (const NET_FILE_INFO* e : {&copy, &assigned}) {
        ASSERT_EQ(e->m_children.size(), 1u);
        ASSERT_EQ(e->m_children.front().m_children.size(), 1u);
        EXPECT_EQ(e->m_children.front().m_children.front().m_strName, "grandchild");
    }
}

TEST(Entry, ListingOrderPutsKindsFirstInEveryColumn)
{
    std::vector<NET_FILE_INFO> entries = {
        Entry("b", orv::KindFile, 1), Entry("A", orv::KindLink, 9),  Entry("c", orv::KindFolder, 3),
        Entry("a", orv::KindFile, 2), Entry("z", orv::KindFolder, 0), Entry("B", orv::KindLink, 4),
    };
    // The same vector is sorted again each time, so one result is the starting order of the next.
    const auto order = [&](int column) {
        std::stable_sort(entries.begin(), entries.end(), orv::EntrySortOrder{column});
        wxString names;
        for (const auto& e : entries)
            names += e.m_strName;
        return names;
    };
    // Folders come before links and links before files in both directions. Columns 0 and 4 sort by
    // name up and down, 1 and 5 by size. Size ascending gives z(0) c(3), then B(4) A(9), then b(1)
    // a(2).
    EXPECT_EQ(order(0), "czABab");
    EXPECT_EQ(order(4), "zcBAba");
    EXPECT_EQ(order(1), "zcBAba");
    EXPECT_EQ(order(5), "czABab");

    // Names that differ only in case are equal, so neither may come first; true both ways would
    // break the ordering std::stable_sort requires.
    const NET_FILE_INFO upper = Entry("README", 7), lower = Entry("Readme", 7);
    EXPECT_FALSE(orv::CompareEntries(upper, lower, 0));
    EXPECT_FALSE(orv::CompareEntries(lower, upper, 0));

    // A record without a valid time sorts before even the epoch in column 2 and after it in column
    // 6.
    NET_FILE_INFO unset = Entry("u", 7), epoch = Entry("e", 7);
    epoch.m_dtTime = wxDateTime(static_cast<time_t>(0));
    EXPECT_TRUE(orv::CompareEntries(unset, epoch, 2));
    EXPECT_FALSE(orv::CompareEntries(epoch, unset, 2));
    EXPECT_TRUE(orv::CompareEntries(epoch, unset, 6));

    // The type text compares without case: by bytes "Folder" would come before "file".
    NET_FILE_INFO file = Entry("f", 7), folder = Entry("d", 7);
    file.m_strType = "file";
    folder.m_strType = "Folder";
    EXPECT_TRUE(orv::CompareEntries(file, folder, 3));
    EXPECT_TRUE(orv::CompareEntries(folder, file, 7));
}

TEST(Entry, FolderKinds)
{
    for (int kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(orv::IsFolderKind(kind), kind == 3 || kind == 6) << kind;
}

} // namespace
