#pragma once
// Two process-wide caches of secrets typed at the prompt, keyed by account id: account
// passwords, and passphrases of SSH keys and client certificates. Memory only: nothing
// here is written to a file or a log. Each operation holds its cache's own lock for its
// whole run; no operation holds both. The caches are made on first use, from any thread.
#include <wx/string.h>
#include <wx/thread.h>

#include <map>
#include <string>

namespace orv {

class LockedStringMap {
public:
    enum Op { OpSet = 0, OpGet = 1, OpRemove = 2, OpClear = 3 };

    // Set replaces, Get answers "" for a missing key, Remove and Clear forget; the value is
    // the answer of Get and empty otherwise. Unknown codes do nothing.
    wxString Access(const wxString& key, const wxString& value, int op);

private:
    wxMutex m_lock;
    std::map<std::wstring, std::wstring> m_entries;
};

// Codes 0 set, 1 get, 2 remove; remove with an empty key clears the cache.
wxString AccessPasswordCache(const wxString& key, const wxString& value, int code);
wxString AccessPassphraseCache(const wxString& key, const wxString& value, int code);

void SetCachedPassword(const wxString& accountId, const wxString& password); // "" id too
wxString GetCachedPassword(const wxString& accountId);
void RemoveCachedPassword(const wxString& accountId); // "" does nothing
void ClearCachedPasswords();

void SetCachedPassphrase(const wxString& accountId, const wxString& passphrase); // "" ignored
wxString GetCachedPassphrase(const wxString& accountId); // "" for the empty id
void RemoveCachedPassphrase(const wxString& accountId);  // "" does nothing
void ClearCachedPassphrases();

} // namespace orv
