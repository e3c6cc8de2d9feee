// The page's external editor: the compared files in the editor, or why not.
#include "document/tdMDIChildFrame.h"
#include "document/tdxEditorLauncher.h"
#include "document/tdxPageModals.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

void tdMDIChildFrame::EditInQuillon()
{
    tdSessionDetails* session = GetSessionRecord();
    const int mode = session ? session->GetCompareMode() : -1;
    if (mode != 3 && mode != 4)
        return;
    // The path found is the one started: a program of that name elsewhere never runs in its
    // place.
    // One of the name that is there but cannot run is told with the system's reason, not as
    // missing.
    tdxEditorLauncher::stUnusable unusable;
    const wxString program = tdxEditorLauncher::FindEditor(&unusable);
    if (program.empty()) {
        const wxString text = unusable.m_strPath.empty()
                                  ? tdxEditorLauncher::NotFoundText()
                                  : tdxEditorLauncher::NotStartedText(unusable.m_strPath, unusable.m_nError);
        tdxPageModals().Message(this, text, _("Tandemix Mevo"), wxOK | wxICON_ERROR);
        return;
    }
    std::vector<wxString> paths{session->GetPath(1), session->GetPath(2)};
    if (mode == 4)
        paths.emplace_back(session->GetPath(3));
    if (const int error = tdxEditorLauncher::WhyNotRunnable(program); error != 0)
        tdxPageModals().Message(this, tdxEditorLauncher::NotStartedText(program, error), _("Tandemix Mevo"),
                                wxOK | wxICON_ERROR);
    else if (!tdxEditorLauncher::Start(program, paths))
        tdxPageModals().Message(this, tdxEditorLauncher::NotStartedText(program), _("Tandemix Mevo"),
                                wxOK | wxICON_ERROR);
}
