// Single remote items: download, upload, create, delete, rename, make and remove a
// folder, and opening a typed path. Transfers are one request each; the other commands
// are quote commands run against the current folder's URL with no data transferred.
//
// A download never touches its target until it is complete: the bytes go to an
// exclusive temporary file beside it, which gets the remote time and is renamed over the
// target on success and removed on failure.
#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvNetLibraries.h"

#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/orvRemotePath.h"
#include "options/tdxSystem.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr const char* kOpenFailed = "Unable to open local file: ";
constexpr int kUniqueTries = 100;
// Modes of files created over SFTP: the library's own default, and the owner alone for the
// bytes that replace a file until they have its mode.
constexpr int kDefaultNewMode = 0644;
constexpr int kPrivateMode = 0600;
constexpr int kOthersRead = 0044; // group and others may read

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string RandomSuffix()
{
    static thread_local std::mt19937 engine{std::random_device{}()};
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += kChars[engine() % (sizeof kChars - 1)];
    return out;
}

// Creates prefix + six characters + suffix exclusively; returns its descriptor (-1 on
// failure) and the path.
int CreateUnique(const std::string& prefix, const std::string& suffix, mode_t mode,
                 std::string& path)
{
    for (int i = 0; i < kUniqueTries; ++i) {
        path = prefix + RandomSuffix() + suffix;
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    path.clear();
    return -1;
}

// SFTP quote arguments in double quotes, so that a blank inside a name does not end it.
wxString QuoteSftp(const wxString& path)
{
    wxString out = "\"";
    for (wxUniChar c : path) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

bool NetProtocolCurl::Download(const wxString& folder, const wxString& name, wxString localTarget,
                               const wxDateTime* modified)
{
    AccountFTP* account = GetAccount();
    const wxString remote = JoinRemotePath(account->GetServerType(), folder, name, false);
    // Named before anything can fail, so that no outcome reports the previous command's.
    m_strRemotePath = remote;
    m_strLocalPath = m_strTargetPath = localTarget;
    std::string created;
    if (localTarget.empty()) {
        const wxString root = GetNetTempPath(true);
        // The copy is called by the name the user reads.
        const wxString local = ShownName(name);
        if (!IsSafeLocalName(local) || root.empty()) {
            m_strResultMessage = kOpenFailed + ReadableFileName(local);
            return false;
        }
        // The root is made again when it was cleaned away from outside.
        if (wxString folder, why; !MakeNetTempRoot(folder, why)) {
            m_strResultMessage = kOpenFailed + ReadableFileName(root + local) + " - " + ReadableFileName(folder) + ": " + why;
            return false;
        }
        // The remote extension stays at the end of the unique name.
        wxString ext;
        const int dot = local.Find('.', true);
        if (dot != wxNOT_FOUND && dot > 0)
            ext = local.Mid(static_cast<size_t>(dot));
        const int fd = CreateUnique(FileNameBytes(root + local), FileNameBytes(ext), 0666, created);
        if (fd < 0) {
            m_strResultMessage = kOpenFailed + ReadableFileName(root + local);
            return false;
        }
        ::close(fd);
        localTarget = FileNameFromBytes(created.c_str());
    }
    m_strTargetPath = localTarget;
    const bool ok = DownloadFile(remote, localTarget, modified);
    if (!ok && !created.empty())
        ::unlink(created.c_str());
    return ok;
}

bool NetProtocolCurl::ReceiveInto(const wxString& localPath, const wxDateTime* modified)
{
    const std::string target = FileNameBytes(localPath);
    std::string temp;
    const int fd = CreateUnique(target + ".tdx-", "", 0600, temp);
    if (fd < 0) {
        m_strResultMessage = kOpenFailed + ReadableFileName(localPath);
        return false;
    }
    // The finished file gets the bits a plain create would give it.
    ::fchmod(fd, 0666 & ~CurrentUmask());
    m_transferFile.Attach(fd);
    m_nWriteErrno = 0;
    PostStartEvent();
    m_nLastCode = Perform();
    const bool closed = m_transferFile.Close();
    if (!closed && m_nWriteErrno == 0)
        m_nWriteErrno = errno;
    bool ok = m_nLastCode == CURLE_OK && closed;
    if (ok && modified && modified->IsValid())
        wxFileName(FileNameFromBytes(temp.c_str())).SetTimes(modified, modified, nullptr);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        m_strResultMessage = kOpenFailed + ReadableFileName(localPath);
    } else if (ok) {
        m_strResultMessage = wxGetTranslation("File downloaded sucessfully.");
    } else if ((m_nLastCode == CURLE_WRITE_ERROR || !closed) && m_nWriteErrno != 0) {
        // The local reason (a full disk) with the file, not libcurl's "Failure writing".
        m_strResultMessage = wxString::Format(wxGetTranslation("Unable to write local file %s: %s"),
                                              ReadableFileName(localPath), wxSysErrorMsgStr(m_nWriteErrno));
    } else {
        m_strResultMessage = closed ? CurlErrorText(m_nLastCode)
                                    : wxString(kOpenFailed) + ReadableFileName(localPath);
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool NetProtocolCurl::DownloadFile(const wxString& remotePath, const wxString& localPath,
                                   const wxDateTime* modified)
{
    CommandScope scope(*this, CmdDownload);
    m_strRemotePath = remotePath;
    m_strLocalPath = localPath;
    if (!Execute(false))
        return false;
    ResetProgress();
    AccountFTP* account = GetAccount();
    const wxString url = GetUrl(account->GetServerAddress(), account->GetPort(), remotePath, false);
    m_strCurrentUrl = url;
    SetRequestUrl(url);
    SetPwdPostQuote(false);
    const bool ok = ReceiveInto(localPath, modified);
    ClearQuotes();
    PostEndEvent(ok);
    return ok;
}

bool NetProtocolCurl::UploadFile(const wxString& remotePath, const wxString& localPath,
                                 ExistingFile existing)
{
    CommandScope scope(*this, CmdUpload);
    AccountFTP* account = GetAccount();
    wxString folder, name;
    bool noFolder = false;
    ParseRemotePath(remotePath, account->GetServerType(), folder, name, noFolder);
    m_strTargetPath = name;
    m_strRemotePath = remotePath;
    m_strLocalPath = localPath;
    if (!Execute(false))
        return false;
    ResetProgress();
    if (!wxFileName::FileExists(localPath) || !m_transferFile.Open(localPath, wxFile::read)) {
        m_strResultMessage = kOpenFailed + ReadableFileName(localPath);
        return false;
    }
    // The server is asked what the name holds now, whatever a window listed before: a file
    // is replaced only where the user said so. A file being replaced keeps its mode; until
    // the new bytes have it, only the owner may read them.
    stUploadTarget target = LookAtTarget(folder, name);
    if (existing == ExistingFile::Keep && !RefuseTakenTarget(target, folder, name)) {
        m_transferFile.Close();
        return false;
    }
    if (existing == ExistingFile::Replace && !ResolveReplaced(target, folder, name)) {
        m_transferFile.Close();
        return false;
    }
    const wxString written = JoinRemotePath(account->GetServerType(), folder, name, false);
    const int mode = target.nMode;
    const bool sftp = IsSftp();
    m_strCurrentUrl = GetUrl(account->GetServerAddress(), account->GetPort(), remotePath, false);
    // The bytes go to a new name beside the target, which takes the target's place only
    // once they are all there: a stop or a lost connection leaves the old file whole.
    const wxString temporary = JoinRemotePath(account->GetServerType(), folder,
                                              name + ".tdx-" + wxString(RandomSuffix()), false);
    PostStartEvent();
    if (sftp && mode >= 0)
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_NEW_FILE_PERMS, static_cast<long>(kPrivateMode));
    // Over FTP a new file gets the server's default mode: the bytes of a file that others
    // may not read go into a temporary made private while still empty.
    if (!sftp && mode >= 0 && (mode & kOthersRead) != kOthersRead)
        PrepareTemporary(temporary);
    bool ok = SendTransferFile(temporary);
    wxString leftOver; // a temporary the server may still hold
    if (sftp && mode >= 0)
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_NEW_FILE_PERMS, static_cast<long>(kDefaultNewMode));
    const int sent = m_nLastCode;
    if (ok && mode >= 0)
        GiveMode(temporary, mode);
    if (ok) {
        ok = ReplaceRemote(temporary, written, existing);
    } else {
        // A server that refused the bytes (its disk full) says so in its reply; the broken
        // pipe libcurl then reports is only how the refusal reached it.
        const bool refused = m_strLastReply.StartsWith("4") || m_strLastReply.StartsWith("5");
        const bool lost = !refused && (sent == CURLE_RECV_ERROR || sent == CURLE_SEND_ERROR ||
                                       sent == CURLE_GOT_NOTHING || sent == CURLE_PARTIAL_FILE);
        m_strResultMessage = refused && (sent == CURLE_SEND_ERROR || sent == CURLE_UPLOAD_FAILED)
                                 ? m_strLastReply
                                 : lost ? wxString::Format(wxGetTranslation("The connection to the server was lost (%s)."),
                                                           CurlErrorText(sent))
                                        : CurlErrorText(sent);
        wxArrayString discard;
        discard.push_back(IsSftp() ? "rm " + QuoteSftp(temporary) : "DELE " + temporary);
        // A server that answered the removal ("no such file") holds nothing; one that could
        // not be reached may hold the bytes that reached it.
        if (!SendCommands(discard, CmdDeleteFile) && m_nLastCode != CURLE_QUOTE_ERROR)
            leftOver = temporary;
        m_nLastCode = sent;
    }
    m_transferFile.Close();
    if (ok) {
        m_strResultMessage = wxGetTranslation("File uploaded sucessfully.");
    } else {
        // A server's reason names the file it refused, the temporary: the user knows the file
        // by its own name.
        wxString temporaryName, unused;
        bool noTemporaryFolder = false;
        ParseRemotePath(temporary, account->GetServerType(), unused, temporaryName, noTemporaryFolder);
        m_strResultMessage.Replace(temporary, written);
        m_strResultMessage.Replace(temporaryName, name);
        // What could not be removed is the user's to find: by the name it has there.
        if (!leftOver.empty())
            m_strResultMessage += " " + wxString::Format(wxGetTranslation("A partial copy, %s, may be left on "
                                                                          "the server."),
                                                         ShownName(leftOver));
    }
    PostEndEvent(ok);
    return ok;
}

bool NetProtocolCurl::ResolveReplaced(stUploadTarget& target, wxString& folder, wxString& name)
{
    constexpr int kMaxLinks = 8; // as deep as a chain of links is followed
    const int type = GetAccount()->GetServerType();
    const wxString listed = ShownName(name);
    for (int hop = 0; target.bTaken && target.nKind == KindLink; ++hop) {
        if (hop == kMaxLinks || target.strLinkTarget.empty()) {
            m_strResultMessage = wxString::Format(
                wxGetTranslation("%s is a link whose file the server does not tell."), listed);
            return false;
        }
        const wxString path = target.strLinkTarget.StartsWith("/")
                                  ? target.strLinkTarget
                                  : JoinRemotePath(type, folder, target.strLinkTarget, false);
        bool noFolder = false;
        ParseRemotePath(path, type, folder, name, noFolder);
        target = LookAtTarget(folder, name);
        if (!target.bListed) {
            m_strResultMessage = wxString::Format(
                wxGetTranslation("%s is a link to %s, whose folder could not be listed: %s"),
                listed, ShownName(path), target.strReason);
            return false;
        }
    }
    if (target.bTaken && target.nKind != KindFile) {
        m_strResultMessage = wxString::Format(
            wxGetTranslation("%s is a folder on the server; no file takes its place."), listed);
        return false;
    }
    return !target.bTaken || ProbeWrite(JoinRemotePath(type, folder, name, false));
}

bool NetProtocolCurl::ProbeWrite(const wxString& path)
{
    // The file is opened for appending, as a write of it would open it, with no bytes to
    // append: a file the user may not write is refused in the server's words.
    const int data = m_transferFile.Detach();
    bool ok = false;
    if (m_transferFile.Open("/dev/null", wxFile::read)) {
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_APPEND, 1L);
        ok = SendTransferFile(path);
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_APPEND, 0L);
    }
    m_transferFile.Close();
    m_transferFile.Attach(data);
    if (!ok)
        m_strResultMessage = !IsSftp() && (m_strLastReply.StartsWith("4") || m_strLastReply.StartsWith("5"))
                                 ? m_strLastReply
                                 : CurlErrorText(m_nLastCode);
    return ok;
}

