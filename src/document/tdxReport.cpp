/*
 * Turns the compare of a page's files 1 and 2 into text: a short summary string, or a report that
 * lists the aligned rows. BuildReport and WriteReportFile first ask HasReport, then share
 * AppendReport, which writes the header lines and lets AppendBody walk the rows. The text passes
 * through an Encoder, which either keeps the bytes in memory or hands them in pieces to an atomic
 * file. With a file, the encoder must be finished before the file is committed, or the tail of the
 * report would be missing. The summary takes its numbers from the session and the view and needs
 * no encoder.
 */
#include "document/tdxReport.h"

#include "app/tdxCompareModes.h"
#include "document/CTextModes.h"
#include "document/tdxPageCore.h"
#include "engine/CMainTextWrapper.h"
#include "engine/support/tdxProgress.h"
#include "engine/tdxDisplayText.h"
#include "app/tdxPathUtils.h"
#include "options/tdxAtomicFile.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <langinfo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace tdxReport {

namespace {

constexpr int kDashCount = 120;
constexpr int kReportTabWidth = 3;
// The model's slots of files 1 and 2 in pair 1-2.
constexpr uint8_t kSlot1 = 0;
constexpr uint8_t kSlot2 = 1;
// The buffer is tested against this before an append, not after, so it can grow past 1 MiB by the
// size of one append.
constexpr size_t kSinkPiece = size_t(1) << 20;

// Row kinds: equal, changed on both sides, only in file 2, only in file 1, filler on both.
enum RowKind : int { kEqual = 0, kChanged = 1, kOnlyIn2 = 2, kOnlyIn1 = 3, kFiller = 4, kNone = -1 };

// States 5 to 7 are reported like state 0, as equal. State 1 is a changed line and 2 to 4 are
// fillers, so 0 to 7 are all covered.
bool IsIgnoredOrEqual(int state) { return state == 0 || (state >= 5 && state <= 7); }
bool IsFillerState(int state) { return state >= 2 && state <= 4; }

// Both sides' states decide the row's kind together: 3 and 1 give kOnlyIn2, 1 and 1 give kChanged,
// 6 and 0 give kEqual. A pair that fits no case, such as 0 and 1, gives kNone, and AppendBody
// leaves that row out.
int KindOf(int s1, int s2)
{
    if (IsIgnoredOrEqual(s1) && IsIgnoredOrEqual(s2))
        return kEqual;
    if (s1 == 1 && s2 == 1)
        return kChanged;
    if (IsFillerState(s1) && s2 == 1)
        return kOnlyIn2;
    if (s1 == 1 && IsFillerState(s2))
        return kOnlyIn1;
    if (IsFillerState(s1) && IsFillerState(s2))
        return kFiller;
    return kNone;
}

wxString FilterName(int filter)
{
    switch (filter) {
    case kAllRows: return _("All (Matching and Differences)");
    case kDifferences: return _("Just Differences");
    case kMatching: return _("Just Matching");
    default: return _("Unknown");
    }
}

// Appends a row's text as the report shows it: TABs to stops of 3, CR and LF left out,
// the text cut at a NUL, an invalid byte as U+FFFD. Plain 7-bit rows (most of a report)
// are copied as they are.
void AppendRowText(Encoder& out, const CMainTextWrapper& facade, uint8_t file, int32_t row,
                   std::vector<wchar_t>& buffer)
{
    // Pointer and length come from two lookups, but both choose the edited text when the line has
    // one, so they describe the same bytes.
    const char* bytes = facade.GetLineText(file, row, false);
    const uint32_t length = facade.GetLineLength(file, row, false);
    if (!bytes || length == 0)
        return;
    uint32_t plain = 0;
    while (plain < length) {
        const auto byte = static_cast<uint8_t>(bytes[plain]);
        if (byte == 0 || byte >= 0x80 || byte == '\t' || byte == '\r' || byte == '\n')
            break;
        ++plain;
    }
    uint32_t rest = plain;
    while (rest < length && (bytes[rest] == '\r' || bytes[rest] == '\n'))
        ++rest;
    // When nothing but line ends follows the plain part, or a NUL stops it, the plain part is the
    // whole text. "abc" with CR LF has length 5, plain 3 and rest 5, so three bytes are copied.
    // The length test comes first, so that bytes[plain] is not read when plain has reached the
    // end.
    if (rest == length || bytes[plain] == 0) {
        out.AppendAscii(bytes, plain);
        return;
    }
    const int32_t tabs = std::max<int32_t>(0, facade.GetLineTabCount(file, row, false));
    // Room for one wide character a byte, up to 3 more for each TAB, and a terminator: 10 bytes
    // with 2 TABs ask for 17. The sum is done in 64 bits and capped below INT32_MAX, so that
    // capacity + 1 cannot overflow. The tab count is -1 when no record could be read, hence the
    // floor of 0 above.
    const int64_t want = int64_t(length) + int64_t(tabs) * kReportTabWidth + 1;
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(want, INT32_MAX - 16));
    if (buffer.size() < static_cast<size_t>(capacity) + 1)
        buffer.resize(static_cast<size_t>(capacity) + 1);
    // The buffer is reused from row to row. Without clearing it, the search for the first NUL
    // below could run on into the characters of a longer earlier row.
    std::fill(buffer.begin(), buffer.begin() + capacity + 1, L'\0');
    int32_t count = 0;
    // A row that cannot be converted loses its text only; AppendRow still writes its marker and
    // line end.
    if (!tdxDisplayText::ConvertToWide(bytes, static_cast<int32_t>(length), buffer.data(), capacity, count, false, 0,
                                       0, 0, nullptr, kReportTabWidth))
        return;
    size_t used = 0;
    while (used < static_cast<size_t>(capacity) && buffer[used] != 0)
        ++used;
    out.Append(buffer.data(), used);
}

