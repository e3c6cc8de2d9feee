// Files changed outside: the remembered modification times and the marks that make the
// next compare load a changed file again.
#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdxPageCore.h"
#include "engine/CMainTextWrapper.h"

#include <sys/stat.h>

namespace {

// The file's modification time in ms; -1 when it cannot be read. Only a regular file
// takes part (false otherwise).
bool ReadTime(const wxString& path, int64_t& time)
{
    struct stat info {};
    const wxScopedCharBuffer bytes = path.fn_str();
    if (path.empty() || !bytes.data() || ::stat(bytes.data(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode))
        return false;
    time = int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return true;
}

} // namespace

int tdxPageCore::CheckFilesChanged(int skipCheck, int rememberOnly, int onlyFile)
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return 0;
    std::lock_guard<std::mutex> lock(m_timesMutex);
    const int mode = session->GetCompareMode();
    for (int file = 1; file <= 2; ++file) {
        // The time of one file read now is its own: the other's text is still the one read
        // before, and its change is still to be found.
        if (!session->IsFilePresent(file) || (rememberOnly && onlyFile && file != onlyFile))
            continue;
        // Gone or no regular file: stored as unknown, so that its return counts as a change.
        int64_t time = -1;
        ReadTime(wxString(session->GetPath(file)), time);
        int64_t& stored = session->m_aModTime[file - 1];
        CTextModes* view = session->m_pCurrentView;
        CMainTextWrapper* facade = view ? view->GetFacade() : nullptr;
        if (!skipCheck && !rememberOnly && time != stored && stored != 0 && tdxapp::IsTextMode(mode) && facade) {
            const bool others = m_bMarkOtherWhenChanged;
            if (file == 1) {
                facade->MarkFileDirty(0);
                if (others && session->IsFilePresent(2))
                    facade->MarkFileDirty(1);
                if (others && mode == 4 && session->IsFilePresent(3)) {
                    facade->MarkFileDirty(2);
                    facade->MarkFileDirty(3);
                }
            } else {
                facade->MarkFileDirty(1);
                facade->MarkFileDirty(2);
                if (others && session->IsFilePresent(1))
                    facade->MarkFileDirty(0);
                if (others && mode == 4 && session->IsFilePresent(3))
                    facade->MarkFileDirty(3);
            }
        }
        stored = time;
    }
    return 1;
}

void tdMDIChildFrame::CheckFilesChangedIfEnabled()
{
    const tdxAppState* state = tdxGetAppState();
    if (state && state->GetCheckChangedOutside() != 0)
        CheckFilesChanged(0, 0, 0);
}
