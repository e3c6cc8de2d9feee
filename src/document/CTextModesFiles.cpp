// The controller's files and address boxes: opening a pane's file, closing it, reloading
// all files, changing a pane's encoding and keeping the address boxes' lists.
#include "document/CTextModes.h"

#include "app/tdxAppState.h"
#include "app/tdxPathUtils.h"
#include "app/tdxUiHooks.h"
#include "document/tdxPageCore.h"
#include "document/tdxPageModals.h"
#include "document/tdxPaneHeader.h"
#include "engine/file/CTextFormatDetector.h"
#include "options/tdxOptions.h"
#include "panes/tdxColumnLayout.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kHistoryMax = 50;
constexpr int kFormatNoData = 6;
constexpr int kCodeMac = 3;

} // namespace

void CTextModes::SetPaneHeader(int pane, ItdxPaneHeader* header)
{
    if (pane >= 1 && pane <= 3)
        m_aHeader[pane - 1] = header;
}

int CTextModes::DecideEncoding(int pane, CTextFile& file) const
{
    tdSessionDetails* session = m_pPage->GetSessionRecord();
    const int lock = session->m_aEncodingLock[pane - 1];
    if (IsPaneEncoding(lock))
        return lock;
    CTextFormatDetector detector;
    const int code = int(detector.DetectFile(&file));
    return code == kFormatNoData || !IsPaneEncoding(code) ? 0 : code;
}

int CTextModes::ShownEncoding(int pane, const CTextFile& file, int code) const
{
    const int lock = m_pPage->GetSessionRecord()->m_aEncodingLock[pane - 1];
    return IsPaneEncoding(lock) ? code : PaneEncodingOfFormat(code, file.GetLfOnly() != 0);
}

