/*
 * Drives the two byte comparers over buffers and files and checks the difference records they
 * leave in a tdxResult. CCompareLornText writes to a list attached with SetList, while
 * tdxCompareLorn brings its own. The compare mode in the fake owner's session decides which of
 * them cuts off a common start and end, so a test sets the mode before it compares. Records turns
 * the list back into plain values for the checks. Further tests cover word positions, refused
 * memory and files that shrink while open.
 */
#include "EngineFakes.h"
#include "engine/bytes/CCompareLornText.h"
#include "engine/bytes/tdxCompareLorn.h"
#include "engine/file/tdxReadOnlyFile.h"
#include "engine/model/tdxResult.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One difference: first and last position on side 1, then on side 2, counted from 1 with both ends
// included. A pair of zeros means that the side has no bytes there. The kind is 'c' for changed,
// 'a' for bytes only on side 2 and 'd' for bytes only on side 1.
struct Rec {
    int f1, l1, f2, l2;
    char kind;
    bool operator==(const Rec&) const = default;
};

// Lets gtest print a record when two lists differ.
std::ostream& operator<<(std::ostream& os, const Rec& r)
{
    return os << r.kind << ' ' << r.f1 << '-' << r.l1 << ' ' << r.f2 << '-' << r.l2;
}

// The records of a list, without the all-zero terminator.
std::vector<Rec> Records(tdxResult& list, bool* terminated = nullptr)
{
    std::vector<Rec> v;
    if (terminated)
        *terminated = false;
    for (bool ok = list.First(); ok && list.GetCurrent(); ok = list.Next(false) != nullptr) {
        const stDiffHunk* h = list.GetCurrent();
        // The terminator is skipped and the walk goes on, so a record that wrongly followed it
        // would still show up in the result.
        if (h->m_nKind == 0) {
            if (terminated)
                *terminated = true;
            continue;
        }
        v.push_back({h->m_nFirst1, h->m_nLast1, h->m_nFirst2, h->m_nLast2, char(h->m_nKind)});
    }
    return v;
}

// Points into the string without a copy. A temporary such as U("abc") lives to the end of the full
// expression, so the pointer must not be kept beyond the call it is passed to.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct Fixture : ::testing::Test {
    tdxtest::FakeApp app;
    tdxtest::FakeOwner owner;
    // The comparers read the mode through their owner, so this comes before the compare.
    void Mode(int m) { owner.m_session.m_nCompareMode = m; }
};

struct BufferCase {
    const char* name;
    std::string a, b;
    std::vector<Rec> want;
    int equal;
};

} // namespace

using ByteComparer = Fixture;

TEST_F(ByteComparer, BuffersWithoutTrimming)
{
    // Neither comparer trims in mode 5, so the positions below count from the start of the
    // buffers.
    Mode(5);
    const std::string longA(600, 'x');
    std::string longB = longA;
    longB[300] = 'y';
    longB[599] = 'z';
    // Index 300 is position 301. A tail on one side is 'a' or 'd', with zeros for the shorter
    // side. If the difference reaches the end of the shorter buffer, the tail joins it: "abX"
    // against "abcdef" gives 3-3 against 3-6 as one 'c'.
    const BufferCase cases[] = {
        {"long, runs inside equal stretches", longA, longB, {{301, 301, 301, 301, 'c'}, {600, 600, 600, 600, 'c'}}, 598},
        {"equal", "abcdef", "abcdef", {}, 6},
        {"first byte", "Xbcdef", "abcdef", {{1, 1, 1, 1, 'c'}}, 5},
        {"middle run", "abXYef", "abcdef", {{3, 4, 3, 4, 'c'}}, 4},
        {"last byte", "abcdeX", "abcdef", {{6, 6, 6, 6, 'c'}}, 5},
        {"two runs", "XbcYef", "abcdef", {{1, 1, 1, 1, 'c'}, {4, 4, 4, 4, 'c'}}, 4},
        {"shorter first", "abc", "abcdef", {{0, 0, 4, 6, 'a'}}, 3},
        {"shorter second", "abcdef", "abc", {{4, 6, 0, 0, 'd'}}, 3},
        {"differing into the tail", "abX", "abcdef", {{3, 3, 3, 6, 'c'}}, 2},
        {"differing into the tail, swapped", "abcdef", "abX", {{3, 6, 3, 3, 'c'}}, 2},
    };
    for (const auto& c : cases) {
        tdxResult list(&owner);
        CCompareLornText cmp(&owner);
        cmp.SetList(&list);
        ASSERT_EQ(cmp.CompareBuffers(U(c.a), int(c.a.size()), U(c.b), int(c.b.size()), true), 1) << c.name;
        bool term = false;
        EXPECT_EQ(Records(list, &term), c.want) << c.name;
        // The terminator is written even when the buffers are equal and no record comes before it.
        EXPECT_TRUE(term) << c.name;
        EXPECT_EQ(cmp.GetEqualCount(), c.equal) << c.name;
    }
}

