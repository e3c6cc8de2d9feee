// The main window's commands: the rows every menu, tool and key event walks through, the
// catch-all router, the session commands and the update handler.
#include "mainframe/TandemixXFrame.h"
#include "mainframe/tdxRemoteHost.h"

#include "mainframe/TandemixXApp.h"
#include "mainframe/tdxFrameIds.h"
#include "app/tdxAppState.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdSessionDetails.h"
#include "options/tdxOptions.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxListBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <vector>

namespace {

// Panes are counted from 1 here, as GetPaneHeader takes them. A pane without a header, or a header
// without a path box, counts as having no text.
bool BoxHasText(tdMDIChildFrame* page, int pane)
{
    tdxTextCompareFrm* header = page->GetPaneHeader(pane);
    return header && header->GetPathBox() && !header->GetPathBox()->GetValue().empty();
}

// Commands that read or change what a running compare job owns (the hunk lists, the model
// and its view, the ignore options the differ reads): while a job runs on the active page
// they act once it has shown its result. Word Wrap has its own busy form.
bool NeedsComparedView(int id)
{
    // Both ends belong to a range, and each range takes in whatever ids lie between them in the
    // header. A new id put inside one of these stretches is therefore held back during a compare
    // too, and moving an end id changes the set without any change here.
    auto in = [id](int first, int last) { return id >= first && id <= last; };
    return id == ID_FILE_SAVE_RESULT || id == ID_FILE_PRINT_PREVIEW || id == ID_FILE_PRINT_RESULT ||
           in(ID_FILE_PREVIEW_FIRST, ID_FILE_PRINT_SECOND) ||
           id == ID_FILE_PREVIEW_THIRD || id == ID_FILE_PRINT_THIRD ||
           in(ID_EDIT_NEXT_DIFFERENCE, ID_EDIT_PREVIOUS_DIFFERENCE_CHARACTERS) ||
           in(ID_EDIT_FIND, ID_EDIT_DELETE_LINE_SELECTED) || in(ID_VIEW_ALL, ID_VIEW_CENTER_ON_DIFFERENCES) ||
           id == ID_VIEW_ACTIVE_LINE_WINDOW || id == ID_VIEW_SYNCHRONIZE ||
           id == ID_NOGRP_SCALED_SCROLLABLE ||
           in(ID_OPTIONS_FILE_IGNORE_BLANK_LINES, ID_OPTIONS_IGNORE_LINE_TERMINATORS) ||
           in(ID_MERGE_FIRST_TO_SECOND, ID_MERGE_UNDO_ALL_CHANGES) ||
           in(ID_MERGE_ACCEPT_ALL_FROM_LEFT_FRAME, ID_MERGE_ACCEPT_ALL_FROM_RIGHT_FRAME) ||
           in(ID_MERGE_FIRST_TO_THIRD, ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND);
}

// Commands that change the files of the page: shown off while a compare takes them; one
// that comes before the menus show that (keys typed ahead) acts once the compare has ended.
bool ChangesThePagesFiles(int id)
{
    // Kept apart from NeedsComparedView because the reason for waiting differs, but OnCommandEvent
    // treats both sets alike: a busy page postpones the command.
    return id == ID_FILE_OPEN_FIRST || id == ID_FILE_OPEN_SECOND || id == ID_FILE_OPEN_THIRD ||
           id == ID_FILE_CLOSE_ALL_FILES || id == ID_FILE_CLOSE_ACTIVE_FILE;
}

} // namespace

// ---- Routing -------------------------------------------------------------------------------

