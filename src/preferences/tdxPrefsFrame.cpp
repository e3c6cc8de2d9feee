// The Preferences frame: the dialog's sizer, the page container with its ten pages, the
// footer with the tree toggle and the standard buttons, the page tree that stays in step
// with the container, and the tree column's showing and hiding.
#include "preferences/Configuration.h"

#include "app/tdxUiHooks.h"
#include "options/tdxOptions.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
// After the base it derives from.
#include <wx/generic/treectlg.h>

#include <algorithm>

// Builds the Preferences window and keeps its tree and its page container on the same page.
// CreateControls makes the pages, tabs and footer, and BuildPageTree then fills the tree from
// those notebooks, so it has to come second. After that a selection in the tree moves the
// container and a page change moves the tree; m_selectionGuard is true while either handler may
// act and is lowered during the work, so that one does not set off the other. ShowTreePane sizes
// the window from measurements taken once, on its first call.
wxPanel* Configuration::NewPage(int id, wxNotebook** ppNotebook, int notebookId)
{
    auto* panel = new wxPanel(m_pageBook, id, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxSUNKEN_BORDER);
    // The functions that fill a page fetch this sizer from the panel, so it must be set before
    // they are called.
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    if (ppNotebook) {
        *ppNotebook = new wxNotebook(panel, notebookId, wxDefaultPosition, wxDefaultSize, 0,
                                     L"notebook");
        panel->GetSizer()->Add(*ppNotebook, 1, wxEXPAND | wxALL, 5);
    }
    return panel;
}

// Tabs are numbered by the order of these calls, and the tree selects a tab by number, so a new
// tab in the middle shifts those after it. The border flag is added to the panel's style.
wxPanel* Configuration::AddTab(wxNotebook* pNotebook, int id, const wxString& label, long border)
{
    auto* tab = new wxPanel(pNotebook, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | border);
    tab->SetSizer(new wxBoxSizer(wxVERTICAL));
    pNotebook->AddPage(tab, label, false);
    return tab;
}

