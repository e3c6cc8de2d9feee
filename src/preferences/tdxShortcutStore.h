#pragma once
// Carries the key page's working copy into commands.xml: every element whose Name is a
// command's IDName gets that command's custom list as its CustomShortcut; the rest of the
// document stays as read. The file is parsed without network access or entity
// substitution and written through the command layer's writer (ASCII, indented, a
// temporary file renamed into place), so a failure leaves the old file whole. GUI thread.
#include "preferences/tdxShortcutKeys.h"

#include <string>

enum class tdxShortcutWrite {
    SAVED,        // the file was rewritten
    NO_MATCH,     // no element named a command: nothing to write
    UNREADABLE,   // missing or not well-formed
    WRITE_FAILED, // the writer refused
    BAD_SCHEME,   // a scheme outside 0-4 would empty every list: nothing written
};

// The custom list an entry is written with under `scheme`: its slot for the scheme is
// emptied when empty already or equal to the default key (so a repeat of the default is
// not kept); other slots as the working copy holds them.
wxString tdxStoredCustomList(const stKeyMapEntry& entry, int scheme);

// The document's new bytes, empty when nothing matched or the text does not parse.
std::string tdxRewriteShortcutsXml(const std::string& xml, const tdxKeyMap& map, int scheme);

// Rewrites the file at `path` (commands.xml's when empty). On UNREADABLE and WRITE_FAILED,
// pWhy (when given) says why in words for the user and pPath names the file.
tdxShortcutWrite tdxWriteShortcuts(const tdxKeyMap& map, int scheme, const wxString& path = wxString(),
                                   wxString* pWhy = nullptr, wxString* pPath = nullptr);