// The decimal digits of a value.
size_t FormatDigits(int value, char (&digits)[16])
{
    // to_chars writes no terminator, so the digits must be used with the returned length. Sixteen
    // characters hold any 32-bit value with its sign.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return size_t(result.ptr - digits);
}

void AppendSpaces(Encoder& out, size_t count)
{
    static const char kSpaces[] = "                                ";
    for (; count > 0;) {
        const size_t piece = std::min(count, sizeof kSpaces - 1);
        out.AppendAscii(kSpaces, piece);
        count -= piece;
    }
}

void AppendDashLine(Encoder& out)
{
    out.Append(wxString(L'-', kDashCount));
    out.LineEnd();
}

// The four markers are each four characters long, TABs included, so the texts after them start in
// the same column. A filler row gets no marker at all.
const char* MarkerBytes(int kind)
{
    switch (kind) {
    case kEqual: return "\t  \t";
    case kChanged: return "\t* \t";
    case kOnlyIn2: return "\t!>\t";
    case kOnlyIn1: return "\t<!\t";
    default: return "";
    }
}

void AppendRow(Encoder& out, bool lineNumbers, const CMainTextWrapper& facade, int kind, int32_t row,
               int& numberWidth, std::vector<wchar_t>& buffer)
{
    size_t written = 0;
    if (lineNumbers) {
        const int32_t line = facade.GetLineOfRow(kSlot1, row);
        char digits[16];
        if (kind == kEqual || kind == kChanged || kind == kOnlyIn1) {
            if (line != 0) {
                written = FormatDigits(line, digits);
                numberWidth = static_cast<int>(written);
                out.AppendAscii(digits, written);
            }
        } else {
            const int width = static_cast<int>(FormatDigits(line != 0 ? line : row, digits));
            written = static_cast<size_t>(std::max({numberWidth, width, 1}));
            AppendSpaces(out, written);
        }
    }
    out.AppendAscii(MarkerBytes(kind));
    AppendRowText(out, facade, kind == kOnlyIn2 ? kSlot2 : kSlot1, row, buffer);
    if (kind == kChanged) {
        out.LineEnd();
        if (lineNumbers)
            AppendSpaces(out, std::max<size_t>(written, 1));
        out.AppendAscii(MarkerBytes(kind));
        AppendRowText(out, facade, kSlot2, row, buffer);
    }
    out.LineEnd();
}

