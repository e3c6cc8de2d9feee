/*
 * Finds the folders for configuration, shared data, binaries and temporary files, and looks after
 * the private temporary folder of a run. InitConfigPathsWith fills the global path strings that
 * the folder getters later hand out, so it has to run before the share and bin getters are of use.
 * CreateUniqueTempFolder makes a folder below the one ChooseTempFolder picks and keeps a locked
 * marker open in it. That lock is how RemoveStaleTempFolders, in another run, tells a leftover
 * from a folder still in use. Paths are wxString between functions and become bytes through
 * FileNameBytes just before a system call.
 */
#include "options/tdxFolders.h"

#include "options/tdxSystem.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

wxString g_strConfigFile;
// The config file's path with "_vol" appended, so it sits beside it: tdx.conf_vol.
wxString g_strVolatileConfigFile;
wxString g_strShareFolder;
wxString g_strBinFolder;
// Set before each attempt to make the run folder, so it holds the last UUID tried even when
// CreateUniqueTempFolder fails.
wxString g_strTempUUID;
// CreateUniqueTempFolder hands its path back to the caller and does not assign this.
wxString g_strTempFolder;
// True only when the default config folder was missing and this process then made it.
bool g_bConfigFolderCreated = false;

namespace {

const char g_szConfigFileName[] = "tdx.conf";
// Its presence is the test for a share folder in InitConfigPathsWith.
const char g_szHelpBook[] = "helpfiles.zip";

wxString StripTrailingSlashes(wxString s)
{
    // The length test keeps the root: "/tmp//" becomes "/tmp", but "/" stays "/".
    while (s.length() > 1 && s.EndsWith("/"))
        s.RemoveLast();
    return s;
}

wxString Join(const wxString& strFolder, const wxString& strName)
{
    // An empty folder gives "/name", a path at the root, so callers rule out empty first.
    return strFolder.EndsWith("/") ? strFolder + strName : strFolder + "/" + strName;
}

bool IsFolder(const wxString& s)
{
    struct stat st;
    return !s.empty() && ::stat(FileNameBytes(s).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; an existing folder anywhere on the way is fine.
bool MakeFolders(const wxString& strPath, mode_t mode)
{
    std::string path = FileNameBytes(strPath);
    if (path.empty())
        return false;
    // Starts at 1 to skip a leading slash and runs one past the last character so that the whole
    // path is made too: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the result is checked
    // here.
    return IsFolder(strPath);
}

// Absolute, "." and ".." resolved, links kept. Only a text given by the caller has "~" and
// variables expanded: the program's real folder may hold a "$" in a name.
wxString Normalised(const wxString& strFolder, bool bExpand)
{
    auto normalise = [](const wxString& strText, int nExpand) {
        // DirName takes the whole text as a folder; otherwise the last part would count as a file
        // name and GetPath would drop it.
        wxFileName fn = wxFileName::DirName(strText.empty() ? wxGetCwd() : strText);
        fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | nExpand);
        return fn.GetPath(wxPATH_GET_VOLUME);
    };
    const wxString strPath =
        normalise(strFolder, bExpand ? wxPATH_NORM_TILDE | wxPATH_NORM_ENV_VARS : 0);
    // The library drops a "~name" of a user it does not know and leaves the rest relative;
    // such a name stays as written, as a shell keeps it (the library takes a leading "~"
    // for an absolute path, hence the "./").
    if (bExpand && !strPath.StartsWith("/"))
        return normalise("./" + strFolder, wxPATH_NORM_ENV_VARS);
    return strPath;
}

// The fallback folder, made absolute; a symbolic link stands for its target.
wxString FolderFromFallback(const wxString& strFallback)
{
    // Empty stays empty, so that InitConfigPathsWith can fall back to the current folder.
    if (strFallback.empty())
        return wxString();
    wxString strFolder = Normalised(strFallback, true);
    std::string path = FileNameBytes(strFolder);
    struct stat st;
    // lstat looks at the link itself, where stat would report its target. Only a link in the last
    // part of the path is replaced, and only one step of it.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::vector<char> buf(PATH_MAX);
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        // readlink adds no terminator, and a result that fills the buffer may be cut short, so
        // that one is ignored and the link's own path stays.
        if (n > 0 && static_cast<size_t>(n) < buf.size()) {
            const wxString strTarget = FileNameFromBytes(std::string(buf.data(), static_cast<size_t>(n)).c_str());
            // A relative target counts from the folder that holds the link: "/opt/bin" pointing to
            // "tdx/bin" gives "/opt/tdx/bin".
            if (!strTarget.empty())
                strFolder = strTarget.StartsWith("/")
                    ? strTarget
                    : Join(wxFileName(strFolder).GetPath(wxPATH_GET_VOLUME), strTarget);
        }
    }
    return strFolder;
}


wxString WithSeparator(const wxString& s, bool bAddSeparator)
{
    return bAddSeparator ? s + "/" : s;
}

} // namespace

