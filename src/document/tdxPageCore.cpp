/*
 * Keeps the state behind one compare page: the session record with its mode, paths, options and
 * encodings, and the atomic words that tell how far a compare has come. The constructor makes the
 * session, NewSession replaces it, and DeleteSession ends a running job before the record goes.
 * Paths are held twice, as the page's own strings and as fields of the record, so the setters
 * write both. Work on the text itself is passed to the session's current view, which can be null.
 * RunSessionSteps prepares the session for a compare, and the Format methods turn it into one line
 * of text.
 */
#include "document/tdxPageCore.h"

#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "app/tdxHistories.h"
#include "document/tdxPaneHeader.h"
#include "app/tdxPathUtils.h"
#include "document/CTextModes.h"
#include "document/tdxCompareJob.h"
#include "options/tdxOptions.h"
#include "options/tdxSystem.h"

#include <wx/filename.h>
#include <wx/fontenc.h>
#include <wx/intl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

tdxPageCore::tdxPageCore(int mode)
{
    NewSession(mode);
}

// The old session goes first: DeleteSession needs its job id to take the job's record out, and
// that id is lost once the new session is in place.
void tdxPageCore::NewSession(int mode)
{
    DeleteSession();
    m_pSession = std::make_unique<tdSessionDetails>(mode, this);
    // Each page keys its own job record: with one shared id a stop, close or record
    // removal of one page would hit another page's compare.
    m_pSession->m_nJobId = NextJobId();
}

// The temporary files go last, when DeleteSession has already waited for the worker to end.
tdxPageCore::~tdxPageCore()
{
    DeleteSession();
    DeleteTempFiles();
}