// The session is used without a null test because the callers of AppendReport have passed
// HasReport. Outside a text mode, without a view, or before the rows are built, nothing is written
// and the report consists of its headers and dash lines.
void AppendBody(Encoder& out, tdxPageCore& page, int reportType)
{
    tdSessionDetails* session = page.GetSessionRecord();
    CTextModes* view = page.GetMainView();
    const int mode = session->GetCompareMode();
    if (!tdxapp::IsTextMode(mode) || !view)
        return;
    CMainTextWrapper* facade = view->GetFacade();
    if (!facade || !facade->IsViewBuilt() || !view->IsReady(true))
        return;
    // With either file absent there is nothing aligned to list, so the row count becomes 0 and the
    // loop does not run.
    const bool valid = session->IsFilePresent(1) && session->IsFilePresent(2);
    const int32_t rows1 = valid ? facade->GetRowCount(kSlot1) : 0;
    const int32_t total = valid ? std::max(rows1, facade->GetRowCount(kSlot2)) : 0;
    const bool lineNumbers = session->m_nShowLineNumbers != 0;
    // Starting as if inside a difference makes a report whose first row is equal open with a
    // separator, while one that starts with a difference does not.
    bool previousInDiff = true;
    int numberWidth = 0;
    std::vector<wchar_t> buffer;
    for (int32_t row = 1; row <= total && row <= rows1; ++row) {
        const int s1 = facade->GetLineState(kSlot1, row, false);
        const int s2 = facade->GetLineState(kSlot2, row, false);
        // States 1 to 4 on either side make the row part of a difference; the ignored states 5 to
        // 7 do not. The separator is written at each change between the two, before the filter
        // below, so it also marks runs the report leaves out. Rows equal, changed, equal in a
        // differences report give two separators, the changed row and a third separator.
        const bool inDiff = (s1 >= 1 && s1 <= 4) || (s2 >= 1 && s2 <= 4);
        if (inDiff != previousInDiff) {
            out.AppendAscii("=======", 7);
            out.LineEnd();
        }
        const int kind = KindOf(s1, s2);
        // Equal rows are dropped only from a differences report, and the other kinds only from a
        // matching report. Rows of kind kNone are dropped from both and from the full report too.
        if (kind == kEqual ? reportType != kDifferences : (kind != kNone && reportType != kMatching))
            AppendRow(out, lineNumbers, *facade, kind, row, numberWidth, buffer);
        previousInDiff = inDiff;
    }
}

} // namespace

wxString FormatCount(int value) { return wxString::Format(L"%d", value); }

// Builds the text in order: file names, report type, refused lines, then the outcome of the
// compare. The filter is the page's own view filter, not an argument as for the saved report, so
// the two can differ.
wxString GetReportSummary(tdxPageCore& page, const std::vector<wxString>& refused)
{
    tdSessionDetails* session = page.GetSessionRecord();
    if (!session)
        return wxString();
    wxString text;
    // A summary line each: a line end in a name would start a line of its own.
    if (session->IsFilePresent(1))
        text << _("First file name: ") << tdxapp::OneLineName(session->GetPath(1)) << L"\n";
    if (session->IsFilePresent(2))
        text << _("Second file name: ") << tdxapp::OneLineName(session->GetPath(2)) << L"\n";
    const int mode = session->GetCompareMode();
    if (mode != 5 && mode != 6)
        text << _("Report type:") << FilterName(page.m_nViewFilter) << L"\n";
    for (const wxString& line : refused)
        text << line << L"\n";
    CTextModes* view = session->m_pCurrentView;
    if (tdxapp::IsTextMode(mode) && view) {
        if (page.WasStopped()) {
            // The user stopped it: its files were there, the compare was not done.
            text << tdxProgress::StatusText(tdxProgress::ST_ABORTED);
        } else if (!view->IsReady(true)) {
            text << _("Nothing to compare");
        } else if (session->IsFilePresent(1) && session->IsFilePresent(2) && view->GetFile(1) && view->GetFile(2)) {
            // The counting runs with pane 1 active; the caller's pane comes back after.
            const int remembered = view->GetActivePane();
            text << L"\n" << _("Summary for 1 <--> 2:") << L"\n";
            const int lines1 = view->GetLineCount(1);
            const int lines2 = view->GetLineCount(2);
            view->RecordActivePane(1);
            const int blocks = session->m_aStatus[0];
            bool counts = true;
            // No blocks but unequal line counts, such as 10 and 12, is told as nothing to compare,
            // with both counts and no match line. With equal counts the files are called identical
            // and the count line still follows.
            if (blocks == 0) {
                if (lines1 != lines2) {
                    text << _("Nothing to compare") << L"\n" << _(" Lines count in the first file  ")
                         << FormatCount(lines1) << L"\n" << _(" Lines count in the second file  ")
                         << FormatCount(lines2);
                    counts = false;
                } else {
                    text << _("The files are identical") << L"\n";
                }
            }
            if (counts) {
                // Each half of the count line follows the filter: the matching lines are left out
                // for differences only, the blocks for matching only. The equal count needs a
                // built view; without one a 0 would read as no matching lines, so N/A is shown.
                if (page.m_nViewFilter != kDifferences) {
                    CMainTextWrapper* facade = view->GetFacade();
                    if (facade && facade->IsViewBuilt())
                        text << FormatCount(facade->GetEqualLineCount(kSlot1));
                    else
                        text << _("N/A");
                    text << _(" Line(s) match   ");
                }
                if (page.m_nViewFilter != kMatching)
                    text << FormatCount(blocks) << _(" Block(s) diff   ") << FormatCount(session->m_aStatus[1])
                         << L" : " << FormatCount(session->m_aStatus[3]) << _(" Line(s) diff");
                text << L"\n\n";
            }
            view->RecordActivePane(remembered);
        } else {
            // One file alone (the other closed, gone or unreadable): the entry still ends
            // in what the compare found, not in the middle of its report.
            text << _("Nothing to compare");
        }
    }
    // A non-zero word replaces everything gathered above, the file names and the refused lines
    // included.
    if (session->m_nReportWord)
        text = _("Cannot Open File(s)");
    return text;
}

