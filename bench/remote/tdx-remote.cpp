// tdx-remote: runs one command of the remote engine on a real worker and prints each
// event as a line ("13005 ok File downloaded sucessfully.").
//
//   tdx-remote URL --user U [--password-file F] [--key F] [--passphrase-file F]
//              [--known-hosts F] [--ca-file F] [--yes|--no] [--verbose]
//              list DIR | get REMOTE LOCAL | put LOCAL REMOTE
//
// URL is scheme://host[:port] with scheme ftp, ftpes (explicit TLS), ftps (implicit TLS)
// or sftp. Questions about a host key or a certificate are printed with their facts and
// answered by --yes or --no (the default). Secrets come from files, never the command
// line. Texts from the server (names, replies, the log) are printed with their control
// characters escaped (\n, \xNN), so none reaches the terminal as a command. The exit
// status is 0 when the command succeeded; the program ends only after its worker has.
#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/net/orvNetThread.h"

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/arrstr.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The first word of command is the verb, the rest are its operands. As yes starts false, questions
// about a peer are refused unless --yes is given.
struct stArgs {
    std::string url, user, passwordFile, key, passphraseFile, knownHosts, caFile;
    bool yes = false, verbose = false;
    std::vector<std::string> command;
};

// Returns the exit status for a wrong command line, so main can return the call itself. Status 3
// stands for a failed start and 1 for a command that failed.
int Usage()
{
    std::fprintf(stderr,
                 "usage: tdx-remote URL --user U [--password-file F] [--key F] "
                 "[--passphrase-file F] [--known-hosts F] [--ca-file F] [--yes|--no] "
                 "[--verbose] list DIR | get REMOTE LOCAL | put LOCAL REMOTE\n");
    return 2;
}

// Reads the file as UTF-8. One that cannot be opened gives an empty text, just as leaving the
// option out does.
wxString ReadSecret(const std::string& path)
{
    wxString text;
    wxFFile file(wxString::FromUTF8(path), "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    // Editors often end a file with a line end that is not part of the secret: "abc\r\n" becomes
    // "abc". Spaces are kept.
    while (text.EndsWith("\n") || text.EndsWith("\r"))
        text.RemoveLast();
    return text;
}

// Control characters (C0, DEL, C1) and the backslash escaped; everything else as UTF-8.
std::string Printable(const wxString& text)
{
    std::string out;
    for (wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        // Escaping the backslash keeps the output unambiguous: a name holding a backslash and an n
        // prints with two backslashes, a real line feed with one.
        if (v == '\\') {
            out += "\\\\";
        } else if (v == '\n') {
            out += "\\n";
        } else if (v == '\r') {
            out += "\\r";
        } else if (v == '\t') {
            // The range from 0x80 to 0x9F matters as much as the one below 0x20, since some
            // terminals take 0x9B as the start of a control sequence. It prints as \x9B, ESC as
            // \x1B.
            out += "\\t";
        } else if (v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0)) {
            // Values here are below 0xA0, so the text is four characters and its terminator.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(v));
            out += hex;
        } else {
            out += wxString(c).utf8_str();
        }
    }
    return out;
}

// Receives the worker's events, prints them and answers its questions. Main polls m_bDone and
// m_bEnded to learn when to go on, so the handlers only set flags and never end the program
// themselves.
class Owner : public wxEvtHandler {
public:
    Owner(const stArgs& args, wxString password, wxString passphrase)
        : m_args(args), m_strPassword(std::move(password)), m_strPassphrase(std::move(passphrase))
    {
        Bind(G_NETEVT, &Owner::OnNet, this);
        Bind(G_LOGEVT, &Owner::OnLog, this);
        Bind(G_THREADEVT, &Owner::OnThread, this);
        Bind(G_PASSWORDEVT, &Owner::OnPrompt, this);
    }