bool CTextModes::OpenFile(int pane, ItdxColumnPage* requester, const wchar_t* path, const stOpenFileOptions& options)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return false;
    if (m_pPage->m_nBusy.load(std::memory_order_acquire) && !options.whileComparing)
        return false;
    auto refuse = [this] {
        m_pPage->ClearReopenPending();
        return false;
    };
    wxWindow* parent = requester && requester->GetPageWindow() ? requester->GetPageWindow() : m_pPage->GetPageWindow();

    wxString name;
    if (path) {
        name = path;
        if (!tdSessionDetails::FitsPathField(name)) {
            // A cut path would name another file.
            m_pPage->TellPathRefused(name);
            return refuse();
        }
        std::vector<wchar_t> buffer(tdxapp::kPathCapacity, L'\0');
        std::wmemcpy(buffer.data(), name.wc_str(), name.length());
        bool emptyFile = false;
        tdxapp::NormalizePath(buffer.data(), emptyFile, buffer.size());
        if (emptyFile)
            return true;
        name = buffer.data();
    }
    bool refreshStrip = false;
    if (pane == 1) {
        m_aFileGiven[0] = m_aFileGivenModel[0] = 1;
        if (!IsFileLoaded(3)) {
            m_nActivePane = 1;
            m_nCurrentPair = 1;
            refreshStrip = true;
        }
    } else if (pane == 2) {
        m_aFileGiven[1] = m_aFileGivenModel[1] = 1;
    } else {
        return refuse();
    }
    m_pPage->SetActiveFile(uint8_t(pane));
    m_pNavigation->ResetMarks();
    const wxString previous = m_pPage->GetSessionPath(pane);

    if (options.askForFile) {
        wxString chosen;
        if (!tdxPageModals().OpenFile(parent, pane, session->m_strLastOpened[pane - 1], chosen))
            return refuse();
        name = chosen;
        if (tdxAppState* state = tdxGetAppState())
            wxSetWorkingDirectory(state->GetStartupFolder());
        if (name.empty()) {
            // Chosen, but nothing on this computer the dialog could name.
            tdxPageModals().Message(parent, _("The file dialog gave no path on this computer for the file chosen."),
                                    _("Tandemix File Error!"), wxOK | wxICON_ERROR);
            return refuse();
        }
        if (!tdSessionDetails::FitsPathField(name)) {
            m_pPage->TellPathRefused(name);
            return refuse();
        }
    }
    if (name.empty()) {
        if (!options.reopenCurrent || previous.empty())
            return false;
        name = previous;
    }
    // A file that is there but cannot be read (its permissions, its size) is refused before
    // the pane lets go of anything: told once, the pane keeps the file it shows, and its box
    // names that file again (or, with none, keeps the refused path to be mended).
    if (wxFileName::FileExists(name)) {
        CTextFile probe(m_pPage, uint8_t(pane), name.wc_str(), 1);
        if (!probe.MapWholeFile(nullptr)) {
            const wxString why = probe.GetLastError();
            probe.Close(false);
            if (ItdxPaneHeader* header = GetPaneHeader(pane)) {
                header->MarkRefused(name);
                if (session->IsFilePresent(pane))
                    SetPanePath(pane, previous);
            }
            m_pPage->GetTitleText();
            m_pPage->TellPathRefused(name, why);
            m_pPage->ClearReopenPending();
            return false;
        }
        probe.Close(false);
    }
    ClearPaneSlots(pane);

    if (!wxFileName::FileExists(name)) {
        // The pane's file is gone from the model: the panes show no compare, already while
        // the prompt asks about the path.
        ForgetResult();
        ClearPaneRows(1);
        ClearPaneRows(2);
        m_pPage->PromptMissingFile(m_pPage->GetAddressBox(pane), pane, name, true);
        m_aFileGiven[pane - 1] = m_aFileGivenModel[pane - 1] = 0;
        m_pPage->SetPanePathField(pane, wxString());
        session->m_aFilePresent[pane - 1] = 0;
        // No file, nothing to read in another encoding.
        if (ItdxPaneHeader* header = GetPaneHeader(pane))
            header->EnableEncodingButton(false);
        if (options.compareAfter) {
            // The other pane's file is compared alone, as after a Close; a reload of all
            // would take the missing path back from the box and tell it a second time.
            if (auto& file = m_aFile[pane - 1])
                file->Close(true);
            m_aFile[pane - 1] = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), L"", 1);
            if (IsFileLoaded(pane == 1 ? 2 : 1))
                StartCompare(false);
        }
        return false;
    }

    m_pPage->SetPanePathField(pane, name);
    if (!options.keepAddressBox) {
        SetPanePath(pane, name);
        RefreshPathList(pane, 0, name);
    }
    session->m_aFilePresent[pane - 1] = 1;

    // The other file changed outside is marked before mapping takes its new time unmarked,
    // so that the next compare reads it again instead of showing its old text.
    m_pPage->CheckFilesChanged(0, 0, 0);
    for (auto& file : m_aFile)
        if (file)
            file->Close(true);
    m_aFile[pane - 1] = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), name.wc_str(), 1);
    CTextFile& file = *m_aFile[pane - 1];
    if (!file.MapWholeFile(nullptr)) {
        m_pPage->TellPathRefused(name, file.GetLastError());
        m_pPage->SetPanePathField(pane, previous);
        SetPanePath(pane, previous);
        RefreshPathList(pane, 0, previous);
        session->m_aFilePresent[pane - 1] = 0;
        m_pPage->ClearReopenPending();
        file.Close(true);
        m_aFile[pane - 1].reset();
        if (ItdxPaneHeader* header = GetPaneHeader(pane))
            header->EnableEncodingButton(false);
        return false;
    }
    for (int other = 1; other <= 3; ++other)
        if (other != pane && m_aFile[other - 1])
            m_aFile[other - 1]->MapWholeFile(nullptr);
    int code = DecideEncoding(pane, file);
    file.SetFormat(uint32_t(code));
    file.Close(false);
    int shown = ShownEncoding(pane, file, code);

    int& requested = session->m_aRequestedEncoding[pane - 1];
    if (IsPaneEncoding(requested)) {
        // A requested encoding is used once, for the file and what the pane shows.
        code = shown = requested;
        file.SetFormat(uint32_t(code));
    }
    requested = kNoEncoding;
    session->m_aPaneEncoding[pane - 1] = int16_t(shown);
    UpdateEncodingIcon(pane);
    if (ItdxPaneHeader* header = GetPaneHeader(pane))
        header->EnableEncodingButton(true);

    // A new file in one pane leaves the other pane's rows without their pair until the
    // next compare: neither pane shows the last compare any longer.
    ForgetResult();
    ClearPaneRows(1);
    ClearPaneRows(2);
    ResetNavigation(4, 1);
    m_pPage->SetCurrentItem(-1);
    m_nCaretLine1 = m_nCaretLine2 = -1;
    ClearPaneSlots(pane);

    if (options.compareAfter)
        StartCompare(false);
    session->m_strLastOpened[pane - 1] = name;
    if (!options.compareAfter)
        RefreshScrollAndPanes(true);
    FocusActivePane();
    if (refreshStrip)
        RefreshStrip();
    return true;
}

