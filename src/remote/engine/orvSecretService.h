#pragma once
// The desktop's secret service as the account store sees it: secrets under three
// attributes (the store file's path, the account id, the setting key). One service is
// installed for the whole process; until one is, every call fails with kNoSecretService.
// Every answer is checked by the caller: a secret the service did not take is a secret
// not kept. Implementations are safe to call from any thread.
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

// What a call to the service came to.
enum class SecretAnswer {
    Done,    // stored, found, removed or listed
    Missing, // a look-up found no such secret
    Failed,  // the service could not do it (not running, locked, refused); see the error
};

class ISecretService {
public:
    virtual ~ISecretService() = default;
    // Asks the service whether it answers now; when not, reason says why.
    virtual bool IsAvailable(wxString& reason) = 0;
    // Replaces a secret with the same attributes. The label is what the desktop shows.
    virtual SecretAnswer Store(const stSecretKey& key, const wxString& secret,
                               const wxString& label, wxString& error) = 0;
    virtual SecretAnswer Lookup(const stSecretKey& key, wxString& secret, wxString& error) = 0;
    // Done also when there was no such secret.
    virtual SecretAnswer Remove(const stSecretKey& key, wxString& error) = 0;
    // The attribute sets of every secret kept for the store path.
    virtual SecretAnswer List(const wxString& store, std::vector<stSecretKey>& keys,
                              wxString& error) = 0;
};

// The reason the service gives when none is installed (before translation).
constexpr const char* kNoSecretService = "no secret service is running";

// The installed service; never null (the unavailable one until another is installed).
std::shared_ptr<ISecretService> GetSecretService();
// Installs a service for the whole process; null goes back to the unavailable one.
void SetSecretService(std::shared_ptr<ISecretService> service);

// Secrets in memory, for tests and tools. SetFailure makes every call but IsAvailable fail
// with the reason given (an empty reason answers again), as a locked keyring does.
class MemorySecretService : public ISecretService {
public:
    bool IsAvailable(wxString& reason) override;
    SecretAnswer Store(const stSecretKey& key, const wxString& secret, const wxString& label,
                       wxString& error) override;
    SecretAnswer Lookup(const stSecretKey& key, wxString& secret, wxString& error) override;
    SecretAnswer Remove(const stSecretKey& key, wxString& error) override;
    SecretAnswer List(const wxString& store, std::vector<stSecretKey>& keys,
                      wxString& error) override;

    void SetFailure(const wxString& reason);
    // What is kept, with each secret's label.
    std::map<stSecretKey, std::pair<wxString, wxString>> Snapshot();

private:
    bool Failing(wxString& error);

    std::mutex m_lock;
    std::map<stSecretKey, std::pair<wxString, wxString>> m_secrets; // secret, label
    wxString m_strFailure;
};

} // namespace orv