// Ids are shared by all pages and count up from 1. 0 is skipped because GetProgressJobId answers 0
// for a page without a session: after 4294967295 the sum wraps to 0, and the second fetch_add
// gives 1.
uint32_t tdxPageCore::NextJobId()
{
    static std::atomic<uint32_t> next{0};
    uint32_t id = next.fetch_add(1, std::memory_order_relaxed) + 1;
    if (id == 0)
        id = next.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

// Order matters here: the worker is told to stop and waited for while the session still exists,
// and the job record is removed while its id can still be read. The lists of merges and undo items
// are emptied with the session they belong to. A second call finds no session and does nothing.
void tdxPageCore::DeleteSession()
{
    if (!m_pSession)
        return;
    if (m_pWorker) {
        RequestStop();
        WaitForJobEnd();
    }
    m_afterJob.clear();
    tdxGetEngineApp().RemoveJobRecord(m_pSession->m_nJobId);
    m_pSession.reset();
    m_mergeOperations.RemoveAll();
    m_mergedBlocks.RemoveAll();
    m_undoItems.RemoveAll();
}

CTextModes* tdxPageCore::GetMainView() const
{
    return m_pSession ? m_pSession->m_pCurrentView : nullptr;
}

ItdxPaneController* tdxPageCore::GetController()
{
    return GetMainView();
}

int tdxPageCore::GetCompareMode()
{
    return m_pSession ? m_pSession->GetCompareMode() : -1;
}

uint32_t tdxPageCore::GetProgressJobId()
{
    return m_pSession ? m_pSession->m_nJobId : 0;
}

// Answers 1 or 2 in compare mode 3, and 0 in other modes or without a view. A pane number of 3 or
// more is taken as pane 2 and written back to the view, so later readers see the same pane.
uint8_t tdxPageCore::GetActivePaneOfPair()
{
    CTextModes* view = GetMainView();
    if (GetCompareMode() != 3 || !view)
        return 0;
    const int pane = view->GetActivePane();
    if (pane >= 3) {
        view->RecordActivePane(2);
        return 2;
    }
    return pane == 1 || pane == 2 ? uint8_t(pane) : 0;
}

// Also fetches the current view again, which is what GetMainView hands out. SetSessionMode changes
// the mode alone and leaves that pointer as it was.
void tdxPageCore::SetCompareMode(int mode)
{
    if (!m_pSession)
        return;
    m_pSession->SetCompareMode(mode);
    m_pSession->m_pCurrentView = m_pSession->GetTextModes();
}

void tdxPageCore::SetSessionMode(int mode)
{
    if (m_pSession)
        m_pSession->SetCompareMode(mode);
}

void tdxPageCore::EnsureTextModes()
{
    if (m_pSession)
        m_pSession->EnsureTextModes();
}

// An empty third path keeps the one already held, while an empty first or second path replaces the
// old one. The present flags are raised here but not cleared, so a caller that empties a path has
// to settle its flag, as the address-bar compare does.
bool tdxPageCore::SetSessionPaths(const wxString& path1, const wxString& path2, const wxString& path3)
{
    if (!m_pSession)
        return true;
    // A cut path names another file: refuse the set whole, so the record and the page agree.
    if (!tdSessionDetails::FitsPathField(path1) || !tdSessionDetails::FitsPathField(path2))
        return false;
    m_strSessionPath[0] = path1;
    m_strSessionPath[1] = path2;
    if (!path3.empty())
        m_strSessionPath[2] = path3;
    m_pSession->SetPathField(1, m_strSessionPath[0]);
    m_pSession->SetPathField(2, m_strSessionPath[1]);
    if (!path1.empty())
        m_pSession->m_aFilePresent[0] = 1;
    if (!path2.empty())
        m_pSession->m_aFilePresent[1] = 1;
    return true;
}

// Unlike SetSessionPaths this leaves the present flag alone. A refused path changes neither the
// page's string nor the record.
bool tdxPageCore::SetPanePathField(int pane, const wxString& path)
{
    if (!m_pSession || pane < 1 || pane > 3 || !tdSessionDetails::FitsPathField(path))
        return false;
    m_strSessionPath[pane - 1] = path;
    m_pSession->SetPathField(uint8_t(pane), path);
    return true;
}

// The static empty string gives the returned reference something lasting to name when the pane is
// out of range.
const wxString& tdxPageCore::GetStartPath(int pane) const
{
    static const wxString none;
    return pane >= 1 && pane <= 3 ? m_strStartPath[pane - 1] : none;
}

void tdxPageCore::SetStartPath(int pane, const wxString& path)
{
    if (pane >= 1 && pane <= 3)
        m_strStartPath[pane - 1] = path;
}

void tdxPageCore::MarkCompareEnded()
{
    m_bCompareEnded = true;
    m_bReopenPending = false;
}

// The swap empties the member, so a path is handed out once and the next call gets an empty
// string.
wxString tdxPageCore::TakeReportPath()
{
    wxString path;
    path.swap(m_strReportPath);
    return path;
}

const wxString& tdxPageCore::GetSessionPath(int file) const
{
    static const wxString none;
    return file >= 1 && file <= 3 ? m_strSessionPath[file - 1] : none;
}

// Brings the page's working state back to its start but keeps the session, its mode, its options
// and the path strings. In the record, the present flags, the report word and the file times are
// cleared.
void tdxPageCore::ResetState()
{
    if (!m_pSession)
        return;
    std::fill(std::begin(m_aPaneMaximised), std::end(m_aPaneMaximised), 0);
    m_bCompareEnded = false;
    m_nViewFilter = VIEW_ALL;
    m_nActiveFile = 1;
    SetPrinting(0);
    m_nMapRowHeight = 2;
    m_bMarkOtherWhenChanged = true;
    SetDiffNavFlag1(0);
    SetDiffNavFlag2(0);
    m_nModelSwap.store(0, std::memory_order_release);
    SetClosing(false);
    m_bReopenPending = false;
    m_strStatusLine = _("");
    m_strReportPath = _("");
    m_nBusy.store(0, std::memory_order_release);
    m_nResultsValid.store(1, std::memory_order_release);
    m_nResultPresent.store(0, std::memory_order_release);
    m_nProgressHiding.store(0, std::memory_order_release);
    m_nProgressRunning.store(0, std::memory_order_release);
    SetCurrentItem(-1);
    m_bEarlyEnd.store(false, std::memory_order_release);
    m_strReportFolder = GetStartupFolder();
    m_savedView = stSavedView();

    std::fill(std::begin(m_pSession->m_aFilePresent), std::end(m_pSession->m_aFilePresent), 0u);
    m_pSession->m_nReportWord = 0;
    std::fill(std::begin(m_pSession->m_aModTime), std::end(m_pSession->m_aModTime), 0);
}

void tdxPageCore::LoadSessionOptions(const tdxOptions& options)
{
    if (!m_pSession)
        return;
    m_nBusy.store(0, std::memory_order_release);
    SetClosing(false);
    m_bCompareEnded = false;
    std::fill(std::begin(m_aPaneMaximised), std::end(m_aPaneMaximised), 0);

    // The options are copied into the session, so a later change to the options object does not
    // reach this page until it is loaded again.
    tdSessionDetails& s = *m_pSession;
    s.m_nRelationLines = options.m_bRelationLinesMode;
    s.m_nWordWrap = options.m_bWrapLongLines;
    s.m_nLineModeMerge = options.m_bLineModeMerge;
    s.m_nShowLineNumbers = options.m_bShowLineNumbers;
    // Stored the other way round: the option being off gives 1 here.
    s.m_nScaledMap = !options.m_bScaledMapOrScrollableMap;
    s.m_nCharCompare = options.m_bUseCharacterToCharacterLineComparison;
    s.m_nHighlightOff = options.m_bDisableCharacterHighlighting;
    s.m_nDblClickWord = options.m_bTMSDblclkWord;
    s.m_nTripleLine = options.m_bTMSTripleLine;
    tdSessionDetails::FillIgnoreRecord(&s.m_ignore, true, &options);
    s.m_nWhitespaceMarks = options.m_bShowTabs ? 1 : 0;
    s.m_nMarkEmptyLines = options.m_bMarkEmptyLines ? 1 : 0;
    s.m_nTabStopValue = options.UsableTabStopValue();
    s.m_nRestoreMarker = 0;
    s.m_strRestore[0] = s.m_strRestore[1] = _("");
}

int tdxPageCore::RunSessionStep(uint8_t step, int /*a*/, int b, int /*c*/)
{
    if (!m_pSession || step >= kStepCount)
        return 0;
    tdSessionDetails& s = *m_pSession;
    switch (step) {
    case STEP_REQUESTED_ENCODINGS:
        for (int pane = 0; pane < 3; ++pane) {
            // A pane with no usable requested encoding keeps the one it has.
            if (IsPaneEncoding(s.m_aRequestedEncoding[pane]))
                s.m_aPaneEncoding[pane] = int16_t(s.m_aRequestedEncoding[pane]);
        }
        return 0;
    case STEP_REMEMBER_TIMES:
        RememberModificationTimes();
        return 0;
    case STEP_CURRENT_VIEW:
        // Setting the mode it already has looks idle, but it makes the current view point at the
        // session's text modes.
        SetCompareMode(s.GetCompareMode());
        return 0;
    case STEP_REOPEN:
        // Starting the compare belongs to the controller's compare start; with the second
        // word clear the page only marks a reopen.
        if (!b)
            MarkReopenPending();
        return 0;
    default:
        // The working copy (step 1) and the verdict (step 3) are guarded by page words that
        // nothing sets; step 6 is never asked for.
        return 0;
    }
}

void tdxPageCore::RememberModificationTimes()
{
    for (int file = 1; file <= 2; ++file) {
        if (!m_pSession->IsFilePresent(file))
            continue;
        const wxString path(m_pSession->GetPath(file));
        struct stat st {};
        const wxScopedCharBuffer bytes = path.fn_str();
        int64_t& time = m_pSession->m_aModTime[file - 1];
        // Times are whole milliseconds: 5 s and 250000000 ns give 5250. A file that is marked
        // present but cannot be read gets -1, and one not present keeps its former value.
        if (bytes.data() && ::stat(bytes.data(), &st) == 0)
            time = int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        else
            time = -1;
    }
}

bool tdxPageCore::RunSessionSteps()
{
    // The text modes must exist before the steps run, because the current-view step takes its
    // pointer from them.
    EnsureTextModes();
    RunPreparationSteps();
    return true;
}

void tdxPageCore::RunPreparationSteps()
{
    RunSessionStep(0);
    RunSessionStep(1);
    RunSessionStep(2);
    if (RunSessionStep(3) != 0)
        return;
    RunSessionStep(4);
    RunSessionStep(5);
}

bool tdxPageCore::CanUnloadTextFiles() const
{
    return !m_pSession || m_nBusy.load(std::memory_order_acquire) == 0;
}

// Answers 1 when the files are closed or there was nothing to close (another mode, no view), and 0
// without a session, during a job or when a file did not close.
int tdxPageCore::UnloadTextFiles()
{
    if (!m_pSession)
        return 0;
    const int mode = m_pSession->GetCompareMode();
    if (!tdxapp::IsTextMode(mode))
        return 1;
    if (!CanUnloadTextFiles())
        return 0;
    CTextModes* view = GetMainView();
    if (!view)
        return 1;
    bool closed = view->CloseFile(1, {.teardown = true});
    // CloseFile stands before "&& closed" so that it runs even when an earlier file did not close;
    // the other way round the short circuit would skip it.
    closed = view->CloseFile(2, {.teardown = true}) && closed;
    if (mode == 4) {
        closed = view->CloseFile(3, {.teardown = true}) && closed;
        view->SetCurrentPair(1);
    }
    return closed ? 1 : 0;
}

wxString tdxPageCore::GetTextPath(int pane) const
{
    return GetSessionPath(pane);
}

// One bit per setting, written as a decimal number: word wrap (2) and character compare (8) give
// "10". The values are part of the session entry, so changing a bit changes how stored entries
// read.
wxString tdxPageCore::FormatCompareFlags() const
{
    if (!m_pSession)
        return wxString();
    const tdSessionDetails& s = *m_pSession;
    const int flags = (s.m_nRelationLines == 1 ? 1 : 0) | (s.m_nWordWrap == 1 ? 2 : 0) |
                      (s.m_nLineModeMerge == 1 ? 4 : 0) | (s.m_nCharCompare == 1 ? 8 : 0);
    return wxString::Format("%d", flags);
}

wxString tdxPageCore::FormatIgnoreFlags() const
{
    if (!m_pSession)
        return wxString();
    const stIgnoreOptions& i = m_pSession->m_ignore;
    const int flags = (i.m_nBlankLines ? 1 : 0) | (i.m_nWhiteSpace ? 2 : 0) | (i.m_nCase ? 4 : 0) |
                      (i.m_nLineEnds ? 8 : 0);
    return wxString::Format("%d", flags);
}

wxString tdxPageCore::FormatViewFlags() const
{
    if (!m_pSession)
        return wxString();
    const tdSessionDetails& s = *m_pSession;
    // The empty-line mark is added as a number, so it has to be 0 or 1, as LoadSessionOptions
    // stores it; a larger value would run into the other bits. With whitespace marks (4) it gives
    // "5".
    const int flags = int(s.m_nMarkEmptyLines) + (s.m_nScaledMap == 1 ? 2 : 0) +
                      (s.m_nWhitespaceMarks == 1 ? 4 : 0) + (s.m_nHighlightOff == 1 ? 8 : 0);
    return wxString::Format("%d", flags);
}

// Fields are told apart by position alone, so their order matters. The id is made at the first
// call and kept for later ones. Outside the text modes the entry ends after the id and its
// separator. Mode 4 puts in a third path, which moves each later field one place on.
wxString tdxPageCore::FormatSessionEntry()
{
    if (!m_pSession)
        return wxString();
    if (m_strSessionId.empty())
        m_strSessionId = GenerateUUID();
    const wxString sep = _(";");
    wxString text = m_strSessionId + sep;
    const tdSessionDetails& s = *m_pSession;
    const int mode = s.GetCompareMode();
    if (!tdxapp::IsTextMode(mode))
        return text;
    auto number = [](int value) { return wxString::Format("%d", value); };
    text << m_strTitle;
    text << sep << number(mode);
    text << sep << GetTextPath(1) << sep << GetTextPath(2);
    if (mode == 4)
        text << sep << GetTextPath(3);
    text << sep << FormatCompareFlags() << sep << FormatIgnoreFlags();
    text << sep << s.m_ignore.m_strStartsWith << sep << s.m_ignore.m_strContains << sep
         << s.m_ignore.m_strEndsWith;
    text << sep << number(s.m_ignore.m_nFirstLines) << sep << number(s.m_ignore.m_nLastLines);
    text << sep << number(s.m_nRestoreMarker);
    text << sep << FormatViewFlags();
    text << sep << number(s.m_nTabStopValue);
    text << sep << (s.m_nShowLineNumbers ? _("true") : _("false"));
    text << sep << number(m_nViewFilter);
    for (int lock : s.m_aEncodingLock)
        text << sep << number(lock);
    return text;
}

// With the flag clear, the pane and pair are read from the view and the position of its caret is
// written out, with a line number that counts from 1. With the flag set, the given pane and pair
// are checked and nothing is written. A pane outside 1 to 3 gives -1; 1 does not tell whether the
// outputs were filled.
int tdxPageCore::RestoreViewPosition(bool flag, uint8_t* code, int* line, int* pane, int* pair)
{
    if (!code || !line || !pane || !pair || !IsTextMode())
        return 1;
    CTextModes* view = GetMainView();
    if (!view || !view->GetOwnerPage() || !view->GetFacade()->IsViewBuilt())
        return 1;
    int usePane = *pane;
    int usePair = *pair;
    if (!flag) {
        usePane = view->GetActivePane();
        usePair = view->GetCurrentPair();
    }
    int32_t caret = -1;
    uint8_t useCode = 0;
    switch (usePane) {
    case 1:
        caret = view->GetCaretLine(1);
        useCode = 0;
        break;
    case 2:
        // Pane 2 belongs to both pairs, so the pair decides its code: 1 in the first pair, 2 in
        // the second. The caret is asked for by pair as well, which is why pane 3 asks with 2.
        if (usePair == 1) {
            caret = view->GetCaretLine(1);
            useCode = 1;
        } else if (usePair == 2) {
            caret = view->GetCaretLine(2);
            useCode = 2;
        } else {
            return 1;
        }
        break;
    case 3:
        caret = view->GetCaretLine(2);
        useCode = 3;
        break;
    default:
        return -1;
    }
    if (flag || caret < 0)
        return 1;
    *code = useCode;
    *pane = usePane;
    *pair = usePair;
    *line = view->GetFacade()->GetLineOfRow(useCode, caret) + 1;
    return 1;
}

// The answer is in `out`: the given path in its own spelling when it equals the held one apart
// from case, else empty. A pane outside 1 to 3 is matched against the first path.
int tdxPageCore::MatchSessionPath(const wxString& path, wxString& out, int /*ignored*/, uint8_t pane) const
{
    const wxString& session = m_strSessionPath[pane >= 1 && pane <= 3 ? pane - 1 : 0];
    out = path.CmpNoCase(session) == 0 ? path : wxString();
    return 0;
}

wxString tdxPageCore::GetCharsetName(int /*codePage*/)
{
    return "ISO-8859-1";
}

// Counts the columns taken by the first `count` characters, and how many columns tabs and how many
// bytes long characters add beyond one each. With a tab width of 4, an "a", a TAB and a two-byte
// letter (length 4, count 3) give 5 columns, 2 tab extras and 1 byte extra. For null bytes the
// count is returned and the extras are not touched.
int tdxPageCore::ByteToColumn(const char* bytes, int length, int count, int* tabExtra, int* byteExtra) const
{
    if (!bytes)
        return count;
    int tabs = 0;
    int extra = 0;
    if (tabExtra)
        *tabExtra = 0;
    if (byteExtra)
        *byteExtra = 0;
    if (length < 1 || count < 1)
        return 0;
    // A tab width below 1 (a hand-edited session) counts a TAB as one column.
    const int width = std::max(1, m_pSession ? int(m_pSession->m_nTabStopValue) : 2);
    int column = 0;
    int pos = 0;
    for (int walked = 0; pos < length && walked < count; ++walked) {
        const auto lead = uint8_t(bytes[pos]);
        if (lead == '\t') {
            // A TAB reaches to the next stop: at column 1 with width 4 it takes 3 columns. One is
            // left out here because the ++column below adds it for every character.
            const int tab = width - column % width;
            column += tab - 1;
            tabs += tab - 1;
        }
        ++column;
        int n = 1;
        // The first byte tells the length of a UTF-8 sequence, the old five- and six-byte forms
        // included. A byte from 0x80 to 0xBF met on its own counts as one character. A sequence
        // cut off by the end moves pos past length, and the loop test then stops before reading
        // further.
        if (lead >= 0xFC)
            n = 6;
        else if (lead >= 0xF8)
            n = 5;
        else if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        if (n > 1) {
            extra += n - 1;
            pos += n - 1;
        }
        ++pos;
    }
    if (tabExtra)
        *tabExtra = tabs;
    if (byteExtra)
        *byteExtra = extra;
    return column;
}

// In mode 3 the title joins the last parts of the paths: "/a/x.txt" and "/b/y.txt" give
// "x.txt|y.txt". A URL is shown whole, and a path ending in a slash has no last part and is left
// out.
wxString tdxPageCore::MakeTitle(int mode, const wxString& name1, const wxString& name2)
{
    const wxString title = _("Text Compare");
    if (mode != 3)
        return title;
    wxString names[2] = {name1, name2};
    wxString joined;
    for (wxString& name : names) {
        if (name.empty())
            continue;
        if (!tdxapp::IsUrl(name))
            name = name.AfterLast('/');
        if (name.empty())
            continue;
        if (!joined.empty())
            joined << _("|");
        // A tab shows one line: a line end in a name would cut the rest away.
        joined << tdxapp::OneLineName(name);
    }
    return joined.empty() ? title : joined;
}

void tdxPageCore::TrimWildcardPathEnds(uint8_t mask)
{
    if (!m_pSession)
        return;
    for (int file = 1; file <= 3; ++file) {
        // Bit 0 stands for the first file, so a mask of 5 covers files 1 and 3.
        if (!(mask & (1 << (file - 1))))
            continue;
        wxString& path = m_strSessionPath[file - 1];
        if (!path.empty() && path.Contains("*?") && path.Last() == '\\')
            path.RemoveLast();
    }
}

// Returns true when there is no pair to compare, which is when either file was not given.
// `identical` is written in that case alone, so the caller has to set it beforehand.
bool tdxPageCore::CheckFilePairState(bool mapped1, bool mapped2, bool given1, bool given2, int64_t lines1,
                                     int64_t lines2, int& identical, int& notComparable, int& missingFile)
{
    missingFile = 0;
    // With counts of -1 or more, the OR is -1 exactly when one of them is -1: 5 | -1 is -1, 5 | 7
    // is 7.
    if (((given1 && !mapped1) || (given2 && !mapped2)) && (lines1 | lines2) == -1)
        missingFile = 1;
    // Both files given are compared, an empty one too (it has no lines, and every line of
    // the other file differs from it).
    if (given1 && given2) {
        notComparable = 0;
        return false;
    }
    identical = 1;
    notComparable = 1;
    return true;
}

// Compares what is left of two lines after the ignored characters are dropped. The size limits the
// bytes read and the count limits the bytes kept: "a b c" with size 5, count 2 and white space
// ignored gives "ab". A null line counts as empty.
bool tdxPageCore::CompareLinesNormalized(const char* a, const char* b, int countA, int countB, int sizeA,
                                         int sizeB) const
{
    if (!m_pSession)
        return false;
    const stIgnoreOptions& o = m_pSession->m_ignore;
    auto normalise = [&o](const char* line, int count, int size) {
        std::string kept;
        for (int i = 0; line && i < size && int(kept.size()) < count; ++i) {
            const auto c = uint8_t(line[i]);
            if ((o.m_nWhiteSpace && (c == ' ' || c == '\t')) || (o.m_nTabs && c == '\t') ||
                (o.m_nLineEnds && c == '\r'))
                continue;
            // Case is folded for ASCII letters alone, so the bytes of a multi-byte character pass
            // unchanged.
            kept += char(o.m_nCase && c < 0x80 && std::isupper(c) ? std::tolower(c) : c);
        }
        return kept;
    };
    return normalise(a, countA, sizeA) == normalise(b, countB, sizeB);
}

bool tdxPageCore::ParseGoToText(const wxString& text, int& line, int& column)
{
    line = column = -1;
    std::vector<long> numbers;
    wxString digits;
    // The added space ends a number that stands last in the text, which would otherwise not be
    // stored.
    for (const wxUniChar c : text + " ") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            long value = 0;
            // A number too large for an int becomes INT32_MAX instead of wrapping.
            numbers.push_back(digits.ToLong(&value) && value <= INT32_MAX ? value : INT32_MAX);
            digits.clear();
        }
    }
    if (numbers.empty())
        return false;
    line = int(numbers[0]);
    if (numbers.size() > 1)
        column = int(numbers[1]);
    return true;
}