void CTextModes::ReopenPaneFile(int pane, ItdxComparePage* requester)
{
    if (m_pPage)
        m_pPage->MarkReopenPending();
    OpenFile(pane, dynamic_cast<ItdxColumnPage*>(requester), nullptr,
             {.askForFile = true, .reopenCurrent = true, .compareAfter = true});
}

bool CTextModes::OpenPathInPane(int pane, ItdxColumnPage* requester, const wchar_t* path)
{
    if (m_pPage)
        m_pPage->MarkReopenPending();
    return OpenFile(pane, requester, path, {.reopenCurrent = true, .compareAfter = true});
}

bool CTextModes::CloseFile(int pane, const stCloseFileOptions& options)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || m_pPage->m_nBusy.load(std::memory_order_acquire))
        return false;
    if (pane != 1 && pane != 2)
        return false;
    if (!options.teardown)
        m_aFileGiven[pane - 1] = m_aFileGivenModel[pane - 1] = 0;
    session->m_aFilePresent[pane - 1] = 0;
    session->m_aModTime[pane - 1] = 0;
    ClearPaneSlots(pane);
    m_pPage->SetPanePathField(pane, wxString());
    SetPanePath(pane, wxString());
    if (ItdxPaneHeader* header = GetPaneHeader(pane))
        header->EnableEncodingButton(false);
    // Every pane keeps a file object, an empty one once its file went.
    if (auto& file = m_aFile[pane - 1])
        file->Close(true);
    m_aFile[pane - 1] = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), L"", 1);
    ForgetResult();
    ClearPaneRows(1);
    ClearPaneRows(2);
    ResetNavigation(m_pPage->GetCompareMode(), 1);
    m_pPage->SetCurrentItem(-1);
    // The other side's file is compared alone, so that it stays shown; a page that lets its
    // files go compares nothing again.
    const int other = pane == 1 ? 2 : 1;
    if (options.keepOtherSide && !options.teardown && IsFileLoaded(other) &&
        m_pPage->IsResultPresent())
        StartCompare(false);
    RefreshScrollAndPanes(true);
    ResetPaneViews(false, false);
    if (!options.teardown)
        FocusActivePane();
    return true;
}

void CTextModes::SyncFileObjects()
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return;
    // A pane's file reaches the compare through its file object: one that names another
    // file than the session (a path stored by another way in) is made anew over it.
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString path = m_pPage->GetSessionPath(pane);
        auto& file = m_aFile[pane - 1];
        if (!session->IsFilePresent(pane) || path.empty() || (file && path == file->GetFileName()))
            continue;
        if (file)
            file->Close(true);
        file = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), path.wc_str(), 1);
        ClearPaneSlots(pane);
        if (file->MapWholeFile(nullptr)) {
            const int code = DecideEncoding(pane, *file);
            file->SetFormat(uint32_t(code));
            file->Close(false);
            session->m_aPaneEncoding[pane - 1] = int16_t(ShownEncoding(pane, *file, code));
        }
        UpdateEncodingIcon(pane);
        if (ItdxPaneHeader* header = GetPaneHeader(pane))
            header->EnableEncodingButton(true);
    }
}

namespace {

// The model slots a pane's file fills: pane 2's file is slot 1 of pair 1-2 and slot 2 of
// pair 2-3.
std::vector<uint8_t> SlotsOfPane(int pane)
{
    switch (pane) {
    case 1: return {0};
    case 2: return {1, 2};
    case 3: return {3};
    default: return {};
    }
}

} // namespace

void CTextModes::MarkPaneSlotsDirty(int pane)
{
    ForgetLineTails();
    // The slots ClearPaneSlots empties, kept but read again by the next compare.
    for (uint8_t slot : SlotsOfPane(pane))
        m_pFacade->MarkFileDirty(slot);
}

