/*
 * Wraps the system calls behind file-name conversion, UUIDs, the program's own folder and the
 * output of child programs. One conversion is held in an atomic pointer, and both directions
 * between bytes and text go through it, so they agree on the encoding. The searches for programs
 * try fixed places in order, and what a found program prints comes back through RunProgramLines,
 * which blocks until the child has ended. SettleFileNameConversion writes to the environment and
 * to a library global, so it must run while no other thread may be reading them.
 */
#include "options/tdxSystem.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <langinfo.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

const char g_szUUIDSource[] = "/proc/sys/kernel/random/uuid";

// Checks the form alone: 36 characters, dashes at 8, 13, 18 and 23, hex digits of either case
// elsewhere. The version and variant digits are not looked at.
bool IsUUIDText(const std::string& s)
{
    if (s.size() != 36)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool bDash = i == 8 || i == 13 || i == 18 || i == 23;
        if (bDash ? s[i] != '-' : !isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    }
    return true;
}

std::string RandomUUID()
{
    unsigned char b[16];
    size_t nGot = 0;
    // getrandom may be interrupted or return fewer bytes, so the loop fills b from nGot on.
    // Another error gives an empty string rather than a UUID with unset bytes.
    while (nGot < sizeof b) {
        ssize_t n = getrandom(b + nGot, sizeof b - nGot, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::string();
        }
        nGot += static_cast<size_t>(n);
    }
    // The low four bits stay random: 0xAB becomes 0x4B, so the third group starts with 4. In b[8]
    // the low six stay, so 0xFF becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, four dashes and the terminator make 37.
    char sz[37];
    std::snprintf(sz, sizeof sz,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return sz;
}

wxString LineToText(const std::string& line)
{
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from a
    // line with bytes in it means the locale's encoding is tried.
    wxString s = wxString::FromUTF8(line.data(), line.size());
    if (s.empty() && !line.empty())
        s = wxString(line.data(), wxConvLocal, line.size());
    return s;
}

// The characters wxConvBrokenFileNames keeps an unconverted byte b as (U+100000 + b).
constexpr wxUint32 kByteCharFirst = 0x100000;
constexpr wxUint32 kByteCharLast = 0x1000FF;

} // namespace

namespace {

// The conversion settled last. Every one settled is kept, reachable, for the life of the
// process: the library's global may still point at an earlier one.
std::atomic<const wxMBConv*> g_pFileNameConversion{nullptr};
// Held by a pointer that is never deleted, so the list also outlives the destruction of static
// objects at exit. Access goes through g_settleLock.
std::vector<std::pair<wxString, const wxMBConv*>>* const g_pSettled = new std::vector<std::pair<wxString, const wxMBConv*>>;

// The encoding the environment and the locale name now.
wxString FileNameEncoding()
{
    // The variable may hold a list, of which the first entry counts: "@locale,UTF-8" gives
    // "@locale", which is cleared so that the locale decides below.
    wxString encoding = wxString(std::getenv("G_FILENAME_ENCODING")).BeforeFirst(',');
    if (encoding.CmpNoCase(wxS("@locale")) == 0)
        encoding.clear();
    if (encoding.empty()) {
        const char* codeset = nl_langinfo(CODESET);
        const wxString name = codeset ? wxString::FromAscii(codeset).Upper() : wxString();
        // These are names for plain ASCII, which the "C" locale reports. UTF-8 reads ASCII the
        // same way and can also carry other characters.
        encoding = name.empty() || name == wxS("ANSI_X3.4-1968") || name == wxS("US-ASCII") || name == wxS("ASCII")
                       ? wxString(wxS("UTF-8"))
                       : name;
    }
    return encoding;
}

std::mutex g_settleLock;

const wxMBConv* ConversionFor(const wxString& encoding)
{
    // Search and insertion share one lock, so two threads asking for the same encoding get the
    // same object instead of adding it twice.
    std::lock_guard<std::mutex> lock(g_settleLock);
    for (const auto& [name, settled] : *g_pSettled)
        if (name == encoding)
            return settled;
    const wxMBConv* conversion = new wxConvBrokenFileNames(encoding);
    g_pSettled->emplace_back(encoding, conversion);
    return conversion;
}

} // namespace

