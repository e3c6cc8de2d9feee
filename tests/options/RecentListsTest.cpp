/*
 * Checks how two program copies' recent lists are merged against the list both started from, and
 * that the merge is cut to the saved length. The first test writes lists as blank-separated text,
 * which List turns into arrays and Text joins back for comparison. The second builds full arrays
 * directly, since what matters there is which entries fall off the end.
 */
#include "options/tdxRecentLists.h"

#include <gtest/gtest.h>
#include <wx/tokenzr.h>

namespace {

// A list written as paths joined by blanks, newest first.
wxArrayString List(const wxString& text)
{
    // Blank-only delimiters make the tokenizer skip empty tokens, so L"" becomes an empty list,
    // not a list with one empty path.
    return wxStringTokenize(text, L" ");
}

wxString Text(const wxArrayString& list)
{
    // The '\0' escape character turns escaping off, so the paths come back exactly as they are.
    return wxJoin(list, ' ', '\0');
}

TEST(RecentLists, TwoCopiesListsMergeNewestFirstWithoutRepeats)
{
    struct {
        const char* name;
        const wchar_t* base;
        const wchar_t* mine;
        const wchar_t* theirs;
        const wchar_t* merged;
    } const cases[] = {
        {"each copy opened its own", L"", L"hy1", L"hx1", L"hy1 hx1"},
        {"the other left it alone", L"a b c", L"d a b c", L"a b c", L"d a b c"},
        {"this one left it alone", L"a b c", L"a b c", L"y a b c", L"y a b c"},
        {"both added", L"a b c", L"x a b c", L"y a b c", L"x y a b c"},
        {"the same path added by both", L"a b", L"x a b", L"x a b", L"x a b"},
        {"an older path put in front", L"a b c", L"x a b c", L"c a b", L"x c a b"},
        {"a path this one dropped", L"a b c", L"a c", L"y a b c", L"y a c"},
        {"a path the other dropped", L"a b c", L"x a b c", L"b c", L"x b c"},
        {"dropped, then put in front by the other", L"a b c", L"a c", L"b a c", L"b a c"},
        {"a hand-made repeat", L"a", L"x a", L"y y a", L"x y a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(tdxrecent::MergeRecent(List(c.base), List(c.mine), List(c.theirs), 50)), c.merged) << c.name;
}

TEST(RecentLists, TheMergedListKeepsTheUsualLength)
{
    wxArrayString base;
    for (int i = 0; i < 50; ++i)
        base.Add(wxString::Format(L"p%d", i));
    // Each copy adds one path and loses p49, so both stay at 50. The merge holds mine, theirs and
    // p0 to p48, which is 51, and the limit drops p48.
    wxArrayString mine = base, theirs = base;
    mine.Insert(L"mine", 0);
    mine.RemoveAt(50);
    theirs.Insert(L"theirs", 0);
    theirs.RemoveAt(50);
    const wxArrayString merged = tdxrecent::MergeRecent(base, mine, theirs, tdxrecent::kSavedHistoryLength);
    ASSERT_EQ(merged.size(), 50u);
    EXPECT_EQ(merged[0], L"mine");
    EXPECT_EQ(merged[1], L"theirs");
    EXPECT_EQ(merged[49], L"p47");
}

} // namespace
