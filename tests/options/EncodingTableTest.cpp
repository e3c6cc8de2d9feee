/*
 * Checks the encoding table and the lookups built on it. Ids run from 2 to 166, a row with id 0
 * ends the table, and a text lookup answers with an id, or 0 when nothing matches. The same ids,
 * names and display texts come back in several tests, so a row moved, added or dropped fails more
 * than one of them. The tests open the converters through ICU itself, so the ICU in use must know
 * the names.
 */
#include "options/tdxEncodingTable.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <set>

namespace {

TEST(EncodingTable, RowsRunFromTwoToOneHundredSixtySixThenEnd)
{
    const stEncodingInfo* p = GetEncodingTable();
    int nExpected = 2;
    // ASSERT ends the test at the first wrong id, so nExpected stays in step with the row. After
    // id 166 it stands at 167.
    for (; p->m_nId != 0; ++p)
        ASSERT_EQ(p->m_nId, nExpected++);
    EXPECT_EQ(nExpected, 167);
}

TEST(EncodingTable, EveryConverterNameOpensInIcu)
{
    std::set<wxString> names;
    for (const stEncodingInfo* p = GetEncodingTable(); p->m_nId != 0; ++p) {
        // Id 2 has no converter to open, and id 3 is left out with it. Ids 4 to 166 are 163 rows,
        // and one shared name brings the set to 162.
        if (p->m_nId < 4)
            continue;
        const wxString strName(p->m_pszConverterName);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* pConv = ucnv_open(strName.utf8_str(), &status);
        EXPECT_FALSE(U_FAILURE(status)) << strName << ": " << u_errorName(status);
        if (pConv)
            ucnv_close(pConv);
        names.insert(strName);
        EXPECT_EQ(wxString(p->m_pszCommonName).find_first_of("()"), wxString::npos);
    }
    // Rows 29 and 128 share one converter; every other name is unique.
    EXPECT_EQ(names.size(), 162u);
}

TEST(EncodingTable, LookupsByText)
{
    // The comparison is exact, so "utf-8" finds nothing and gives 0. An empty name is a match and
    // not a failure: it gives id 2.
    struct Case {
        const char* name;
        int nByCommon;
    } cases[] = {{"UTF-8", 4}, {"utf-8", 0}, {"ISO-2022-KR1", 155}, {"", 2}, {"CP57009", 166},
                 {"WIN-1252", 119}, {"CP37-SW", 34}};
    for (const Case& c : cases)
        EXPECT_EQ(GetEncodingIdByCommonName(c.name), c.nByCommon) << c.name;

    // Two rows hold this converter name; the lookup answers with the lower id.
    EXPECT_EQ(GetEncodingIdByConverterName("ibm-1383_P110-1999"), 29);
    EXPECT_EQ(GetEncodingCommonNameByConverterName("ibm-1383_P110-1999"), "GB2312");
    EXPECT_EQ(GetEncodingConverterNameByCommonName("CP37-SW"), "ibm-37_P100-1995,swaplfnl");
    EXPECT_EQ(GetEncodingConverterNameByCommonName("CP1140-SW"), "ibm-1140_P100-1997,swaplfnl");
    EXPECT_EQ(GetEncodingConverterNameByCommonName("nope"), "");
    EXPECT_EQ(GetEncodingConverterName(150), "ISO_2022,locale=ja,version=1");
    EXPECT_EQ(GetEncodingConverterName(166), "ISCII,version=8");
}

TEST(EncodingTable, LookupsByIdOutsideTheTableAreEmpty)
{
    for (int nId : {0, 1, 167, -5}) {
        EXPECT_EQ(GetEncodingCommonName(nId), "") << nId;
        EXPECT_EQ(GetEncodingConverterName(nId), "") << nId;
        EXPECT_EQ(GetEncodingDescription(nId), "") << nId;
    }
    // Id 4 is in the table, so an empty description does not prove that an id is unknown.
    EXPECT_EQ(GetEncodingDescription(4), "");
    EXPECT_EQ(GetEncodingDescription(34), "EBCDIC U.S./Canada - Swapped LF/NL");
    EXPECT_EQ(GetEncodingDescription(90), "EBDIC U.S./Canada + euro");
    EXPECT_EQ(GetEncodingDescription(91), "EBCDIC U.S./Canada + euro - Swapped LF/NL");
    EXPECT_EQ(GetEncodingDescription(13), "Northen European");
}

TEST(EncodingTable, GroupsPartitionTheTable)
{
    // The 99 shows that the call appends and leaves what the vector held.
    std::vector<int> ids{99};
    GetEncodingsOfGroup("Unicode", ids);
    EXPECT_EQ(ids, (std::vector<int>{99, 4, 5, 6, 7, 8}));

    std::vector<int> none;
    GetEncodingsOfGroup("unicode", none);
    EXPECT_TRUE(none.empty());

    std::vector<int> empty;
    GetEncodingsOfGroup("", empty);
    EXPECT_EQ(empty, (std::vector<int>{2, 3}));

    // Ids 2 to 166 make 165 rows, so the seven group sizes must add up to that. A row with a
    // misspelt group would be missing from the sum.
    size_t nTotal = 0;
    for (const char* g : {"", "Unicode", "Western", "East/Central European", "Middle Eastern",
                          "South Asian", "East Asian"}) {
        std::vector<int> v;
        GetEncodingsOfGroup(g, v);
        nTotal += v.size();
        if (wxString(g) == "Western") {
            EXPECT_EQ(v.size(), 59u);
        }
    }
    EXPECT_EQ(nTotal, 165u);
}

TEST(EncodingTable, DisplayListAndParseRoundTrip)
{
    wxArrayString list;
    list.Add("keep");
    BuildEncodingDisplayList(list);
    // The kept entry plus one text for ids 4 to 166. Id 9 therefore stands at index 1 + (9 - 4) =
    // 6.
    ASSERT_EQ(list.size(), 164u);
    EXPECT_EQ(list[0], "keep");
    EXPECT_EQ(list[1], "(UTF-8)");
    EXPECT_EQ(list[6], "(ASCII) - U.S. ASCII");
    EXPECT_EQ(list.Last(), "(CP57009) - ISCII Malayalam");

    std::vector<wxString> texts;
    BuildEncodingDisplayList(texts);
    ASSERT_EQ(texts.size(), 163u);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ParseEncodingDisplayName(texts[i]), static_cast<int>(i) + 4) << texts[i];
}

