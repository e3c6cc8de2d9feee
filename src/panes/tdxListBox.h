#pragma once
// The list box of the output pane: blocks of text become lines, appended below a
// separator line or replacing what is shown, as the options say. GUI thread only.
#include <wx/listbox.h>

#include <vector>

struct OUTWINSTRUCT;

// The two options a block reads ("Append Summary To Output Window", "ActiveOut").
struct stOutputListOptions {
    bool m_bAppend = true;
    bool m_bActiveOut = true;
};
stOutputListOptions OutputListOptionsFromSettings();

// The separator before a block: two line feeds, 29 "=" and a line feed (translated).
wxString OutputSeparator();
// The lines a block adds: the work text split at LF and CR, empty lines dropped.
std::vector<wxString> OutputBlockLines(const wxString& text, bool bNoSeparator, bool bAppend);

class tdxListBox : public wxListBox {
public:
    tdxListBox(wxWindow* pParent, wxWindowID nId, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    ~tdxListBox() override = default;

    // Adds the block under the current options; a record with the flag
    // OUTWINSTRUCT::kAttachToLine is copied onto every appended line (the caller keeps
    // its own). Returns the index of the last appended line, or 0 when none.
    int AddTextBlock(const wxString& text, const OUTWINSTRUCT* pRecord, bool bNoSeparator);
    int AddTextBlock(const wxString& text, const OUTWINSTRUCT* pRecord, bool bNoSeparator,
                     const stOutputListOptions& options);

    // Paints what is pending only once the list is on screen: before that it has no X window
    // to paint into (the docking manager asks for a repaint of each pane it places).
    void Update() override
    {
        if (IsShownOnScreen())
            wxListBox::Update();
    }

private:
    void OnDoubleClick(wxCommandEvent&) {}
    void OnKeyDown(wxKeyEvent& event);
};

// Runs the enabled menu entry of the window's menu bar that carries the key (with Ctrl) of
// the event; true when one ran.
bool RunMenuKey(wxWindow* pFrom, const wxKeyEvent& event);
