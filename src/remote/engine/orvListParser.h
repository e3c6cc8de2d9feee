#pragma once
// The directory-listing parser: one LIST line of an FTP server into a fixed record. The
// server type (orv::ServerType) picks the reader. Lines are narrow byte strings (UTF-8
// from the receiver); the name comes back NUL-terminated within 255 bytes.
//
// What a listing carries from line to line (the year-and-time flag, the VOS section, the
// MPE size column) and the "now" of the year rule live in ListParserState, which the
// caller owns per listing: listings read at once on different workers never share one.
// No reader reads or writes outside the record, its own copy of the line or the caller's
// buffers.
#include <cstdint>
#include <string>

namespace orv {

constexpr int64_t kUnknownSize = -1;

struct ListLineRecord {
    char m_szName[256] = {};
    int64_t m_nSize = 0; // kUnknownSize when the line states no size (MVS) or one below zero
    int32_t m_nDay = 0;
    int32_t m_nMonth = 0; // 1-12; 0 when no reader set it
    int32_t m_nYear = 0;
    int32_t m_nHour = 0;
    int32_t m_nMinute = 0;
    int32_t m_nSecond = 0; // -1: the line carries no time at all
    int32_t m_nPermissions = 0; // octal digits as a decimal number
    bool m_bFolder = false;
    bool m_bLink = false;
    // The line names an entry whose name does not fit m_szName: it is no name a command
    // could give back, and the record's name means nothing; the name begins at byte
    // m_nNameAt of the line.
    bool m_bNameCut = false;
    int32_t m_nNameAt = 0;

    void Clear() { *this = ListLineRecord(); }
};

enum class VosSection { None, Files, Folders, Links };

struct ListParserState {
    ListParserState(); // "now" is the local date at construction
    // Fixes the date that lines showing a time instead of a year are placed against.
    void SetNow(int32_t nYear, int32_t nMonth /* 1-12 */);

    // A long-listing line of this listing showed both a year and a time: lines that begin
    // with a digit are then no DOS lines.
    bool m_bYearAndTime = false;
    VosSection m_nVosSection = VosSection::None;
    int32_t m_nVosLinesLeft = 0;
    // Byte column of the "SIZE" heading of an HP3000 MPE listing; kept across listings.
    int32_t m_nMpeSizeColumn = 0;
    int32_t m_nNowYear = 1970;
    int32_t m_nNowMonthIndex = 0; // 0-11
};

// Longest line the dispatcher reads; a longer one is refused whole, never cut.
constexpr size_t kMaxListLine = 511;

// One line (without its line end) into the record. nNameColumn and nSizeColumn are the
// account's "Name Index" and "Size Index", -1 for each reader's default; the date column is
// consulted by no reader. bFirstBlock starts a new listing. False: no entry (a heading, a
// total, a blank or an unreadable line), and the record means nothing.
bool ParseListLine(ListParserState& state, bool bFilterGiven, bool bFirstBlock, int nServerType,
                   int nNameColumn, int nSizeColumn, int nDateColumn, bool bWholeName,
                   ListLineRecord& record, const char* pszLine);

// An accepted record as one line: "d", "l" or "-", size, YYYY-MM-DD, HH:MM:SS (a second of
// -1 as "--"), permission number, name. What the listing tool prints.
std::string FormatListRecord(const ListLineRecord& record);

// ---- tokens ----------------------------------------------------------------
// A token is a maximal run of bytes outside the delimiter set; the NUL ends the text.

int CountListTokens(const char* pszText, const char* pszDelims);
// Start offset of token n with a copy in pOut (always terminated, emptied first); -1 when
// there is no such token, when it is the whole text, or when it does not fit pOut.
int GetListToken(const char* pszText, const char* pszDelims, int n, char* pOut, int nOutSize);
bool HasListToken(const char* pszText, const char* pszDelims, int n);
// The leading decimal digits of token n (0 without any); false and out untouched when the
// token cannot be read.
bool GetListTokenInt64(const char* pszText, const char* pszDelims, int n, int64_t& nOut);
bool GetListTokenLong(const char* pszText, const char* pszDelims, int n, int32_t& nOut);

// 1-12 for a three-letter month name of the English, French, German or Nordic table
// (ASCII case ignored), 0 otherwise.
int MatchMonthName(const char* pszToken);

// The value of an MLSD fact ("type=" and the like, case ignored) up to its ";"; empty
// when the key is missing or has no ";" after it.
std::string GetMlsdFact(const char* pszFacts, const char* pszKey);

// ---- readers ---------------------------------------------------------------
// Each fills the record from one line and answers whether it is an entry. The dispatcher
// calls exactly one of them per line; they are public for tests and tools.

bool ParseUnixLine(ListParserState& state, ListLineRecord& rec, const char* pszLine);
bool ParseIsoUnixLine(ListLineRecord& rec, const char* pszLine);
bool ParseFixedUnixLine(const ListParserState& state, ListLineRecord& rec, const char* pszLine,
                        int nNameColumn, int nSizeColumn);
bool ParseAixLine(const ListParserState& state, ListLineRecord& rec, const char* pszLine);
bool ParseDosLine(ListLineRecord& rec, const char* pszLine, int nNameColumn, int nSizeColumn,
                  bool bWholeName);
bool ParseMlsdLine(ListLineRecord& rec, const char* pszLine);

bool ParseAs400Line(ListLineRecord& rec, const char* pszLine);
bool ParseVosLine(ListParserState& state, ListLineRecord& rec, const char* pszLine,
                  bool bFirstBlock);
bool ParseMvsLine(ListLineRecord& rec, const char* pszLine);
// The two below append a blank to the line: pszLine must have room for one more byte.
bool ParseGuardianLine(ListLineRecord& rec, char* pszLine, int nNameColumn, int nSizeColumn);
bool ParseVmsLine(ListLineRecord& rec, char* pszLine, int nNameColumn);
bool ParseOs9000Line(ListLineRecord& rec, const char* pszLine);
bool ParseNameOnlyLine(ListLineRecord& rec, const char* pszLine, int nServerType,
                       int nNameColumn, int nSizeColumn);
bool ParseMpeLine(ListParserState& state, ListLineRecord& rec, const char* pszLine,
                  bool bFilterGiven);

} // namespace orv
