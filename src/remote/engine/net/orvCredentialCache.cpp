/*
 * Keeps passwords and passphrases in two separate in-memory maps keyed by account id, each behind
 * its own mutex. The public functions pick the map, and the shared helpers hold its lock for one
 * lookup, store or erase, so a get followed by a set is not atomic.
 */
#include "remote/engine/net/orvCredentialCache.h"

#include <map>
#include <mutex>

namespace orv::net {

namespace {

struct stCache {
    std::mutex lock;
    std::map<wxString, wxString> entries;
};

stCache& Passwords()
{
    // Built on the first call, which C++ guarantees happens once even when threads race for it.
    static stCache cache;
    return cache;
}

stCache& Passphrases()
{
    static stCache cache;
    return cache;
}

wxString Get(stCache& cache, const wxString& id)
{
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.entries.find(id);
    // The result is copied before the guard unlocks; an unknown id reads the same as a stored
    // empty value.
    return it == cache.entries.end() ? wxString() : it->second;
}

void Set(stCache& cache, const wxString& id, const wxString& value)
{
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries[id] = value;
}

void Remove(stCache& cache, const wxString& id)
{
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.erase(id);
}

} // namespace

wxString GetCachedPassword(const wxString& accountId)
{
    return Get(Passwords(), accountId);
}

void SetCachedPassword(const wxString& accountId, const wxString& password)
{
    Set(Passwords(), accountId, password);
}

void RemoveCachedPassword(const wxString& accountId)
{
    if (!accountId.empty())
        Remove(Passwords(), accountId);
}

wxString GetCachedPassphrase(const wxString& accountId)
{
    return accountId.empty() ? wxString() : Get(Passphrases(), accountId);
}

void SetCachedPassphrase(const wxString& accountId, const wxString& passphrase)
{
    // Without an id nothing is stored, so accounts lacking one cannot share a passphrase.
    if (!accountId.empty())
        Set(Passphrases(), accountId, passphrase);
}

void RemoveCachedPassphrase(const wxString& accountId)
{
    if (!accountId.empty())
        Remove(Passphrases(), accountId);
}

} // namespace orv::net