bool NetProtocolCurl::RefuseTakenTarget(const stUploadTarget& target, const wxString& folder,
                                        const wxString& name)
{
    if (!target.bListed) {
        // Nothing tells whether the name is free: no file is put there unasked.
        m_strResultMessage = wxString::Format(
            wxGetTranslation("The folder %s could not be listed: %s"),
            ShownName(folder.empty() ? m_strCurrentFolder : folder), target.strReason);
        return false;
    }
    if (target.bTaken) {
        m_bTargetExists = true;
        m_strResultMessage = wxString::Format(
            wxGetTranslation("The file, %s, already exists on the server."), ShownName(name));
        return false;
    }
    return true;
}

NetProtocolCurl::stUploadTarget NetProtocolCurl::LookAtTarget(const wxString& folder,
                                                              const wxString& name)
{
    // What the folder's listing says of the name; what it lists for the user stays.
    std::list<NET_FILE_INFO> shown;
    shown.swap(m_listing);
    const wxString message = m_strResultMessage;
    const wxString url = m_strCurrentUrl;
    const wxString asked = m_strAskedFolder;
    stUploadTarget target;
    m_bQuietListing = true;
    target.bListed = ListDirectory(folder, wxString(), false);
    m_bQuietListing = false;
    if (!target.bListed)
        target.strReason = m_strResultMessage;
    for (const NET_FILE_INFO& entry : target.bListed ? m_listing : std::list<NET_FILE_INFO>()) {
        if (entry.m_strName != name)
            continue;
        target.bTaken = true;
        target.nKind = entry.m_nKind;
        target.strLinkTarget = entry.m_strLinkTarget;
        if (entry.m_nKind != KindFile)
            break;
        // Octal digits written as a decimal number: 750 is rwxr-x---.
        const int digits = entry.m_nPermissions;
        const int owner = digits / 100 % 10, group = digits / 10 % 10, other = digits % 10;
        if (digits > 0 && digits < 1000 && owner < 8 && group < 8 && other < 8)
            target.nMode = owner * 64 + group * 8 + other;
        break;
    }
    if (target.bListed && !target.bTaken && !IsSftp()) {
        // A folder its user may enter and write but not read lists no file at all: the
        // server is asked about the name itself, which such a folder answers.
        wxArrayString ask;
        ask.push_back("MDTM " + (folder.empty() ? name
                                                : JoinRemotePath(GetAccount()->GetServerType(), folder, name, false)));
        // Only a time tells a file there; a server that answers every command alike does not.
        if (SendCommands(ask, CmdRename) && m_strLastReply.StartsWith("213")) {
            target.bTaken = true;
            target.nKind = KindFile;
        }
    }
    m_listing.swap(shown);
    m_strResultMessage = message;
    m_strCurrentUrl = url;
    m_strAskedFolder = asked;
    return target;
}

