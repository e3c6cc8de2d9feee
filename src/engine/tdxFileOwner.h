#pragma once
// What a compared file needs of the compare page that owns it. The page implements this;
// tests use a small fake. Kept narrow so the file layer never sees a window.
#include <wx/string.h>

class tdxFileOwner {
public:
    virtual ~tdxFileOwner() = default;

    // The page's compare mode: 3 two-way text, 4 three-way text, 5 and 6 binary. The size
    // limits of the whole-file map depend on it.
    virtual int GetCompareMode() const = 0;

    // Remembers (and with the flags clear, compares) the modification times of the page's
    // files. A compared file calls it with (0, 1, 1) before it maps: refresh, mark nothing.
    virtual int CheckFilesChanged(int rememberOnly, int noMarking, int unused) = 0;

    // A new unique temporary file path in the page's temporary folder, or false.
    virtual bool MakeTempFilePath(wxString& path) = 0;

    // Drops the model's lines of a file (a compared file that is closed with its model).
    virtual void DeleteModel() {}
};