void TandemixXFrame::OnCommandEvent(wxCommandEvent& event)
{
    using Handler = void (TandemixXFrame::*)(wxCommandEvent&);
    // A row covers the ids from m_nFirst to m_nLast with both ends included, so a single command
    // names its id twice. Ranges rest on the numeric order of the ids: a handler that computes an
    // offset from its first id, as OnViewFilter and OnIgnoreOption do, breaks if ids are inserted
    // or reordered.
    struct stRow {
        int m_nFirst;
        int m_nLast;
        Handler m_pHandler;
    };
    // In table order; a handler that passes the event on lets the next matching row try,
    // and every event ends in the router. Ids not listed reach the router directly.
    static const stRow kRows[] = {
        {ID_FILE_OPEN_FIRST, ID_FILE_OPEN_FIRST, &TandemixXFrame::OnOpenFirst},
        {ID_FILE_OPEN_SECOND, ID_FILE_OPEN_SECOND, &TandemixXFrame::OnOpenSecond},
        {ID_FILE_CLOSE_ALL_FILES, ID_FILE_CLOSE_ALL_FILES, &TandemixXFrame::OnCloseAllFiles},
        {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW, &TandemixXFrame::OnPreviewCommand},
        {ID_FILE_PRINT_SETUP_CONFIG, ID_FILE_PRINT_SETUP_CONFIG, &TandemixXFrame::OnPrintSetup},
        {ID_FILE_PRINT_RESULT, ID_FILE_PRINT_RESULT, &TandemixXFrame::OnPrintCommand},
        {ID_FILE_PREVIEW_FIRST, ID_FILE_PREVIEW_SECOND, &TandemixXFrame::OnPreviewCommand},
        {ID_FILE_PREVIEW_THIRD, ID_FILE_PREVIEW_THIRD, &TandemixXFrame::OnPreviewCommand},
        {ID_FILE_PRINT_FIRST, ID_FILE_PRINT_SECOND, &TandemixXFrame::OnPrintCommand},
        {ID_FILE_PRINT_THIRD, ID_FILE_PRINT_THIRD, &TandemixXFrame::OnPrintCommand},
        {ID_FILE_EXIT, ID_FILE_EXIT, &TandemixXFrame::OnExit},
        {ID_EDIT_NEXT_DIFFERENCE, ID_EDIT_NEXT_DIFFERENCE, &TandemixXFrame::OnNextDifference},
        {ID_EDIT_PREVIOUS_DIFFERENCE, ID_EDIT_PREVIOUS_DIFFERENCE, &TandemixXFrame::OnPreviousDifference},
        {ID_EDIT_NEXT_DIFFERENCE_CHARACTERS, ID_EDIT_PREVIOUS_DIFFERENCE_CHARACTERS, &TandemixXFrame::OnPassOn},
        {ID_EDIT_GO_TO_LINE_COLUMN, ID_EDIT_GO_TO_LINE_COLUMN, &TandemixXFrame::OnGoToLine},
        {ID_EDIT_CUT, ID_EDIT_COPY, &TandemixXFrame::OnPassOn},
        {ID_EDIT_PASTE, ID_EDIT_PASTE, &TandemixXFrame::OnPassOn},
        {ID_VIEW_ALL, ID_VIEW_MATCHING, &TandemixXFrame::OnViewFilter},
        {ID_VIEW_OUTPUT_WINDOW, ID_VIEW_OUTPUT_WINDOW, &TandemixXFrame::OnShowOutputWindow},
        {ID_VIEW_LINE_NUMBERS, ID_VIEW_LINE_NUMBERS, &TandemixXFrame::OnShowLineNumbers},
        {ID_VIEW_REFRESH, ID_VIEW_REFRESH, &TandemixXFrame::OnRefresh},
        {ID_VIEW_GO, ID_VIEW_GO, &TandemixXFrame::OnGo},
        {ID_SESSION_CLOSE_ACTIVE_SESSION, ID_SESSION_CLOSE_ACTIVE_SESSION, &TandemixXFrame::OnCloseActiveSession},
        {ID_SESSION_CLOSE_ALL_SESSIONS, ID_SESSION_CLOSE_ALL_EXCEPT_THIS, &TandemixXFrame::OnCloseAllSessions},
        {ID_MODE_TEXT_MODE, ID_MODE_TEXT_MODE_THREE_WAY, &TandemixXFrame::OnModeCommand},
        {ID_OPTIONS_SET_FILTER, ID_OPTIONS_SET_FILTER, &TandemixXFrame::OnPassOn},
        {ID_OPTIONS_FILE_IGNORE_BLANK_LINES, ID_OPTIONS_IGNORE_LINE_TERMINATORS, &TandemixXFrame::OnIgnoreOption},
        {ID_MERGE_UNDO_ALL_CHANGES, ID_MERGE_PROMPT_REPLACEMENT_NEWER_FILE, &TandemixXFrame::OnPassOn},
        {ID_MERGE_REFRESH_AFTER_MERGE, ID_MERGE_REFRESH_AFTER_MERGE, &TandemixXFrame::OnPassOn},
        {ID_WINDOW_VERTICAL_LAYOUT, ID_WINDOW_HORIZONTAL_LAYOUT, &TandemixXFrame::OnLayoutCommand},
        {ID_WINDOW_NEXT_SESSION_TAB, ID_WINDOW_NEXT_SESSION_TAB, &TandemixXFrame::OnNextSessionTab},
        {ID_WINDOW_PREVIOUS_SESSION_TAB, ID_WINDOW_PREVIOUS_SESSION_TAB, &TandemixXFrame::OnPreviousSessionTab},
        {ID_WINDOW_SYNCHORNIZED_VERTICAL_SCROLL, ID_WINDOW_SYNCHORNIZED_BOTTOM_SCROLL, &TandemixXFrame::OnFlagCommand},
        {ID_HELP_INDEX, ID_HELP_INDEX, &TandemixXFrame::OnHelpIndex},
        {ID_HELP_ABOUT, ID_HELP_ABOUT, &TandemixXFrame::OnAbout},
        {ID_NOGRP_SHOW_MERGE_BUTTONS_ON_SPLITTER, ID_NOGRP_SHOW_MERGE_BUTTONS_ON_SPLITTER,
         &TandemixXFrame::OnFlagCommand},
        {ID_NOGRP_STOP_COMPARE, ID_NOGRP_STOP_COMPARE, &TandemixXFrame::OnStopCompare},
        {ID_NOGRP_RESET_COLUMN_WIDTH, ID_NOGRP_RESET_COLUMN_WIDTH, &TandemixXFrame::OnResetColumnWidth},
        {ID_FILE_CLOSE_ACTIVE_FILE, ID_FILE_CLOSE_ACTIVE_FILE, &TandemixXFrame::OnCloseActiveFile},
        {ID_EDIT_EDIT_IN_QUILLON, ID_EDIT_EDIT_IN_QUILLON, &TandemixXFrame::OnEditInEditor},
        {ID_NOGRP_SAVE_RESULT_IN_UNICODE, ID_NOGRP_SHOW_PROGRESS, &TandemixXFrame::OnFlagCommand},
        {ID_EDIT_PREFERENCES, ID_EDIT_PREFERENCES, &TandemixXFrame::OnPreferences},
        {ID_FILE_SAVE_RESULT, ID_FILE_SAVE_RESULT, &TandemixXFrame::OnSaveResult},
        {ID_VIEW_CENTER_ON_DIFFERENCES, ID_VIEW_CENTER_ON_DIFFERENCES, &TandemixXFrame::OnCenterOnDifference},
        {ID_VIEW_WORKSPACE_MANAGER, ID_VIEW_WORKSPACE_MANAGER, &TandemixXFrame::OnShowWorkspaceManager},
        {ID_VIEW_ACTIVE_LINE_WINDOW, ID_VIEW_ACTIVE_LINE_WINDOW, &TandemixXFrame::OnShowActiveLineWindow},
        {ID_VIEW_PREVIEW_FILE, ID_VIEW_PREVIEW_FILE, &TandemixXFrame::OnShowPreviewFiles},
        {ID_VIEW_TOGGLE_WORD_WRAP, ID_VIEW_TOGGLE_WORD_WRAP, &TandemixXFrame::OnWordWrap},
        {ID_VIEW_SYNCHRONIZE, ID_VIEW_SYNCHRONIZE, &TandemixXFrame::OnSynchronize},
        {ID_OPTIONS_COLORS, ID_OPTIONS_COLORS, &TandemixXFrame::OnColors},
        {ID_MERGE_FIRST_TO_SECOND, ID_MERGE_THIRD_TO_SECOND, &TandemixXFrame::OnMergeCommand},
        {ID_MERGE_FIRST_TO_THIRD, ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND, &TandemixXFrame::OnMergeCommand},
        {ID_WINDOW_3_WAY_VERTICAL_LAYOUT, ID_WINDOW_3_WAY_HORIZONTAL_LAYOUT, &TandemixXFrame::OnThreeWayLayout},
        {ID_HELP_USER_FORUMS_SUPPORT, ID_HELP_USER_FORUMS_SUPPORT, &TandemixXFrame::OnUserForums},
        {ID_NOGRP_SCALED_SCROLLABLE, ID_NOGRP_SCALED_SCROLLABLE, &TandemixXFrame::OnScaledScrollableMaps},
        {ID_NOGRP_BASIC_SIZE_AND_DATE, ID_NOGRP_FULL_FOLDER_COMPARE, &TandemixXFrame::OnFolderCompareTool},
        {ID_NOGRP_SMART_FOLDER_COMPARE, ID_NOGRP_SMART_FOLDER_COMPARE, &TandemixXFrame::OnFolderCompareTool},
        {ID_WINDOW_MAXIMIZE_FIRST_PANE, ID_WINDOW_MAXIMIZE_THIRD_PANE, &TandemixXFrame::OnMaximizePane},
    };
    const int id = event.GetId();
    // This test stands before the table, so that no handler sees a postponed command. The plain
    // return leaves the event unskipped, and so it counts as handled for now.
    if (tdMDIChildFrame* page = GetActiveComparePage();
        page && page->IsBusy() && (NeedsComparedView(id) || ChangesThePagesFiles(id))) {
        // Sent again then as it came, if it still applies.
        page->RunWhenJobEnds([this, id, tick = event.GetInt()] {
            // The answer is worked out anew from a fresh snapshot, because the state that allowed
            // the command when it was given may have changed by the time the job ends. The lambda
            // holds copies of the id and the tick, as the event itself belongs to the caller and
            // does not outlive this call.
            if (!DecideEnabling(id, TakeEnableSnapshot()).m_bEnable)
                return;
            // The event is built anew as a menu event, whatever kind the first one was. The tick
            // has to travel with it: OnIgnoreOption and OnFlagCommand read their new value from
            // GetInt, and a lost tick would turn switching on into switching off.
            wxCommandEvent again(wxEVT_MENU, id);
            again.SetInt(tick);
            again.SetEventObject(this);
            ProcessWindowEvent(again);
        });
        return;
    }
    for (const stRow& row : kRows) {
        // Rows are tried from top to bottom with no early end for unknown ids, so where two rows
        // cover one id the upper one acts first.
        if (id < row.m_nFirst || id > row.m_nLast)
            continue;
        // The skip mark is cleared before each handler, so that the test after the call sees this
        // handler's own answer and not one left over from an earlier row. A handler that does not
        // call Skip ends the walk; OnShowLineNumbers, for one, calls it on a text page and so the
        // event goes on to OnMenuCommand.
        event.Skip(false);
        (this->*row.m_pHandler)(event);
        if (!event.GetSkipped())
            return;
    }
    event.Skip(false);
    OnMenuCommand(event);
}

