#pragma once
// File types written on the first run and the tests of what a compare path names.
#include <wx/string.h>

class tdxOptions;

namespace tdxapp {

// On the first run (the configuration folder was made by this run) the two file-type
// options get their default lists; later runs keep what the user has.
void InitFileTypes(bool firstRun, tdxOptions& options);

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
