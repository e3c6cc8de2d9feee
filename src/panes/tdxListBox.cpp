#include "panes/tdxListBox.h"

#include "options/tdxOptions.h"
#include "panes/tdxOutputRecords.h"
#include "panes/tdxPanesText.h"

#include <wx/arrstr.h>
#include <wx/tokenzr.h>
#include <wx/wupdlock.h>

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
    const unsigned first = GetCount();
    wxArrayString items;
    items.reserve(lines.size());
    for (const wxString& line : lines)
        items.push_back(line);
    Append(items);
    const int last = static_cast<int>(GetCount()) - 1;
    if (attach)
        for (unsigned n = first; n <= static_cast<unsigned>(last); ++n)
            SetClientObject(n, new OUTWINSTRUCT(*pRecord));
    if (options.m_bActiveOut)
        EnsureVisible(last);
    return last;
}
