#pragma once
// What printing reads of a compare page, and the two words it sets while it draws. The
// compare page implements it; tests and the print tool use a stand-in over a compare run
// through the engine facade. A printout keeps the source by a weak reference: once the
// page is gone, its pages are empty. GUI thread only.
#include <wx/string.h>
#include <wx/tracker.h>

#include <cstdint>

class CMainTextWrapper;
class wxDC;
class wxRect;
class wxWindow;

class tdxPrintSource : public wxTrackable {
public:
    virtual ~tdxPrintSource() = default;

    // Whether the page has a session record; nothing is printed without one.
    virtual bool HasSession() const = 0;
    // 3 two-way text, 4 three-way text, other values for other modes, -1 without a session.
    virtual int GetCompareMode() const = 0;
    // Path of file 1 to 3 (empty when there is no such file) and whether it is loaded.
    virtual wxString GetFilePath(int file) const = 0;
    virtual bool IsFileLoaded(int file) const = 0;
    // 0 all lines, 1 differing lines only, 2 matching lines only.
    virtual int GetViewFilter() const = 0;
    // The facade of the current controller; null when there is none.
    virtual CMainTextWrapper* GetFacade() const = 0;
    // Number of records of the result list of pair 1 (files 1-2) or 2 (files 2-3); -1
    // when the controller holds no such list.
    virtual int32_t GetResultCount(int pair) const = 0;
    // Whether the controller has the pane of file 1 to 3, and its number of rows.
    virtual bool HasPane(int file) const = 0;
    virtual int32_t GetPaneRowCount(int file) const = 0;
    // Draws display row `row` (0-based) of a file's pane into the rectangle of the device
    // context, as the pane's renderer does; the renderer takes its colours from the
    // application's colour table when it is made.
    virtual void DrawTextItem(int file, int32_t row, wxDC& dc, const wxRect& rect) = 0;
    // The page's printing word: while it is not 0, row numbers asked for drawing are rows
    // of the model, not mapped through the view filter.
    virtual void SetPrinting(int printing) = 0;
    // The controller's current pair (1 files 1-2, 2 files 2-3).
    virtual int GetCurrentPair() const = 0;
    virtual void SetCurrentPair(int pair) = 0;
    // The page's window; the preview frame floats on its top-level window.
    virtual wxWindow* GetPrintWindow() const { return nullptr; }
};