// The text is emptied whether or not a number was found. 1 means that a line was named, not that
// the view could go there.
int tdxPageCore::GoToLineText(wxString& text)
{
    int line = -1, column = -1;
    const bool any = ParseGoToText(text, line, column);
    text.clear();
    // A text without a number names no line: the caller tells the wrong value.
    if (!any)
        return 0;
    GoToLine(line, column);
    return 1;
}

bool tdxPageCore::GoToLine(int line, int /*column*/)
{
    CTextModes* view = GetMainView();
    if (!IsTextMode() || !view)
        return true;
    return view->GoToLine(line);
}

void tdxPageCore::SetPaneEncoding(int pane, int code)
{
    CTextModes* view = GetMainView();
    if (IsTextMode() && view && (pane == 1 || pane == 2))
        view->ChangeCodePage(pane, code, true);
}

void tdxPageCore::ChooseEncoding(int code)
{
    CTextModes* view = GetMainView();
    if (!m_pSession || !view)
        return;
    const int pane = view->GetEncodingMenuPane();
    // A lock of 0 or more holds the pane against a change of encoding.
    if (pane < 1 || pane > 3 || m_pSession->m_aEncodingLock[pane - 1] >= 0)
        return;
    SetPaneEncoding(pane, code);
}

void tdxPageCore::ToggleEncodingLock()
{
    CTextModes* view = GetMainView();
    if (!m_pSession || !view)
        return;
    const int pane = view->GetEncodingMenuPane();
    if (pane < 1 || pane > 3)
        return;
    int& lock = m_pSession->m_aEncodingLock[pane - 1];
    CMainTextWrapper* facade = view->GetFacade();
    if (lock >= 0) {
        lock = kNoEncoding;
        if (pane == 1)
            facade->MarkFileDirty(0);
        else if (pane == 3)
            facade->MarkFileDirty(3);
        return;
    }
    // The lock stores the pane's present encoding, not just a yes, and the session entry writes
    // that number out.
    lock = m_pSession->m_aPaneEncoding[pane - 1];
    if (pane == 2) {
        facade->MarkFileDirty(1);
        facade->MarkFileDirty(2);
    }
}