void TandemixXFrame::OnMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The toolbar commands lie in two separate stretches of ids, the general ones and one for each
    // toolbar. Without a toolbar object they do nothing.
    if ((id >= ID_VIEW_TOOLBAR_SMALLICONS && id <= ID_VIEW_TOOLBAR_SHOWALLTOOLBARS) ||
        (id >= ID_VIEW_TOOLBAR1 && id <= ID_VIEW_TOOLBARN)) {
        if (m_pToolbars)
            m_pToolbars->HandleMenuCommand(event);
    } else if (id >= ID_OUTPUT_HIDE && id <= ID_OUTPUT_SCROLL) {
        OnOutputMenuCommand(event);
    } else if (id == ID_CLOSE_ACTIVE_PAGE) {
        CloseComparePage(GetActiveComparePage());
    } else if (id == ID_CLOSE_ALL_PAGES || id == ID_CLOSE_OTHER_PAGES) {
        // As Close Active Session does, never a bare Destroy under a running worker.
        ClosePages(id == ID_CLOSE_OTHER_PAGES);
    }
    // Set after all branches, so that an event which reached the router goes no further, even if a
    // callee skipped it or no branch knew its id.
    event.Skip(false);
}

// Asks each page in turn through CloseComparePage and goes on when one refuses, unlike
// OnCloseAllSessions, which stops there.
void TandemixXFrame::ClosePages(bool bExceptActive)
{
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    if (!notebook)
        return;
    tdMDIChildFrame* active = GetActiveComparePage();
    // The walk runs from the last page to the first, since a page that goes shifts the index of
    // the pages after it, and those have been visited already. With three pages i takes 2, 1, 0;
    // with none the body does not run, so the unsigned index is not used after it wraps.
    for (size_t i = notebook->GetPageCount(); i-- > 0;) {
        auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i));
        if (page && !(bExceptActive && page == active))
            CloseComparePage(page);
    }
}