void SettleFileNameConversion()
{
    // Read before the variable is overwritten below. A later call finds the name stored there and
    // takes it ahead of the locale.
    const wxString encoding = FileNameEncoding();
    ::setenv("G_FILENAME_ENCODING", encoding.ToAscii().data(), 1);
    const wxMBConv* conversion = ConversionFor(encoding);
    g_pFileNameConversion.store(conversion);
    // The global is written only when it has to change. The cast is needed because the library
    // declares it as a pointer to non-const.
    if (wxConvFileName != conversion)
        wxConvFileName = const_cast<wxMBConv*>(conversion);
}

// Settled here on first use, on whatever thread: neither the environment nor the library's
// global is touched, as other threads may be reading them.
const wxMBConv& FileNameConversion()
{
    if (const wxMBConv* conversion = g_pFileNameConversion.load())
        return *conversion;
    const wxMBConv* conversion = ConversionFor(FileNameEncoding());
    const wxMBConv* expected = nullptr;
    // If another thread stored a conversion since the load above, the exchange fails and that one
    // stays. Loading again returns the winner, not this thread's own candidate.
    g_pFileNameConversion.compare_exchange_strong(expected, conversion);
    return *g_pFileNameConversion.load();
}

wxString FileNameFromBytes(const char* bytes)
{
    return bytes ? wxString(bytes, FileNameConversion()) : wxString();
}

