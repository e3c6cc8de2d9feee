#pragma once
// A pane header as the text-compare controller uses it: the address box with its
// drop-down list of full paths, the encoding tool and the header's toolbar. The page
// attaches one per file pane; without one the controller's box operations do nothing.
// GUI thread only.
#include <wx/string.h>

class wxWindow;

class ItdxPaneHeader {
public:
    virtual ~ItdxPaneHeader() = default;
    // The box's remembered full path, else its typed text.
    virtual wxString GetPath() const = 0;
    // The text the box shows (possibly shortened).
    virtual wxString GetShownText() const = 0;
    // Remembers a full path and shows it (shortened to the box).
    virtual void SetPathValue(const wxString& path) = 0;
    // A path refused and told stays in the box to be mended, never named as the pane's
    // file; typing over it forgets it.
    virtual void MarkRefused(const wxString& path) = 0;
    virtual bool IsRefused() const = 0;
    // Drop-down entries hold full paths: find one (exact), delete one, insert one at a
    // position and select it (its index, or -1), empty the list.
    virtual int FindPath(const wxString& path) const = 0;
    virtual void DeletePath(int index) = 0;
    virtual int InsertPath(int position, const wxString& path) = 0;
    virtual wxString GetPathAt(int index) const = 0;
    virtual int GetSelection() const = 0;
    virtual void ClearPaths() = 0;
    virtual void SetEncodingIcon(int code) = 0;
    virtual void EnableEncodingButton(bool enable) = 0;
    virtual void EnableToolbar(bool enable) = 0;
};
