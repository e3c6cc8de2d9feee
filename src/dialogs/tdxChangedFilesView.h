#pragma once
// What the changed-file prompt reads and writes of a compare page: the paths of its files,
// the modification times it stored for them and its reload-all word. The compare page
// implements it; tests use a fake. GUI thread only.
#include <wx/datetime.h>
#include <wx/string.h>

class tdxChangedFilesView {
public:
    virtual ~tdxChangedFilesView() = default;
    // Path of file 1 to 3; empty when the page has no such file.
    virtual wxString GetFilePath(int file) const = 0;
    // The stored modification time of file 1 to 3 (invalid when none was read).
    virtual wxDateTime GetStoredTime(int file) const = 0;
    virtual void SetStoredTime(int file, const wxDateTime& time) = 0;
    // 1: the answer holds for all files.
    virtual void SetReloadAll(int reloadAll) = 0;
};