// ---- Session commands ------------------------------------------------------------------------

void TandemixXFrame::OnOpenFirst(wxCommandEvent&)
{
    // Header 1 belongs to the first file, and OnOpenSecond does the same with header 2. Without a
    // text page or a header the command is dropped silently.
    if (tdMDIChildFrame* page = AsTextPage(GetActiveComparePage()); page && page->GetPaneHeader(1))
        page->GetPaneHeader(1)->OpenTypedPath();
}

void TandemixXFrame::OnOpenSecond(wxCommandEvent&)
{
    if (tdMDIChildFrame* page = AsTextPage(GetActiveComparePage()); page && page->GetPaneHeader(2))
        page->GetPaneHeader(2)->OpenTypedPath();
}

// Works in three steps: the view closes the files, the headers clear their boxes, then the page is
// laid out again. The page, its session and its view must all exist before anything is touched, so
// nothing is left half closed for want of one of them.
void TandemixXFrame::OnCloseAllFiles(wxCommandEvent&)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!session || !view)
        return;
    // Refused while a compare runs: the boxes, the tab and the panes stay as they are.
    if (page->IsBusy())
        return;
    // Compare mode 4 has three files, every other mode is taken as two.
    const int files = page->GetCompareMode() == 4 ? 3 : 2;
    // A side without a session path has no file to close and is passed over. Its box is still
    // cleared below, since a path may have been typed there without being opened.
    for (int file = 1; file <= files; ++file)
        if (!page->GetSessionPath(file).empty())
            view->CloseFile(file, {});
    for (int pane = 1; pane <= files; ++pane)
        if (tdxTextCompareFrm* header = page->GetPaneHeader(pane))
            header->ClearPath();
    page->SendSizeEvent();
    page->GetTitleText();
}

