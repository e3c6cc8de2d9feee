// The menus that follow the active page: the Merge menu in its two-way, pair-2-3 and folder
// forms, the merge commands with their archive guard, the Window, File and Options menus.
// Entries taken out of a menu are owned by the window until they are put back.
#include "mainframe/TandemixXFrame.h"

#include "app/tdxCompareModes.h"
#include "app/tdxTranslate.h"
#include "app/tdxUiHooks.h"
#include "commands/tdxMenuBlocks.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdSessionDetails.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace {

using tdxapp::IsBinaryMode;
using tdxapp::IsFolderMode;
using tdxapp::IsFolderPairMode;
using tdxapp::IsTextMode;

// The top-level menu of a title, compared with and without mnemonics; null when none.
wxMenu* TopMenu(wxMenuBar* bar, const char* title)
{
    if (!bar)
        return nullptr;
    const int index = bar->FindMenu(tdxTr(title));
    return index == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(index));
}

// The submenu of an entry found by its label without mnemonics.
wxMenuItem* SubmenuEntry(wxMenu* menu, wxMenuBar* bar, const char* label)
{
    // A null menu yields wxNOT_FOUND, so the bar is not touched then. The text search yields an
    // id, and the bar turns that id into the entry.
    const int id = menu ? menu->FindItem(tdxTr(label)) : wxNOT_FOUND;
    wxMenuItem* item = id == wxNOT_FOUND ? nullptr : bar->FindItem(id);
    // A plain command with the same label counts as not found, so callers can use GetSubMenu() of
    // the result without a check.
    return item && item->GetSubMenu() ? item : nullptr;
}

// Keeps what follows the item's last TAB (its shortcut) behind the new label.
void RelabelKeepingShortcut(wxMenuItem* item, const wxString& label)
{
    const wxString text = item->GetItemLabel();
    const wxString tab = tdxTr("\t");
    wxString result = label;
    // With label "Merge Second To Third", the text "Merge First To Second\tCtrl+R" becomes "Merge
    // Second To Third\tCtrl+R". An entry without a TAB takes the label as it is.
    const size_t at = text.rfind(tab);
    if (at != wxString::npos) {
        wxString rest = text.substr(at + tab.length());
        rest.Trim(true);
        // When only blanks follow the TAB, both are dropped, so the entry gets no empty shortcut.
        if (!rest.empty())
            result += tab + rest;
    }
    item->SetItemLabel(result);
}

// The label alone, so the entry shows no shortcut. GTK keeps showing an accelerator that a
// submenu entry got before its menu was attached, so such an entry is made anew in place.
wxMenuItem* RelabelPlain(wxMenuItem* item, const wxString& label)
{
    wxMenu* parent = item->GetMenu();
    // Changed in place when there is no shortcut to lose, no menu to insert into, or a submenu,
    // which the new entry made below would not carry over.
    if (!item->GetItemLabel().Contains(tdxTr("\t")) || !parent || item->GetSubMenu()) {
        item->SetItemLabel(label);
        return item;
    }
    // The position has to be read while the entry is still in its menu; the new one goes into the
    // same place.
    const int pos = parent->GetMenuItems().IndexOf(item);
    auto* fresh = new wxMenuItem(parent, item->GetId(), label, item->GetHelp(), item->GetKind(), nullptr);
    if (item->GetKind() == wxITEM_NORMAL && item->GetBitmap().IsOk())
        fresh->SetBitmap(item->GetBitmap());
    const bool enabled = item->IsEnabled();
    // Remove hands the entry to the caller, so it is deleted here. From now on the pointer passed
    // in is dead and callers must go on with the returned one.
    delete parent->Remove(item);
    parent->Insert(static_cast<size_t>(pos), fresh);
    fresh->Enable(enabled);
    return fresh;
}

// One command id with two texts: the command stays the same while its label names either files 1
// and 2 or files 2 and 3.
struct stMergeLabel {
    int m_nId;
    const char* m_pTwoWay;
    const char* m_pPair23;
};

constexpr stMergeLabel kMainLabels[] = {
    {ID_MERGE_FIRST_TO_SECOND, "Merge First To Second", "Merge Second To Third"},
    {ID_MERGE_SECOND_TO_FIRST, "Merge Second To First", "Merge Third To Second"},
};
// These are looked up in the "Advanced Merge" submenu only and are relabelled without a shortcut,
// unlike the main pair above.
constexpr stMergeLabel kAdvancedLabels[] = {
    {ID_MERGE_FIRST_TO_SECOND_BEFORE, "Merge First To Second (Before The Block)", "Merge Second To Third (Before)"},
    {ID_MERGE_FIRST_TO_SECOND_AFTER, "Merge First To Second (After The Block)",
     "Merge Second To Third (After The Block)"},
    {ID_MERGE_SECOND_FIRST_TO_BEFORE, "Merge Second To First (Before The Block)",
     "Merge Third To Second (Before The Block)"},
    {ID_MERGE_SECOND_FIRST_TO_AFTER, "Merge Second To First (After The Block)",
     "Merge Third To Second (After The Block)"},
};
// Merges that name the third file as an entry of their own. Text sessions and folder mode 1 take
// them out; the other folder form makes sure they exist.
constexpr int kThreeWayMergeIds[] = {ID_MERGE_SECOND_TO_THIRD, ID_MERGE_THIRD_TO_SECOND, ID_MERGE_FIRST_TO_THIRD,
                                     ID_MERGE_THIRD_TO_FIRST};
