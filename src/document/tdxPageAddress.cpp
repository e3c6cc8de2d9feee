// The address boxes of the compare page: the address-bar compare (Go), committing a typed
// path, choosing a drop-down entry, the missing-file prompt and closing all files.
#include "document/tdMDIChildFrame.h"

#include "app/tdxMainWindowLink.h"
#include "app/tdxPathUtils.h"
#include "document/CTextModes.h"
#include "document/tdxColumnHeader.h"
#include "document/tdxPageModals.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace {

// A box's path that Go takes: none, a URL, or a file that can be read (one that cannot is
// refused before the pane lets go of the file it shows, as Enter refuses it).
bool IsAcceptablePath(const wxString& path)
{
    return path.empty() || tdxapp::IsUrl(path) || tdxPageCore::RefusalReason(path).empty();
}

} // namespace

void tdMDIChildFrame::CompareAddressBarFiles()
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return;
    // The controller's files are the job's while it runs.
    if (IsBusy())
        return;
    const wxString paths[2] = {GetTextPath1(), GetTextPath2()};
    if (paths[0].empty() && paths[1].empty()) {
        EnableGoButton(false);
        return;
    }
    for (int pane = 1; pane <= 2; ++pane) {
        if (!IsAcceptablePath(paths[pane - 1])) {
            // The pane keeps its file: so do its box and the title.
            RefusePath(pane, paths[pane - 1]);
            return;
        }
    }
    if (!SetSessionPaths(paths[0], paths[1], GetTextPath3())) {
        // A path longer than the record holds would be cut into another name.
        ReportLongPath(tdSessionDetails::FitsPathField(paths[0]) ? paths[1] : paths[0]);
        return;
    }
    for (int pane = 1; pane <= 2; ++pane)
        session->m_aFilePresent[pane - 1] = !paths[pane - 1].empty();
    RefreshAllPanes();
    EnableGoButton(false);
    // The boxes and Go are off until the compare ends: the keys go to the compared panes,
    // as they do once a file is opened into its pane.
    if (CTextModes* view = GetMainView())
        view->FocusActivePane();
}

void tdMDIChildFrame::CompareHeldFiles()
{
    tdSessionDetails* session = GetSessionRecord();
    CTextModes* view = GetMainView();
    if (!session || !view || IsBusy() || !(session->IsFilePresent(1) || session->IsFilePresent(2)))
        return;
    view->RefreshAll(false);
    DimGoUnlessABoxWaits();
    view->FocusActivePane();
}

void tdMDIChildFrame::ShowHeldPath(int pane)
{
    tdSessionDetails* session = GetSessionRecord();
    CTextModes* view = GetMainView();
    if (!session || !view || (pane != 1 && pane != 2))
        return;
    // A pane without a file has none to go back to: the typed text stays to be mended,
    // named nowhere else.
    if (session->IsFilePresent(pane)) {
        const wxString held = GetSessionPath(pane);
        if (view->GetPanePathText(pane) != held)
            view->SetPanePath(pane, held);
    }
    GetTitleText();
    DimGoUnlessABoxWaits();
}

void tdMDIChildFrame::RefusePath(int pane, const wxString& path)
{
    // Refused before it is told: the tab never names it, not even while the message is up.
    if (ItdxPaneHeader* header = pane == 1 || pane == 2 ? m_aHeaderAdapter[pane - 1].get() : nullptr)
        if (header->GetPath() == path)
            header->MarkRefused(path);
    GetTitleText();
    ReportPathError(path);
    ShowHeldPath(pane);
}

void tdMDIChildFrame::ReportLongPath(const wxString& path)
{
    TellPathRefused(path);
}

void tdMDIChildFrame::DimGoUnlessABoxWaits()
{
    tdSessionDetails* session = GetSessionRecord();
    CTextModes* view = GetMainView();
    if (!session || !view)
        return;
    // Go stays lit only for a box that still names another file than its pane holds.
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString named = view->GetPanePathText(pane);
        if (!named.empty() && named != (session->IsFilePresent(pane) ? GetSessionPath(pane) : wxString()))
            return;
    }
    EnableGoButton(false);
}

void tdMDIChildFrame::ReportPathError(const wxString& path)
{
    // A refusal told in the output pane alone keeps Go as it was.
    if (!TellPathRefused(path))
        return;
    EnableGoButton(false);
    const int mode = tdxPageCore::GetCompareMode();
    if (mode == 4 || mode == 2)
        EnableGoButton2(false);
}

void tdMDIChildFrame::OnGoButton(wxCommandEvent& /*event*/)
{
    if (GetSessionRecord() && tdxPageCore::GetCompareMode() == 3)
        CompareAddressBarFiles();
}

void tdMDIChildFrame::OnCompareAddressBarEvent(wxCommandEvent& event)
{
    OnGoButton(event);
}

bool tdMDIChildFrame::CompleteFolderPath(wxString& path, const wxString& second)
{
    if (path.empty() || second.empty() || tdxapp::IsUrl(path) || !path.EndsWith("/"))
        return false;
    const size_t slash = second.find('/');
    if (slash == wxString::npos || slash + 1 == second.length())
        return false;
    path += second.substr(slash + 1);
    return true;
}