void TandemixXFrame::OnGoToLine(wxCommandEvent&)
{
    wxTextEntryDialog dialog(this, wxS("Line / Column :"), wxS("Go to"), wxString(), wxOK | wxCANCEL);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The page is looked up only after the dialog has gone, because events still run while it is
    // open and a pointer taken earlier could be out of date.
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return;
    // The text goes to the page as typed, even when empty; the page decides whether it is a valid
    // place, and false brings up the message.
    wxString text = dialog.GetValue();
    if (!page->GoToLineText(text))
        ShowMessage(_("You have entered wrong value"), _("Tandemix Mevo"), wxOK | wxCENTRE);
}

void TandemixXFrame::OnViewFilter(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!view || !page->GetSessionRecord())
        return;
    // Turns the id into the item number that CheckViewItem takes: ID_VIEW_ALL gives 1, the next id
    // 2, the one after it 3. The three ids must stay consecutive.
    const int item = event.GetId() - ID_VIEW_ALL + 1;
    // The menu mark moves before the page is known to be a text page, so it changes on other pages
    // as well, while the filter itself is applied to text pages alone.
    CheckViewItem(item);
    if (!AsTextPage(page))
        return;
    switch (item) {
    case 1:
        view->ShowAllLines();
        break;
    // A filter chosen over no built view has compared already: a second compare would
    // tell its failure twice.
    case 2:
        // A false answer leads to a full refresh of the view; a true one leaves the compare result
        // as it is.
        if (!view->ShowDifferencesOnly())
            view->RefreshAll();
        break;
    default:
        if (!view->ShowMatchingOnly())
            view->RefreshAll();
        break;
    }
}

void TandemixXFrame::OnShowLineNumbers(wxCommandEvent& event)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    // Without a page the event is passed on to the router. A page lacking its session or view ends
    // the command instead, as that return does not skip.
    if (!page) {
        event.Skip();
        return;
    }
    tdSessionDetails* session = page->GetSessionRecord();
    CTextModes* view = page->GetMainView();
    if (!session || !view)
        return;
    if (AsTextPage(page)) {
        // The setting is flipped from the session's own value; the tick in the event is not read.
        // The result is 0 or 1, and the options get the same value, so the two agree after each
        // use of the command.
        session->m_nShowLineNumbers = !session->m_nShowLineNumbers;
        tdxOptions::Get()->m_bShowLineNumbers = session->m_nShowLineNumbers != 0;
        // The columns are laid out before the repaint, so that the page is drawn with the new
        // layout.
        view->LayoutColumns();
        page->Refresh();
    }
    event.Skip();
}

void TandemixXFrame::OnRefresh(wxCommandEvent& event)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    // The key acts exactly when the menu shows the command enabled. The page's own refresh
    // after a failed read acts whenever no job runs: it is what tells a file gone since.
    const bool asked = event.GetInt() == tdxMainWindowLink::kAskedByPage;
    if (!page || (asked ? page->IsBusy() : !DecideEnabling(ID_VIEW_REFRESH, TakeEnableSnapshot()).m_bEnable))
        return;
    // The third path counts in mode 4 alone. With no path set there is nothing to reload. When
    // RefreshRemoteCopies answers true the local refresh is left out; when it answers false, or
    // there is no remote host, the panes are refreshed directly.
    const bool any = !page->GetTextPath1().empty() || !page->GetTextPath2().empty() ||
                     (page->GetCompareMode() == 4 && !page->GetTextPath3().empty());
    // Reloads and compares the files again; a copy of a server file is fetched anew first.
    if (any && !(m_pRemoteHost && m_pRemoteHost->RefreshRemoteCopies(page)))
        page->RefreshAllPanes();
}

void TandemixXFrame::OnGo(wxCommandEvent&)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    // As F5: the key acts exactly when the menu shows the command enabled (Go lit).
    if (!page || page->GetCompareMode() != 3 || !DecideEnabling(ID_VIEW_GO, TakeEnableSnapshot()).m_bEnable)
        return;
    // Go is sent to the page as a press of its button, so the command and the button share one
    // handler in the page.
    wxCommandEvent go(wxEVT_BUTTON, ID_GO_BUTTON);
    page->GetEventHandler()->ProcessEvent(go);
}

