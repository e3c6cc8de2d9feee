/*
 * Maps a command id and a snapshot of the window to an answer: enable or disable, tick or untick,
 * pass the event on, or leave things alone. DecideEnabling is a chain of tests in which the first
 * one that returns settles the id, so a test placed earlier hides later ones that cover the same
 * id. NeverEnabled runs that same chain over made-up snapshots, which keeps the two in step
 * without a second list of ids. Nothing here keeps state between calls. Several tests use the
 * distance between two ids as an index and so depend on how the ids are numbered.
 */
#include "mainframe/tdxEnabling.h"

#include "app/tdxCommandIds.h"
#include "app/tdxCompareModes.h"
#include "mainframe/tdxFrameIds.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

bool In(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
// Both ends are included, so an id added between first and last joins the group in each test that
// uses the range.
bool Between(int id, int first, int last)
{
    return id >= first && id <= last;
}

// Sets m_bSetEnable for "off" as well: a disabled command is a decision, unlike the answer of
// Unchanged. The tick is not touched.
stEnableAnswer Enable(bool on)
{
    stEnableAnswer a;
    a.m_bSetEnable = true;
    a.m_bEnable = on;
    return a;
}
stEnableAnswer EnableCheck(bool on, bool check)
{
    stEnableAnswer a = Enable(on);
    a.m_bSetCheck = true;
    a.m_bCheck = check;
    return a;
}
// With both "set" flags false the answer decides neither the enabled state nor the tick.
stEnableAnswer Unchanged()
{
    return {};
}

using tdxapp::IsBinaryMode;
using tdxapp::IsFolderMode;
using tdxapp::IsFolderPairMode;
using tdxapp::IsTextMode;

} // namespace

// Shared by print and print preview, so that the two are enabled under the same condition.
bool CanPrintResult(const stEnableSnapshot& s)
{
    return s.m_bPage && s.m_nMode != -1 && !s.m_bClosing && (s.m_nMode == 3 || s.m_nMode == 5) && s.m_aLoaded[0] &&
           s.m_aLoaded[1];
}

// Tries seven snapshots, one without a page and one for each mode from 1 to 6, and is true only if
// the answer is a firm "disabled" in all of them. ID_MERGE_UNDO gives true; ID_FILE_OPEN_THIRD
// gives false, because the snapshots of modes 2 and 4 have three panes.
bool NeverEnabled(int nId)
{
    std::vector<stEnableSnapshot> states(1); // no page
    for (int mode = 1; mode <= 6; ++mode) {
        stEnableSnapshot s;
        s.m_bPage = s.m_bResultsValid = s.m_bCompared = s.m_bChanged = true;
        s.m_bNextDiff = s.m_bPrevDiff = s.m_bHasGoButton = s.m_bGoEnabled = true;
        s.m_bHasView = s.m_bPair12Ready = s.m_bOutputHidden = s.m_bWorkspaceHidden = true;
        s.m_nMode = s.m_nSessionMode = mode;
        s.m_nPaneCount = mode == 2 || mode == 4 ? 3 : 2;
        // Two pages, because ID_SESSION_CLOSE_ALL_EXCEPT_THIS asks for more than one.
        s.m_nPageCount = 2;
        for (int i = 0; i < 3; ++i)
            s.m_aLoaded[i] = s.m_aPathSet[i] = s.m_aBoxText[i] = true;
        states.push_back(s);
    }
    return std::all_of(states.begin(), states.end(), [nId](const stEnableSnapshot& s) {
        const stEnableAnswer a = DecideEnabling(nId, s);
        // An answer that leaves the enabled state open, or that passes the event on, does not
        // count as disabled.
        return a.m_bSetEnable && !a.m_bEnable && !a.m_bPassOn;
    });
}

