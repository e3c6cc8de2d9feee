#pragma once
// Every remote account in memory as a plain settings map keyed by account id, with the
// ids removed and stored since the list was made. The lists keep adjacent duplicates
// out only: storing A, B, A leaves A, B, A. Lists belong to the GUI thread and cross to
// others as copies. Also the abstract account store and the settings-to-account factory.
#include "remote/engine/orvAccountFTP.h"

#include <wx/clntdata.h>

#include <list>
#include <memory>
#include <vector>

namespace orv {

using AccountMap = std::map<wxString, Settings>;

class AccountList {
public:
    AccountList() = default;
    explicit AccountList(const AccountMap& accounts) : m_accounts(accounts) {}
    AccountList(const AccountList&) = default;
    AccountList& operator=(AccountList other)
    {
        Swap(other);
        return *this;
    }
    void Swap(AccountList& other);
    // A list holding the accounts with both id lists empty, as after loading the store.
    static AccountList CopyAccounts(const AccountMap& accounts) { return AccountList(accounts); }

    // Removes every account; the id lists stay.
    void Clear() { m_accounts.clear(); }
    bool HasAccount(const wxString& id) const { return m_accounts.count(id) != 0; }
    // A new account from the stored settings, or null for an id not in the list.
    std::unique_ptr<AccountFTP> GetAccount(const wxString& id) const;
    // A copy; an unknown id gives an empty map and adds nothing.
    Settings GetSettings(const wxString& id) const;
    // names[id] = "Account Name" for every account; other entries of names stay.
    void GetNames(std::map<wxString, wxString>& names) const;

    // Files the settings under their "Account Id" (the empty id without one), replacing
    // what the id held, and records the id as changed.
    void SetAccount(const Settings& settings);
    void SetAccountSettings(const Settings& settings) { SetAccount(settings); }
    // Filed under the account's "Account Id" setting, not its id member.
    void SetAccountFrom(const Account& account);
    // False, and nothing recorded, for an id not in the list.
    bool RemoveAccount(const wxString& id);
    bool RemoveAccount(const Account& account) { return RemoveAccount(account.GetId()); }
    // Drops the key from every account's settings; the id lists stay.
    void EraseSetting(const wxString& key);

    const AccountMap& GetAccounts() const { return m_accounts; }
    const std::list<wxString>& GetRemovedIds() const { return m_removedIds; }
    const std::list<wxString>& GetChangedIds() const { return m_changedIds; }
    // Whether anything was stored or removed since the list was made.
    bool IsModified() const { return !m_removedIds.empty() || !m_changedIds.empty(); }

private:
    AccountMap m_accounts;
    std::list<wxString> m_removedIds;
    std::list<wxString> m_changedIds;
};

// Client data of the account events: 11000 carries a whole list, 11001 one setting.
class AccountEventData : public wxClientData {
public:
    enum { kWholeList = 11000, kOneSetting = 11001 };

    AccountList GetAccounts() const { return m_accounts; }
    void SetAccounts(const AccountList& accounts) { m_accounts = accounts; }

    int m_nEventId = kWholeList;
    wxString m_strAccountId;
    wxString m_strKey;
    wxString m_strValue;

private:
    AccountList m_accounts;
};

// Persistence of the accounts; one object lives for one Load or one Save.
class AccountStore {
public:
    virtual ~AccountStore() = 0;
    // Fills the map with every stored account; false when the store cannot be read.
    virtual bool Load(AccountMap& accounts) = 0;
    // Replaces the stored accounts; false when the store cannot be written.
    virtual bool Save(const AccountMap& accounts) = 0;
    // The accounts as the store holds them now, without their secrets and without a word
    // to the log (a save looks at what was edited outside meanwhile); false when it cannot
    // be read, and by default.
    virtual bool ReadSettings(AccountMap& accounts) { (void)accounts; return false; }
    // After a Load or a Save: what of the passwords could not be read or kept, in a
    // sentence for the user; empty when nothing was lost.
    virtual wxString GetSecretProblem() const { return wxString(); }

    // One secret that a Save could not keep anywhere.
    struct stLostSecret {
        wxString m_strAccountId;
        wxString m_strKey; // "Password" or "Proxy Password"
        wxString m_strAccountName; // the id where the account has no name
        wxString m_strReason;
    };
    // After a Save: every secret lost, in account order.
    virtual std::vector<stLostSecret> GetLostSecrets() const { return {}; }
    // The sentence that tells the user of lost secrets: the first by its account and
    // reason, the others counted; empty for none.
    static wxString LostSecretsSentence(const std::vector<stLostSecret>& lost);

    // Every account type gets an AccountFTP.
    static std::unique_ptr<AccountFTP> CreateAccount(const Settings& settings);
};

} // namespace orv
