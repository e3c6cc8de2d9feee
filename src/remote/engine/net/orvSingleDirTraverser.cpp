/*
 * Builds a NET_FILE_INFO from each path the wxDir traversal reports and appends it to the caller's
 * list; both callbacks share one builder and differ in the folder flag and the code they return.
 */
#include "remote/engine/net/orvSingleDirTraverser.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace orv {

namespace {

NET_FILE_INFO EntryOf(const wxString& path, bool bFolder)
{
    NET_FILE_INFO entry;
    entry.m_strName = wxFileName(path).GetFullName();
    wxDateTime modified;
    if (wxFileName(path).GetTimes(nullptr, &modified, nullptr) && modified.IsValid()) {
        entry.m_dtTime = modified;
        entry.m_strDate = modified.Format("%x");
    }
    entry.m_strType = wxGetTranslation(bFolder ? "Folder" : "File");
    // A folder is its own local folder, while a file gets its parent: /a/b.txt gives /a.
    entry.m_strLocalFolder = bFolder ? path : wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    entry.m_strLocalPath = path;
    if (!bFolder) {
        const wxULongLong size = wxFileName::GetSize(path);
        // -1 keeps an unreadable size apart from the 0 of an empty file.
        entry.m_nSize = size == wxInvalidSize ? -1 : static_cast<int64_t>(size.GetValue());
    }
    entry.m_nKind = bFolder ? KindFolder : KindFile;
    return entry;
}

} // namespace

wxDirTraverseResult SingleDirTraverser::OnFile(const wxString& path)
{
    NET_FILE_INFO entry = EntryOf(path, false);
    if (!entry.m_strName.StartsWith("."))
        m_pEntries->push_back(entry);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult SingleDirTraverser::OnDir(const wxString& path)
{
    NET_FILE_INFO entry = EntryOf(path, true);
    if (!entry.m_strName.StartsWith("."))
        m_pEntries->push_back(entry);
    // Goes on with the next sibling; wxDIR_CONTINUE would descend into this folder.
    return wxDIR_IGNORE;
}

} // namespace orv