TEST_F(ByteComparer, TrimsInItsOwnModeOnly)
{
    // The common start "ab" has 2 bytes and the common end "def" has 3, so trimming leaves just X
    // against Y.
    const std::string a = "abXdef", b = "abYdef";
    for (int mode : {3, 6}) {
        Mode(mode);
        tdxResult list(&owner);
        CCompareLornText text(&owner);
        text.SetList(&list);
        tdxCompareLorn bin(&owner);
        ASSERT_EQ(text.CompareBuffers(U(a), 6, U(b), 6, true), 1);
        ASSERT_EQ(bin.CompareBuffers(U(a), 6, U(b), 6, true), 1);
        const bool textTrims = mode == 3, binTrims = mode == 6;
        EXPECT_EQ(list.m_nLineOffset, textTrims ? 2 : 0);
        EXPECT_EQ(bin.GetList()->m_nLineOffset, binTrims ? 2 : 0);
        EXPECT_EQ(bin.GetList()->m_nSuffixLength, binTrims ? 3 : 0);
        // The list moves positions by the prefix only in mode 3.
        EXPECT_EQ(Records(list), (std::vector<Rec>{{3, 3, 3, 3, 'c'}})) << mode;
        // The binary comparer's list is not shifted back: in mode 6 the difference stands at 1,
        // counted from the trimmed start. The equal count still includes what was trimmed, 2 + 3 =
        // 5.
        EXPECT_EQ(Records(*bin.GetList()), (std::vector<Rec>{binTrims ? Rec{1, 1, 1, 1, 'c'} : Rec{3, 3, 3, 3, 'c'}}))
            << mode;
        EXPECT_EQ(text.GetEqualCount(), 5);
        EXPECT_EQ(bin.GetEqualCount(), 5);
    }
}

TEST_F(ByteComparer, EqualBuffersInTrimModeKeepOneByte)
{
    Mode(3);
    tdxResult list(&owner);
    CCompareLornText cmp(&owner);
    cmp.SetList(&list);
    ASSERT_EQ(cmp.CompareBuffers(U("abcdef"), 6, U("abcdef"), 6, true), 1);
    bool term = false;
    EXPECT_TRUE(Records(list, &term).empty());
    EXPECT_TRUE(term);
    // The one entry is the terminator. The trim stops at 5 of the 6 bytes so that something is
    // left to compare, and that last byte still counts as equal.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.m_nLineOffset, 5);
    EXPECT_EQ(cmp.GetEqualCount(), 6);
}