void TandemixXFrame::OnCloseAllSessions(wxCommandEvent& event)
{
    const bool exceptThis = event.GetId() == ID_SESSION_CLOSE_ALL_EXCEPT_THIS;
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    if (!notebook)
        return;
    tdMDIChildFrame* active = GetActiveComparePage();
    // The pages are gathered before the first one is closed, so that closing cannot disturb the
    // walk over the notebook. The list runs from the last tab to the first, which is also the
    // order of closing.
    std::vector<tdMDIChildFrame*> pages;
    for (size_t i = notebook->GetPageCount(); i-- > 0;)
        if (auto* page = dynamic_cast<tdMDIChildFrame*>(notebook->GetPage(i)); page && !(exceptThis && page == active))
            pages.push_back(page);
    // The first page that is busy or cannot unload stops the walk; the others stay open.
    for (tdMDIChildFrame* page : pages)
        if (!CloseComparePage(page))
            return;
    // Reached only when each page on the list has closed. The output is kept when the active
    // session stays open, and also when a refusal ended the walk above.
    if (!exceptThis && m_pOutputList)
        m_pOutputList->Clear();
    event.Skip();
}

// Modes count from 1 in the order of kModeItems: mode 3 marks index 2, ID_MODE_TEXT_MODE. A number
// outside 1 to 6 leaves the marks as they are.
void TandemixXFrame::CheckModeItem(int nMode)
{
    static constexpr int kModeItems[6] = {ID_MODE_FOLDER,      ID_MODE_FOLDER_THREE_WAY,
                                          ID_MODE_TEXT_MODE,   ID_MODE_TEXT_MODE_THREE_WAY,
                                          ID_MODE_BINARY_FAST, ID_MODE_BINARY_SMART};
    if (nMode < 1 || nMode > 6 || !m_pMenuBar)
        return;
    // All six items are written, not just the new one, so the earlier mark goes off. Items that
    // cannot carry a mark are passed over, because wxWidgets does not allow Check on them.
    for (int i = 0; i < 6; ++i)
        if (wxMenuItem* item = m_pMenuBar->FindItem(kModeItems[i]); item && item->IsCheckable())
            item->Check(i == nMode - 1);
}

void TandemixXFrame::CheckViewItem(int nItem)
{
    if (nItem < 1 || nItem > 3 || !m_pMenuBar)
        return;
    // Works as CheckModeItem does, but finds the items by counting up from ID_VIEW_ALL: item 2
    // marks ID_VIEW_ALL + 1 and clears the other two.
    for (int i = 0; i < 3; ++i)
        if (wxMenuItem* item = m_pMenuBar->FindItem(ID_VIEW_ALL + i); item && item->IsCheckable())
            item->Check(i == nItem - 1);
}

void TandemixXFrame::OnModeCommand(wxCommandEvent& event)
{
    // This handler moves the menu mark and touches no page.
    CheckModeItem(event.GetId() == ID_MODE_TEXT_MODE ? 3 : 4);
}

void TandemixXFrame::OnIgnoreOption(wxCommandEvent& event)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!session || !view)
        return;
    const uint32_t tick = event.GetInt() != 0 ? 1 : 0;
    stIgnoreOptions& ignore = session->m_ignore;
    // The words stand in the order of the menu ids, so the id's distance from
    // ID_OPTIONS_FILE_IGNORE_BLANK_LINES picks one: a distance of 2 sets m_nCase. The table row
    // admits the ids up to ID_OPTIONS_IGNORE_LINE_TERMINATORS, which must stay the fourth for the
    // index to remain within 0 to 3.
    uint32_t* const words[4] = {&ignore.m_nBlankLines, &ignore.m_nWhiteSpace, &ignore.m_nCase, &ignore.m_nLineEnds};
    *words[event.GetId() - ID_OPTIONS_FILE_IGNORE_BLANK_LINES] = tick;
    // The compare runs again only when the user presses Go.
    if (view->IsReady(true)) {
        page->EnableGoButton(true);
        if (page->GetCompareMode() == 4)
            page->EnableGoButton2(true);
    }
}

void TandemixXFrame::OnNextSessionTab(wxCommandEvent&)
{
    // The notebook and its page count are checked first, so that switching is not asked for when
    // there is no tab.
    if (GetClientWindow() && GetClientWindow()->GetPageCount() > 0)
        ActivateNext();
}

void TandemixXFrame::OnPreviousSessionTab(wxCommandEvent&)
{
    if (GetClientWindow() && GetClientWindow()->GetPageCount() > 0)
        ActivatePrevious();
}

void TandemixXFrame::OnFlagCommand(wxCommandEvent& event)
{
    // Any nonzero value becomes 1, so the setters below get 0 or 1 and nothing else.
    const int tick = event.GetInt() != 0 ? 1 : 0;
    tdxAppState* state = tdxGetAppState();
    // The same object seen as the application class. It is null when there is no state or the
    // state is of another class, and then the flags kept by the application are left alone.
    auto* app = dynamic_cast<TandemixXApp*>(state);
    switch (event.GetId()) {
    case ID_WINDOW_SYNCHORNIZED_VERTICAL_SCROLL:
        if (state)
            state->SetSyncScroll(tick);
        break;
    case ID_WINDOW_SYNCHORNIZED_HORIZONTAL_SCROLL:
        if (app)
            app->SetHorizontalSync(tick);
        break;
    case ID_NOGRP_SHOW_MERGE_BUTTONS_ON_SPLITTER:
        if (app)
            app->SetMergeButtons(tick);
        break;
    // Takes every other id that the table sends here, among them the range from
    // ID_NOGRP_SAVE_RESULT_IN_UNICODE to ID_NOGRP_SHOW_PROGRESS. SetFlagWord tells them apart by
    // the id, so a new flag in that range needs no case here.
    default:
        if (app)
            app->SetFlagWord(event.GetId(), tick);
        break;
    }
}

