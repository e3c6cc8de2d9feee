/*
 * Builds the panel of one compare pane, with its path box and file tools, and turns their events
 * into calls on the column page and its controller. Each constructor runs Init, creates the
 * window, binds the events and then builds its contents. An open goes through the controller's
 * OpenFile and, once that succeeds, AfterOpen enables the page's go buttons. A close asks the
 * controller first and clears the shown names only if it agrees. The toolbar and the path box may
 * be null, so the methods test them before use.
 */
#include "panes/tdxTextCompareFrm.h"

#include "app/tdxAppState.h"
#include "app/tdxUiHooks.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxColumnLayout.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxPaneColours.h"
#include "panes/tdxPanesText.h"

#include <wx/bitmap.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

// The abstract form registers the class for run-time type checks without a way to create it by
// name.
wxIMPLEMENT_ABSTRACT_CLASS(tdxTextCompareFrm, wxPanel);

namespace {

constexpr int kToolBitmapSize = 16;
constexpr int kToolbarBorder = 2;
// Compare modes as GetCompareMode reports them; LayoutToolbar counts three panes for any mode but
// the two-way one.
constexpr int kTwoWayText = 3;
constexpr int kThreeWayText = 4;

} // namespace

// An empty beginning matches every text. CompletePathFromHistory relies on that to offer the whole
// history for an empty box.
bool PathStartsWithNoCase(const wxString& text, const wxString& beginning)
{
    return text.Upper().StartsWith(beginning.Upper());
}

tdxTextCompareFrm::tdxTextCompareFrm(wxWindow* parent, int pane, wxWindowID id, const wxString& name,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    // Must be set before Create, which builds the path box and the encoding tool from the pane
    // number.
    m_nPane = pane;
    Create(parent, id, name, pos, size, style);
}

// The type of the argument after the parent chooses the constructor: a bool builds the line panel,
// an int the file pane. This one calls wxPanel::Create directly, because the class's own Create
// would build a file pane.
tdxTextCompareFrm::tdxTextCompareFrm(wxWindow* parent, bool secondFile, wxWindowID id, const wxString& name,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    wxPanel::Create(parent, id, pos, size, style, name);
    BindEvents();
    CreateLinePanel(secondFile);
    Centre(wxBOTH);
}

tdxTextCompareFrm::tdxTextCompareFrm(wxWindow* parent, int kind, bool pairFlag, wxWindowID id,
                                     const wxString& name, const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    wxPanel::Create(parent, id, pos, size, style, name);
    BindEvents();
    CreateMapPanel(kind, pairFlag);
    Centre(wxBOTH);
}

void tdxTextCompareFrm::Init()
{
    m_pToolBar = nullptr;
    m_pComboBox = nullptr;
    m_strPath.clear();
    m_aTypedLength[0] = m_aTypedLength[1] = m_aTypedLength[2] = 0;
    // The same icon CreateFilePanel gives the encoding tool, so the label and the picture agree
    // before any encoding is set.
    m_strEncodingIcon = tdxTr(wxS("Ascii_png"));
}

bool tdxTextCompareFrm::Create(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos,
                               const wxSize& size, long style)
{
    wxPanel::Create(parent, id, pos, size, style, name);
    BindEvents();
    CreateFilePanel();
    Centre(wxBOTH);
    return true;
}

// The handlers sit on the panel although the tools do not exist yet: command events climb from the
// toolbar and the box to their parent. The tool ids are bound for menu events, which is what a
// toolbar sends, and the open and FTP ids for buttons as well.
void tdxTextCompareFrm::BindEvents()
{
    tdxpanes::PaintOwnBackground(this);
    Bind(wxEVT_BUTTON, &tdxTextCompareFrm::OnOpenTyped, this, ID_OPEN_TOOL);
    Bind(wxEVT_BUTTON, &tdxTextCompareFrm::OnOpenFromFtp, this, ID_FTP_TOOL);
    Bind(wxEVT_COMBOBOX, &tdxTextCompareFrm::OnPathSelected, this, ID_PATH_BOX);
    Bind(wxEVT_TEXT, &tdxTextCompareFrm::OnPathTextChanged, this, ID_PATH_BOX);
    Bind(wxEVT_MENU, &tdxTextCompareFrm::OnOpenTyped, this, ID_OPEN_TOOL);
    Bind(wxEVT_MENU, &tdxTextCompareFrm::OnOpenFromFtp, this, ID_FTP_TOOL);
    Bind(wxEVT_MENU, &tdxTextCompareFrm::OnCloseTool, this, ID_CLOSE_TOOL);
    // One range covers the encoding tools of panes 1 to 3; OnEncodingButton tells them apart by
    // the event's id.
    Bind(wxEVT_MENU, &tdxTextCompareFrm::OnEncodingButton, this, ID_ENCODING_TOOL_BASE + 1,
         ID_ENCODING_TOOL_BASE + 3);
}

