#pragma once
// File types written on the first run and the tests of what a compare path names.
#include <wx/arrstr.h>
#include <wx/string.h>

namespace tdxapp {

// The default "pattern|description" lists, each entry through the translation lookup.
wxArrayString DefaultTextFileExtensions();
wxArrayString DefaultBinaryFileExtensions();

// Whether a pane's path is usable: an empty path always is; a file must exist; an existing
// folder is usable only in the folder modes (`fileMode` clear).
bool CheckPathKind(const wchar_t* path, bool fileMode);

// Archive kinds of the full mode.
enum tdxArchiveKind : int {
    ARCHIVE_NONE = 0,
    ARCHIVE_FOLDER = 2,
    ARCHIVE_ZIP = 4,
    ARCHIVE_TAR = 32,     // tar, gz, bz2, tar.gz, tgz
    ARCHIVE_TAR_BZ2 = 128 // tar.bz2, tbz, tb2
};
// With `fullMode` clear (how the command line asks) every path is 0.
int GetArchiveKind(const wxString& path, bool fullMode);

} // namespace tdxapp