void NetProtocolCurl::PrepareTemporary(const wxString& path)
{
    const int data = m_transferFile.Detach();
    if (m_transferFile.Open("/dev/null", wxFile::read) && SendTransferFile(path))
        GiveMode(path, kPrivateMode);
    m_transferFile.Close();
    m_transferFile.Attach(data);
}

void NetProtocolCurl::GiveMode(const wxString& path, int mode)
{
    wxArrayString commands;
    const wxString octal = wxString::Format("%03o", mode);
    commands.push_back(IsSftp() ? "chmod " + octal + " " + QuoteSftp(path)
                                : "SITE CHMOD " + octal + " " + path);
    if (SendCommands(commands, CmdRename) || !m_pOwner)
        return;
    PostNetEvent(m_pOwner, G_LOGEVT, IdLogText,
                 new LoggingEventData(
                     wxString::Format(wxGetTranslation("The server changes no file modes: %s "
                                                       "has the server's own permissions, not "
                                                       "%s as before.\n"),
                                      m_strTargetPath, octal),
                     IdLogText, m_strOwnerKey),
                 m_strOwnerKey);
}

bool NetProtocolCurl::SendTransferFile(const wxString& remotePath)
{
    AccountFTP* account = GetAccount();
    SetRequestUrl(GetUrl(account->GetServerAddress(), account->GetPort(), remotePath, false));
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_UPLOAD, 1L);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_INFILESIZE_LARGE,
                               static_cast<curl_off_t>(m_transferFile.Length()));
    SetPwdPostQuote(false);
    // Over plain FTP the control connection is watched for a reply that cuts the upload
    // off (TLS hides it, SFTP states its own reason).
    m_bSendingFile = !IsSftp() && !IsFtps();
    m_nLastCode = Perform();
    m_bSendingFile = false;
    ClearQuotes();
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_UPLOAD, 0L);
    return m_nLastCode == CURLE_OK;
}

