#pragma once
// Walks the entries of one folder (files, folders and hidden entries; never "." or "..")
// and answers questions about the current one.
#include <cstdint>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/string.h>

class tdxDirIterator {
public:
    tdxDirIterator() = default;
    explicit tdxDirIterator(const wxString& folder);
    ~tdxDirIterator();
    tdxDirIterator(const tdxDirIterator&) = delete;
    tdxDirIterator& operator=(const tdxDirIterator&) = delete;

    // Opens the folder and fetches its first entry; false when it has none.
    bool Open(const wxString& folder);
    // The first entry on the first call, then the next one; false (and an empty current
    // path) at the end.
    bool Next();

    wxString GetCurrentPath() const { return m_sCurrentPath; }
    uint64_t GetCurrentSize() const;
    void GetCurrentTime(wxDateTime& time) const;
    bool IsCurrentFile() const;
    bool IsCurrentFolderPath() const;

private:
    bool Fetch(bool first);

    wxString m_sFolder;
    wxString m_sCurrentPath;
    int32_t m_nReserved1 = -1;
    int32_t m_nReserved2 = -1;
    wxDir m_dir;
    wxFile m_file;
    wxFileName m_name;
    bool m_bStarted = false;
};