ItdxColumnPage* tdxTextCompareFrm::ParentPage() const
{
    return tdxAsColumnPage(GetParent());
}

int tdxTextCompareFrm::EncodingToolId() const
{
    // Pane 2 gets ID_ENCODING_TOOL_BASE + 2. The answer 0 means the pane has no encoding tool, and
    // callers test for it.
    return m_nPane >= 1 && m_nPane <= 3 ? ID_ENCODING_TOOL_BASE + m_nPane : 0;
}

wxString tdxTextCompareFrm::GetToolIconName(int toolId) const
{
    const auto found = m_toolIcons.find(toolId);
    return found == m_toolIcons.end() ? wxString() : found->second;
}

void tdxTextCompareFrm::AddTool(int id, const wxString& iconName)
{
    const wxString name = tdxTr(iconName);
    m_pToolBar->AddTool(id, wxString(), GetCommandBitmap(name), wxNullBitmap, wxITEM_NORMAL, wxString(),
                        wxString());
    // The translated name is kept beside the tool so that GetToolIconName can answer with it
    // later.
    m_toolIcons[id] = name;
}

void tdxTextCompareFrm::AddTools()
{
    AddTool(ID_OPEN_TOOL, wxS("AddressBarOpen"));
    AddTool(ID_CLOSE_TOOL, wxS("AddressBarClose"));
    AddTool(ID_FTP_TOOL, wxS("FTP_BTN"));
}

void tdxTextCompareFrm::SetToolHelps()
{
    m_pToolBar->SetToolShortHelp(ID_OPEN_TOOL, tdxTr(wxS("Open")));
    m_pToolBar->SetToolShortHelp(ID_CLOSE_TOOL, tdxTr(wxS("Close")));
    m_pToolBar->SetToolShortHelp(ID_FTP_TOOL, tdxTr(wxS("Open from FTP")));
}

void tdxTextCompareFrm::CreateFilePanel()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_pToolBar = new wxToolBar(this, ID_COLUMN_TOOLBAR, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL,
                               wxS("toolbar"));
    m_pToolBar->SetToolBitmapSize(wxSize(kToolBitmapSize, kToolBitmapSize));
    tdxapp::HideToolTipsOnLeave(m_pToolBar);
    ItdxColumnPage* page = ParentPage();
    // Without a page or its session there is no path box, and m_pComboBox stays null for the
    // panel's other methods.
    if (!page || !page->GetSession()) {
        sizer->Add(m_pToolBar, 0, wxEXPAND | wxALL, kToolbarBorder);
        return; // a bare toolbar
    }
    // The box is a child of the toolbar, as wxToolBar::AddControl requires.
    m_pComboBox = new tdxComboBox(m_pToolBar, ID_PATH_BOX, 4, m_nPane);
    m_pComboBox->SetWindowStyle(wxCB_DROPDOWN);
    m_pToolBar->AddControl(m_pComboBox);
    AddTools();
    if (EncodingToolId()) {
        AddTool(EncodingToolId(), wxS("Ascii_png"));
        m_pToolBar->SetToolShortHelp(EncodingToolId(), tdxTr(wxS("ANSI")));
    }
    // Tools and controls added to a wxToolBar take effect with Realize, so it follows the last of
    // them.
    m_pToolBar->Realize();
    sizer->Add(m_pToolBar, 0, wxEXPAND | wxALL, kToolbarBorder);
    // Panels keep the default background style: they paint nothing themselves.
    SetToolHelps();
    CreateFilePane(sizer);
    // Bound last, so size events sent while the tools are being added do not reach the handler.
    m_pToolBar->Bind(wxEVT_SIZE, &tdxTextCompareFrm::OnToolbarSize, this, ID_COLUMN_TOOLBAR);
}

