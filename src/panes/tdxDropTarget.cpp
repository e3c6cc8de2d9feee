/*
 * Turns a drop on a compare pane into a call that opens a path. The text target fetches the data
 * in OnData and picks OnDropFileList or OnDropText by the format received, while the file-list
 * target starts at OnDropFiles. All of them end in tdxRouteDroppedPath, which casts the window to
 * the type its kind stands for. The text and file-list handlers of the text target refuse a drop
 * while there is no active column page.
 */
#include "panes/tdxDropTarget.h"

#include "panes/CListCtrlText3Ex.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxDropPaths.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/window.h>

bool tdxRouteDroppedPath(wxWindow* window, int kind, const wxString& path)
{
    if (!window)
        return false;
    switch (kind) {
    case DROP_KIND_PANEL:
        // The kind is only a claim about the window; the checked cast makes a mismatch answer
        // false. True means the path was handed over, not that a file opened.
        if (auto* panel = dynamic_cast<tdxTextCompareFrm*>(window)) {
            panel->OpenDroppedPath(path);
            return true;
        }
        return false;
    case DROP_KIND_ROW_LIST:
        // A row list opens through its panel when that sits on its compare page.
        if (auto* list = dynamic_cast<CListCtrlText3Ex*>(window)) {
            list->OpenDroppedPath(path);
            return true;
        }
        return false;
    case DROP_KIND_PATH_BOX:
        if (auto* box = dynamic_cast<tdxComboBox*>(window))
            return box->OpenPathInPanel(path);
        return false;
    default:
        return false;
    }
}

tdxTextDropTarget::tdxTextDropTarget(wxWindow* window, int kind) : m_pWindow(window), m_nKind(kind)
{
    if (kind == DROP_KIND_PATH_BOX) {
        // File managers offer a URI list; taken as files first, else as text.
        auto* composite = new wxDataObjectComposite;
        // The composite owns both parts once they are added, and the target owns the composite, so
        // these members are plain pointers that must not be deleted here.
        m_pFiles = new wxFileDataObject;
        m_pText = new wxTextDataObject;
        composite->Add(m_pFiles, true);
        composite->Add(m_pText);
        SetDataObject(composite);
    }
}

wxDragResult tdxTextDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    if (!GetData())
        return wxDragNone;
    // Without a file part the constructor left the base class's text object in place, which makes
    // this cast valid.
    if (!m_pFiles)
        return OnDropText(x, y, static_cast<wxTextDataObject*>(GetDataObject())->GetText()) ? def : wxDragNone;
    auto* composite = static_cast<wxDataObjectComposite*>(GetDataObject());
    const wxDataFormat format = composite->GetReceivedFormat();
    if (format == m_pFiles->GetFormat())
        return OnDropFileList(m_pFiles->GetFilenames()) ? def : wxDragNone;
    return OnDropText(x, y, m_pText->GetText()) ? def : wxDragNone;
}

bool tdxTextDropTarget::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    if (!tdxActiveColumnPage())
        return false;
    stPendingDrop& pending = tdxPendingDrop();
    pending.m_bFileUri = text.find(wxS("file://")) != wxString::npos;
    pending.m_bPlain = !pending.m_bFileUri;
    pending.m_strPath = DroppedTextToPath(text);
    // Every kind opens at once: the native entry never inserts a refused drop, so a path
    // box would wait for a text change that does not come.
    const bool routed = tdxRouteDroppedPath(m_pWindow, m_nKind, pending.m_strPath);
    pending.Clear();
    return routed;
}

bool tdxTextDropTarget::OnDropFileList(const wxArrayString& files)
{
    if (!tdxActiveColumnPage() || files.empty())
        return false;
    tdxPendingDrop().Clear();
    return tdxRouteDroppedPath(m_pWindow, m_nKind, files[0]);
}

bool tdxDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (!m_pWindow)
        return false;
    for (const wxString& file : files)
        tdxRouteDroppedPath(m_pWindow, m_nKind, file);
    return true;
}
