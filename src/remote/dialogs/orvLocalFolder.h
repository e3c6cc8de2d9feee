#pragma once
// The browser's local folder, without a window: one level listed into entries (folders
// first, then files, by name ignoring case; names starting with "." left out), the typed
// folder resolved, and the four changes the local pane makes. Each change works inside
// the given folder only and never replaces, recurses or follows a link. Any thread.
#include "remote/engine/orvEntry.h"

#include <wx/string.h>

#include <list>

namespace orv {

// Clears entries and lists the folder into them; an unreadable folder lists as empty.
void ListLocalFolder(const wxString& folder, std::list<NET_FILE_INFO>& entries);
// The folder part of a path (no trailing separator); "" for "/" and "".
wxString LocalParent(const wxString& path);
// A typed folder made absolute against the process's working folder, with a leading "~",
// "$NAME" and "${NAME}" of set variables, "." and ".." resolved and a trailing separator;
// "" when no folder of that path exists.
wxString ResolveTypedFolder(const wxString& text);

// New empty file (0666 less the umask) or folder (0777 less the umask); false when the
// name is taken or not a plain name.
bool CreateLocalFile(const wxString& folder, const wxString& name);
bool CreateLocalFolder(const wxString& folder, const wxString& name);
// False when the new name is taken: nothing is replaced.
bool RenameLocalEntry(const wxString& folder, const wxString& from, const wxString& to);
// A file is unlinked (a link as a link), a folder removed only when empty.
bool DeleteLocalEntry(const wxString& folder, const NET_FILE_INFO& entry);

} // namespace orv
