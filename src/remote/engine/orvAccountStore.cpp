#include "remote/engine/orvAccountStore.h"

#include "options/tdxAtomicFile.h"
#include "options/tdxIniText.h"
#include "options/tdxValueForms.h"
#include "remote/engine/orvSecretService.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <set>

namespace orv {

namespace {

const wxString kPassword = "Password";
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

} // namespace

bool AccountStoreConfig::IsStorableName(const wxString& name)
{
    if (name.empty() || name[0] == '!' || name.find_first_of("/\r\n") != wxString::npos)
        return false;
    const wxUniChar last = name.Last();
    return last != '\t' && last != '\v' && last != '\f';
}

std::string AccountStoreConfig::WriteAccounts(const AccountMap& accounts)
{
    wxLogNull quiet; // a name the library refuses is left out, not reported
    const std::unique_ptr<wxFileConfig> config = EmptyDocument();
    for (const auto& [id, settings] : accounts) {
        // A group needs a name, and "/" would nest it: such an id cannot be stored.
        if (!IsStorableName(id))
            continue;
        for (const auto& [key, value] : settings) {
            if (!IsStorableName(key) || IsSecretKey(key))
                continue;
            config->SetPath("/" + id);
            config->Write(tdxini::MemoryKey(key), value);
        }
    }
    config->SetPath("/");
    std::string bytes;
    tdxini::ConfigToBytes(*config, bytes);
    return bytes;
}

AccountMap AccountStoreConfig::ReadAccounts(const std::string& bytes, bool& bLegacySecrets)
{
    bLegacySecrets = false;
    std::unique_ptr<wxFileConfig> config(tdxini::ConfigFromText(tdxini::DecodeFileText(bytes)));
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
            if (key == kPassword) {
                value = HexDecode(value);
                bLegacySecrets = true;
            } else if (key == kProxyPassword) {
                bLegacySecrets = true;
            }
            settings[key] = value;
        }
        config->SetPath("/");
    }
    return accounts;
}

bool AccountStoreConfig::Load(AccountMap& accounts)
{
    const std::string path = NativePath(m_strPath);
    struct stat st = {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return true;
    std::string bytes;
    if (!tdxini::ReadFileBytes(path, bytes))
        return false;
    bool bLegacySecrets = false;
    AccountMap read = ReadAccounts(bytes, bLegacySecrets);

    const std::shared_ptr<ISecretService> secrets = GetSecretService();
    if (secrets->IsAvailable()) {
        for (auto& [id, settings] : read) {
            for (const wxString& key : {kPassword, kProxyPassword}) {
                wxString secret;
                if (secrets->Lookup({m_strPath, id, key}, secret))
                    settings[key] = secret;
            }
        }
    }
    // Secrets found in the file move to the service now, so none stays on disk.
    if (bLegacySecrets)
        Save(read);
    for (auto& [id, settings] : read)
        accounts[id] = std::move(settings);
    return true;
}

bool AccountStoreConfig::Save(const AccountMap& accounts)
{
    const std::string path = NativePath(m_strPath);
    if (path.empty())
        return false;
    struct stat st = {};
    const bool bExisted = ::stat(path.c_str(), &st) == 0;
    const std::string bytes = WriteAccounts(accounts);
    tdxAtomicFile file;
    if (!file.Open(path, ".tmp") || !file.Write(bytes.data(), bytes.size()))
        return false;
    // Only the owner may read a new store; an existing one keeps the bits it was given.
    if (!bExisted && ::chmod(file.TempPath().c_str(), 0600) != 0)
        return false;
    if (!file.Commit())
        return false;
    SaveSecrets(accounts);
    return true;
}

void AccountStoreConfig::SaveSecrets(const AccountMap& accounts)
{
    const std::shared_ptr<ISecretService> secrets = GetSecretService();
    if (!secrets->IsAvailable())
        return;
    for (const auto& [id, settings] : accounts) {
        if (id.empty())
            continue; // no group in the file, so nothing to find its secrets by
        const AccountFTP account(id, settings);
        const wxString label = "Tandemix: " + account.GetAccountName();
        const wxString password = account.GetPassword();
        if (account.GetSavePassword() && !password.empty())
            secrets->Store({m_strPath, id, kPassword}, password, label);
        else
            secrets->Remove({m_strPath, id, kPassword});
        const wxString proxy = account.GetProxyPassword();
        if (!proxy.empty())
            secrets->Store({m_strPath, id, kProxyPassword}, proxy, label);
        else
            secrets->Remove({m_strPath, id, kProxyPassword});
    }
    std::vector<stSecretKey> kept;
    if (secrets->List(m_strPath, kept)) {
        for (const stSecretKey& key : kept) {
            if (key.m_strAccount.empty() || accounts.count(key.m_strAccount) == 0)
                secrets->Remove(key);
        }
    }
}

std::unique_ptr<AccountStore> CreateAccountStore(const wxString& url)
{
    const size_t at = url.find("file://");
    if (at == wxString::npos)
        return nullptr;
    return std::make_unique<AccountStoreConfig>(url.substr(at + 7));
}

} // namespace orv
