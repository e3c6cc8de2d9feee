#pragma once
// The secrets the user typed during this run, by account id, as the connection set-up
// reads and stores them. A seam over the process-wide credential caches.
#include <wx/string.h>

namespace orv::net {

wxString GetCachedPassword(const wxString& accountId);
void SetCachedPassword(const wxString& accountId, const wxString& password);
void RemoveCachedPassword(const wxString& accountId);
wxString GetCachedPassphrase(const wxString& accountId);
void SetCachedPassphrase(const wxString& accountId, const wxString& passphrase);
void RemoveCachedPassphrase(const wxString& accountId);

} // namespace orv::net