constexpr int kFolderAcceptIds[] = {ID_MERGE_ACCEPT_FROM_FIRST_TO_SECOND, ID_MERGE_ACCEPT_FROM_FIRST_TO_THIRD,
                                    ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST, ID_MERGE_ACCEPT_FROM_SECOND_TO_THIRD,
                                    ID_MERGE_ACCEPT_FROM_THIRD_TO_FIRST,  ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND};

// Describes an entry that must exist: how to label it if it is already in the bar, and where and
// with which icon to create it if not.
struct stEnsured {
    int m_nId;
    const char* m_pLabel;
    bool m_bInMerge; // the Merge menu, else "Accept All"
    // Zero-based index, used only when the entry has to be created.
    size_t m_nPos;
    const char* m_pIcon;
};

// The order matters, because an entry is not created beyond the end of its menu. In an empty
// "Accept All" submenu index 0 fits first, then index 1, and so on up to 5; the Merge entries at 3
// to 6 need three entries before them.
constexpr stEnsured kThreeWayFolderEntries[] = {
    {ID_MERGE_SECOND_TO_THIRD, "Merge Second To Third", true, 3, "MergeFirstToSecond"},
    {ID_MERGE_THIRD_TO_SECOND, "Merge Third To Second", true, 4, "MergeSecondToFirst"},
    {ID_MERGE_FIRST_TO_THIRD, "Merge First To Third", true, 5, "MergeFirstToSecond"},
    {ID_MERGE_THIRD_TO_FIRST, "Merge Third To First", true, 6, "MergeSecondToFirst"},
    {ID_MERGE_ACCEPT_FROM_FIRST_TO_SECOND, "Accept from First To Second", false, 0, "MergeFirstToSecond"},
    {ID_MERGE_ACCEPT_FROM_FIRST_TO_THIRD, "Accept from First To Third", false, 1, "MergeFirstToSecond"},
    {ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST, "Accept from Second To First", false, 2, "MergeSecondToFirst"},
    {ID_MERGE_ACCEPT_FROM_SECOND_TO_THIRD, "Accept from Second To Third", false, 3, "MergeFirstToSecond"},
    {ID_MERGE_ACCEPT_FROM_THIRD_TO_FIRST, "Accept from Third To First", false, 4, "MergeSecondToFirst"},
    {ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND, "Accept from Third To Second", false, 5, "MergeSecondToFirst"},
};

} // namespace

// Deletes what the window owns while it is out of the menus. Pointers to these entries kept
// elsewhere are dead afterwards, so ForgetMenuState clears those tables as well. A second call
// finds nothing to delete.
void tdxDetachedMenus::Release()
{
    for (wxMenuItem* item : m_items)
        delete item;
    m_items.clear();
    delete m_pMergeMenu;
    m_pMergeMenu = nullptr;
}

// Writes the archive kind of a file name through pKind and leaves it untouched when no kind fits,
// so the caller must pass in an empty string to tell the two apart.
void IsTarArchiveName(const wxString& strPath, wxString* pKind)
{
    if (!pKind)
        return;
    // Only the part after the last slash is looked at, so a directory called "old.zip" does not
    // give its kind to the files in it.
    const size_t slash = strPath.rfind(wxS('/'));
    const wxString name = slash == wxString::npos ? strPath : strPath.substr(slash + 1);
    const size_t dot = name.rfind(wxS('.'));
    const wxString last = dot == wxString::npos ? wxString() : name.substr(dot + 1);
    auto has = [&name](const char* part) { return name.find(tdxTr(part)) != wxString::npos; };
    // The first test that holds decides, even when its inner condition fails.
    if (has(".gz")) {
        // The double ending is searched anywhere in the name, the single one must be the last
        // extension: "a.tar.gz.old" gives "tar.gz", while "a.gz.zip" enters this branch, matches
        // neither test and gets no kind.
        if (has(".tar.gz"))
            *pKind = tdxTr("tar.gz");
        else if (last == tdxTr("gz"))
            *pKind = tdxTr("gz");
    } else if (has(".bz2")) {
        if (has(".tar.bz2"))
            *pKind = tdxTr("tar.bz2");
        else if (last == tdxTr("bz2"))
            *pKind = tdxTr("bz2");
    } else if (has(".tar")) {
        if (last == tdxTr("tar"))
            *pKind = tdxTr("tar");
    } else if (has(".tgz")) {
        if (last == tdxTr("tgz"))
            *pKind = tdxTr("tgz");
    } else if (has(".zip")) {
        if (last == tdxTr("zip"))
            *pKind = tdxTr("zip");
    }
}