void tdxTextCompareFrm::OnToolbarSize(wxSizeEvent& event)
{
    // The toolbar lays out its tools in its own size event; the path box is sized after
    // that, once, and the tools stay where they are.
    event.Skip();
    // A change of height alone, or a size event that repeats the known width, needs no new layout.
    if (!m_pToolBar || !m_pComboBox || !ParentPage() || event.GetSize().x == m_nToolbarWidth)
        return;
    m_nToolbarWidth = event.GetSize().x;
    // Several size events before the deferred call runs share one layout.
    if (!m_bToolbarLayoutPending) {
        m_bToolbarLayoutPending = true;
        CallAfter(&tdxTextCompareFrm::LayoutToolbar);
    }
}

void tdxTextCompareFrm::LayoutToolbar()
{
    // Cleared before the early return below; otherwise one layout that finds no page would keep
    // any later one from being queued.
    m_bToolbarLayoutPending = false;
    ItdxColumnPage* page = ParentPage();
    if (!m_pToolBar || !m_pComboBox || !page)
        return;
    const int paneCount = page->GetCompareMode() == kTwoWayText ? 2 : 3;
    const int pageWidth = page->GetPageWindow() ? page->GetPageWindow()->GetSize().x : 0;
    const tdxAppState* state = tdxGetAppState();
    // Either of the two layout settings being 1 is enough to count as vertical.
    const bool vertical = state && (state->GetVerticalLayout(false) == 1 || state->GetVerticalLayout(true) == 1);
    const int rule = PathBoxWidth(m_nPane, pageWidth, paneCount, vertical, page->m_aPaneMaximised);
    const int box = m_pComboBox->GetSize().x;
    // Drops the cached best size, which may have been measured with another box width.
    m_pToolBar->InvalidateBestSize();
    // The best size includes the box, so taking the box away leaves the tools: 500 with a box of
    // 380 leaves 120 for them.
    const int tools = std::max(m_pToolBar->GetBestSize().x - box, 0);
    const int width = FitPathBox(rule, box, m_pToolBar->GetSize().x, tools);
    if (width == box)
        return;
    m_pComboBox->SetMinSize(wxSize(width, -1));
    m_pComboBox->SetSize(width, -1);
}

wxString tdxTextCompareFrm::GetPath() const
{
    return m_pComboBox ? m_pComboBox->GetPath() : wxString();
}

void tdxTextCompareFrm::SetCurrentPath(const wxString& path)
{
    // An empty path clears only the panel's own record; the text in the box stays.
    m_strPath = path;
    if (!path.empty() && m_pComboBox)
        m_pComboBox->SetPathValue(path, path, true);
}

wxBitmap tdxTextCompareFrm::GetBitmapResource(const wxString&)
{
    return wxNullBitmap;
}

wxIcon tdxTextCompareFrm::GetIconResource(const wxString&)
{
    return wxNullIcon;
}

// ---- encoding tool ----

int tdxTextCompareFrm::SetEncodingIcon(int code)
{
    const int id = EncodingToolId();
    // Code -1 keeps the present icon and only refreshes the tool's help below. Any other code is
    // recorded in m_strEncodingIcon even when the pane has no encoding tool.
    if (code != -1 && m_pToolBar) {
        const wxString name = tdxTr(EncodingIconName(code));
        if (id)
            m_pToolBar->SetToolNormalBitmap(id, GetCommandBitmap(name));
        m_strEncodingIcon = name;
        if (id)
            m_toolIcons[id] = name;
    }
    if (id && m_pToolBar) {
        // Left empty on purpose, so GetEncodingLabel falls back to the icon recorded in
        // m_strEncodingIcon.
        wxString name;
        m_pToolBar->SetToolShortHelp(id, GetEncodingLabel(name));
    }
    return 0;
}