TEST_F(ByteComparer, EmptyOrNullInputsFailWithoutTouchingTheList)
{
    Mode(5);
    tdxResult list(&owner);
    // A record put in by hand: if a failing call cleared the list or added to it, the count at the
    // end would not be 1.
    list.AddFields(1, 1, 1, 1, 'c');
    CCompareLornText cmp(&owner);
    EXPECT_EQ(cmp.CompareBuffers(U("a"), 1, U("a"), 1, true), 0); // no list attached
    cmp.SetList(&list);
    EXPECT_EQ(cmp.CompareBuffers(U(""), 0, U("abc"), 3, true), 0);
    EXPECT_EQ(cmp.CompareBuffers(nullptr, 3, U("abc"), 3, true), 0);
    EXPECT_EQ(cmp.CompareWide(U("a"), 1, U("ab"), 2, true), 0); // half a unit
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ByteComparer, WideBuffersCompareEvenBytesInUnits)
{
    Mode(5);
    tdxResult list(&owner);
    CCompareLornText cmp(&owner);
    cmp.SetList(&list);
    // Units 2 and 4 differ in their even byte; unit 3 only in its odd byte.
    const std::string a("a\0b\0c\1d\0", 8), b("a\0x\0c\0y\0e\0", 10);
    // Lengths are given in bytes and positions come back in two-byte units. Unit 4 differs and is
    // the last one of a, so unit 5 of b joins it as 4-4 against 4-5. Units 1 and 3 make up the
    // equal count of 2.
    ASSERT_EQ(cmp.CompareWide(U(a), 8, U(b), 10, true), 1);
    EXPECT_EQ(Records(list), (std::vector<Rec>{{2, 2, 2, 2, 'c'}, {4, 4, 4, 5, 'c'}}));
    EXPECT_EQ(cmp.GetEqualCount(), 2);
}

TEST_F(ByteComparer, RefusedRecordFailsAndFreesTheReserve)
{
    Mode(5);
    app.m_bGrant = false; // the first record always asks, and is refused
    tdxResult list(&owner);
    CCompareLornText cmp(&owner);
    cmp.SetList(&list);
    // The reserve is there before the compare, so its absence afterwards is due to the refusal.
    ASSERT_TRUE(cmp.HasReserve());
    EXPECT_EQ(cmp.CompareBuffers(U("aXc"), 3, U("abc"), 3, true), 0);
    EXPECT_FALSE(cmp.HasReserve());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsOutOfMemory());
}

TEST_F(ByteComparer, FilesSmallTable)
{
    Mode(5);
    // Two empty files compare as equal and return 1, whereas CompareBuffers returns 0 for an empty
    // buffer.
    const BufferCase cases[] = {
        {"equal", "hello", "hello", {}, 5},
        {"both empty", "", "", {}, 0},
        {"first empty", "", "abc", {{0, 0, 1, 3, 'a'}}, 0},
        {"first byte", "Xello", "hello", {{1, 1, 1, 1, 'c'}}, 4},
        {"middle", "heXlo", "hello", {{3, 3, 3, 3, 'c'}}, 4},
        {"last", "hellX", "hello", {{5, 5, 5, 5, 'c'}}, 4},
        {"longer first", "hello!!", "hello", {{6, 7, 0, 0, 'd'}}, 5},
    };
    tdxtest::TempDir dir;
    for (const auto& c : cases) {
        tdxCompareLorn cmp(&owner);
        const wxString p1 = wxString::FromUTF8(dir.write("a", c.a)), p2 = wxString::FromUTF8(dir.write("b", c.b));
        ASSERT_EQ(cmp.CompareFiles(p1.wc_str(), p2.wc_str()), 1) << c.name;
        EXPECT_EQ(Records(*cmp.GetList()), c.want) << c.name;
        EXPECT_EQ(cmp.GetEqualCount(), c.equal) << c.name;
    }
}

