/*
 * Keeps two separate maps from account id to secret in process memory and reaches both by the same
 * short path: a named helper picks an operation code, AccessCache checks it and LockedStringMap
 * carries it out under its mutex. An empty key is the special case, since a remove with it empties
 * the whole cache. The single-entry removals therefore drop an empty id before it gets that far,
 * while the two clear helpers pass one.
 */
#include "remote/engine/orvCredentialCache.h"

namespace orv {

namespace {

// Function-local statics: made once, safely, by whichever thread comes first.
LockedStringMap& PasswordCache()
{
    static LockedStringMap cache;
    return cache;
}

LockedStringMap& PassphraseCache()
{
    static LockedStringMap cache;
    return cache;
}

wxString AccessCache(LockedStringMap& cache, const wxString& key, const wxString& value, int code)
{
    if (code == LockedStringMap::OpRemove && key.empty())
        return cache.Access(key, value, LockedStringMap::OpClear);
    // OpClear is refused as a code from outside: the whole cache is emptied only by the empty-key
    // remove above, so a caller passing 3 gets "" and changes nothing.
    if (code < LockedStringMap::OpSet || code > LockedStringMap::OpRemove)
        return wxString();
    return cache.Access(key, value, code);
}

} // namespace

wxString LockedStringMap::Access(const wxString& key, const wxString& value, int op)
{
    wxMutexLocker guard(m_lock);
    const std::wstring wideKey = key.ToStdWstring();
    switch (op) {
    case OpSet:
        // emplace leaves an entry that is already there untouched, so the old secret has to go
        // first for a set to replace it.
        m_entries.erase(wideKey);
        m_entries.emplace(wideKey, value.ToStdWstring());
        return wxString();
    case OpGet: {
        // A lookup with find adds no entry for an unknown id, as operator[] would.
        const auto it = m_entries.find(wideKey);
        return it == m_entries.end() ? wxString() : wxString(it->second);
    }
    case OpRemove: m_entries.erase(wideKey); return wxString();
    case OpClear: m_entries.clear(); return wxString();
    default: return wxString();
    }
}

wxString AccessPasswordCache(const wxString& key, const wxString& value, int code)
{
    return AccessCache(PasswordCache(), key, value, code);
}

wxString AccessPassphraseCache(const wxString& key, const wxString& value, int code)
{
    return AccessCache(PassphraseCache(), key, value, code);
}

void SetCachedPassword(const wxString& accountId, const wxString& password)
{
    AccessPasswordCache(accountId, password, LockedStringMap::OpSet);
}

wxString GetCachedPassword(const wxString& accountId)
{
    return AccessPasswordCache(accountId, wxString(), LockedStringMap::OpGet);
}

void RemoveCachedPassword(const wxString& accountId)
{
    if (!accountId.empty())
        AccessPasswordCache(accountId, wxString(), LockedStringMap::OpRemove);
}

void ClearCachedPasswords()
{
    AccessPasswordCache(wxString(), wxString(), LockedStringMap::OpRemove);
}

void SetCachedPassphrase(const wxString& accountId, const wxString& passphrase)
{
    if (!accountId.empty())
        AccessPassphraseCache(accountId, passphrase, LockedStringMap::OpSet);
}

wxString GetCachedPassphrase(const wxString& accountId)
{
    if (accountId.empty())
        return wxString();
    return AccessPassphraseCache(accountId, wxString(), LockedStringMap::OpGet);
}

void RemoveCachedPassphrase(const wxString& accountId)
{
    if (!accountId.empty())
        AccessPassphraseCache(accountId, wxString(), LockedStringMap::OpRemove);
}

void ClearCachedPassphrases()
{
    AccessPassphraseCache(wxString(), wxString(), LockedStringMap::OpRemove);
}

} // namespace orv
