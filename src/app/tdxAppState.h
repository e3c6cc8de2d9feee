#pragma once
// The application object as the window layers see it: the copies of frequently read
// options taken at start-up, the histories, the display colours, the text font and a few
// metrics. The application object implements it and installs it at start-up; until then,
// and in tests that install nothing, tdxGetAppState() is null and readers take their
// defaults. GUI thread only.
#include "app/tdxColourTable.h"

#include <wx/font.h>
#include <wx/string.h>

class tdxHistories;

class tdxAppState {
public:
    virtual ~tdxAppState() = default;

    // Pane layout words of the two-way (option "Vertical") and three-way (option
    // "Vertical3Mode") text compare: 1 = the "Vertical Layout", panes side by side.
    virtual int GetVerticalLayout(bool threeWay) const = 0;
    virtual void SetVerticalLayout(bool threeWay, int vertical) = 0;

    // Non-zero: the panes scroll together (option "VerticalScrollSynch").
    virtual int GetSyncScroll() const = 0;
    virtual void SetSyncScroll(int sync) = 0;
    // Non-zero: the horizontal bars of the file panes move together (option
    // "HorizontalScrollSynch"), and the line-detail bar moves them as well (option
    // "BottomScrollSynch").
    virtual int GetHorizontalSync() const { return 1; }
    virtual int GetBottomSync() const { return 1; }
    // Non-zero: compare steps show their progress (option "Show Progress while comparing
    // files").
    virtual int GetShowProgress() const { return 1; }
    // Non-zero: the line-detail panes are shown and repainted after clicks and keys
    // (option "Show Active Line Window").
    virtual int GetShowLineDetail() const = 0;
    // Non-zero: the file panes draw the marker column (option "Indicate Differences in
    // Diff View").
    virtual int GetIndicateDifferences() const = 0;
    virtual void SetIndicateDifferences(int indicate) = 0;
    // Non-zero: a saved report is written as UTF-16 (option "SaveResultinUnicode").
    virtual int GetSaveResultInUnicode() const = 0;
    // Non-zero: an activated page checks its files for changes made outside.
    virtual int GetCheckChangedOutside() const = 0;
    // Set to 1 once a printout of a text compare has been paginated.
    virtual int GetPrinting() const = 0;
    virtual void SetPrinting(int printing) = 0;

    // The path histories of the address boxes.
    virtual tdxHistories& GetHistories() = 0;
    // The colour table of the compare display (the first of the application's tables);
    // the separator strip writes its entry 15.
    virtual tdxColourTable& GetColourTable() = 0;
    // Refills that table from the option "TextCustomColorsMevo".
    virtual void LoadColourSettings() = 0;
    // The font of the text panes.
    virtual const wxFont& GetTextFont() const = 0;
    // The working folder at start-up followed by "/".
    virtual const wxString& GetStartupFolder() const = 0;
    // Width of a horizontal scroll arrow in pixels, read when the application started.
    virtual int GetHScrollArrowWidth() const = 0;

    // Preferences' store: the two click options into every open compare page that is not
    // closing, and the application's copies of "Show Active Line Window",
    // "SaveResultinUnicode" and "Show Message if file is changed outside" taken anew.
    virtual void ApplyToAllSessions(int doubleClickSelectsWord, int tripleClickSelectsLine)
    {
        (void)doubleClickSelectsWord;
        (void)tripleClickSelectsLine;
    }
    virtual void SetOptionCopies(int showLineDetail, int saveResultInUnicode, int checkChangedOutside)
    {
        (void)showLineDetail;
        (void)saveResultInUnicode;
        (void)checkChangedOutside;
    }
};

// The installed application state; null until the application installs one.
inline tdxAppState*& tdxAppStateSlot()
{
    static tdxAppState* state = nullptr;
    return state;
}
inline tdxAppState* tdxGetAppState() { return tdxAppStateSlot(); }
// Installs the state (null removes it); the caller keeps ownership.
inline void tdxSetAppState(tdxAppState* state) { tdxAppStateSlot() = state; }