// The argument works both ways: an empty name is filled with the current icon, a given one is only
// looked up.
wxString tdxTextCompareFrm::GetEncodingLabel(wxString& iconName) const
{
    if (iconName.empty())
        iconName = m_strEncodingIcon;
    return EncodingLabelOfIcon(iconName);
}

void tdxTextCompareFrm::EnableEncodingButton(bool enable)
{
    // The wish is kept even while the tools are held, and HoldFileTools applies it on release. A
    // button disabled before or during a hold therefore stays off afterwards.
    m_bEncodingWanted = enable;
    if (m_pToolBar && EncodingToolId())
        m_pToolBar->EnableTool(EncodingToolId(), enable && !m_bToolsHeld);
}

void tdxTextCompareFrm::HoldFileTools(bool hold)
{
    m_bToolsHeld = hold;
    if (!m_pToolBar)
        return;
    // The bar's own state keeps the path box off; each tool is drawn off only by its own.
    m_pToolBar->Enable(!hold);
    // A bare toolbar has none of these tools, hence the lookup before each change.
    for (int id : {int(ID_OPEN_TOOL), int(ID_CLOSE_TOOL), int(ID_FTP_TOOL)})
        if (m_pToolBar->FindById(id))
            m_pToolBar->EnableTool(id, !hold);
    if (EncodingToolId() && m_pToolBar->FindById(EncodingToolId()))
        m_pToolBar->EnableTool(EncodingToolId(), m_bEncodingWanted && !hold);
}

void tdxTextCompareFrm::OnEncodingButton(wxCommandEvent& event)
{
    if (GetPath().empty())
        return; // no menu for a pane without a path
    ItdxColumnPage* page = ParentPage();
    if (!page)
        return;
    // The menu opens at the pointer: the toolkit's default position for a popup.
    switch (event.GetId()) {
    case ID_ENCODING_TOOL_BASE + 1: page->OnEncodingButton1(wxDefaultPosition); break;
    case ID_ENCODING_TOOL_BASE + 2: page->OnEncodingButton2(wxDefaultPosition); break;
    case ID_ENCODING_TOOL_BASE + 3: page->OnEncodingButton3(wxDefaultPosition); break;
    default: break;
    }
}

// ---- opening and closing ----

void tdxTextCompareFrm::AfterOpen(ItdxColumnPage* page)
{
    page->GetTitleText();
    const int mode = page->GetCompareMode();
    // A three-way text compare gets both go buttons, a two-way one only the first, and other modes
    // neither.
    if (mode == kTwoWayText || mode == kThreeWayText)
        page->EnableGoButton(true);
    if (mode == kThreeWayText)
        page->EnableGoButton2(true);
}

bool tdxTextCompareFrm::RefuseLongPath(ItdxColumnPage* page, const wxString& path)
{
    // A path of exactly kPathMaxChars characters still passes. The answer true means the page has
    // been told and the caller must stop.
    if (path.length() <= kPathMaxChars)
        return false;
    // A cut path may name another file, so it is refused whole, as the page refuses a path.
    page->RefusePath(m_nPane, path);
    return true;
}

void tdxTextCompareFrm::OpenTypedPath()
{
    // Cleared first, so an open that is refused or cancelled leaves no recorded path, while the
    // box keeps its text.
    m_strPath.clear();
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (!page)
        return;
    ItdxColumnController* controller = page->GetColumnController();
    if (!page->GetSession() || !controller || m_nPane < 1 || m_nPane > 3)
        return;
    const wxString typed = GetPath();
    // OpenFile below gets no path but is told to ask for a file, so the place to start has to be
    // set before it. An empty box starts in the working directory: /srv/data becomes /srv/data/.
    page->SetOpenStartPath(m_nPane, typed.empty() ? wxGetCwd() + wxS("/") : typed);
    if (!controller->OpenFile(m_nPane, page, nullptr, {.askForFile = true, .reopenCurrent = true, .compareAfter = true}))
        return;
    page->GetTitleText();
    // Read again from the box, since the file opened need not be the one typed.
    m_strPath = GetPath();
    AfterOpen(page);
}

