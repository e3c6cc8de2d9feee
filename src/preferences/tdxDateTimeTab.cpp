// The "Set Date/Time Format" tab: the format field with its element menu, the alignment,
// and the preview of now in that format, refreshed by the dialog's timer.
#include "preferences/Configuration.h"
#include "preferences/tdxDateTimeFormat.h"

#include "options/tdxOptions.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Label, inserted code; an empty label is a separator.
struct stElementItem {
    // A negative id is what ElementMenu tests for a separator. Other ids must stay unique over the
    // three tables, 100 to 126 at present, because CodeOfElement returns the first match.
    int m_nId;
    const wchar_t* m_pszLabel;
    // Text that OnInsertFormatElement writes into the format field; null in separator rows.
    const wchar_t* m_pszCode;
};

const stElementItem kTimeElements[] = {
    {100, L"Hour (1-12)         h", L"h"},      {101, L"Hour (01-12)       hh", L"hh"},
    {102, L"Hour (0-23)         H", L"H"},      {103, L"Hour (00-23)       HH", L"HH"},
    {-1, nullptr, nullptr},
    {104, L"Minute (0-59)      m", L"m"},      {105, L"Minute (00-59)    mm", L"mm"},
    {-1, nullptr, nullptr},
    {106, L"Second (0-59)      s", L"s"},      {107, L"Second (00-59)    ss", L"ss"},
    {-1, nullptr, nullptr},
    {108, L"A/P                        t", L"t"}, {109, L"AM/PM                  tt", L"tt"},
};
const stElementItem kDateElements[] = {
    {110, L"Day                              d", L"d"},
    {111, L"Day (2 digits)              dd", L"dd"},
    {112, L"Day Name (abbr.)       ddd", L"ddd"},
    {113, L"Day Name (full)          dddd", L"dddd"},
    {-1, nullptr, nullptr},
    {114, L"Month                          M", L"M"},
    {115, L"Month (2 digits)          MM", L"MM"},
    {116, L"Month Name (abbr.)    MMM", L"MMM"},
    {117, L"Month Name (full)       MMMM", L"MMMM"},
    {-1, nullptr, nullptr},
    {118, L"Year (2 digits)               yy", L"yy"},
    {119, L"Year (4 digits)               yyyy", L"yyyy"},
    {-1, nullptr, nullptr},
    {120, L"Day of Year                   D", L"D"},
    {121, L"Day of Year (3 digits)    DDD", L"DDD"},
    {122, L"Week Number                w", L"w"},
    {123, L"Week Number (2 digits) ww", L"ww"},
};
const stElementItem kTopElements[] = {
    {124, L"Separator (space)  ~", L"~"},
    {125, L"Date Separator ", L"/"},
    {126, L"Time Separator", L":"},
};

// Searches the three tables in turn. An id found in none of them gives null, and so does -1, since
// the separator rows hold a null code; the caller has to test for it.
const wchar_t* CodeOfElement(int id)
{
    for (const stElementItem& item : kTimeElements)
        if (item.m_nId == id)
            return item.m_pszCode;
    for (const stElementItem& item : kDateElements)
        if (item.m_nId == id)
            return item.m_pszCode;
    for (const stElementItem& item : kTopElements)
        if (item.m_nId == id)
            return item.m_pszCode;
    return nullptr;
}

// Taking the array by reference keeps its length N, which the range loop needs; a plain pointer
// would lose it. The new menu belongs to the caller until AppendSubMenu hands it to a parent menu.
template <size_t N>
wxMenu* ElementMenu(const stElementItem (&items)[N])
{
    auto* menu = new wxMenu;
    for (const stElementItem& item : items) {
        if (item.m_nId < 0)
            menu->AppendSeparator();
        else
            menu->Append(item.m_nId, wxGetTranslation(item.m_pszLabel));
    }
    return menu;
}

// Written into the field by OnRestoreSystemFormat. kDefaultFormat, which lacks the "tt", only
// stands in for an empty field in the preview and is never put into the field.
const wchar_t* const kSystemFormat = L"ddd MMM dd hh:mm:ss tt yyyy";
const wchar_t* const kDefaultFormat = L"ddd MMM dd hh:mm:ss yyyy";

} // namespace

