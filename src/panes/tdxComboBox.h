#pragma once
// The path box above a file pane: keeps the full path of the pane's file while showing a
// form shortened with "(...)/" to fit its width, shows the full path again for editing
// after a click, commits a long typed path when the focus leaves, warns about a path that
// names nothing on Enter or Tab, and opens a pasted or dropped path in its pane at once.
// Its list holds shortened paths, refitted with the box; each item owns a copy of its full
// path. GUI thread only.
#include "app/tdxPathUtils.h"

#include <wx/combobox.h>

#include <optional>

class tdxComboBox : public wxComboBox {
public:
    // Kind: the drop kind of its target (4 for a path box). Pane: 1 or 2.
    tdxComboBox(wxWindow* pParent, wxWindowID nId, int nKind, int nPane);
    ~tdxComboBox() override = default;

    // The full path; when none is stored, the box's text.
    int GetPath(wxString& out) const;
    wxString GetPath() const;
    // Stores the full path and shows the shown text (shortened when asked), or the full
    // path when the shown text is empty.
    void SetPathValue(const wxString& fullPath, const wxString& shown, bool bShorten);
    // Shortens the text in place to fit the box; the unshortened text when it did.
    std::optional<wxString> GetDisplayText(wxString* pText) const;
    // Inserts the shortened form at a position, the full path as the item's data; the
    // index, or -1.
    int InsertPath(int nPosition, const wchar_t* pPath);
    // The full path of a list item (empty when it has none).
    wxString GetItemPath(unsigned nItem) const;
    // A list item chosen by the program: its full path becomes the box's path, shown
    // shortened to the box's width now (the item's text was shortened when it was listed).
    void SetSelection(int n) override;
    using wxComboBox::SetSelection;
    // Opens the path through the column panel that holds the box; false when none does.
    bool OpenPathInPanel(const wxString& path);

    void UpdateToolTip();
    double GetAverageCharWidth() const;
    int MeasureTextWithoutTabs(const wchar_t* pText, int nLength) const;

    int GetPane() const { return m_nPane; }
    // A path just refused and told: losing the focus (to the message itself, or later)
    // does not open it again, so it is told once. Typing another path forgets it.
    void MarkRefused(const wxString& path) { m_strRefused = path; }
    // The box still names the path it refused (shown so to be mended, never as the pane's).
    bool IsRefused() const { return !m_strRefused.empty() && GetPath() == m_strRefused; }
    bool IsEditingFullPath() const { return m_bEditing; }
    // Room the text gets in the box, in pixels.
    int GetTextRoom() const;
    // The width a text takes in the box, in pixels.
    tdxapp::tdxTextWidth TextWidth() const;

private:
    // Whether the box's text is the user's own rather than its path, shown whole or shortened.
    bool IsTypedOver() const;
    void KeepFocus();
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event) { event.Skip(); }
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnItemChosen(wxCommandEvent& event);
    // The tooltip shows the path, fitted to the screen.
    void SetToolTipText(const wxString& path);
    void OpenPastedPath();
    void OnSize(wxSizeEvent& event);
    void RefitShownPath();
    void RefitListedPaths();

    int m_nKind;
    int m_nPane;
    wxString m_strFullPath;
    wxString m_strShown;
    // The path the page last heard of (Go, title, tooltip).
    wxString m_strNotifiedPath;
    wxString m_strRefused;
    wxString m_strTipPath; // the path and the lines the tooltip was last fitted for
    size_t m_nTipLines = 0;
    bool m_bEditing = false;
    bool m_bRightDown = false;
    // Ctrl+V was pressed: the next text change is its paste.
    bool m_bPastePending = false;
    // Its paste landed and waits to be opened.
    bool m_bPasteOpening = false;
    int m_nFittedWidth = -1;
};
