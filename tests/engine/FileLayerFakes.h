#pragma once
// A compare page as the file layer sees it: a session with a compare mode, the page's
// converters forwarded to the converter layer.
#include "engine/EngineHost.h"
#include "engine/tdxCharConv.h"

#include <string>

namespace tdxtest {

struct FakeFileOwner : tdxEngineOwner {
    tdxSessionCore session;
    int checks = 0;

    explicit FakeFileOwner(int mode = 3) { session.m_nCompareMode = mode; }
    tdxSessionCore* GetSession() override { return &session; }
    int CheckFilesChanged(int rememberOnly, int noMarking, int) override
    {
        if (rememberOnly == 0 && noMarking == 1)
            ++checks;
        return 0;
    }
    int ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t code, int step) override
    {
        return tdxCharConv::ConvertCharToUtf8(src, end, out, code, static_cast<unsigned>(step));
    }
    int ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t code, int step,
                            int codePage) override
    {
        return tdxCharConv::ConvertCharToUtf8Ex(src, end, out, code, static_cast<unsigned>(step), codePage);
    }
};

inline std::wstring Wide(const std::string& s) { return wxString::FromUTF8(s).ToStdWstring(); }

} // namespace tdxtest