void TandemixXFrame::OnCloseActiveFile(wxCommandEvent&)
{
    tdMDIChildFrame* page = AsTextPage(GetActiveComparePage());
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!page)
        return;
    // Without a view the pane is 0, which is outside 1 to 3: no box is cleared, but the page is
    // still laid out. If ClearPath answers false, the handler returns before the layout.
    const int pane = view ? view->GetActivePane() : 0;
    if (pane >= 1 && pane <= 3)
        if (tdxTextCompareFrm* header = page->GetPaneHeader(pane); header && !header->ClearPath())
            return;
    page->SendSizeEvent();
}

void TandemixXFrame::OnEditInEditor(wxCommandEvent&)
{
    // The page's own lookup and message, so the tool and a double click in a pane agree.
    if (tdMDIChildFrame* page = AsTextPage(GetActiveComparePage()))
        page->EditInQuillon();
}

void TandemixXFrame::OnHelpIndex(wxCommandEvent&)
{
    if (!m_pHelpController)
        return;
    // The book is read when it is first asked for: reading it took a start a tenth of a second.
    if (!m_bHelpBookAdded) {
        // Set before the book is looked for, so that a missing book is not searched for again on
        // each later call.
        m_bHelpBookAdded = true;
        wxLogNull quiet; // a missing help book only leaves the help commands without a book
        const wxString book = tdxOptions::Get()->GetShareFolder(true) + "helpfiles.zip";
        if (wxFileName::FileExists(book))
            m_pHelpController->AddBook(wxFileName(book), false);
    }
    m_pHelpController->Display(wxS("UsingTandemix.html"));
}

void TandemixXFrame::CloseHelpWindow()
{
    // The frame is null when no help window is open, and there is nothing to close then.
    wxFrame* help = m_pHelpController ? m_pHelpController->GetFrame() : nullptr;
    if (!help)
        return;
    // Closed as the user closes it, so that the controller writes the window's place while
    // the options it writes into live and lets the window go; then deleted at once, while
    // its controller still lives (the window tells its controller when it goes).
    help->Close(true);
    // Closing a wxWidgets frame can put it on the list of windows to delete at idle time. It has
    // to come off that list before the direct delete, or it would be deleted a second time later.
    wxPendingDelete.DeleteObject(help);
    delete help;
}

void TandemixXFrame::OnAbout(wxCommandEvent&)
{
    ShowAbout(this);
}

// ---- Enabling ---------------------------------------------------------------------------------

