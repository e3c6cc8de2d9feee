#pragma once
// The run's folders: the user's configuration folder and option files, the install share
// and bin folders, and a private temporary folder. InitConfigPaths runs once at start-up,
// before the options object is first asked for. Paths are kept without a trailing "/".
#include <wx/string.h>

#include <vector>

extern wxString g_strConfigFile;         // the user options file
extern wxString g_strVolatileConfigFile; // g_strConfigFile + "_vol"
extern wxString g_strShareFolder;        // holds the help book
extern wxString g_strBinFolder;
extern wxString g_strTempUUID;           // name of the last temporary folder made
extern wxString g_strTempFolder;         // this run's temporary folder (set by the options object)
extern bool g_bConfigFolderCreated;      // InitConfigPaths made the configuration folder

// Where install discovery looks. The real one asks the system; tests give fake trees.
struct stInstallProbe {
    wxString m_strExecutableFolder;                          // empty when it cannot be told
    wxString m_strFixedShareFolder = "/opt/local/tdxm/share/tdx";

    static stInstallProbe FromSystem();
};

// Creates the configuration folder and fixes the global paths. The fallback stands in for
// the program's folder when that cannot be told; the override names another place for
// "tdx.conf" (a folder, or a file beside which it lies) and is used when that file exists.
void InitConfigPaths(const wxString& strExeFolderFallback, const wxString& strOptionsOverride);
void InitConfigPathsWith(const stInstallProbe& probe, const wxString& strExeFolderFallback,
                         const wxString& strOptionsOverride);

// Makes a new folder, mode 0700, named by a fresh UUID in the system's temporary folder
// (GetSystemTempFolder). Never reuses an existing folder. On failure strPath is empty and
// the result false, and TempFolderFailure says why. The folder holds a marker file
// ("tdx-run") with this process's id, locked (flock) for as long as the process lives or
// until the folder is removed, so that a later run can tell a folder whose run has ended.
bool CreateUniqueTempFolder(wxString& strPath);
// "<folder>: <the system's reason>" of the last CreateUniqueTempFolder that failed; empty
// once one worked.
wxString TempFolderFailure();
// Removes a folder made by CreateUniqueTempFolder in this process with everything in it
// (links are removed, never followed); anything else is left alone. False when it was not
// one of them or some entry could not be removed.
bool RemoveTempFolder(const wxString& strPath);
// Removes a folder of this process's own with everything in it: links are removed, never
// followed, and the walk stays on the folder's file system. False when something stayed.
bool RemovePrivateFolder(const wxString& strFolder);
// Removes, from the system's temporary folder, the folders of earlier runs whose process
// has ended: run folders whose marker is no longer locked, the remote component's
// "<UUID><pid>l<user>" folders of this user whose process is gone, and the folders a crash
// report was gathered in ("tdx_dbgrpt-<pid>-<time>", its compressed file beside it stays) by a
// process that is gone. Answers how many went.
int RemoveStaleTempFolders();

// "HOME", else the password database's home folder, else "/"; the folder's bytes as they are,
// whatever they are (FileNameFromBytes).
wxString GetUserHomeFolder();
// A folder the environment names for temporary files that this user cannot make files in.
struct stUnusableTempFolder {
    wxString m_strVariable; // "TMPDIR", "TMP", "TEMP"; empty for the fixed "/tmp"
    wxString m_strFolder;
    int m_nError = 0;       // the system's reason (errno)
};
// The system's temporary folder: the first of TMPDIR, TMP and TEMP that is set and names a
// folder this user can make files in (or a missing one that can be made, where the folder
// above it can take new entries), else "/tmp", as the C library chooses one; each named
// one passed over, in m_unusable (a "/tmp" that cannot serve either comes last there).
// Paths as their bytes name them, without a trailing "/". Looks only; makes nothing.
struct stTempFolderChoice {
    wxString m_strFolder;
    std::vector<stUnusableTempFolder> m_unusable;
};
stTempFolderChoice ChooseTempFolder();
wxString GetSystemTempFolder();
// What the user is told at the start about the temporary folders, empty when all is well:
// each folder named that cannot be used, with the system's reason, and where the run's
// temporary files go instead, or that the run has none (TempFolderFailure).
wxString DescribeTempFolderChoice(const stTempFolderChoice& choice, const wxString& strRunFolder);
// HOME/.orv/tdx, whether or not InitConfigPaths has run.
wxString GetDefaultConfigFolder();

// The getters behind the options object's folder accessors. With bAddSeparator a "/" is
// appended in every case, even to an empty path.
wxString GetTempFolderPath(bool bAddSeparator);
wxString GetShareFolderPath(bool bAddSeparator);
wxString GetBinFolderPath(bool bAddSeparator);
// Folder of the user options file; the default configuration folder before
// InitConfigPaths has fixed it, so that no caller ever builds a path under "/".
wxString GetConfigFolderPath(bool bAddSeparator);