stInstallProbe stInstallProbe::FromSystem()
{
    stInstallProbe probe;
    probe.m_strExecutableFolder = GetExecutableFolder(false);
    return probe;
}

wxString GetUserHomeFolder()
{
    // An empty HOME counts as unset, and the account's entry is asked next.
    if (const char* p = std::getenv("HOME"); p && *p)
        return FileNameFromBytes(p);
    std::vector<char> buf(16384);
    struct passwd pw;
    struct passwd* pResult = nullptr;
    // A zero return with a null result means the user has no entry. The strings of pw live in buf,
    // so the path is copied out before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &pResult) == 0 && pResult
        && pResult->pw_dir && *pResult->pw_dir)
        return FileNameFromBytes(pResult->pw_dir);
    return "/";
}

namespace {

// Whether this user may make entries in a folder (the effective ids count, as for mkdir).
int WriteProblem(const std::string& folder)
{
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Why a folder cannot take this user's temporary files, 0 when it can. A missing one can
// when the nearest folder above it that is there lets this user make entries in it.
int TempFolderProblem(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? WriteProblem(path) : ENOTDIR;
    // Only a missing path leads to the search upwards; other errors, such as a folder that may not
    // be searched, are the answer themselves.
    if (errno != ENOENT)
        return errno;
    std::string above = path;
    for (;;) {
        const size_t slash = above.find_last_of('/');
        // Goes up one level: "/a/b" to "/a" to "/", and a bare "x" to ".". Both end points stop
        // the loop, as nothing lies above them in the text.
        above = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : above.substr(0, slash);
        if (::stat(above.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) ? WriteProblem(above) : ENOTDIR;
        if (errno != ENOENT || above == "/" || above == ".")
            return errno;
    }
}

} // namespace

stTempFolderChoice ChooseTempFolder()
{
    stTempFolderChoice choice;
    // The first usable variable in this order wins; unset and empty ones are passed over without a
    // record.
    for (const char* pszVar : {"TMPDIR", "TMP", "TEMP"}) {
        const char* p = std::getenv(pszVar);
        if (!p || !*p)
            continue;
        const wxString strFolder = StripTrailingSlashes(FileNameFromBytes(p));
        if (const int error = TempFolderProblem(FileNameBytes(strFolder)); error != 0) {
            // With TMPDIR=/scratch/me and no /scratch, the nearest existing folder is "/"; a user
            // who may not write there gets EACCES recorded here, and TMP is tried next.
            choice.m_unusable.push_back({pszVar, strFolder, error});
            continue;
        }
        choice.m_strFolder = strFolder;
        return choice;
    }
    // The last resort is returned even when it is unusable; the empty variable name then marks the
    // record as the default's.
    choice.m_strFolder = "/tmp";
    if (const int error = TempFolderProblem("/tmp"); error != 0)
        choice.m_unusable.push_back({wxString(), choice.m_strFolder, error});
    return choice;
}

wxString GetSystemTempFolder()
{
    // Chosen anew on each call, so a change of the environment between calls can change the
    // answer.
    return ChooseTempFolder().m_strFolder;
}

// Gives an empty text when nothing was rejected and the run has its folder. An empty strRunFolder
// means that creation failed; the reason is then read from TempFolderFailure, so call this after
// CreateUniqueTempFolder.
wxString DescribeTempFolderChoice(const stTempFolderChoice& choice, const wxString& strRunFolder)
{
    wxString text;
    for (const stUnusableTempFolder& folder : choice.m_unusable) {
        const wxString name = folder.m_strVariable.empty()
            ? ReadableFileName(folder.m_strFolder)
            : ReadableFileName(folder.m_strFolder) + " (" + folder.m_strVariable + ")";
        text += wxString::Format(wxGetTranslation("The temporary folder %s cannot be used: %s."), name,
                                 wxSysErrorMsgStr(folder.m_nError)) +
                "\n";
    }
    if (strRunFolder.empty())
        text += wxString::Format(wxGetTranslation("This run has no temporary folder of its own (%s)."),
                                 TempFolderFailure());
    else if (!text.empty())
        text += wxString::Format(wxGetTranslation("This run's temporary files go to %s instead."),
                                 ReadableFileName(choice.m_strFolder));
    text.Trim();
    return text;
}

wxString GetDefaultConfigFolder()
{
    return Join(Join(StripTrailingSlashes(GetUserHomeFolder()), ".orv"), "tdx");
}

void InitConfigPathsWith(const stInstallProbe& probe, const wxString& strExeFolderFallback,
                         const wxString& strOptionsOverride)
{
    const wxString strConfigFolder = GetDefaultConfigFolder();
    g_bConfigFolderCreated = !IsFolder(strConfigFolder) && MakeFolders(strConfigFolder, 0755);
    wxString strConfigFile = Join(strConfigFolder, g_szConfigFileName);

    if (!strOptionsOverride.empty()) {
        // The override may be a folder or a file, but of a file only its folder counts:
        // "/x/my.conf" leads to "/x/tdx.conf". When that file does not exist, the default path
        // stays.
        wxString strPlace = IsFolder(strOptionsOverride)
            ? strOptionsOverride
            : wxFileName(strOptionsOverride).GetPath(wxPATH_GET_VOLUME);
        if (!strPlace.empty()) {
            wxString strCandidate = Join(strPlace, g_szConfigFileName);
            if (wxFileExists(strCandidate))
                strConfigFile = strCandidate;
        }
    }
    g_strConfigFile = strConfigFile;
    g_strVolatileConfigFile = g_strConfigFile.empty() ? wxString() : g_strConfigFile + "_vol";

    // Cleared so that a repeated call does not keep results of the one before.
    g_strShareFolder.clear();
    g_strBinFolder.clear();
    bool bShareFound = false;
    bool bBinFound = false;
    if (const char* pszRoot = std::getenv("TDXROOT"); pszRoot && *pszRoot) {
        wxString strRoot = StripTrailingSlashes(FileNameFromBytes(pszRoot));
        if (IsFolder(strRoot)) {
            // Share and bin are judged separately, so TDXROOT can supply one while the other comes
            // from the program's folder.
            wxString strShare = Join(strRoot, "share/tdx");
            if (wxFileExists(Join(strShare, g_szHelpBook))) {
                g_strShareFolder = strShare;
                bShareFound = true;
            }
            wxString strBin = Join(strRoot, "bin");
            if (wxFileExists(Join(strBin, "tdx"))) {
                g_strBinFolder = strBin;
                bBinFound = true;
            }
        }
    }

    wxString strProgram = probe.m_strExecutableFolder.empty()
        ? FolderFromFallback(strExeFolderFallback)
        : Normalised(probe.m_strExecutableFolder, false);
    if (strProgram.empty())
        strProgram = Normalised(wxString(), false); // the current folder

    if (!bBinFound)
        g_strBinFolder = strProgram;
    if (!bShareFound) {
        wxString strFixed = StripTrailingSlashes(probe.m_strFixedShareFolder);
        // Next in order after TDXROOT, and again accepted only with the help book in it.
        if (!strFixed.empty() && wxFileExists(Join(strFixed, g_szHelpBook))) {
            g_strShareFolder = strFixed;
        } else {
            // For a program in "/opt/tdx/bin" the parent is "/opt/tdx". The share folder is then
            // "/opt/tdx/share/tdx" if the help book is there, else "/opt/tdx" itself.
            wxFileName fn = wxFileName::DirName(strProgram);
            if (fn.GetDirCount() > 0)
                fn.RemoveLastDir();
            wxString strParent = fn.GetPath(wxPATH_GET_VOLUME);
            if (strParent.empty())
                strParent = "/";
            wxString strShare = Join(strParent, "share/tdx");
            g_strShareFolder = wxFileExists(Join(strShare, g_szHelpBook)) ? strShare : strParent;
        }
    }
}

void InitConfigPaths(const wxString& strExeFolderFallback, const wxString& strOptionsOverride)
{
    InitConfigPathsWith(stInstallProbe::FromSystem(), strExeFolderFallback, strOptionsOverride);
}

namespace {

const char g_szRunMarker[] = "tdx-run";

wxString& LastTempFolderFailure()
{
    static wxString failure;
    return failure;
}

// Locked markers of the run folders this process made, by folder.
std::map<std::string, int>& RunMarkers()
{
    // The descriptors must stay open, since closing one gives up its lock and makes the folder
    // look like that of an ended run.
    static std::map<std::string, int> markers;
    return markers;
}

// The pid is written only once the lock is held: a marker with a pid and a free lock
// belongs to a run that has ended.
int LockNewMarker(const std::string& folder)
{
    const std::string marker = folder + "/" + g_szRunMarker;
    // O_EXCL insists on a new file. O_CLOEXEC keeps the descriptor from programs started by this
    // one, which could otherwise hold the lock after this run has ended.
    const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // FTW_DP is a folder whose contents have been visited, so rmdir finds it empty. A failure
    // returns nonzero, which stops the walk and leaves the rest in place.
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

// Everything below and the folder itself; links are removed, not followed, and the walk
// stays on the folder's file system.
bool RemoveTree(const std::string& folder)
{
    return ::nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0;
}

bool IsUpperUuid(const std::string& name)
{
    if (name.size() != 36)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The groups are 8-4-4-4-12 characters, which puts the dashes at these indexes. Lower-case
        // digits are refused.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// A run folder whose marker is readable, carries a pid and is not locked.
bool IsEndedRunFolder(const std::string& folder)
{
    const std::string marker = folder + "/" + g_szRunMarker;
    const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    // The pid is looked at before the lock is tried, so a marker just created but still empty is
    // left alone and its owner's flock is not disturbed. A lock gained here ends with the close.
    bool ended = n > 0 && text[0] >= '1' && text[0] <= '9' && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ended;
}

// "<UUID><pid>l<user>" of this user, the pid no longer running.
bool IsEndedRemoteFolder(const std::string& name, const std::string& user)
{
    if (user.empty() || name.size() <= 36 + 2 + user.size() || !IsUpperUuid(name.substr(0, 36)))
        return false;
    // Measured from the end, as a user name may itself hold an "l" or digits. For user "ann" and
    // pid 4321 the name has 44 characters: tail is 41, the "l" is at 40 and the digits are the 4
    // from 36.
    const size_t tail = name.size() - user.size();
    if (name.compare(tail, std::string::npos, user) != 0 || name[tail - 1] != 'l')
        return false;
    const std::string digits = name.substr(36, tail - 1 - 36);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    // Signal 0 only asks whether the process exists. EPERM means it runs under another user, so
    // only ESRCH counts as gone; a pid in use again just keeps the folder for now.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// "tdx_dbgrpt-<pid>-<YYYYmmddTHHMMSS>", the folder the library gathers a crash report in,
// of a process that is gone: a report kept is the compressed file beside it, so the folder
// is what a run that ended while gathering or showing its report left.
bool IsEndedReportFolder(const std::string& name)
{
    static const std::string prefix = "tdx_dbgrpt-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t dash = name.find('-', prefix.size());
    // With pid 4321 the second dash is at 15, so the name must have 31 characters with the "T" at
    // 24.
    if (dash == std::string::npos || name.size() != dash + 1 + 15 || name[dash + 1 + 8] != 'T')
        return false;
    const std::string digits = name.substr(prefix.size(), dash - prefix.size());
    const std::string stamp = name.substr(dash + 1, 8) + name.substr(dash + 1 + 9);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
        stamp.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

bool CreateUniqueTempFolder(wxString& strPath)
{
    strPath.clear();
    wxString& failure = LastTempFolderFailure();
    // An error of 0 is reported as EIO, so that the failure text always has a reason.
    const auto fail = [&failure](const wxString& strFolder, int error) {
        failure = ReadableFileName(strFolder) + ": " + wxSysErrorMsgStr(error ? error : EIO);
        return false;
    };
    const wxString strRoot = GetSystemTempFolder();
    if (!IsFolder(strRoot) && !MakeFolders(strRoot, 0700))
        return fail(strRoot, errno);
    // A clash of fresh UUIDs means someone else took the name; a few tries are plenty.
    for (int nTry = 0; nTry < 16; ++nTry) {
        wxString strUUID = GenerateUUID();
        if (strUUID.empty())
            return fail(strRoot, EIO);
        g_strTempUUID = strUUID;
        wxString strCandidate = Join(strRoot, strUUID);
        std::string path = FileNameBytes(strCandidate);
        // mkdir both tests and takes the name in one step; a separate check first would let
        // another process in between.
        if (::mkdir(path.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return fail(strCandidate, errno);
        }
        // The umask may have taken bits away; the folder is ours and private.
        ::chmod(path.c_str(), 0700);
        const int marker = ::access(path.c_str(), R_OK | W_OK | X_OK) == 0 ? LockNewMarker(path) : -1;
        if (marker < 0) {
            // Saved first, because the calls in RemoveTree can overwrite errno.
            const int error = errno;
            RemoveTree(path);
            return fail(strCandidate, error);
        }
        RunMarkers()[path] = marker;
        strPath = strCandidate;
        failure.clear();
        return true;
    }
    return fail(strRoot, EEXIST);
}

wxString TempFolderFailure()
{
    return LastTempFolderFailure();
}

bool RemoveTempFolder(const wxString& strPath)
{
    const std::string path = FileNameBytes(strPath);
    // Only folders that CreateUniqueTempFolder made in this process are found, and only by the
    // same bytes: a trailing slash would not match.
    auto found = RunMarkers().find(path);
    if (path.empty() || found == RunMarkers().end())
        return false;
    // The tree goes before the lock is released, so another run's sweep does not take the folder
    // for a leftover meanwhile. The map entry is dropped even if removal fails, so a second call
    // returns false.
    const bool removed = RemoveTree(path);
    ::close(found->second);
    RunMarkers().erase(found);
    return removed;
}

bool RemovePrivateFolder(const wxString& strFolder)
{
    const std::string folder = FileNameBytes(strFolder);
    // No marker is consulted, so the caller must own the folder. The size test refuses "/" along
    // with other one-character paths.
    return !strFolder.empty() && folder.size() > 1 && RemoveTree(folder);
}

int RemoveStaleTempFolders()
{
    const std::string root = FileNameBytes(GetSystemTempFolder());
    DIR* dir = root.empty() ? nullptr : ::opendir(root.c_str());
    if (!dir)
        return 0;
    const struct passwd* account = ::getpwuid(::geteuid());
    // Without an account name this is empty, and IsEndedRemoteFolder then matches nothing.
    const std::string user = account && account->pw_name ? account->pw_name : "";
    // Collected first and removed after closedir, so that the folder is not changed while it is
    // being read.
    std::vector<std::string> ended;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string folder = root + (root.back() == '/' ? "" : "/") + name;
        struct stat st;
        // lstat keeps links out, even those to folders, and the owner test leaves other users'
        // entries alone.
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (RunMarkers().count(folder))
            continue;
        if ((IsUpperUuid(name) && IsEndedRunFolder(folder)) || IsEndedRemoteFolder(name, user) ||
            IsEndedReportFolder(name))
            ended.push_back(folder);
    }
    ::closedir(dir);
    int count = 0;
    // Counts only trees removed completely; one that fails does not stop the others.
    for (const std::string& folder : ended)
        count += RemoveTree(folder) ? 1 : 0;
    return count;
}

wxString GetTempFolderPath(bool bAddSeparator)
{
    return WithSeparator(g_strTempFolder, bAddSeparator);
}

wxString GetShareFolderPath(bool bAddSeparator)
{
    return WithSeparator(g_strShareFolder, bAddSeparator);
}

wxString GetBinFolderPath(bool bAddSeparator)
{
    return WithSeparator(g_strBinFolder, bAddSeparator);
}

wxString GetConfigFolderPath(bool bAddSeparator)
{
    // Before the paths are initialised this still answers, with the default folder.
    wxString strFolder = g_strConfigFile.empty()
        ? GetDefaultConfigFolder()
        : wxFileName(g_strConfigFile).GetPath(wxPATH_GET_VOLUME);
    return WithSeparator(strFolder, bAddSeparator);
}