void Configuration::CreateControls()
{
    // The grid fills its cells in the order of the Add calls, row by row: tree, page container,
    // the strip under the tree, then the buttons. Moving one Add to another place moves its part
    // to another cell.
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    // Only the first row and the second column grow, so extra room goes to the pages, while the
    // tree column keeps its width and the footer its height.
    grid->AddGrowableRow(0);
    grid->AddGrowableCol(1);
    SetSizer(grid);

    m_treeSizer = new wxBoxSizer(wxVERTICAL);
    grid->Add(m_treeSizer, 0, wxEXPAND | wxALL, 0);
    m_tree = new wxGenericTreeCtrl(this, ID_TREE, wxDefaultPosition, wxSize(200, -1),
                                   wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                       wxBORDER_THEME,
                                   wxDefaultValidator, L"treeCtrl");
    m_treeSizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);

    m_pageBook = new wxListbook(this, ID_PAGEBOOK, wxDefaultPosition, wxDefaultSize, wxLB_TOP);
    // SetImageList does not hand over ownership, so the list must outlive the container. The last
    // argument of each AddPage below is an index into it.
    m_pageBook->SetImageList(m_imageList);

    // Each page: its panel, its tabs in their order, its controls, then its place in the
    // container. The rows of the binding table follow the same order.
    wxPanel* compare = NewPage(10221, &m_notebookCompare, 10003);
    wxPanel* compareText = AddTab(m_notebookCompare, 10004, _("Text"));
    wxPanel* compareBinary = AddTab(m_notebookCompare, 10002, _("Binary"));
    wxPanel* compareFolder = AddTab(m_notebookCompare, 10017, _("Folder"));
    wxPanel* compareSync = AddTab(m_notebookCompare, 1018, _("Folder Synchronization"));
    CreateComparePage(compareText, compareBinary, compareFolder, compareSync);
    // The order of the AddPage calls gives each page its number, here 0. The entries table in
    // BuildPageTree lists the pages by the same numbers, so a page added or moved here must be
    // added or moved there too.
    m_pageBook->AddPage(compare, _("Compare"), false, 0);

    wxPanel* ignore = NewPage(10222, &m_notebookIgnore, 10223);
    wxPanel* ignoreText = AddTab(m_notebookIgnore, 10027, _("Text"));
    wxPanel* ignoreFolder = AddTab(m_notebookIgnore, 10037, _("Folder"));
    CreateIgnorePage(ignoreText, ignoreFolder);
    m_pageBook->AddPage(ignore, _("Ignore Options"), false, 1);

    wxPanel* display = NewPage(10224, &m_notebookDisplay, 10225);
    CreateDisplayPage();
    m_pageBook->AddPage(display, _("Display"), false, 2);

    wxPanel* layout = NewPage(10089);
    CreateLayoutPage(layout);
    m_pageBook->AddPage(layout, _("Application Layout"), false, 3);

    wxPanel* files = NewPage(10097);
    CreateFileHandlingPage(files);
    m_pageBook->AddPage(files, _("File Handling"), false, 4);

    wxPanel* backup = NewPage(10101);
    CreateBackupPage(backup);
    m_pageBook->AddPage(backup, _("Backup & Save"), false, 5);

    wxPanel* toolbars = NewPage(10106);
    CreateToolbarsPage(toolbars);
    m_pageBook->AddPage(toolbars, _("Toolbars/Menus"), false, 6);

    wxPanel* keys = NewPage(10112);
    CreateKeyMappingPage(keys);
    m_pageBook->AddPage(keys, _("Key Mapping"), false, 7);

    wxPanel* ftp = NewPage(1019);
    CreateFtpPage(ftp);
    m_pageBook->AddPage(ftp, _("FTP"), false, 8);

    wxPanel* dups = NewPage(10226, &m_notebookFindDuplicates, 10227);
    wxPanel* dupColumns = AddTab(m_notebookFindDuplicates, 10123, _("Columns"));
    wxPanel* dupMisc = AddTab(m_notebookFindDuplicates, 10130, _("Miscellaneous"));
    CreateFindDuplicatesPage(dupColumns, dupMisc);
    m_pageBook->AddPage(dups, _("Find Duplicates"), false, 9);

    // This has to follow the last AddPage, as the width is taken from the finished row of icons.
    // It also has to come before the tree column is measured, because the minimum width set here
    // counts in the sizer's minimum.
    FitPageList();
    grid->Add(m_pageBook, 0, wxEXPAND | wxALL, 5);
    // The list's items window (its only child in icon view) takes its keys and clicks.
    for (wxWindow* items : m_pageBook->GetListView()->GetChildren()) {
        // Key and mouse events do not travel up to the parent window, so the handlers are bound to
        // the inner window itself.
        items->Bind(wxEVT_KEY_DOWN, &Configuration::OnPageListKey, this);
        for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK,
                                                          wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION})
            items->Bind(type, &Configuration::OnPageListClick, this);
    }

    // This strip fills the cell under the tree and is shown and hidden together with it.
    m_treeFooterSizer = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(m_treeFooterSizer, 0, wxEXPAND | wxALL, 0);
    m_treeFooter = new wxStaticText(this, ID_TREE_FOOTER, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, 0, L"staticText");
    m_treeFooterSizer->Add(m_treeFooter, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* footer = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(footer, 0, wxEXPAND | wxALL, 0);
    auto* buttons = new wxFlexGridSizer(1, 2, 0, 0);
    buttons->AddGrowableRow(0);
    buttons->AddGrowableCol(0);
    footer->Add(buttons, 1, wxALIGN_CENTER_VERTICAL, 5);
    auto* toggleBox = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(toggleBox, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 5);
    // Made with its picture, so its minimum size is that of the picture.
    m_btnTreeToggle = new wxBitmapButton(this, ID_TREE_TOGGLE,
                                         GetCommandBitmap(wxGetTranslation(L"openclose")),
                                         wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                         wxDefaultValidator, L"button");
    toggleBox->Add(m_btnTreeToggle, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* std = new wxStdDialogButtonSizer;
    buttons->Add(std, 0, wxEXPAND | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, L"button");
    ok->SetDefault();
    std->AddButton(ok);
    std->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, L"button"));
    m_btnApply = new wxButton(this, wxID_APPLY, _("&Apply"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, L"button");
    m_btnApply->Disable();
    std->AddButton(m_btnApply);
    std->AddButton(new wxButton(this, wxID_HELP, _("&Help"), wxDefaultPosition, wxDefaultSize,
                                0, wxDefaultValidator, L"button"));
    // Realize puts the buttons into the platform's order, so it comes after the last AddButton.
    std->Realize();

    FinishColourTabs();
    // The value -1 is replaced by 0 in the shared options object itself, not through a control or
    // the binding table.
    if (tdxOptions::Get()->m_nKeyMapMode == -1)
        tdxOptions::Get()->m_nKeyMapMode = 0;
}

