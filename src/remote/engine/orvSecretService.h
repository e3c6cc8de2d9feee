#pragma once
// The desktop's secret service as the account store sees it: secrets under three
// attributes (the store file's path, the account id, the setting key). One service is
// installed for the whole process; until one is, the service is "unavailable" and every
// call fails, so passwords are simply not kept. Implementations are safe to call from
// any thread.
#include <wx/string.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace orv {

struct stSecretKey {
    wxString m_strStore;
    wxString m_strAccount;
    wxString m_strKey;

    bool operator<(const stSecretKey& o) const
    {
        return std::tie(m_strStore, m_strAccount, m_strKey) <
               std::tie(o.m_strStore, o.m_strAccount, o.m_strKey);
    }
    bool operator==(const stSecretKey& o) const = default;
};

class ISecretService {
public:
    virtual ~ISecretService() = default;
    virtual bool IsAvailable() = 0;
    // Replaces a secret with the same attributes. The label is what the desktop shows.
    virtual bool Store(const stSecretKey& key, const wxString& secret, const wxString& label) = 0;
    // False when there is no such secret or the service cannot be reached.
    virtual bool Lookup(const stSecretKey& key, wxString& secret) = 0;
    // True when the secret is gone afterwards (also when there was none).
    virtual bool Remove(const stSecretKey& key) = 0;
    // The attribute sets of every secret kept for the store path.
    virtual bool List(const wxString& store, std::vector<stSecretKey>& keys) = 0;
};

// The installed service; never null (the unavailable one until another is installed).
std::shared_ptr<ISecretService> GetSecretService();
// Installs a service for the whole process; null goes back to the unavailable one.
void SetSecretService(std::shared_ptr<ISecretService> service);

// Secrets in memory, for tests and tools.
class MemorySecretService : public ISecretService {
public:
    bool IsAvailable() override { return true; }
    bool Store(const stSecretKey& key, const wxString& secret, const wxString& label) override;
    bool Lookup(const stSecretKey& key, wxString& secret) override;
    bool Remove(const stSecretKey& key) override;
    bool List(const wxString& store, std::vector<stSecretKey>& keys) override;

    // What is kept, with each secret's label.
    std::map<stSecretKey, std::pair<wxString, wxString>> Snapshot();

private:
    std::mutex m_lock;
    std::map<stSecretKey, std::pair<wxString, wxString>> m_secrets; // secret, label
};

} // namespace orv
