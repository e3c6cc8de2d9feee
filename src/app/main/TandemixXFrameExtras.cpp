// The main window's smaller services: cached menu items, the folder-compare tools, the
// binary font, the session entries and the tab menu, the session-state reset and the
// second output list.
#include "app/main/TandemixXFrame.h"

#include "app/tdxColours.h"
#include "app/tdxUiHooks.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "options/tdxOptions.h"
#include "panes/tdxListBox.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

namespace {

// Commands whose items construction looks up once: print and preview of each file, the
// column ranges, the layouts and flips.
constexpr int kCachedMenuIds[] = {30012, 30013, 30300, 30014, 30015, 30301, 30092, 30093,
                                  30135, 30136, 30137, 30138, 30139, 30140, 30141};

} // namespace

// Each id gets an entry, null when there is no menu bar or the bar lacks the item. The pointers
// belong to the menu, so this must run again after the bar is rebuilt or the map keeps pointers to
// deleted items.
void TandemixXFrame::LookUpCachedMenuItems()
{
    m_cachedMenuItems.clear();
    for (int id : kCachedMenuIds)
        m_cachedMenuItems[id] = m_pMenuBar ? m_pMenuBar->FindItem(id) : nullptr;
}

// Null means either an id outside kCachedMenuIds or an item the last lookup did not find, so
// callers must test the result. Using find keeps the map unchanged, where indexing would add an
// entry.
wxMenuItem* TandemixXFrame::GetCachedMenuItem(int nId) const
{
    const auto it = m_cachedMenuItems.find(nId);
    return it == m_cachedMenuItems.end() ? nullptr : it->second;
}

void TandemixXFrame::InitFolderCompareTools()
{
    // The folder-compare tools of the toolbar built last: the first on, the others off.
    wxToolBar* bar = nullptr;
    // There is no break: each pass overwrites bar, so the last toolbar in the order of Toolbars()
    // stays. Without toolbars bar remains null and nothing is toggled.
    if (m_pToolbars)
        for (const auto& [name, toolbar] : m_pToolbars->Toolbars())
            bar = toolbar;
    if (!bar)
        return;
    if (bar->FindById(30228))
        bar->ToggleTool(30228, true);
    for (int id : {30229, 30235})
        if (bar->FindById(id))
            bar->ToggleTool(id, false);
}

// The font is built from the current options on each call, so a changed option takes effect at the
// next call without a cache to refresh.
wxFont TandemixXFrame::GetBinaryFont() const
{
    const tdxOptions& options = *tdxOptions::Get();
    tdxapp::stTextFontOptions font;
    font.m_strFace = options.m_strBinaryFontFace;
    font.m_nWeight = options.m_nBinaryFontWeight;
    font.m_nStyle = options.m_nBinaryFontStyle;
    font.m_nFamily = options.m_nBinaryFontFamily;
    font.m_nPointSize = options.m_nBinaryFontPointSize;
    return tdxapp::MakeTextFont(font);
}

// A selected page that is not a tdMDIChildFrame fails the cast and gets the same fallback text as
// no notebook or no selection.
wxString TandemixXFrame::GetActiveSessionEntry()
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const int selection = notebook ? notebook->GetSelection() : wxNOT_FOUND;
    if (selection != wxNOT_FOUND)
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(selection)))
            return page->FormatSessionEntry();
    return wxGetTranslation("");
}

// Keeps the order of GetSessionEntryList, so an index here picks the same session there as long as
// no tab is opened, closed or moved in between.
wxArrayString TandemixXFrame::GetSessionEntries()
{
    wxArrayString entries;
    for (const auto& entry : GetSessionEntryList())
        entries.push_back(entry.first);
    return entries;
}

// Pages of another type are skipped, so an index into the result is not a tab number: with a
// compare page, another page and a compare page, entry 1 comes from tab 2.
std::vector<std::pair<wxString, tdSessionDetails*>> TandemixXFrame::GetSessionEntryList()
{
    std::vector<std::pair<wxString, tdSessionDetails*>> entries;
    if (wxAuiMDIClientWindow* notebook = GetClientWindow())
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)))
                entries.emplace_back(page->FormatSessionEntry(), page->GetSessionRecord());
    return entries;
}

void TandemixXFrame::UpdateSessionState(tdMDIChildFrame* pPage)
{
    // Nothing sets pending session states, so every call resets the active view.
    if (pPage)
        ResetActiveSessionView(-1, 0, 0, 0, 0);
}

// Returns 1 only when the mode is 5 or 6 and the page is left untouched; 0 means either no active
// compare page or a finished reset. The arguments do not affect the result.
int TandemixXFrame::ResetActiveSessionView(int, int, int, int c, int d)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return 0;
    const int mode = page->GetCompareMode();
    if (mode == 5 || mode == 6)
        return 1;
    // The page's own close of its text files and the Go buttons stand for the reset.
    if (CTextModes* view = page->GetMainView()) {
        (void)c;
        (void)d;
        view->CloseFile(1, false, false, false);
        view->CloseFile(2, false, false, false);
    }
    // Runs even when the page has no main view. The second button follows only in modes 2 and 4:
    // mode 4 enables both, mode 1 just the first.
    page->EnableGoButton(true);
    if (mode == 2 || mode == 4)
        page->EnableGoButton2(true);
    wxSetCursor(wxNullCursor);
    return 0;
}

void TandemixXFrame::UpdateStatusBarSafe()
{
    try {
        // Exceptions of every type stop here and nothing is reported, so a caller cannot tell a
        // failed refresh from a good one.
        UpdateStatusBar();
    } catch (...) {
        // A refresh never takes the window down.
    }
}

void TandemixXFrame::OnSessionTabContextMenu(wxAuiNotebookEvent& event)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const int tab = event.GetSelection();
    // The menu commands carry an id but no tab number, so the clicked page takes the focus before
    // the menu opens. A click outside the tabs leaves the focus where it was.
    if (notebook && tab >= 0 && tab < static_cast<int>(notebook->GetPageCount()))
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(tab)))
            page->SetFocus();
    const bool onePage = !notebook || notebook->GetPageCount() <= 1;
    wxMenu menu;
    // Append hands the item to the menu, which deletes it; the returned pointer is only for
    // changes made while the menu lives. The label is translated here, at run time.
    auto add = [&menu](int id, const char* label, const wxString& icon) {
        auto* item = new wxMenuItem(&menu, id, wxGetTranslation(label));
        item->SetBitmap(GetCommandBitmap(icon));
        menu.Append(item);
        return item;
    };
    add(30071, "Rename", "Rename");
    add(30065, "Save Active Session", "SaveSession");
    add(30068, "Close Active Session", "CloseActiveSession");
    add(30069, "Close All Sessions", "CloseAllSessions");
    wxMenuItem* exceptThis =
        add(30070, "Close All Sessions Except This", onePage ? "disCloseAllAcceptThis" : "CloseAllAcceptThis");
    add(30067, "Session Properties...", "SessionProperties");
    if (onePage)
        exceptThis->Enable(false);
    // PopupMenu returns only after the menu is dismissed, so the menu can live on the stack.
    PopupMenu(&menu);
}

void TandemixXFrame::OnOutputPageChanged(wxBookCtrlEvent& event)
{
    // The cast is unchecked: every page put into this notebook must be a tdxListBox. A selection
    // of -1 keeps the previous list.
    if (m_pOutputNotebook && event.GetSelection() >= 0)
        m_pOutputList = static_cast<tdxListBox*>(m_pOutputNotebook->GetPage(event.GetSelection()));
    event.Skip();
}
