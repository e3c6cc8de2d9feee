#include "mainframe/TandemixXFrame.h"
#include "mainframe/tdxEnabling.h"

#include "mainframe/TandemixXApp.h"
#include "mainframe/tdxFrameIds.h"
#include "mainframe/tdxRemoteHost.h"
#include "mainframe/tdxStoredLayout.h"
#include "app/tdxFirstShow.h"
#include "app/tdxCompareModes.h"
#include "app/tdxTranslate.h"
#include "app/tdxUiHooks.h"
#include "commands/tdxCommandTable.h"
#include "commands/tdxConfigFiles.h"
#include "commands/tdxLayoutFiles.h"
#include "commands/tdxMenuBarBuilder.h"
#include "dialogs/dlgAbout.h"
#include "dialogs/tdxDialogs.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "panes/tdxTextCompareFrm.h"
#include "engine/support/tdxProgress.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "panes/tdxListBox.h"

#include <wx/clipbrd.h>
#include <wx/accel.h>
#include <wx/bookctrl.h>
#include <wx/cmndata.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>
#include <vector>

wxDEFINE_EVENT(tdEVT_RESERVED_1, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_RESERVED_2, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_PROGRESS_TEXT, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_SYNC_PROGRESS_TEXT, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_RESERVED_3, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_RESERVED_4, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_RESERVED_5, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_PAGE_NOTICE, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_PAGE_SIGNAL, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_SESSION_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_GUI_CALL_60000, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_GUI_CALL_60002, wxCommandEvent);
wxDEFINE_EVENT(tdEVT_GUI_CALL, wxCommandEvent);

namespace {

// The toolkit also hands a window the paints of areas one of its children covers whole (a
// pane's fading scroll indicator asks for one a frame): a dock manager's art, drawn at every
// paint of the window it manages, cannot show there.
bool PaintCoveredByAChild(const wxWindow* window)
{
    const wxRect box = window->GetUpdateRegion().GetBox();
    for (const wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel() && child->GetRect().Contains(box))
            return true;
    return false;
}

std::atomic<TandemixXFrame*> g_pMainFrame{nullptr};

// The window's timers.
enum : int {
    ID_TIMER = 3,
    ID_CLOSE_RETRY = 4,
    ID_PLACING = 5,
};

// Lays out the pages of the notebooks inside `window` in the notebook's size, before GTK
// has placed them (until then they keep their first size, too small for their lists).
void LayOutBookPages(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child))
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                book->GetPage(i)->SetSize(book->GetClientSize());
        LayOutBookPages(child);
    }
}

// The Help window, laid out before it first shows: the library lays it out in its size
// events, which come only after GTK has given it and its lists their first sizes (and the
// lists' scroll bars, at a few pixels, warned of negative sizes).
class tdxHelpFrame : public wxHtmlHelpFrame {
public:
    using wxHtmlHelpFrame::wxHtmlHelpFrame;
    bool Show(bool show = true) override
    {
        if (show && !IsShown()) {
            tdxAllocateBeforeFirstShow(this);
            SendSizeEvent();
            LayOutBookPages(this);
        }
        return wxHtmlHelpFrame::Show(show);
    }
};

class tdxHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    // What the library's own does, with the frame above.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        auto* frame = new tdxHelpFrame(data);
        frame->SetController(this);
        frame->SetTitleFormat(m_titleFormat);
        frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
        frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
        m_helpFrame = frame;
        return frame;
    }
};

// The status bar repaints a changed field with the rest of the window: the toolkit's own
// bar paints the whole window at once for each text (a compare's progress brings some
// thirty), which held the panes' first rows back by as many paints.
class tdxStatusBar : public wxStatusBar {
public:
    using wxStatusBar::wxStatusBar;

protected:
    void DoUpdateStatusText(int field) override
    {
        wxRect rect;
        if (GetFieldRect(field, rect) && rect.width > 0 && rect.height > 0)
            Refresh(true, &rect);
    }
};

} // namespace

TandemixXFrame* GetMainFrame()
{
    if (TandemixXFrame* frame = g_pMainFrame.load(std::memory_order_acquire))
        return frame;
    return new TandemixXFrame(nullptr, tdxTr("Tandemix Mevo"), ID_MAIN_WINDOW);
}

TandemixXFrame* FindMainFrame()
{
    return g_pMainFrame.load(std::memory_order_acquire);
}