TEST_F(ByteComparer, FilesAcrossReadBlocksAndMissingFiles)
{
    Mode(3); // files are never trimmed, and an earlier trim must not shift them
    tdxtest::TempDir dir;
    // The two changed bytes have the indexes 0xFFFF and 0x10000, on either side of the 64 KiB
    // mark. They have to come out as one run, not as two records that meet there.
    std::string a(0x10000 + 10, 'q'), b = a;
    b[0x10000 - 1] = 'r';
    b[0x10000] = 'r';
    tdxResult list(&owner);
    CCompareLornText cmp(&owner);
    cmp.SetList(&list);
    // Leaves a prefix of 2 in the list. If the file compare did not reset it, the records below
    // would be shifted by 2.
    ASSERT_EQ(cmp.CompareBuffers(U("abXdef"), 6, U("abYdef"), 6, true), 1);
    const wxString p1 = wxString::FromUTF8(dir.write("a", a)), p2 = wxString::FromUTF8(dir.write("b", b));
    ASSERT_EQ(cmp.CompareFiles(p1.wc_str(), p2.wc_str()), 1);
    EXPECT_EQ(Records(list), (std::vector<Rec>{{0x10000, 0x10001, 0x10000, 0x10001, 'c'}}));
    EXPECT_EQ(cmp.GetEqualCount(), int(a.size()) - 2);

    const wxString missing = wxString::FromUTF8(dir.file("none"));
    EXPECT_EQ(cmp.CompareFiles(p1.wc_str(), missing.wc_str()), 0);
    EXPECT_EQ(list.GetCount(), 0); // cleared before the files are opened
    EXPECT_EQ(cmp.CompareFiles(nullptr, p1.wc_str()), 0);
}

TEST_F(ByteComparer, DelimitersAndWords)
{
    for (char c : std::string(" .,:;!?_-+=*/\\`~@#$%^&()[]{}\"'<>|"))
        EXPECT_TRUE(tdxByteComparer::IsDelimiter(uint8_t(c))) << c;
    EXPECT_TRUE(tdxByteComparer::IsDelimiter(0));
    // Letters and digits belong to words, and so do the tab and the line break.
    for (char c : std::string("aZ09\t\n"))
        EXPECT_FALSE(tdxByteComparer::IsDelimiter(uint8_t(c))) << int(c);

    Mode(5);
    CCompareLornText cmp(&owner);
    const std::string s = "ab,cd ef";
    ASSERT_EQ(cmp.CompareBuffers(U(s), 8, U(s), 8, false), 1);
    // One entry for each byte, each naming its own position. ExtendWord takes an index into this
    // array from 0, while the entries count from 1, so index 6 is the 'e' at position 7.
    cmp.SetWordPositions({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8});
    int32_t end = -1;
    ASSERT_TRUE(cmp.ExtendWord(U(s), 8, cmp.GetPositionsA(), 0, &end));
    EXPECT_EQ(end, 1); // "ab"
    ASSERT_TRUE(cmp.ExtendWord(U(s), 8, cmp.GetPositionsA(), 2, &end));
    EXPECT_EQ(end, 2); // "," alone
    ASSERT_TRUE(cmp.ExtendWord(U(s), 8, cmp.GetPositionsA(), 6, &end));
    EXPECT_EQ(end, 7); // "ef" up to the array's end
    // Nothing follows the last entry, so there is no word to extend.
    EXPECT_FALSE(cmp.ExtendWord(U(s), 8, cmp.GetPositionsA(), 7, &end));
}

