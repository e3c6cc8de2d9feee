// The options object: its two files, the entry access on them, and the walks
// over the option rows that load and save every member.
#include "options/tdxOptions.h"

#include "options/tdxAtomicFile.h"
#include "options/tdxFolders.h"
#include "options/tdxIniText.h"
#include "options/tdxOptionRows.h"
#include "options/tdxRecentLists.h"
#include "options/tdxRegularFile.h"
#include "options/tdxSystem.h"

#include <wx/config.h>
#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wxcrt.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>
#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

tdxOptions* g_pOptions = nullptr;

namespace {

const wxString kSettingsGroup = "Settings";
const wxString kVersionKey = "Config Version";
const wxString kConfigVersion = "5";

wxString EntryPath(const wxString& strGroup, const wxString& strKey)
{
    return "/" + strGroup + "/" + tdxini::MemoryKey(strKey);
}

std::string NativePath(const wxString& strPath)
{
    return FileNameBytes(strPath);
}

// Creates the file empty when it is missing (mode 0666 less the umask).
void CreateIfMissing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

// Writes a temporary file beside the target, flushes it and renames it over
// the target, so the old file stays whole until the new one is complete.
// On failure the system's error number of the step that failed.
bool ReplaceFile(const std::string& path, const std::string& bytes, int& error)
{
    tdxAtomicFile file;
    if (file.Open(path, ".tmp") && file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    error = file.Error();
    return false;
}

// Holds the options folder for one rewrite of both files: another running copy that
// rewrites them waits, so it reads what this one wrote and not a file between two
// writes. Without the folder (or where it cannot be locked) nothing is held.
class tdxFolderLock {
public:
    explicit tdxFolderLock(const std::string& file)
    {
        const std::string::size_type slash = file.rfind('/');
        if (slash == std::string::npos)
            return;
        const std::string folder = slash == 0 ? std::string("/") : file.substr(0, slash);
        m_nFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_nFd < 0)
            return;
        while (::flock(m_nFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~tdxFolderLock()
    {
        if (m_nFd >= 0)
            ::close(m_nFd); // the lock goes with the descriptor
    }
    tdxFolderLock(const tdxFolderLock&) = delete;
    tdxFolderLock& operator=(const tdxFolderLock&) = delete;

private:
    int m_nFd = -1;
};

const wxString& PathOf(bool bVolatile)
{
    return bVolatile ? g_strVolatileConfigFile : g_strConfigFile;
}

// The path histories of the address boxes, each a list (oldest first) with its count, in
// the user options file: two copies' lists are merged, not the last one written kept.
struct stHistoryPair {
    const wchar_t* m_pszList;
    const wchar_t* m_pszCount;
};
constexpr stHistoryPair kHistoryPairs[] = {
    {L"History File 1 Paths", L"History file 1 paths count"}, {L"History File 2 Paths", L"History file 2 paths count"},
    {L"History File 3 Paths", L"History file 3 paths count"}, {L"History Dir 1 Paths", L"History dir 1 paths count"},
    {L"History Dir 2 Paths", L"History dir 2 paths count"},   {L"History Dir 3 Paths", L"History dir 3 paths count"},
};

// A stored history as its readers take it, newest first: the first `count` paths of the
// list (oldest first), never more than it holds.
wxArrayString NewestFirst(const wxString& strList, const wxString& strCount)
{
    wxArrayString decoded, stored;
    HexListToArray(decoded, strList);
    for (const wxString& path : decoded)
        if (!path.empty()) // an entry that could not be decoded names no path
            stored.Add(path);
    int32_t count = 0;
    StringToInt(count, strCount);
    const size_t taken = count < 0 ? 0 : std::min(stored.size(), size_t(count));
    wxArrayString newest;
    for (size_t i = taken; i-- > 0;)
        newest.Add(stored[i]);
    return newest;
}

// The list text and count text of a newest-first history.
std::pair<wxString, wxString> StoredForm(const wxArrayString& newest)
{
    wxArrayString oldestFirst;
    for (size_t i = newest.size(); i-- > 0;)
        oldestFirst.Add(newest[i]);
    std::pair<wxString, wxString> texts;
    ArrayToHexList(oldestFirst, texts.first);
    IntToString(static_cast<int32_t>(oldestFirst.size()), texts.second);
    return texts;
}

} // namespace

// ---- lifecycle -------------------------------------------------------------

tdxOptions* tdxOptions::Get()
{
    if (!g_pOptions) {
        tdxOptions* pNew = new tdxOptions;
        g_pOptions = pNew; // only once the constructor is done
    }
    return g_pOptions;
}

void tdxOptions::Destroy()
{
    delete g_pOptions;
    g_pOptions = nullptr;
}

tdxOptions::tdxOptions()
{
    OpenConfigFile(false);
    OpenConfigFile(true);
    for (bool bVolatile : {false, true})
        if (ConfigOf(bVolatile))
            m_asRead[bVolatile] = EntriesOf(*ConfigOf(bVolatile));
    Load();
    // The values as Save writes them (a default kept in another letter case) are no
    // change of this run: taken into the baselines, they never undo another copy's. A file
    // reset here (new, unreadable, of another version) has one too: another copy may write
    // the file before this one does, and what it wrote is merged with, not written over.
    Save();
    for (bool bVolatile : {false, true})
        if (ConfigOf(bVolatile))
            m_baseline[bVolatile] = EntriesOf(*ConfigOf(bVolatile));
    wxString strTemp;
    CreateUniqueTempFolder(strTemp);
    g_strTempFolder = strTemp;
    // Library components that remember settings do so in the volatile file;
    // none of them may make a configuration object of its own.
    wxConfigBase::DontCreateOnDemand();
    wxConfigBase::Set(m_pVolatileConfig);
}

tdxOptions::~tdxOptions()
{
    (void)SaveOptionsFiles();
    // The run's temporary folder goes with the object that made it (what cannot be
    // removed now, a later run removes once the marker's lock is gone).
    RemoveTempFolder(g_strTempFolder);
    g_strTempFolder.clear();
    // Out of the global slot first, so the library never frees it a second time.
    if (wxConfigBase::Get(false) == m_pVolatileConfig)
        wxConfigBase::Set(nullptr);
    delete m_pVolatileConfig;
    delete m_pConfig;
    m_pVolatileConfig = nullptr;
    m_pConfig = nullptr;
}

wxFileConfig*& tdxOptions::ConfigSlot(bool bVolatile)
{
    return bVolatile ? m_pVolatileConfig : m_pConfig;
}

wxFileConfig* tdxOptions::ConfigOf(bool bVolatile) const
{
    return bVolatile ? m_pVolatileConfig : m_pConfig;
}

void tdxOptions::OpenConfigFile(bool bVolatile)
{
    wxFileConfig*& pSlot = ConfigSlot(bVolatile);
    const wxString& strPath = PathOf(bVolatile);
    if (strPath.empty()) {
        // No folder was set up: the library names and keeps the file itself.
        pSlot = new wxFileConfig(bVolatile ? "tdx_vol" : "tdx", "ORV", wxString(), wxString(),
                                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
        return;
    }
    const std::string path = NativePath(strPath);
    std::string bytes;
    int error = 0;
    const tdxFileRead read = ReadRegularFileBytes(path, bytes, &error);
    if (read == tdxFileRead::MISSING) {
        CreateIfMissing(path);
    } else if (read != tdxFileRead::READ) {
        // Its options are unknown: the run goes on with the defaults and leaves the file
        // for the user to mend.
        m_bLeftAsItIs[bVolatile] = true;
        m_openProblems.push_back({strPath,
                                  read == tdxFileRead::NOT_REGULAR ? wxGetTranslation("it is not a regular file")
                                                                   : wxSysErrorMsgStr(error ? error : EIO),
                                  wxString()});
    }
    pSlot = tdxini::ConfigFromText(tdxini::DecodeFileText(bytes));
    const wxString strVersion = ReadOption(kSettingsGroup, kVersionKey, wxString(), bVolatile);
    if (strVersion == kConfigVersion)
        return;
    // A file of its own that is reset is kept aside first: what it holds may be the user's
    // only copy of their choices. An empty one (made by a start that ended early) holds none.
    if (read == tdxFileRead::READ && bytes.find_first_not_of(" \t\r\n") != std::string::npos) {
        const wxString why = strVersion.empty()
            ? wxGetTranslation("it names no version")
            : wxString::Format(wxGetTranslation("its version is \"%s\", not \"%s\""), strVersion, kConfigVersion);
        struct stat st {};
        const mode_t mode = ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0600;
        int copyError = 0;
        const std::string kept = KeepCopyUnderFreeName(path, bytes, mode, copyError);
        if (kept.empty()) {
            m_bLeftAsItIs[bVolatile] = true;
            m_openProblems.push_back(
                {strPath,
                 why + "; " +
                     wxString::Format(wxGetTranslation("the old file could not be kept (%s)"),
                                      copyError ? wxSysErrorMsgStr(copyError) : wxGetTranslation("every backup name is taken")),
                 wxString()});
        } else {
            m_openProblems.push_back({strPath, why, FileNameFromBytes(kept.c_str())});
        }
    }
    ResetConfigFile(bVolatile);
}

wxString tdxOptions::GetTempFolder(bool bAddSeparator)
{
    return GetTempFolderPath(bAddSeparator);
}

wxString tdxOptions::GetShareFolder(bool bAddSeparator)
{
    return GetShareFolderPath(bAddSeparator);
}

wxString tdxOptions::GetBinFolder(bool bAddSeparator)
{
    return GetBinFolderPath(bAddSeparator);
}

wxString tdxOptions::GetConfigFolder(bool bAddSeparator)
{
    return GetConfigFolderPath(bAddSeparator);
}

// ---- entry access -------------------------------------------------------------

wxString tdxOptions::ReadOption(const wxString& strGroup, const wxString& strKey,
                                const wxString& strDefault, bool bVolatile) const
{
    wxFileConfig* pConfig = ConfigOf(bVolatile);
    if (!pConfig)
        return strDefault;
    wxString strValue;
    pConfig->Read(EntryPath(strGroup, strKey), &strValue, strDefault);
    return strValue;
}

void tdxOptions::WriteOption(const wxString& strGroup, const wxString& strKey,
                             const wxString& strValue, bool bVolatile)
{
    if (wxFileConfig* pConfig = ConfigOf(bVolatile))
        pConfig->Write(EntryPath(strGroup, strKey), strValue);
}

bool tdxOptions::DeleteOption(const wxString& strGroup, const wxString& strKey, bool bVolatile)
{
    wxFileConfig* pConfig = ConfigOf(bVolatile);
    if (!pConfig)
        return false;
    // Asked first: deleting a missing entry would make its group in memory.
    const wxString strPath = EntryPath(strGroup, strKey);
    if (!pConfig->HasEntry(strPath) || !pConfig->DeleteEntry(strPath, true))
        return false;
    const wxString strGroupPath = "/" + strGroup;
    if (pConfig->HasGroup(strGroupPath)) {
        const wxString strOld = pConfig->GetPath();
        pConfig->SetPath(strGroupPath);
        const bool bEmpty = pConfig->GetNumberOfEntries() == 0 && pConfig->GetNumberOfGroups() == 0;
        pConfig->SetPath(strOld);
        if (bEmpty)
            pConfig->DeleteGroup(strGroupPath);
    }
    return true;
}

void tdxOptions::EnumerateGroup(const wxString& strGroup, std::vector<wxString>& names,
                                bool bVolatile)
{
    wxFileConfig* pConfig = ConfigOf(bVolatile);
    if (!pConfig)
        return;
    const wxString strOld = pConfig->GetPath();
    pConfig->SetPath("/" + strGroup);
    wxString strName;
    long nIndex = 0;
    for (bool bMore = pConfig->GetFirstEntry(strName, nIndex); bMore;
         bMore = pConfig->GetNextEntry(strName, nIndex))
        names.push_back(tdxini::FileKey(strName));
    pConfig->SetPath(strOld);
}

void tdxOptions::ResetConfigFile(bool bVolatile)
{
    m_bConfigReset = true;
    wxFileConfig*& pSlot = ConfigSlot(bVolatile);
    wxFileConfig* pOld = pSlot;
    const std::string path = NativePath(PathOf(bVolatile));
    if (!path.empty() && !m_bLeftAsItIs[bVolatile]) {
        ::unlink(path.c_str());
        CreateIfMissing(path);
    }
    pSlot = tdxini::ConfigFromText(wxString());
    if (pOld && wxConfigBase::Get(false) == pOld)
        wxConfigBase::Set(pSlot);
    delete pOld;
    WriteOption(kSettingsGroup, kVersionKey, kConfigVersion, bVolatile);
}

bool tdxOptions::SaveOptionsFiles()
{
    Save();
    const tdxFolderLock lock(NativePath(g_strConfigFile));
    m_saveErrors.clear();
    for (bool bVolatile : {false, true})
        if (const wxString error = WriteConfigFile(bVolatile); !error.empty())
            m_saveErrors.push_back(error);
    return m_saveErrors.empty();
}

tdxOptions::tdxEntryMap tdxOptions::EntriesOf(wxFileConfig& config)
{
    tdxEntryMap entries;
    const wxString strOld = config.GetPath();
    const bool bExpand = config.IsExpandingEnvVars();
    config.SetExpandEnvVars(false);
    // Groups by a list of pending paths: a deep file never deepens the stack.
    std::vector<wxString> pending{wxString()};
    while (!pending.empty()) {
        const wxString strGroup = pending.back();
        pending.pop_back();
        config.SetPath(strGroup.empty() ? wxString("/") : strGroup);
        wxString strName;
        long nIndex = 0;
        for (bool bMore = config.GetFirstEntry(strName, nIndex); bMore; bMore = config.GetNextEntry(strName, nIndex)) {
            wxString strValue;
            config.Read(strName, &strValue);
            entries[strGroup + "/" + strName] = strValue;
        }
        for (bool bMore = config.GetFirstGroup(strName, nIndex); bMore; bMore = config.GetNextGroup(strName, nIndex))
            pending.push_back(strGroup + "/" + strName);
    }
    config.SetPath(strOld);
    config.SetExpandEnvVars(bExpand);
    return entries;
}

wxString tdxOptions::WriteConfigFile(bool bVolatile)
{
    wxFileConfig* pConfig = ConfigOf(bVolatile);
    const wxString& strPath = PathOf(bVolatile);
    const wxString name = strPath.empty() ? wxString(wxS("(no file)")) : strPath;
    if (!pConfig)
        return name + wxS(": ") + wxSysErrorMsgStr(EINVAL);
    if (strPath.empty())
        return pConfig->Flush() ? wxString() : name; // opened by name: the library keeps its own file
    if (m_bLeftAsItIs[bVolatile])
        return wxString(); // told at the start
    const std::string path = NativePath(strPath);
    tdxEntryMap entries = EntriesOf(*pConfig);

    // What the file holds now, with this run's changes laid over it: another copy's
    // choices stay, whether this run read the file or met none (or one it reset) and the
    // other copy wrote it since. A file that cannot be read, or of another version (the
    // one a reset emptied included), is written whole.
    std::unique_ptr<wxFileConfig> pMerged;
    std::string bytes;
    if (tdxini::ReadFileBytes(path, bytes)) {
        pMerged.reset(tdxini::ConfigFromText(tdxini::DecodeFileText(bytes)));
        pMerged->SetExpandEnvVars(false);
        wxString strVersion;
        pMerged->Read(EntryPath(kSettingsGroup, kVersionKey), &strVersion);
        if (strVersion != kConfigVersion)
            pMerged.reset();
    }
    if (pMerged) {
        const tdxEntryMap& baseline = m_baseline[bVolatile];
        const tdxEntryMap& asRead = m_asRead[bVolatile];
        // A history this run changed is merged with what the file holds now; one it left
        // alone keeps the file's.
        std::set<wxString> merged;
        for (const stHistoryPair& pair : kHistoryPairs) {
            if (bVolatile)
                break;
            const wxString strList = EntryPath(kSettingsGroup, pair.m_pszList);
            const wxString strCount = EntryPath(kSettingsGroup, pair.m_pszCount);
            merged.insert({strList, strCount});
            const auto text = [](const tdxEntryMap& map, const wxString& strEntry) {
                const auto it = map.find(strEntry);
                return it == map.end() ? wxString() : it->second;
            };
            const wxString strMine = text(entries, strList), strMyCount = text(entries, strCount);
            if (strMine == text(baseline, strList) && strMyCount == text(baseline, strCount)) {
                if (entries.count(strList) && !pMerged->HasEntry(strList)) {
                    pMerged->Write(strList, strMine); // missing from the file: the first rewrite's
                    pMerged->Write(strCount, strMyCount);
                }
                continue;
            }
            wxString strTheirs, strTheirCount;
            pMerged->Read(strList, &strTheirs);
            pMerged->Read(strCount, &strTheirCount);
            const auto [strNewList, strNewCount] = StoredForm(tdxrecent::MergeRecent(
                NewestFirst(text(baseline, strList), text(baseline, strCount)), NewestFirst(strMine, strMyCount),
                NewestFirst(strTheirs, strTheirCount), tdxrecent::kSavedHistoryLength));
            if (!entries.count(strList) && !pMerged->HasEntry(strList) && strNewList.empty())
                continue; // never written by either: stays missing
            pMerged->Write(strList, strNewList);
            pMerged->Write(strCount, strNewCount);
        }
        for (const auto& [strEntry, strValue] : entries) {
            if (merged.count(strEntry))
                continue;
            const auto it = baseline.find(strEntry);
            bool bWrite = it == baseline.end() || it->second != strValue; // changed by this run
            // Missing from the file: the first rewrite's defaults.
            bWrite = bWrite || !pMerged->HasEntry(strEntry);
            // Still as this run read it, where the first Save changed its form.
            if (!bWrite) {
                const auto read = asRead.find(strEntry);
                wxString strOnDisk;
                bWrite = read != asRead.end() && read->second != strValue &&
                         pMerged->Read(strEntry, &strOnDisk) && strOnDisk == read->second;
            }
            if (bWrite)
                pMerged->Write(strEntry, strValue);
        }
        for (const auto& [strEntry, strValue] : baseline)
            if (!entries.count(strEntry) && !merged.count(strEntry) && pMerged->HasEntry(strEntry))
                pMerged->DeleteEntry(strEntry, true); // removed by this run
    }
    if (!tdxini::ConfigToBytes(pMerged ? *pMerged : *pConfig, bytes))
        return name + wxS(": ") + wxSysErrorMsgStr(EILSEQ);
    int error = 0;
    if (!ReplaceFile(path, bytes, error))
        return name + wxS(": ") + wxSysErrorMsgStr(error ? error : EIO);
    m_baseline[bVolatile] = std::move(entries);
    m_asRead[bVolatile].clear();
    return wxString();
}

// ---- typed rows ----------------------------------------------------------------

void tdxOptions::ReadBoolOption(bool& bMember, const wxString& strGroup, const wxString& strKey,
                                const wxString& strDefault, bool bVolatile)
{
    StringToBool(bMember, ReadOption(strGroup, strKey, strDefault, bVolatile));
}

void tdxOptions::ReadIntOption(int& nMember, const wxString& strGroup, const wxString& strKey,
                               const wxString& strDefault, bool bVolatile)
{
    StringToInt(nMember, ReadOption(strGroup, strKey, strDefault, bVolatile));
}

void tdxOptions::WriteTextIfChanged(const wxString& strFormatted, const wxString& strGroup,
                                    const wxString& strKey, const wxString& strDefault,
                                    bool bVolatile)
{
    // Exact comparison, case counting: a lower-case hex default is rewritten in
    // upper case at the first Save and is stable from then on.
    if (strFormatted != ReadOption(strGroup, strKey, strDefault, bVolatile))
        WriteOption(strGroup, strKey, strFormatted, bVolatile);
}

void tdxOptions::WriteBoolOption(const bool& bMember, const wxString& strGroup,
                                 const wxString& strKey, const wxString& strDefault,
                                 bool bVolatile)
{
    wxString strText;
    BoolToString(bMember, strText);
    WriteTextIfChanged(strText, strGroup, strKey, strDefault, bVolatile);
}

void tdxOptions::WriteIntOption(const int& nMember, const wxString& strGroup,
                                const wxString& strKey, const wxString& strDefault,
                                bool bVolatile)
{
    wxString strText;
    IntToString(nMember, strText);
    WriteTextIfChanged(strText, strGroup, strKey, strDefault, bVolatile);
}

namespace {

// Calls fn(row, group, key, default text) for every option row, in row order.
template <typename FN>
void ForEachOptionRow(FN&& fn)
{
    const stOptionRow* pRows = GetOptionRows();
    for (size_t i = 0; i < GetOptionRowCount(); ++i)
        fn(pRows[i], wxString(pRows[i].m_pszGroup), wxString(pRows[i].m_pszKey),
           GetOptionRowDefaultText(i));
}

} // namespace

void tdxOptions::Load()
{
    m_undecoded.clear();
    ForEachOptionRow([this](const stOptionRow& row, const wxString& strGroup,
                            const wxString& strKey, const wxString& strDefault) {
        std::visit(
            [&](auto pMember) {
                auto& member = this->*pMember;
                using T = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    ReadBoolOption(member, strGroup, strKey, strDefault, row.m_bVolatile);
                } else if constexpr (std::is_same_v<T, int>) {
                    ReadIntOption(member, strGroup, strKey, strDefault, row.m_bVolatile);
                } else {
                    const wxString strText =
                        ReadOption(strGroup, strKey, strDefault, row.m_bVolatile);
                    if constexpr (std::is_same_v<T, wxString>) {
                        HexStringToString(member, strText);
                        if (member.empty() && !strText.empty())
                            m_undecoded.insert(strGroup + "/" + strKey);
                    } else if constexpr (std::is_same_v<T, wxArrayString>)
                        HexListToArray(member, strText, wxString());
                    else
                        StringToRect(member, strText);
                }
            },
            row.m_member);
    });
}

void tdxOptions::Save()
{
    ForEachOptionRow([this](const stOptionRow& row, const wxString& strGroup,
                            const wxString& strKey, const wxString& strDefault) {
        std::visit(
            [&](auto pMember) {
                const auto& member = this->*pMember;
                using T = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    WriteBoolOption(member, strGroup, strKey, strDefault, row.m_bVolatile);
                } else if constexpr (std::is_same_v<T, int>) {
                    WriteIntOption(member, strGroup, strKey, strDefault, row.m_bVolatile);
                } else {
                    wxString strText;
                    if constexpr (std::is_same_v<T, wxString>)
                        StringToHexString(member, strText);
                    else if constexpr (std::is_same_v<T, wxArrayString>)
                        ArrayToHexList(member, strText);
                    else
                        RectToString(member, strText);
                    WriteTextIfChanged(strText, strGroup, strKey, strDefault, row.m_bVolatile);
                }
            },
            row.m_member);
    });
}

// ---- values at use -------------------------------------------------------------

int tdxOptions::UsableTabStopValue() const
{
    return m_nTabStopValue < 1 ? 2 : m_nTabStopValue;
}

int tdxOptions::UsableIgnoreFirstLines() const
{
    return m_nIgnoreFirstLines < 0 ? 0 : m_nIgnoreFirstLines;
}

int tdxOptions::UsableIgnoreLastLines() const
{
    return m_nIgnoreLastLines < 0 ? 0 : m_nIgnoreLastLines;
}

stWindowState tdxOptions::UsableWindowState() const
{
    stWindowState rc = m_rcState;
    if (rc.m_nWidth <= 0 || rc.m_nHeight <= 0) {
        rc.m_nWidth = 900;
        rc.m_nHeight = 700;
    }
    return rc;
}

int tdxOptions::KeySchemeInForce() const
{
    return m_nKeyMapMode >= 0 && m_nKeyMapMode < kKeySchemeCount ? m_nKeyMapMode : 0;
}

bool tdxOptions::HasUsablePageSize(int nPaperWidthMm, int nPaperHeightMm) const
{
    // A millimetre of slack: the paper list holds tenths, the rows whole millimetres.
    return m_nPageWidth >= nPaperWidthMm - 1 && m_nPageHeight >= nPaperHeightMm - 1;
}

namespace {

bool IsColour(const wxString& str)
{
    if (str.length() != 7 || str[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (!wxIsxdigit(str[i]))
            return false;
    return true;
}

// "#RRGGBB", optional blanks, ",", optional blanks, "#RRGGBB".
bool SplitPair(const wxString& strPair, stColourPair& pair)
{
    if (strPair.length() < 15)
        return false;
    const wxString strBack = strPair.Left(7);
    const wxString strFore = strPair.Right(7);
    wxString strMiddle = strPair.Mid(7, strPair.length() - 14);
    strMiddle.Trim(true).Trim(false);
    if (!IsColour(strBack) || !IsColour(strFore) || strMiddle != ",")
        return false;
    pair.m_strBackground = strBack;
    pair.m_strForeground = strFore;
    return true;
}

} // namespace

std::vector<stColourPair> tdxOptions::ColourPairs(const wxString& strList,
                                                  const wxString& strDefaultList)
{
    const wxArrayString slPairs = wxSplit(strList, '|', '\0');
    const wxArrayString slDefaults = wxSplit(strDefaultList, '|', '\0');
    std::vector<stColourPair> pairs(slDefaults.size());
    for (size_t i = 0; i < slDefaults.size(); ++i) {
        if (i < slPairs.size() && SplitPair(slPairs[i], pairs[i]))
            continue;
        if (!SplitPair(slDefaults[i], pairs[i]))
            pairs[i] = stColourPair{"#FFFFFF", "#000000"};
    }
    return pairs;
}

int tdxOptions::FontWeightFromCode(int nCode)
{
    switch (nCode) {
    case 91:
        return 300;
    case 92:
        return 700;
    default:
        return 400;
    }
}

int tdxOptions::FontWeightToCode(int nWeight)
{
    if (nWeight <= 350)
        return 91;
    if (nWeight >= 600)
        return 92;
    return 90;
}

void tdxOptions::ApplyFirstStartFileTypes()
{
    static const wchar_t* const s_text[] = {
        L"*.doc|WORD File", L"*.docx|WORD File", L"*.rtf|Rich text format", L"*.txt|Text File",
        L"*.html|hyper text markup language format", L"*.xml|extended markup language format",
        L"*.h|C++ header file", L"*.cpp|C++ source file", L"*.m4|", L"*.m4~|", L"*.h~|",
        L"*.xpm|", L"*.sh|Shell script file", L"*.py|Python file"};
    static const wchar_t* const s_binary[] = {
        L"*.dll|Dynamic link library", L"*.exe|Windows executable File", L"*.gif|GIF format file",
        L"*.ico|icon File", L"*.jpeg|JPEG picture format file", L"*.jpg|JPEG picture format file",
        L"*.png|PNG picture format file"};
    m_slTextFileExtensions.Empty();
    for (const wchar_t* psz : s_text)
        m_slTextFileExtensions.Add(wxGetTranslation(psz));
    m_slBinaryFileExtensions.Empty();
    for (const wchar_t* psz : s_binary)
        m_slBinaryFileExtensions.Add(wxGetTranslation(psz));
}