TandemixXFrame::TandemixXFrame(wxWindow* pParent, const wxString& strTitle, wxWindowID nId)
    : m_timer(this, ID_TIMER), m_closeRetry(this, ID_CLOSE_RETRY), m_placing(this, ID_PLACING)
{
    // Made here rather than by the base's constructor, so that the notebook it makes is
    // this window's own (OnCreateClient).
    Create(pParent, nId, strTitle, wxDefaultPosition, wxSize(800, 600),
           wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, "frame");
    g_pMainFrame.store(this, std::memory_order_release);
    // No tooltip of the window stays up under a dialog, the window never takes the keyboard
    // from a preview or a print job that disabled it, and no window loses its focus to a
    // control that disabled itself.
    tdxapp::KeepToolTipsWithTheInput();
    tdxapp::KeepTheKeyboardOffDisabledWindows();
    tdxapp::MoveTheFocusOffDisabledControls();
    tdxSetMainWindowLink(this);
    tdxOptions& options = *tdxOptions::Get();

    m_pAuiManager = std::make_unique<wxAuiManager>(nullptr, wxAUI_MGR_DEFAULT);
    m_pAuiManager->SetManagedWindow(this);
    // The docks' art is drawn only where it can show.
    m_pAuiManager->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        if (!PaintCoveredByAChild(this))
            event.Skip();
    });
    static bool archiveHandler = false;
    if (!archiveHandler) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        archiveHandler = true;
    }
    m_pHelpController = std::make_unique<tdxHelpController>(wxHF_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX | wxHF_SEARCH |
                                                            wxHF_BOOKMARKS | wxHF_OPEN_FILES | wxHF_PRINT);
    m_pHelpController->SetTempDir(options.GetTempFolder(false));
    SetSizer(new wxBoxSizer(wxVERTICAL));
    if (wxWindow* client = GetClientWindow())
        client->Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent& e) { e.Skip(); });

    if (options.m_nKeyMapMode == -1)
        options.m_nKeyMapMode = 0;

    // Commands, menus and toolbars, each layout parsed once: as the start-up check read
    // it, or read here when the window is made without one.
    stStartupLayouts layouts;
    if (TandemixXApp* app = tdxGetTandemixApp())
        layouts = app->TakeStartupLayouts();
    if (!layouts.m_menu)
        layouts.m_menu = std::make_shared<stLayoutDocument>(ReadLayoutDocument(tdxLayoutKind::MENU));
    if (!layouts.m_tool)
        layouts.m_tool = std::make_shared<stLayoutDocument>(ReadLayoutDocument(tdxLayoutKind::TOOL));
    m_maps.LoadCommands();
    BuildMenuBarFromMaps(layouts.m_menu.get());
    m_pToolbars = std::make_unique<tdxToolbarSet>(this, m_pAuiManager.get(), &m_maps);
    m_pToolbars->SetToolbarMode(options.m_nToolbarMode);
    m_pToolbars->SetMenuBar(m_pMenuBar);
    m_pToolbars->SetPageProbe([this] { return GetActiveComparePage() != nullptr; });
    m_pToolbars->BuildToolbars(layouts.m_tool.get());
    if (const wxArrayString& faults = m_pToolbars->LayoutFaults(); !faults.empty()) {
        // Told as the stored layout is, once the window it speaks of is on screen.
        wxString why;
        for (const wxString& fault : faults)
            why += (why.empty() ? wxString() : wxString("; ")) + fault;
        const wxString text = wxString::Format(tdxTr("The toolbars of %s could not all be used as written.\n\nWhy: %s."),
                                               GetToolConfigPath(), why);
        CallWhenShown([text] { ShowCommandMessage(text, tdxTr("Tandemix Mevo")); });
    }
    m_menuBlocks.Read(*layouts.m_menu);
    m_pToolbars->AddToolbarPanes();

    // The stored rectangle, whole on the screen it lies on (a hand-edited or another
    // screen's place may lie beyond it); a coordinate of -1 leaves the window manager's.
    const stWindowState state = options.UsableWindowState();
    const wxRect stored(state.m_nX, state.m_nY, state.m_nWidth, state.m_nHeight);
    const auto middle = [](int from, int extent) { return std::clamp(from, 0, 1 << 20) + std::clamp(extent, 0, 1 << 20) / 2; };
    const int onDisplay = wxDisplay::GetFromPoint(wxPoint(middle(stored.x, stored.width), middle(stored.y, stored.height)));
    m_rcStored = HeldToScreen(stored, wxDisplay(onDisplay == wxNOT_FOUND ? 0u : unsigned(onDisplay)).GetClientArea());
    SetSize(m_rcStored.x, m_rcStored.y, m_rcStored.width, m_rcStored.height, wxSIZE_AUTO);

    m_pAuiManager->SetFlags(m_pAuiManager->GetFlags() | wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_DRAG |
                            wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE);
    if (wxWindow* client = GetClientWindow())
        client->SetId(ID_SESSION_NOTEBOOK);

    BuildOutputPane();
    // Nothing is realized before the window is shown (realizing a child realizes the window):
    // only an unrealized window waits for the window manager's frame before it shows, so that
    // the stored rectangle is its outer one; realized here, it came up larger by its frame at
    // every start.
    m_pAuiManager->Update();
    m_aSessionEntries = options.m_slOpenFilesList;
    NewTextSession();
    // Sessions of a hand-edited list are not restored; the list only moves the Mode tick.
    if (!m_aSessionEntries.empty())
        CheckModeItem(5);
    LoadStoredLayout();
    // The option says whether the output pane is shown, as its commands keep it, whatever
    // the layout holds. Left hidden, the first summary showed it before it was ever realized
    // (a toolkit critical).
    if (wxAuiPaneInfo& output = m_pAuiManager->GetPane(tdxTr("Output Window"));
        output.IsOk() && output.IsShown() != options.m_bAlwaysDisplayOutputWindow) {
        output.Show(options.m_bAlwaysDisplayOutputWindow);
        m_pAuiManager->Update();
    }
    m_maps.BuildMenuGroupIndex();
    m_pToolbarTable = std::make_unique<tdxToolbarTable>(m_maps);
    m_pToolbarTable->LoadMenuToolFile(*layouts.m_tool);
    BuildStatusBar();
    m_pToolbars->BuildToolbarsMenu();

    Bind(wxEVT_RIGHT_UP, [](wxMouseEvent&) {});
    if (wxAuiMDIClientWindow* notebook = GetClientWindow()) {
        notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &TandemixXFrame::OnSessionPageChanged, this);
        notebook->Bind(wxEVT_AUINOTEBOOK_BG_DCLICK, &TandemixXFrame::OnSessionTabBarDoubleClick, this);
    }
    SetMinSize(wxSize(770, 528));
    LookUpCachedMenuItems();
    InitFolderCompareTools();
    SetIcon(wxIcon());
    if (const wxBitmap about = GetCommandBitmap48("About_48"); about.IsOk())
        {
        wxIcon icon;
        icon.CopyFromBitmap(about);
        SetIcon(icon);
    }
    m_bStatusRefill = true;
    m_pStatusPage = nullptr;
    m_nLastIcon = -1;
    m_pToolbars->FitToolbarPanes();
    m_pToolbars->CollectHiddenToolbars();
    m_pToolbars->ApplyToolbarVisibility();
    tdxPlaceToolbarArrows(this);

    Bind(wxEVT_CLOSE_WINDOW, &TandemixXFrame::OnClose, this);
    Bind(wxEVT_SIZE, &TandemixXFrame::OnSize, this);
    Bind(wxEVT_ACTIVATE, &TandemixXFrame::OnActivate, this);
    Bind(wxEVT_TIMER, &TandemixXFrame::OnTimer, this, ID_TIMER);
    // A close refused while compares ran is tried again once they have ended.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!m_bClosing)
            Close();
    }, ID_CLOSE_RETRY);
    Bind(wxEVT_TIMER, &TandemixXFrame::OnPlaced, this, ID_PLACING);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && !m_rcStored.IsEmpty())
            m_placing.StartOnce(400);
        event.Skip();
    });
    Bind(tdEVT_PROGRESS_TEXT, &TandemixXFrame::OnProgressText, this);
    Bind(tdEVT_SYNC_PROGRESS_TEXT, &TandemixXFrame::OnSyncProgressText, this);
    Bind(tdEVT_GUI_CALL, &TandemixXFrame::OnGuiCall, this);
    // Every command and update event goes through the rows of TandemixXFrameCommands.cpp.
    Bind(wxEVT_MENU, &TandemixXFrame::OnCommandEvent, this);
    Bind(wxEVT_UPDATE_UI, &TandemixXFrame::OnUpdateUI, this);
    CreateRemoteHost();
}

