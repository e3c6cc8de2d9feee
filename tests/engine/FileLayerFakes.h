#pragma once
// A compare page as the file layer sees it: a session with a compare mode and the
// default converters (the converter layer's).
#include "engine/EngineHost.h"
#include "engine/file/tdxCharConv.h"

#include <atomic>
#include <string>

namespace tdxtest {

struct FakeFileOwner : tdxEngineOwner {
    tdxSessionCore session;
    std::atomic<int> checks{0}; // both loaders of a compare map their files at once

    explicit FakeFileOwner(int mode = 3) { session.m_nCompareMode = mode; }
    tdxSessionCore* GetSession() override { return &session; }
    int CheckFilesChanged(int rememberOnly, int noMarking, int) override
    {
        if (rememberOnly == 0 && noMarking == 1)
            ++checks;
        return 0;
    }
};

inline std::wstring Wide(const std::string& s) { return wxString::FromUTF8(s).ToStdWstring(); }

} // namespace tdxtest
