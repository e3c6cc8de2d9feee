#pragma once
// A compare page as the file layer sees it.
#include "engine/tdxFileOwner.h"

#include <string>

namespace tdxtest {

struct FakeFileOwner : tdxFileOwner {
    int mode = 3;
    int checks = 0;
    std::string tempDir = "/tmp";
    int tempCounter = 0;
    int GetCompareMode() const override { return mode; }
    int CheckFilesChanged(int rememberOnly, int noMarking, int) override
    {
        if (rememberOnly == 0 && noMarking == 1)
            ++checks;
        return 0;
    }
    bool MakeTempFilePath(wxString& path) override
    {
        path = wxString::FromUTF8(tempDir + "/TDX-index-" + std::to_string(++tempCounter));
        return true;
    }
};

inline std::wstring Wide(const std::string& s) { return wxString::FromUTF8(s).ToStdWstring(); }

} // namespace tdxtest