namespace {

// The session notebook: a tab holds a page's title with long names cut, the title whole in
// the tab's tip.
class tdxSessionNotebook : public wxAuiMDIClientWindow {
public:
    explicit tdxSessionNotebook(wxAuiMDIParentFrame* parent) : wxAuiMDIClientWindow(parent)
    {
        // Before the notebook's own dock manager, which draws its art at every paint.
        m_paintGuard.Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            if (!PaintCoveredByAChild(this))
                event.Skip();
        });
        PushEventHandler(&m_paintGuard);
    }
    ~tdxSessionNotebook() override { RemoveEventHandler(&m_paintGuard); }
    bool SetPageText(size_t page, const wxString& text) override
    {
        if (page >= GetPageCount())
            return false;
        const wxString shown = TandemixXFrame::TabText(text);
        const wxString tip = shown == text ? wxString() : text;
        if (GetPageToolTip(page) != tip)
            SetPageToolTip(page, tip);
        if (GetPageText(page) == shown)
            return true;
        // As the base does, but without its Update: on GTK 3 that paints the whole window at
        // once, in the middle of the caller's changes, and the next frame paints it again.
        m_tabs.GetPage(page).caption = shown;
        wxAuiTabCtrl* tabs = nullptr;
        int index = 0;
        if (FindTab(GetPage(page), &tabs, &index)) {
            tabs->GetPage(static_cast<size_t>(index)).caption = shown;
            tabs->Refresh();
        }
        return true;
    }

