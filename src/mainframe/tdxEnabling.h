#pragma once
// Whether each command of the main window is enabled and ticked, decided from a snapshot of
// the active page, its session and the application's words. Pure: the update-UI handler
// fills the snapshot once per event and applies the answer.

// What the update handler reads; a page without a session record has mode -1.
struct stEnableSnapshot {
    bool m_bPage = false;
    int m_nMode = -1;
    bool m_bClosing = false;
    bool m_bBusy = false;
    bool m_bResultsValid = false;
    bool m_bCompared = false;
    bool m_bChanged = false;
    bool m_bNextDiff = false;
    bool m_bPrevDiff = false;
    int m_nViewFilter = 0;
    bool m_bHasGoButton = false;
    bool m_bGoEnabled = false;
    bool m_aMaximised[3] = {};
    bool m_aLoaded[3] = {};
    bool m_aPathSet[3] = {};   // the session's file paths
    bool m_aBoxText[3] = {};   // the address boxes hold text
    int m_nPaneCount = 2;
    bool m_aIgnore[4] = {};    // blank lines, whitespace, case, line terminators
    bool m_bShowLineNumbers = false;
    bool m_bPairIncomplete = false;
    bool m_bHasView = false;
    bool m_bPair12Ready = false;
    int m_nPageCount = 0;
    int m_nSessionMode = -1;
    // Application words.
    bool m_bActiveLine = false;
    bool m_bSaveUnicode = false;
    bool m_bVerticalSync = false;
    bool m_bHorizontalSync = false;
    bool m_bVerticalLayout = false;
    // AUI panes "Output Window" and "Workspace Manager" exist and are hidden.
    bool m_bOutputHidden = false;
    bool m_bWorkspaceHidden = false;
};

struct stEnableAnswer {
    bool m_bSetEnable = false;
    bool m_bEnable = false;
    bool m_bSetCheck = false;
    bool m_bCheck = false;
    bool m_bPassOn = false;       // the event travels on (unknown ids, the status bar)
    bool m_bRefreshStatus = false;
};

stEnableAnswer DecideEnabling(int nId, const stEnableSnapshot& s);
// Print and preview of the compare result: a page with a session, not closing, mode 3 or 5
// and files 1 and 2 loaded.
bool CanPrintResult(const stEnableSnapshot& s);
// A command disabled whatever the window holds: without a page, and with a page of each
// mode whose files are loaded and compared.
bool NeverEnabled(int nId);