stEnableSnapshot TandemixXFrame::TakeEnableSnapshot()
{
    // Fills the snapshot in layers: the main window and the application, then the active page,
    // then its session and view. Each missing layer returns early and leaves the fields beyond it
    // at their starting values, so DecideEnabling has to read those as nothing there.
    stEnableSnapshot s;
    wxAuiMDIClientWindow* notebook = GetClientWindow();
    s.m_nPageCount = notebook ? int(notebook->GetPageCount()) : 0;
    if (m_pAuiManager) {
        // The panes are found by their translated names, so they must have been added under the
        // same translation. An unknown name gives a pane that is not IsOk, and hidden then stays
        // unset: hidden means present but not shown.
        const wxAuiPaneInfo& output = m_pAuiManager->GetPane(_("Output Window"));
        s.m_bOutputHidden = output.IsOk() && !output.IsShown();
        const wxAuiPaneInfo& workspace = m_pAuiManager->GetPane(_("Workspace Manager"));
        s.m_bWorkspaceHidden = workspace.IsOk() && !workspace.IsShown();
    }
    if (tdxAppState* state = tdxGetAppState()) {
        s.m_bActiveLine = state->GetShowLineDetail() != 0;
        s.m_bSaveUnicode = state->GetSaveResultInUnicode() != 0;
        s.m_bVerticalSync = state->GetSyncScroll() != 0;
        s.m_bHorizontalSync = state->GetHorizontalSync() != 0;
    }
    tdMDIChildFrame* page = GetActiveComparePage();
    if (!page)
        return s;
    s.m_bPage = true;
    s.m_bClosing = page->IsClosing();
    s.m_bBusy = page->IsBusy();
    s.m_bResultsValid = page->AreResultsValid();
    s.m_bCompared = page->IsResultPresent();
    // The two flags are atomic. Reading with acquire order also makes visible what a thread wrote
    // before it stored the flag with release order.
    s.m_bNextDiff = page->m_nNextDiffAvail.load(std::memory_order_acquire) != 0;
    s.m_bPrevDiff = page->m_nPrevDiffAvail.load(std::memory_order_acquire) != 0;
    s.m_nViewFilter = page->m_nViewFilter;
    for (int pane = 0; pane < 3; ++pane)
        s.m_aMaximised[pane] = page->m_aPaneMaximised[pane] != 0;
    // A pane's file opened again or a path taken over from a box, not compared yet.
    s.m_bChanged = page->IsReopenPending();
    // The button's absence and its being disabled are kept apart, as two separate fields.
    if (wxBitmapButton* go = page->GetGoButton()) {
        s.m_bHasGoButton = true;
        s.m_bGoEnabled = go->IsEnabled();
    }
    tdSessionDetails* session = page->GetSessionRecord();
    if (!session)
        return s;
    s.m_nMode = page->GetCompareMode();
    s.m_nSessionMode = session->GetCompareMode();
    if (tdxAppState* state = tdxGetAppState())
        s.m_bVerticalLayout = state->GetVerticalLayout(s.m_nMode == 4) != 0;
    // The snapshot's arrays count from 0, but IsFilePresent and BoxHasText count from 1: index 2
    // is the third file. Loaded, path set and box text are three separate facts, since a path can
    // be typed without being opened. A path is set when its first character is not the terminator.
    for (int i = 0; i < 3; ++i) {
        s.m_aLoaded[i] = session->IsFilePresent(i + 1);
        s.m_aPathSet[i] = session->m_aPath[i][0] != 0;
        s.m_aBoxText[i] = BoxHasText(page, i + 1);
    }
    // The session's own pane count wins when it is not zero; otherwise mode 4 gives 3 and any
    // other mode gives 2.
    s.m_nPaneCount = session->m_nPaneCount ? session->m_nPaneCount : (s.m_nMode == 4 ? 3 : 2);
    s.m_aIgnore[0] = session->m_ignore.m_nBlankLines != 0;
    s.m_aIgnore[1] = session->m_ignore.m_nWhiteSpace != 0;
    s.m_aIgnore[2] = session->m_ignore.m_nCase != 0;
    s.m_aIgnore[3] = session->m_ignore.m_nLineEnds != 0;
    s.m_bShowLineNumbers = session->m_nShowLineNumbers != 0;
    s.m_bPairIncomplete = session->m_nPairIncomplete != 0;
    if (CTextModes* view = page->GetMainView()) {
        s.m_bHasView = true;
        s.m_bPair12Ready = view->IsPair12Ready();
    }
    return s;
}

// Update events sent during an idle pass all share one snapshot, so the state is not gathered
// again for each item. The base call must stay between taking and dropping it: a snapshot kept
// longer would answer later updates, such as those of a menu being opened, with old state.
bool TandemixXFrame::SendIdleEvents(wxIdleEvent& event)
{
    m_idleSnapshot = TakeEnableSnapshot();
    const bool more = wxAuiMDIParentFrame::SendIdleEvents(event);
    m_idleSnapshot.reset();
    return more;
}

void TandemixXFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    // Outside an idle pass there is no shared snapshot and a fresh one is taken for this one
    // event.
    const stEnableAnswer answer = DecideEnabling(id, m_idleSnapshot ? *m_idleSnapshot : TakeEnableSnapshot());
    // Enable and Check are called only when the answer asks for them; an item for which neither is
    // set keeps the state it has.
    if (answer.m_bSetEnable)
        event.Enable(answer.m_bEnable);
    if (answer.m_bSetCheck)
        event.Check(answer.m_bCheck);
    if (answer.m_bRefreshStatus && id == ID_STATUS_BAR)
        UpdateStatusBar();
    // An answer that is not passed on ends here, and the event counts as handled.
    if (!answer.m_bPassOn)
        return;
    // The toolbar items get their marks from their own handlers. What remains is skipped, so that
    // other handlers in the chain can still answer it.
    if (id >= ID_VIEW_TOOLBAR1 && id <= ID_VIEW_TOOLBARN)
        OnUpdateToolbarItem(event);
    else if (id == ID_VIEW_TOOLBAR_SHOWALLTOOLBARS)
        OnUpdateShowAllToolbars(event);
    else
        event.Skip();
}

void TandemixXFrame::OnUpdateToolbarItem(wxUpdateUIEvent& event)
{
    // The mark follows whether the toolbar is really shown; without a toolbar object it is left as
    // it was.
    if (m_pToolbars)
        event.Check(m_pToolbars->IsToolbarShown(event.GetId()));
}
