/*
 * Steps through a folder with wxDir and keeps the full path of the current entry, which the query
 * methods then examine on disk. Open and Next both go through Fetch, the one place that sets
 * m_sCurrentPath; an empty path means there is no current entry. The constructor only opens the
 * folder, so Next must be called before the first query.
 */
#include "engine/file/tdxDirIterator.h"

#include <wx/filefn.h>
#include <wx/log.h>

tdxDirIterator::tdxDirIterator(const wxString& folder) : m_sFolder(folder)
{
    wxLogNull quiet;
    m_dir.Open(folder);
}

tdxDirIterator::~tdxDirIterator()
{
    m_file.Close();
    m_dir.Close();
}

// Without wxDIR_DOTDOT in the flags, wxDir leaves out "." and "..".
bool tdxDirIterator::Fetch(bool first)
{
    wxString name;
    bool found = false;
    if (m_dir.IsOpened()) {
        wxLogNull quiet;
        found = first ? m_dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN)
                      : m_dir.GetNext(&name);
    }
    if (found)
        m_sCurrentPath = m_sFolder + wxFileName::GetPathSeparator() + name;
    else
        m_sCurrentPath.clear();
    return found;
}

bool tdxDirIterator::Open(const wxString& folder)
{
    m_sFolder = folder;
    {
        wxLogNull quiet;
        m_dir.Open(folder);
    }
    m_bStarted = Fetch(true);
    return m_bStarted;
}

bool tdxDirIterator::Next()
{
    // After the constructor the first entry is still to be fetched; after a successful Open it is
    // already current, so Next goes on to the second.
    if (!m_bStarted) {
        m_bStarted = true;
        return Fetch(true);
    }
    return Fetch(false);
}

uint64_t tdxDirIterator::GetCurrentSize() const
{
    if (m_sCurrentPath.empty())
        return 0;
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(m_sCurrentPath, wxFile::read))
        return 0;
    wxFileOffset length = file.Length();
    return length == wxInvalidOffset ? 0 : static_cast<uint64_t>(length);
}

void tdxDirIterator::GetCurrentTime(wxDateTime& time) const
{
    // Reset first, so that a failed lookup leaves an invalid date and not the caller's old value.
    time = wxDateTime();
    if (m_sCurrentPath.empty())
        return;
    wxLogNull quiet;
    wxFileName(m_sCurrentPath).GetTimes(nullptr, &time, nullptr);
}

bool tdxDirIterator::IsCurrentFile() const { return !m_sCurrentPath.empty() && wxFileExists(m_sCurrentPath); }

bool tdxDirIterator::IsCurrentFolderPath() const
{
    wxFileName name(m_sCurrentPath);
    return name.GetName().empty() && name.GetExt().empty();
}