// For 8-bit output the process locale current at this moment decides the form, so the locale must
// be set before an encoder is made. The C locale's name counts as UTF-8, so characters beyond
// ASCII are written there instead of becoming "?". For UTF-16 the locale is not asked.
Encoder::Encoder(bool utf16, tdxAtomicFile* sink) : m_bUtf16(utf16), m_bUtf8(true), m_pSink(sink)
{
    if (!utf16) {
        const char* codeset = nl_langinfo(CODESET);
        m_bUtf8 = !codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    }
}

void Encoder::Drain()
{
    if (m_pSink && !m_bytes.empty()) {
        // After the first failed write the later pieces are thrown away unwritten, but the buffer
        // is still emptied, so memory stays bounded while the report runs on to its end. Without a
        // sink nothing is drained and Bytes keeps the whole text.
        if (!m_bFailed && !m_pSink->Write(m_bytes.data(), m_bytes.size()))
            m_bFailed = true;
        m_bytes.clear();
    }
}

// Must follow the last append, since a tail shorter than kSinkPiece is still in the buffer until
// then. Without a sink it answers true.
bool Encoder::Finish()
{
    Drain();
    return !m_bFailed;
}

// The caller must pass bytes below 0x80. In UTF-16 each one becomes the low byte of a unit with a
// zero high byte, "A" giving 41 00; a higher byte would come out as an unrelated character.
void Encoder::AppendAscii(const char* text, size_t length)
{
    if (length == 0)
        return;
    if (m_pSink && m_bytes.size() >= kSinkPiece)
        Drain();
    if (!m_bUtf16) {
        m_bytes.append(text, length);
        return;
    }
    const size_t at = m_bytes.size();
    m_bytes.resize(at + 2 * length);
    char* out = m_bytes.data() + at;
    for (size_t i = 0; i < length; ++i) {
        out[2 * i] = text[i];
        out[2 * i + 1] = 0;
    }
}

