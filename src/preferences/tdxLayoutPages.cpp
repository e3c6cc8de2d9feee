// The Application Layout, Backup & Save and Toolbars/Menus pages: switches of the main
// window and its pages, the backup switches and the report's output format, and two
// customising buttons that do nothing in this edition.
#include "preferences/Configuration.h"
#include "preferences/tdxPrefsControls.h"

#include "options/tdxOptions.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/radiobox.h>

// Each function here fills a panel that already exists: it takes the panel's sizer, so that must
// be set first, and adds controls from top to bottom. A control that edits an option is bound in
// the statement that makes it, which puts its row into m_bindings; the values move later, when
// that table is loaded or stored. The toolbars page adds no rows, as its two buttons edit no
// option.
void Configuration::CreateLayoutPage(wxPanel* page)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* s = page->GetSizer();
    b.Bind(tdxAddPrefsCheck(page, s, 10090, _("Show progress")), &tdxOptions::m_bShowProgressWhileComparingFiles);
    b.Bind(tdxAddPrefsCheck(page, s, 10091, _("Move to first difference after compare")),
           &tdxOptions::m_bMoveToFirstDifferenceAfterComparing);
    b.Bind(tdxAddPrefsCheck(page, s, 10092, _("Move to next difference after merge")),
           &tdxOptions::m_bMoveToNextDifferenceAfterCompare);
    b.Bind(tdxAddPrefsCheck(page, s, 10093, _("Scan on refresh only")), &tdxOptions::m_bScanOnRefreshOnly);
    b.Bind(tdxAddPrefsCheck(page, s, 10094, _("Show session tabs at the top")), &tdxOptions::m_bShowSessionsTabOnTop);
    b.Bind(tdxAddPrefsCheck(page, s, 10095, _("Always display Output Window")), &tdxOptions::m_bAlwaysDisplayOutputWindow);
    b.Bind(tdxAddPrefsCheck(page, s, 10096, _("Append summary to Output Window")),
           &tdxOptions::m_bAppendSummaryToOutputWindow);
}

void Configuration::CreateBackupPage(wxPanel* page)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* s = page->GetSizer();
    b.Bind(tdxAddPrefsCheck(page, s, 10102, _("Save result in Unicode")), &tdxOptions::m_bSaveResultInUnicode);
    b.Bind(tdxAddPrefsCheck(page, s, 10103, _("Create backup copy")), &tdxOptions::m_bCreateBackupCopyOfFile);
    b.Bind(tdxAddPrefsCheck(page, s, 10104, _("Create backup copy of zip archives")),
           &tdxOptions::m_bCreateBackupCopyOfZipArchive);
    s->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The order of these texts fixes the meaning of the stored number: the index of the chosen
    // item goes into m_nOutputFormat, 0 for side by side up to 3 for all frames. Moving an item
    // would change what existing values select.
    const wxString formats[] = {_("&Side by side result"), _("&Differences in context result"),
                                _("&Display result for one frame only"), _("&Display results for all frames")};
    auto* output = new wxRadioBox(page, 10105, _("Output formats"), wxDefaultPosition, wxSize(400, 130), 4, formats,
                                  4, wxRA_SPECIFY_ROWS);
    // Bind returns the box it was given, so the box can be bound and placed in one statement. With
    // proportion 1 it takes the spare height of the page.
    s->Add(b.Bind(output, &tdxOptions::m_nOutputFormat), 1, wxALL, 10);
    s->Add(5, 140, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void Configuration::CreateToolbarsPage(wxPanel* page)
{
    // Both buttons have proportion 1 and so share the spare width; the fixed gap of 25 between
    // them does not grow.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    page->GetSizer()->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxButton(page, 10107, _("&Customize Toolbars")), 1, wxALL, 5);
    row->Add(25, 5);
    row->Add(new wxButton(page, 10108, _("Customize &Menus")), 1, wxALL, 5);
}