void CTextModes::ClearPaneSlots(int pane)
{
    ForgetLineTails();
    for (uint8_t slot : SlotsOfPane(pane))
        m_pFacade->ClearFile(slot);
}

void CTextModes::RefreshAll(bool takeTypedPaths)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session)
        return;
    // The files and hunk lists are the running job's until it is joined: read them again
    // once it has shown its result.
    if (m_pPage->IsBusy()) {
        m_pPage->RunWhenJobEnds([page = m_pPage, takeTypedPaths] {
            if (CTextModes* view = page->GetMainView())
                view->RefreshAll(takeTypedPaths);
        });
        return;
    }
    for (int pane = 1; pane <= 2 && takeTypedPaths; ++pane) {
        if (session->IsFilePresent(pane) || !m_pPage->GetSessionPath(pane).empty())
            continue;
        const wxString typed = GetPanePathText(pane);
        if (typed.empty() || !m_pPage->SetPanePathField(pane, typed))
            continue;
        session->m_aFilePresent[pane - 1] = 1;
    }
    // A file changed outside is marked before the files are mapped again, whatever the
    // activation check does (mapping takes the new time without marking).
    m_pPage->CheckFilesChanged(0, 0, 0);
    // A file that went since it was opened, or can no longer be read, is told and leaves its
    // pane: the compare goes on with the other file, which stays drawn, and never shows the
    // old text as a fresh result. Both panes are brought up to date before anything is told;
    // one file in both panes is told once.
    std::vector<std::pair<wxString, wxString>> gone;
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString path = m_pPage->GetSessionPath(pane);
        if (!session->IsFilePresent(pane) || path.empty() || tdxapp::IsUrl(path))
            continue;
        const wxString why = tdxPageCore::RefusalReason(path);
        if (why.empty())
            continue;
        LetGoOfFile(pane, path);
        if (std::none_of(gone.begin(), gone.end(), [&](const auto& told) { return told.first == path; }))
            gone.emplace_back(path, why);
    }
    if (!gone.empty())
        m_pPage->GetTitleText();
    for (const auto& [path, why] : gone)
        m_pPage->TellPathRefused(path, why);
    if (IsReady(false)) {
        for (auto& file : m_aFile) {
            if (file)
                file->Close(true);
            file.reset();
        }
        for (int pair = 1; pair <= 2; ++pair)
            if (tdxResult* list = GetResult(pair))
                list->First();
        for (int pane = 1; pane <= 3; ++pane) {
            const wxString path = m_pPage->GetSessionPath(pane);
            m_aFile[pane - 1] = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), path.wc_str(), 1);
            CTextFile& file = *m_aFile[pane - 1];
            file.MapWholeFile(nullptr);
            const bool present = session->IsFilePresent(pane);
            if (ItdxPaneHeader* header = GetPaneHeader(pane))
                header->EnableEncodingButton(present);
            if (!present)
                continue;
            // Every file is read again: one rewritten keeping its time would show its old text,
            // and one that cannot be read now says why.
            m_pFacade->MarkFileDirty(uint8_t(pane == 1 ? 0 : pane == 2 ? 1 : 3));
            // After a refused encoding change, the encoding the user had in force before it.
            int32_t& before = session->m_aEncodingBefore[pane - 1];
            if (IsPaneEncoding(before)) {
                file.SetFormat(uint32_t(before));
                session->m_aPaneEncoding[pane - 1] = int16_t(before);
            } else {
                const int code = DecideEncoding(pane, file);
                file.SetFormat(uint32_t(code));
                session->m_aPaneEncoding[pane - 1] = int16_t(ShownEncoding(pane, file, code));
            }
            before = kNoEncoding;
            UpdateEncodingIcon(pane);
        }
    }
    ResetNavigation(m_pPage->GetCompareMode(), m_nCurrentPair);
    StartCompareNow(true);
    RedrawSelectedLines();
}

void CTextModes::LetGoOfFile(int pane, const wxString& path)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || (pane != 1 && pane != 2))
        return;
    m_aFileGiven[pane - 1] = m_aFileGivenModel[pane - 1] = 0;
    session->m_aFilePresent[pane - 1] = 0;
    m_pPage->SetPanePathField(pane, wxString());
    ClearPaneSlots(pane);
    // Neither pane shows the compare any longer; the box keeps the path to be mended,
    // which the tab no longer names.
    ClearPaneRows(1);
    ClearPaneRows(2);
    ForgetResult();
    if (ItdxPaneHeader* header = GetPaneHeader(pane); header && header->GetPath() == path)
        header->MarkRefused(path);
    if (ItdxPaneHeader* header = GetPaneHeader(pane))
        header->EnableEncodingButton(false);
}

