// The page's external editor: the compared files in the installed editor.
#include "document/tdMDIChildFrame.h"
#include "document/tdxEditorLauncher.h"

void tdMDIChildFrame::EditInQuillon()
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return;
    // The checked path is the one started: a program of that name elsewhere on the search
    // path never runs in its place.
    const wxString program = tdxEditorLauncher::FindProgram(tdxEditorLauncher::Candidates());
    const int mode = session->GetCompareMode();
    if (program.empty() || (mode != 3 && mode != 4))
        return;
    std::vector<wxString> paths{session->GetPath(1), session->GetPath(2)};
    if (mode == 4)
        paths.emplace_back(session->GetPath(3));
    tdxEditorLauncher::Start(program, paths);
}