TEST_F(ByteComparer, ResyncWordsRealignsTheShorterWord)
{
    Mode(5);
    CCompareLornText cmp(&owner);
    // Side A holds "xy abc"; side B's entries name "abc" where A's name only "xy".
    const std::string a = "xy abc!", b = "abc xy!";
    ASSERT_EQ(cmp.CompareBuffers(U(a), 7, U(b), 7, false), 1);
    // In A the letters of "abc" are at positions 4 to 6. The word "xy" fills two entries and "abc"
    // three, so A is the side to be moved, and its first three entries change from 1, 2, 3 to 4,
    // 5, 6.
    cmp.SetWordPositions({1, 2, 3, 7, 7}, {1, 2, 3, 4, 5});
    cmp.ResyncWords(5);
    // B's first word "abc" (3 entries) is looked for in A and found at 4.
    EXPECT_EQ(cmp.GetPositionsA(), (std::vector<int32_t>{4, 5, 6, 7, 7}));
    EXPECT_EQ(cmp.GetPositionsB(), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    int32_t found = 0;
    // The word is given by its start and length, the window by its first and last position.
    EXPECT_TRUE(tdxByteComparer::FindWord(U(b), 7, 1, 0, U(a), 7, 3, 4, &found));
    EXPECT_EQ(found, 3); // an empty word finds the window start
    EXPECT_FALSE(tdxByteComparer::FindWord(U(b), 7, 1, 3, U(a), 7, 1, 2, &found)); // window too small
}

TEST_F(ByteComparer, BinaryComparerOwnsItsListAndAbortsCleanly)
{
    Mode(6);
    tdxCompareLorn cmp(&owner);
    ASSERT_NE(cmp.GetList(), nullptr);
    EXPECT_FALSE(cmp.IsSwapped());
    ASSERT_EQ(cmp.CompareBuffers(U("abcdefg"), 7, U("abc"), 3, true), 1);
    // The comparer swaps the sides when the first buffer is the longer one, here 7 against 3.
    EXPECT_TRUE(cmp.IsSwapped());
    // The abort gives up the reserve, empties the list and sets the out-of-memory state in one
    // call.
    EXPECT_EQ(cmp.AbortOutOfMemory(), 88);
    EXPECT_TRUE(cmp.IsOutOfMemory());
    EXPECT_FALSE(cmp.HasReserve());
    EXPECT_EQ(cmp.GetList()->GetCount(), 0);
}

TEST_F(ByteComparer, ResyncWordsStaysInsideHostilePositions)
{
    Mode(5);
    CCompareLornText cmp(&owner);
    const std::string a = "ab cd", b = "abcdefgh";
    ASSERT_EQ(cmp.CompareBuffers(U(a), 5, U(b), 8, false), 1);
    // Zero, negative and far too large positions, arrays longer than the text, and an empty one.
    // Each is paired with each, so the two sides also differ in length.
    const std::vector<std::vector<int32_t>> arrays = {
        {0, 100, -5, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {-1}, {}, {8, 7, 6, 5, 4, 3, 2, 1}};
    for (const auto& pa : arrays)
        for (const auto& pb : arrays) {
            cmp.SetWordPositions(pa, pb);
            // One more than the longer array, so the count passed in cannot be what keeps the
            // accesses inside.
            cmp.ResyncWords(int32_t(std::max(pa.size(), pb.size())) + 1);
            EXPECT_EQ(cmp.GetPositionsA().size(), pa.size());
            EXPECT_EQ(cmp.GetPositionsB().size(), pb.size());
        }
}

TEST_F(ByteComparer, FileThatShrinksAfterItWasOpenedFailsTheCompare)
{
    Mode(5);
    tdxtest::TempDir dir;
    const std::string a = dir.write("a", std::string(300000, 'a')), b = dir.write("b", std::string(300000, 'a'));
    for (const auto& [shrink, to] : {std::pair<std::string, off_t>{a, 100000}, {b, 0}}) {
        tdxReadOnlyFile f1, f2;
        ASSERT_TRUE(f1.OpenBytes(a));
        ASSERT_TRUE(f2.OpenBytes(b));
        // Cut after opening, so the compare starts with a size that no longer holds. The first
        // round leaves part of the first file, the second leaves nothing of the second.
        ASSERT_EQ(::truncate(shrink.c_str(), to), 0);
        tdxCompareLorn cmp(&owner);
        EXPECT_EQ(cmp.CompareOpenFiles(f1, f2), 0);
        EXPECT_EQ(cmp.GetList()->GetCount(), 0);
        // Both files get their full length back, because the next round opens them again.
        dir.write("a", std::string(300000, 'a'));
        dir.write("b", std::string(300000, 'a'));
    }
    // The longer file losing its tail: the tail cannot be reported.
    dir.write("b", std::string(300010, 'a'));
    tdxReadOnlyFile f1, f2;
    ASSERT_TRUE(f1.OpenBytes(a));
    ASSERT_TRUE(f2.OpenBytes(b));
    // The 300000 bytes the files share are intact; only the tail is short, 5 bytes where 10 were
    // there at opening.
    ASSERT_EQ(::truncate(b.c_str(), 300005), 0);
    tdxCompareLorn cmp(&owner);
    EXPECT_EQ(cmp.CompareOpenFiles(f1, f2), 0);
}
