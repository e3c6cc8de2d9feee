#include "remote/engine/orvSecretService.h"

namespace orv {

namespace {

class UnavailableSecretService : public ISecretService {
public:
    bool IsAvailable() override { return false; }
    bool Store(const stSecretKey&, const wxString&, const wxString&) override { return false; }
    bool Lookup(const stSecretKey&, wxString& secret) override
    {
        secret.clear();
        return false;
    }
    bool Remove(const stSecretKey&) override { return false; }
    bool List(const wxString&, std::vector<stSecretKey>& keys) override
    {
        keys.clear();
        return false;
    }
};

std::mutex g_serviceLock;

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
    Installed() = service ? std::move(service) : std::make_shared<UnavailableSecretService>();
}

bool MemorySecretService::Store(const stSecretKey& key, const wxString& secret,
                                const wxString& label)
{
    std::lock_guard guard(m_lock);
    m_secrets[key] = {secret, label};
    return true;
}

bool MemorySecretService::Lookup(const stSecretKey& key, wxString& secret)
{
    std::lock_guard guard(m_lock);
    const auto it = m_secrets.find(key);
    secret = it == m_secrets.end() ? wxString() : it->second.first;
    return it != m_secrets.end();
}

bool MemorySecretService::Remove(const stSecretKey& key)
{
    std::lock_guard guard(m_lock);
    m_secrets.erase(key);
    return true;
}

bool MemorySecretService::List(const wxString& store, std::vector<stSecretKey>& keys)
{
    std::lock_guard guard(m_lock);
    keys.clear();
    for (const auto& [key, value] : m_secrets) {
        if (key.m_strStore == store)
            keys.push_back(key);
    }
    return true;
}

std::map<stSecretKey, std::pair<wxString, wxString>> MemorySecretService::Snapshot()
{
    std::lock_guard guard(m_lock);
    return m_secrets;
}

} // namespace orv