wxArrayString NetProtocolCurl::RenameCommands(const wxString& from, const wxString& to)
{
    wxArrayString commands;
    if (IsSftp()) {
        commands.push_back("rename " + QuoteSftp(from) + " " + QuoteSftp(to));
    } else {
        commands.push_back("RNFR " + from);
        commands.push_back("RNTO " + to);
    }
    return commands;
}

bool NetProtocolCurl::ReplaceRemote(const wxString& temporary, const wxString& target,
                                    ExistingFile existing)
{
    auto remove = [&](const wxString& path) {
        wxArrayString commands;
        commands.push_back(IsSftp() ? "rm " + QuoteSftp(path) : "DELE " + path);
        return SendCommands(commands, CmdDeleteFile);
    };
    if (SendCommands(RenameCommands(temporary, target), CmdRename))
        return true;
    if (existing == ExistingFile::Keep) {
        // The name was free when the upload began; a file that took it since (which SFTP
        // version 3 will not rename onto) stays, and the new bytes go.
        wxString folder, name;
        bool noFolder = false;
        ParseRemotePath(target, GetAccount()->GetServerType(), folder, name, noFolder);
        if (!RefuseTakenTarget(LookAtTarget(folder, name), folder, name)) {
            remove(temporary);
            return false;
        }
    }
    // Servers that rename only onto a free name (SFTP version 3): the old file steps aside
    // under a name of its own, and comes back when the new one cannot take its place.
    const wxString aside = target + ".tdx-old-" + wxString(RandomSuffix());
    if (existing == ExistingFile::Replace && SendCommands(RenameCommands(target, aside), CmdRename)) {
        if (SendCommands(RenameCommands(temporary, target), CmdRename)) {
            remove(aside);
            return true;
        }
        m_strResultMessage = RefusalText();
        SendCommands(RenameCommands(aside, target), CmdRename);
        remove(temporary);
        return false;
    }
    // A server that renames nothing: the file is written in its place, as it always was
    // there, and the log says so.
    if (m_pOwner)
        PostNetEvent(m_pOwner, G_LOGEVT, IdLogText,
                     new LoggingEventData(wxGetTranslation("The server renames no files; the "
                                                           "upload is written in place.\n"),
                                          IdLogText, m_strOwnerKey),
                     m_strOwnerKey);
    remove(temporary);
    m_transferFile.Seek(0);
    ResetProgress();
    if (SendTransferFile(target))
        return true;
    m_strResultMessage = CurlErrorText(m_nLastCode);
    return false;
}

