/*
 * Supplies working defaults for the page and the application the compare engine runs under, so
 * that it can work without windows. The page side derives its answers from GetSession and
 * GetFacade at each call and passes character conversion to tdxCharConv, with NewLineDecoder as
 * the buffer-wise counterpart. The application side forwards job calls to its own m_jobs, so
 * records stay with the instance that took them. Install an application before the engine starts,
 * or earlier calls reach the default one.
 */
#include "engine/EngineHost.h"

#include "engine/CMainTextWrapper.h"
#include "engine/file/tdxCharConv.h"
#include "engine/support/tdxMemInfo.h"
#include "engine/support/tdxProgress.h"
#include "options/tdxFolders.h"
#include "options/tdxSystem.h"

#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <wx/filename.h>

int tdxEngineOwner::GetCompareMode()
{
    tdxSessionCore* pSession = GetSession();
    return pSession ? pSession->GetCompareMode() : -1;
}

uint32_t tdxEngineOwner::GetProgressJobId()
{
    tdxSessionCore* pSession = GetSession();
    return pSession ? pSession->m_nJobId : 0;
}

void tdxEngineOwner::DropCurrentModel()
{
    // HasCurrentView can be overridden separately from GetFacade, so a true answer does not prove
    // a facade and the pointer is tested again.
    if (GetSession() && HasCurrentView())
        if (CMainTextWrapper* pFacade = GetFacade())
            pFacade->DeleteModel();
}

bool tdxEngineOwner::IsFolderMode()
{
    if (!GetSession())
        return false;
    int nMode = GetCompareMode();
    return nMode == 1 || nMode == 2 || nMode == 7;
}

int tdxEngineOwner::ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t nCode,
                                      int nStep)
{
    return tdxCharConv::ConvertCharToUtf8(src, end, out, nCode, unsigned(nStep));
}

int tdxEngineOwner::ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t nCode,
                                        int nStep, int nCodePage)
{
    return tdxCharConv::ConvertCharToUtf8Ex(src, end, out, nCode, unsigned(nStep), nCodePage);
}

std::unique_ptr<tdxUtf8Decoder> tdxEngineOwner::NewLineDecoder(uint32_t nCode, int nCodePage)
{
    // The charsets the converters above pick: the code-page converter reads code 8 as
    // EBCDIC, the line-end converter reads 8-bit text in the system charset.
    if (nCode == 8)
        nCode = 7;
    // Tested after the remap: code 8 has become 7 and takes tdxCpSystem, while code 9 keeps
    // nCodePage.
    bool bCodePageClass = nCode == 0 || nCode == 1 || nCode == 6 || nCode > 7;
    return std::make_unique<tdxUtf8Decoder>(nCode, bCodePageClass ? nCodePage : tdxCpSystem);
}

bool tdxEngineOwner::IsAsciiIdentity(uint32_t nCode)
{
    // Every 8-bit code but EBCDIC, and both 16-bit codes, keep 7-bit text.
    return nCode == 0 || nCode == 1 || nCode == 3 || nCode == 4 || nCode == 6;
}

int tdxEngineOwner::MakeTempFile(wxString& strPath)
{
    // The system's temporary folder as its bytes name it: the library's asks the locale,
    // which has no text for a TMPDIR such as "t\xE9mp", and takes /tmp instead.
    std::string tmpl = FileNameBytes(GetSystemTempFolder()) + "/TDX-XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable, terminated copy.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC); // mode 0600, never follows a link
    // On failure strPath keeps its old value; on success the caller must close the descriptor and
    // unlink the file.
    if (fd < 0)
        return -1;
    strPath = FileNameFromBytes(name.data());
    return fd;
}

bool tdxEngineApp::GetJobRecord(uint32_t nId, uint32_t* pStop, int64_t* pCount)
{
    return m_jobs.GetJobRecord(nId, pStop, pCount);
}

void tdxEngineApp::CountJob(uint32_t nId, bool bUp)
{
    m_jobs.CountJob(nId, bUp);
}

int64_t tdxEngineApp::SetStopFlag(uint32_t nId, bool bStop)
{
    return m_jobs.SetStopFlag(nId, bStop);
}

void tdxEngineApp::RemoveJobRecord(uint32_t nId)
{
    m_jobs.RemoveJobRecord(nId);
}

bool tdxEngineApp::CheckFreeMemory(uint64_t nNeed, uint64_t* pSurplus)
{
    stMemoryInfo info;
    tdxReadMemInfo(&info.m_nFree, &info.m_nTotal);
    return tdxAdmitMemory(info, nNeed, pSurplus);
}

uint64_t tdxEngineApp::GetFreeMemory()
{
    uint64_t nFree = 0;
    tdxReadMemInfo(&nFree, nullptr);
    return nFree;
}

bool tdxEngineApp::PostProgressText(stProgressTextItem* pItem, bool /*bUnhandled*/)
{
    // The record is gone even though the answer is false, so the caller must not use or free it
    // afterwards.
    FreeStringItem(pItem);
    return false;
}

namespace {
std::atomic<tdxEngineApp*> g_pApp{nullptr};

tdxEngineApp& DefaultApp()
{
    // Built on first use and only once, even when several threads arrive together.
    static tdxEngineApp s_app;
    return s_app;
}
} // namespace

tdxEngineApp& tdxGetEngineApp()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the object as
    // it was set up before installing.
    tdxEngineApp* p = g_pApp.load(std::memory_order_acquire);
    return p ? *p : DefaultApp();
}

void tdxSetEngineApp(tdxEngineApp* pApp)
{
    g_pApp.store(pApp, std::memory_order_release);
}
