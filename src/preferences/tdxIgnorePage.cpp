// The Ignore Options page: what text and folder compares disregard. The patterns are
// stored as typed; the two line counts by their leading number, negatives included.
#include "preferences/Configuration.h"
#include "preferences/tdxPrefsControls.h"

#include "options/tdxOptions.h"

#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

// Both panels must already have their sizers. The text panel is filled first, then s is switched
// to the folder panel.
void Configuration::CreateIgnorePage(wxPanel* text, wxPanel* folder)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* s = text->GetSizer();
    auto* checks = new wxFlexGridSizer(2, 2, 1, 80);
    s->Add(checks, 0, wxEXPAND | wxALL, 5);
    // Bind hands back the control it was given, so a box can be created, bound and placed in one
    // expression. The grid fills row by row: blank lines and case first, then white space and line
    // terminators.
    checks->Add(b.Bind(new wxCheckBox(text, 10028, _("Ignore &blank lines")), &tdxOptions::m_bIgnoreBlankLinesWhileComparing),
                0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    checks->Add(b.Bind(new wxCheckBox(text, 10029, _("&Ignore case")), &tdxOptions::m_bIgnoreCaseWhileComparingText), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
    checks->Add(b.Bind(new wxCheckBox(text, 10030, _("Ignore &white space")), &tdxOptions::m_bIgnoreWhiteSpacesWhileComparing),
                0, wxALIGN_CENTER | wxALL, 5);
    checks->Add(b.Bind(new wxCheckBox(text, 10031, _("Ignore &line terminators")),
                       &tdxOptions::m_bIgnoreLineTerminatorInTextCompare),
                0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);

    // A group of labelled boxes, right-aligned in a grid of two columns.
    auto group = [&](const wxString& title, int rows) {
        // Gives back the static box as parent for the fields and the grid that places them. Using
        // the box as parent keeps the fields inside it in the window tree as well as on screen.
        auto* box = new wxStaticBoxSizer(new wxStaticBox(text, wxID_ANY, title), wxVERTICAL);
        s->Add(box, 0, wxEXPAND | wxALL, 5);
        // Rows must match the number of addBox calls, as each call fills two cells: three pattern
        // fields take 6 cells, 3 rows of 2.
        auto* grid = new wxFlexGridSizer(rows, 2, 0, 10);
        box->Add(grid, 0, wxALIGN_RIGHT | wxALL, 5);
        return std::make_pair(box->GetStaticBox(), grid);
    };
    // Adds the label before the field, so that they land in the left and right column of the same
    // row, and returns the field for binding.
    auto addBox = [](wxWindow* parent, wxSizer* grid, const wxString& label, int id, int width,
                     const wxString& initial) {
        grid->Add(new wxStaticText(parent, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);
        auto* box = new wxTextCtrl(parent, id, initial, wxDefaultPosition, wxSize(width, -1));
        grid->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);
        return box;
    };
    auto [lines, linesGrid] = group(_("Ignore lines which:"), 3);
    b.Bind(addBox(lines, linesGrid, _("...begin with:"), 10032, 200, wxEmptyString),
           &tdxOptions::m_strIgnoreLinesStartingWith);
    b.Bind(addBox(lines, linesGrid, _("...contain:"), 10033, 200, wxEmptyString),
           &tdxOptions::m_strIgnoreLinesWhichContain);
    b.Bind(addBox(lines, linesGrid, _("...end with:"), 10034, 200, wxEmptyString),
           &tdxOptions::m_strIgnoreLinesWhichEndWith);
    auto [counts, countsGrid] = group(_("Ignore a defined number of lines:"), 2);
    // BindNumber rather than Bind, because the option is a number while the field holds text. The
    // field shows 0 until a value is loaded.
    m_txtFirstLines = b.BindNumber(addBox(counts, countsGrid, _("At the beginning of file:"), ID_IGNORE_FIRST, 170, L"0"),
                                   &tdxOptions::m_nIgnoreFirstLines);
    m_txtLastLines = b.BindNumber(addBox(counts, countsGrid, _("At the end of file:"), ID_IGNORE_LAST, 170, L"0"),
                                  &tdxOptions::m_nIgnoreLastLines);

    // The group lambda captured s by reference, so calling it below this line would place a box
    // whose parent is the text panel into the folder panel's sizer. New text groups belong above.
    s = folder->GetSizer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxStaticText(folder, wxID_STATIC, _("Ignore folders/file types")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Proportion 1 gives the field all the width the label leaves.
    row->Add(b.Bind(new wxTextCtrl(folder, 10038, wxEmptyString), &tdxOptions::m_strIgnoreFoldersFileTypes), 1,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    b.Bind(tdxAddPrefsCheck(folder, s, 10039, _("Ignore timestamp differences")), &tdxOptions::m_bIgnoreTimestampDifferences);
}
