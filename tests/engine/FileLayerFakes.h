#pragma once
// A compare page as the file layer sees it: a session with a compare mode and the
// default converters (the converter layer's).
#include "EngineHostFake.h"

#include <atomic>
#include <string>

namespace tdxtest {

struct FakeFileOwner : HostPage {
    tdxSessionCore& session = m_session;
    std::atomic<int>& checks = m_nChecks;
    std::atomic<int>& checkedFile = m_nCheckedFile;

    explicit FakeFileOwner(int mode = 3) : HostPage(mode) {}
};

inline std::wstring Wide(const std::string& s) { return wxString::FromUTF8(s).ToStdWstring(); }

} // namespace tdxtest
