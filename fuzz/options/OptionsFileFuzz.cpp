// The option files are text the user can edit by hand. Whatever they hold, the options object
// must open them without faulting, rewrite them, and read the rewritten files back to the same
// members and the same entries.
#include "FuzzSupport.h"

#include "options/tdxFolders.h"
#include "options/tdxOptionRows.h"
#include "options/tdxOptions.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

using tdxfuzz::Check;

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxInput = 16 * 1024;

// Every member in a comparable form, in row order. Lists lose empty items at their end in
// the stored form, by design.
using tdxMemberValue = std::variant<bool, int, wxString, wxArrayString, stWindowState>;

std::vector<tdxMemberValue> Members(const tdxOptions& options)
{
    std::vector<tdxMemberValue> values;
    const stOptionRow* pRows = GetOptionRows();
    for (size_t i = 0; i < GetOptionRowCount(); ++i)
        std::visit(
            [&](auto pMember) {
                auto value = options.*pMember;
                if constexpr (std::is_same_v<decltype(value), wxArrayString>)
                    while (!value.empty() && value.back().empty())
                        value.pop_back();
                values.emplace_back(std::in_place_type<decltype(value)>, value);
            },
            pRows[i].m_member);
    return values;
}

// Every group and entry of a configuration object, with its value, as one text per line.
void Dump(wxFileConfig& config, const wxString& strPath, std::vector<wxString>& lines)
{
    config.SetPath(strPath);
    wxString strName;
    long nIndex = 0;
    for (bool bMore = config.GetFirstEntry(strName, nIndex); bMore;
         bMore = config.GetNextEntry(strName, nIndex))
        lines.push_back(strPath + " | " + strName + " = " + config.Read(strName, wxString()));
    std::vector<wxString> groups;
    for (bool bMore = config.GetFirstGroup(strName, nIndex); bMore;
         bMore = config.GetNextGroup(strName, nIndex))
        groups.push_back(strName);
    for (const wxString& strGroup : groups) {
        lines.push_back(strPath + " [" + strGroup + "]");
        Dump(config, (strPath == "/" ? strPath : strPath + "/") + strGroup, lines);
        config.SetPath(strPath);
    }
}

std::vector<wxString> Entries(const tdxOptions& options)
{
    std::vector<wxString> lines;
    for (wxFileConfig* pConfig : {options.m_pConfig, options.m_pVolatileConfig}) {
        Check(pConfig != nullptr, "both files have a configuration object");
        const wxString strOld = pConfig->GetPath();
        lines.push_back("--");
        Dump(*pConfig, "/", lines);
        pConfig->SetPath(strOld);
    }
    return lines;
}

void GroupPaths(wxFileConfig& config, const wxString& strPath, std::vector<wxString>& paths)
{
    config.SetPath(strPath.empty() ? wxString("/") : "/" + strPath);
    wxString strName;
    long nIndex = 0;
    std::vector<wxString> groups;
    for (bool bMore = config.GetFirstGroup(strName, nIndex); bMore;
         bMore = config.GetNextGroup(strName, nIndex))
        groups.push_back(strPath.empty() ? strName : strPath + "/" + strName);
    for (const wxString& strGroup : groups) {
        paths.push_back(strGroup);
        GroupPaths(config, strGroup, paths);
    }
}

// Every entry that a group lists can be read and deleted by the name listed.
void CheckEntryAccess(tdxOptions& options, bool bVolatile)
{
    wxFileConfig* pConfig = bVolatile ? options.m_pVolatileConfig : options.m_pConfig;
    std::vector<wxString> paths;
    GroupPaths(*pConfig, wxString(), paths);
    pConfig->SetPath("/");
    const wxString strMissing = "\x01missing\x02";
    for (const wxString& strGroup : paths) {
        std::vector<wxString> names{"-"};
        options.EnumerateGroup(strGroup, names, bVolatile);
        Check(!names.empty() && names.front() == "-", "listed names are appended");
        for (size_t i = 1; i < names.size(); ++i) {
            if (names[i].Find('/') != wxNOT_FOUND)
                continue; // such a name reads as a path of groups
            Check(options.ReadOption(strGroup, names[i], strMissing, bVolatile) != strMissing,
                  "a listed entry reads");
            Check(options.DeleteOption(strGroup, names[i], bVolatile), "a listed entry deletes");
            Check(options.ReadOption(strGroup, names[i], strMissing, bVolatile) == strMissing,
                  "a deleted entry is gone");
        }
    }
}

// The object makes a temporary folder of its own each run; it goes with the object.
void DestroyOptions()
{
    tdxOptions::Destroy();
    std::error_code ec;
    if (!g_strTempFolder.empty())
        fs::remove_all(std::string(g_strTempFolder.fn_str()), ec);
    g_strTempFolder.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::StartWx();
    wxLog::EnableLogging(false);
    // The program runs in the user's locale, where more characters are space and case
    // folds beyond ASCII: the library reads the files by those rules.
    std::setlocale(LC_ALL, "C.UTF-8");
    // HOME and TMPDIR in a private folder: the configuration folder, its files and the
    // object's temporary folders all stay in there.
    static const std::string root = [] {
        // A memory file system where there is one: every rewrite is flushed to disk.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? fs::path("/dev/shm")
            : fs::temp_directory_path();
        return tdxfuzz::MakeRunFolder(base).string();
    }();
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("TMPDIR", root.c_str(), 1);
    InitConfigPaths("", "");
    if (g_strConfigFile.empty() || !g_strConfigFile.StartsWith(wxString(root)))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    // The same text as both files: each has rows of its own, and both are read one way.
    tdxfuzz::WriteFile(std::string(g_strConfigFile.fn_str()), tdxfuzz::Bytes(data, size));
    tdxfuzz::WriteFile(std::string(g_strVolatileConfigFile.fn_str()), tdxfuzz::Bytes(data, size));

    tdxOptions* pFirst = tdxOptions::Get();
    const std::vector<tdxMemberValue> first = Members(*pFirst);
    Check(pFirst->SaveOptionsFiles(), "both files are rewritten");
    const std::vector<wxString> saved = Entries(*pFirst);
    DestroyOptions();

    tdxOptions* pSecond = tdxOptions::Get();
    Check(Members(*pSecond) == first, "the rewritten files give the same members");
    Check(Entries(*pSecond) == saved, "the rewritten files give the same entries");
    Check(!pSecond->m_bConfigReset, "the rewritten files pass the version test");
    CheckEntryAccess(*pSecond, false);
    CheckEntryAccess(*pSecond, true);
    DestroyOptions();
    return 0;
}
