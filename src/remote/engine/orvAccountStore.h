#pragma once
// The account store: one INI file (UTF-8, one group per account id in id order, one entry
// per setting in key order) and the secret service, which alone keeps "Password" and
// "Proxy Password". The file never holds either: a file written by an older version that
// still has them is rewritten at once on Load, the secrets moved to the service.
//
// Saving writes a new file beside the old one and renames it into place (mode 0600 for a
// new file), so a failed write leaves the old accounts whole. Values are read as written:
// no environment expansion. GUI thread; one object per Load or Save.
#include "remote/engine/orvAccountList.h"

#include <memory>

namespace orv {

class AccountStoreConfig : public AccountStore {
public:
    explicit AccountStoreConfig(const wxString& path) : m_strPath(path) {}
    ~AccountStoreConfig() override = default;

    // A missing file is success with no accounts; false only when an existing file cannot
    // be opened, and then the map is untouched.
    bool Load(AccountMap& accounts) override;
    // False when the file cannot be written; then the old file and every secret stay.
    bool Save(const AccountMap& accounts) override;

    const wxString& GetPath() const { return m_strPath; }

    // Ids and keys an INI name can hold (only a hand-edited file has others; no setting of
    // the program does): not empty, not starting with "!" (the library's mark of a fixed
    // entry), no "/" (a path to the library), no line break (escaped with a backslash, it
    // still ends the line), no white space but a blank at the end (trimmed when read).
    static bool IsStorableName(const wxString& name);
    // The file's text for the accounts, secrets and names that cannot be stored left out.
    static std::string WriteAccounts(const AccountMap& accounts);
    // The accounts of a file's text; bLegacySecrets tells whether it held secret lines.
    static AccountMap ReadAccounts(const std::string& bytes, bool& bLegacySecrets);

private:
    void SaveSecrets(const AccountMap& accounts);

    wxString m_strPath;
};

// A store for a URL holding "file://" anywhere: the path is the text after it. Null
// without one.
std::unique_ptr<AccountStore> CreateAccountStore(const wxString& url);

} // namespace orv