    // Main sets both before it starts to wait. Only an event that matches the two of them finishes
    // the command.
    wxString m_strCommandId;
    int m_nResultId = 0;
    // m_bDone says that the command has its result, m_bEnded that the worker's thread has ended.
    // The second comes later and needs a Stop.
    bool m_bDone = false, m_bSuccess = false, m_bEnded = false;

private:
    void OnNet(orv::NetEvent& event)
    {
        const orv::NetEventData* d = event.GetNetData();
        if (!d)
            return;
        const int id = event.GetId();
        if (id == orv::IdProgress && !m_args.verbose)
            return;
        // Indexed by the value of GetOutcome, so the order must follow that enumeration.
        static const char* const kOutcomes[] = {"ok", "fail", "cancelled"};
        // Only these events can print "cancelled"; the others below know just success or failure.
        const bool ended = id == m_nResultId || id == orv::IdTransferEnded;
        // A transfer's start and its steps are notices: their records carry no outcome.
        const char* outcome = id == orv::IdTransferStarted ? "started"
                              : id == orv::IdProgress      ? "progress"
                              : ended                      ? kOutcomes[static_cast<int>(d->GetOutcome())]
                              : d->m_bSuccess              ? "ok"
                                                           : "fail";
        std::printf("%d %s %s\n", id, outcome, Printable(d->m_strMessage).c_str());
        // The entries are printed only for the listing this command asked for; the event's own
        // line above is printed in either case.
        if (id == orv::IdListed && d->m_strCommandId == m_strCommandId)
            for (const orv::NET_FILE_INFO& e : d->m_entries)
                std::printf("  %c %12lld %s %s\n",
                            orv::IsFolderKind(e.m_nKind) ? 'd'
                            : e.m_nKind == orv::KindLink ? 'l'
                                                         : '-',
                            static_cast<long long>(e.m_nSize), Printable(e.m_strDate).c_str(),
                            Printable(e.m_strName).c_str());
        // A transfer's end event alone does not finish the command: the id must be the one main
        // chose for the verb.
        if (id == m_nResultId && d->m_strCommandId == m_strCommandId) {
            m_bDone = true;
            m_bSuccess = d->m_bSuccess;
        }
        // When standard output is a pipe it is buffered in blocks; flushing lets a reader see each
        // event as it happens.
        std::fflush(stdout);
    }
    void OnLog(orv::NetEvent& event)
    {
        const orv::LoggingEventData* d = event.GetLogData();
        if (!d || !m_args.verbose)
            return;
        // One printed line per logged line, its line end dropped and the rest escaped.
        wxString text = d->m_strText;
        // Splits before escaping, as Printable would turn the line feeds into text. "a\r\nb"
        // prints two lines, "a" and "b", and a final line feed adds no empty line.
        while (!text.empty()) {
            const size_t end = text.find('\n');
            wxString line = text.substr(0, end);
            if (line.EndsWith("\r"))
                line.RemoveLast();
            std::printf("%d log %s\n", event.GetId(), Printable(line).c_str());
            text = end == wxString::npos ? wxString() : text.substr(end + 1);
        }
    }
    void OnThread(orv::NetEvent& event)
    {
        if (event.GetId() == orv::IdThreadEnded)
            m_bEnded = true;
    }
    // Answers without asking the user: secrets come from the files read at the start, and yes or
    // no from the options. Each branch answers exactly once.
    void OnPrompt(orv::NetEvent& event)
    {
        auto* wait = static_cast<orv::NET_PASSWORD_WAIT*>(event.GetClientData());
        if (!wait)
            return;
        const orv::NET_PASSWORD_REQUEST& r = *wait->m_pRequest;
        switch (r.m_nKind) {
        case orv::PromptPassword:
            std::printf("15000 question password\n");
            orv::AnswerPrompt(wait, m_strPassword);
            break;
        case orv::PromptPassphrase:
            std::printf("15000 question passphrase\n");
            orv::AnswerPrompt(wait, m_strPassphrase);
            break;
        // Takes each kind that is not a request for a secret; whatever is not a host key is
        // labelled a certificate. The facts are printed before the answer is given.
        default: {
            wxString detail;
            // The detail is split first and each line is escaped alone, so only the line ends
            // added here reach the terminal as such. The 0 turns off wxSplit's escape character,
            // which would otherwise treat backslashes in the text specially.
            for (const wxString& line : wxSplit(r.m_strDetail, '\n', 0))
                detail += wxString::FromUTF8(Printable(line)) + "\n";
            std::printf("15000 question %s %s\n%s15000 answer %s\n",
                        r.m_nKind == orv::PromptHostKey ? "host-key" : "certificate",
                        Printable(r.m_strPeer).c_str(), (const char*)detail.utf8_str(),
                        m_args.yes ? "yes" : "no");
            orv::AnswerPrompt(wait, wxString(), m_args.yes);
            break;
        }
        }
        std::fflush(stdout);
    }

