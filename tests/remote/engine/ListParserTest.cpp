/*
 * Feeds listing lines of many server kinds to the parser and compares the records it fills in,
 * mostly as text made by Parse(). The parser carries a state from line to line, such as the
 * current month, whether a line with both year and time was seen, the section being counted and
 * the MPE size column. Tests of single lines use a new state for each, while tests of that memory
 * send several lines through one state and use the first-block flag to start a new listing. The
 * real-listing test runs ls on a folder it fills itself and checks what the parser makes of the
 * output.
 */
#include "remote/engine/orvListParser.h"

#include "options/tdxSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/arrstr.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

#include <unistd.h>
#include <wx/filefn.h>
#include <wx/datetime.h>
#include <string>
#include <vector>

namespace {

// Parses one line as the listing receiver does (whole names, the account's columns) and
// gives the record's text, or "refused".
std::string Parse(orv::ListParserState& state, int type, const std::string& line,
                  bool firstBlock = false, int nameColumn = -1, int sizeColumn = -1,
                  bool filter = false)
{
    orv::ListLineRecord rec;
    if (!orv::ParseListLine(state, filter, firstBlock, type, nameColumn, sizeColumn, -1, true, rec,
                            line.c_str()))
        return "refused";
    // The cut flag is looked at before the text is built, because the text alone wouldn't show
    // that the name is incomplete.
    return rec.m_bNameCut ? "cut" : orv::FormatListRecord(rec);
}

// Pins the year and month, so that lines without a year give the same date whenever the tests run.
orv::ListParserState Fixed()
{
    orv::ListParserState state;
    state.SetNow(2026, 6);
    return state;
}

// One line and the text its record must give: a kind letter (d, l or -), size, date and time,
// permissions and name, or "refused" when the parser takes no entry from it.
struct LineCase {
    const char* what;
    int type;
    const char* line;
    // Permissions are r, w and x added as 4, 2 and 1 in each group of three, so rwsr-xr-T gives
    // 654 because s and T add nothing; a line without permissions shows 0. A size of -1 means
    // unknown. Where a line has no usable date, the reader's own filler appears, such as
    // 0000-01-01 for names only or 1970-01-01 for VMS, so these texts differ by type.
    const char* expected;
    // Columns are token numbers counted from 0, and -1 means none is set. In "x 5 n" the name
    // column 2 gives n and the size column 1 gives 5.
    int nameColumn = -1;
    int sizeColumn = -1;
};

// Each row alone, in a listing of its own, "now" being June 2026.
const LineCase kLines[] = {
    // Unix long listings with month names.
    {"folder with a time", 0, "drwxr-xr-x 2 user group 4096 Jan 5 10:30 docs",
     "d 4096 2026-01-05 10:30:00 755 docs"},
    {"link with a year", 0, "lrwxrwxrwx 1 u g 7 Mar 1 2009 link -> target",
     "l 7 2009-03-01 12:00:00 777 link"},
    {"year and time, blank in name", 0, "-rw-r--r-- 1 u g 12 Mar 1 2009 10:15 my file.txt",
     "- 12 2009-03-01 10:15:00 644 my file.txt"},
    {"later month is last year", 0, "-rw-r--r-- 1 u g 3 Jul 4 10:30 later",
     "- 3 2025-07-04 10:30:00 644 later"},
    {"slash marks a folder", 12, "-rw-r--r-- 1 u g 0 Jan 5 2020 sub/",
     "d 0 2020-01-05 12:00:00 644 sub"},
    {"setuid and sticky add nothing", 14, "drwsr-xr-T 2 u g 1 Feb 2 2001 s",
     "d 1 2001-02-02 12:00:00 654 s"},
    {"german month", 0, "-rw-r--r-- 1 u g 9 Okt 3 2001 de", "- 9 2001-10-03 12:00:00 644 de"},
    // A name is all that follows the one blank after the date: its own blanks stay.
    {"name beginning with blanks", 0, "-rw-r--r-- 1 u g 5 Dec 25 13:30   lead.txt",
     "- 5 2025-12-25 13:30:00 644   lead.txt"},
    {"name ending with blanks", 0, "-rw-r--r-- 1 u g 5 Jan 5  2020 trail  ", "- 5 2020-01-05 12:00:00 644 trail  "},
    {"link with blanks", 0, "lrwxrwxrwx 1 u g 7 Mar 1 2009  my link -> target",
     "l 7 2009-03-01 12:00:00 777  my link"},
    {"fixed columns, leading blank", 13, "-rw-r--r-- 1 u g 12 Mar 1 2009  f", "- 12 2009-03-01 00:00:00 644  f"},
    {"aix, leading blank", 1, "-rw-r--r-- 1 u g 3 05 Jan 2004  a", "- 3 2004-01-05 12:00:00 644  a"},
    {"iso, the name's blanks", 12, "-rw-r--r-- 1 u g 5 2010-01-02 10:30  a b ", "- 5 2010-01-02 10:30:00 644  a b "},
    // Numeric dates.
    {"iso date falls through", 0, "-rw-r--r-- 1 user group 1234 2010-01-02 10:30 name",
     "- 1234 2010-01-02 10:30:00 644 name"},
    {"iso date year last, seconds", 12, "-rw-r--r-- 1 u g 5 02.01.2010 10:30:45 a b",
     "- 5 2010-01-02 10:30:45 644 a b"},
    {"iso link loses its target", 12, "lrwxrwxrwx 1 u g 5 2010-01-02 10:30 ln -> /x",
     "l 5 2010-01-02 10:30:00 777 ln"},
    {"iso too few tokens", 12, "-rw-r--r-- 1 u g 5 2010-01-02 10:30", "refused"},
    // DOS lines.
    {"dos folder, afternoon", 0, "10-05-09 02:45PM <DIR> Folder A",
     "d 0 2009-10-05 14:45:00 0 Folder A"},
    {"dos midnight hour", 0, "01-05-10 12:05AM 1234 a.txt", "- 1234 2010-01-05 00:05:00 0 a.txt"},
    {"dos four-digit year", 0, "01-05-2010 09:15PM 77 b.txt", "- 77 2010-01-05 21:15:00 0 b.txt"},
    {"dos nineties", 0, "12-31-95 11:59PM 1 old", "- 1 1995-12-31 23:59:00 0 old"},
    {"dos without leading zeros", 0, "1-5-10 9:15PM 3 x", "- 3 2010-01-05 21:15:00 0 x"},
    // Fixed columns (UNIX, VeSoft, other numbers).
    {"fixed columns", 13, "-rw-r--r-- 1 u g 12 Mar 1 2009 my file", "- 12 2009-03-01 00:00:00 644 my file"},
    {"fixed dotted date", 6, "-rw-r--r-- 1 u g 12 2009.03.01 name", "- 12 2009-03-01 00:00:00 644 name"},
    {"fixed time of day", 13, "drwxr-xr-x 1 u g 4 Aug 9 08:07 d", "d 4 2025-08-09 08:07:00 755 d"},
    {"fixed without a name", 13, "-rw-r--r-- 1 u g 12 Mar 1 2009", "refused"},
    {"fixed own columns", 99, "x 5 n", "- 5 1900-01-00 00:00:00 0 n", 2, 1},
    // AIX: day before month.
    {"aix", 1, "-rw-r--r-- 1 user group 1234 05 Jan 10:30 name", "- 1234 2026-01-05 10:30:00 644 name"},
    {"aix year", 1, "drwxr-xr-x 1 user group 0 17 Mar 2004 dir x", "d 0 2004-03-17 12:00:00 755 dir x"},
    {"aix unknown month", 1, "-rw-r--r-- 1 u g 10 05 Xyz 2004 f", "- 10 2004-01-05 12:00:00 644 f"},
    {"aix nothing", 1, "a b c", "refused"},
    // MLSD.
    {"mlsd current folder", 15, "type=cdir;modify=20100102103000; .", "refused"},
    {"mlsd parent folder", 15, "type=pdir;modify=20100102103000; ..", "refused"},
    {"mlsd folder upper case", 15, "type=DIR;modify=20100102103000;UNIX.mode=0755; pub",
     "d 0 2010-01-02 10:30:00 755 pub"},
    {"mlsd short modify", 15, "type=file;size=12;modify=2010010210300; x y",
     "- 12 0000-00-00 00:00:00 0 x y"},
    {"mlsd without facts end", 15, "noblank", "refused"},
    // AS400.
    {"as400 folder", 2, "QSYS 18944 01/15/96 00:00:00 *DIR QOpenSys/",
     "d 18944 1996-01-15 00:00:00 0 QOpenSys/"},
    {"as400 five tokens", 2, "4096 03-05-21 12:30:00 *FILE NAME", "- 4096 2003-05-21 12:30:00 0 NAME"},
    {"as400 three tokens", 2, "QSYS *LIB QGPL", "d 0 1970-01-01 00:00:-- 0 QGPL"},
    {"as400 four tokens", 2, "A B C D", "refused"},
    // MVS.
    {"mvs partitioned data set", 7, "WYOSPT 3420 2003/05/21 1 200 FB 80 8000 PO PDS.NAME",
     "d 200 2003-05-21 00:00:00 0 PDS.NAME"},
    {"mvs sequential data set", 7, "WYOSPT 3420 1999/05/21 1 3 FB 80 8000 PS SEQ.NAME",
     "- 3 1999-05-21 00:00:00 0 SEQ.NAME"},
    {"mvs member with statistics", 7, "MEMBER1 01.01 2002/09/12 2002/09/13 11:46 20 20 0 USER",
     "- 20 2002-09-13 11:46:00 0 MEMBER1"},
    {"mvs member name", 7, "MEMBER1   ", "- -1 1970-01-01 00:00:-- 0 MEMBER1"},
    {"mvs member name alone", 7, "MEMBER1", "- -1 1970-01-01 00:00:-- 0 MEMBER1"},
    {"mvs member name too long", 7, "MEMBER123 ", "refused"},
    {"mvs member name digit first", 7, "1MEMBER ", "refused"},
    {"mvs member name indented", 7, " MEMBER1", "refused"},
    {"mvs migrated", 7, "Migrated SOME.DS", "- -1 1970-01-01 00:00:-- 0 SOME.DS"},
    {"mvs other two tokens", 7, "Other SOME.DS", "refused"},
    {"mvs bad date", 7, "WYOSPT 3420 20030521 1 200 FB 80 8000 PS N", "refused"},
    // Tandem Guardian.
    {"guardian heading", 11, "File Code EOF Last Modification Owner RWEP", "refused"},
    {"guardian file", 11, "ALOG 101 4062 12-Jan-99 10:31:21 255,255 GGGG",
     "- 4062 1999-01-12 10:31:21 0 ALOG", -1, 2},
    {"guardian without size column", 11, "ALOG 101 4062 12-Jan-99 10:31:21 255,255 GGGG",
     "- 0 1999-01-12 10:31:21 0 ALOG"},
    // OS9000.
    {"os9000 folder", 9, " 0.0 87/05/21 1200 d-ewrewr 0 512 CMDS", "d 512 1987-05-21 12:00:00 0 CMDS"},
    {"os9000 not indented", 9, "0.0 87/05/21 1200 d-ewrewr 0 512 CMDS", "refused"},
    // Name only and BS2000.
    {"name only with a blank", 4, "readme.txt ", "- 0 0000-01-01 00:00:00 0 readme.txt"},
    {"name only, one word", 4, "single", "- 0 0000-01-01 00:00:00 0 single"},
    {"name only, own columns", 4, "12 data.bin", "- 12 0000-01-01 00:00:00 0 data.bin", 1, 0},
    {"bs2000 entry", 3, "  32 :N:$USER.FILE.A", "- 0 0000-01-01 00:00:00 0 :N:$USER.FILE.A"},
    {"bs2000 other line", 3, "PUBSET USER", "refused"},
    // OpenVMS.
    {"vms file", 8, "DISK$USER:[HOME]FILE.TXT;1 12/16 12-JAN-1999 10:31:21 [GROUP,OWNER] (RWED,RWED,RE,)",
     "- 12 1999-01-12 10:31:21 0 DISK$USER:[HOME]FILE.TXT;1"},
    {"vms upper-case dir is a file", 8, "SUB.DIR;1 1/3 2-FEB-2001 1:02", "- 1 2001-02-02 01:02:00 0 SUB.DIR;1"},
    {"vms lower-case dir", 8, "sub.dir;1 1", "d 1 1970-01-01 00:00:00 0 sub.dir;1"},
    {"vms without version", 8, "FILE.TXT 1 2-FEB-2001", "refused"},
    {"vms total line", 8, "total;1 2", "- 2 1970-01-01 00:00:00 0 total;1"},
    // No file holds fewer than no bytes: such a size is unknown, whatever the reader.
    {"unix size below zero", 0, "-rw-r--r-- 1 u g -5 Jan 01 2020 neg", "- -1 2020-01-01 12:00:00 644 neg"},
    {"dos size below zero", 0, "01-05-10 12:05AM -7 d.txt", "- -1 2010-01-05 00:05:00 0 d.txt"},
    {"mlsd size below zero", 15, "type=file;size=-3;modify=20100102103000; m", "- -1 2010-01-02 10:30:00 0 m"},
};

TEST(ListParser, LinesOfEveryHostKind)
{
    // Every row gets a state of its own and goes in as the first line of a listing, so the order
    // of the rows doesn't matter. With "now" at June 2026, a month after June without a year
    // belongs to last year: Jul 4 gives 2025 and Jan 5 gives 2026.
    for (const LineCase& c : kLines) {
        orv::ListParserState state = Fixed();
        // A date with a year but no time becomes noon in the month-name and AIX readers and
        // midnight in the fixed-column one: Mar 1 2009 is 12:00:00 for type 0 and 00:00:00 for
        // type 13. Two-digit years such as 87 and 95 fall in the 1900s, 03 and 10 in the 2000s.
        // DOS hours turn into 24-hour ones: 12:05AM is 00:05 and 02:45PM is 14:45.
        EXPECT_EQ(Parse(state, c.type, c.line, true, c.nameColumn, c.sizeColumn), c.expected)
            << c.what << ": " << c.line;
    }
}

TEST(ListParser, TotalAndBadLinesAreRefusedByEveryType)
{
    // The part before the name has 30 characters, so the line has 630, more than kMaxListLine. The
    // second string is the same line cut to exactly the limit.
    const std::string longLine = "-rw-r--r-- 1 u g 1 Jan 5 2009 " + std::string(600, 'x');
    const std::string cut = longLine.substr(0, orv::kMaxListLine);
    for (int type = 0; type < 16; ++type) {
        orv::ListParserState state = Fixed();
        // Type 8 is kept out of this check; in the table above it reads a line beginning with
        // "total" as a file.
        if (type != 8) {
            EXPECT_EQ(Parse(state, type, "total 42"), "refused") << type;
        }
        EXPECT_EQ(Parse(state, type, longLine), "refused") << type;
        // The results aren't compared for blank input; the calls only have to return.
        for (const char* junk : {"", "   ", "\t"})
            EXPECT_NO_FATAL_FAILURE(Parse(state, type, junk));
    }
    // A line of exactly the limit is read; the blank two readers append still fits.
    orv::ListParserState state = Fixed();
    // At the limit the name is still longer than a record holds, so the answer here is "cut" and
    // not a full record. What counts is that the length alone doesn't get the line refused.
    EXPECT_NE(Parse(state, 0, cut), "refused");
    EXPECT_NE(Parse(state, 11, std::string(orv::kMaxListLine, 'G')), "refused");
    // The version ";1" takes the last two characters, which keeps the whole line at exactly the
    // limit.
    EXPECT_NE(Parse(state, 8, std::string(orv::kMaxListLine - 2, 'V') + ";1"), "refused");
}

// A name longer than the record holds is marked cut by every reader that takes whole names,
// never shortened to its first word or its first 255 bytes, which would name another file.
TEST(ListParser, ALongNameIsCutNotShortened)
{
    // The name has 301 bytes, but its first word only 150, which would fit. A reader that stopped
    // at the blank would therefore return a whole-looking record in place of "cut".
    const std::string name = std::string(150, 'a') + " " + std::string(150, 'b');
    // The link row puts the excess into the link's own name of 300 bytes, since its target is
    // dropped and can't be what makes it too long.
    const struct {
        int type;
        std::string line;
    } cases[] = {
        {0, "-rw-r--r-- 1 u g 5 Jan 5 2009 " + name},
        {0, "lrwxrwxrwx 1 u g 5 Jan 5 2009 " + std::string(300, 'l') + " -> t"},
        {13, "-rw-r--r-- 1 u g 5 Jan 5 2009 " + name},
        {1, "-rw-r--r-- 1 u g 3 05 Jan 2004 " + name},
        {12, "-rw-r--r-- 1 u g 5 2010-01-02 10:30 " + name},
        {0, "01-05-10 12:05AM 1234 " + name},
        {15, "type=file;size=1; " + name},
    };
    for (const auto& c : cases) {
        orv::ListParserState state = Fixed();
        EXPECT_EQ(Parse(state, c.type, c.line), "cut") << c.line;
    }
    orv::ListParserState state = Fixed();
    // 255 bytes is the longest name that still comes back whole.
    const std::string most(255, 'm');
    EXPECT_EQ(Parse(state, 0, "-rw-r--r-- 1 u g 5 Jan 5 2009 " + most), "- 5 2009-01-05 12:00:00 644 " + most);
}

TEST(ListParser, YearAndTimeLineStopsDosReadingUntilTheNextListing)
{
    // All lines share this state, because the test is about what one line does to the reading of
    // those after it.
    orv::ListParserState state = Fixed();
    const char* dos = "10-05-09 02:45PM <DIR> Folder A";
    EXPECT_EQ(Parse(state, 0, dos, true), "d 0 2009-10-05 14:45:00 0 Folder A");
    // A line with both a year and a time sets m_bYearAndTime. From then on type 0 no longer tries
    // the DOS layout, so a DOS line that was read before is refused.
    EXPECT_EQ(Parse(state, 0, "-rw-r--r-- 1 u g 12 Mar 1 2009 10:15 f"), "- 12 2009-03-01 10:15:00 644 f");
    EXPECT_TRUE(state.m_bYearAndTime);
    EXPECT_EQ(Parse(state, 0, dos), "refused"); // read as a long listing now
    // A line without the permission field is still read as a long listing here, with permissions
    // 0.
    EXPECT_EQ(Parse(state, 0, "1 u g 12 Mar 1 2009 g"), "- 12 2009-03-01 12:00:00 0 g");
    // The first-block flag starts a new listing and drops the setting, so the DOS line is read
    // again.
    EXPECT_EQ(Parse(state, 0, dos, true), "d 0 2009-10-05 14:45:00 0 Folder A");
}

TEST(ListParser, VosSectionsCountTheirLines)
{
    // A heading gives no entry itself, hence "refused", but it sets which layout follows and how
    // many lines of it to take. "Files: 2" lets two lines through and the third is refused, though
    // it is formed like the second. Each section has its own layout: the folder line has no type
    // word, and the link line has no size and loses its target.
    const struct { const char* line; bool first; const char* expected; } steps[] = {
        {"Files: 2  Blocks: 3", true, "refused"},
        {"r  1  seq  11-01-05 10:30:00  a.txt", false, "- 1 2011-01-05 10:30:00 0 a.txt"},
        {"w  2  seq  99-12-31 23:59:59  b c", false, "- 2 1999-12-31 23:59:59 0 b c"},
        {"w  9  seq  99-12-31 23:59:59  third", false, "refused"},
        {"Dirs: 1", false, "refused"},
        {"m  3  99-01-02 01:02:03  sub", false, "d 3 1999-01-02 01:02:03 0 sub"},
        {"", false, "refused"}, // the blank line that ends a section
        {"Links: 1", false, "refused"},
        {"99-01-02 01:02:03 ln -> x", false, "l 0 1999-01-02 01:02:03 0 ln"},
        {"Files: 5", false, "refused"},
        {"r  1  seq  11-01-05 10:30:00  new", true, "refused"}, // a new listing forgets the section
        {"r  1  seq  11-01-05 10:30:00  next", false, "refused"},
    };
    // One state runs through all the steps, so their order matters: moving a line would change
    // which section it is counted in.
    orv::ListParserState state = Fixed();
    for (const auto& s : steps)
        EXPECT_EQ(Parse(state, 10, s.line, s.first), s.expected) << s.line;
}

TEST(ListParser, MpeSizeColumnComesFromTheHeading)
{
    orv::ListParserState state = Fixed();
    // Laid out to match the heading below: 18 blanks, then 128W under SIZE, FB under TYP and 1234
    // under EOF, with the name at the end. The EOF figure becomes the record's size.
    const std::string file = std::string(18, ' ') + "128W  FB        1234       5000   1      256  1  8 ALOG";
    // Before any heading the fields are read from the start of the line.
    EXPECT_EQ(Parse(state, 5, "  128W FB 77 5000 1 256 1 8 EARLY", true), "- 77 0000-00-00 00:00:00 0 EARLY");
    const struct { std::string line; const char* expected; } steps[] = {
        {"ACCOUNT=  SYS        GROUP=  PUB", "refused"},
        {"FILENAME  CODE  ------------LOGICAL RECORD-----------  ----SPACE----", "refused"},
        {std::string(18, ' ') + "SIZE  TYP        EOF      LIMIT R/B  SECTORS #X MX", "refused"},
        {file, "- 1234 0000-00-00 00:00:00 0 ALOG"},
        {"NOTINDENTED 1 2 3", "refused"},
        {"   ", "refused"},
    };
    // These lines go in without the first-block flag, as the continuation of one listing. The
    // headings come back as "refused" although the parser learns the column from the SIZE line.
    for (const auto& s : steps)
        EXPECT_EQ(Parse(state, 5, s.line), s.expected) << s.line;
    // SIZE stands after 18 blanks, so its offset from 0 is 18.
    EXPECT_EQ(state.m_nMpeSizeColumn, 18);
    // The column outlives the listing.
    EXPECT_EQ(Parse(state, 5, file, true), "- 1234 0000-00-00 00:00:00 0 ALOG");
    // With a filter the name comes first and a "/" marks a folder.
    orv::ListParserState filtered = Fixed();
    // The name moves to the front while the other fields keep their order, so the size is the 9
    // after FB. The slash is dropped from the name once it has made the entry a folder.
    EXPECT_EQ(Parse(filtered, 5, "GRP/ 128W FB 9 1 1 1 1 1", true, -1, -1, true),
              "d 9 0000-00-00 00:00:00 0 GRP");
}

TEST(ListParser, Tokens)
{
    // Room for seven characters and the closing NUL, so the eight letters of "abcdefgh" further
    // down don't fit.
    char out[8];
    // A token counts only when a separator follows it: "abc" alone gives -1 and an empty out,
    // while "abc " would be found. This is why a reader that needs the last word has to append a
    // blank first.
    EXPECT_EQ(orv::GetListToken("abc", " ", 0, out, sizeof out), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(orv::GetListToken("abc def", " ", 0, out, sizeof out), 0);
    EXPECT_STREQ(out, "abc");
    // The result is the offset at which the token starts. Runs of separators count as one, so in "
    // abc  def " token 1 starts at offset 7.
    EXPECT_EQ(orv::GetListToken("  abc  def ", " ", 1, out, sizeof out), 7);
    EXPECT_STREQ(out, "def");
    EXPECT_EQ(orv::GetListToken("abcdefgh x", " ", 0, out, sizeof out), -1); // no room for NUL
    EXPECT_EQ(orv::GetListToken("a b", " ", 2, out, sizeof out), -1);
    EXPECT_EQ(orv::GetListToken("a b", " ", -1, out, sizeof out), -1);
    // A null line or null separators give -1, the same answer as a token that isn't there.
    EXPECT_EQ(orv::GetListToken(nullptr, " ", 0, out, sizeof out), -1);
    EXPECT_EQ(orv::GetListToken("a b", nullptr, 0, out, sizeof out), -1);
    EXPECT_EQ(orv::CountListTokens("", " "), 0);
    EXPECT_EQ(orv::CountListTokens(" a\tb  c ", " \t"), 3);
    // With no separators the text counts as one token, but it can't be fetched, as nothing ends
    // it.
    EXPECT_EQ(orv::CountListTokens("a b", ""), 1);
    EXPECT_FALSE(orv::HasListToken("a b", "", 0));
    int64_t n = 99;
    // A token that isn't found leaves n as it was.
    EXPECT_FALSE(orv::GetListTokenInt64("x", " ", 0, n));
    EXPECT_EQ(n, 99);
    // True means only that the token exists. Reading stops at the first character that isn't a
    // digit, so "12/16" gives 12 and "abc" gives 0; a caller that needs a real number has to check
    // for that itself.
    EXPECT_TRUE(orv::GetListTokenInt64("12/16 x", " ", 0, n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(orv::GetListTokenInt64("abc x", " ", 0, n));
    EXPECT_EQ(n, 0);

    // Matching ignores case and accepts names from several languages. The result is 1 to 12, or 0
    // for no match.
    EXPECT_EQ(orv::MatchMonthName("mAY"), 5);
    EXPECT_EQ(orv::MatchMonthName("Maj"), 5);
    EXPECT_EQ(orv::MatchMonthName("Dez"), 12);
    EXPECT_EQ(orv::MatchMonthName("F\xE9v"), 2); // the tables' own ISO-8859-1 byte
    EXPECT_EQ(orv::MatchMonthName("F\xC3\xA9v"), 0);
    orv::ListParserState state = Fixed();
    orv::ListLineRecord rec;
    // The line is otherwise well formed, so it is the unmatched month that gets it refused. The
    // next two show the same for a day outside 1 to 31.
    EXPECT_FALSE(orv::ParseUnixLine(state, rec, "-rw-r--r-- 1 u g 5 F\xC3\xA9v 3 2009 x"));
    EXPECT_FALSE(orv::ParseUnixLine(state, rec, "-rw-r--r-- 1 u g 9 Jan 32 2001 x"));
    EXPECT_FALSE(orv::ParseUnixLine(state, rec, "-rw-r--r-- 1 u g 9 Jan 0 2001 x"));

    // Keys match without regard to case, and a value runs up to its semicolon. Without one, as in
    // "type=file", the result is empty, the same as for a fact that isn't there.
    EXPECT_EQ(orv::GetMlsdFact("Type=file;Size=3;", "size="), "3");
    EXPECT_EQ(orv::GetMlsdFact("type=file;unix.size=3;size=4;", "size="), "3");
    EXPECT_EQ(orv::GetMlsdFact("type=file", "type="), "");
    EXPECT_EQ(orv::GetMlsdFact("type=file;", "perm="), "");
}

// ---- real listings of a folder made here -----------------------------------

struct Made {
    std::string name;
    char kind;
    // The number of bytes to write. A folder has -1, because its size depends on the file system
    // and isn't compared.
    long long size;
    const char* stamp; // for touch -d
    // Ten characters check the day only; a longer text also checks the hour and minute after the
    // blank.
    const char* date;  // what the listing must give
};

// Lists the folder with ls and returns its output lines as UTF-8, with dates as month names or,
// with iso, in the form 2009-03-01 12:00.
std::vector<std::string> RunLs(const std::string& folder, bool iso)
{
    wxArrayString args;
    args.Add("/usr/bin/ls");
    args.Add("-l");
    // Literal quoting keeps ls from putting quotes around names with blanks, which would then
    // become part of the parsed name.
    args.Add("--quoting-style=literal");
    if (iso)
        args.Add("--time-style=long-iso");
    args.Add(folder);
    wxArrayString lines;
    // Starts at a failing value, so a run that never sets the code can't pass for a success.
    int code = -1;
    EXPECT_TRUE(RunProgramLines(args, lines, &code));
    EXPECT_EQ(code, 0);
    std::vector<std::string> out;
    for (const wxString& line : lines)
        out.push_back(line.utf8_string());
    return out;
}

TEST(ListParser, RealLongListingsOfAFolderMadeHere)
{
    // The C locale makes ls write English month names, and UTC gives touch, ls and this process
    // the same clock. tzset() makes this process take up the new TZ before any time is converted.
    tdxtest::ScopedEnv locale("LC_ALL", "C");
    tdxtest::ScopedEnv zone("TZ", "UTC");
    tzset();
    tdxtest::TempDir dir;
    // A date within the last months shows a time of day; the year rule must place it.
    const time_t recent = std::time(nullptr) - 20 * 86400;
    // Twenty days ago is well within the six months for which ls writes a time in place of the
    // year. The day comes from the clock and 08:09 is fixed, so the expected text is known in
    // advance.
    struct tm parts = {};
    gmtime_r(&recent, &parts);
    char recentStamp[32], recentDate[32];
    std::strftime(recentStamp, sizeof recentStamp, "%Y-%m-%d 08:09:00", &parts);
    std::strftime(recentDate, sizeof recentDate, "%Y-%m-%d 08:09", &parts);
    const std::vector<Made> made = {
        {"plain.txt", '-', 5, "2009-03-01 12:00:00", "2009-03-01"},
        {"with blanks  in name", '-', 1234, "2015-11-30 23:59:00", "2015-11-30"},
        {"sub folder", 'd', -1, "2010-01-02 10:30:00", "2010-01-02"},
        {"recent", '-', 0, recentStamp, recentDate},
    };
    for (const Made& m : made) {
        const std::string path = dir.file(m.name);
        if (m.kind == 'd') {
            ASSERT_TRUE(wxMkdir(path));
        } else {
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before touch sets its time. Writing after touch would set the time to now
            // again.
            std::ofstream(path) << std::string(static_cast<size_t>(m.size), 'x');
        }
        wxArrayString touch, ignored;
        touch.Add("/usr/bin/touch");
        touch.Add("-d");
        touch.Add(m.stamp);
        touch.Add(path);
        ASSERT_TRUE(RunProgramLines(touch, ignored));
    }
    // The link isn't in made, so the count below is one higher. Its name has to come out without
    // the " -> plain.txt" that ls adds.
    ASSERT_EQ(::symlink("plain.txt", dir.file("link").c_str()), 0);

    for (const bool iso : {false, true}) {
        orv::ListParserState state; // the real "now"
        std::map<std::string, orv::ListLineRecord> seen;
        bool first = true;
        for (const std::string& line : RunLs(dir.path(), iso)) {
            orv::ListLineRecord rec;
            // Records are kept by name. The one line that may be refused is the "total" line ls
            // prints ahead of the entries; any other refusal fails with the line shown.
            if (orv::ParseListLine(state, false, first, 0, -1, -1, -1, true, rec, line.c_str()))
                seen[rec.m_szName] = rec;
            else
                EXPECT_EQ(line.rfind("total", 0), 0u) << line;
            first = false;
        }
        ASSERT_EQ(seen.size(), made.size() + 1) << (iso ? "iso" : "month names");
        for (const Made& m : made) {
            SCOPED_TRACE(m.name + (iso ? " iso" : " month names"));
            // Asserted before the lookup, because operator[] would add an empty record for a
            // missing name and the checks would then run on that.
            ASSERT_EQ(seen.count(m.name), 1u);
            const orv::ListLineRecord& rec = seen[m.name];
            EXPECT_EQ(rec.m_bFolder, m.kind == 'd');
            if (m.size >= 0) {
                EXPECT_EQ(rec.m_nSize, m.size);
            }
            char date[32];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", rec.m_nYear, rec.m_nMonth, rec.m_nDay);
            EXPECT_EQ(std::string(date), std::string(m.date).substr(0, 10));
            // Only the recent entry has a time here. With month names, ls gives the older ones
            // just a year, so their time of day can't be known.
            if (std::strlen(m.date) > 10) {
                std::snprintf(date, sizeof date, "%02d:%02d", rec.m_nHour, rec.m_nMinute);
                EXPECT_EQ(std::string(date), std::string(m.date).substr(11));
            }
        }
        ASSERT_EQ(seen.count("link"), 1u);
        EXPECT_TRUE(seen["link"].m_bLink);
        // Permissions are kept as the decimal number 777, not as the octal value. Linux shows each
        // symbolic link as rwxrwxrwx.
        EXPECT_EQ(seen["link"].m_nPermissions, 777);
    }
}

} // namespace
