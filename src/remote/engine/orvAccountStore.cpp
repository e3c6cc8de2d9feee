#include "remote/engine/orvAccountStore.h"

#include "options/tdxAtomicFile.h"
#include "options/tdxIniText.h"
#include "options/tdxRegularFile.h"
#include "options/tdxValueForms.h"
#include "remote/engine/orvSecretService.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string_view>

namespace orv {

namespace {

const wxString kPassword = "Password";
constexpr size_t kToldLines = 5; // lines of a hand edit told one by one
const wxString kProxyPassword = "Proxy Password";

std::string NativePath(const wxString& path)
{
    const wxCharBuffer buf = path.fn_str();
    return buf.data() ? std::string(buf.data()) : std::string();
}

std::unique_ptr<wxFileConfig> EmptyDocument()
{
    std::unique_ptr<wxFileConfig> config(tdxini::ConfigFromText(wxString()));
    config->SetExpandEnvVars(false);
    return config;
}

// What a hand edit leaves that the library would misread: a group line without its "]"
// (the library skips it and reads the lines below into the account above) is mended to
// name its group; entries above the first group belong to no account, are not read and
// are kept as they stand for the next save; a line that is no entry is skipped.
struct stStoreScan {
    wxString strLoose; // the entry lines above the first group, each with its line end
    std::vector<wxString> notes;
};

// Whether the text holds the character unescaped.
bool HoldsBare(std::wstring_view text, wchar_t c)
{
    for (size_t p = 0; p < text.size(); ++p) {
        if (text[p] == '\\')
            ++p;
        else if (text[p] == c)
            return true;
    }
    return false;
}

// The notes on a store's text; its broken group lines are mended where it stands. A
// mended text has each line end a line feed.
stStoreScan ScanStoreText(wxString& text)
{
    stStoreScan scan;
    const std::wstring_view all = tdxini::TextView(text);
    wxString strMended; // from the first mended line on
    bool bMended = false;
    bool bInGroup = false;
    size_t number = 0;
    const auto keep = [&](std::wstring_view line) {
        strMended.append(line.data(), line.size());
        strMended += '\n';
    };
    tdxini::ForEachLine(all, [&](std::wstring_view line) {
        ++number;
        std::wstring_view body = tdxini::TrimStart(line);
        wxString strMendedLine;
        if (!body.empty() && body[0] == '[') {
            if (!HoldsBare(body.substr(1), ']')) {
                body = tdxini::TrimEnd(body);
                const wxString strGroup(body.data() + 1, body.size() - 1);
                scan.notes.push_back(wxString::Format(
                    wxGetTranslation("line %zu, \"%s\", has no closing \"]\": its settings are read as the account %s"),
                    number, wxString(line.data(), line.size()), strGroup));
                strMendedLine = "[" + strGroup + "]";
            }
            bInGroup = true;
        } else if (!body.empty() && body[0] != ';' && body[0] != '#') {
            if (!HoldsBare(body, '=')) {
                scan.notes.push_back(
                    wxString::Format(wxGetTranslation("line %zu, \"%s\", is no setting and is skipped"),
                                     number, wxString(line.data(), line.size())));
            } else if (!bInGroup) {
                scan.notes.push_back(wxString::Format(
                    wxGetTranslation("line %zu, \"%s\", belongs to no account: it is not read and stays in the file"),
                    number, wxString(line.data(), line.size())));
                scan.strLoose.append(line.data(), line.size());
                scan.strLoose += '\n';
            }
        }
        if (!strMendedLine.empty() && !bMended) {
            // The lines above, as they are: the text is built only once a line needs it.
            bMended = true;
            strMended.reserve(all.size() + 1);
            tdxini::ForEachLine(all.substr(0, static_cast<size_t>(line.data() - all.data())), keep);
        }
        if (!strMendedLine.empty())
            keep(tdxini::TextView(strMendedLine));
        else if (bMended)
            keep(line);
    });
    if (bMended)
        text.swap(strMended);
    return scan;
}

} // namespace

bool AccountStoreConfig::IsStorableName(const wxString& name)
{
    if (name.empty() || name[0] == '!' || name.find_first_of("/\r\n") != wxString::npos)
        return false;
    const wxUniChar last = name.Last();
    return last != '\t' && last != '\v' && last != '\f';
}

std::string AccountStoreConfig::WriteAccounts(const AccountMap& accounts,
                                              const LegacySecrets& kept)
{
    wxLogNull quiet; // a name the library refuses is left out, not reported
    const std::unique_ptr<wxFileConfig> config = EmptyDocument();
    for (const auto& [id, settings] : accounts) {
        // A group needs a name, and "/" would nest it: such an id cannot be stored.
        if (!IsStorableName(id))
            continue;
        Settings lines;
        for (const auto& [key, value] : settings)
            if (IsStorableName(key) && !IsSecretKey(key))
                lines[key] = value;
        for (const wxString& key : {kPassword, kProxyPassword}) {
            const auto old = kept.find({id, key});
            if (old != kept.end())
                lines[key] = key == kPassword ? HexEncode(old->second) : old->second;
        }
        for (const auto& [key, value] : lines) {
            config->SetPath("/" + id);
            config->Write(tdxini::MemoryKey(key), value);
        }
    }
    config->SetPath("/");
    std::string bytes;
    tdxini::ConfigToBytes(*config, bytes);
    return bytes;
}

AccountMap AccountStoreConfig::ReadAccounts(const std::string& bytes, bool& bLegacySecrets,
                                            LegacySecrets* pLegacy, stStoreNotes* pNotes)
{
    bLegacySecrets = false;
    wxString text = tdxini::DecodeFileText(bytes);
    stStoreScan scan = ScanStoreText(text);
    if (pNotes) {
        pNotes->m_notes = std::move(scan.notes);
        pNotes->m_strLoose = std::move(scan.strLoose);
    }
    std::unique_ptr<wxFileConfig> config(tdxini::ConfigFromText(std::move(text)));
    config->SetExpandEnvVars(false);
    AccountMap accounts;
    std::vector<wxString> groups;
    wxString name;
    long index = 0;
    for (bool more = config->GetFirstGroup(name, index); more; more = config->GetNextGroup(name, index))
        groups.push_back(name);
    for (const wxString& group : groups) {
        config->SetPath("/" + group);
        Settings& settings = accounts[group];
        // The library finds entries by name ignoring case: of names that differ only in
        // case, it reads the first one's value, so the first one alone is taken.
        std::set<wxString> seen;
        for (bool more = config->GetFirstEntry(name, index); more;
             more = config->GetNextEntry(name, index)) {
            if (!seen.insert(name.Lower()).second)
                continue;
            wxString value;
            config->Read(name, &value, wxString());
            const wxString key = tdxini::FileKey(name);
            if (key == kPassword)
                value = HexDecode(value);
            if (key == kPassword || key == kProxyPassword) {
                bLegacySecrets = true;
                if (pLegacy)
                    (*pLegacy)[{group, key}] = value;
            }
            settings[key] = value;
        }
        config->SetPath("/");
    }
    return accounts;
}

void AccountStoreConfig::NoteProblem(const wxString& sentence)
{
    if (!m_strSecretProblem.empty())
        m_strSecretProblem += " ";
    m_strSecretProblem += sentence;
}

bool AccountStoreConfig::Load(AccountMap& accounts)
{
    m_strSecretProblem.clear();
    m_bLegacySecrets = false;
    const std::string path = NativePath(m_strPath);
    struct stat st = {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return true;
    std::string bytes;
    int error = 0;
    if (const tdxFileRead read = ReadRegularFileBytes(path, bytes, &error); read != tdxFileRead::READ) {
        // Left as it is (nothing is saved over it in this run), and said why.
        wxLogWarning(wxGetTranslation("The account store %s could not be read: %s."), m_strPath,
                     read == tdxFileRead::NOT_REGULAR ? wxGetTranslation("it is not a regular file")
                                                      : wxSysErrorMsgStr(error ? error : EIO));
        return false;
    }
    stStoreNotes notes;
    AccountMap read = ReadAccounts(bytes, m_bLegacySecrets, nullptr, &notes);
    // A file that is no store at all would give a line each: the first few are enough.
    for (size_t i = 0; i < notes.m_notes.size() && i < kToldLines; ++i)
        wxLogWarning(wxGetTranslation("The account store %s, %s."), m_strPath, notes.m_notes[i]);
    if (notes.m_notes.size() > kToldLines)
        wxLogWarning(wxGetTranslation("The account store %s: %zu more lines are not read as they stand."),
                     m_strPath, notes.m_notes.size() - kToldLines);

    const std::shared_ptr<ISecretService> secrets = GetSecretService();
    wxString reason;
    wxString failure;
    if (secrets->IsAvailable(reason)) {
        for (auto& [id, settings] : read) {
            for (const wxString& key : {kPassword, kProxyPassword}) {
                wxString secret, error;
                const SecretAnswer answer = secrets->Lookup({m_strPath, id, key}, secret, error);
                const auto inFile = settings.find(key);
                if (answer == SecretAnswer::Done)
                    settings[key] = secret;
                else if (answer == SecretAnswer::Failed && failure.empty() &&
                         (inFile == settings.end() || inFile->second.empty()))
                    failure = error;
            }
        }
    }
    // Without any service there is nothing to read from: what could not be kept was said
    // when it was saved.
    if (!failure.empty())
        NoteProblem(wxString::Format(wxGetTranslation("The saved passwords could not be read: %s."),
                                     failure));
    for (auto& [id, settings] : read)
        accounts[id] = std::move(settings);
    return true;
}

bool AccountStoreConfig::ReadSettings(AccountMap& accounts)
{
    accounts.clear();
    const std::string path = NativePath(m_strPath);
    struct stat st = {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    std::string bytes;
    if (ReadRegularFileBytes(path, bytes) != tdxFileRead::READ)
        return false;
    bool legacy = false;
    accounts = ReadAccounts(bytes, legacy);
    for (auto& account : accounts) {
        account.second.erase(kPassword);
        account.second.erase(kProxyPassword);
    }
    return true;
}

AccountMap MergeStoreEdits(const AccountMap& base, const AccountMap& mine, const AccountMap& disk)
{
    const auto find = [](const auto& map, const wxString& key) -> const auto* {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    };
    std::set<wxString> ids;
    for (const AccountMap* each : {&base, &mine, &disk})
        for (const auto& account : *each)
            ids.insert(account.first);
    AccountMap merged;
    for (const wxString& id : ids) {
        const Settings* was = find(base, id);
        const Settings* now = find(mine, id);
        const Settings* there = find(disk, id);
        if (!now) {
            if (!was && there)
                merged[id] = *there;
            continue;
        }
        if (!was || (!there && *now != *was)) {
            merged[id] = *now;
            continue;
        }
        if (!there)
            continue;
        std::set<wxString> keys;
        for (const Settings* each : {was, now, there})
            for (const auto& setting : *each)
                keys.insert(setting.first);
        Settings& out = merged[id];
        for (const wxString& key : keys) {
            const wxString* mineValue = find(*now, key);
            const wxString* baseValue = find(*was, key);
            const bool secret = key == kPassword || key == kProxyPassword;
            const bool unchanged = mineValue && baseValue ? *mineValue == *baseValue : mineValue == baseValue;
            const wxString* value = unchanged && !secret ? find(*there, key) : mineValue;
            if (value)
                out[key] = *value;
        }
    }
    return merged;
}

namespace {

// One secret an account asks the service to keep.
struct stWanted {
    stSecretKey key;
    wxString value, label, accountName;
};

} // namespace

bool AccountStoreConfig::WriteFile(const AccountMap& accounts, const LegacySecrets& kept,
                                   bool bNew)
{
    // Hand-written lines outside any account stay where they were, above the accounts.
    const std::string bytes = std::string(m_strLoose.utf8_str()) + WriteAccounts(accounts, kept);
    const std::string path = NativePath(m_strPath);
    tdxAtomicFile file;
    if (!file.Open(path, ".tmp") || !file.Write(bytes.data(), bytes.size()))
        return false;
    // Only the owner may read a new store; an existing one keeps the bits it was given.
    if (bNew && ::chmod(file.TempPath().c_str(), 0600) != 0)
        return false;
    return file.Commit();
}

bool AccountStoreConfig::Save(const AccountMap& accounts)
{
    m_strSecretProblem.clear();
    m_lost.clear();
    const std::string path = NativePath(m_strPath);
    if (path.empty())
        return false;
    struct stat st = {};
    const bool bExisted = ::stat(path.c_str(), &st) == 0;
    // The older secret lines of the file being replaced, and what each account asks to keep.
    LegacySecrets legacy;
    m_strLoose.clear();
    if (std::string old; bExisted && tdxini::ReadFileBytes(path, old)) {
        bool bAny = false;
        stStoreNotes notes;
        ReadAccounts(old, bAny, &legacy, &notes);
        m_strLoose = notes.m_strLoose;
    }
    std::vector<stWanted> wanted;
    std::vector<stSecretKey> unwanted;
    LegacySecrets kept;
    for (const auto& [id, settings] : accounts) {
        if (id.empty())
            continue; // no group in the file, so nothing to find its secrets by
        const AccountFTP account(id, settings);
        for (const wxString& key : {kPassword, kProxyPassword}) {
            const bool bPassword = key == kPassword;
            if (bPassword && !account.GetSavePassword()) {
                unwanted.push_back({m_strPath, id, key});
                continue;
            }
            // An empty secret may be one the service could not hand over when the accounts
            // were read: what the service keeps is left alone then.
            const wxString value = bPassword ? account.GetPassword() : account.GetProxyPassword();
            if (value.empty())
                continue;
            wanted.push_back({{m_strPath, id, key}, value, "Tandemix: " + account.GetAccountName(),
                              account.GetAccountName().empty() ? id : account.GetAccountName()});
            const auto old = legacy.find({id, key});
            if (old != legacy.end() && old->second == value)
                kept[{id, key}] = value;
        }
    }

    // The file first, older lines still in it: a failed write touches no secret.
    if (!WriteFile(accounts, kept, !bExisted))
        return false;

    const std::shared_ptr<ISecretService> secrets = GetSecretService();
    wxString reason;
    const bool bAvailable = secrets->IsAvailable(reason);
    const size_t keptBefore = kept.size();
    for (const stWanted& w : wanted) {
        wxString error = reason;
        const std::pair<wxString, wxString> at{w.key.m_strAccount, w.key.m_strKey};
        if (bAvailable && secrets->Store(w.key, w.value, w.label, error) == SecretAnswer::Done) {
            kept.erase(at);
            continue;
        }
        if (kept.count(at))
            continue; // still in the file, as it was
        m_lost.push_back({w.key.m_strAccount, w.key.m_strKey, w.accountName, error});
    }
    // Older lines whose secret the service now holds leave the file; should that write
    // fail, the lines stay beside the service's copy and nothing is lost.
    if (kept.size() != keptBefore)
        WriteFile(accounts, kept, false);
    if (!m_lost.empty())
        NoteProblem(LostSecretsSentence(m_lost));

    // Secrets that nothing asks for any more go once the file no longer names them.
    if (bAvailable) {
        wxString error;
        for (const stSecretKey& key : unwanted)
            secrets->Remove(key, error);
        std::vector<stSecretKey> listed;
        if (secrets->List(m_strPath, listed, error) == SecretAnswer::Done) {
            for (const stSecretKey& key : listed) {
                if (key.m_strAccount.empty() || accounts.count(key.m_strAccount) == 0)
                    secrets->Remove(key, error);
            }
        }
    }
    return true;
}

wxString AccountStore::LostSecretsSentence(const std::vector<stLostSecret>& lost)
{
    if (lost.empty())
        return wxString();
    wxString sentence = wxString::Format(wxGetTranslation("The password of %s could not be kept: %s."),
                                         lost.front().m_strAccountName, lost.front().m_strReason);
    if (const size_t more = lost.size() - 1; more > 0)
        sentence += wxString::Format(wxGetTranslation(" %zu more password was not kept.",
                                                      " %zu more passwords were not kept.",
                                                      static_cast<unsigned>(more)),
                                     more);
    return sentence;
}

std::unique_ptr<AccountStore> CreateAccountStore(const wxString& url)
{
    const size_t at = url.find("file://");
    if (at == wxString::npos)
        return nullptr;
    return std::make_unique<AccountStoreConfig>(url.substr(at + 7));
}

} // namespace orv