void tdxTextCompareFrm::OpenDroppedPath(const wxString& path)
{
    // A drop belongs to the page that holds this panel, whichever page is active.
    ItdxColumnPage* page = ParentPage();
    if (!page)
        return;
    // A text dropped on the path box is also inserted by the entry itself, once the drop has
    // been handled here (and any message answered): the box names its pane's file after that.
    struct Afterwards {
        tdxTextCompareFrm* panel;
        // The destructor runs on each return below, so a missing file, a path too long and a
        // finished open all end with the box restored.
        ~Afterwards()
        {
            panel->CallAfter([panel = panel] {
                // The page is looked up when the deferred call runs, not carried over from the
                // drop, as it may no longer be there.
                if (ItdxColumnPage* held = panel->ParentPage())
                    held->ShowHeldPath(panel->m_nPane);
            });
        }
    } afterwards{this};
    // wxFile::Exists accepts regular files only, so a dropped folder is refused here too.
    if (!wxFile::Exists(path)) {
        // Told as a typed path is told, with the system's reason; the tab names no refused
        // path, neither while it is told nor after. The page marks the box refused when it
        // shows the path (a paste); a dropped file leaves the box's own text and its mark.
        page->RefusePath(m_nPane, path);
        return;
    }
    if (RefuseLongPath(page, path))
        return;
    ItdxColumnController* controller = page->GetColumnController();
    if (!controller)
        return;
    // The controller gets a bare pointer, so this string has to outlive the call.
    const std::wstring copy = path.ToStdWstring();
    if (controller->OpenFile(m_nPane, page, copy.c_str(), {.reopenCurrent = true, .compareAfter = true}))
        AfterOpen(page);
}

void tdxTextCompareFrm::OpenPath(const wxString& path, int)
{
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (path.empty() || !page || RefuseLongPath(page, path))
        return;
    ItdxColumnController* controller = page->GetColumnController();
    if (!controller)
        return;
    // Recorded before the open and kept if it fails; after a successful open the text of the box
    // replaces it.
    m_strPath = path;
    const std::wstring buffer = path.ToStdWstring();
    if (!controller->OpenFile(m_nPane, page, buffer.c_str(), {.reopenCurrent = true, .compareAfter = true}))
        return;
    page->GetTitleText();
    m_strPath = GetPath();
    AfterOpen(page);
}

// False means there is no page or the controller refused, and then nothing has been cleared.
// Without a controller there is no one to refuse, and the names are cleared.
bool tdxTextCompareFrm::CloseFile()
{
    ItdxColumnPage* page = ParentPage();
    if (!page)
        return false;
    // Refused (a compare runs): the box, the tab and the panes keep naming what they hold.
    if (ItdxColumnController* controller = page->GetColumnController())
        if (!controller->CloseFile(m_nPane, {.keepOtherSide = true}))
            return false;
    m_strPath.clear();
    if (m_pComboBox)
        m_pComboBox->SetPathValue(wxString(), wxString(), true);
    page->GetTitleText();
    return true;
}

void tdxTextCompareFrm::OnCloseTool(wxCommandEvent&)
{
    ItdxColumnPage* page = tdxActiveColumnPage();
    // The active page is tested first, so without one no file is closed.
    if (!page || !CloseFile())
        return;
    // A new layout of the page, without the size nudge that would flicker.
    if (wxWindow* window = page->GetPageWindow())
        window->SendSizeEvent();
}

void tdxTextCompareFrm::OnOpenTyped(wxCommandEvent&)
{
    OpenTypedPath();
}

bool tdxTextCompareFrm::ClearPath()
{
    if (!CloseFile())
        return false;
    if (m_pComboBox)
        m_pComboBox->SetValue(wxString());
    m_strPath.clear();
    return true;
}

wxString tdxTextCompareFrm::ResetPath()
{
    // Only the panel's record is emptied; the box and the open file stay as they are.
    m_strPath.clear();
    return m_strPath;
}

