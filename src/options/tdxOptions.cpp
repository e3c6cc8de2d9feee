// The options object: its two files, the entry access on them, and the walks
// over the option rows that load and save every member.
#include "options/tdxOptions.h"

#include "options/tdxAtomicFile.h"
#include "options/tdxFolders.h"
#include "options/tdxOptionRows.h"

#include <wx/config.h>
#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wxcrt.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

tdxOptions* g_pOptions = nullptr;

namespace {

const wxString kSettingsGroup = "Settings";
const wxString kVersionKey = "Config Version";
const wxString kConfigVersion = "5";

// The configuration library trims the end of a key when it reads a file, so a
// key that ends in a blank (written "lines\ =") would come back under another
// name and its value would be lost. In memory those blanks are held as this
// private-use character, and turned back into escaped blanks in the file.
constexpr wchar_t kKeyEndBlank = 0xE000;

wxString MemoryKey(const wxString& strKey)
{
    size_t n = strKey.length();
    while (n > 0 && strKey[n - 1] == ' ')
        --n;
    if (n == strKey.length())
        return strKey;
    wxString strMem = strKey.Left(n);
    strMem.Append(wxUniChar(kKeyEndBlank), strKey.length() - n);
    return strMem;
}

// Only the run at the end: one inside a key is the file's own character.
wxString FileKey(const wxString& strMemKey)
{
    size_t n = strMemKey.length();
    while (n > 0 && strMemKey[n - 1] == kKeyEndBlank)
        --n;
    if (n == strMemKey.length())
        return strMemKey;
    wxString strKey = strMemKey.Left(n);
    strKey.Append(' ', strMemKey.length() - n);
    return strKey;
}

wxString EntryPath(const wxString& strGroup, const wxString& strKey)
{
    return "/" + strGroup + "/" + MemoryKey(strKey);
}

// The library skips what the C library calls space at the start of a line, and trims
// ASCII space from the end of a key.
bool IsLineSpace(wxUniChar c)
{
    return wxIsspace(c);
}

bool IsKeyEndSpace(wxUniChar c)
{
    return c < 127 && wxIsspace(c);
}

// In the text of a file, the escaped blanks that end an entry's key become
// kKeyEndBlank (see above). Section lines, comments and values are left alone.
wxString ProtectKeyEndBlanks(const wxString& strText)
{
    if (strText.Find("\\ ") == wxNOT_FOUND &&
        strText.Find(wxUniChar(kKeyEndBlank)) == wxNOT_FOUND)
        return strText;
    wxString strOut;
    strOut.reserve(strText.length());
    size_t nStart = 0;
    while (nStart <= strText.length()) {
        // Lines end where the library ends them: at a line feed or a carriage return.
        size_t nEnd = strText.find_first_of("\r\n", nStart);
        const bool bLast = nEnd == wxString::npos;
        if (bLast)
            nEnd = strText.length();
        const wxString strLine = strText.substr(nStart, nEnd - nStart);
        wxString strNew = strLine;

        size_t i = 0;
        while (i < strLine.length() && IsLineSpace(strLine[i]))
            ++i;
        const bool bEntry =
            i < strLine.length() && strLine[i] != '[' && strLine[i] != ';' && strLine[i] != '#';
        if (bEntry) {
            // Units of the key: an escaped pair or one character, up to the first bare "=".
            std::vector<size_t> units;
            size_t nEq = wxString::npos;
            for (size_t p = i; p < strLine.length();) {
                if (strLine[p] == '=') {
                    nEq = p;
                    break;
                }
                units.push_back(p);
                p += (strLine[p] == '\\' && p + 1 < strLine.length()) ? 2 : 1;
            }
            if (nEq != wxString::npos) {
                // Blanks before "=" are no part of the key.
                while (!units.empty() && IsKeyEndSpace(strLine[units.back()]))
                    units.pop_back();
                // The end blanks, bare ones before an escaped one included, and the
                // character itself where the file holds it there (bare or escaped): in
                // memory a key ends in a run of it alone.
                auto isEndBlank = [&](size_t u) {
                    const bool bEscape = strLine[u] == '\\' && u + 1 < nEq;
                    const wxUniChar c = bEscape ? strLine[u + 1] : strLine[u];
                    return c == kKeyEndBlank || c == ' ';
                };
                size_t nKeep = units.size();
                while (nKeep > 0 && isEndBlank(units[nKeep - 1]))
                    --nKeep;
                if (nKeep < units.size()) {
                    const size_t nFrom = units[nKeep];
                    const size_t nTo = units.back() + (strLine[units.back()] == '\\' ? 2 : 1);
                    strNew = strLine.substr(0, nFrom);
                    strNew.Append(wxUniChar(kKeyEndBlank), units.size() - nKeep);
                    strNew += strLine.substr(nTo);
                }
            }
        }
        strOut += strNew;
        if (bLast)
            break;
        strOut += strText[nEnd];
        nStart = nEnd + 1;
    }
    return strOut;
}

// The reverse on the bytes written: the kKeyEndBlank characters (UTF-8 EE 80 80) that end
// a key become escaped blanks again. Only those at its end: one inside a key came from the
// file as it stands, and stays.
std::string RestoreKeyEndBlanks(const std::string& bytes)
{
    static const std::string kMarker = "\xEE\x80\x80";
    if (bytes.find(kMarker) == std::string::npos)
        return bytes;
    struct Unit {
        size_t nPos;
        bool bMarker;
    };
    std::string out;
    out.reserve(bytes.size());
    size_t nStart = 0;
    while (nStart < bytes.size()) {
        size_t nEnd = bytes.find('\n', nStart);
        nEnd = nEnd == std::string::npos ? bytes.size() : nEnd + 1;
        std::string line = bytes.substr(nStart, nEnd - nStart);
        size_t nEq = std::string::npos;
        for (size_t p = 0; p < line.size(); ++p) {
            if (line[p] == '\\') {
                ++p;
                continue;
            }
            if (line[p] == '=') {
                nEq = p;
                break;
            }
        }
        if (nEq != std::string::npos && line.find(kMarker) < nEq) {
            // A line the library wrote has the character escaped, as any non-ASCII one;
            // a line kept as it was read has it bare, maybe after an escaped backslash.
            std::vector<Unit> units;
            for (size_t p = 0; p < nEq;) {
                const bool bEscape = line[p] == '\\' && p + 1 < nEq;
                const size_t q = bEscape ? p + 1 : p;
                const bool bMarker = line.compare(q, kMarker.size(), kMarker) == 0;
                units.push_back({p, bMarker});
                p = bMarker ? q + kMarker.size() : q + 1;
            }
            // Blanks before "=" are no part of the key (a line kept as it was read).
            size_t nKeyEnd = units.size();
            while (nKeyEnd > 0 && !units[nKeyEnd - 1].bMarker &&
                   (line[units[nKeyEnd - 1].nPos] == ' ' || line[units[nKeyEnd - 1].nPos] == '\t'))
                --nKeyEnd;
            size_t nFirst = nKeyEnd;
            while (nFirst > 0 && units[nFirst - 1].bMarker)
                --nFirst;
            if (nFirst < nKeyEnd) {
                const size_t nTo = nKeyEnd < units.size() ? units[nKeyEnd].nPos : nEq;
                std::string key = line.substr(0, units[nFirst].nPos);
                for (size_t i = nFirst; i < nKeyEnd; ++i)
                    key += "\\ ";
                line = key + line.substr(nTo);
            }
        }
        out += line;
        nStart = nEnd;
    }
    return out;
}

std::string NativePath(const wxString& strPath)
{
    const wxCharBuffer buf = strPath.fn_str();
    return buf.data() ? std::string(buf.data()) : std::string();
}

// Creates the file empty when it is missing (mode 0666 less the umask).
void CreateIfMissing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

// The whole file as text; a file that cannot be read gives the empty text.
wxString ReadWholeFile(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return wxString();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (bytes.empty())
        return wxString();
    wxConvAuto conv; // follows a byte-order mark, UTF-8 otherwise
    const wxString strText(bytes.data(), conv, bytes.size());
    if (strText.find(wxUniChar(0)) == wxString::npos)
        return strText;
    // The library stops reading at a NUL character and would drop every line after it.
    std::wstring strKept = strText.ToStdWstring();
    std::erase(strKept, L'\0');
    return wxString(strKept);
}

// The section header of a line ("[Name]" up to its first bare "]"), or "" for
// any other line.
wxString SectionHeader(const wxString& strLine)
{
    size_t i = 0;
    while (i < strLine.length() && IsLineSpace(strLine[i]))
        ++i;
    if (i >= strLine.length() || strLine[i] != '[')
        return wxString();
    for (size_t p = i + 1; p < strLine.length(); ++p) {
        if (strLine[p] == '\\')
            ++p;
        else if (strLine[p] == ']')
            return strLine.substr(i, p + 1 - i);
    }
    return wxString();
}

// A name of the file without its escapes, as the library reads it.
wxString Unescaped(const wxString& strName)
{
    wxString strOut;
    for (size_t i = 0; i < strName.length(); ++i) {
        if (strName[i] == '\\' && ++i >= strName.length())
            break;
        strOut += strName[i];
    }
    return strOut;
}

// The group a section header names, as the library finds it: "/"-separated parts with
// "." and ".." applied by the library's own splitter, letter case ignored. Headers
// that differ in their text can name one group ("[a]", "[A]", "[/a/]").
wxString GroupOfHeader(const wxString& strHeader)
{
    wxArrayString parts;
    wxSplitPath(parts, Unescaped(strHeader.substr(1, strHeader.length() - 2)));
    wxString strGroup;
    for (const wxString& strPart : parts)
        strGroup += "/" + strPart.Lower();
    return strGroup;
}

// An entry line whose name the library reads as empty: "=x", or only blanks and escapes.
bool IsNamelessEntry(const wxString& strLine)
{
    size_t i = 0;
    while (i < strLine.length() && IsLineSpace(strLine[i]))
        ++i;
    if (i >= strLine.length() || strLine[i] == '[' || strLine[i] == ';' || strLine[i] == '#')
        return false;
    for (size_t p = i; p < strLine.length(); ++p) {
        if (strLine[p] == '\\') {
            ++p;
        } else if (strLine[p] == '=') {
            wxString strKey = strLine.substr(i, p - i);
            return Unescaped(strKey.Trim(true)).empty();
        }
    }
    return false;
}

// Hand-edited files can hold what the library stops at with an assertion: an entry
// without a name, or a section named twice. The nameless entry cannot be read and
// goes; a repeated section's lines join its first appearance. A text without
// either is passed on as it is.
wxString RepairForLibrary(const wxString& strText)
{
    struct Section {
        wxString strGroup;
        wxString strBody;
    };
    std::vector<Section> sections(1); // the lines before the first header
    size_t nCurrent = 0;
    bool bRepaired = false;
    // Lines end at a line feed, a CR LF or a lone carriage return, as the library reads them.
    for (wxString strLine : wxSplit(strText, '\n', '\0')) {
        if (!strLine.empty() && strLine.Last() == '\r')
            strLine.RemoveLast();
        for (const wxString& strPart : wxSplit(strLine, '\r', '\0')) {
            const wxString strHeader = SectionHeader(strPart);
            if (!strHeader.empty()) {
                const wxString strGroup = GroupOfHeader(strHeader);
                auto it = std::find_if(sections.begin() + 1, sections.end(),
                                       [&](const Section& s) { return s.strGroup == strGroup; });
                if (it == sections.end()) {
                    sections.push_back({strGroup, strPart + "\n"});
                    it = sections.end() - 1;
                } else {
                    bRepaired = true;
                }
                nCurrent = static_cast<size_t>(it - sections.begin());
            } else if (IsNamelessEntry(strPart)) {
                bRepaired = true;
            } else {
                sections[nCurrent].strBody += strPart + "\n";
            }
        }
    }
    if (!bRepaired)
        return strText;
    wxString strOut;
    for (const Section& s : sections)
        strOut += s.strBody;
    return strOut;
}

// A configuration object over the text, bound to no file: only the rewrite
// puts it on disk. Reading never reports: a line the library cannot use is
// passed over quietly.
wxFileConfig* ConfigFromText(const wxString& strText)
{
    wxLogNull quiet;
    // The key end blanks first: the repair must see the names the library will read.
    wxStringInputStream stream(RepairForLibrary(ProtectKeyEndBlanks(strText)));
    return new wxFileConfig(stream, wxConvUTF8);
}

// Writes a temporary file beside the target, flushes it and renames it over
// the target, so the old file stays whole until the new one is complete.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    tdxAtomicFile file;
    return file.Open(path, ".tmp") && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool WriteConfig(wxFileConfig* pConfig, const wxString& strPath)
{
    if (!pConfig)
        return false;
    if (strPath.empty())
        return pConfig->Flush(); // opened by name: the library keeps its own file
    wxMemoryOutputStream stream;
    if (!pConfig->Save(stream, wxConvUTF8))
        return false;
    const size_t nSize = static_cast<size_t>(stream.GetSize());
    std::string bytes(nSize, '\0');
    if (nSize > 0)
        stream.CopyTo(bytes.data(), nSize);
    return ReplaceFile(NativePath(strPath), RestoreKeyEndBlanks(bytes));
}

const wxString& PathOf(bool bVolatile)
{
    return bVolatile ? g_strVolatileConfigFile : g_strConfigFile;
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
    Load();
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
    CreateIfMissing(path);
    pSlot = ConfigFromText(ReadWholeFile(path));
    if (ReadOption(kSettingsGroup, kVersionKey, "0", bVolatile) != kConfigVersion)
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
        names.push_back(FileKey(strName));
    pConfig->SetPath(strOld);
}

void tdxOptions::ResetConfigFile(bool bVolatile)
{
    m_bConfigReset = true;
    wxFileConfig*& pSlot = ConfigSlot(bVolatile);
    wxFileConfig* pOld = pSlot;
    const std::string path = NativePath(PathOf(bVolatile));
    if (!path.empty()) {
        ::unlink(path.c_str());
        CreateIfMissing(path);
    }
    pSlot = ConfigFromText(wxString());
    if (pOld && wxConfigBase::Get(false) == pOld)
        wxConfigBase::Set(pSlot);
    delete pOld;
    WriteOption(kSettingsGroup, kVersionKey, kConfigVersion, bVolatile);
}

bool tdxOptions::SaveOptionsFiles()
{
    Save();
    const bool bUser = WriteConfig(m_pConfig, g_strConfigFile);
    const bool bVolatile = WriteConfig(m_pVolatileConfig, g_strVolatileConfigFile);
    return bUser && bVolatile;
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
                    if constexpr (std::is_same_v<T, wxString>)
                        HexStringToString(member, strText);
                    else if constexpr (std::is_same_v<T, wxArrayString>)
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