private:
    wxEvtHandler m_paintGuard;
};

} // namespace

wxAuiMDIClientWindow* TandemixXFrame::OnCreateClient()
{
    return new tdxSessionNotebook(this);
}

wxString TandemixXFrame::TabText(const wxString& strTitle)
{
    constexpr size_t kHead = kTabNameChars / 2 - 1; // then "..." and the end of the name
    constexpr size_t kTail = kTabNameChars - kHead - 3;
    const wxArrayString names = wxSplit(strTitle, '|', '\0');
    wxString text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            text += '|';
        const wxString& name = names[i];
        text += name.length() <= kTabNameChars ? name : name.Left(kHead) + "..." + name.Right(kTail);
    }
    return text;
}

bool TandemixXFrame::Show(bool show)
{
    if (show && !IsShown())
        tdxAllocateBeforeFirstShow(this);
    return wxAuiMDIParentFrame::Show(show);
}

TandemixXFrame::~TandemixXFrame()
{
    {
        // A worker still waiting for an answer gets 0 before the window goes, and has left
        // the wait before the mutex and the condition do.
        std::unique_lock<std::mutex> lock(m_guiCallMutex);
        m_bGuiCallsClosed = true;
        m_guiCallDone.notify_all();
        m_guiCallDone.wait(lock, [this] { return m_nGuiCallWaiters == 0; });
    }
    m_tick.Stop();
    m_closeRetry.Stop();
    // The pages go before the notebook does: a page taken down inside the notebook's own
    // destruction would remove itself from a half-destroyed notebook.
    // A page whose deletion is still pending (Destroy only schedules it) is deleted here.
    if (wxAuiMDIClientWindow* notebook = GetClientWindow()) {
        std::vector<wxAuiMDIChildFrame*> pages;
        for (wxWindow* child : notebook->GetChildren())
            if (auto* page = dynamic_cast<wxAuiMDIChildFrame*>(child))
                pages.push_back(page);
        for (wxAuiMDIChildFrame* page : pages) {
            wxPendingDelete.DeleteObject(page);
            delete page;
        }
    }
    if (tdxGetMainWindowLink() == this)
        tdxSetMainWindowLink(nullptr);
    TandemixXFrame* self = this;
    g_pMainFrame.compare_exchange_strong(self, nullptr);
    m_pAuiManager->UnInit();
}

void TandemixXFrame::InstallServices()
{
    // The dialogs layer's file-error dialog stands behind the hook.
    tdxInstallDialogs();
}