void tdxTextCompareFrm::OnPathSelected(wxCommandEvent&)
{
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (!page)
        return;
    m_strPath = GetPath();
    // Panes 1 and 2 have their own handler on the page; for pane 3 only the recorded path and the
    // title are brought up to date.
    if (m_nPane == 1)
        page->OnPathSelected1();
    else if (m_nPane == 2)
        page->OnPathSelected2();
    page->GetTitleText();
}

void tdxTextCompareFrm::OnPathTextChanged(wxCommandEvent& event)
{
    m_strPath = GetPath();
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (!page)
        return;
    page->EnableGoButton(true);
    if (page->GetCompareMode() == kThreeWayText)
        page->EnableGoButton2(true);
    page->GetTitleText();
    event.Skip();
}

void tdxTextCompareFrm::OnPathEntered(wxCommandEvent& event)
{
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (!page)
        return;
    // Reset first, so it names a pane only when the path entered is committed below.
    page->m_nActiveAddressBar = 0;
    const wxString typed = GetPath();
    tdxSessionCore* session = page->GetSession();
    if (!typed.empty() && m_pComboBox && session) {
        m_pComboBox->SetValue(typed);
        // The path is committed only for a pane that is still empty in the session, with no file
        // present and an empty stored path. Otherwise Enter just passes on.
        if (m_nPane >= 1 && m_nPane <= 3 && !session->IsFilePresent(m_nPane) && !session->GetPath(m_nPane)[0]) {
            page->m_nActiveAddressBar = static_cast<uint8_t>(m_nPane);
            page->CommitAddressBar();
        }
    }
    event.Skip();
}

void tdxTextCompareFrm::CompletePathFromHistory(ItdxColumnPage* page)
{
    // Only panes 1 and 2 are completed here; m_nPane - 1 indexes both the history and the typed
    // lengths.
    if (!page || !m_pComboBox || (m_nPane != 1 && m_nPane != 2))
        return;
    tdxComboBox* box = m_pComboBox;
    const wxString typed = box->GetPath();
    long from = 0;
    long to = 0;
    // Read before the text is replaced, because replacing it moves the caret that the last step
    // restores.
    box->GetSelection(&from, &to);
    tdxList<wxString>& history = page->m_aPathHistory[m_nPane - 1];
    uint16_t& stored = m_aTypedLength[m_nPane - 1];

    // The list was narrowed to the last text, so it can only serve a longer one. A shorter or
    // equally long text, or an empty list, needs the history again: after 5 characters, typing a
    // sixth only filters, while going back to 4 refills.
    const bool walk = typed.empty() || typed.length() <= stored || box->GetCount() == 0;
    if (walk)
        for (auto* node = history.m_pHead; node; node = node->m_pNext) {
            const wxString& entry = node->m_data;
            // The search ignores case, as the prefix test does, so an entry already listed is not
            // added again. Each insert goes to the top, so the entry added last stands first.
            if (PathStartsWithNoCase(entry, typed) && box->FindString(entry, false) == wxNOT_FOUND)
                box->Insert(entry, 0);
        }
    // Limited to 65535, the most the 16-bit field can hold.
    stored = static_cast<uint16_t>(std::min<size_t>(typed.length(), UINT16_MAX));

    // Deleting an item moves the next one into its place, so the index advances only past items
    // that are kept.
    for (unsigned item = 0; item < box->GetCount();) {
        if (PathStartsWithNoCase(box->GetString(item), typed))
            ++item;
        else
            box->Delete(item);
    }
    if (typed.empty())
        return;
    // Completes only while the text grows. After a deletion it would put back what was just
    // removed.
    if (box->GetCount() > 0 && !walk) {
        // ChangeValue sends no text event, so this does not come back through OnPathTextChanged.
        box->ChangeValue(typed);
        box->SetSelection(0);
        // The form with one argument picks a list item, this one marks text. Typing /ho with
        // /home/a on top shows /home/a with me/a marked, so the next key replaces the completed
        // part.
        box->SetSelection(static_cast<long>(typed.length()), -1);
        return;
    }
    box->ChangeValue(typed);
    // A caret that stood at the very start is put back there; in any other case it goes to the
    // end.
    if (from == 0 && to == 0)
        box->SetSelection(0, 0);
    else
        box->SetInsertionPointEnd();
}
