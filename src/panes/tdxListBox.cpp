/*
 * Turns blocks of text into rows of a list and offers Ctrl keys to the menu bar before the list
 * sees them. OutputBlockLines splits a block, and AddTextBlock appends the result in one insertion
 * and gives the new rows their copies of the record. On the key side, RunMenuKey searches the
 * menus of the enclosing frame, and a key that runs no entry goes on to the list's own handling.
 */
#include "panes/tdxListBox.h"

#include "options/tdxOptions.h"
#include "panes/tdxOutputRecords.h"
#include "panes/tdxPanesText.h"

#include <wx/accel.h>
#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>
#include <wx/wupdlock.h>

#include <memory>

stOutputListOptions OutputListOptionsFromSettings()
{
    const tdxOptions* options = tdxOptions::Get();
    stOutputListOptions out;
    out.m_bAppend = options->m_bAppendSummaryToOutputWindow;
    out.m_bActiveOut = options->m_bActiveOut;
    return out;
}

wxString OutputSeparator()
{
    return tdxTr(wxS("\n\n=============================\n"));
}

std::vector<wxString> OutputBlockLines(const wxString& text, bool bNoSeparator, bool bAppend)
{
    // The separator comes to a single row, since its line feeds are dropped with the other empty
    // lines: "a\r\n\nb" gives "a" and "b", and with the separator the "=" row before them.
    const wxString work = (!bAppend || bNoSeparator) ? text : OutputSeparator() + text;
    std::vector<wxString> lines;
    // Both delimiters are white space, so the default mode drops empty lines.
    wxStringTokenizer tokens(work, wxS("\n\r"), wxTOKEN_DEFAULT);
    while (tokens.HasMoreTokens())
        lines.push_back(tokens.GetNextToken());
    return lines;
}

tdxListBox::tdxListBox(wxWindow* pParent, wxWindowID nId, const wxPoint& pos, const wxSize& size, long style)
    : wxListBox(pParent, nId, pos, size, 0, nullptr, style)
{
    Bind(wxEVT_LISTBOX_DCLICK, &tdxListBox::OnDoubleClick, this);
    Bind(wxEVT_KEY_DOWN, &tdxListBox::OnKeyDown, this);
}

namespace {

// Searches depth first, so the first entry in menu order wins when two carry the same key. The
// flags must match exactly: Ctrl+Shift+F does not find an entry for Ctrl+F.
wxMenuItem* FindKeyItem(wxMenu* pMenu, int nFlags, int nCode)
{
    for (wxMenuItem* item : pMenu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            if (wxMenuItem* found = FindKeyItem(item->GetSubMenu(), nFlags, nCode))
                return found;
            continue;
        }
        // GetAccel hands over a new object that the caller must delete, or null for an item
        // without a key.
        const std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        if (key && key->GetFlags() == nFlags && key->GetKeyCode() == nCode)
            return item;
    }
    return nullptr;
}

} // namespace

bool RunMenuKey(wxWindow* pFrom, const wxKeyEvent& event)
{
    if (!event.ControlDown())
        return false;
    auto* frame = wxDynamicCast(wxGetTopLevelParent(pFrom), wxFrame);
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar)
        return false;
    int flags = wxACCEL_CTRL;
    if (event.AltDown())
        flags |= wxACCEL_ALT;
    if (event.ShiftDown())
        flags |= wxACCEL_SHIFT;
    const int code = event.GetKeyCode();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        wxMenuItem* item = FindKeyItem(bar->GetMenu(i), flags, code);
        if (!item)
            continue;
        // A disabled entry ends the search, and the key falls back to the list.
        if (!item->IsEnabled() || !bar->IsEnabledTop(i))
            return false;
        // SendEvent does not toggle the item itself, so the check mark is changed first and the
        // new state sent along; -1 stands for an item that cannot be checked.
        int checked = -1;
        if (item->IsCheckable()) {
            item->Check(!item->IsChecked());
            checked = item->IsChecked() ? 1 : 0;
        }
        item->GetMenu()->SendEvent(item->GetId(), checked);
        return true;
    }
    return false;
}

void tdxListBox::OnKeyDown(wxKeyEvent& event)
{
    // The list's own bindings (Ctrl+P and Ctrl+N move in it, Ctrl+F searches it) would be
    // seen before the window's menu keys, and the list is where the focus rests after a
    // compare: a key a menu entry carries runs the entry's command.
    if (!RunMenuKey(this, event))
        event.Skip();
}

int tdxListBox::AddTextBlock(const wxString& text, const OUTWINSTRUCT* pRecord, bool bNoSeparator)
{
    return AddTextBlock(text, pRecord, bNoSeparator, OutputListOptionsFromSettings());
}

int tdxListBox::AddTextBlock(const wxString& text, const OUTWINSTRUCT* pRecord, bool bNoSeparator,
                             const stOutputListOptions& options)
{
    if (!options.m_bAppend)
        Clear();
    const std::vector<wxString> lines = OutputBlockLines(text, bNoSeparator, options.m_bAppend);
    if (lines.empty())
        return 0;
    const bool attach = pRecord && (pRecord->m_nFlags & OUTWINSTRUCT::kAttachToLine) != 0;
    // One insertion and one scroll to the last line show what scrolling to each line
    // would, without a layout per line.
    wxWindowUpdateLocker freeze(this);
    // With 4 rows present and 3 lines added, first is 4 and last is 6. This numbering needs a list
    // without wxLB_SORT, where new rows go to the end.
    const unsigned first = GetCount();
    wxArrayString items;
    items.reserve(lines.size());
    for (const wxString& line : lines)
        items.push_back(line);
    Append(items);
    const int last = static_cast<int>(GetCount()) - 1;
    // The list owns and deletes the client object of each row, so rows cannot share one or hold
    // the caller's record.
    if (attach)
        for (unsigned n = first; n <= static_cast<unsigned>(last); ++n)
            SetClientObject(n, new OUTWINSTRUCT(*pRecord));
    if (options.m_bActiveOut)
        EnsureVisible(last);
    return last;
}