    // A reference, so the arguments must outlive this object; in main they are declared before it.
    const stArgs& m_args;
    wxString m_strPassword, m_strPassphrase;
};

bool Parse(int argc, char** argv, stArgs& a)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        // The chain picks the option and takes its value in one step. The whole is true only when
        // that value is missing; a word that is none of these options yields false and goes on
        // below.
        if (arg == "--user" ? !value(a.user)
            : arg == "--password-file" ? !value(a.passwordFile)
            : arg == "--key" ? !value(a.key)
            : arg == "--passphrase-file" ? !value(a.passphraseFile)
            : arg == "--known-hosts" ? !value(a.knownHosts)
            : arg == "--ca-file" ? !value(a.caFile)
            : false)
            return false;
        // When both --yes and --no are given, the later one counts.
        if (arg == "--yes")
            a.yes = true;
        else if (arg == "--no")
            a.yes = false;
        else if (arg == "--verbose")
            a.verbose = true;
        else if (arg.rfind("--", 0) == 0)
            continue;
        else if (a.url.empty())
            a.url = arg;
        else
            a.command.push_back(arg);
    }
    return !a.url.empty() && !a.command.empty();
}

} // namespace

int main(int argc, char** argv)
{
    stArgs args;
    if (!Parse(argc, argv, args))
        return Usage();
    const std::string& verb = args.command[0];
    // The counts include the verb itself, and 0 marks an unknown verb.
    const size_t wanted = verb == "list" ? 2 : (verb == "get" || verb == "put") ? 3 : 0;
    if (wanted == 0 || args.command.size() != wanted)
        return Usage();

    const size_t schemeEnd = args.url.find("://");
    if (schemeEnd == std::string::npos)
        return Usage();
    const std::string scheme = args.url.substr(0, schemeEnd);
    std::string host = args.url.substr(schemeEnd + 3);
    if (!host.empty() && host.back() == '/')
        host.pop_back();
    // The usual ports: 22 for SFTP, 990 for implicit TLS, 21 for plain FTP and explicit TLS.
    int port = scheme == "sftp" ? 22 : scheme == "ftps" ? 990 : 21;
    if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
        port = std::atoi(host.c_str() + colon + 1);
        host.resize(colon);
    }
    const char* type = scheme == "sftp" ? "AccountTypeSFTP" : scheme == "ftp" ? "AccountTypeFTP"
                                                                                : "AccountTypeFTPS";
    // ftps and ftpes share one account type, so this text alone tells implicit from explicit TLS.
    const char* protocol = scheme == "sftp"    ? "SFTP"
                           : scheme == "ftps"  ? "FTPS - Implicit"
                           : scheme == "ftpes" ? "FTPS - Control + Data"
                                               : "FTP";
    // The choices above end in a default and would also give an unknown scheme a type and
    // protocol, so it is turned away here, before anything is started.
    if (scheme != "sftp" && scheme != "ftp" && scheme != "ftps" && scheme != "ftpes")
        return Usage();

    // Must live to the end of main: pump needs wxTheApp, which exists only while the toolkit is
    // initialised. The owner is declared later and so is destroyed first.
    wxInitializer wx;
    if (!wx.IsOk())
        return 3;
    // Keeps the toolkit's own messages, such as one about a file that cannot be opened, out of the
    // printed events.
    wxLog::EnableLogging(false);
    curl_global_init(CURL_GLOBAL_ALL);

    const wxString password = args.passwordFile.empty() ? wxString() : ReadSecret(args.passwordFile);
    const wxString passphrase =
        args.passphraseFile.empty() ? wxString() : ReadSecret(args.passphraseFile);
    // The account as the engine's settings map. "No Password" is true only for a key without a
    // password; with neither it stays false.
    std::map<wxString, wxString> settings = {
        {"Account Id", "TDX-REMOTE"},
        {"Account Type", type},
        {"Protocol", protocol},
        {"Server Address", wxString::FromUTF8(host)},
        {"Port", wxString::Format("%d", port)},
        {"User Name", wxString::FromUTF8(args.user)},
        {"Password", password},
        {"No Password", password.empty() && !args.key.empty() ? "true" : "false"},
        {"Leading Character", "/"},
        {"Separator Character", "/"},
        {"Name Index", "-1"},
        {"Size Index", "-1"},
        {"Date Index", "-1"},
        {"FTP LIST Filter", "-al"},
    };
    // A key with a password selects the combined method, a key alone the public key method. An
    // empty passphrase declares the key as needing none.
    if (!args.key.empty()) {
        settings["SSH Authentication Type"] =
            password.empty() ? "AuthenticationTypePublicKey" : "AuthenticationTypePasswordPublicKey";
        settings["SSH Private Key Path"] = wxString::FromUTF8(args.key);
        settings["SSH Key Requires Passphrase"] = passphrase.empty() ? "false" : "true";
    }
    orv::stNetEngineConfig config;
    config.m_strKnownHosts = wxString::FromUTF8(args.knownHosts);
    config.m_strCaFile = wxString::FromUTF8(args.caFile);
    config.m_strTempRoot = wxFileName::GetTempDir();
    // Set before the worker is created, so that it starts with these files and this temporary
    // root.
    orv::SetNetEngineConfig(config);

    Owner owner(args, password, passphrase);
    // The cast gives null both when no worker was made and when it is not a file based one.
    auto* worker = dynamic_cast<orv::NetThreadFileBased*>(orv::CreateNetThread(settings, &owner));
    if (!worker)
        return 3;
    worker->Run();
    owner.m_strCommandId = "TDX-REMOTE-1";
    const wxString a1 = wxString::FromUTF8(args.command[1]);
    if (verb == "list") {
        owner.m_nResultId = orv::IdListed;
        worker->ListFolder(a1, "", "", "tdx-remote", owner.m_strCommandId, false, false, 0, -1);
    } else if (verb == "get") {
        owner.m_nResultId = orv::IdDownloaded;
        // Searches from the end. "/pub/a.txt" has its last slash at 4, giving folder "/pub/" and
        // name "a.txt". Without a slash Find returns -1, so the folder is "/" and Mid(0) is the
        // whole word.
        const int slash = a1.Find('/', true);
        const wxString folder = slash == wxNOT_FOUND ? wxString("/") : a1.Left(slash + 1);
        worker->Download(folder, a1.Mid(slash + 1), wxString::FromUTF8(args.command[2]),
                         "tdx-remote", owner.m_strCommandId, false);
    } else {
        // The command line names the local file first, Upload the remote one, so the two words
        // change places.
        owner.m_nResultId = orv::IdUploaded;
        // A command line's put names its target: a file there is replaced.
        worker->Upload(wxString::FromUTF8(args.command[2]), a1, "tdx-remote",
                       owner.m_strCommandId, false, 0, orv::ExistingFile::Replace);
    }
    // No main loop runs here, so pending events are handled by hand, a millisecond apart, until
    // the condition holds. There is no time limit: a command must end in its result event, on
    // failure too. The last pass handles events that arrived during the final sleep.
    auto pump = [](const std::function<bool()>& done) {
        while (!done()) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        wxTheApp->ProcessPendingEvents();
    };
    pump([&] { return owner.m_bDone; });
    // Asked only after the result has arrived, so that stopping does not cut the command short.
    worker->Stop();
    // Handling the ended event waits for the worker's thread and deletes it; after this
    // nothing of the worker runs, so libcurl and the toolkit may shut down.
    pump([&] { return owner.m_bEnded; });
    curl_global_cleanup();
    // The outcome recorded with the result event decides the status; how the worker stopped does
    // not change it.
    return owner.m_bSuccess ? 0 : 1;
}