void CTextModes::GiveUpUnreadableFile(int pane, const wxString& path, const wxString& reason)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || (pane != 1 && pane != 2))
        return;
    // The pane took another file meanwhile: only the one that failed is told.
    if (session->IsFilePresent(pane) && m_pPage->GetSessionPath(pane) == path) {
        LetGoOfFile(pane, path);
        m_pPage->GetTitleText();
        RefreshScrollAndPanes(true);
    }
    m_pPage->TellPathRefused(path, reason);
    if (IsFileLoaded(pane == 1 ? 2 : 1))
        m_pPage->CompareAgainAfterJob();
}

bool CTextModes::ReloadAllFiles(bool compare)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || m_pPage->IsBusy())
        return false;
    wxString paths[2];
    bool loaded[2] = {false, false};
    for (int pane = 1; pane <= 2; ++pane) {
        paths[pane - 1] = m_pPage->GetSessionPath(pane);
        loaded[pane - 1] = session->IsFilePresent(pane);
        // Closed without a compare of the other side: the compare below reads both again.
        if (loaded[pane - 1])
            CloseFile(pane, {});
    }
    for (auto& file : m_aFile) {
        if (file)
            file->Close(true);
        file.reset();
    }
    m_pFacade->DeleteModel();
    for (int pane = 1; pane <= 2; ++pane) {
        if (!loaded[pane - 1])
            continue;
        m_pPage->SetPanePathField(pane, paths[pane - 1]);
        session->m_aFilePresent[pane - 1] = 1;
        m_aFileGiven[pane - 1] = m_aFileGivenModel[pane - 1] = 1;
        SetPanePath(pane, paths[pane - 1]);
    }
    for (int pane = 1; pane <= 3; ++pane)
        RecreateFileObject(pane);
    ClearPaneRows(1);
    ClearPaneRows(2);
    RefreshAllPanes();
    if (compare)
        StartCompare(false);
    return true;
}

bool CTextModes::SwitchToTextCompare(const wxString& path1, const wxString& path2)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || m_pPage->IsBusy())
        return false;
    const wxString given[2] = {path1, path2};
    for (int pane = 1; pane <= 2; ++pane)
        if (m_pPage->GetSessionPath(pane).empty() && !given[pane - 1].empty())
            m_pPage->SetPanePathField(pane, given[pane - 1]);
    m_pPage->SetCompareMode(3);
    m_pFacade->DeleteModel();
    ResetNavigation(3, 1);
    AttachFilePanel(false);
    for (int pane = 1; pane <= 3; ++pane)
        RecreateFileObject(pane);
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString path = m_pPage->GetSessionPath(pane);
        if (path.empty())
            CloseFile(pane, {});
        else
            OpenFile(pane, nullptr, path.wc_str(), {.whileComparing = true});
    }
    StartCompare(false);
    return true;
}

void CTextModes::StartCompareNow(bool start)
{
    if (start && m_pPage)
        StartCompare(false);
}

