/*
 * Keeps the process-wide secret service behind one lock and supplies two implementations: one that
 * refuses each operation, installed at the start, and one that keeps secrets in a map.
 * GetSecretService hands out shared ownership, so a caller can finish with a service that
 * SetSecretService has meanwhile replaced. The in-memory service has a lock of its own and tests
 * its failure text before it touches the map.
 */
#include "remote/engine/orvSecretService.h"

#include <wx/intl.h>

namespace orv {

namespace {

class UnavailableSecretService : public ISecretService {
public:
    bool IsAvailable(wxString& reason) override
    {
        // Translated at each call rather than once, so the text follows the translations loaded at
        // that time.
        reason = wxGetTranslation(kNoSecretService);
        return false;
    }
    SecretAnswer Store(const stSecretKey&, const wxString&, const wxString&,
                       wxString& error) override
    {
        return Fail(error);
    }
    SecretAnswer Lookup(const stSecretKey&, wxString& secret, wxString& error) override
    {
        // Cleared so that a caller's earlier value cannot pass for an answer.
        secret.clear();
        return Fail(error);
    }
    SecretAnswer Remove(const stSecretKey&, wxString& error) override { return Fail(error); }
    SecretAnswer List(const wxString&, std::vector<stSecretKey>& keys, wxString& error) override
    {
        keys.clear();
        return Fail(error);
    }

private:
    static SecretAnswer Fail(wxString& error)
    {
        error = wxGetTranslation(kNoSecretService);
        return SecretAnswer::Failed;
    }
};

std::mutex g_serviceLock;

// Returns a reference to the shared slot, so g_serviceLock must be held for as long as it is used.
// Being a local static, the slot is built on first use and does not depend on the initialization
// order of other files.
std::shared_ptr<ISecretService>& Installed()
{
    static std::shared_ptr<ISecretService> service = std::make_shared<UnavailableSecretService>();
    return service;
}

} // namespace

std::shared_ptr<ISecretService> GetSecretService()
{
    std::lock_guard guard(g_serviceLock);
    return Installed();
}

void SetSecretService(std::shared_ptr<ISecretService> service)
{
    std::lock_guard guard(g_serviceLock);
    // The replaced service is released while the lock is held. If this was its last owner its
    // destructor runs here, and must not call GetSecretService or SetSecretService, since the
    // mutex is not recursive.
    Installed() = service ? std::move(service) : std::make_shared<UnavailableSecretService>();
}

// Expects m_lock to be held by the caller and does not take it, as a second lock would deadlock.
// It writes error either way, so a success leaves it empty.
bool MemorySecretService::Failing(wxString& error)
{
    error = m_strFailure;
    return !m_strFailure.empty();
}

void MemorySecretService::SetFailure(const wxString& reason)
{
    std::lock_guard guard(m_lock);
    m_strFailure = reason;
}

bool MemorySecretService::IsAvailable(wxString& reason)
{
    // A refusing service still answers, as a locked keyring does.
    reason.clear();
    return true;
}

SecretAnswer MemorySecretService::Store(const stSecretKey& key, const wxString& secret,
                                        const wxString& label, wxString& error)
{
    std::lock_guard guard(m_lock);
    if (Failing(error))
        return SecretAnswer::Failed;
    // Reached only when not failing, so a refused store leaves the earlier secret and label as
    // they were.
    m_secrets[key] = {secret, label};
    return SecretAnswer::Done;
}

SecretAnswer MemorySecretService::Lookup(const stSecretKey& key, wxString& secret,
                                         wxString& error)
{
    std::lock_guard guard(m_lock);
    // Cleared before either early return, so Missing and Failed both leave an empty secret; only
    // the answer tells them apart from a stored empty one.
    secret.clear();
    if (Failing(error))
        return SecretAnswer::Failed;
    const auto it = m_secrets.find(key);
    if (it == m_secrets.end())
        return SecretAnswer::Missing;
    secret = it->second.first;
    return SecretAnswer::Done;
}

SecretAnswer MemorySecretService::Remove(const stSecretKey& key, wxString& error)
{
    std::lock_guard guard(m_lock);
    if (Failing(error))
        return SecretAnswer::Failed;
    m_secrets.erase(key);
    return SecretAnswer::Done;
}

SecretAnswer MemorySecretService::List(const wxString& store, std::vector<stSecretKey>& keys,
                                       wxString& error)
{
    std::lock_guard guard(m_lock);
    keys.clear();
    if (Failing(error))
        return SecretAnswer::Failed;
    // Keys come out in map order, by account and then by setting key; no match gives Done with an
    // empty list.
    for (const auto& [key, value] : m_secrets) {
        if (key.m_strStore == store)
            keys.push_back(key);
    }
    return SecretAnswer::Done;
}

std::map<stSecretKey, std::pair<wxString, wxString>> MemorySecretService::Snapshot()
{
    // The copy is complete before the guard unlocks. The failure text is not consulted, so the
    // contents can be inspected while the service refuses.
    std::lock_guard guard(m_lock);
    return m_secrets;
}

} // namespace orv
