/*
 * Builds the column panels of a compare page and gives the page access to a file pane's path. That
 * path lives in two places, the text of the combo box and m_strFullPath, and GetPath prefers the
 * second while it is not empty. SetPathValue writes both without raising a text event, whereas an
 * edit in the box raises one, which drops the remembered path and notifies the page. The child
 * windows belong to their wx parents, so the panels need no destructor of their own.
 */
#include "document/tdxPagePanels.h"

#include "app/tdxAppState.h"
#include "app/tdxUiHooks.h"
#include "document/tdMDIChildFrame.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace {

// Icon names of the pane encoding codes 0..7.
const wchar_t* const kEncodingIcons[8] = {L"Ascii_png",      L"Unicode_png",    L"UTF__png", L"MACAscii_png",
                                          L"MACUnicode_png", L"MACUTF__png",    L"OEM_png",  L"EBCDIC_png"};

// The list gets the page as well as its wx parent, because the parent is the panel and not the
// page. Without an application state the font is not measured, and UpdateFontMetrics works with
// what the new list already holds.
CListCtrlText3Ex* MakeList(tdMDIChildFrame* page, wxWindow* parent, int id, uint8_t kind)
{
    auto* list = new CListCtrlText3Ex(page, parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    list->m_nKind = kind;
    if (const tdxAppState* state = tdxGetAppState())
        list->MeasureFont(state->GetTextFont());
    list->UpdateFontMetrics();
    return list;
}

} // namespace

tdxFilePanel::tdxFilePanel(tdMDIChildFrame* page, int pane, const wxString& name, const wxSize& size)
    : wxPanel(page, wxID_ANY, wxDefaultPosition, size, wxBORDER_RAISED | wxTAB_TRAVERSAL, name), m_pPage(page),
      m_nPane(pane)
{
    m_pHeader = new wxPanel(this, wxID_ANY);
    m_pBox = new wxComboBox(m_pHeader, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_DROPDOWN);
    // The tool's ids (34193..34195) lie above the window ids wx allows: the panel knows its pane.
    m_pEncoding = new wxBitmapButton(m_pHeader, wxID_ANY, GetCommandBitmap(kEncodingIcons[0]),
                                     wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    // The tool stays off until EnableEncodingButton turns it on.
    m_pEncoding->Disable();
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(m_pBox, 1, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    bar->Add(m_pEncoding, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    m_pHeader->SetSizer(bar);

    // Values other than 1 and 2 take the third pane's id and kind, while m_nPane keeps the number
    // as it was passed.
    const int id = pane == 1 ? ID_FILE_PANE1 : pane == 2 ? ID_FILE_PANE2 : ID_FILE_PANE3;
    const uint8_t kind = pane == 1 ? PANE_KIND_FILE1 : pane == 2 ? PANE_KIND_FILE2 : PANE_KIND_FILE3;
    m_pList = MakeList(page, this, id, kind);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_pHeader, 0, wxEXPAND);
    column->Add(m_pList, 1, wxEXPAND);
    SetSizer(column);

    // With "/a/x.txt" remembered, deleting the last letter leaves "/a/x.tx" in the box; the two
    // differ, so the memory is cleared and GetPath returns the edited text. The clearing comes
    // before OnAddressChanged so that the page does not read the old path.
    m_pBox->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Typed text is no longer the remembered path.
        if (m_pBox->GetValue() != m_strFullPath)
            m_strFullPath.clear();
        m_pPage->OnAddressChanged();
        event.Skip();
    });
    // The chosen entry is stored before the page is notified, so GetPath already gives the new
    // path. A selection of -1 leaves the path as it was.
    m_pBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        const int index = m_pBox->GetSelection();
        if (index >= 0)
            SetPathValue(GetPathAt(index));
        m_pPage->OnAddressChanged();
        event.Skip();
    });
    m_pEncoding->Bind(wxEVT_BUTTON, &tdxFilePanel::OnEncodingTool, this);
}

void tdxFilePanel::OnEncodingTool(wxCommandEvent& /*event*/)
{
    if (GetPath().empty())
        return;
    // The pointer and the tool's rectangle are both in screen coordinates, and so is the point
    // passed to the page.
    wxPoint point = wxGetMousePosition();
    // A click that came without a pointer (keyboard, simulated) opens at the tool.
    if (!m_pEncoding->GetScreenRect().Contains(point))
        point = m_pEncoding->GetScreenRect().GetBottomLeft();
    m_pPage->OnEncodingButton(m_nPane, point);
}