void TandemixXFrame::ShowAbout(wxWindow* pParent)
{
    dlgAbout about(pParent, dlgAbout::ID_ABOUT, tdxTr("About..."), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    about.ShowModal();
}

namespace {

// A key the window takes before the focused field: never one that moves or selects in a
// text field, and without Ctrl or Alt only a function key.
bool IsWindowKey(const wxAcceleratorEntry& entry)
{
    const int code = entry.GetKeyCode();
    const bool function = code >= WXK_F1 && code <= WXK_F24;
    const bool editing = code == WXK_LEFT || code == WXK_RIGHT || code == WXK_UP || code == WXK_DOWN ||
                         code == WXK_HOME || code == WXK_END || code == WXK_PAGEUP || code == WXK_PAGEDOWN ||
                         code == WXK_DELETE || code == WXK_BACK || code == WXK_INSERT || code == WXK_TAB ||
                         code == WXK_RETURN;
    return !editing && (function || (entry.GetFlags() & (wxACCEL_CTRL | wxACCEL_ALT)));
}

} // namespace

void TandemixXFrame::BuildMenuBarFromMaps(const stLayoutDocument* pLayout)
{
    ForgetMenuState();
    // A layout without Preferences gets it at the end of its Edit menu.
    stMenuAddition preferences;
    preferences.m_strMenuTitle = tdxTr("Edit");
    preferences.m_aIDNames = {wxS("ID_EDIT_PREFERENCES")};
    preferences.m_bSeparatorBefore = true;
    // And one without the remote commands gets them after "Open Third" of its File menu.
    stMenuAddition remote;
    remote.m_strMenuTitle = tdxTr("File");
    remote.m_nAfterId = ID_FILE_OPEN_THIRD;
    remote.m_aIDNames = {wxS("ORV_FTP_OPEN"), wxS("ORV_FTP_SAVE"), wxS("ORV_FTP_ACCOUNT")};
    remote.m_bSeparatorBefore = true;
    // And one without Show Output Window gets it beside the other panes' items of its View
    // menu: nothing else brings a closed output pane back.
    stMenuAddition output;
    output.m_strMenuTitle = tdxTr("View");
    output.m_nAfterId = ID_VIEW_ACTIVE_LINE_WINDOW;
    output.m_aIDNames = {wxS("ID_VIEW_OUTPUT_WINDOW")};
    const int scheme = tdxOptions::Get()->KeySchemeInForce();
    const stLayoutDocument read = pLayout ? stLayoutDocument() : ReadLayoutDocument(tdxLayoutKind::MENU);
    const stLayoutDocument& layout = pLayout ? *pLayout : read;
    const std::vector<stMenuAddition> additions{preferences, remote, output};
    // The keys are settled before anything carries one: an entry in the menus carries any
    // key, a command outside them only one the window can take.
    const std::vector<wxString> order = MenuCommandOrder(layout, additions);
    const std::set<wxString> inMenus(order.begin(), order.end());
    m_settledKeys = SettleCommandKeys(m_maps, scheme, order,
                                      [&inMenus](const stCommandInfo& info, const wxAcceleratorEntry& key) {
                                          return inMenus.count(info.m_strIDName) || IsWindowKey(key);
                                      },
                                      [](const stCommandInfo& info) { return NeverEnabled(info.NumericId()); });
    std::vector<wxString> faults;
    m_pMenuBar = BuildMenuBar(m_maps, scheme, layout, additions, &m_settledKeys, &faults);
    SetMenuBar(m_pMenuBar);
    // Told once for a file's faults, as the toolbars' are, once the window is on screen.
    if (faults != m_toldMenuFaults) {
        m_toldMenuFaults = faults;
        wxString why;
        for (const wxString& fault : faults)
            why += (why.empty() ? wxString() : wxString("; ")) + fault;
        if (!why.empty()) {
            const wxString text = wxString::Format(tdxTr("The menus of %s could not all be used as written.\n\nWhy: %s."),
                                                   layout.m_bBuiltIn ? wxString() : GetMenuConfigPath(), why);
            CallWhenShown([text] { ShowCommandMessage(text, tdxTr("Tandemix Mevo")); });
        }
    }
    InstallCommandKeys();
    // Told once for a set of conflicts, once the window it speaks of is on screen.
    if (m_settledKeys.m_conflicts != m_toldKeyConflicts) {
        m_toldKeyConflicts = m_settledKeys.m_conflicts;
        if (!m_toldKeyConflicts.empty()) {
            const wxString text = KeyConflictText(m_toldKeyConflicts, GetCommandsConfigPath());
            CallWhenShown([text] { ShowCommandMessage(text, tdxTr("Tandemix Mevo")); });
        }
    }
    LookUpCachedMenuItems();
    ScheduleMenuReshape();
}

void TandemixXFrame::InstallCommandKeys()
{
    // The keys of the commands that no menu entry carries. Keys that move or select in a
    // text field stay the field's, and a key without Ctrl or Alt is one only a function
    // key may be: the accelerators are seen before the focused field.
    std::vector<wxAcceleratorEntry> entries;
    // A key a menu entry carries stays that entry's.
    tdxMenuKeys taken = MenuBarKeys(m_pMenuBar);
    const int scheme = tdxOptions::Get()->KeySchemeInForce();
    for (const auto& [name, info] : m_maps.m_mapMenuCommands) {
        const int id = info.NumericId();
        if (id <= 0 || (m_pMenuBar && m_pMenuBar->FindItem(id)))
            continue;
        const wxString key = m_settledKeys.MenuItemText(info, scheme).AfterFirst('\t');
        wxAcceleratorEntry entry;
        if (key.empty())
            continue;
        {
            wxLogNull quiet; // a key the library cannot read is no key here
            if (!entry.FromString(key))
                continue;
        }
        if (!IsWindowKey(entry) || !taken.insert({entry.GetFlags(), entry.GetKeyCode()}).second)
            continue;
        entries.emplace_back(entry.GetFlags(), entry.GetKeyCode(), id);
    }
    SetAcceleratorTable(entries.empty() ? wxNullAcceleratorTable
                                        : wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void TandemixXFrame::BuildOutputPane()
{
    tdxOptions& options = *tdxOptions::Get();
    if (options.m_nOutWindows > 2)
        options.m_nOutWindows = 2;
    wxWindow* paneWindow = nullptr;
    if (options.m_nOutWindows == 2) {
        // Two lists as pages of a notebook at the bottom; the selected page takes the text.
        // The pages take the notebook's size: a size of their own would be their minimum, and
        // the notebook's tabs would not fit beside it in the pane.
        m_pOutputNotebook = new wxNotebook(this, wxID_ANY, wxPoint(0, 0), wxSize(600, 200), wxNB_BOTTOM,
                                           "notebook");
        m_pOutputNotebook->AddPage(new tdxListBox(m_pOutputNotebook, ID_OUTPUT_LIST), wxString(), true);
        m_pOutputNotebook->AddPage(new tdxListBox(m_pOutputNotebook, ID_OUTPUT_LIST + 1), wxString(), false);
        m_pOutputList = static_cast<tdxListBox*>(m_pOutputNotebook->GetPage(0));
        m_pOutputNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &TandemixXFrame::OnOutputPageChanged, this);
        paneWindow = m_pOutputNotebook;
    } else {
        m_pOutputList = new tdxListBox(this, ID_OUTPUT_LIST, wxDefaultPosition, wxSize(600, 160), 0);
        paneWindow = m_pOutputList;
    }
    m_pAuiManager->AddPane(paneWindow, wxAuiPaneInfo()
                                              .Name(tdxTr("Output Window"))
                                              .Caption(tdxTr("Output Window"))
                                              .Bottom()
                                              .FloatingSize(600, 200)
                                              .BestSize(600, m_pOutputNotebook ? 200 : 160));
    if (!m_pOutputNotebook)
        m_pOutputList->Bind(wxEVT_RIGHT_UP, &TandemixXFrame::OnOutputContextMenu, this);
    // The pane's own close button hides it as "Hide Output Window" does: the option keeps
    // it closed, at the next summary and the next start alike.
    m_pAuiManager->Bind(wxEVT_AUI_PANE_CLOSE, [this, paneWindow](wxAuiManagerEvent& event) {
        if (event.GetPane() && event.GetPane()->window == paneWindow)
            tdxOptions::Get()->m_bAlwaysDisplayOutputWindow = false;
        event.Skip();
    });
}

void TandemixXFrame::BuildStatusBar()
{
    // GTK3 windows have no resize grip: asking for one only makes the toolkit complain.
    m_pStatusBar = new tdxStatusBar(this, ID_STATUS_BAR, wxNO_BORDER, "statusBar");
    m_pStatusIcon = new wxStaticBitmap(m_pStatusBar, wxID_ANY, GetCommandBitmap("Nothing"), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticBitmap");
    const int widths[5] = {-3, 5, -1, -1, -1};
    m_pStatusBar->SetFieldsCount(5, widths);
    SetStatusBar(m_pStatusBar);
    // The icon and the counts field follow the bar's own size, which the frame sets after
    // its size event: measured in the frame's event they would be one resize behind.
    m_pStatusBar->Bind(wxEVT_SIZE, &TandemixXFrame::OnStatusBarSize, this);
    PlaceStatusIcon();
}

void TandemixXFrame::OnStatusBarSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceStatusIcon();
    FitStatusFields();
}

void TandemixXFrame::PlaceStatusIcon()
{
    if (m_pStatusBar && m_pStatusIcon) {
        const wxSize size = m_pStatusBar->GetSize();
        m_pStatusIcon->Move(size.x - 30, size.y / 6);
    }
}

void TandemixXFrame::StartTimer(int nMilliseconds)
{
    m_tick.Start(nMilliseconds, [this] {
        wxTimerEvent event(m_timer);
        SafelyProcessEvent(event);
    });
}

void TandemixXFrame::OnTimer(wxTimerEvent&)
{
    // Nothing sets the caret pane and row that the timer would repaint.
}

void TandemixXFrame::OnSize(wxSizeEvent& event)
{
    // Sizes keep coming while the first showing settles; it has settled once they stop. A
    // maximised window has no place to be put back to: it is placed now, without the wait.
    if (!m_rcStored.IsEmpty() && IsShown() && IsMaximized()) {
        m_placing.Stop();
        wxTimerEvent placed(m_placing);
        OnPlaced(placed);
    } else if (!m_rcStored.IsEmpty() && IsShown()) {
        m_placing.StartOnce(400);
    }
    if (m_pToolbars && m_pToolbars->RebuildRequested()) {
        m_pToolbars->RebuildToolbars();
        m_pToolbars->ApplyToolbarVisibility();
    }
    // Bars made again above or since.
    tdxPlaceToolbarArrows(this);
    // The base lays the client window and the status bar out.
    event.Skip();
}

void TandemixXFrame::OnPlaced(wxTimerEvent&)
{
    const wxRect stored = m_rcStored;
    m_rcStored = wxRect();
    // A window manager may place a new window by its own rule; the stored place is asked
    // for again once the window is up (a place of -1 leaves the manager's).
    if (stored.x >= 0 && stored.y >= 0 && !IsMaximized() && !IsIconized() && GetPosition() != stored.GetPosition())
        Move(stored.GetPosition());
}

wxRect TandemixXFrame::NormalRect() const
{
    return m_rcStored.IsEmpty() ? GetScreenRect() : m_rcStored;
}

void TandemixXFrame::ApplyToolbarVisibility()
{
    if (m_pToolbars)
        m_pToolbars->ApplyToolbarVisibility();
}

void TandemixXFrame::OnUpdateShowAllToolbars(wxUpdateUIEvent& event)
{
    if (m_pToolbars)
        event.Check(m_pToolbars->AllToolbarsShown());
}

void TandemixXFrame::OnShowAllToolbars(wxCommandEvent& event)
{
    constexpr int kShowAllToolbars = ID_VIEW_TOOLBAR_SHOWALLTOOLBARS;
    wxCommandEvent showAll(wxEVT_MENU, kShowAllToolbars);
    showAll.SetInt(event.IsChecked() ? 1 : 0);
    if (m_pToolbars)
        m_pToolbars->HandleMenuCommand(showAll);
}

void TandemixXFrame::OnToolbarCommand(wxCommandEvent& event)
{
    if (!m_pToolbars || !m_pToolbars->HandleMenuCommand(event))
        event.Skip();
}

void TandemixXFrame::RebuildMenus()
{
    SetMenuBar(nullptr);
    delete m_pMenuBar;
    m_pMenuBar = nullptr;
    m_maps.Clear();
    m_maps.LoadCommands();
    BuildMenuBarFromMaps();
    m_pToolbars->SetMenuBar(m_pMenuBar);
    m_pToolbars->BuildToolbarsMenu();
    if (m_pMenuBar)
        m_pMenuBar->Refresh();
}

void TandemixXFrame::ApplyOptions(bool bChanged, bool)
{
    if (!bChanged)
        return;
    RebuildMenus();
    tdxOptions& options = *tdxOptions::Get();
    SaveOptionsFiles(&options);
    tdxAppState* state = tdxGetAppState();
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    const int indicate = options.m_bIndicateDifferencesInDiffView ? 1 : 0;
    if (state && notebook && indicate != state->GetIndicateDifferences()) {
        state->SetIndicateDifferences(indicate);
        for (size_t i = notebook->GetPageCount(); i-- > 0;) {
            auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i));
            CTextModes* view = page ? page->GetMainView() : nullptr;
            const int mode = page ? page->GetCompareMode() : -1;
            if (view && tdxapp::IsTextMode(mode)) {
                view->LayoutColumns();
                view->RefreshListPanes(false);
            }
        }
    }
    tdMDIChildFrame* page = GetActiveComparePage();
    CTextModes* view = page ? page->GetMainView() : nullptr;
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    const int mode = page ? page->GetCompareMode() : -1;
    if (view && session && tdxapp::IsTextMode(mode)) {
        const int numbers = options.m_bShowLineNumbers ? 1 : 0;
        if (session->m_nShowLineNumbers != numbers) {
            session->m_nShowLineNumbers = numbers;
            view->LayoutColumns();
            view->RefreshListPanes(false);
        }
        auto shown = [](wxWindow* a, wxWindow* b) { return a && b && (a->IsShown() || b->IsShown()); };
        if (shown(page->GetMapPanel(1), page->GetMapPanel(2)) || shown(page->GetMapPanel(3), page->GetMapPanel(4))) {
            session->m_nScaledMap = options.m_bScaledMapOrScrollableMap ? 0 : 1;
            ApplyOptionsToSession(page);
        }
        session->m_nWhitespaceMarks = options.m_bShowTabs ? 1 : 0;
        view->LayoutColumns();
        view->RefreshListPanes(false);
    }
    ShowActiveLineWindow(options.m_bShowActiveLineWindow);
    ApplyMergeButtonsOption();
    if (auto* app = dynamic_cast<TandemixXApp*>(state)) {
        app->SetShowLineDetail(options.m_bShowActiveLineWindow ? 1 : 0);
        // The dialog's "Show progress" counts from the next compare, not from the next start.
        app->SetFlagWord(ID_NOGRP_SHOW_PROGRESS, options.m_bShowProgressWhileComparingFiles ? 1 : 0);
    }
    // Every sizer lays out again.
    SendSizeEvent();
}