std::string FileNameBytes(const wxString& name)
{
    const wxCharBuffer bytes = name.mb_str(FileNameConversion());
    // Null data means the conversion failed, which callers see as an empty string.
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

// For display only: the marker characters are replaced, so FileNameBytes can no longer restore the
// original bytes from the result. U+1000E9 is shown as U+00E9, while U+100085 falls among the
// control codes 0x80 to 0x9F and becomes U+FFFD.
wxString ReadableFileName(const wxString& name)
{
    wxString shown;
    shown.reserve(name.length());
    for (wxUniChar c : name) {
        const wxUint32 code = c.GetValue();
        if (code < kByteCharFirst || code > kByteCharLast)
            shown += c;
        else if (code - kByteCharFirst >= 0x80 && code - kByteCharFirst < 0xA0)
            shown += wxUniChar(0xFFFD);
        else
            shown += wxUniChar(code - kByteCharFirst);
    }
    return shown;
}

wxString GenerateUUIDFrom(const wxString& strSourceFile)
{
    // Stays empty if the file cannot be opened or read, which fails the check below just as
    // malformed text does and leads to RandomUUID. The result is empty only if that fails too.
    std::string line;
    if (FILE* fp = std::fopen(strSourceFile.fn_str(), "re")) {
        char buf[128];
        if (std::fgets(buf, sizeof buf, fp)) {
            line = buf;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
        }
        std::fclose(fp);
    }
    if (!IsUUIDText(line))
        line = RandomUUID();
    wxString strUUID(line.c_str(), wxConvUTF8);
    strUUID.MakeUpper();
    return strUUID;
}

wxString GenerateUUID()
{
    return GenerateUUIDFrom(g_szUUIDSource);
}

wxString GetExecutableFolder(bool bAddSeparator)
{
    std::vector<char> buf(4096);
    ssize_t n = 0;
    for (;;) {
        // readlink adds no terminator and cuts a long target without an error, so only a count
        // below the buffer size proves the whole path arrived. The buffer doubles from 4096 up to
        // 1 MiB.
        n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return wxString();
        if (static_cast<size_t>(n) < buf.size() || buf.size() >= (1u << 20))
            break;
        buf.resize(buf.size() * 2); // the target may have been cut
    }
    // Still full at the largest size, so the path may be cut and is not used.
    if (static_cast<size_t>(n) >= buf.size())
        return wxString();
    const wxString strExe = FileNameFromBytes(std::string(buf.data(), static_cast<size_t>(n)).c_str());
    if (strExe.empty())
        return wxString();
    wxFileName fn;
    fn.Assign(strExe);
    return fn.GetPath(wxPATH_GET_VOLUME | (bAddSeparator ? wxPATH_GET_SEPARATOR : 0));
}

wxString FindFirstExistingFile(const wxArrayString& slPaths)
{
    // The order of the list is the order of preference. wxFileExists does not accept a directory,
    // and whether the file may be executed is not tested.
    for (const wxString& strPath : slPaths)
        if (wxFileExists(strPath))
            return strPath;
    return wxString();
}

wxString LocateWhich()
{
    wxArrayString sl;
    for (const char* p : {"/bin/which", "/usr/bin/which", "/usr/local/bin/which", "/opt/bin/which"})
        sl.Add(p);
    return FindFirstExistingFile(sl);
}

wxString FindWhichWith(const wxString& strWhichProgram, const wxString& strName)
{
    if (strWhichProgram.empty())
        return wxString();
    wxArrayString slArgs, slOut;
    slArgs.Add(strWhichProgram);
    slArgs.Add(strName);
    // The exit code is not asked for: a run that started but printed nothing already counts as not
    // found.
    if (!RunProgramLines(slArgs, slOut) || slOut.empty())
        return wxString();
    return slOut[0];
}

wxString FindWhich(const wxString& strName)
{
    return FindWhichWith(LocateWhich(), strName);
}

void GetInstalledLocalesWith(const wxString& strLocaleProgram, wxArrayString& slLocales)
{
    slLocales.Empty();
    if (!strLocaleProgram.empty()) {
        wxArrayString slArgs, slOut;
        slArgs.Add(strLocaleProgram);
        slArgs.Add("-a");
        if (RunProgramLines(slArgs, slOut))
            for (const wxString& s : slOut)
                slLocales.Add(s);
    }
    // Covers a missing program, a failed start and empty output alike, so callers can count on at
    // least one entry.
    if (slLocales.empty())
        slLocales.Add("C");
}

void GetInstalledLocales(wxArrayString& slLocales)
{
    wxArrayString sl;
    for (const char* p : {"/bin/locale", "/usr/bin/locale", "/usr/local/bin/locale",
                          "/opt/bin/locale"})
        sl.Add(p);
    wxString strProgram = FindFirstExistingFile(sl);
    if (strProgram.empty())
        strProgram = FindWhich("locale");
    GetInstalledLocalesWith(strProgram, slLocales);
}

// True means the program was started, not that it succeeded; for that a caller must pass
// pnExitCode, which gets -1 if a signal ended the child. posix_spawn does not search PATH, so the
// first argument has to be a path to the program.
bool RunProgramLines(const wxArrayString& slArgs, wxArrayString& slOutput, int* pnExitCode)
{
    slOutput.Empty();
    if (pnExitCode)
        *pnExitCode = -1;
    if (slArgs.empty() || slArgs[0].empty())
        return false;

    std::vector<std::string> args;
    for (const wxString& s : slArgs)
        args.emplace_back(s.fn_str());
    // These pointers lead into the strings of args, so args must be complete by now and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 does not
    // inherit that flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end before reading, or the read loop would never see the
    // end of the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }

    std::string out;
    char buf[4096];
    // Reading to the end comes before waitpid: a child that fills the pipe blocks until someone
    // reads, and waiting for it first would hang both.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    // Reaps the child so that no zombie is left, and tries again when a signal interrupts the
    // wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pnExitCode)
        *pnExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    // A final newline adds no extra line, but empty lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b", and "a\nb" still gives its unfinished last line.
    size_t nStart = 0;
    while (nStart < out.size()) {
        size_t nEnd = out.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = out.size();
        slOutput.Add(LineToText(out.substr(nStart, nEnd - nStart)));
        nStart = nEnd + 1;
    }
    return true;
}
