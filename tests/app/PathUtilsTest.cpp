/*
 * Exercises the path helpers as string functions: folding dots and quotes, shortening to a width,
 * adjusting slashes, recognising URLs and making names fit one line or a tooltip. Most tests walk
 * a table of inputs and expected outputs, so a new rule is a new row. Normalize wraps the call
 * that works in place on a buffer. CharWidth replaces a font, so that widths equal character
 * counts and the results can be worked out by hand. The last AbbreviatePath test repeats the first
 * shortening with a real device context and therefore needs a display.
 */
#include "app/tdxPathUtils.h"

#include "support/GuiTest.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include <gtest/gtest.h>

#include <vector>

using namespace tdxapp;

namespace {

// Copies the text into a zero-filled buffer, lets NormalizePath change it in place and reads it
// back up to the first NUL. At most capacity - 1 characters are copied, which keeps the
// terminator, so capacity must be at least 1.
std::wstring Normalize(const std::wstring& in, bool* empty = nullptr, std::size_t capacity = kPathCapacity)
{
    std::vector<wchar_t> buf(capacity, L'\0');
    std::copy_n(in.data(), std::min(in.size(), capacity - 1), buf.data());
    bool emptyFile = false;
    // Starting at 7 proves that the call writes 0 to both outputs and does not merely leave them
    // alone.
    std::int32_t a = 7, b = 7;
    EXPECT_EQ(0, NormalizePath(buf.data(), emptyFile, capacity, &a, &b));
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
    if (empty)
        *empty = emptyFile;
    return std::wstring(buf.data());
}

// One pixel per character: the shortening rule without a font.
int CharWidth(const wxString& s)
{
    return static_cast<int>(s.length());
}

} // namespace

