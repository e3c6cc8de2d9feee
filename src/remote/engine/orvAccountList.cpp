/*
 * Holds accounts as settings maps and builds account objects from them on request. SetAccount and
 * RemoveAccount change the map and note the id through AppendId, while EraseSetting changes the
 * map alone, so IsModified does not show it. An id stored and then removed stands in both id
 * lists; the map tells which state holds now.
 */
#include "remote/engine/orvAccountList.h"

namespace orv {

namespace {

// Appends the id unless the list already ends with it.
void AppendId(std::list<wxString>& ids, const wxString& id)
{
    if (ids.empty() || ids.back() != id)
        ids.push_back(id);
}

} // namespace

void AccountList::Swap(AccountList& other)
{
    // The three swap together because the id lists describe this map.
    m_accounts.swap(other.m_accounts);
    m_removedIds.swap(other.m_removedIds);
    m_changedIds.swap(other.m_changedIds);
}

void AccountList::EraseSetting(const wxString& key)
{
    for (auto& account : m_accounts)
        account.second.erase(key);
}

std::unique_ptr<AccountFTP> AccountList::GetAccount(const wxString& id) const
{
    const auto it = m_accounts.find(id);
    if (it == m_accounts.end())
        return nullptr;
    return AccountStore::CreateAccount(it->second);
}

Settings AccountList::GetSettings(const wxString& id) const
{
    const auto it = m_accounts.find(id);
    return it == m_accounts.end() ? Settings() : it->second;
}

void AccountList::GetNames(std::map<wxString, wxString>& names) const
{
    for (const auto& [id, settings] : m_accounts) {
        const auto it = settings.find("Account Name");
        names[id] = it == settings.end() ? wxString() : it->second;
    }
}

void AccountList::SetAccount(const Settings& settings)
{
    Settings copy = settings;
    // The lookup inserts an empty "Account Id" where none is set, so the filed settings gain that
    // key.
    const wxString id = copy["Account Id"];
    m_accounts[id] = std::move(copy);
    AppendId(m_changedIds, id);
}

void AccountList::SetAccountFrom(const Account& account)
{
    Settings settings;
    account.GetSettings(settings);
    SetAccount(settings);
}

bool AccountList::RemoveAccount(const wxString& id)
{
    if (m_accounts.erase(id) == 0)
        return false;
    AppendId(m_removedIds, id);
    return true;
}

// Pure virtual, yet derived destructors call it, so it needs a body.
AccountStore::~AccountStore() = default;

std::unique_ptr<AccountFTP> AccountStore::CreateAccount(const Settings& settings)
{
    return std::make_unique<AccountFTP>(settings);
}

} // namespace orv