// Widens the container's minimum so that all icons fit in one row, and returns true only if the
// minimum changed. It never makes the minimum smaller.
bool Configuration::FitPageList()
{
    wxListView* list = m_pageBook->GetListView();
    const int count = list->GetItemCount();
    if (count == 0)
        return false;
    // Asking for an item's place lays the icons out (in one row, left to right); the view
    // then spans them all, unscrolled. The container's own best size knows nothing of it.
    wxRect last;
    list->GetItemRect(count - 1, last);
    // The view's width covers the icons alone; the list's own border is the difference between its
    // full and client widths. A view of 900 with a border of 4 needs 904.
    const int frame = list->GetSize().x - list->GetClientSize().x;
    const int width = list->GetViewRect().width + frame;
    // An unset minimum is -1, so the first measurement passes. Once 904 is set, a later 880
    // changes nothing.
    if (width <= m_pageBook->GetMinSize().x)
        return false;
    m_pageBook->SetMinSize(wxSize(width, -1));
    return true;
}

// Left and Right step one page, as Up and Down do: the toolkit's list steps a row of its
// items' width, three pages here.
void Configuration::OnPageListKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Other keys, and arrows held with a modifier, go on to the list's own handling.
    if ((code != WXK_LEFT && code != WXK_RIGHT) || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    // Left on page 0 gives -1 and Right on the last page gives the page count; both are refused,
    // and the key is still used up. SetSelection, unlike ChangeSelection, sends the page events,
    // so the tree can follow.
    const int page = m_pageBook->GetSelection() + (code == WXK_LEFT ? -1 : 1);
    if (page >= 0 && page < int(m_pageBook->GetPageCount()))
        m_pageBook->SetSelection(size_t(page));
}

// A click that hits no icon and no label keeps the page chosen: one in an item's gap
// between icon and label chooses that item, one beside every item changes nothing (the
// toolkit's list drops its selection on any press, release or drag beside its items and
// leaves the page shown unchosen).
void Configuration::OnPageListClick(wxMouseEvent& event)
{
    wxListView* list = m_pageBook->GetListView();
    int flags = 0;
    const bool beside = list->HitTest(event.GetPosition(), flags) == wxNOT_FOUND;
    // Hits on an icon or label, and movement with no button held, go on to the list. Presses,
    // releases and drags beside the items end in this handler.
    if (!beside || (event.Moving() && !event.Dragging())) {
        event.Skip();
        return;
    }
    // Only the press chooses a page. The release, the double click and the drag are swallowed so
    // that the list does not drop its selection.
    if (!event.LeftDown())
        return;
    // The list never sees the swallowed press, so the focus it would have taken is set by hand.
    list->SetFocus();
    for (int item = 0; item < list->GetItemCount(); ++item) {
        wxRect bounds;
        // The bounds rectangle spans icon, gap and label, so it catches the clicks in the gap that
        // HitTest reports as beside the item.
        if (list->GetItemRect(item, bounds, wxLIST_RECT_BOUNDS) && bounds.Contains(event.GetPosition())) {
            if (item != m_pageBook->GetSelection())
                m_pageBook->SetSelection(size_t(item));
            return;
        }
    }
}

// ---- page tree