stEnableAnswer DecideEnabling(int id, const stEnableSnapshot& s)
{
    const bool page = s.m_bPage;
    // Without a page the mode is forced to -1 whatever the snapshot says, so later tests such as
    // mode == 4 imply a page.
    const int mode = page ? s.m_nMode : -1;
    const bool text = page && IsTextMode(mode);
    const bool open = page && !s.m_bClosing;

    if (id == ID_STATUS_BAR) {
        stEnableAnswer a;
        a.m_bPassOn = true;
        a.m_bRefreshStatus = true;
        return a;
    }
    // These are disabled in every state, with or without a page; their tick is left alone. The
    // group after this one is also always disabled but has its tick cleared.
    if (In(id, {ID_OPTIONS_HIDE_MARKED,
                ID_OPTIONS_SHOW_HIDDEN,
                ID_FILE_SAVE_AS,
                ID_FILE_SAVE_CHANGES,
                ID_EDIT_NEXT_DIFFERENCE_CHARACTERS,
                ID_EDIT_PREVIOUS_DIFFERENCE_CHARACTERS,
                ID_EDIT_FIND,
                ID_VIEW_CENTER_ON_DIFFERENCES,
                ID_VIEW_TOGGLE_WORD_WRAP,
                ID_MERGE_FIRST_TO_SECOND,
                ID_MERGE_SECOND_TO_FIRST,
                ID_MERGE_UNDO,
                ID_MERGE_UNDO_ALL_CHANGES,
                ID_MERGE_ACCEPT_ALL_FROM_LEFT_FRAME,
                ID_MERGE_ACCEPT_ALL_FROM_RIGHT_FRAME,
                ID_WINDOW_NEXT_SESSION_TAB,
                ID_WINDOW_PREVIOUS_SESSION_TAB,
                ID_NOGRP_RECURSIVE_FOLDER_COMPARE,
                ID_EDIT_DELETE_FILE_FOLDER_SELECTED,
                ORV_SYNC_FOLDERS_MODE,
                ID_OPTIONS_MARK,
                ID_OPTIONS_RESET_MARKED}) ||
        Between(id, ID_EDIT_CUT, ID_EDIT_DELETE_BOOKMARK) ||
        Between(id, ID_OPTIONS_COMPARE_COLUMN_RANGES, ID_OPTIONS_SPECIFY_EXTENSIONS) ||
        Between(id, ID_OPTIONS_HIDE_SAME_FILE, ID_OPTIONS_IGNORE_TIMESTAMP_DIFFERENCE) ||
        Between(id, ID_MERGE_FIRST_TO_SECOND_BEFORE, ID_MERGE_SECOND_FIRST_TO_AFTER) ||
        Between(id, ID_WINDOW_3_WAY_VERTICAL_LAYOUT, ID_WINDOW_FLIP_FRAME_FIRST_THIRD))
        return Enable(false);
    if (In(id, {ID_VIEW_SPACES_TABS, ID_VIEW_RELATIONAL_LINES_MODE, ID_MERGE_LINE_MODE_MERGE, ID_MERGE_PROMPT_ON_MERGE,
                ID_WINDOW_SYNCHORNIZED_BOTTOM_SCROLL, ID_NOGRP_SHOW_MERGE_BUTTONS_ON_SPLITTER,
                ID_NOGRP_CREATE_AND_BACKUP_FILES, ID_NOGRP_SHOW_PROGRESS}))
        return EnableCheck(false, false);
    // Remote Save As takes the file of a pane that holds one.
    if (id == ORV_FTP_SAVE)
        return Enable(text && open && (s.m_aLoaded[0] || s.m_aLoaded[1]));
    // A remote file opens into a page: without one the command would do nothing.
    if (id == ORV_FTP_OPEN && !page)
        return Enable(false);
    if (id == ID_OPTIONS_COLORS)
        return Enable(page);
    // The commands that change the page's files are off while a compare takes them.
    if (id == ID_FILE_OPEN_FIRST || id == ID_FILE_OPEN_SECOND)
        return Enable(page && !s.m_bBusy);
    if (id == ID_FILE_OPEN_THIRD)
        return Enable(page && s.m_nPaneCount != 2 && !s.m_bBusy);
    // Stays enabled without a page, and the event travels on whatever the answer is.
    if (id == ID_FILE_CLOSE_ACTIVE_FILE) {
        stEnableAnswer a = Enable(!page || !s.m_bBusy);
        a.m_bPassOn = true;
        return a;
    }
    if (In(id, {ID_FILE_FAVORITES, ID_EDIT_PREFERENCES}) ||
        Between(id, ID_MODE_TEXT_MODE_THREE_WAY, ID_MODE_FOLDER_THREE_WAY)) {
        // Preferences opens without a page too, and for a page that is neither busy nor
        // closing.
        if (id == ID_EDIT_PREFERENCES)
            return Enable(!page || (!s.m_bBusy && !s.m_bClosing));
        // Without a page these do nothing: shown disabled, not left as they were.
        return Enable(false);
    }
    // With a page only the enabled state is set; without one the tick is cleared too. The decimal
    // offset below does it the other way round.
    if (In(id, {ID_VIEW_PREVIEW_FILE, ID_NOGRP_BASIC_SIZE_AND_DATE, ID_NOGRP_FULL_FOLDER_COMPARE,
                ID_NOGRP_SMART_FOLDER_COMPARE}))
        return page ? Enable(false) : EnableCheck(false, false);
    if (id == ID_OPTIONS_DECIMAL_OFFSET)
        return page ? EnableCheck(false, false) : Enable(false);
    if (In(id, {ID_SESSION_SAVE_ACTIVE_SESSION, ID_SESSION_GROUP_AND_SAVE_ALL, ID_SESSION_PROPERTIES,
                ID_SESSION_CLOSE_ACTIVE_SESSION, ID_SESSION_CLOSE_ALL_SESSIONS, ID_SESSION_RENAME_SESSION}))
        return Enable(page && !s.m_bBusy);
    if (id == ID_SESSION_CLOSE_ALL_EXCEPT_THIS)
        return Enable(page && !s.m_bBusy && s.m_nPageCount > 1);
    if (id == ID_FILE_CLOSE_ALL_FILES) {
        if (!page)
            return Enable(false);
        // There is a page but no session record, so there are no paths to judge by.
        if (mode == -1)
            return Unchanged();
        if (s.m_bBusy)
            return Enable(false);
        const int panes = mode == 4 || mode == 2 ? 3 : 2;
        // Text modes go by what the address boxes hold, other modes by the session's paths. Only
        // the first 2 or 3 entries are scanned: in mode 3 a text in the third box alone does not
        // enable the command.
        const bool* paths = IsTextMode(mode) ? s.m_aBoxText : s.m_aPathSet;
        return Enable(std::any_of(paths, paths + panes, [](bool b) { return b; }));
    }
    if (id == ID_FILE_SAVE_RESULT)
        return Enable(text && !s.m_bClosing && s.m_bHasView && s.m_bPair12Ready && s.m_bResultsValid);
    if (id == ID_FILE_PRINT_PREVIEW || id == ID_FILE_PRINT_RESULT)
        return Enable(CanPrintResult(s));
    if (Between(id, ID_FILE_PREVIEW_FIRST, ID_FILE_PRINT_SECOND)) {
        if (!page)
            return Enable(false);
        if (IsFolderMode(mode))
            return Unchanged();
        return Enable(false); // the binary print flag never gets set
    }
    if (id == ID_FILE_PREVIEW_THIRD || id == ID_FILE_PRINT_THIRD)
        return Enable(false);
    // Filter 0 is the one ID_VIEW_ALL stands for (see the tick of the view filters below), so
    // stepping through differences is off in any filtered view.
    if (id == ID_EDIT_NEXT_DIFFERENCE)
        return Enable(text && !s.m_bClosing && s.m_nViewFilter == 0 && s.m_bNextDiff && !s.m_bPairIncomplete);
    if (id == ID_EDIT_PREVIOUS_DIFFERENCE)
        return Enable(text && !s.m_bClosing && s.m_nViewFilter == 0 && s.m_bPrevDiff && !s.m_bPairIncomplete &&
                      s.m_bResultsValid);
    if (id == ID_EDIT_GO_TO_LINE_COLUMN) {
        const bool free = open && !s.m_bBusy;
        if (mode == 3)
            return Enable(free && (s.m_aLoaded[0] || s.m_aLoaded[1]));
        if (mode == 4)
            return Enable(free && (s.m_aLoaded[0] || s.m_aLoaded[1] || s.m_aLoaded[2]));
        return Enable(false);
    }
    // The second path has to be set together with a neighbour, the first or the third. The id's
    // distance from ID_VIEW_ALL is the filter number: with m_nViewFilter 1, the id one above
    // ID_VIEW_ALL is ticked. A disabled filter shows no tick.
    if (Between(id, ID_VIEW_ALL, ID_VIEW_MATCHING)) {
        const bool on = text && !s.m_bClosing && s.m_bResultsValid && s.m_aPathSet[1] &&
                        (s.m_aPathSet[0] || s.m_aPathSet[2]);
        return EnableCheck(on, on && s.m_nViewFilter == id - ID_VIEW_ALL);
    }
    // Only the tick is decided here; the enabled state stays as it is.
    if (id == ID_VIEW_OUTPUT_WINDOW || id == ID_VIEW_WORKSPACE_MANAGER) {
        stEnableAnswer a;
        a.m_bSetCheck = true;
        a.m_bCheck = !(id == ID_VIEW_OUTPUT_WINDOW ? s.m_bOutputHidden : s.m_bWorkspaceHidden);
        return a;
    }
    if (id == ID_VIEW_LINE_NUMBERS) {
        if (!page)
            return Enable(false);
        return text ? EnableCheck(true, s.m_bShowLineNumbers) : EnableCheck(false, false);
    }
    if (id == ID_VIEW_ACTIVE_LINE_WINDOW) {
        const bool on = text && !s.m_bClosing && s.m_bResultsValid;
        return EnableCheck(on, on && s.m_bActiveLine);
    }
    if (id == ID_VIEW_SYNCHRONIZE)
        return Enable(text && !s.m_bClosing && s.m_bResultsValid && s.m_aLoaded[1] &&
                      (s.m_aLoaded[0] || s.m_aLoaded[2]));
    if (id == ID_VIEW_REFRESH) {
        // While Go is lit the boxes or the options wait for Go: F5 would compare what the
        // page no longer shows. F5 reloads what the boxes name, so one must name a file.
        const int panes = mode == 4 ? 3 : 2;
        const bool named = text && std::any_of(s.m_aBoxText, s.m_aBoxText + panes, [](bool b) { return b; });
        return Enable(open && s.m_bCompared && !s.m_bBusy && s.m_bResultsValid && !s.m_bChanged &&
                      !(s.m_bHasGoButton && s.m_bGoEnabled) && named);
    }
    if (id == ID_VIEW_GO)
        return Enable(page && s.m_bHasGoButton && s.m_bGoEnabled);
    if (id == ID_MODE_TEXT_MODE)
        return page ? EnableCheck(true, mode == 3) : Enable(false);
    if (In(id, {ID_OPTIONS_SET_FILTER, ID_NOGRP_RESET_COLUMN_WIDTH, ID_NOGRP_FOLDER_COMPARE_SYMBOL}))
        return Enable(page && IsFolderMode(mode));
    if (id == ID_NOGRP_PARENT_DIRECTORY)
        return page ? Enable(IsFolderMode(mode)) : EnableCheck(false, false);
    // The distance from the first id indexes m_aIgnore, so the ids must run in that array's order
    // and span no more than its four entries. With a page, the tick shows the option even while
    // the command is disabled.
    if (Between(id, ID_OPTIONS_FILE_IGNORE_BLANK_LINES, ID_OPTIONS_IGNORE_LINE_TERMINATORS)) {
        if (!page)
            return EnableCheck(false, false);
        return EnableCheck(!s.m_bClosing && s.m_bResultsValid && !IsBinaryMode(mode),
                           s.m_aIgnore[id - ID_OPTIONS_FILE_IGNORE_BLANK_LINES]);
    }
    // Either disables the command or leaves it as it was; no path here enables it.
    if (id == ID_MERGE_SECOND_TO_THIRD || id == ID_MERGE_THIRD_TO_SECOND) {
        if (!page || (!s.m_bClosing && (IsTextMode(mode) || IsFolderPairMode(mode))))
            return Enable(false);
        return Unchanged();
    }
    if (id == ID_MERGE_FIRST_TO_THIRD || id == ID_MERGE_THIRD_TO_FIRST)
        return Enable(false);
    if (id == ID_MERGE_ACCEPT_FROM_FIRST_TO_SECOND || id == ID_MERGE_ACCEPT_FROM_FIRST_TO_THIRD) {
        if (!page || (text && !s.m_bClosing))
            return Enable(false);
        return Unchanged();
    }
    if (Between(id, ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST, ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND)) {
        if (!page || (text && !s.m_bClosing))
            return Enable(false);
        if (IsFolderPairMode(mode) && !s.m_bClosing) {
            // second to first, second to third, third to first, third to second
            static constexpr int kPairs[4][2] = {{1, 0}, {1, 2}, {2, 0}, {2, 1}};
            // The ids have to follow the row order of kPairs. With files 1 and 2 loaded and 3 not,
            // offset 0 (second to first) is enabled, while offsets 1 to 3 are not, as each of
            // those pairs includes pane 3.
            const int* pair = kPairs[id - ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST];
            return Enable(s.m_aLoaded[pair[0]] && s.m_aLoaded[pair[1]]);
        }
        return Unchanged();
    }
    if (id == ID_MERGE_PROMPT_REPLACEMENT_NEWER_FILE || id == ID_MERGE_REFRESH_AFTER_MERGE)
        return page && IsFolderPairMode(mode) ? EnableCheck(true, false) : Enable(false);
    // Folder modes get the vertical layout only. Both ticks come from the one flag
    // m_bVerticalLayout, so when both commands are enabled exactly one is ticked; when disabled,
    // the tick is left alone.
    if (id == ID_WINDOW_VERTICAL_LAYOUT || id == ID_WINDOW_HORIZONTAL_LAYOUT) {
        const bool on = open && s.m_bResultsValid && (id == ID_WINDOW_VERTICAL_LAYOUT || !IsFolderMode(mode));
        if (!on)
            return Enable(false);
        return EnableCheck(true, id == ID_WINDOW_VERTICAL_LAYOUT ? s.m_bVerticalLayout : !s.m_bVerticalLayout);
    }
    // Vertical scrolling can be tied on any page, horizontal scrolling only in text modes.
    if (id == ID_WINDOW_SYNCHORNIZED_VERTICAL_SCROLL)
        return page ? EnableCheck(true, s.m_bVerticalSync) : EnableCheck(false, false);
    if (id == ID_WINDOW_SYNCHORNIZED_HORIZONTAL_SCROLL)
        return text ? EnableCheck(true, s.m_bHorizontalSync) : EnableCheck(false, false);
    if (id == ID_NOGRP_SCALED_SCROLLABLE)
        return Enable(text && !s.m_bClosing && s.m_bResultsValid);
    // Needs a running compare, the reverse of the file and session commands above, which are off
    // while one runs.
    if (id == ID_NOGRP_STOP_COMPARE)
        return Enable(open && s.m_bBusy);
    if (id == ID_WINDOW_MAXIMIZE_FIRST_PANE || id == ID_WINDOW_MAXIMIZE_SECOND_PANE) {
        if (page && (IsTextMode(mode) || IsBinaryMode(mode)))
            return EnableCheck(true, s.m_aMaximised[id - ID_WINDOW_MAXIMIZE_FIRST_PANE]);
        return EnableCheck(false, false);
    }
    if (id == ID_WINDOW_MAXIMIZE_THIRD_PANE)
        return mode == 4 ? EnableCheck(true, s.m_aMaximised[2]) : EnableCheck(false, false);
    // Goes by the session's mode, not the page's, both for the text test and for the number of
    // boxes. A busy page refuses only while its results are valid; one box with text among the
    // panes is enough.
    if (id == ID_EDIT_EDIT_IN_QUILLON) {
        if (!page || (s.m_bBusy && s.m_bResultsValid))
            return Enable(false);
        if (!IsTextMode(s.m_nSessionMode))
            return Enable(false);
        const int panes = s.m_nSessionMode == 4 ? 3 : 2;
        return Enable(std::any_of(s.m_aBoxText, s.m_aBoxText + panes, [](bool b) { return b; }));
    }
    if (id == ID_NOGRP_SAVE_RESULT_IN_UNICODE) {
        const bool on = open && s.m_bResultsValid;
        return EnableCheck(on, on && s.m_bSaveUnicode);
    }
    // Enabled even without a page. Unlike the answer below, this one does not pass the event on.
    if (id == ID_FILE_FIND_DUPLICATES)
        return Enable(true);
    // Ids that no test above settled end here: enabled, with the event passed on so that other
    // handlers can decide. ORV_FTP_OPEN arrives here too when there is a page.
    stEnableAnswer a = Enable(true);
    a.m_bPassOn = true;
    return a;
}
