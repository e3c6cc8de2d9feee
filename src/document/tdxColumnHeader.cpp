/*
 * Forwards a pane header's calls to one panel's path box, or to the panel itself for the encoding
 * icon, its button and the toolbar. Nothing is cached: path calls fetch the box anew through Box,
 * so answers follow its present state. Without a panel or box, queries give an empty string, -1 or
 * false, and changes do nothing.
 */
#include "document/tdxColumnHeader.h"

#include "app/tdxPathUtils.h"

#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

namespace {

tdxComboBox* Box(tdxTextCompareFrm* panel)
{
    return panel ? panel->GetPathBox() : nullptr;
}

} // namespace

wxString tdxColumnHeader::GetPath() const
{
    tdxComboBox* box = Box(m_pPanel);
    return box ? box->GetPath() : wxString();
}

// Gives the full path when the box's text is just a form of it; other text comes back as it
// stands.
wxString tdxColumnHeader::GetShownText() const
{
    tdxComboBox* box = Box(m_pPanel);
    if (!box)
        return wxString();
    // A shortened form may cut into the file's name to fit the box: the name is the path's.
    const wxString shown = box->GetValue();
    const wxString path = box->GetPath();
    const wxString named = tdxapp::OneLineName(path); // as the box shows a path
    return tdxapp::IsAbbreviationOf(shown, path) || shown == named || tdxapp::IsAbbreviationOf(shown, named) ? path
                                                                                                             : shown;
}

void tdxColumnHeader::SetPathValue(const wxString& path)
{
    if (tdxComboBox* box = Box(m_pPanel))
        box->SetPathValue(path, path, true);
}

void tdxColumnHeader::MarkRefused(const wxString& path)
{
    if (tdxComboBox* box = Box(m_pPanel))
        box->MarkRefused(path);
}

bool tdxColumnHeader::IsRefused() const
{
    tdxComboBox* box = Box(m_pPanel);
    return box && box->IsRefused();
}

// Compares whole strings; of duplicates the lowest index wins.
int tdxColumnHeader::FindPath(const wxString& path) const
{
    tdxComboBox* box = Box(m_pPanel);
    for (unsigned i = 0; box && i < box->GetCount(); ++i)
        if (box->GetItemPath(i) == path)
            return int(i);
    return -1;
}

// An index out of range is ignored, so FindPath's -1 can be passed straight in.
void tdxColumnHeader::DeletePath(int index)
{
    tdxComboBox* box = Box(m_pPanel);
    if (box && index >= 0 && unsigned(index) < box->GetCount())
        box->Delete(unsigned(index));
}

int tdxColumnHeader::InsertPath(int position, const wxString& path)
{
    tdxComboBox* box = Box(m_pPanel);
    if (!box || path.empty())
        return -1;
    // Clamped to the list: with 3 entries, position 9 becomes 3 (append) and -2 becomes 0.
    const int at = std::min(std::max(position, 0), int(box->GetCount()));
    return box->InsertPath(at, path.wc_str());
}

wxString tdxColumnHeader::GetPathAt(int index) const
{
    tdxComboBox* box = Box(m_pPanel);
    if (!box || index < 0 || unsigned(index) >= box->GetCount())
        return wxString();
    const wxString full = box->GetItemPath(unsigned(index));
    return full.empty() ? box->GetString(unsigned(index)) : full;
}

int tdxColumnHeader::GetSelection() const
{
    tdxComboBox* box = Box(m_pPanel);
    return box ? box->GetSelection() : -1;
}

void tdxColumnHeader::ClearPaths()
{
    tdxComboBox* box = Box(m_pPanel);
    if (!box)
        return;
    // Both are read before Clear and put back after it, so emptying the list keeps the field's
    // path and text.
    const wxString full = box->GetPath();
    const wxString shown = box->GetValue();
    box->Clear();
    box->SetPathValue(full, shown, false);
}

void tdxColumnHeader::SetEncodingIcon(int code)
{
    if (m_pPanel)
        m_pPanel->SetEncodingIcon(code);
}

void tdxColumnHeader::EnableEncodingButton(bool enable)
{
    if (m_pPanel)
        m_pPanel->EnableEncodingButton(enable);
}

void tdxColumnHeader::EnableToolbar(bool enable)
{
    // The panel's call has the opposite sense: enabling passes false.
    if (m_pPanel)
        m_pPanel->HoldFileTools(!enable);
}