TEST(NormalizePath, FoldsDotsAndQuotes)
{
    // A ".." takes away the part before it: "/a/b/c/../../d" loses c, then b, and becomes "/a/d".
    // At the root there is nothing left to take, so the extra ".." just disappears, while a
    // relative path keeps its leading "..". A trailing "." or ".." leaves the slash before it, and
    // a double slash is not folded.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"/a/b/../c", L"/a/c"},
        {L"/a/b/c/../../d", L"/a/d"},
        {L"/a/./b", L"/a/b"},
        {L"/../a", L"/a"},
        {L"/a/../../b", L"/b"},
        {L"/a//b", L"/a//b"},
        {L"../a/b", L"../a/b"},
        {L"x/../y", L"x/y"},
        {L"file.txt", L"file.txt"},
        {L"\"/a/b c/d\"", L"/a/b c/d"},
        {L"/a/b/..", L"/a/"},
        {L"/a/b/.", L"/a/b/"},
        {L"", L""},
        {L"\"\"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Normalize(c.in)) << c.in;
}

TEST(NormalizePath, PlaceholderAndCapacity)
{
    bool empty = false;
    // The placeholder is recognised through its quotes, comes back without them and raises the
    // flag.
    EXPECT_EQ(L"%EMPTY_FILE%", Normalize(L"\"%EMPTY_FILE%\"", &empty));
    EXPECT_TRUE(empty);
    Normalize(L"/a", &empty);
    EXPECT_FALSE(empty);

    // A buffer below a session path field is left alone.
    EXPECT_EQ(L"/a/../b", Normalize(L"/a/../b", nullptr, kPathCapacity - 1));
    EXPECT_EQ(L"/b", Normalize(L"/a/../b", nullptr, kPathCapacity));
    // A null path also answers 0, and the two number outputs may be left out of the call.
    bool flag = true;
    EXPECT_EQ(0, NormalizePath(nullptr, flag, kPathCapacity));
}

TEST(StripQuotes, RemovesQuotesWithinLength)
{
    // The length counts the terminator: two quotes, three letters and the NUL make 6. Text made
    // only of quotes answers false, like a null pointer, and a length of 0 leaves the text
    // untouched.
    wchar_t text[] = L"\"ab\"c";
    EXPECT_TRUE(StripQuotes(text, 6));
    EXPECT_STREQ(L"abc", text);
    wchar_t quotes[] = L"\"\"";
    EXPECT_FALSE(StripQuotes(quotes, 3));
    EXPECT_FALSE(StripQuotes(nullptr, 5));
    wchar_t keep[] = L"\"a";
    EXPECT_FALSE(StripQuotes(keep, 0));
    EXPECT_STREQ(L"\"a", keep);
}

TEST(AbbreviatePath, RemovesMiddleFoldersUntilItFits)
{
    const wxString full = L"/home/user/projects/abc/file.txt"; // 32 characters
    // The three shortened forms are 29, 24 and 20 characters long. A room of 31 takes the first;
    // 26 is too narrow for 29 but holds 24; 20 is an exact fit. A room of 1 still gets the
    // 20-character form, although that is wider than the room.
    const struct {
        int room;
        const wchar_t* shown;
    } cases[] = {
        {31, L"/home/user/(...)/abc/file.txt"},
        {26, L"/home/(...)/abc/file.txt"},
        {20, L"/home/(...)/file.txt"},
        {1, L"/home/(...)/file.txt"}, // three parts are the least kept
    };
    for (const auto& c : cases) {
        // The path is rewritten in place, so each case needs a fresh copy; the returned optional
        // carries the text from before the change.
        wxString path = full;
        auto original = AbbreviatePath(path, c.room, CharWidth);
        ASSERT_TRUE(original.has_value()) << c.room;
        EXPECT_EQ(full, *original);
        EXPECT_EQ(c.shown, path) << c.room;
        // Every shortened form names its path, and no other.
        EXPECT_TRUE(IsAbbreviationOf(path, full)) << c.room;
        EXPECT_FALSE(IsAbbreviationOf(path, L"/home/user/projects/abc/other.txt")) << c.room;
        // First folder and file name agree here, but there is no folder between them for "(...)"
        // to stand for.
        EXPECT_FALSE(IsAbbreviationOf(path, L"/home/file.txt")) << c.room;
    }
    EXPECT_FALSE(IsAbbreviationOf(full, full)) << "a path whole is no shortened form";
}

TEST(AbbreviatePath, LeavesWhatFitsOrCannotShrink)
{
    wxString fits = L"/a/b/c/d";
    // Eight characters in a room of 8: an exact fit stays whole, and the empty optional tells the
    // caller that nothing changed.
    EXPECT_FALSE(AbbreviatePath(fits, 8, CharWidth));
    EXPECT_EQ(L"/a/b/c/d", fits);
    wxString three = L"/home/file.txt"; // three parts
    EXPECT_FALSE(AbbreviatePath(three, 1, CharWidth));
    EXPECT_EQ(L"/home/file.txt", three);
    wxString zero = L"/a/b/c/d/e";
    // A room of 0 gives no result, whereas the table above shows a room of 1 still shortening.
    EXPECT_FALSE(AbbreviatePath(zero, 0, CharWidth));
    wxString empty;
    EXPECT_FALSE(AbbreviatePath(empty, 5, CharWidth));
    // The null arguments select the overload that takes a rectangle and a device context.
    EXPECT_FALSE(AbbreviatePath(zero, nullptr, nullptr));
}

TEST(PathHelpers, AdjustSlashAddsOrRemovesOne)
{
    // With add, the chosen end gets a slash unless it has one. Without it, a doubled slash at that
    // end loses one; "a/" stays whole at the start because its slash is at the other end. Empty
    // text stays empty even when adding.
    const struct {
        const wchar_t* in;
        bool add, atStart;
        const wchar_t* out;
    } cases[] = {
        {L"//a", false, true, L"/a"},   {L"a/", false, true, L"a/"},  {L"a//", false, false, L"a/"},
        {L"a", true, true, L"/a"},      {L"/a", true, true, L"/a"},   {L"a", true, false, L"a/"},
        {L"a/", true, false, L"a/"},    {L"", true, true, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, AdjustSlash(c.in, c.add, c.atStart)) << c.in << c.add << c.atStart;
}

TEST(PathHelpers, IsUrlChecksThePrefixIgnoringCase)
{
    EXPECT_TRUE(IsUrl(L"http://x"));
    EXPECT_TRUE(IsUrl(L"HTTPS://x"));
    EXPECT_TRUE(IsUrl(L"WWW.example.org"));
    // Only the start of the text counts, and "www" needs its dot.
    EXPECT_FALSE(IsUrl(L"/tmp/http://x"));
    EXPECT_FALSE(IsUrl(L"ftp://x"));
    EXPECT_FALSE(IsUrl(L"www"));
    // The cast gives the null argument its pointer type.
    EXPECT_FALSE(IsUrl(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(IsUrl(L""));
}

TEST(PathHelpers, FolderForms)
{
    // Both forms fold runs of slashes and end in one, but only NormalizeFolderPath adds a leading
    // slash: "a//b" gives "/a/b/" against "a/b/". Empty text becomes the root in both.
    const struct {
        const wchar_t* in;
        const wchar_t* folder;
        const wchar_t* collapsed;
    } cases[] = {
        {L"/", L"/", L"/"},
        {L"", L"/", L"/"},
        {L"a//b", L"/a/b/", L"a/b/"},
        {L"//a/b/", L"/a/b/", L"/a/b/"},
    };
    for (const auto& c : cases) {
        wxString path = c.in;
        NormalizeFolderPath(path);
        EXPECT_EQ(c.folder, path) << c.in;
        EXPECT_EQ(c.collapsed, CollapseSlashes(c.in)) << c.in;
    }
}

TEST(PathHelpers, BackslashFormsAndShortening)
{
    wxString wild = L"C:\\a\\b\\*.txt";
    // The last part is cut only when it holds a wildcard; the backslash before it stays.
    CutWildcardName(wild);
    EXPECT_EQ(L"C:\\a\\b\\", wild);
    wxString plain = L"C:\\a\\b.txt";
    CutWildcardName(plain);
    EXPECT_EQ(L"C:\\a\\b.txt", plain);

    // The two paths share the characters "C:\a\b", but the result is cut back to a whole folder,
    // "C:\a\". An empty second path returns the first one unchanged.
    EXPECT_EQ(L"C:\\a\\", CommonFolder(L"C:\\a\\bc\\x", L"C:\\a\\bd\\y"));
    EXPECT_EQ(L"C:\\a", CommonFolder(L"C:\\a", L""));
    EXPECT_EQ(L"", CommonFolder(L"x\\a", L"y\\a"));

    wxString p = L"/a/b/c/d/e";
    // The 2 counts the parts kept at the end and the 1 those kept at the start. With 1 and 1,
    // "/a/b" has nothing in between to drop, so it answers false and stays as it is.
    EXPECT_TRUE(ShortenPath(p, 2, 1));
    EXPECT_EQ(L"/a/.../d/e", p);
    wxString shortOne = L"/a/b";
    EXPECT_FALSE(ShortenPath(shortOne, 1, 1));
    EXPECT_EQ(L"/a/b", shortOne);
}

TEST(AbbreviatePath, MeasuresInTheContextsFont)
{
    TDX_NEED_DISPLAY();
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    // With a fixed-pitch font the width follows the character count, so a room one pixel short
    // gives the same form as the room of 31 characters above.
    dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    const wxString full = L"/home/user/projects/abc/file.txt";
    const int width = dc.GetTextExtent(full).GetWidth();
    ASSERT_GT(width, 0);

    wxString path = full;
    const wxRect room(0, 0, width - 1, 20);
    const auto original = AbbreviatePath(path, &room, &dc);
    ASSERT_TRUE(original.has_value());
    EXPECT_EQ(full, *original);
    EXPECT_EQ(L"/home/user/(...)/abc/file.txt", path);
    EXPECT_LE(dc.GetTextExtent(path).GetWidth(), width);

    path = full;
    const wxRect wide(0, 0, width, 20);
    EXPECT_FALSE(AbbreviatePath(path, &wide, &dc));
    // Only the given number of leading characters is measured; 0 gives an empty size without even
    // a line height.
    EXPECT_EQ(wxSize(0, 0), GetTextPartExtent(dc, L"abc", 0));
    EXPECT_EQ(dc.GetTextExtent(L"ab"), GetTextPartExtent(dc, L"abc", 2));
}

TEST(PathHelpers, OneLineNameEscapesWhatWouldBreakOrHideTheLine)
{
    const wxString byteE9(wxUniChar(0x1000E9)); // a Latin-1 byte as the file-name conversion keeps it
    // Line breaks and tabs get letter escapes, and other control or direction characters their hex
    // code. 0x1000E9 shows only its low byte, "\xE9". A real accented letter and a plain backslash
    // pass unchanged.
    const struct {
        wxString name;
        wxString shown;
    } cases[] = {
        {"a.txt", "a.txt"},
        {"line\nend\r.txt", "line\\nend\\r.txt"},
        {"tab\there", "tab\\there"},
        {wxString("esc") + wxUniChar(0x1B) + wxUniChar(0x7F), "esc\\x1B\\x7F"},
        {"caf" + byteE9 + ".txt", "caf\\xE9.txt"},
        {wxString::FromUTF8("caf\xC3\xA9 \\ x.txt"), wxString::FromUTF8("caf\xC3\xA9 \\ x.txt")},
        {wxString("para") + wxUniChar(0x2029), "para\\x2029"},
        {wxString("rtl") + wxUniChar(0x202E) + "exe" + wxUniChar(0x2066) + wxUniChar(0x061C), "rtl\\x202Eexe\\x2066\\x061C"},
        {wxUniChar(0x200F) + wxString("m") + wxUniChar(0x200E), "\\x200Fm\\x200E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneLineName(c.name), c.shown) << c.shown.utf8_string();
}

TEST(PathHelpers, FitToolTipTextBreaksAfterSlashesAndCutsTheMiddle)
{
    EXPECT_EQ(FitToolTipText("/a/b.txt", 10, 3), "/a/b.txt");
    // After the last "/" of a line, a run without one at the limit.
    EXPECT_EQ(FitToolTipText("/aaaa/bbbb/cccc/d.txt", 12, 9), "/aaaa/bbbb/\ncccc/d.txt");
    // The 26 characters split into 10, 10 and 6; the slash that opens the text is not used as a
    // break. In the last case seven lines exceed the limit of 5, so two from each end remain
    // around "(...)".
    EXPECT_EQ(FitToolTipText("/" + wxString(25, 'x'), 10, 9), "/xxxxxxxxx\nxxxxxxxxxx\nxxxxxx");
    // Too many lines: the first and the last, "(...)" between.
    EXPECT_EQ(FitToolTipText("/aa/bb/cc/dd/ee/ff/gg", 4, 5), "/aa/\nbb/\n(...)\nff/\ngg");
}