// ---- Reshaping after the event ---------------------------------------------------------------

void TandemixXFrame::ScheduleMenuReshape()
{
    // Several requests before the deferred call runs lead to one reshape, which then sees the
    // state the window has by that time.
    if (m_bReshapePending)
        return;
    m_bReshapePending = true;
    CallAfter(&TandemixXFrame::ReshapeMenus);
}

tdMDIChildFrame* TandemixXFrame::ReshapePage()
{
    // A page being closed is still the active child until its deletion.
    tdMDIChildFrame* page = GetActiveComparePage();
    return page && !page->IsClosing() ? page : nullptr;
}

// Brings the menus in line with the active page. The Merge menu leaves the bar without a page or
// with a binary one; otherwise it is put back first and then fitted to the session. The Window
// step also updates the File menu and the column range entries.
void TandemixXFrame::ReshapeMenus()
{
    // Cleared before the work, so a request made during the reshape schedules a new one and is not
    // lost.
    m_bReshapePending = false;
    if (!m_pMenuBar)
        return;
    tdMDIChildFrame* page = ReshapePage();
    const int mode = page ? page->GetCompareMode() : 0;
    if (!page || IsBinaryMode(mode)) {
        DetachMergeMenu();
    } else {
        PutBackMergeMenu();
        UpdateMergeMenu();
    }
    UpdateWindowMenu();
    m_bPageSelected = false;
    UpdateOptionsMenu(mode, page != nullptr);
}

void TandemixXFrame::ForgetMenuState()
{
    // The entries kept so far belong to the menu bar that is being replaced.
    m_detached.Release();
    // These tables hold plain pointers, which after Release could lead to deleted entries, so they
    // are emptied together with it.
    m_keptMergeItems.clear();
    m_cachedMenuItems.clear();
    std::fill(std::begin(m_pOptionsEntries), std::end(m_pOptionsEntries), nullptr);
}

void TandemixXFrame::DetachMergeMenu()
{
    const int index = m_pMenuBar->FindMenu(tdxTr("&Merge"));
    if (index == wxNOT_FOUND)
        return;
    // Remove passes the menu to the caller; the window owns it until PutBackMergeMenu or Release.
    wxMenu* menu = m_pMenuBar->Remove(static_cast<size_t>(index));
    // A menu kept from earlier would be lost when the field is overwritten, so it is deleted,
    // unless it is the very one just removed.
    if (menu != m_detached.m_pMergeMenu)
        delete m_detached.m_pMergeMenu;
    m_detached.m_pMergeMenu = menu;
}

// Returns true when the Merge menu is on the bar at the end, whether it was there already or has
// just been inserted. On false a kept menu stays with the window for a later try.
bool TandemixXFrame::PutBackMergeMenu()
{
    if (m_pMenuBar->FindMenu(tdxTr("&Merge")) != wxNOT_FOUND)
        return true;
    // The layout position may be -1 (no such block) or lie past the end of the bar; both are
    // refused. A position equal to the menu count is valid and appends.
    const int pos = GetMenuLayoutPosition(tdxTr("Merge"));
    if (!m_detached.m_pMergeMenu || pos < 0 || static_cast<size_t>(pos) > m_pMenuBar->GetMenuCount())
        return false;
    m_pMenuBar->Insert(static_cast<size_t>(pos), m_detached.m_pMergeMenu, tdxTr("&Merge"));
    // The bar owns the menu again; a pointer left here would let Release delete it a second time.
    m_detached.m_pMergeMenu = nullptr;
    return true;
}

// Index of the first layout block whose normalised head contains the label, or -1. It is a
// substring match, so the order of the blocks decides between several that fit.
int TandemixXFrame::GetMenuLayoutPosition(const wxString& strLabel) const
{
    const std::vector<wxString>& blocks = m_menuBlocks.m_aMenuBlocks;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (NormalisedMenuHead(blocks[i]).find(strLabel) != wxString::npos)
            return static_cast<int>(i);
    return -1;
}

// ---- Merge menu ---------------------------------------------------------------------------------

wxMenuItem* TandemixXFrame::GetKeptMergeItem(int nId) const
{
    // An id that was never kept and one kept as null give the same answer.
    const auto it = m_keptMergeItems.find(nId);
    return it == m_keptMergeItems.end() ? nullptr : it->second;
}