void Encoder::Append(const wchar_t* text, size_t length)
{
    if (length == 0)
        return;
    if (m_pSink && m_bytes.size() >= kSinkPiece)
        Drain();
    // Each wchar_t is taken as a whole code point. Lone surrogates and values above 0x10FFFF have
    // no valid encoding and become U+FFFD.
    auto valid = [](uint32_t code) { return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) ? code : 0xFFFD; };
    if (m_bUtf16) {
        auto unit = [this](uint32_t u) {
            m_bytes.push_back(static_cast<char>(u & 0xFF));
            m_bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
        };
        for (size_t i = 0; i < length; ++i) {
            uint32_t code = valid(static_cast<uint32_t>(text[i]));
            if (code > 0xFFFF) {
                // A code above 0xFFFF becomes a surrogate pair. U+1F600 less 0x10000 is 0xF600;
                // its upper bits give 0xD83D and its low ten bits 0xDE00, written as 3D D8 00 DE.
                code -= 0x10000;
                unit(0xD800 + (code >> 10));
                unit(0xDC00 + (code & 0x3FF));
            } else {
                unit(code);
            }
        }
        return;
    }
    if (m_bUtf8) {
        for (size_t i = 0; i < length; ++i) {
            const uint32_t code = valid(static_cast<uint32_t>(text[i]));
            // The length follows the size of the code, from one byte to four. U+20AC takes the
            // three-byte case and gives E2 82 AC.
            if (code < 0x80) {
                m_bytes.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                m_bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
                m_bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else if (code < 0x10000) {
                m_bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
                m_bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                m_bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                m_bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
                m_bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
                m_bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                m_bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
        }
        return;
    }
    // A legacy charset: each character in the locale's form, "?" where it has none.
    std::mbstate_t state{};
    char piece[MB_LEN_MAX];
    for (size_t i = 0; i < length; ++i) {
        // The shift state is carried from one character to the next, as a stateful charset needs.
        // After a failure the state is unspecified, so it is reset before the next character.
        const size_t n = std::wcrtomb(piece, text[i], &state);
        if (n == static_cast<size_t>(-1)) {
            state = std::mbstate_t{};
            m_bytes.push_back('?');
        } else {
            m_bytes.append(piece, n);
        }
    }
}

namespace {

// The gate for both ways of making a report. AppendReport and AppendBody use the session without
// testing it, so a new caller must ask here first.
bool HasReport(tdxPageCore& page)
{
    tdSessionDetails* session = page.GetSessionRecord();
    return session && !(session->GetCompareMode() == 3 && !session->GetTextModes());
}

void AppendReport(Encoder& out, tdxPageCore& page, int reportType, bool utf16)
{
    tdSessionDetails* session = page.GetSessionRecord();
    // The mark has to be the first thing appended. It goes through the encoder like other text and
    // comes out as FF FE.
    if (utf16)
        out.Append(wxString(wxUniChar(0xFEFF)));
    // A name on its header line as the panes show it: a line end in it would start a line
    // of its own, and a byte of no text has no character to be written as.
    if (session->IsFilePresent(1)) {
        out.Append(L"[ 1 ]  ");
        out.Append(tdxapp::OneLineName(session->GetPath(1)));
        out.LineEnd();
    }
    if (session->IsFilePresent(2)) {
        out.Append(L"[ 2 ]  ");
        out.Append(tdxapp::OneLineName(session->GetPath(2)));
        out.LineEnd();
    }
    // This dash line parts the header from the body and is left out in folder mode; the closing
    // one is always written. Rows are listed in mode 3 only.
    if (!page.IsFolderMode())
        AppendDashLine(out);
    if (session->GetCompareMode() == 3)
        AppendBody(out, page, reportType);
    AppendDashLine(out);
}

} // namespace

std::string BuildReport(tdxPageCore& page, int reportType, bool utf16)
{
    if (!HasReport(page))
        return std::string();
    // Without a sink the whole report is held in memory, then copied out.
    Encoder out(utf16);
    AppendReport(out, page, reportType, utf16);
    return out.Bytes();
}

WriteResult WriteReportFile(tdxPageCore& page, const wxString& path, int reportType, bool utf16, wxString* why)
{
    if (!HasReport(page))
        return WriteResult::Nothing;
    // The reason is optional, so callers may pass null. The result Nothing returns before this
    // point and leaves it untouched.
    const auto failed = [why](WriteResult result, const wxString& reason) {
        if (why)
            *why = reason;
        return result;
    };
    // The file a link names is replaced, so that the link stays.
    std::string target(path.fn_str());
    // realpath fails when the file does not exist yet; the path is then used as given. The string
    // it returns is malloc'd and must be freed here.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat st {};
    // The report is put in place through a temporary, which would turn a device or pipe into an
    // ordinary file, so these are turned away before anything is opened. A path that does not
    // exist passes, and a folder is left to Open.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return failed(WriteResult::CannotOpen, _("it is not a regular file"));
    tdxAtomicFile file;
    constexpr unsigned kUserFile = tdxAtomicFile::AF_REFUSE_UNWRITABLE | tdxAtomicFile::AF_KEEP_OWNER;
    if (!file.Open(target, ".tdx-", kUserFile))
        return failed(WriteResult::CannotOpen, wxSysErrorMsgStr(file.Error()));
    // The encoder keeps a bare pointer to the file, so the file must be declared before it and
    // outlive it.
    Encoder out(utf16, &file);
    AppendReport(out, page, reportType, utf16);
    // Finish comes first, and a failure there skips Commit, so a report with a piece missing never
    // replaces the old file. When the file holds no error number, EIO stands in so that the reason
    // is not a success message.
    if (!out.Finish() || !file.Commit())
        return failed(WriteResult::CannotClose, wxSysErrorMsgStr(file.Error() ? file.Error() : EIO));
    return WriteResult::Written;
}

} // namespace tdxReport