void Configuration::BuildPageTree()
{
    tdxOptions* o = tdxOptions::Get();
    int page = o->m_nLastActiveCfgPage;
    const int sub = o->m_nLastConfigSubPage;
    if (!IsValidWindow(m_tree) || !IsValidWindow(m_pageBook))
        return;
    struct stEntry {
        const wchar_t* m_pszLabel;
        int m_nTabs;
        wxNotebook* m_pNotebook;
    };
    // The index in this table is the page's number in the container. The tab count is only an
    // upper limit, as the loop below also stops at the notebook's real number of tabs.
    const stEntry entries[kPageCount] = {
        {L"Compare", 4, m_notebookCompare},  {L"Ignore Options", 2, m_notebookIgnore},
        {L"Display", 3, m_notebookDisplay},  {L"Application Layout", 0, nullptr},
        {L"File Handling", 0, nullptr},      {L"Backup & Save", 0, nullptr},
        {L"Toolbars / Menus", 0, nullptr},   {L"Key Mapping", 0, nullptr},
        {L"FTP", 0, nullptr},                {L"Find Duplicates", 2, m_notebookFindDuplicates},
    };
    wxTreeItemId selectPage;
    wxTreeItemId selectTab;
    // A second root would assert: the tree is filled once.
    if (!m_treeFilled) {
        m_treeFilled = true;
        const wxTreeItemId root = m_tree->AddRoot(_("Preferences"));
        for (int n = 0; n < kPageCount; ++n) {
            const stEntry& entry = entries[n];
            // The tree owns the node object passed with an item and deletes it together with the
            // item. For a page the node holds the page number and its notebook, for a tab a
            // position and no notebook.
            const wxTreeItemId item =
                m_tree->AppendItem(root, wxGetTranslation(entry.m_pszLabel), -1, -1,
                                   new tdTreeNode(n, entry.m_pNotebook));
            if (n == page)
                selectPage = item;
            int position = 0;
            for (int tab = 0; entry.m_pNotebook && tab < entry.m_nTabs &&
                              tab < int(entry.m_pNotebook->GetPageCount());
                 ++tab) {
                if (!entry.m_pNotebook->GetPage(tab)->IsEnabled())
                    continue;
                const wxTreeItemId tabItem =
                    m_tree->AppendItem(item, entry.m_pNotebook->GetPageText(tab), -1, -1,
                                       new tdTreeNode(position, nullptr));
                if (n == page && position == sub)
                    selectTab = tabItem;
                ++position;
            }
        }
    }
    // The remembered number may not fit the pages: with ten of them, 12 becomes 9 and -3 becomes
    // 0.
    page = std::clamp(page, 0, int(m_pageBook->GetPageCount()) - 1);
    // ChangeSelection sends no page event, so restoring the page does not start a search in the
    // tree.
    m_pageBook->ChangeSelection(page);
    if (selectTab.IsOk()) {
        // A tab item is found only under the remembered page and only if that page has a notebook,
        // so the index and the pointer are both valid here.
        entries[page].m_pNotebook->ChangeSelection(sub);
        m_tree->SelectItem(selectTab);
    } else if (selectPage.IsOk()) {
        m_tree->SelectItem(selectPage);
    }
}

void Configuration::OnTreeSelChanged(wxTreeEvent& event)
{
    if (!m_selectionGuard) {
        event.Skip();
        return;
    }
    // While the guard is down, both selection handlers only pass their events on. It must be
    // raised again at the end, or tree and container would stop following each other.
    m_selectionGuard = false;
    const wxTreeItemId item = event.GetItem();
    auto* node = item.IsOk() ? static_cast<tdTreeNode*>(m_tree->GetItemData(item)) : nullptr;
    if (node) {
        // A node's number has two meanings. Directly under the root it is a page number; one level
        // lower it is a tab position, and the page comes from the parent's node.
        if (m_tree->GetItemParent(item) == m_tree->GetRootItem()) {
            m_pageBook->ChangeSelection(node->m_nPage);
            m_tree->SetFocus();
            m_tree->Expand(item);
            // Choosing the page item itself opens the first tab, whichever tab was open before.
            if (node->m_pNotebook)
                node->m_pNotebook->ChangeSelection(0);
        } else {
            const wxTreeItemId parent = m_tree->GetItemParent(item);
            auto* pageNode = parent.IsOk() ? static_cast<tdTreeNode*>(m_tree->GetItemData(parent)) : nullptr;
            if (pageNode) {
                m_pageBook->ChangeSelection(pageNode->m_nPage);
                m_tree->SetFocus();
                if (pageNode->m_pNotebook)
                    pageNode->m_pNotebook->ChangeSelection(node->m_nPage);
            }
        }
    }
    m_selectionGuard = true;
    // The focus goes back to the tree after the page change, so the arrow keys keep walking
    // through its items.
    m_tree->SetFocus();
    event.Skip();
}

