/*
 * Backs a virtual list control with a vector of rows and keeps the two in step: the control holds
 * the item count, focus and selection by index, and asks OnGetItemText and OnGetItemImage what a
 * row shows while it paints. Changes to the rows go to the vector first and to the control after.
 * Where rows are replaced or pushed down, the selection is read, cleared and set again at the new
 * indices, with m_bQuiet raised so that OnSelection keeps those events from the owner.
 */
#include "remote/dialogs/orvEntryList.h"

#include <wx/datetime.h>
#include <wx/imaglist.h>

#include <unordered_set>

orvEntryList::orvEntryList(wxWindow* parent, wxWindowID id, const wxSize& size, long style,
                           Dates dates, const wxString& name)
    : wxListCtrl(parent, id, wxDefaultPosition, size, style | wxLC_REPORT | wxLC_VIRTUAL,
                 wxDefaultValidator, name),
      m_dates(dates)
{
    // The list's own handlers see its events before the window that holds it.
    Bind(wxEVT_LIST_ITEM_SELECTED, &orvEntryList::OnSelection, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &orvEntryList::OnSelection, this);
}

// Skipping passes the event on to the next handler; while m_bQuiet is set it ends here, so the
// owner sees no change.
void orvEntryList::OnSelection(wxListEvent& event)
{
    if (!m_bQuiet)
        event.Skip();
}

void orvEntryList::SelectQuietly(const std::vector<long>& rows)
{
    m_bQuiet = true;
    for (long row : rows)
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_bQuiet = false;
}

// Selected entries are remembered by address and merely compared, so one rebuilt at another
// address comes back unselected. The selection must be read before m_rows is cleared, since the
// control's indices refer to the old rows.
void orvEntryList::SetRows(const std::vector<orv::stListingRow>& rows, bool keepSelection)
{
    std::unordered_set<const orv::NET_FILE_INFO*> selected;
    if (keepSelection)
        for (long row : SelectedRows())
            selected.insert(m_rows[row].m_row.m_pEntry);
    // A virtual list keeps its selection by index: the old indices mean nothing now.
    if (GetItemCount() > 0) {
        m_bQuiet = true;
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        m_bQuiet = false;
    }
    m_rows.clear();
    m_rows.reserve(rows.size());
    std::vector<long> reselect;
    for (const orv::stListingRow& row : rows) {
        if (!selected.empty() && selected.count(row.m_pEntry))
            reselect.push_back(static_cast<long>(m_rows.size()));
        stShownRow shown;
        shown.m_row = row;
        m_rows.push_back(std::move(shown));
    }
    // The count comes before the selection, which needs indices the control already knows.
    SetItemCount(static_cast<long>(m_rows.size()));
    SelectQuietly(reselect);
    if (!reselect.empty()) {
        // The keys go on from the selected entry, not from the row number it had.
        m_bQuiet = true;
        SetItemState(reselect.front(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        m_bQuiet = false;
        EnsureVisible(reselect.front());
    }
    else if (!m_rows.empty())
        EnsureVisible(0);
    Refresh();
}

void orvEntryList::ClearRows() { SetRows({}, false); }

orv::NET_FILE_INFO* orvEntryList::EntryAt(long row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[row].m_row.m_pEntry : nullptr;
}

long orvEntryList::FindRowByText(const wxString& text) const
{
    if (text.empty())
        return -1;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        // Searches what the name column shows: a row relabelled from a.txt to b.txt is found as
        // b.txt and no longer as a.txt.
        const stShownRow& shown = m_rows[row];
        if (shown.m_bLabel ? shown.m_strLabel == text
                           : orv::ShownName(shown.m_row.m_pEntry->m_strName) == text)
            return static_cast<long>(row);
    }
    return -1;
}

long orvEntryList::FindRowOf(const orv::NET_FILE_INFO* entry) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].m_row.m_pEntry == entry)
            return static_cast<long>(row);
    return -1;
}

std::vector<long> orvEntryList::SelectedRows() const
{
    std::vector<long> rows;
    // An index beyond m_rows is dropped, so callers can index the vector with the result.
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (row < GetRowCount())
            rows.push_back(row);
    return rows;
}

long orvEntryList::InsertTopRow(orv::NET_FILE_INFO* entry, int image)
{
    // The rows below move down by one: so does their selection.
    std::vector<long> selected = SelectedRows();
    if (!selected.empty()) {
        m_bQuiet = true;
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        m_bQuiet = false;
    }
    stShownRow shown;
    shown.m_row = {entry, image};
    // Marks the texts as made, or MakeTexts would replace the size and date set here with the
    // entry's own at the first drawing.
    shown.m_bTexts = true;
    if (entry->m_nKind != orv::KindFolder)
        shown.m_strSize = wxString::Format("%lld", 0LL);
    shown.m_strDate = wxDateTime::Now().Format("%x");
    m_rows.insert(m_rows.begin(), std::move(shown));
    SetItemCount(GetRowCount());
    // With rows 0 and 3 selected, 1 and 4 are selected afterwards and the new row is not.
    for (long& row : selected)
        ++row;
    SelectQuietly(selected);
    EnsureVisible(0);
    Refresh();
    return 0;
}

void orvEntryList::RemoveRow(long row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // Erased first, so a draw request during DeleteItem already finds the shorter vector.
    m_rows.erase(m_rows.begin() + row);
    // The control moves the selection of the rows below up by one.
    DeleteItem(row);
    Refresh();
}

void orvEntryList::SetRowLabel(long row, const wxString& text)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows[row].m_bLabel = true;
    m_rows[row].m_strLabel = text;
    RefreshItem(row);
}

// Fills the mutable cache at the first request for size or date. Name and type are read from the
// entry at each drawing, so a later change of the entry shows there but not in the cached texts.
void orvEntryList::MakeTexts(const stShownRow& row) const
{
    if (row.m_bTexts)
        return;
    const orv::NET_FILE_INFO& entry = *row.m_row.m_pEntry;
    row.m_strSize = orv::FormatEntrySize(entry);
    row.m_strDate = m_dates == Dates::kTime ? orv::FormatEntryTime(entry) : entry.m_strDate;
    row.m_bTexts = true;
}

wxString orvEntryList::OnGetItemText(long item, long column) const
{
    if (item < 0 || item >= GetRowCount())
        return wxString();
    const stShownRow& row = m_rows[item];
    switch (column) {
    case 0: return row.m_bLabel ? row.m_strLabel : orv::ShownName(row.m_row.m_pEntry->m_strName);
    case 1: MakeTexts(row); return row.m_strSize;
    case 2: MakeTexts(row); return row.m_strDate;
    case 3: return row.m_row.m_pEntry->m_strType;
    default: return wxString();
    }
}

int orvEntryList::OnGetItemImage(long item) const
{
    if (item < 0 || item >= GetRowCount())
        return -1;
    // Drawing an image the list does not hold asserts.
    const wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL);
    const int image = m_rows[item].m_row.m_nImage;
    // With no image list, or an index past its end, the row is drawn without an image; -1 passes
    // the comparison unchanged.
    return images && image < images->GetImageCount() ? image : -1;
}