// The tab must already have its sizer, as the controls are added to it straight away.
void Configuration::CreateDateTimeTab(wxPanel* tab)
{
    wxSizer* s = tab->GetSizer();
    s->Add(new wxStaticText(tab, wxID_STATIC, _("Format string:")), 0, wxALL, 5);
    m_txtFormat = m_bindings.Bind(new wxTextCtrl(tab, ID_FORMAT, wxEmptyString), &tdxOptions::m_strDateAndTimeFormat);
    s->Add(m_txtFormat, 0, wxEXPAND | wxALL, 5);
    auto* group = new wxStaticBoxSizer(new wxStaticBox(tab, wxID_ANY, _("Alignment")), wxVERTICAL);
    s->Add(group, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(1, 3, 0, 160);
    group->Add(grid, 0, wxALL, 5);
    wxWindow* box = group->GetStaticBox();
    // wxRB_GROUP on the first button starts the group and the next two join it, so their order of
    // creation matters.
    m_rbLeft = new wxRadioButton(box, 10083, _("Left"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_rbCenter = new wxRadioButton(box, 10084, _("Center"));
    m_rbRight = new wxRadioButton(box, 10085, _("Right"));
    for (wxRadioButton* b : {m_rbLeft, m_rbCenter, m_rbRight})
        grid->Add(b, 0, wxALL, 5);
    m_rbLeft->SetValue(true);
    // This ties the buttons to the stored option. The preview reads the buttons themselves, so it
    // follows a choice that is not stored yet.
    m_bindings.Bind({m_rbLeft, m_rbCenter, m_rbRight}, &tdxOptions::m_nDateTimeAlignment);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxButton(tab, ID_FORMAT_ELEMENTS, _("Format Elements...")), 1, wxALL, 5);
    row->Add(30, 5);
    row->Add(new wxButton(tab, ID_RESTORE_FORMAT, _("Restore System Format")), 1, wxALL, 5);
    s->Add(new wxStaticText(tab, wxID_STATIC, _("Result string:")), 0, wxALL, 5);
    m_txtResult = new wxTextCtrl(tab, ID_FORMAT_RESULT, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_READONLY | wxTE_RICH);
    s->Add(m_txtResult, 0, wxEXPAND | wxALL, 5);
}

// Alignment is done with leading spaces. Blanks typed at either end are trimmed first, or they
// would shift the text; left alignment then needs no measuring.
wxString Configuration::AlignDateTimeText(const wxString& text, int alignment)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (alignment == -1)
        return trimmed;
    // Measured in the result field's own font, since the widths of text and space must match what
    // that field draws.
    wxClientDC dc(m_txtResult);
    dc.SetFont(m_txtResult->GetFont());
    const wxString space = wxGetTranslation(L" ");
    const int n = tdxpref::AlignmentSpaces(alignment, m_txtResult->GetSize().GetWidth(),
                                           dc.GetTextExtent(trimmed).GetWidth(),
                                           dc.GetTextExtent(space).GetWidth());
    // The cast relies on AlignmentSpaces never returning a negative count, which would become a
    // huge length here.
    return wxString(L' ', size_t(n)) + trimmed;
}

// The caller's string is overwritten with the expanded text, so callers pass a local copy of the
// field's value. m_clock, when set, supplies the time instead of the system clock.
void Configuration::FormatDateTime(wxString& format, int alignment)
{
    tdxpref::ExpandDateTimeFormat(format, m_clock ? m_clock() : wxDateTime::Now());
    // An empty expansion leaves the previous result on show. ChangeValue raises no text event,
    // unlike SetValue.
    if (!format.empty() && m_txtResult)
        m_txtResult->ChangeValue(AlignDateTimeText(format, alignment));
}

void Configuration::UpdateFormatPreview()
{
    wxString format = m_txtFormat->GetValue();
    // Neither Left nor Center set counts as right, 1.
    const int alignment = m_rbLeft->GetValue() ? -1 : m_rbCenter->GetValue() ? 0 : 1;
    if (format.empty())
        format = kDefaultFormat;
    FormatDateTime(format, alignment);
}

// Each tick formats the time afresh, which also brings in a changed alignment.
void Configuration::OnTimer(wxTimerEvent&) { UpdateFormatPreview(); }

// Shows the typed format at once, flush left; the next timer tick applies the chosen alignment,
// and the default format if the field is empty.
void Configuration::OnFormatStringChanged(wxCommandEvent& event)
{
    wxString format = m_txtFormat->GetValue();
    FormatDateTime(format, -1);
    event.Skip();
}

// Nothing to do here: UpdateFormatPreview reads the buttons on the next tick.
void Configuration::OnAlignment(wxCommandEvent& event) { event.Skip(); }

void Configuration::OnFormatElements(wxCommandEvent& event)
{
    wxMenu menu;
    menu.AppendSubMenu(ElementMenu(kTimeElements), _("Time Element"));
    menu.AppendSubMenu(ElementMenu(kDateElements), _("Date Element"));
    menu.AppendSeparator();
    for (const stElementItem& item : kTopElements)
        menu.Append(item.m_nId, wxGetTranslation(item.m_pszLabel));
    // PopupMenu returns once the menu is closed, so the menu can live on the stack; its destructor
    // also deletes the two submenus it owns.
    PopupMenu(&menu);
    event.Skip();
}

void Configuration::OnInsertFormatElement(wxCommandEvent& event)
{
    // Ids outside the element tables write nothing and just pass on. WriteText inserts at the
    // caret, leaving the rest of the format in place.
    if (const wchar_t* code = CodeOfElement(event.GetId()))
        m_txtFormat->WriteText(wxGetTranslation(code));
    event.Skip();
}

void Configuration::OnRestoreSystemFormat(wxCommandEvent& event)
{
    m_txtFormat->Clear();
    m_txtFormat->SetValue(kSystemFormat);
    event.Skip();
}