bool tdMDIChildFrame::CommitAddressBox()
{
    CTextModes* view = GetMainView();
    tdSessionDetails* session = GetSessionRecord();
    const int pane = m_nActiveAddressBar;
    if (!session || IsFolderMode() || !IsTextMode() || !view || (pane != 1 && pane != 2))
        return false;
    // A folder is opened as typed: the open reports it as no file. (Completing it from
    // the same box's text would only repeat the folder's own names.)
    const wxString path = view->GetPanePathText(pane);
    MarkReopenPending();
    if (view->OpenFile(pane, nullptr, path.wc_str(), {.compareAfter = true})) {
        const wxString opened = GetSessionPath(pane);
        view->RefreshPathList(pane, 0, opened);
        view->SetPanePath(pane, opened);
        // The box's file is compared now: Go waits only for another box.
        DimGoUnlessABoxWaits();
        return true;
    }
    if (session->IsFilePresent(pane)) {
        // Refused (told): the box names its pane's file again, and Go waits for no box.
        view->SetPanePath(pane, GetSessionPath(pane));
        DimGoUnlessABoxWaits();
        return true;
    }
    return false;
}

void tdMDIChildFrame::OpenBoxPath(int pane)
{
    CTextModes* view = GetMainView();
    ItdxPaneHeader* header = pane == 1 || pane == 2 ? m_aHeaderAdapter[pane - 1].get() : nullptr;
    if (!GetSessionRecord() || !IsTextMode() || !view || !header)
        return;
    if (IsBusy()) {
        // A pick from a list opened before the compare began: it opens once the compare has
        // shown its result (a stopped one puts the box back on its pane's file).
        RunWhenJobEnds([this, pane] { OpenBoxPath(pane); });
        return;
    }
    const wxString path = header->GetPathAt(header->GetSelection());
    if (view->OpenPathInPane(pane, this, path.wc_str()))
        DimGoUnlessABoxWaits();
}

wxComboBox* tdMDIChildFrame::GetAddressBox(int pane) const
{
    tdxTextCompareFrm* header = GetPaneHeader(pane);
    return header ? header->GetPathBox() : nullptr;
}

void tdMDIChildFrame::PromptMissingFile(wxComboBox* box, int pane, const wxString& path, bool ask)
{
    CTextModes* view = GetMainView();
    if (!GetSessionRecord() || !IsTextMode() || !view || !box)
        return;
    ClearReopenPending();
    view->RefreshAllPanes();
    if (pane != 1 && pane != 2)
        return;
    ItdxPaneHeader* header = m_aHeaderAdapter[pane - 1].get();
    if (!header)
        return;
    // The missing path is refused before it is told: the tab does not take it.
    if (!path.empty()) {
        header->MarkRefused(path);
        GetTitleText();
    }
    tdxPagePathList& list = m_aPathHistory[pane - 1];
    if (tdxPagePathList::Node* node = FindPathNoCase(list, path)) {
        if (ask) {
            // Named with the system's reason, as every path that cannot be opened is told.
            const wxString text = wxString(_("Cannot open file.")) + "\n" + path + ": " + RefusalReason(path) +
                                  "\n" + _("Do you wish to remove this filepath from the history?");
            if (tdxPageModals().Message(this, text, _("Tandemix Mevo"), wxYES_NO | wxICON_QUESTION) != wxYES)
                return;
        }
        list.RemoveAt(node);
        stHistoryRequest request;
        request.m_nAction = HISTORY_REMOVE;
        request.m_nPane = uint8_t(pane);
        request.m_strText3 = path;
        RunHistoryRequest(&request);
        int entry = header->FindPath(path);
        if (entry < 0)
            entry = box->FindString(path, true);
        if (entry >= 0)
            header->DeletePath(entry);
        if (tdxPagePathList::Node* again = FindPathNoCase(list, path))
            list.RemoveAt(again);
        header->SetPathValue(wxString());
        return;
    }
    if (path.empty())
        return;
    header->SetPathValue(path);
    TellPathRefused(path);
    GetTitleText();
}

bool tdMDIChildFrame::CloseAllTextFiles(bool /*unusedFlag*/, int /*unusedWord*/)
{
    UpdateFileLabels(IsFolderMode() ? 1 : 0);
    if (!GetSessionRecord())
        return false;
    if (!IsTextMode())
        return true;
    if (CTextModes* view = GetMainView()) {
        view->CloseFile(1, {.teardown = true});
        view->CloseFile(2, {.teardown = true});
    }
    return true;
}

void tdMDIChildFrame::OnCloseFilesEvent(wxCommandEvent& /*event*/)
{
    CloseAllTextFiles();
}

wxString tdMDIChildFrame::GetFileNamesText() const
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return wxString();
    if (session->m_nReportWord)
        return _("Cannot Open Files(s)");
    static const char* const kLabels[3] = {"First file name:", "Second file name:", "Third file name:"};
    wxString text;
    for (int file = 1; file <= 3; ++file)
        if (session->IsFilePresent(file) && !GetSessionPath(file).empty())
            text << wxGetTranslation(kLabels[file - 1]) << GetSessionPath(file) << "\n";
    if (!text.empty())
        text << "\n";
    return text;
}

void tdMDIChildFrame::CreateReport()
{
    const wxString text = GetFileNamesText();
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    if (link && !text.empty())
        link->AddOutputMessage(text);
}