void CTextModes::ChangeCodePage(int pane, int code, bool onlyIfChanged)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    // A pane whose last read failed shows no compare, yet holds its file and its enabled
    // encoding tool: a change reads the file again rather than doing nothing.
    if (!session || !IsReady(false))
        return;
    if (pane == 1)
        m_nCurrentPair = 1;
    else if (pane == 3)
        m_nCurrentPair = 2;
    SetActivePane(pane, false, false, true);
    if (m_pPage->m_nBusy.load(std::memory_order_acquire))
        return;
    if (code == kCodeMac) {
        tdxPageModals().Message(m_pPage->GetPageWindow(), _("Macintosh code page is not installed or not available"),
                                "TandmeixX", wxOK | wxICON_EXCLAMATION);
        UpdateEncodingIcon(1);
        return;
    }
    if (pane != 1 && pane != 2)
        return;
    if (!IsFileLoaded(pane)) {
        // The pane holds no file to read again: its tool is off from now on.
        if (ItdxPaneHeader* header = GetPaneHeader(pane))
            header->EnableEncodingButton(false);
        return;
    }
    if (!IsPaneEncoding(code) || (onlyIfChanged && code == session->m_aPaneEncoding[pane - 1]))
        return;
    const wxString path = m_pPage->GetSessionPath(pane);
    if (IsSixteenBitEncoding(code) && wxFileName::GetSize(path) != wxInvalidSize &&
        wxFileName::GetSize(path).GetValue() % 2 != 0) {
        // Refused before anything is read again: the panes keep what they show, and the
        // pane keeps the encoding in force, which its tool shows again.
        UpdateEncodingIcon(pane);
        tdxPageModals().Message(m_pPage->GetPageWindow(),
                                path + "\n" + _("The file holds an odd number of bytes, so it is no 16-bit text."),
                                _("Tandemix File Error!"), wxOK | wxCENTRE);
        FocusActivePane();
        return;
    }
    // A compare that refuses the new encoding reads the file again in this one.
    session->m_aEncodingBefore[pane - 1] = session->m_aPaneEncoding[pane - 1];
    auto& file = m_aFile[pane - 1];
    if (file)
        file->Close(true);
    file = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), m_pPage->GetSessionPath(pane).wc_str(), 1);
    file->MapWholeFile(nullptr);
    m_pFacade->MarkFileDirty(uint8_t(pane - 1));
    if (pane == 2)
        m_pFacade->MarkFileDirty(2);
    FocusActivePane();
    file->SetFormat(uint32_t(code));
    session->m_aPaneEncoding[pane - 1] = int16_t(code);
    StartCompare(true);
    UpdateEncodingIcon(pane);
}

void CTextModes::SetPanePath(int pane, const wxString& path)
{
    if (ItdxPaneHeader* header = GetPaneHeader(pane))
        header->SetPathValue(path);
}

wxString CTextModes::GetPanePathText(int pane) const
{
    ItdxPaneHeader* header = GetPaneHeader(pane);
    return header ? header->GetPath() : wxString();
}

int CTextModes::RefreshPathList(int pane, int position, const wxString& path)
{
    ItdxPaneHeader* header = GetPaneHeader(pane);
    if (!m_pPage || !m_pPage->GetSessionRecord() || !header)
        return -1;
    auto& history = m_pPage->m_aPathHistory[pane - 1];
    const int found = header->FindPath(path);
    if (found >= 0) {
        header->DeletePath(found);
        for (auto* node = history.m_pHead; node; node = node->m_pNext) {
            if (node->m_data.CmpNoCase(path) == 0) {
                history.RemoveAt(node);
                break;
            }
        }
    }
    if (path.empty())
        return -1;
    if (history.GetCount() >= kHistoryMax)
        history.RemoveTail();
    history.AddHead(path);
    return header->InsertPath(position, path);
}

void CTextModes::UpdateEncodingIcon(int pane)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    ItdxPaneHeader* header = GetPaneHeader(pane);
    if (session && header && pane >= 1 && pane <= 3)
        header->SetEncodingIcon(session->m_aPaneEncoding[pane - 1]);
}

bool CTextModes::RecreateFileObject(int pane)
{
    tdSessionDetails* session = m_pPage ? m_pPage->GetSessionRecord() : nullptr;
    if (!session || pane < 1 || pane > 3)
        return false;
    auto& file = m_aFile[pane - 1];
    if (file)
        file->Close(true);
    const wxString path = m_pPage->GetSessionPath(pane);
    file = std::make_unique<CTextFile>(m_pPage, uint8_t(pane), path.wc_str(), 1);
    int shown = 0;
    if (!path.empty() && file->MapWholeFile(nullptr)) {
        const int code = DecideEncoding(pane, *file);
        file->SetFormat(uint32_t(code));
        file->Close(false);
        shown = ShownEncoding(pane, *file, code);
    }
    // The pane shows the encoding its text is converted with; a pane without a file has
    // none to change.
    session->m_aPaneEncoding[pane - 1] = int16_t(shown);
    UpdateEncodingIcon(pane);
    if (ItdxPaneHeader* header = GetPaneHeader(pane))
        header->EnableEncodingButton(!path.empty() && session->IsFilePresent(pane));
    return true;
}
