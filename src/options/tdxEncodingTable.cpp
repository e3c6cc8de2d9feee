// The encoding table and its lookups. Lookups walk the rows in order and take
// the first match, so shared names resolve to the lower id.
#include "options/tdxEncodingTable.h"

#include "options/tdxValueForms.h"

#include <wx/intl.h>
#include <wx/strconv.h>

#include <unicode/ucnv.h>

#include <array>

namespace {

// The fields are id, ICU converter name, common name, description and group. The row with id 0
// ends every walk, so it must stay last, and a row's place here is also its place in
// Descriptions(). No common name may hold a ")", which ends the name in a display text. A
// converter name can carry ICU options after a comma, such as ",swaplfnl", and is compared with
// them. Rows 29 and 128 share the converter ibm-1383_P110-1999, so a lookup by that name gives 29.
const stEncodingInfo s_encodings[] = {
    {2, L"", L"", L"", L""},
    {3, L"", L"", L"", L""},
    {4, L"UTF-8", L"UTF-8", L"", L"Unicode"},
    {5, L"UTF-16LE", L"UTF-16LE", L"", L"Unicode"},
    {6, L"UTF-16BE", L"UTF-16BE", L"", L"Unicode"},
    {7, L"UTF-32LE", L"UTF-32LE", L"", L"Unicode"},
    {8, L"UTF-32BE", L"UTF-32BE", L"", L"Unicode"},
    {9, L"US-ASCII", L"ASCII", L"U.S. ASCII", L"Western"},
    {10, L"ISO-8859-1", L"ISO-8859-1", L"Western European", L"Western"},
    {11, L"ibm-912_P100-1995", L"ISO-8859-2", L"Central European", L"East/Central European"},
    {12, L"ibm-913_P100-2000", L"ISO-8859-3", L"Southern European", L"Western"},
    {13, L"ibm-914_P100-1995", L"ISO-8859-4", L"Northen European", L"Western"},
    {14, L"ibm-915_P100-1995", L"ISO-8859-5", L"Cyrillic", L"East/Central European"},
    {15, L"ibm-1089_P100-1995", L"ISO-8859-6", L"Arabic", L"Middle Eastern"},
    {16, L"ibm-9005_X110-2007", L"ISO-8859-7", L"Greek", L"Western"},
    {17, L"ibm-5012_P100-1999", L"ISO-8859-8", L"Hebrew", L"Middle Eastern"},
    {18, L"ibm-920_P100-1995", L"ISO-8859-9", L"Turkish", L"Middle Eastern"},
    {19, L"iso-8859_10-1998", L"ISO-8859-10", L"Nordic", L"Western"},
    {20, L"iso-8859_11-2001", L"ISO-8859-11", L"Thai", L"South Asian"},
    {21, L"ibm-921_P100-1995", L"ISO-8859-13", L"Baltic Rim", L"East/Central European"},
    {22, L"iso-8859_14-1998", L"ISO-8859-14", L"Celtic", L"Western"},
    {23, L"ibm-923_P100-1998", L"ISO-8859-15", L"Latin 9", L"Western"},
    {24, L"gb18030", L"GB18030", L"Simplified Chinese", L"East Asian"},
    {25, L"ibm-943_P15A-2003", L"CP932", L"Japanese Shift_JIS", L"East Asian"},
    {26, L"ibm-33722_P12A_P12A-2004_U2", L"CP51932", L"EUC Japanese", L"East Asian"},
    {27, L"windows-950-2000", L"CP950", L"OEM Traditional Chinese Big5", L"East Asian"},
    {28, L"windows-936-2000", L"CP936", L"OEM Simplified Chinese GBK", L"East Asian"},
    {29, L"ibm-1383_P110-1999", L"GB2312", L"Simplified Chinese", L"East Asian"},
    {30, L"ibm-970_P110_P110-2006_U2", L"CP51949", L"EUC Korean", L"East Asian"},
    {31, L"windows-949-2000", L"CP949", L"OEM Korean", L"East Asian"},
    {32, L"windows-874-2000", L"CP874", L"OEM Thai", L"South Asian"},
    {33, L"ibm-37_P100-1995", L"CP37", L"EBCDIC U.S./Canada", L"Western"},
    {34, L"ibm-37_P100-1995,swaplfnl", L"CP37-SW", L"EBCDIC U.S./Canada - Swapped LF/NL", L"Western"},
    {35, L"ibm-273_P100-1995", L"CP273", L"EBCDIC German", L"Western"},
    {36, L"ibm-277_P100-1995", L"CP277", L"EBCDIC Danish/Norwegian", L"Western"},
    {37, L"ibm-278_P100-1995", L"CP278", L"EBCDIC Finnish/Swedish", L"Western"},
    {38, L"ibm-280_P100-1995", L"CP280", L"EBCDIC Italian", L"Western"},
    {39, L"ibm-284_P100-1995", L"CP284", L"EBCDIC Spanish", L"Western"},
    {40, L"ibm-285_P100-1995", L"CP285", L"EBCDIC UK English", L"Western"},
    {41, L"ibm-290_P100-1995", L"CP290", L"EBCDIC Japanese Katakana", L"East Asian"},
    {42, L"ibm-297_P100-1995", L"CP297", L"EBCDIC French", L"Western"},
    {43, L"ibm-420_X120-1999", L"CP420", L"EBCDIC Arabic", L"Middle Eastern"},
    {44, L"ibm-424_P100-1995", L"CP424", L"EBCDIC Hebrew", L"Middle Eastern"},
    {45, L"ibm-437_P100-1995", L"CP437", L"OEM United States", L"Western"},
    {46, L"ibm-500_P100-1995", L"CP500", L"EBCDIC International", L"Western"},
    {47, L"ibm-720_P100-1997", L"CP720", L"MSDOS Arabic", L"Middle Eastern"},
    {48, L"ibm-737_P100-1997", L"CP737", L"OEM Greek", L"Western"},
    {49, L"ibm-775_P100-1996", L"CP775", L"OEM Baltic", L"East/Central European"},
    {50, L"ibm-850_P100-1995", L"CP850", L"OEM Multilingual Latin 1", L"Western"},
    {51, L"ibm-851_P100-1995", L"CP851", L"OEM Greek 2", L"Western"},
    {52, L"ibm-852_P100-1995", L"CP852", L"OEM Latin 2", L"East/Central European"},
    {53, L"ibm-855_P100-1995", L"CP855", L"OEM Cyrillic", L"East/Central European"},
    {54, L"ibm-857_P100-1995", L"CP857", L"OEM Turkish", L"Middle Eastern"},
    {55, L"ibm-858_P100-1997", L"CP858", L"OEM Multilingual Latin 1 + euro", L"Western"},
    {56, L"ibm-860_P100-1995", L"CP860", L"OEM Portuguese", L"Western"},
    {57, L"ibm-861_P100-1995", L"CP861", L"OEM Icelandic", L"Western"},
    {58, L"ibm-862_P100-1995", L"CP862", L"OEM Hebrew", L"Middle Eastern"},
    {59, L"ibm-863_P100-1995", L"CP863", L"OEM Canadian French", L"Western"},
    {60, L"ibm-864_X110-1999", L"CP864", L"OEM Arabic", L"Middle Eastern"},
    {61, L"ibm-865_P100-1995", L"CP865", L"OEM Nordic", L"Western"},
    {62, L"ibm-866_P100-1995", L"CP866", L"OEM Russian", L"East/Central European"},
    {63, L"ibm-868_P100-1995", L"CP868", L"OEM Urdu", L"South Asian"},
    {64, L"ibm-869_P100-1995", L"CP869", L"OEM Modern Greek", L"Western"},
    {65, L"ibm-870_P100-1995", L"CP870", L"EBCDIC Multilingual Latin 2", L"East/Central European"},
    {66, L"ibm-871_P100-1995", L"CP871", L"EBCDIC Icelandic", L"Western"},
    {67, L"ibm-875_P100-1995", L"CP875", L"EBCDIC Greek", L"Western"},
    {68, L"ibm-878_P100-1996", L"CP878", L"KOI8 Cyrillic", L"East/Central European"},
    {69, L"ibm-918_P100-1995", L"CP918", L"EBCDIC Urdu", L"South Asian"},
    {70, L"ibm-930_P120-1999", L"CP930", L"EBCDIC Japanese Katakana-Kanji", L"East Asian"},
    {71, L"ibm-933_P110-1995", L"CP933", L"EBCDIC Korean", L"East Asian"},
    {72, L"ibm-935_P110-1999", L"CP935", L"EBCDIC Simplified Chinese", L"East Asian"},
    {73, L"ibm-937_P110-1999", L"CP937", L"EBCDIC Traditional Chinese", L"East Asian"},
    {74, L"ibm-939_P120-1999", L"CP939", L"EBCDIC Japanese Latin-Kanji", L"East Asian"},
    {75, L"ibm-964_P110-1999", L"CP964", L"EUC Traditional Chinese", L"East Asian"},
    {76, L"ibm-1025_P100-1995", L"CP1025", L"EBCDIC Cyrillic", L"East/Central European"},
    {77, L"ibm-1026_P100-1995", L"CP1026", L"EBCDIC Turkish", L"East/Central European"},
    {78, L"ibm-1047_P100-1995", L"CP1047", L"EBCDIC Latin 1/Open System", L"Western"},
    {79, L"ibm-1047_P100-1995,swaplfnl", L"CP1047-SW", L"EBCDIC Latin 1/Open System - Swapped LF/NL", L"Western"},
    {80, L"ibm-1097_P100-1995", L"CP1097", L"EBCDIC Farsi", L"Middle Eastern"},
    {81, L"ibm-1098_P100-1995", L"CP1098", L"MSDOS Farsi", L"Middle Eastern"},
    {82, L"ibm-1112_P100-1995", L"CP1112", L"EBCDIC Baltic", L"East/Central European"},
    {83, L"ibm-1122_P100-1999", L"CP1122", L"EBCDIC Estonian", L"East/Central European"},
    {84, L"ibm-1123_P100-1995", L"CP1123", L"EBCDIC Ukrainian", L"East/Central European"},
    {85, L"ibm-1125_P100-1997", L"CP1125", L"OEM Ukrainian", L"East/Central European"},
    {86, L"ibm-1129_P100-1997", L"CP1129", L"ISO-8 Vietnamese", L"South Asian"},
    {87, L"ibm-1130_P100-1997", L"CP1130", L"EBCDIC Vietnamese", L"South Asian"},
    {88, L"ibm-1131_P100-1997", L"CP1131", L"OEM Belarusian", L"East/Central European"},
    {89, L"ibm-1137_P100-1999", L"CP1137", L"EBCDIC Devanagari", L"South Asian"},
    {90, L"ibm-1140_P100-1997", L"CP1140", L"EBDIC U.S./Canada + euro", L"Western"},
    {91, L"ibm-1140_P100-1997,swaplfnl", L"CP1140-SW", L"EBCDIC U.S./Canada + euro - Swapped LF/NL", L"Western"},
    {92, L"ibm-1141_P100-1997", L"CP1141", L"EBCDIC German + euro", L"Western"},
    {93, L"ibm-1142_P100-1997", L"CP1142", L"EBCDIC Danish/Norwegian + euro", L"Western"},
    {94, L"ibm-1142_P100-1997,swaplfnl", L"CP1142-SW", L"EBCDIC Danish/Norwegian + euro - Swapped LF/NL", L"Western"},
    {95, L"ibm-1143_P100-1997", L"CP1143", L"EBCDIC Finnish/Swedish + euro", L"Western"},
    {96, L"ibm-1143_P100-1997,swaplfnl", L"CP1143-SW", L"EBCDIC Finnish/Swedish + euro - Swapped LF/NL", L"Western"},
    {97, L"ibm-1144_P100-1997", L"CP1144", L"EBCDIC Italian + euro", L"Western"},
    {98, L"ibm-1144_P100-1997,swaplfnl", L"CP1144-SW", L"EBCDIC Italian + euro - Swapped LF/NL", L"Western"},
    {99, L"ibm-1145_P100-1997", L"CP1145", L"EBCDIC Spanish + euro", L"Western"},
    {100, L"ibm-1145_P100-1997,swaplfnl", L"CP1145-SW", L"EBCDIC Spanish + euro - Swapped LF/NL", L"Western"},
    {101, L"ibm-1146_P100-1997", L"CP1146", L"EBCDIC UK English + euro", L"Western"},
    {102, L"ibm-1146_P100-1997,swaplfnl", L"CP1146-SW", L"EBCDIC UK English + euro - Swapped LF/NL", L"Western"},
    {103, L"ibm-1147_P100-1997", L"CP1147", L"EBCDIC French + euro", L"Western"},
    {104, L"ibm-1147_P100-1997,swaplfnl", L"CP1147-SW", L"EBCDIC French + euro - Swapped LF/NL", L"Western"},
    {105, L"ibm-1148_P100-1997", L"CP1148", L"EBCDIC International + euro", L"Western"},
    {106, L"ibm-1148_P100-1997,swaplfnl", L"CP1148-SW", L"EBCDIC International + euro - Swapped LF/NL", L"Western"},
    {107, L"ibm-1149_P100-1997", L"CP1149", L"EBCDIC Icelandic + euro", L"Western"},
    {108, L"ibm-1149_P100-1997,swaplfnl", L"CP1149-SW", L"EBCDIC Icelandic + euro - Swapped LF/NL", L"Western"},
    {109, L"ibm-1153_P100-1999", L"CP1153", L"EBCDIC Multilingual Latin 2 + euro", L"East/Central European"},
    {110, L"ibm-1153_P100-1999,swaplfnl", L"CP1153-SW", L"EBCDIC Multilingual Latin 2 + euro - Swapped LF/NL", L"East/Central European"},
    {111, L"ibm-1154_P100-1999", L"CP1154", L"EBCDIC Cyrillic + euro", L"East/Central European"},
    {112, L"ibm-1155_P100-1999", L"CP1155", L"EBCDIC Turkish + euro", L"East/Central European"},
    {113, L"ibm-1156_P100-1999", L"CP1156", L"EBCDIC Baltic + euro", L"East/Central European"},
    {114, L"ibm-1157_P100-1999", L"CP1157", L"EBCDIC Estonian + euro", L"East/Central European"},
    {115, L"ibm-1158_P100-1999", L"CP1158", L"EBCDIC Ukrainian + euro", L"East/Central European"},
    {116, L"ibm-1164_P100-1999", L"CP1164", L"EBCDIC Vietnamese + euro", L"South Asian"},
    {117, L"ibm-1250_P100-1995", L"WIN-1250", L"Windows Latin 2", L"East/Central European"},
    {118, L"ibm-1251_P100-1995", L"WIN-1251", L"Windows Cyrillic", L"East/Central European"},
    {119, L"ibm-1252_P100-2000", L"WIN-1252", L"Windows Latin 1", L"Western"},
    {120, L"ibm-1253_P100-1995", L"WIN-1253", L"Windows Greek", L"Western"},
    {121, L"ibm-1254_P100-1995", L"WIN-1254", L"Windows Turkish", L"Middle Eastern"},
    {122, L"ibm-1255_P100-1995", L"WIN-1255", L"Windows Hebrew", L"Middle Eastern"},
    {123, L"ibm-1256_P110-1997", L"WIN-1256", L"Windows Arabic", L"Middle Eastern"},
    {124, L"ibm-1257_P100-1995", L"WIN-1257", L"Windows Baltic", L"East/Central European"},
    {125, L"ibm-1258_P100-1997", L"WIN-1258", L"Windows Vietnam", L"South Asian"},
    {126, L"ibm-1363_P11B-1998", L"CP1363", L"Windows Korean", L"East Asian"},
    {127, L"ibm-1364_P110-2007", L"CP1364", L"EBCDIC Korean Extended", L"East Asian"},
    {128, L"ibm-1383_P110-1999", L"CP1383", L"EUC Simplified Chinese", L"East Asian"},
    {129, L"ibm-1386_P100-2001", L"CP1386", L"OEM Simplified Chinese GBK + euro", L"East Asian"},
    {130, L"ibm-4517_P100-2005", L"CP4517", L"OEM Arabic + euro", L"Middle Eastern"},
    {131, L"ibm-4899_P100-1998", L"CP4899", L"EBCDIC Hebrew + euro", L"Middle Eastern"},
    {132, L"ibm-4909_P100-1999", L"CP4909", L"ISO Greek + euro", L"Western"},
    {133, L"ibm-4971_P100-1999", L"CP4971", L"EBCDIC Greek + euro", L"Western"},
    {134, L"ibm-5123_P100-1999", L"CP5123", L"EBCDIC Japanese Latin + euro", L"East Asian"},
    {135, L"ibm-5346_P100-1998", L"CP5346", L"Windows Latin 2 + euro", L"East/Central European"},
    {136, L"ibm-5347_P100-1998", L"CP5347", L"Windows Cyrillic + euro", L"East/Central European"},
    {137, L"ibm-5348_P100-1997", L"CP5348", L"Windows Latin 1 + euro", L"Western"},
    {138, L"ibm-5349_P100-1998", L"CP5349", L"Windows Greek + euro", L"Western"},
    {139, L"ibm-5350_P100-1998", L"CP5350", L"Windows Turkish + euro", L"Middle Eastern"},
    {140, L"ibm-5351_P100-1998", L"CP5351", L"Windows Hebrew + euro", L"Middle Eastern"},
    {141, L"ibm-5352_P100-1998", L"CP5352", L"Windows Arabic + euro", L"Middle Eastern"},
    {142, L"ibm-5353_P100-1998", L"CP5353", L"Windows Baltic + euro", L"East/Central European"},
    {143, L"ibm-5354_P100-1998", L"CP5354", L"Windows Vietnam + euro", L"South Asian"},
    {144, L"macos-0_2-10.2", L"CP10000", L"MAC Western European", L"Western"},
    {145, L"macos-29-10.2", L"CP10029", L"MAC Central European", L"East/Central European"},
    {146, L"macos-35-10.2", L"CP10081", L"MAC Turkish", L"Middle Eastern"},
    {147, L"macos-6_2-10.4", L"CP10006", L"MAC Greek", L"Western"},
    {148, L"macos-7_3-10.2", L"CP10007", L"MAC Cyrillic", L"East/Central European"},
    {149, L"ISO_2022,locale=ja,version=0", L"ISO-2022-JP", L"Japanese", L"East Asian"},
    {150, L"ISO_2022,locale=ja,version=1", L"ISO-2022-JP1", L"Japanese", L"East Asian"},
    {151, L"ISO_2022,locale=ja,version=2", L"ISO-2022-JP2", L"Japanese", L"East Asian"},
    {152, L"ISO_2022,locale=ja,version=3", L"ISO-2022-JP3", L"Japanese", L"East Asian"},
    {153, L"ISO_2022,locale=ja,version=4", L"ISO-2022-2004", L"Japanese", L"East Asian"},
    {154, L"ISO_2022,locale=ko,version=0", L"ISO-2022-KR", L"Korean", L"East Asian"},
    {155, L"ISO_2022,locale=ko,version=1", L"ISO-2022-KR1", L"Korean (IBM-25546)", L"East Asian"},
    {156, L"ISO_2022,locale=zh,version=0", L"ISO-2022-CN", L"Chinese", L"East Asian"},
    {157, L"ISO_2022,locale=zh,version=1", L"ISO-2022-CN-EXT", L"Chinese", L"East Asian"},
    {158, L"ISCII,version=0", L"CP57002", L"ISCII Devanagari", L"South Asian"},
    {159, L"ISCII,version=1", L"CP57003", L"ISCII Bengali", L"South Asian"},
    {160, L"ISCII,version=2", L"CP57011", L"ISCII Punjabi(Gurmukhi)", L"South Asian"},
    {161, L"ISCII,version=3", L"CP57010", L"ISCII Gujarati", L"South Asian"},
    {162, L"ISCII,version=4", L"CP57007", L"ISCII Oriya", L"South Asian"},
    {163, L"ISCII,version=5", L"CP57004", L"ISCII Tamil", L"South Asian"},
    {164, L"ISCII,version=6", L"CP57005", L"ISCII Telugu", L"South Asian"},
    {165, L"ISCII,version=7", L"CP57008", L"ISCII Kannada", L"South Asian"},
    {166, L"ISCII,version=8", L"CP57009", L"ISCII Malayalam", L"South Asian"},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// The end row is taken off: 166 array elements give 165.
constexpr size_t kRowCount = sizeof(s_encodings) / sizeof(s_encodings[0]) - 1;
// Ids 2 to 166 make 166 - 2 + 1 = 165 rows. Only the number of rows is checked, not the ids in
// them: an added row stops the build until this number is raised, while a repeated id would
// compile and FindById would reach only the first of the two.
static_assert(kRowCount == 165, "one row for every id from 2 to 166");

// Makes a wxString of a table field, with null read as empty. The null fields are those of the end
// row, which the walks below stop before.
wxString Text(const wchar_t* psz)
{
    return psz ? wxString(psz) : wxString();
}

// The end row is tested for before the ids are compared, so id 0 gives null, as do 1 and 167.
// Callers must check for null before they touch a field.
const stEncodingInfo* FindById(int nId)
{
    for (const stEncodingInfo* p = s_encodings; p->m_nId != 0; ++p)
        if (p->m_nId == nId)
            return p;
    return nullptr;
}

// One walk for both name columns: `field` is a pointer to the member to compare, such as
// &stEncodingInfo::m_pszCommonName.
template <typename Field>
const stEncodingInfo* FindByText(const wxString& strText, Field field)
{
    // Cmp is exact and minds case: "UTF-8" finds row 4, "utf-8" finds nothing. No ICU alias is
    // tried either, so a name must be spelled as in the table.
    for (const stEncodingInfo* p = s_encodings; p->m_nId != 0; ++p)
        if (strText.Cmp(Text(p->*field)) == 0)
            return p;
    return nullptr;
}

// Descriptions pass through the translation lookup once, on first use; after
// that they are read only and safe on any thread.
const std::array<wxString, kRowCount>& Descriptions()
{
    // The language in force at the first call decides the texts for the rest of the run. A call
    // made before the program's translations are loaded would fix the untranslated ones, and a
    // later change of language does not reach them. The language guarantees that the initializer
    // runs once even when two threads arrive together.
    static const std::array<wxString, kRowCount> s_desc = [] {
        std::array<wxString, kRowCount> a;
        for (size_t i = 0; i < kRowCount; ++i) {
            const wchar_t* psz = s_encodings[i].m_pszDescription;
            // The table's text is the key of the translation, so rewording a description also
            // loses its entry in the catalogs. An empty text is kept away from the lookup because
            // gettext catalogs store their header under the empty key.
            a[i] = (psz && *psz) ? wxGetTranslation(wxString(psz)) : wxString();
        }
        return a;
    }();
    return s_desc;
}

// Opens the ICU converter of the id, puts one question to it and closes it again. Nothing is kept
// between calls, so a caller that needs the size in a loop does better to ask once. When the
// converter cannot be opened the answer is 1, which a caller cannot tell from a true size of 1.
template <typename Query>
int CharSize(int nId, Query query)
{
    const wxString strName = GetEncodingConverterName(nId);
    // Both the string and its converted bytes are held in named locals, so the pointer handed to
    // ucnv_open stays valid during the call.
    const wxCharBuffer name = strName.mb_str(wxConvLibc);
    // ICU functions return at once when the status they are given already holds a failure, so it
    // has to start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* pConv = ucnv_open(name.data() ? name.data() : "", &status);
    int nSize = 1;
    // U_FAILURE is false for ICU's warnings, so a converter opened with a warning is still asked.
    if (!U_FAILURE(status) && pConv)
        nSize = static_cast<int>(query(pConv));
    if (pConv)
        ucnv_close(pConv);
    return nSize;
}

} // namespace

// Hands out the table itself, not a copy. No count goes with it: a caller walks until m_nId is 0.
// The rows live as long as the program and are not to be freed.
const stEncodingInfo* GetEncodingTable()
{
    return s_encodings;
}

// "CP932" gives 25 and "WIN-1252" gives 119. An unknown name gives 0, which cannot be mistaken for
// a row because 0 is the id of the end row.
int GetEncodingIdByCommonName(const wxString& strName)
{
    const stEncodingInfo* p = FindByText(strName, &stEncodingInfo::m_pszCommonName);
    return p ? p->m_nId : 0;
}

// The options are part of the name: "ibm-37_P100-1995" gives 33, and the same name with
// ",swaplfnl" gives 34. For the converter shared by 29 and 128 the answer is 29, so going from an
// id to its converter name and back does not always return the same id.
int GetEncodingIdByConverterName(const wxString& strName)
{
    const stEncodingInfo* p = FindByText(strName, &stEncodingInfo::m_pszConverterName);
    return p ? p->m_nId : 0;
}

// Id 27 gives "CP950". An id without a row gives an empty string, not an error.
wxString GetEncodingCommonName(int nId)
{
    const stEncodingInfo* p = FindById(nId);
    return p ? Text(p->m_pszCommonName) : wxString();
}

// Id 27 gives "windows-950-2000", the name ICU opens the converter by; CharSize takes its name
// from here.
wxString GetEncodingConverterName(int nId)
{
    const stEncodingInfo* p = FindById(nId);
    return p ? Text(p->m_pszConverterName) : wxString();
}

wxString GetEncodingDescription(int nId)
{
    const stEncodingInfo* p = FindById(nId);
    // The row's distance from the table's start is the index, so id 10 reads element 8. Using the
    // distance and not id - 2 keeps this right even if the ids should one day have a gap.
    return p ? Descriptions()[static_cast<size_t>(p - s_encodings)] : wxString();
}

// "CP51932" gives "ibm-33722_P12A_P12A-2004_U2". The row is found once and read directly, without
// the second walk that going through the id would take.
wxString GetEncodingConverterNameByCommonName(const wxString& strName)
{
    const stEncodingInfo* p = FindByText(strName, &stEncodingInfo::m_pszCommonName);
    return p ? Text(p->m_pszConverterName) : wxString();
}

// Not a full inverse of the function above: "CP1383" leads to ibm-1383_P110-1999, and that leads
// back to "GB2312", the common name of the lower row.
wxString GetEncodingCommonNameByConverterName(const wxString& strName)
{
    const stEncodingInfo* p = FindByText(strName, &stEncodingInfo::m_pszConverterName);
    return p ? Text(p->m_pszCommonName) : wxString();
}

// Appends in table order and does not empty `ids` first, so a caller can gather several groups in
// one vector, and one that reuses a vector must clear it. "Unicode" adds 4, 5, 6, 7 and 8. The
// group is compared as the table spells it, so a translated group name finds nothing.
void GetEncodingsOfGroup(const wxString& strGroup, std::vector<int>& ids)
{
    for (const stEncodingInfo* p = s_encodings; p->m_nId != 0; ++p)
        if (strGroup.Cmp(Text(p->m_pszGroup)) == 0)
            ids.push_back(p->m_nId);
}

namespace {

// Shared by the two public overloads, which differ only in the container and in how a text is
// added to it. Entries are appended in table order. With the first two rows left out, 165 - 2 =
// 163 are added, so in a list that was empty before, position 0 is id 4 and position 162 is id
// 166.
template <typename List, typename Add>
void BuildDisplayList(List& list, Add add)
{
    const auto& desc = Descriptions();
    // `i` indexes the table and the descriptions alike, so the skipped rows must still be counted.
    for (size_t i = 0; s_encodings[i].m_nId != 0; ++i) {
        if (s_encodings[i].m_nId < 4)
            continue; // the two empty rows are not listed
        // ParseEncodingDisplayName reads this form back, so the two must change together. Id 25
        // with its untranslated description becomes "(CP932) - Japanese Shift_JIS". The common
        // name is not translated, which lets the id be found again in any language.
        wxString strText = "(" + Text(s_encodings[i].m_pszCommonName) + ")";
        if (!desc[i].empty())
            strText += " - " + desc[i];
        add(list, strText);
    }
}

} // namespace

// Adds to what the vector already holds; clear it first to rebuild a list.
void BuildEncodingDisplayList(std::vector<wxString>& list)
{
    BuildDisplayList(list, [](std::vector<wxString>& l, const wxString& s) { l.push_back(s); });
}

// The same texts in the same order for a wxArrayString, which adds by Add where the vector has
// push_back.
void BuildEncodingDisplayList(wxArrayString& list)
{
    BuildDisplayList(list, [](wxArrayString& l, const wxString& s) { l.Add(s); });
}

// Turns a text of BuildEncodingDisplayList back into its id, or gives 0 when the name in it is not
// in the table. Only the common name counts; the description after it is ignored.
int ParseEncodingDisplayName(const wxString& strDisplay)
{
    // The first character is skipped whatever it is; the common name runs to
    // the first ")" (descriptions may hold parentheses of their own).
    if (strDisplay.empty())
        return GetEncodingIdByCommonName(wxString());
    // In "(ISO-2022-KR1) - Korean (IBM-25546)" the first ")" is at 13, so 12 characters from
    // position 1 are taken, "ISO-2022-KR1", and the id is 155. A search from the end would have
    // taken in the description.
    const int nClose = strDisplay.Find(')');
    wxString strName;
    // Without a ")", or with one as the very first character, there is no name between parentheses
    // to measure, and all after the first character is tried. A bare "CP932" is therefore looked
    // up as "P932" and gives 0.
    if (nClose == wxNOT_FOUND || nClose == 0)
        strName = strDisplay.Mid(1);
    else
        strName = strDisplay.Mid(1, static_cast<size_t>(nClose) - 1);
    return GetEncodingIdByCommonName(strName);
}

// ICU counts this in bytes for each UTF-16 unit converted, so units times this size bounds the
// output of plain text. For UTF-8 it is 3, not 4, since a character of four bytes takes two units.
int GetEncodingMaxCharSize(int nId)
{
    return CharSize(nId, [](UConverter* c) { return ucnv_getMaxCharSize(c); });
}

// The fewest bytes one character takes in the encoding: 2 for UTF-16LE, 4 for UTF-32LE, 1 for the
// single-byte sets.
int GetEncodingMinCharSize(int nId)
{
    return CharSize(nId, [](UConverter* c) { return ucnv_getMinCharSize(c); });
}

// ICU's default converter name is matched against the converter column, so a process whose default
// is "UTF-8" gets 4. A default that no row spells the same way gives 0, and callers have to expect
// that.
int GetDefaultEncodingId()
{
    const char* pszName = ucnv_getDefaultName();
    if (!pszName)
        return 0;
    // ICU owns the returned name; the wxString made here is a copy, so nothing is to be freed.
    return GetEncodingIdByConverterName(wxString(pszName, wxConvLibc));
}

// Reads an id kept as text, with ICU's default encoding in place of 0. A value other than 0 is not
// checked against the table: an id without a row stays in nId, and the name lookups then answer it
// with empty strings.
void StringToEncodingId(int& nId, const wxString& strText)
{
    StringToInt(nId, strText);
    // 0 is no row's id, so it can stand for "none chosen". nId may still be 0 afterwards, when the
    // default converter is not in the table either.
    if (nId == 0)
        nId = GetDefaultEncodingId();
}
