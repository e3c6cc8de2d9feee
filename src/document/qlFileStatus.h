#pragma once
// A snapshot of one file's status: its three times (milliseconds), size and kind.
#include <wx/string.h>

#include <cstdint>

class qlFileStatus {
public:
    qlFileStatus();
    explicit qlFileStatus(const wxString& path);
    virtual ~qlFileStatus() = default;

    // Reads the status again: 0, or -1 when it cannot be read or there is no path.
    int Refresh();
    void SetPath(const wxString& path) { m_strPath = path; }

    int64_t GetChangeTime() const { return m_nChangeTime; }
    int64_t GetModificationTime() const { return m_nModificationTime; }
    int64_t GetAccessTime() const { return m_nAccessTime; }
    uint64_t GetSize() const { return m_nSize; }
    const wxString& GetPath() const { return m_strPath; }
    bool GetFlag() const { return m_bFlag; }
    const wxString& GetText1() const { return m_strText1; }
    const wxString& GetText2() const { return m_strText2; }
    bool IsRegularFile() const { return m_bRegular; }
    bool IsFolder() const { return m_bFolder; }

private:
    int64_t m_nChangeTime;
    int64_t m_nModificationTime;
    int64_t m_nAccessTime;
    uint64_t m_nSize = 0;
    wxString m_strPath;
    bool m_bFlag = false;
    wxString m_strText1;
    wxString m_strText2;
    bool m_bRegular = false;
    bool m_bFolder = false;
};
