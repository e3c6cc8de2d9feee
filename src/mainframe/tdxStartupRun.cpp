// The start-up record applied to the first compare page.
#include "mainframe/tdxStartupRun.h"

#include "mainframe/TandemixXApp.h"
#include "app/tdxCommandIds.h"
#include "app/tdxFileUtils.h"
#include "app/tdxPathUtils.h"
#include "document/CTextModes.h"
#include "document/tdxPaneHeader.h"
#include "document/tdMDIChildFrame.h"
#include "engine/model/tdxTextUtil.h"

#include <wx/filename.h>

namespace {

void SendMenuCommand(wxEvtHandler* target, int id)
{
    if (!target)
        return;
    wxCommandEvent event(wxEVT_MENU, id);
    target->ProcessEvent(event);
}

// Puts one start-up path into a pane: the record (a path too long for it, or one that
// names no file, stays out, refused in its box, and the start reports it),
// the address box and its list, and the file's time. A pane that holds the file already
// keeps the time it was read at: the compare asked for must still see a change made since.
void OpenStartupPath(tdMDIChildFrame& page, int pane, const wxString* path)
{
    tdSessionDetails* record = page.GetSessionRecord();
    CTextModes* view = page.GetMainView();
    if (!record)
        return;
    const int slot = pane - 1;
    const bool file = path && (tdxapp::NamesReadableFile(*path) || tdxapp::IsUrl(*path));
    const bool held = file && record->IsFilePresent(pane) && *path == record->GetPath(pane);
    // Through the page, which keeps the path beside the record: the compare reads the
    // page's.
    const bool stored = file && page.SetPanePathField(pane, *path);
    if (stored) {
        record->m_aFilePresent[slot] = path->empty() ? 0 : 1;
        if (!held) {
            wxDateTime modified;
            const bool known = wxFileName(*path).GetTimes(nullptr, &modified, nullptr) && modified.IsValid();
            record->m_aModTime[slot] = known ? modified.GetValue().GetValue() : -1;
        }
    } else {
        page.SetPanePathField(pane, wxString());
        record->m_aFilePresent[slot] = 0;
    }
    if (view) {
        // A path that names no file is told at the start and stays in its box to be mended,
        // refused: the tab does not name it.
        if (ItdxPaneHeader* header = path && !stored ? view->GetPaneHeader(pane) : nullptr)
            header->MarkRefused(*path);
        view->SetPanePath(pane, path ? *path : wxString());
        if (stored)
            view->RefreshPathList(pane, 0, *path);
    }
}

} // namespace

void RunStartupArgs(tdxStartupArgs& args, tdMDIChildFrame* page, wxEvtHandler* mainWindow)
{
    if (!page)
        return;
    // Files: text mode unless another was asked for, the first two paths into panes 1, 2.
    if (args.m_nStartMode < 1)
        args.SelectDefaultMode();
    if (args.m_nStartMode == 3) {
        SendMenuCommand(mainWindow, ID_MODE_TEXT_MODE);
        // Each path in the pane its place on the command line gives.
        const std::vector<wxString> files = args.m_aParams;
        OpenStartupPath(*page, 1, files.size() > 0 ? &files[0] : nullptr);
        OpenStartupPath(*page, 2, files.size() > 1 ? &files[1] : nullptr);
        page->GetTitleText();
    }
    // Ignore switches: only those given are set.
    if (tdSessionDetails* record = page->GetSessionRecord()) {
        if (args.m_bIgnoreCase)
            record->m_ignore.m_nCase = 1;
        if (args.m_bIgnoreSpaces)
            record->m_ignore.m_nWhiteSpace = 1;
        if (args.m_bIgnoreBlankLines)
            record->m_ignore.m_nBlankLines = 1;
        if (args.m_bIgnoreLineTerminators)
            record->m_ignore.m_nLineEnds = 1;
    }
    // Layouts: vertical first, so that with both the horizontal one remains.
    tdxAppState* state = tdxGetAppState();
    if (args.m_bVerticalLayout) {
        if (page->GetCompareMode() == 3 && state)
            state->SetVerticalLayout(false, 1);
        SendMenuCommand(mainWindow, ID_WINDOW_VERTICAL_LAYOUT);
    }
    if (args.m_bHorizontalLayout) {
        if (page->GetCompareMode() == 3 && state)
            state->SetVerticalLayout(false, 0);
        SendMenuCommand(mainWindow, ID_WINDOW_HORIZONTAL_LAYOUT);
    }
    // Code pages handed over by the editor: pane encodings 0-7 only. The editor knows the
    // files' encodings: they hold for the session as a lock does, over what detection says.
    int32_t first = 0, second = 0, third = 0;
    const wxString cfd = args.m_strCodePageFontData;
    if (!cfd.empty() && tdxText::ParseCodePageFontData(cfd.wc_str(), nullptr, &first, &second, &third)) {
        if (tdSessionDetails* record = page->GetSessionRecord()) {
            const int32_t codes[2] = {first, second};
            for (int slot = 0; slot < 2; ++slot) {
                if (!IsPaneEncoding(codes[slot]))
                    continue;
                record->m_aPaneEncoding[slot] = static_cast<int16_t>(codes[slot]);
                record->m_aRequestedEncoding[slot] = codes[slot];
                record->m_aEncodingLock[slot] = codes[slot];
            }
        }
    }
}
