#pragma once
// The one stand-in for the compare page that the engine's tests, fuzz targets and developer
// tools share: a session record, the engine's own converters, and the switches a caller
// varies. Header only, with no test framework, so tools and fuzz targets include it too.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/EngineHost.h"
#include "engine/file/tdxCharConv.h"

namespace tdxtest {

class HostPage : public tdxEngineOwner {
public:
    explicit HostPage(int32_t nMode = 3, uint32_t nJobId = 0)
    {
        m_session.m_nCompareMode = nMode;
        m_session.m_nJobId = nJobId;
    }
    tdxSessionCore* GetSession() override { return m_bSession ? &m_session : nullptr; }
    // Without the buffer decoder the loader calls the converters once per character.
    std::unique_ptr<tdxUtf8Decoder> NewLineDecoder(uint32_t nCode, int nCodePage) override
    {
        return m_bPerChar ? nullptr : tdxEngineOwner::NewLineDecoder(nCode, nCodePage);
    }
    // Off: the loader takes no 7-bit shortcut either.
    bool IsAsciiIdentity(uint32_t nCode) override { return m_bAsciiCopy && tdxEngineOwner::IsAsciiIdentity(nCode); }
    // Counts the times the file layer takes as read when it loads a compared file (both
    // loaders of a compare load at once), and the file named last.
    int CheckFilesChanged(int skipCheck, int rememberOnly, int onlyFile) override
    {
        if (skipCheck == 0 && rememberOnly == 1) {
            ++m_nChecks;
            m_nCheckedFile = onlyFile;
        }
        return 0;
    }

    tdxSessionCore m_session;
    bool m_bSession = true;
    bool m_bPerChar = false;
    bool m_bAsciiCopy = true;
    std::atomic<int> m_nChecks{0};
    std::atomic<int> m_nCheckedFile{0};
};

} // namespace tdxtest