// Records the entry that now stands for a command id; null is allowed and marks that there is
// none. The slot itself owns nothing: an old entry is deleted only if it was among the detached
// ones, since one still in a menu belongs to that menu.
void TandemixXFrame::KeepMergeItem(int nId, wxMenuItem* pItem)
{
    wxMenuItem*& slot = m_keptMergeItems[nId];
    // A removed entry that nothing will put back goes when its slot is taken.
    if (slot && slot != pItem && m_detached.m_items.erase(slot))
        delete slot;
    slot = pItem;
}

// Fits the Merge menu to the active page. After the early exits it finds the two submenus, then
// takes out entries the session has no use for, relabels the shared ones and creates the missing
// ones. Text sessions depend on the active pane, folder sessions on the mode. It can run
// repeatedly, as entries already in or out are recognised.
void TandemixXFrame::UpdateMergeMenu()
{
    if (!m_pMenuBar)
        return;
    if (m_pMenuBar->FindMenu(tdxTr("&Merge")) == wxNOT_FOUND && !m_menuBlocks.m_bMergeMenu)
        return;
    tdMDIChildFrame* page = ReshapePage();
    if (!page)
        return;
    const int mode = page->GetCompareMode();
    const bool text = IsTextMode(mode);
    if (!text && !IsFolderPairMode(mode))
        return;
    // Only text pages are asked for a view. Without one the active pane counts as 0, which selects
    // the two-way labels.
    CTextModes* view = text ? page->GetMainView() : nullptr;
    const int activePane = view ? view->GetActivePane() : 0;

    if (!PutBackMergeMenu())
        return;
    wxMenu* merge = TopMenu(m_pMenuBar, "&Merge");
    if (!merge)
        return;
    wxMenu* advanced = nullptr;
    // Advanced merges are for text sessions; for folders the entry is greyed and the submenu
    // pointer stays null, so nothing below relabels its contents.
    if (wxMenuItem* entry = SubmenuEntry(merge, m_pMenuBar, "Advanced Merge")) {
        entry->Enable(text);
        if (text)
            advanced = entry->GetSubMenu();
    }
    wxMenuItem* acceptEntry = SubmenuEntry(merge, m_pMenuBar, "Accept All");
    wxMenu* accept = acceptEntry ? acceptEntry->GetSubMenu() : nullptr;

    // An id that is nowhere in the bar is left alone, so an entry detached earlier keeps its slot.
    // If the id is in the bar but not directly in this menu, the slot is set to null.
    auto removeFromMerge = [&](int id) {
        if (!m_pMenuBar->FindItem(id))
            return;
        wxMenuItem* item = merge->FindChildItem(id);
        if (item) {
            merge->Remove(item);
            // The menu has given the entry up, so the window must record it as owned, or nobody
            // would delete it.
            m_detached.m_items.insert(item);
        }
        KeepMergeItem(id, item);
    };
    // Works like the removal above but on the "Accept All" submenu, and changes the slot only when
    // an entry was really taken out. Without that submenu it does nothing.
    auto removeFromAccept = [&](int id) {
        if (!accept || !accept->FindItem(id))
            return;
        wxMenuItem* item = accept->FindChildItem(id);
        if (item) {
            accept->Remove(item);
            m_detached.m_items.insert(item);
            KeepMergeItem(id, item);
        }
    };
    // Found anywhere in the bar: relabelled in place; else made in the parent at pos.
    auto ensure = [&](int id, const wxString& label, const char* icon, wxMenu* parent, size_t pos, bool keepShortcut) {
        // RelabelPlain may have replaced and deleted the entry found, so every slot that held the
        // old pointer is moved to the new one; otherwise GetKeptMergeItem would return a dead
        // entry.
        if (wxMenuItem* found = m_pMenuBar->FindItem(id)) {
            if (keepShortcut)
                RelabelKeepingShortcut(found, label);
            else if (wxMenuItem* fresh = RelabelPlain(found, label); fresh != found)
                for (auto& [slotId, slot] : m_keptMergeItems)
                    if (slot == found)
                        slot = fresh;
            return;
        }
        // With two entries in the menu, position 3 is refused and the slot set to null; with three
        // it is the end and the entry is appended.
        if (!parent || pos > parent->GetMenuItemCount()) {
            KeepMergeItem(id, nullptr);
            return;
        }
        auto* item = new wxMenuItem(parent, id, label, wxString(), wxITEM_NORMAL, nullptr);
        item->SetBitmap(GetCommandBitmap(tdxTr(icon)));
        parent->Insert(pos, item);
        // The menu owns the new entry, the slot merely refers to it. If the slot held a detached
        // entry from an earlier session form, KeepMergeItem deletes that one now, so entries are
        // made anew here and not put back.
        KeepMergeItem(id, item);
    };

    if (text) {
        auto removals = [&] {
            for (int id : kThreeWayMergeIds)
                removeFromMerge(id);
            // The slots of the two frame entries follow what the submenu holds at this moment,
            // null included.
            for (int id : {ID_MERGE_ACCEPT_ALL_FROM_LEFT_FRAME, ID_MERGE_ACCEPT_ALL_FROM_RIGHT_FRAME})
                KeepMergeItem(id, accept ? accept->FindItem(id) : nullptr);
            for (int id : kFolderAcceptIds)
                removeFromAccept(id);
        };
        auto relabels = [&](bool pair23) {
            for (const stMergeLabel& l : kMainLabels)
                if (wxMenuItem* item = m_pMenuBar->FindItem(l.m_nId))
                    RelabelKeepingShortcut(item, tdxTr(pair23 ? l.m_pPair23 : l.m_pTwoWay));
            // Looked up in the submenu and not in the whole bar; a null submenu skips them.
            for (const stMergeLabel& l : kAdvancedLabels)
                if (wxMenuItem* item = advanced ? advanced->FindItem(l.m_nId) : nullptr)
                    RelabelPlain(item, tdxTr(pair23 ? l.m_pPair23 : l.m_pTwoWay));
            ensure(ID_MERGE_ACCEPT_ALL_FROM_LEFT_FRAME, tdxTr("Accept from Left Frame"), "MergeFirstToSecond", accept, 0,
                   true);
            ensure(ID_MERGE_ACCEPT_ALL_FROM_RIGHT_FRAME, tdxTr("Accept from Right Frame"), "MergeSecondToFirst", accept, 1,
                   true);
        };
        // Pane 0 gives the two-way form. In mode 3 the next test holds too and repeats the work on
        // a menu that already fits, which changes nothing more.
        if (activePane == 0) {
            removals();
            relabels(false);
        }
        // Mode 3 uses the two-way labels whatever the pane. In mode 4 pane 1 selects files 1 and
        // 2, pane 3 selects files 2 and 3; another nonzero pane matches no case and leaves the
        // menu as it was.
        if (mode == 3 || activePane == 1) {
            relabels(false);
            removals();
        } else if (mode == 4 && activePane == 3) {
            relabels(true);
            removals();
        }
        return;
    }

    // Folder sessions.
    for (int id : {ID_MERGE_ACCEPT_ALL_FROM_LEFT_FRAME, ID_MERGE_ACCEPT_ALL_FROM_RIGHT_FRAME})
        removeFromAccept(id);
    // A text page with pane 3 active may have left "Merge Second To Third" on the first entry.
    // Folder sessions have a separate entry with that name, so the shared pair goes back to its
    // two-way text.
    for (const stMergeLabel& l : kMainLabels)
        if (wxMenuItem* item = m_pMenuBar->FindItem(l.m_nId))
            RelabelKeepingShortcut(item, tdxTr(l.m_pTwoWay));
    // The last argument is false, so an entry that already exists loses the shortcut shown in its
    // label.
    auto ensureEntry = [&](const stEnsured& e) {
        ensure(e.m_nId, tdxTr(e.m_pLabel), e.m_pIcon, e.m_bInMerge ? merge : accept, e.m_nPos, false);
    };
    // Mode 1 has no third folder: whatever names a third side is taken out, and the two remaining
    // accept entries are made sure of.
    if (mode == 1) {
        for (int id : kThreeWayMergeIds)
            removeFromMerge(id);
        for (int id : {ID_MERGE_ACCEPT_FROM_FIRST_TO_THIRD, ID_MERGE_ACCEPT_FROM_SECOND_TO_THIRD,
                       ID_MERGE_ACCEPT_FROM_THIRD_TO_FIRST, ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND})
            removeFromAccept(id);
        ensureEntry(
            {ID_MERGE_ACCEPT_FROM_FIRST_TO_SECOND, "Accept from First To Second", false, 0, "MergeFirstToSecond"});
        // Index 1 here but 2 in the three-way table, because "First To Third" does not stand in
        // between.
        ensureEntry(
            {ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST, "Accept from Second To First", false, 1, "MergeSecondToFirst"});
    } else {
        for (const stEnsured& e : kThreeWayFolderEntries)
            ensureEntry(e);
    }
}

