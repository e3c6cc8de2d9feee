#include "app/tdxFileDialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace tdxapp {

namespace {

std::function<void(wxFileDialog&)>& DialogHook()
{
    static std::function<void(wxFileDialog&)> hook;
    return hook;
}

} // namespace

void SetFileDialogHook(std::function<void(wxFileDialog&)> hook)
{
    DialogHook() = std::move(hook);
}

stOpenDialogSetup MakeOpenDialogSetup(int pane, const wxString& startPath)
{
    stOpenDialogSetup setup;
    switch (pane) {
    case 1: setup.m_strTitle = _("Open First File"); break;
    case 2: setup.m_strTitle = _("Open Second File"); break;
    case 3: setup.m_strTitle = _("Open Third File"); break;
    default: break;
    }
    setup.m_strWildcard = _("All files (*.*)|*|Text files (*.txt)|*.txt");
    if (!startPath.empty() && wxFileName::FileExists(startPath)) {
        setup.m_strFolder = startPath.BeforeLast('/');
        setup.m_strName = startPath.AfterLast('/');
    }
    return setup;
}

bool ShowOpenFileDialog(int pane, wxString& startPath, wxString& chosenPath)
{
    const stOpenDialogSetup setup = MakeOpenDialogSetup(pane, startPath);
    wxFileDialog dialog(nullptr, setup.m_strTitle, setup.m_strFolder, setup.m_strName, setup.m_strWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (DialogHook())
        DialogHook()(dialog);
    const bool ok = dialog.ShowModal() == wxID_OK;
    chosenPath = dialog.GetPath();
    startPath = dialog.GetDirectory();
    return ok;
}

} // namespace tdxapp
