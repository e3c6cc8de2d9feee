#pragma once
// Drop targets that open a dropped file in a compare pane. The text target reads what file
// managers send (a URI list) and, on a path box, also takes the file-list format; the
// file-list target routes each dropped name. Both hand the path to the column panel,
// which checks it and opens it. GUI thread only (drag-and-drop callbacks).
#include <wx/dnd.h>

class wxWindow;

// What the served window is.
enum tdxDropKind : int {
    DROP_KIND_PANEL = 1,   // a column panel
    DROP_KIND_ROW_LIST = 3, // a pane's row list inside a column panel
    DROP_KIND_PATH_BOX = 4,
};

// Hands a path to the column panel behind a window of a kind; false when the kind or the
// window's place does not lead to one.
bool tdxRouteDroppedPath(wxWindow* window, int kind, const wxString& path);

class tdxTextDropTarget : public wxTextDropTarget {
public:
    // The window is not owned.
    tdxTextDropTarget(wxWindow* window, int kind);
    ~tdxTextDropTarget() override = default;

    // True when the drop was handed on to a panel.
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;
    // A file list (path boxes): the first file opens.
    bool OnDropFileList(const wxArrayString& files);

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    wxWindow* m_pWindow;
    int m_nKind;
    wxTextDataObject* m_pText = nullptr; // parts of the composite of a path box
    wxFileDataObject* m_pFiles = nullptr;
};

class tdxDropTarget : public wxFileDropTarget {
public:
    tdxDropTarget(wxWindow* window, int kind) : m_pWindow(window), m_nKind(kind) {}
    ~tdxDropTarget() override = default;

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    wxWindow* m_pWindow;
    int m_nKind;
};