// ---- Merge commands -------------------------------------------------------------------------------

bool TandemixXFrame::CheckMergeTarget(tdMDIChildFrame* pPage, int nFile)
{
    // Only folder pages are checked; a text page or no page at all passes.
    if (!pPage || !pPage->IsFolderMode())
        return true;
    tdSessionDetails* session = pPage->GetSessionRecord();
    // The range test on nFile also protects the array access below, which uses nFile - 1.
    if (!session || nFile < 1 || nFile > 3 || !session->IsFilePresent(nFile))
        return false;
    wxString path(session->m_aPath[nFile - 1]);
    // With the trailing slash left on, the name after the last slash would be empty and no archive
    // kind would be found.
    if (path.EndsWith(wxS("/")))
        path.RemoveLast();
    wxString kind;
    IsTarArchiveName(path, &kind);
    // Compared without regard to case. "/a/data.gz/" becomes "/a/data.gz", has the kind "gz" and
    // is refused with a message; "tar.gz", "tar", "tgz" and "zip" are not in the list and pass.
    for (const char* refused : {"gz", "bz2", "tar.bz2", "tbz", "tb2"}) {
        if (!kind.empty() && kind.IsSameAs(tdxTr(refused), false)) {
            ShowMessage(tdxTr("Target archive does not support merging."), tdxTr("Tandemix"), wxICON_EXCLAMATION | wxOK);
            return false;
        }
    }
    return true;
}