int tdxPageCore::DbcsCodePageOf(int fontEncoding, int nDefault)
{
    switch (fontEncoding) {
    case wxFONTENCODING_CP932: return 932;
    case wxFONTENCODING_CP936: return 936;
    case wxFONTENCODING_CP949: return 949;
    case wxFONTENCODING_CP950: return 950;
    default: return nDefault;
    }
}

int tdxPageCore::GetDbcsCodePage(int nDefault)
{
    // Asked on the loader threads: the font's encoding is read on the GUI thread when the
    // compare starts.
    return DbcsCodePageOf(m_nFontEncoding.load(std::memory_order_acquire), nDefault);
}

// To be called on the GUI thread before the loaders ask. Without an application state the default
// encoding is stored, which DbcsCodePageOf answers with the caller's own default.
void tdxPageCore::TakeFontEncoding()
{
    tdxAppState* state = tdxGetAppState();
    m_nFontEncoding.store(state ? int(state->GetTextFont().GetEncoding()) : int(wxFONTENCODING_DEFAULT),
                          std::memory_order_release);
}

// Kept in the session, so it goes when NewSession replaces the record; a path given to
// SetStartPath belongs to the page and stays.
void tdxPageCore::SetOpenStartPath(int pane, const wxString& path)
{
    if (m_pSession && pane >= 1 && pane <= 3)
        m_pSession->m_strLastOpened[pane - 1] = path;
}

ItdxColumnController* tdxPageCore::GetColumnController()
{
    return GetMainView();
}
