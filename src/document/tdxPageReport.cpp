// The page's report commands: the summary for the output pane and the save dialog.
#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "app/tdxFileDialogs.h"
#include "app/tdxMainWindowLink.h"
#include "app/tdxPathUtils.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPageModals.h"
#include "document/tdxReport.h"
#include "document/CTextModes.h"
#include "engine/model/tdxResult.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace {

// The hook is a static inside the function, so it is built on first use and can be set during the
// start-up of other files. SetReportDialogHook and SaveReportAs share it through the returned
// reference.
std::function<int(wxFileDialog&)>& DialogHook()
{
    static std::function<int(wxFileDialog&)> hook;
    return hook;
}

} // namespace

// Setting an empty function brings the real dialog back.
void tdxReport::SetReportDialogHook(std::function<int(wxFileDialog&)> hook) { DialogHook() = std::move(hook); }

wxString tdMDIChildFrame::GetReportSummary() { return tdxReport::GetReportSummary(*this); }

void tdMDIChildFrame::AddSummaryToOutput()
{
    // The refusals are taken before the boxes are checked, so they are collected even when no
    // summary gets written.
    const std::vector<wxString> refused = TakeRefusedSinceEntry();
    if (!BothBoxesHoldAPath())
        return;
    if (tdxMainWindowLink* link = tdxGetMainWindowLink())
        link->AddOutputMessage(tdxReport::GetReportSummary(*this, refused));
}

// Does nothing while the page is busy or has no session. Otherwise it settles the path, from one
// set beforehand or from the dialog, then writes the report and returns to the startup folder.
void tdMDIChildFrame::SaveReportAs(int reportType)
{
    if (IsBusy() || !GetSessionRecord())
        return;
    wxString path = TakeReportPath();
    // A path set beforehand skips the dialog, and the report folder is reset to empty.
    if (!path.empty()) {
        SetReportFolder(wxString());
    } else {
        wxFileDialog dialog(nullptr, _("Save As"), GetReportFolder(), "Result",
                            _("Text files (*.txt)|*.txt|All files (*.*)|*.*||"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                            wxDefaultPosition, wxDefaultSize, "filedlg");
        // The hook gets the finished dialog and its return value is read like that of ShowModal,
        // so it must return wxID_OK for the report to be written.
        const int answer = DialogHook() ? DialogHook()(dialog) : dialog.ShowModal();
        if (answer != wxID_OK)
            return;
        // The folder is stored before the path is checked, so it is kept even when the dialog gave
        // no usable path.
        SetReportFolder(tdxapp::DialogFolder(dialog));
        path = tdxapp::DialogPath(dialog);
        if (path.empty()) {
            tdxPageModals().Message(this, _("The file dialog gave no path on this computer for the report."),
                                    _("Tandemix Mevo"), wxOK | wxICON_ERROR);
            return;
        }
    }
    const int mode = tdxPageCore::GetCompareMode();
    // In text modes the pair's result list is sent to First() before the writer runs. A missing
    // view or list skips this step but not the report.
    if (tdxapp::IsTextMode(mode))
        if (CTextModes* view = GetMainView())
            if (tdxResult* list = view->GetPairResult())
                list->First();
    if (path.empty())
        return;
    WriteReportFile(path, reportType);
    // This runs after a failed write too, because WriteReportFile shows its own errors and returns
    // nothing.
    const wxString startup = GetStartupFolder();
    if (!startup.empty())
        wxSetWorkingDirectory(startup);
}

void tdMDIChildFrame::WriteReportFile(const wxString& path, int reportType)
{
    const tdxAppState* state = tdxGetAppState();
    // Without an application state the report is not written as UTF-16.
    const bool utf16 = state && state->GetSaveResultInUnicode() != 0;
    // The file the user named and the system's reason, under the words the program has
    // always used; the old file is kept whole either way.
    wxString why;
    // The writer fills `why` for the two failures, which are shown to the user; other results pass
    // without a message.
    switch (tdxReport::WriteReportFile(*this, path, reportType, utf16, &why)) {
    case tdxReport::WriteResult::CannotOpen:
        tdxPageModals().Message(this, _("Cannot open temp file") + "\n\n" + tdxapp::OneLineName(path) + ": " + why,
                                _("Tandemix Mevo"), wxOK | wxCENTRE | wxICON_ERROR);
        break;
    case tdxReport::WriteResult::CannotClose:
        tdxPageModals().Message(this, _("Cannot close temp file") + "\n\n" + tdxapp::OneLineName(path) + ": " + why,
                                _("Message"), wxOK | wxCENTRE | wxICON_ERROR);
        break;
    default:
        break;
    }
}
