#pragma once
// The run's folders: the user's configuration folder and option files, the install share
// and bin folders, and a private temporary folder. InitConfigPaths runs once at start-up,
// before the options object is first asked for. Paths are kept without a trailing "/".
#include <wx/string.h>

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
// (TMPDIR, TMP, TEMP, else /tmp). Never reuses an existing folder. On failure strPath is
// empty and the result false. The folder holds a marker file ("tdx-run") with this
// process's id, locked (flock) for as long as the process lives or until the folder is
// removed, so that a later run can tell a folder whose run has ended.
bool CreateUniqueTempFolder(wxString& strPath);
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
// The system's temporary folder, as its bytes name it: TMPDIR, TMP, TEMP, else "/tmp";
// without a trailing "/".
wxString GetSystemTempFolder();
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
