/*
 * Fills the snapshot from one wxStat call, over defaults that stand until a read succeeds.
 */
#include "document/qlFileStatus.h"

#include <wx/datetime.h>
#include <wx/filefn.h>

qlFileStatus::qlFileStatus()
{
    const int64_t now = wxDateTime::Now().GetValue().GetValue();
    m_nChangeTime = m_nModificationTime = m_nAccessTime = now;
}

qlFileStatus::qlFileStatus(const wxString& path) : qlFileStatus()
{
    m_strPath = path;
    Refresh();
}

int qlFileStatus::Refresh()
{
    if (m_strPath.empty())
        return -1;
    wxStructStat status;
    // Failing before any assignment keeps the earlier values, even those of a previous path.
    if (wxStat(m_strPath, &status) != 0)
        return -1;
    // Widened before multiplying, so a 32-bit time_t cannot overflow; 5 seconds become 5000.
    m_nChangeTime = int64_t(status.st_ctime) * 1000;
    m_nModificationTime = int64_t(status.st_mtime) * 1000;
    m_nAccessTime = int64_t(status.st_atime) * 1000;
    m_nSize = uint64_t(status.st_size);
    m_bRegular = S_ISREG(status.st_mode);
    m_bFolder = S_ISDIR(status.st_mode);
    return 0;
}