TEST(EncodingTable, ParseDisplayName)
{
    // The parser drops the first character, takes the text up to ")" and looks it up as a common
    // name. "ASCII" becomes "SCII" and gives 0; "()" leaves an empty name, which is id 2.
    struct Case {
        const char* text;
        int nId;
    } cases[] = {{"(ASCII) - U.S. ASCII", 9},
                 {"(ISO-2022-KR1) - Korean (IBM-25546)", 155},
                 {"ASCII", 0}, // the first character is always skipped
                 {"()", 2},
                 {"", 2},
                 {")", 2},
                 {"(CP37", 33}, // no ")": the rest of the text
                 {"xUTF-8", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseEncodingDisplayName(c.text), c.nId) << '"' << c.text << '"';
}

TEST(EncodingTable, CharacterSizes)
{
    // A maximum of 3 for UTF-8 fits a count per UTF-16 unit: a character of four bytes takes two
    // units.
    EXPECT_EQ(GetEncodingMinCharSize(4), 1);
    EXPECT_EQ(GetEncodingMaxCharSize(4), 3);
    EXPECT_EQ(GetEncodingMinCharSize(5), 2);
    EXPECT_EQ(GetEncodingMinCharSize(7), 4);
    EXPECT_EQ(GetEncodingMaxCharSize(9), 1);
    EXPECT_EQ(GetEncodingMaxCharSize(24), 4);
    // Not in the table, or no converter: 1.
    for (int nId : {0, 2, 167}) {
        EXPECT_EQ(GetEncodingMaxCharSize(nId), 1) << nId;
        EXPECT_EQ(GetEncodingMinCharSize(nId), 1) << nId;
    }
}

TEST(EncodingTable, DefaultEncodingAndTextForm)
{
    const int nDefault = GetDefaultEncodingId();
    EXPECT_EQ(nDefault, GetEncodingIdByConverterName(ucnv_getDefaultName()));

    // Starting from -1 shows that the call sets the result.
    int nId = -1;
    StringToEncodingId(nId, "17");
    EXPECT_EQ(nId, 17);
    StringToEncodingId(nId, "0");
    EXPECT_EQ(nId, nDefault);
    StringToEncodingId(nId, "abc");
    EXPECT_EQ(nId, nDefault);
}

} // namespace