void TandemixXFrame::OnMergeCommand(wxCommandEvent& event)
{
    struct stTarget {
        int m_nId;
        int m_nFile;
    };
    // Maps each command to the file it would write to, counted from 1 as CheckMergeTarget expects.
    static constexpr stTarget kTargets[] = {{ID_MERGE_FIRST_TO_SECOND, 2},
                                            {ID_MERGE_SECOND_TO_FIRST, 1},
                                            {ID_MERGE_SECOND_TO_THIRD, 3},
                                            {ID_MERGE_THIRD_TO_SECOND, 2},
                                            {ID_MERGE_FIRST_TO_THIRD, 3},
                                            {ID_MERGE_THIRD_TO_FIRST, 1},
                                            {ID_MERGE_ACCEPT_FROM_FIRST_TO_SECOND, 2},
                                            {ID_MERGE_ACCEPT_FROM_FIRST_TO_THIRD, 3},
                                            {ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST, 1},
                                            {ID_MERGE_ACCEPT_FROM_SECOND_TO_THIRD, 3},
                                            {ID_MERGE_ACCEPT_FROM_THIRD_TO_FIRST, 1},
                                            {ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND, 2}};
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    const int id = event.GetId();
    for (const stTarget& target : kTargets) {
        if (target.m_nId != id)
            continue;
        // The two-way merges pass the guard in every session; the rest serve folder pages.
        if (id != ID_MERGE_FIRST_TO_SECOND && id != ID_MERGE_SECOND_TO_FIRST && !page->IsFolderMode())
            return;
        // No merge step is built beyond the guard.
        CheckMergeTarget(page, target.m_nFile);
        return;
    }
}

// ---- Window, File and Options menus --------------------------------------------------------------

void TandemixXFrame::TakeOutItem(wxMenu* pMenu, int nId)
{
    if (!pMenu || !m_pMenuBar->FindItem(nId))
        return;
    wxMenu* owner = nullptr;
    // The search goes into submenus and reports the menu that holds the entry, which is the one it
    // must be removed from.
    wxMenuItem* item = pMenu->FindItem(nId, &owner);
    if (!item || !owner)
        return;
    owner->Remove(item);
    m_detached.m_items.insert(item);
    // Remembered by id, so that PutBackItem can find the entry again; ownership is tracked
    // separately in m_detached.
    m_cachedMenuItems[nId] = item;
}

// Counterpart of TakeOutItem. It inserts into pMenu itself, even if the entry came from a submenu.
void TandemixXFrame::PutBackItem(wxMenu* pMenu, int nId, size_t nPos)
{
    wxMenuItem* item = GetCachedMenuItem(nId);
    // The order of the tests matters: erase comes last because it gives up the window's ownership,
    // which may happen only when the insertion follows. It also fails for an entry the window does
    // not own, so nothing is inserted twice.
    if (!pMenu || !item || m_pMenuBar->FindItem(nId) || !m_detached.m_items.erase(item))
        return;
    // A position past the end means the end: 13 in a menu of nine entries becomes 9.
    pMenu->Insert(std::min(nPos, pMenu->GetMenuItemCount()), item);
}

