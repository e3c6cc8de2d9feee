// The one way the page tells a path it cannot take, whatever way the path came (typed,
// pasted, dropped, picked from a list, chosen in the open dialog, named on the command line,
// or found gone or unreadable by a compare): the file-error dialog naming it, with the
// system's reason.
#include "document/tdxPageCore.h"

#include "app/tdxMainWindowLink.h"
#include "app/tdxPathUtils.h"
#include "app/tdxUiHooks.h"
#include "document/tdxPageModals.h"
#include "engine/file/CTextFile.h"
#include "engine/file/tdxFileIo.h"
#include "options/tdxOptions.h"

#include <wx/intl.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

wxString tdxPageCore::RefusalReason(const wxString& path)
{
    // A path the record cannot hold is refused before the system sees it.
    CTextFile probe(nullptr, 1, path.wc_str());
    if (const wxString why = probe.GetLastError(); !why.empty())
        return why;
    uint64_t size = 0;
    wxString why;
    const int fd = tdxio::OpenRegularReadOnly(path.wc_str(), size, why);
    if (fd >= 0) {
        ::close(fd);
        return wxString();
    }
    return WithoutPath(path, why);
}

wxString tdxPageCore::WithoutPath(const wxString& path, const wxString& why)
{
    // The file layer says "path: reason"; the dialog shows the path on a line of its own.
    const wxString named = path + ": ";
    return why.StartsWith(named) ? why.Mid(named.length()) : why;
}

bool tdxPageCore::TellPathRefused(const wxString& path, const wxString& reason)
{
    const wxString why = reason.empty() ? RefusalReason(path) : WithoutPath(path, reason);
    // "Do not show this message again" silences the box of a file that does not exist, and
    // that box only: the refusal is still written in the output pane, and a path refused for
    // any other reason still gets its box.
    struct stat st {};
    const bool missing = ::stat(path.fn_str(), &st) != 0 && errno == ENOENT;
    const wxString line = wxGetTranslation(L"Cannot open ") + wxGetTranslation(L"file:") + " " +
                          tdxapp::OneLineName(path) + (why.empty() ? wxString() : ": " + why);
    if (missing && !tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist) {
        if (tdxMainWindowLink* link = tdxGetMainWindowLink())
            link->AddOutputMessage(line);
        return false;
    }
    // The output entry of the compare that follows names it too: the box may be silenced,
    // and the entry is what stays.
    m_refusedSinceEntry.push_back(line);
    tdxPageModals().FileError(GetPageWindow(), tdxapp::FILE_ERROR_FILE, path, why);
    return true;
}
