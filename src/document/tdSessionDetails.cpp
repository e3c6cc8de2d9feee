/*
 * Keeps the state of one compare session and rebuilds it from a saved line of separated fields. A
 * path enters through a length check, goes into the text copy and on to the page, and for files 1
 * and 2 also into the fixed-size field, where a change marks the text engine's lines for reading
 * again. The controller is made on demand and owned here, while the current view only borrows it.
 * Reading a session text takes the fields strictly in sequence, so the order of the reads is the
 * format itself.
 */
#include "document/tdSessionDetails.h"

#include "document/CTextModes.h"
#include "document/tdxPageCore.h"
#include "engine/CMainTextWrapper.h"
#include "options/tdxOptions.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cwchar>

tdSessionDetails::tdSessionDetails(int mode, tdxPageCore* page) : m_pPage(page)
{
    m_nCompareMode = mode;
    SetDefaults();
}

// Delegation runs first because SetDefaults empties the path texts and the pane count, so both
// must be filled in afterwards. The third path has no fixed field and is kept as text only.
tdSessionDetails::tdSessionDetails(tdxPageCore* page, const wxString& path1, const wxString& path2,
                                   const wxString& path3, int& mode, int paneCount)
    : tdSessionDetails(mode, page)
{
    m_strPath[0] = path1;
    m_strPath[1] = path2;
    m_strPath[2] = path3;
    SetPathField(1, path1);
    SetPathField(2, path2);
    m_nPaneCount = paneCount;
}

void tdSessionDetails::ClearIgnoreRecord(stIgnoreOptions* record)
{
    if (record)
        *record = stIgnoreOptions();
}

// The single white-space option drives both the white-space and the tab flag. Without a source the
// application's current options are used.
void tdSessionDetails::FillIgnoreRecord(stIgnoreOptions* record, bool fill, const tdxOptions* from)
{
    if (!record || !fill)
        return;
    const tdxOptions& options = from ? *from : *tdxOptions::Get();
    record->m_nBlankLines = options.m_bIgnoreBlankLinesWhileComparing;
    record->m_nWhiteSpace = record->m_nTabs = options.m_bIgnoreWhiteSpacesWhileComparing;
    record->m_nCase = options.m_bIgnoreCaseWhileComparingText;
    record->m_nLineEnds = options.m_bIgnoreLineTerminatorInTextCompare;
    record->m_strStartsWith = options.m_strIgnoreLinesStartingWith;
    record->m_strContains = options.m_strIgnoreLinesWhichContain;
    record->m_strEndsWith = options.m_strIgnoreLinesWhichEndWith;
    record->m_nFirstLines = options.UsableIgnoreFirstLines();
    record->m_nLastLines = options.UsableIgnoreLastLines();
}

tdSessionDetails::~tdSessionDetails()
{
    // Cleared before the controller is destroyed, so the borrowed pointer never refers to a dying
    // object.
    m_pCurrentView = nullptr;
    m_pTextModes.reset();
}

// Also drops the controller, so EnsureTextModes must run before the view is used again. The
// compare mode, ignore block, modification times and pane encodings keep their values.
void tdSessionDetails::SetDefaults()
{
    std::fill(std::begin(m_aEncodingLock), std::end(m_aEncodingLock), kNoEncoding);
    m_pCurrentView = nullptr;
    m_pTextModes.reset();
    m_nTabStopValue = 2;
    m_aFilePresent[0] = m_aFilePresent[1] = 0;
    std::fill(std::begin(m_aPath[0]), std::end(m_aPath[0]), L'\0');
    std::fill(std::begin(m_aPath[1]), std::end(m_aPath[1]), L'\0');
    m_nReportWord = 0;
    m_nPairIncomplete = 1;
    m_nJobId = 0;
    m_nWhitespaceMarks = 0;
    std::fill(std::begin(m_aRequestedEncoding), std::end(m_aRequestedEncoding), kNoEncoding);
    m_nShowLineNumbers = 1;
    for (wxString& path : m_strPath)
        path.clear();
    m_nPaneCount = 0;
    m_strSessionId.clear();
    m_strTitle.clear();
    std::fill(std::begin(m_aStatus), std::end(m_aStatus), 0);
}

void tdSessionDetails::EnsureTextModes()
{
    if (!m_pTextModes)
        m_pTextModes = std::make_unique<CTextModes>(m_pPage, 0);
    // A view that is already set stays in place; only an empty pointer is directed to the owned
    // controller.
    if (!m_pCurrentView)
        m_pCurrentView = m_pTextModes.get();
}

// The length is checked before anything is stored, so a refused path leaves text, page and field
// in agreement.
bool tdSessionDetails::SetPathText(int file, const wxString& path)
{
    if (!FitsPathField(path))
        return false;
    m_strPath[file - 1] = path;
    if (m_pPage)
        m_pPage->SetStartPath(file, path);
    return SetPathField(uint8_t(file), path);
}

bool tdSessionDetails::SetPath1(const wxString& path)
{
    return SetPathText(1, path);
}

bool tdSessionDetails::SetPath2(const wxString& path)
{
    return SetPathText(2, path);
}

bool tdSessionDetails::SetPath3(const wxString& path)
{
    if (!FitsPathField(path))
        return false;
    m_strPath[2] = path;
    // An empty path leaves the pane count as it was; clearing the third path does not return the
    // session to two panes.
    if (!path.empty())
        m_nPaneCount = 3;
    if (m_pPage)
        m_pPage->SetStartPath(3, path);
    return SetPathField(3, path);
}