// Swaps the two-pane and three-pane layout and flip entries. Without a page they stay as they are.
// The File menu and column range updates are called from here, so they are reached only when the
// bar has a Window menu.
void TandemixXFrame::UpdateWindowMenu()
{
    wxMenu* window = TopMenu(m_pMenuBar, "Window");
    if (!window)
        return;
    if (tdMDIChildFrame* page = ReshapePage()) {
        const int mode = page->GetCompareMode();
        if (mode == 3 || IsBinaryMode(mode) || mode == 1 || mode == 7) {
            for (int id : {ID_WINDOW_3_WAY_VERTICAL_LAYOUT, ID_WINDOW_3_WAY_HORIZONTAL_LAYOUT,
                           ID_WINDOW_FLIP_FRAME_SECOND_THIRD, ID_WINDOW_FLIP_FRAME_FIRST_THIRD})
                TakeOutItem(window, id);
            PutBackItem(window, ID_WINDOW_VERTICAL_LAYOUT, 0);
            PutBackItem(window, ID_WINDOW_HORIZONTAL_LAYOUT, 1);
            if (wxMenuItem* flip = m_pMenuBar->FindItem(ID_WINDOW_FLIP_FRAME_FIRST_SECOND))
                flip->SetItemLabel(tdxTr("Flip Frames"));
        } else if (mode == 4 || mode == 2) {
            // The two-pane layouts go first, so that the three-way ones take indexes 0 and 1 in
            // their place.
            TakeOutItem(window, ID_WINDOW_VERTICAL_LAYOUT);
            TakeOutItem(window, ID_WINDOW_HORIZONTAL_LAYOUT);
            PutBackItem(window, ID_WINDOW_3_WAY_VERTICAL_LAYOUT, 0);
            PutBackItem(window, ID_WINDOW_3_WAY_HORIZONTAL_LAYOUT, 1);
            if (wxMenuItem* flip = m_pMenuBar->FindItem(ID_WINDOW_FLIP_FRAME_FIRST_SECOND))
                flip->SetItemLabel(tdxTr("Flip First --- Second"));
            PutBackItem(window, ID_WINDOW_FLIP_FRAME_SECOND_THIRD, 3);
            PutBackItem(window, ID_WINDOW_FLIP_FRAME_FIRST_THIRD, 4);
            // The first flip stands before the other two.
            TakeOutItem(window, ID_WINDOW_FLIP_FRAME_FIRST_SECOND);
            // Inserted at 3 again, it pushes the two flips just placed at 3 and 4 to 4 and 5. On a
            // repeated call those are already in the bar and this one returns to its index.
            PutBackItem(window, ID_WINDOW_FLIP_FRAME_FIRST_SECOND, 3);
        }
    }
    UpdateFileMenu();
    UpdateColumnRangeItems();
}

void TandemixXFrame::UpdateFileMenu()
{
    wxMenu* file = TopMenu(m_pMenuBar, "File");
    tdMDIChildFrame* page = ReshapePage();
    if (!file || !page)
        return;
    const int mode = page->GetCompareMode();
    // Two files: the entries for a third go, and the remaining four belong at 13 to 16. They are
    // put back in ascending order, since each index counts the entries before it.
    if (mode == 3 || IsBinaryMode(mode)) {
        TakeOutItem(file, ID_FILE_PREVIEW_THIRD);
        TakeOutItem(file, ID_FILE_PRINT_THIRD);
        PutBackItem(file, ID_FILE_PREVIEW_FIRST, 13);
        PutBackItem(file, ID_FILE_PREVIEW_SECOND, 14);
        PutBackItem(file, ID_FILE_PRINT_FIRST, 15);
        PutBackItem(file, ID_FILE_PRINT_SECOND, 16);
    } else if (mode == 4) {
        // The position advances even when an entry is already there and is refused, so a missing
        // third preview still gets 15 and a missing third print 18.
        size_t pos = 13;
        for (int id : {ID_FILE_PREVIEW_FIRST, ID_FILE_PREVIEW_SECOND, ID_FILE_PREVIEW_THIRD, ID_FILE_PRINT_FIRST,
                       ID_FILE_PRINT_SECOND, ID_FILE_PRINT_THIRD})
            PutBackItem(file, id, pos++);
    } else if (IsFolderMode(mode)) {
        for (int id : {ID_FILE_PREVIEW_FIRST, ID_FILE_PREVIEW_SECOND, ID_FILE_PREVIEW_THIRD, ID_FILE_PRINT_FIRST,
                       ID_FILE_PRINT_SECOND, ID_FILE_PRINT_THIRD})
            TakeOutItem(file, id);
    }
}

void TandemixXFrame::UpdateColumnRangeItems()
{
    wxMenu* options = TopMenu(m_pMenuBar, "Options");
    tdMDIChildFrame* page = ReshapePage();
    if (!options || !page)
        return;
    const int mode = page->GetCompareMode();
    if (IsFolderMode(mode) || IsBinaryMode(mode)) {
        TakeOutItem(options, ID_OPTIONS_COMPARE_COLUMN_RANGES);
        TakeOutItem(options, ID_OPTIONS_IGNORE_COLUMN_RANGES);
    }
}

