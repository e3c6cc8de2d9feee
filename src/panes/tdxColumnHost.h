#pragma once
// What the column panels, their path boxes and the drop targets ask of the compare page
// and its text-compare controller, beyond what the panes ask (tdxPaneHost.h). The compare
// page implements ItdxColumnPage and hands out its controller's file operations as an
// ItdxColumnController; tests and the stand-in page do the same. GUI thread only.
#include "options/tdxList.h"
#include "panes/tdxPaneHost.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>

class tdxTextCompareFrm;
class ItdxColumnPage;

// Window ids of a column's toolbar.
enum tdxColumnId : int {
    ID_PATH_BOX = 10000,
    ID_GO_BUTTON = 10004,
    ID_COLUMN_TOOLBAR = 10005,
    ID_OPEN_TOOL = 10008,
    ID_CLOSE_TOOL = 10009,
    ID_FTP_TOOL = 10010,
    ID_ENCODING_TOOL_BASE = 34192, // + pane 1 to 3
};

// How a file is opened into a pane.
struct stOpenFileOptions {
    bool askForFile = false;     // the open dialog chooses the file (the path is not used)
    bool reopenCurrent = false;  // an empty choice opens the pane's current file again
    bool whileComparing = false; // allowed while a compare job runs
    bool compareAfter = false;   // the compare starts once the file is in
    bool keepAddressBox = false; // the address box and its list stay as they are
};

// How a pane's file is closed.
struct stCloseFileOptions {
    bool keepOtherSide = false; // the other pane's file is compared again and stays shown
    bool teardown = false;      // the page lets its files go: nothing is shown or compared again
};

// The controller's file operations.
class ItdxColumnController {
public:
    virtual ~ItdxColumnController() = default;
    // Opens a file (the path, or the one the dialog chooses) into pane 1 to 3; true when
    // one was opened. Refused while a compare job runs unless whileComparing is set.
    virtual bool OpenFile(int pane, ItdxColumnPage* requester, const wchar_t* path,
                          const stOpenFileOptions& options) = 0;
    // Closes the pane's file; false while a compare job runs or without a session record.
    virtual bool CloseFile(int pane, const stCloseFileOptions& options) = 0;
};

class ItdxColumnPage : public ItdxComparePage {
public:
    static constexpr int kPathHistories = 2;

    // Sets where the open dialog of pane 1 to 3 starts (a field of the session record).
    virtual void SetOpenStartPath(int pane, const wxString& path) = 0;
    // The controller's file operations; null without a current view.
    virtual ItdxColumnController* GetColumnController() = 0;

    // Retitles the page from "Text Compare" and the names in the path boxes.
    virtual int GetTitleText() = 0;
    // Enables the first (id 10004) or the second compare button when it exists.
    virtual void EnableGoButton(bool enable) = 0;
    virtual void EnableGoButton2(bool enable) = 0;
    // After a refused path: the box of pane 1 or 2 names again the file its pane holds
    // (a pane without one keeps the typed text), and the title follows.
    virtual void ShowHeldPath(int pane) = 0;
    // A path typed into the box of pane 1 or 2 that names no file it can open: told as Go
    // tells it (once, naming it and why), then the box goes back as ShowHeldPath does.
    virtual void RefusePath(int pane, const wxString& path) = 0;
    // Opens the path of the path box named by m_nActiveAddressBar into its pane.
    virtual void CommitAddressBar() = 0;
    // Opens the path now chosen in the path box of pane 1 or 2.
    virtual void OnPathSelected1() = 0;
    virtual void OnPathSelected2() = 0;
    // Pops up the encoding menu of pane 1, 2 or 3 at a screen position.
    virtual void OnEncodingButton1(const wxPoint& where) = 0;
    virtual void OnEncodingButton2(const wxPoint& where) = 0;
    virtual void OnEncodingButton3(const wxPoint& where) = 0;

    // 0 none, else the pane whose path box commits.
    uint8_t m_nActiveAddressBar = 0;
    // The file panels of panes 1 to 3 (not owned; windows of the page).
    tdxTextCompareFrm* m_aFilePanel[3] = {};
    // 1: that pane fills the page.
    int32_t m_aPaneMaximised[3] = {0, 0, 0};
    // Path histories of panes 1 and 2.
    tdxList<wxString> m_aPathHistory[kPathHistories];
};

// The main window's active page as a column page; null without a main window, without a
// page or when the active page is of another kind.
ItdxColumnPage* tdxActiveColumnPage();
// A window as a column page (null when it is not one).
ItdxColumnPage* tdxAsColumnPage(wxWindow* window);
