#pragma once
// The report list of the remote windows: rows drawn on demand from the entries the owner
// hands over in display order (a virtual list), so a folder of any size is shown at once.
// The entry behind each row, its texts and its image come from the rows; texts are made
// the first time a row is drawn and kept until the rows are replaced.
//
// Ownership: the entries belong to the owner and must stay at their addresses until the
// rows are replaced or cleared. GUI thread only.
#include "remote/dialogs/orvPaneLogic.h"

#include <wx/listctrl.h>

#include <vector>

class orvEntryList : public wxListCtrl {
public:
    // Where the date column comes from: the entry's time ("%x %X", remote listings) or its
    // date text (local folders).
    enum class Dates { kTime, kText };
    orvEntryList(wxWindow* parent, wxWindowID id, const wxSize& size, long style, Dates dates,
                 const wxString& name = "listCtrl");

    // Replaces the rows. With keepSelection the entries selected before stay selected in
    // their new rows (no selection events: the selection did not change); otherwise
    // nothing is selected and the list shows its top.
    void SetRows(const std::vector<orv::stListingRow>& rows, bool keepSelection);
    void ClearRows();
    long GetRowCount() const { return static_cast<long>(m_rows.size()); }
    // The entry of a row; null outside the rows.
    orv::NET_FILE_INFO* EntryAt(long row) const;
    // The first row whose name is exactly the text (case counts); -1 when none is.
    long FindRowByText(const wxString& text) const;
    // The row of the entry; -1 when none shows it.
    long FindRowOf(const orv::NET_FILE_INFO* entry) const;
    // The selected rows, top first.
    std::vector<long> SelectedRows() const;
    // A new row on top for an entry that exists only here (a new file or folder being
    // named): size "0" for a file, today's date. Its index (0).
    long InsertTopRow(orv::NET_FILE_INFO* entry, int image);
    void RemoveRow(long row);
    // What the name column shows for the row until the rows are replaced.
    void SetRowLabel(long row, const wxString& text);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    struct stShownRow {
        orv::stListingRow m_row;
        mutable bool m_bTexts = false; // size and date made
        mutable wxString m_strSize, m_strDate;
        bool m_bLabel = false;
        wxString m_strLabel;
    };
    void MakeTexts(const stShownRow& row) const;
    void OnSelection(wxListEvent& event);
    // Selects the rows without telling anyone (the selection is the one already shown).
    void SelectQuietly(const std::vector<long>& rows);

    Dates m_dates;
    std::vector<stShownRow> m_rows;
    bool m_bQuiet = false;
};