// Enables or greys the three option submenus by session kind; the entries stay in the menu. A mode
// that is none of the known kinds leaves their state unchanged.
void TandemixXFrame::UpdateOptionsMenu(int nMode, bool bPage)
{
    wxMenu* options = TopMenu(m_pMenuBar, "Options");
    if (!options)
        return;
    // Folder Mode Filters, File Ignore Options, Folder Ignore Options.
    bool enable[3];
    if (!bPage || IsBinaryMode(nMode)) {
        enable[0] = enable[1] = enable[2] = false;
    } else if (IsTextMode(nMode)) {
        enable[0] = false;
        enable[1] = true;
        enable[2] = false;
    } else if (IsFolderMode(nMode)) {
        enable[0] = true;
        enable[1] = false;
        enable[2] = true;
    } else {
        return;
    }
    // Same order as the enable array; the index links the two.
    const char* const labels[3] = {"Folder Mode Filters", "F&ile Ignore Options", "F&older Ignore Options"};
    for (int i = 0; i < 3; ++i) {
        const int id = options->FindItem(tdxTr(labels[i]));
        if (wxMenuItem* item = id == wxNOT_FOUND ? nullptr : m_pMenuBar->FindItem(id))
            item->Enable(enable[i]);
    }
}

void TandemixXFrame::RearrangeOptionsMenu()
{
    // The variant that takes the three entries out and rebuilds the separators around them.
    wxMenu* options = TopMenu(m_pMenuBar, "Options");
    tdMDIChildFrame* page = ReshapePage();
    if (!options || !page)
        return;
    const char* const labels[3] = {"Folder Mode Filters", "F&ile Ignore Options", "F&older Ignore Options"};
    auto entry = [&](int i) -> wxMenuItem* {
        // The label search may go into submenus, but only a direct child of the Options menu is
        // returned, since the callers remove it from that menu.
        const int id = options->FindItem(tdxTr(labels[i]));
        wxMenuItem* item = id == wxNOT_FOUND ? nullptr : options->FindChildItem(id);
        return item;
    };
    auto detach = [&](int i) {
        if (wxMenuItem* item = entry(i)) {
            options->Remove(item);
            m_detached.m_items.insert(item);
            m_pOptionsEntries[i] = item;
        }
    };
    auto putBack = [&](int i, size_t pos) {
        wxMenuItem* item = m_pOptionsEntries[i];
        // Refused when the entry was never taken out, is back in the menu already, or is no longer
        // owned by the window.
        if (!item || entry(i) || !m_detached.m_items.erase(item))
            return;
        options->Insert(std::min(pos, options->GetMenuItemCount()), item);
    };
    auto separatorAt = [](wxMenu* menu, size_t pos) {
        if (menu)
            menu->InsertSeparator(std::min(pos, menu->GetMenuItemCount()));
    };
    auto deleteSeparators = [&](int count) {
        // Stops early when the menu has fewer separators than asked for.
        for (int i = 0; i < count && options->FindChildItem(wxID_SEPARATOR); ++i)
            options->Delete(wxID_SEPARATOR);
    };
    const int mode = page->GetCompareMode();
    if (IsBinaryMode(mode)) {
        for (int i = 0; i < 3; ++i)
            detach(i);
        deleteSeparators(2);
        separatorAt(options, 3);
    } else if (IsTextMode(mode)) {
        detach(0);
        detach(2);
        deleteSeparators(2);
        separatorAt(options, 5);
        separatorAt(options, 7);
        putBack(1, 6);
    } else if (IsFolderMode(mode) && m_pOptionsEntries[0] && !entry(0)) {
        // Reached only while the first entry is out, so a repeated call does not add the
        // separators again. With all three entries out, the separator at 3, the entries at 4 to 6
        // and the separator at 7 form one framed group.
        separatorAt(options, 3);
        separatorAt(m_pOptionsEntries[0]->GetSubMenu(), 8);
        putBack(0, 4);
        putBack(1, 5);
        putBack(2, 6);
        separatorAt(options, 7);
    }
}

void TandemixXFrame::UpdateEditMenuLabels()
{
    if (!TopMenu(m_pMenuBar, "Edit") || !ReshapePage())
        return;
    // The text after the TAB is the shortcut. SetItemLabel replaces the whole label, so these
    // shortcuts take the place of those the entries had.
    static const struct {
        int m_nId;
        const char* m_pLabel;
    } kLabels[] = {{ID_EDIT_NEXT_DIFFERENCE, "&Next Difference\tF3"},
                   {ID_EDIT_PREVIOUS_DIFFERENCE, "&Previous Difference\tF4"},
                   {ID_EDIT_NEXT_DIFFERENCE_CHARACTERS, "Next Difference Characters\tF7"},
                   {ID_EDIT_PREVIOUS_DIFFERENCE_CHARACTERS, "Previous Difference Characters\tShift+F8"}};
    for (const auto& label : kLabels)
        if (wxMenuItem* item = m_pMenuBar->FindItem(label.m_nId))
            item->SetItemLabel(tdxTr(label.m_pLabel));
}
