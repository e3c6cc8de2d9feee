#pragma once
// The main window as the window layers see it: the output pane, the page count, the
// status bar, posting a menu command, and the few window operations that panes and pages
// call. The main window implements it and installs it when it is built; until then, and
// in tests that install nothing, tdxGetMainWindowLink() is null and callers skip the call.
// GUI thread only, except CallOnGuiThread, which is made for workers.
#include "app/tdxCommandIds.h"

#include <wx/string.h>

class wxWindow;
class tdMDIChildFrame;
class tdxCommandMaps;

// Arguments of a call that a worker runs on the GUI thread, its result and a done flag.
struct stGuiCallRequest {
    void* m_aArgs[8] = {};
    int m_nResult = 0;
    int m_nDone = 0;
};

class tdxMainWindowLink {
public:
    virtual ~tdxMainWindowLink() = default;

    // Request ids of CallOnGuiThread.
    static constexpr int kGuiCallFirst = 60000;
    static constexpr int kGuiCallSecond = 60002;
    static constexpr int kGuiCallTextDialog = 60003;
    // The menu command that compares the active page again.
    static constexpr int kCommandRefresh = ID_VIEW_REFRESH;
    // The int of a command posted by a page, unlike the menu's and the keys' own.
    static constexpr int kAskedByPage = 1;

    // Appends the text as one block of lines to the output pane, showing the pane first
    // when the options ask for it.
    virtual void AddOutputMessage(const wxString& text, int flag1 = 0, int flag2 = 0) = 0;
    virtual void ClearOutputWindow() = 0;

    // Number of pages in the notebook, and the active page (null when none is open).
    virtual int GetPageCount() const = 0;
    virtual wxWindow* GetActivePage() = 0;

    // The status bar: field count, widths and styles, and a refresh of its texts from the
    // active page.
    virtual int GetStatusFieldCount() const = 0;
    virtual void SetStatusWidths(int count, const int* widths) = 0;
    virtual void SetStatusStyles(int count, const int* styles) = 0;
    virtual void UpdateStatusBar() = 0;

    // Posts a menu command to the main window (it runs later, on the GUI thread), marked
    // as asked by a page.
    virtual void PostCommand(int commandId) = 0;
    // Relabels and shows or hides the Merge menu for the active session.
    virtual void UpdateMergeMenu() = 0;
    // Pushes the layout options (scaled or scrollable map, which panes are shown) into the
    // session of the page.
    virtual void ApplyOptionsToSession(wxWindow* page) = 0;
    // Runs the request on the GUI thread and waits for its answer; 0 for an unknown id.
    virtual int CallOnGuiThread(int id, stGuiCallRequest& request) = 0;
    // Preferences' OK and Apply: with `changed` set, rebuilds the command map and menus,
    // saves both option files and applies the options to the open pages.
    virtual void ApplyOptions(bool changed, bool other) { (void)changed; (void)other; }
    // The active page when it is a compare page, else null.
    virtual tdMDIChildFrame* GetActiveComparePage() { return nullptr; }
    // The command maps the menus and toolbars are built from (the key page edits their
    // shortcuts and labels); null without a window.
    virtual tdxCommandMaps* GetMenuCommandMaps() { return nullptr; }
};

// The installed main window; null until the main window installs itself.
inline tdxMainWindowLink*& tdxMainWindowLinkSlot()
{
    static tdxMainWindowLink* link = nullptr;
    return link;
}
inline tdxMainWindowLink* tdxGetMainWindowLink() { return tdxMainWindowLinkSlot(); }
// Installs the link (null removes it); the caller keeps ownership.
inline void tdxSetMainWindowLink(tdxMainWindowLink* link) { tdxMainWindowLinkSlot() = link; }