// An empty path is ignored here and keeps the shown one; SetPathValue with an empty string is the
// way to clear it.
void tdxFilePanel::SetCurrentPath(const wxString& path)
{
    if (!path.empty())
        SetPathValue(path);
}

wxString tdxFilePanel::GetPath() const
{
    return m_strFullPath.empty() ? m_pBox->GetValue() : m_strFullPath;
}

wxString tdxFilePanel::GetShownText() const
{
    return m_pBox->GetValue();
}

void tdxFilePanel::SetPathValue(const wxString& path)
{
    m_strFullPath = path;
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so setting a path from code does not call
    // OnAddressChanged.
    m_pBox->ChangeValue(path);
}

// The match is exact and case-sensitive. InsertPath does not look for duplicates, so the lowest
// matching index is returned.
int tdxFilePanel::FindPath(const wxString& path) const
{
    for (unsigned i = 0; i < m_pBox->GetCount(); ++i)
        if (GetPathAt(int(i)) == path)
            return int(i);
    return -1;
}

// Indexes out of range are ignored, so the -1 of a failed FindPath can be passed straight in.
void tdxFilePanel::DeletePath(int index)
{
    if (index >= 0 && unsigned(index) < m_pBox->GetCount())
        m_pBox->Delete(unsigned(index));
}

int tdxFilePanel::InsertPath(int position, const wxString& path)
{
    if (path.empty())
        return -1;
    // A negative position is raised to 0 before the cast, since as unsigned it would become a huge
    // number and land at the end. With 4 entries, -2 gives 0 and 9 gives 4, which appends.
    const unsigned at = std::min(unsigned(std::max(position, 0)), m_pBox->GetCount());
    const int index = m_pBox->Insert(path, at);
    return index;
}

wxString tdxFilePanel::GetPathAt(int index) const
{
    return index >= 0 && unsigned(index) < m_pBox->GetCount() ? m_pBox->GetString(unsigned(index)) : wxString();
}

int tdxFilePanel::GetSelection() const
{
    return m_pBox->GetSelection();
}

void tdxFilePanel::ClearPaths()
{
    // Clearing a combo box empties its text along with its list, so the text is saved and put
    // back, again without an event. The remembered path is not touched and still fits the text.
    const wxString value = m_pBox->GetValue();
    m_pBox->Clear();
    m_pBox->ChangeValue(value);
}

void tdxFilePanel::SetEncodingIcon(int code)
{
    if (code >= 0 && code <= 7) {
        m_pEncoding->SetBitmap(GetCommandBitmap(kEncodingIcons[code]));
        // The icon name is also the translation key of the tooltip, so renaming an icon changes
        // which translation is found. Codes outside 0 to 7 keep the previous icon and tooltip.
        m_pEncoding->SetToolTip(wxGetTranslation(kEncodingIcons[code]));
    }
}

void tdxFilePanel::EnableEncodingButton(bool enable)
{
    m_pEncoding->Enable(enable);
}

void tdxFilePanel::EnableToolbar(bool enable)
{
    // Disabling the header blocks the box and the encoding tool together, while the list, a
    // sibling of the header, stays usable. The tool's own enabled state is kept for when the
    // header comes back.
    m_pHeader->Enable(enable);
}

tdxDetailPanel::tdxDetailPanel(tdMDIChildFrame* page, int kind, const wxString& name, const wxSize& size)
    : wxPanel(page, wxID_ANY, wxDefaultPosition, size, wxBORDER_RAISED | wxTAB_TRAVERSAL, name)
{
    m_pList = MakeList(page, this, kind == 0 ? ID_DETAIL_PANE1 : ID_DETAIL_PANE2,
                       kind == 0 ? PANE_KIND_DETAIL1 : PANE_KIND_DETAIL2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);
}

tdxMapPanel::tdxMapPanel(tdMDIChildFrame* page, int pane, wxWindowID id, const wxString& name, const wxSize& size)
    : wxPanel(page, id, wxDefaultPosition, size, wxBORDER_RAISED | wxTAB_TRAVERSAL, name)
{
    m_pList = MakeList(page, this, pane == 1 ? ID_MAP_LIST1 : ID_MAP_LIST2, pane == 1 ? PANE_KIND_MAP1 : PANE_KIND_MAP2);
    m_pScaled = new CScaleDiffMap(page, this, pane == 1 ? ID_SCALED_MAP1 : ID_SCALED_MAP2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Both children have the same proportion, and a sizer gives no room to a hidden window, so
    // whichever one is shown fills the panel.
    sizer->Add(m_pList, 1, wxEXPAND);
    sizer->Add(m_pScaled, 1, wxEXPAND);
    SetSizer(sizer);
}
