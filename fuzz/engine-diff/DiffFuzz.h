#pragma once
// Shared by the compare fuzz targets: a compare page with a session, files in the run's
// private folder, and a compare of two byte strings through the facade in the
// order the compare worker runs it (map, detect, load, compare, index, view build).
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "engine/EngineHostFake.h"
#include "engine/CMainTextWrapper.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/EngineHost.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"

namespace fuzzdiff {

// The rule is the condition itself, as written.
#define FUZZ_CHECK(cond)                                                                               \
    do {                                                                                               \
        if (!(cond))                                                                                   \
            ::tdxfuzz::Fail(#cond);                                                                    \
    } while (0)

class Owner : public tdxtest::HostPage {
public:
    Owner() : HostPage(3, 1) {}
};

inline void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (!wxInitialize())
        tdxfuzz::Fail("cannot start wxWidgets");
    wxLog::EnableLogging(false);
    tdxfuzz::InstallAssertHandler();
    tdxfuzz::Folder();
}

// The path of `name` in the run's folder.
inline std::string PathOf(const std::string& name) { return (tdxfuzz::Folder() / name).string(); }

// Writes `name` in the run's folder and answers its path.
inline std::string WriteInFolder(const std::string& name, std::string_view bytes)
{
    const std::string path = PathOf(name);
    tdxfuzz::WriteFile(path, bytes);
    return path;
}

inline std::string ReadFile(const std::string& path)
{
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "<unreadable>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

inline std::wstring Wide(const std::string& s) { return wxString(s.c_str(), wxConvLibc).ToStdWstring(); }

// Two files loaded into a fresh model and compared.
struct Compare {
    Owner owner;
    std::wstring paths[2];
    std::unique_ptr<CTextFile> files[2];
    std::unique_ptr<CMainTextWrapper> facade;
    std::unique_ptr<tdxResult> list;

    // False when a file cannot be loaded or the compare is refused (not a fault in itself).
    bool Load(const std::string& one, const std::string& two)
    {
        paths[0] = Wide(WriteInFolder("one.txt", one));
        paths[1] = Wide(WriteInFolder("two.txt", two));
        for (int k = 0; k < 2; ++k) {
            std::wcsncpy(owner.m_session.m_aPath[k], paths[k].c_str(), TDX_PATH_CHARS - 1);
            owner.m_session.m_aFilePresent[k] = 1;
        }
        facade = std::make_unique<CMainTextWrapper>(&owner);
        if (facade->CreateModel(0, 0) != 1)
            tdxfuzz::Fail("no model");
        facade->SetOptions(0, 0, 0);
        for (uint8_t k = 0; k < 2; ++k) {
            files[k] = std::make_unique<CTextFile>(&owner, static_cast<uint8_t>(k + 1), paths[k].c_str());
            if (!files[k]->MapWholeFile(nullptr))
                return false;
            CTextFormatDetector detector;
            files[k]->SetFormat(detector.DetectFile(files[k].get()));
            if (facade->IsFileDirty(k) && facade->LoadFile(k, files[k].get()) != 0)
                return false;
        }
        return true;
    }

    // Compares slot a with slot b into a new list; null when the facade refuses.
    std::unique_ptr<tdxResult> Run(uint8_t a, uint8_t b)
    {
        auto r = std::make_unique<tdxResult>(&owner);
        int code = 0;
        if (!facade->CompareFiles(a, b, r.get(), &code)) {
            if (code != 0)
                tdxfuzz::Fail("the compare failed");
            return nullptr;
        }
        return r;
    }

    bool CompareAndView()
    {
        list = Run(0, 1);
        if (!list)
            return false;
        list->BuildIndex();
        if (facade->BuildView(list.get(), nullptr, files[0].get(), files[1].get(), nullptr) != 1)
            tdxfuzz::Fail("no view after a compare");
        return true;
    }

    // The line texts of a slot as the model holds them.
    std::vector<std::string> Lines(uint8_t f) const
    {
        std::vector<std::string> out;
        const int32_t n = facade->GetLineCount(f);
        for (int32_t i = 1; i <= n; ++i) {
            const stTextLine* p = facade->GetLineNode(f, i, true);
            if (!p)
                tdxfuzz::Fail("a counted line has no node");
            out.emplace_back(p->m_pText ? std::string(p->m_pText, p->m_nLength) : std::string());
        }
        return out;
    }
};

// The readers the panes call with any row or line number, in or out of range, on any slot.
inline void ReadEverywhere(CMainTextWrapper& fa)
{
    const int32_t rows = fa.GetRowCount(0), lines = std::max(fa.GetLineCount(0), fa.GetLineCount(1));
    const int32_t at[] = {INT32_MIN, -1, 0, 1, lines, lines + 1, rows, rows + 1, rows + 2, INT32_MAX};
    for (uint8_t f = 0; f < 5; ++f)
        for (int32_t n : at)
            for (bool byLine : {true, false}) {
                (void)fa.GetLineState(f, n, byLine);
                (void)fa.GetLineKind(f, n, byLine);
                (void)fa.GetLineHunkNumber(f, n, byLine);
                const char* t = fa.GetLineText(f, n, byLine);
                const uint32_t len = fa.GetLineLength(f, n, byLine);
                // A line's text ends with a NUL right after its length.
                FUZZ_CHECK(!t || t[len] == 0);
                (void)fa.GetLineTabCount(f, n, byLine);
                int32_t line = 0;
                uint8_t last = 0;
                (void)fa.GetLineNode(f, n, byLine, &line, &last);
                (void)fa.GetLineRecord(f, n, byLine);
                (void)fa.GetRowOfLine(f, n);
                (void)fa.GetLineOfRow(f, n);
                (void)fa.GetDiffRow(f, n);
                (void)fa.GetEqualRow(f, n);
                (void)fa.GetDiffRowIndex(f, n);
                (void)fa.GetEqualRowIndex(f, n);
                char* edited = nullptr;
                uint32_t editedLength = 0;
                (void)fa.GetEditedLine(f, n, byLine, &edited, &editedLength);
            }
    for (uint8_t f = 0; f < 5; ++f) {
        (void)fa.GetMaxLineLength(f, true);
        (void)fa.GetMaxLineLength(f, false);
        (void)fa.GetEqualLineCount(f);
        (void)fa.GetDiffRowCount(f);
        (void)fa.GetFileSize(f);
    }
}

// Splits the input at a length given by two bytes: the rest goes to the two files.
inline void SplitPair(const uint8_t* data, size_t size, std::string& one, std::string& two)
{
    if (size < 2) {
        one = std::string(reinterpret_cast<const char*>(data), size);
        two = std::string();
        return;
    }
    const size_t rest = size - 2;
    const size_t len = (size_t(data[0]) | size_t(data[1]) << 8) % (rest + 1);
    one = std::string(reinterpret_cast<const char*>(data + 2), len);
    two = std::string(reinterpret_cast<const char*>(data + 2 + len), rest - len);
}

// The input of the pair targets led by a byte of choices: that byte, then the two files as
// SplitPair cuts the rest. False for an input too short or too long to run.
inline bool ChoiceAndPair(const uint8_t* data, size_t size, uint8_t& choice, std::string& one, std::string& two)
{
    if (size < 1 || size > 4096)
        return false;
    choice = data[0];
    SplitPair(data + 1, size - 1, one, two);
    return true;
}

} // namespace fuzzdiff