void Configuration::OnTreeSelChanging(wxTreeEvent& event) { event.Skip(); }

void Configuration::OnPageChanged(wxBookCtrlEvent& event)
{
    if (!m_selectionGuard) {
        event.Skip();
        return;
    }
    // SelectItem raises the tree's own selection event. Without the lowered guard,
    // OnTreeSelChanged would answer it by turning the page back to its first tab and moving the
    // focus into the tree.
    m_selectionGuard = false;
    if (event.GetSelection() >= 0)
        SelectTreePage(m_tree->GetRootItem(), event.GetSelection());
    m_selectionGuard = true;
    event.Skip();
}

// Searches the item's children for the page and selects the one found. It goes deeper only below
// items without a node, so a tab position is not mistaken for a page number: in a search for page
// 1, the second tab under Compare also holds 1 but is never looked at.
bool Configuration::SelectTreePage(const wxTreeItemId& item, int nPage)
{
    if (!item.IsOk())
        return false;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        auto* node = static_cast<tdTreeNode*>(m_tree->GetItemData(child));
        if (!node) {
            if (SelectTreePage(child, nPage))
                return true;
        } else if (node->m_nPage == nPage) {
            m_tree->SelectItem(child);
            return true;
        }
    }
    return false;
}

// ---- the tree column

void Configuration::MeasureTreePane()
{
    // From the sizer's minimum with the column shown and hidden: what the pages and the
    // page list need, not what the window happens to measure before its first layout.
    wxSizer* sizer = GetSizer();
    // Sizers leave hidden items out of their minimum, so each call sets the visibility first and
    // then asks. The column is left hidden after the second call; ShowTreePane sets the wanted
    // state right afterwards.
    auto fitting = [&](bool show) {
        m_treeSizer->ShowItems(show);
        m_treeFooterSizer->ShowItems(show);
        m_treeFooter->Show(show);
        return sizer->GetMinSize();
    };
    const wxSize wide = fitting(true);
    const wxSize narrow = fitting(false);
    // Both states share the larger height, so the toggle changes only the width. If shown needs
    // 900 by 600 and hidden 690 by 610, the height is 610 and the widths are 900 and 690.
    m_nTreeHeight = std::max(wide.y, narrow.y);
    m_nNarrowWidth = narrow.x;
    m_nWideWidth = std::max(wide.x, narrow.x);
}

void Configuration::ShowTreePane(bool bShow)
{
    // A negative height means that nothing has been measured yet; later calls reuse the first
    // result.
    if (m_nTreeHeight < 0)
        MeasureTreePane();
    // The narrow width is the minimum in both states, as a wider one would keep the window from
    // shrinking when the tree is hidden.
    SetMinClientSize(wxSize(m_nNarrowWidth, m_nTreeHeight));
    m_treeSizer->ShowItems(bShow);
    m_treeFooterSizer->ShowItems(bShow);
    m_treeFooter->Show(bShow);
    m_btnTreeToggle->SetBitmap(
        GetCommandBitmap(wxGetTranslation(bShow ? L"openclose" : L"opencloseflip")));
    // The window returns to the measured size on each call, so a size set by dragging is lost at
    // the next toggle.
    SetClientSize(bShow ? m_nWideWidth : m_nNarrowWidth, m_nTreeHeight);
    // Showing or hiding sizer items does not place them anew, and an unchanged window size would
    // bring no size event, so the layout is asked for directly.
    Layout();
}

void Configuration::OnToggleTree(wxCommandEvent&)
{
    m_showTree = !m_showTree;
    ShowTreePane(m_showTree);
}