bool tdSessionDetails::SetPathField(uint8_t file, const wxString& path)
{
    // Only files 1 and 2 have a field, so file 3 counts as success.
    if (file != 1 && file != 2)
        return true;
    if (!FitsPathField(path))
        return false;
    wchar_t* field = m_aPath[file - 1];
    // The same path again returns early, which keeps the remembered time and avoids marking lines
    // dirty.
    if (path == field)
        return true;
    const bool replaced = field[0] != L'\0';
    // Zeroing the whole field also supplies the terminator: the longest accepted path is one
    // character shorter than the field.
    std::fill(field, field + TDX_PATH_CHARS, L'\0');
    std::wmemcpy(field, path.wc_str(), path.length());
    // Another file in the field: its lines are read anew whatever its time says (a copy
    // may carry the old file's time), and that time is not taken for a change of the other.
    if (replaced)
        m_aModTime[file - 1] = 0;
    // Before a controller exists there is nothing to mark. File 1 marks index 0, while file 2
    // marks both 1 and 2.
    if (CMainTextWrapper* facade = m_pCurrentView ? m_pCurrentView->GetFacade() : nullptr) {
        if (file == 1) {
            facade->MarkFileDirty(0);
        } else {
            facade->MarkFileDirty(1);
            facade->MarkFileDirty(2);
        }
    }
    return true;
}

// A negative mode stands for the record's own. In modes other than 3 the text is ignored.
void tdSessionDetails::LoadSessionText(const wxString& text, int mode)
{
    if ((mode < 0 ? m_nCompareMode : mode) == 3)
        ReadSessionText(wxString(text));
}

namespace {

// Fields of a session text; past the last one every field reads as empty.
class tdxSessionFields {
public:
    // Empty fields must be returned as tokens: in "a;;b" the middle one still counts, otherwise
    // each later field would move up one place.
    explicit tdxSessionFields(const wxString& text) : m_tokens(text, _(";"), wxTOKEN_RET_EMPTY) {}
    wxString Text() { return m_tokens.HasMoreTokens() ? m_tokens.GetNextToken() : wxString(); }
    int Number() { return wxAtoi(Text()); }

private:
    wxStringTokenizer m_tokens;
};

} // namespace

void tdSessionDetails::ReadSessionText(const wxString& text)
{
    if (text.empty())
        return;
    tdxSessionFields fields(text);
    m_strSessionId = fields.Text();
    m_strTitle = fields.Text();
    const int mode = fields.Number();
    if (m_pPage)
        m_pPage->SetSessionMode(mode);
    SetPath1(fields.Text());
    SetPath2(fields.Text());
    // The third path is present only in mode 4; reading it in another mode would consume the
    // compare flags as a path.
    if (mode == 4)
        SetPath3(fields.Text());

    // Flags packed as bits: 5 is 1 + 4, which turns on relation lines and line-mode merge and
    // leaves word wrap and character compare off.
    const int compare = fields.Number();
    m_nRelationLines = (compare & 1) != 0;
    m_nWordWrap = (compare & 2) != 0;
    m_nLineModeMerge = (compare & 4) != 0;
    m_nCharCompare = (compare & 8) != 0;

    const int ignore = fields.Number();
    m_ignore.m_nBlankLines = (ignore & 1) != 0;
    m_ignore.m_nWhiteSpace = m_ignore.m_nTabs = (ignore & 2) != 0;
    m_ignore.m_nCase = (ignore & 4) != 0;
    m_ignore.m_nLineEnds = (ignore & 8) != 0;
    m_ignore.m_strStartsWith = fields.Text();
    m_ignore.m_strContains = fields.Text();
    m_ignore.m_strEndsWith = fields.Text();
    m_ignore.m_nFirstLines = fields.Number();
    m_ignore.m_nLastLines = fields.Number();
    // The writer keeps no restore texts after the marker, so the reader expects none.
    m_nRestoreMarker = fields.Number();

    const int view = fields.Number();
    m_nMarkEmptyLines = (view & 1) != 0;
    m_nScaledMap = (view & 2) != 0;
    m_nWhitespaceMarks = (view & 4) != 0;
    m_nHighlightOff = (view & 8) != 0;
    m_nTabStopValue = fields.Number();
    // Only "false", in either case, hides the line numbers; an empty or absent field shows them.
    m_nShowLineNumbers = fields.Text().CmpNoCase(_("false")) != 0;
    const int filter = fields.Number();
    if (m_pPage)
        m_pPage->m_nViewFilter = filter;
    for (int pane = 0; pane < 3; ++pane) {
        const int lock = fields.Number();
        // -1 unlocks the pane and leaves its encoding alone. A code from 0 to 7 sets both the lock
        // and the encoding, and other numbers change neither.
        if (lock == kNoEncoding) {
            m_aEncodingLock[pane] = kNoEncoding;
        } else if (IsPaneEncoding(lock)) {
            m_aEncodingLock[pane] = lock;
            m_aPaneEncoding[pane] = int16_t(lock);
        }
    }
}

// Skips two fields and reads the third, so "id;title;4" gives 4. An empty text gives 3, but a text
// that ends before the third field gives 0.
int tdSessionDetails::ReadModeFromText(const wxString& text)
{
    if (text.empty())
        return 3;
    tdxSessionFields fields(text);
    fields.Text();
    fields.Text();
    return fields.Number();
}