bool NetProtocolCurl::CreateFile(const wxString& name)
{
    CommandScope scope(*this, CmdCreateFile);
    if (!Execute(false))
        return false;
    ResetProgress();
    m_strTargetPath = name;
    AccountFTP* account = GetAccount();
    const wxString remote =
        JoinRemotePath(account->GetServerType(), m_strCurrentFolder, name, false);
    // The upload is fed nothing: no local file, so none is left in a temporary folder.
    if (!m_transferFile.Open("/dev/null", wxFile::read)) {
        m_strResultMessage = wxString(kOpenFailed) + "/dev/null";
        return false;
    }
    const wxString url = GetUrl(account->GetServerAddress(), account->GetPort(), remote, false);
    m_strCurrentUrl = url;
    SetRequestUrl(url);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_UPLOAD, 1L);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(0));
    SetPwdPostQuote(false);
    m_nLastCode = Perform();
    m_transferFile.Close();
    ClearQuotes();
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_UPLOAD, 0L);
    const bool ok = m_nLastCode == CURLE_OK;
    m_strResultMessage =
        ok ? wxGetTranslation("File created successfully.") : CurlErrorText(m_nLastCode);
    return ok;
}

bool NetProtocolCurl::MakeDirectory(const wxString& path)
{
    CommandScope scope(*this, CmdMakeDirectory);
    if (!Execute(false))
        return false;
    m_strTargetPath = path;
    wxArrayString commands;
    if (IsSftp())
        commands.push_back(
            "mkdir " + QuoteSftp(path.StartsWith("/")
                                     ? path
                                     : m_strCurrentFolder +
                                           GetAccount()->GetSeparatorCharacter() + path));
    else
        commands.push_back("MKD " + path);
    return RunQuoteCommands(commands, "Folder created successfully.", false);
}

