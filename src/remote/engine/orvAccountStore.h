#pragma once
// The account store: one INI file (UTF-8, one group per account id in id order, one entry
// per setting in key order) and the secret service, which keeps "Password" and "Proxy
// Password". The file holds neither, except the lines of an older version's file
// (a hex "Password", a plain "Proxy Password"): those stay, unchanged, until the service
// has taken their secret, so no password is lost where no service runs.
//
// Loading writes nothing. Saving writes a new file beside the old one and renames it into
// place (mode 0600 for a new file) before it touches any secret, so a failed write leaves
// the old accounts and every secret whole; a secret is removed from the service only for
// an account that is gone or no longer saves its password. Every answer of the service is
// checked: what could not be read or kept is said by GetSecretProblem. Values are read as
// written: no environment expansion. Lines of a hand edit that are not read as they stand
// are told through the toolkit's log when loading. GUI thread; one object per Load or Save.
#include "remote/engine/orvAccountList.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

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
    // A missing file holds no accounts; the older secret lines are left out.
    bool ReadSettings(AccountMap& accounts) override;
    wxString GetSecretProblem() const override { return m_strSecretProblem; }
    std::vector<stLostSecret> GetLostSecrets() const override { return m_lost; }
    // After a Load: the file still holds secret lines of an older version.
    bool HeldLegacySecrets() const { return m_bLegacySecrets; }

    const wxString& GetPath() const { return m_strPath; }

    // (account id, "Password" or "Proxy Password") -> the secret, as the older lines hold it.
    using LegacySecrets = std::map<std::pair<wxString, wxString>, wxString>;

    // Ids and keys an INI name can hold (only a hand-edited file has others; no setting of
    // the program does): not empty, not starting with "!" (the library's mark of a fixed
    // entry), no "/" (a path to the library), no line break (escaped with a backslash, it
    // still ends the line), no white space but a blank at the end (trimmed when read).
    static bool IsStorableName(const wxString& name);
    // The file's text for the accounts, names that cannot be stored left out; secrets
    // only as the older lines given in kept.
    static std::string WriteAccounts(const AccountMap& accounts,
                                     const LegacySecrets& kept = LegacySecrets());
    // What a read found of a hand edit: a sentence per line not read as it stands, and the
    // entry lines above the first group, which a save keeps.
    struct stStoreNotes {
        std::vector<wxString> m_notes;
        wxString m_strLoose;
    };
    // The accounts of a file's text, the older secret lines among their settings (and in
    // *pLegacy when given); bLegacySecrets tells whether it held any. A group line
    // without its "]" names its group.
    static AccountMap ReadAccounts(const std::string& bytes, bool& bLegacySecrets,
                                   LegacySecrets* pLegacy = nullptr,
                                   stStoreNotes* pNotes = nullptr);

private:
    // Adds a sentence to the problem the user is told.
    void NoteProblem(const wxString& sentence);
    // Writes the file for the accounts and the older lines kept, beside the old one and
    // renamed into place.
    bool WriteFile(const AccountMap& accounts, const LegacySecrets& kept, bool bNew);

    wxString m_strPath;
    wxString m_strSecretProblem;
    std::vector<stLostSecret> m_lost;
    wxString m_strLoose; // lines outside any account of the file being replaced
    bool m_bLegacySecrets = false;
};

// What a save writes over a store edited outside since this run last read or wrote it
// (base: the accounts then; mine: the run's now; disk: the store's now). A setting the run
// left as it was takes the disk's value, or goes where the disk has none; one the run
// changed keeps the run's. An account the disk added is kept, one the run removed goes,
// and one the disk removed goes unless the run changed it. "Password" and "Proxy
// Password", which the file does not hold, are the run's.
AccountMap MergeStoreEdits(const AccountMap& base, const AccountMap& mine, const AccountMap& disk);

// A store for a URL holding "file://" anywhere: the path is the text after it. Null
// without one.
std::unique_ptr<AccountStore> CreateAccountStore(const wxString& url);

} // namespace orv