bool TandemixXFrame::SaveOptionsFiles(tdxOptions* pOptions)
{
    if (!pOptions)
        return false;
    // The pane histories go into the options first; then both files are rewritten.
    tdxAppState* state = tdxGetAppState();
    if (state ? state->GetHistories().SaveHistory(*pOptions) : pOptions->SaveOptionsFiles())
        return true;
    // Each file with its reason: "The options could not be written to
    // /home/u/.orv/tdx/tdx.conf: No space left on device."
    const std::vector<wxString>& errors = pOptions->SaveErrors();
    wxString text;
    if (errors.size() == 1) {
        text = wxString::Format(tdxTr("The options could not be written to %s."), errors.front());
    } else {
        text = tdxTr("The options could not be written to these files:") + "\n";
        for (const wxString& error : errors)
            text += "\n" + error;
    }
    ShowMessage(text, tdxTr("Tandemix Mevo"), wxOK | wxICON_ERROR);
    return false;
}

void TandemixXFrame::LoadStoredLayout()
{
    tdxOptions& options = *tdxOptions::Get();
    const wxString layout = options.m_strFramesPerspective;
    // An entry whose text decodes to nothing (no hex digits, no UTF-8) is no layout either;
    // only a missing or empty entry is the built one's.
    const bool undecoded = layout.empty() && options.IsUndecodedEntry(wxS("Settings"), wxS("FramesPerspective"));
    if (layout.empty() && !undecoded)
        return;
    wxAuiPaneInfoArray& panes = m_pAuiManager->GetAllPanes();
    std::set<wxString> names, required;
    std::map<wxString, unsigned long> built;
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        names.insert(panes.Item(i).name);
        built[panes.Item(i).name] = static_cast<unsigned long>(panes.Item(i).state);
        // The compare pages' notebook: without it in the middle the window shows no page.
        if (panes.Item(i).window && panes.Item(i).window == GetClientWindow())
            required.insert(panes.Item(i).name);
    }
    // The room of the screen the window comes up on: sizes the layout holds must fit it.
    const int display = wxDisplay::GetFromWindow(this);
    const wxSize screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().GetSize();
    // Docks take their sizes from the window, which comes up at its stored size.
    const stStoredLayoutCheck check = CheckStoredLayout(undecoded ? wxS("?") : layout, names, screen, required, built,
                                                        m_rcStored.GetSize());
    if (!check.m_bUsable) {
        // The built layout is what the next close stores: the damage does not come back.
        options.m_strFramesPerspective.clear();
        const wxString text = wxString::Format(tdxTr("The window layout stored in %s could not be used; the "
                                                     "built-in layout takes its place.\n\nWhy: %s."),
                                               g_strVolatileConfigFile, check.m_strWhy);
        // Told as the other settings files are, once the window it speaks of is on screen.
        CallWhenShown([text] { ShowCommandMessage(text, tdxTr("Tandemix Mevo")); });
        return;
    }
    // The manager hides every pane the layout does not name: a toolbar added to the layout
    // file since keeps the state it was built with. One taken out of it since is left out.
    std::vector<wxAuiPaneInfo> unnamed;
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (!check.m_names.count(panes.Item(i).name))
            unnamed.push_back(panes.Item(i));
    m_pAuiManager->LoadPerspective(check.m_strLayout, false);
    for (const wxAuiPaneInfo& built : unnamed)
        if (wxAuiPaneInfo& pane = m_pAuiManager->GetPane(built.window); pane.IsOk())
            pane.SafeSet(built);
    m_pAuiManager->Update();
}

void TandemixXFrame::SaveLayout()
{
    tdxOptions& options = *tdxOptions::Get();
    options.m_strFramesPerspective = m_pAuiManager->SavePerspective();
    const wxRect r = NormalRect();
    options.m_rcState = {r.x, r.y, r.width, r.height};
    options.m_nToolbarMode = m_pToolbars ? m_pToolbars->ToolbarMode() : options.m_nToolbarMode;
    options.m_bVerticalScrollSynch = tdxGetAppState()->GetSyncScroll() != 0;
    options.m_bHorizontalScrollSynch = tdxGetAppState()->GetHorizontalSync() != 0;
}
