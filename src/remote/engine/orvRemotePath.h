#pragma once
// Remote path helpers: splitting and joining by the server type's rules, the names typed
// into a remote file dialog, and account URLs. No state; any thread. The forms that read
// list and tree controls live with the remote dialogs and call these.
#include "remote/engine/orvAccountFTP.h"
#include "remote/engine/orvEntry.h"

#include <functional>
#include <list>

namespace orv {

// Folder and name of a path. Each server type's rule writes only the outs it names: the
// others keep what the caller passed in.
void ParseRemotePath(const wxString& path, int serverType, wxString& folder, wxString& name,
                     bool& noFolder);
bool IsAbsoluteRemotePath(int serverType, const wxString& name);
// folder + "/" + relative with its "../" steps taken out of the folder and "/./" removed.
wxString CombineRemotePath(const wxString& folder, const wxString& relative);
// lead + path with the path's own run of lead's first character dropped.
wxString EnsureLeadingSeparator(const wxString& lead, const wxString& path);
// "/folder/name" with single slashes at the seams; the server type changes nothing.
wxString JoinRemotePath(int serverType, const wxString& folder, const wxString& name,
                        bool trailingSlash);
// scheme://host:port, then the path after the leading character (so an absolute path
// stands after a doubled lead, as servers expect: ftp://h:21//home/x).
wxString GetAccountUrl(const AccountFTP& account, const wxString& host, int port,
                       const wxString& path, bool trailingSeparator);

// The entry that a listed row of the given name carries, or null.
using RowLookup = std::function<const NET_FILE_INFO*(const wxString& name)>;

// The names of a dialog's name box (one plain name, or several in double quotes) as
// entries of the folder; a name that the lookup finds takes that row's kind.
void ResolveTransferPaths(int serverType, const wxString& accountId, const wxString& folder,
                          const wxString& text, const RowLookup& lookup,
                          std::list<NET_FILE_INFO>& out);

} // namespace orv