bool NetProtocolCurl::Rename(const wxString& oldName, const wxString& newName)
{
    CommandScope scope(*this, CmdRename);
    if (!Execute(false))
        return false;
    m_strTargetPath = newName;
    m_strRenameSource = oldName;
    wxArrayString commands;
    if (IsSftp()) {
        const wxString base = m_strCurrentFolder + GetAccount()->GetSeparatorCharacter();
        commands.push_back("rename " + QuoteSftp(base + oldName) + " " + QuoteSftp(base + newName));
    } else {
        commands.push_back("RNFR " + oldName);
        commands.push_back("RNTO " + newName);
    }
    return RunQuoteCommands(commands, "Rename successful.", false);
}

bool NetProtocolCurl::RemoveDirectory(const wxString& name)
{
    CommandScope scope(*this, CmdRemoveDirectory);
    if (!Execute(false))
        return false;
    m_strTargetPath = name;
    const wxString path = m_strCurrentFolder + GetAccount()->GetSeparatorCharacter() + name;
    wxArrayString commands;
    commands.push_back(IsSftp() ? "rmdir " + QuoteSftp(path) : "RMD " + path);
    return RunQuoteCommands(commands, "Folder deleted successfully.", true);
}

bool NetProtocolCurl::DeleteFile(const wxString& name)
{
    CommandScope scope(*this, CmdDeleteFile);
    if (!Execute(false))
        return false;
    m_strTargetPath = name;
    const wxString path = m_strCurrentFolder + GetAccount()->GetSeparatorCharacter() + name;
    wxArrayString commands;
    commands.push_back(IsSftp() ? "rm " + QuoteSftp(path) : "DELE " + path);
    return RunQuoteCommands(commands, "File deleted successfully.", true);
}

bool NetProtocolCurl::RunQuoteCommands(const wxArrayString& commands, const char* success,
                                       bool bEvents)
{
    for (const wxString& command : commands) {
        if (command.find_first_of("\r\n") != wxString::npos) {
            m_strResultMessage = wxGetTranslation(kLineBreakRefused);
            return false;
        }
    }
    if (bEvents)
        PostStartEvent();
    const bool ok = SendCommands(commands, m_nCommandType);
    m_strResultMessage = ok ? wxGetTranslation(success) : RefusalText();
    if (bEvents)
        PostEndEvent(ok);
    return ok;
}

bool NetProtocolCurl::SendCommands(const wxArrayString& commands, int type)
{
    for (const wxString& command : commands)
        if (command.find_first_of("\r\n") != wxString::npos)
            return false;
    CommandScope scope(*this, type);
    ClearQuotes();
    for (const wxString& command : commands)
        m_pQuote = NetLibraries().slist_append(m_pQuote, ServerBytes(command).c_str());
    // Run against the current folder, not the last file: a request for a file that the
    // commands just removed would fail after they succeeded.
    AccountFTP* account = GetAccount();
    SetRequestUrl(GetUrl(account->GetServerAddress(), account->GetPort(), m_strCurrentFolder,
                         true));
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_NOBODY, 1L);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_QUOTE, m_pQuote);
    m_nLastCode = Perform();
    ClearQuotes();
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_NOBODY, 0L);
    return m_nLastCode == CURLE_OK;
}

wxString NetProtocolCurl::RefusalText()
{
    // A refused command is told in the server's own words ("550 sub: Directory not
    // empty"), not in the library's ("QUOT command failed with 550").
    if (m_nLastCode == CURLE_QUOTE_ERROR && !IsSftp() &&
        (m_strLastReply.StartsWith("4") || m_strLastReply.StartsWith("5")))
        return m_strLastReply;
    return CurlErrorText(m_nLastCode);
}

bool NetProtocolCurl::OpenPath(const wxString& folder, const wxString& name, wxString localTarget,
                               bool bNoDownload)
{
    if (!ConnectAs(CmdOpenPath))
        return false;
    m_nCommandType = CmdOpenPath;
    m_nProbeAnswer = ProbePath(folder, name);
    if (m_nProbeAnswer == KindProbeFile && !bNoDownload)
        Download(folder, name, localTarget, nullptr);
    m_nCommandType = 0;
    return true;
}

} // namespace orv
