#pragma once
// Protocol objects: the remote operations of one account, run by one worker thread.
// NetProtocol is the interface, NetProtocolFileBased adds the file operations (do-nothing
// defaults) and the texts they fill, NetProtocolCurl implements them on libcurl's easy
// interface for FTP, FTPS and SFTP, and the three leaf classes differ in their URLs.
//
// Threads: every operation runs on the owning worker's thread. The abort flag is the one
// member other threads write. Events leave through PostNetEvent to the owner handler;
// with no owner nothing is posted.
//
// Files: connection set-up (orvCurlSetup.cpp), callbacks and log (orvCurlCallbacks.cpp),
// listing (orvCurlListing.cpp), single items (orvCurlFiles.cpp), trees and checksums
// (orvCurlTrees.cpp).
#include "remote/engine/orvAccountFTP.h"
#include "remote/engine/orvEntry.h"
#include "remote/engine/orvListParser.h"
#include "remote/engine/net/orvNetEvents.h"
#include "remote/engine/net/orvTlsTrust.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/file.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace orv {

class NetProtocol {
public:
    NetProtocol(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);
    virtual ~NetProtocol() = 0;
    NetProtocol(const NetProtocol&) = delete;
    NetProtocol& operator=(const NetProtocol&) = delete;

    virtual bool Connect(const wxString& listText) = 0;
    virtual bool Disconnect() = 0;
    virtual bool CheckConnection() = 0;
    virtual wxString GetUrl(const wxString& host, int port, const wxString& path,
                            bool bTrailing) = 0;
    virtual Account* GetAccount();
    virtual bool Execute(bool bForce) = 0;

    // Both end the connection first, so the next operation connects with the new settings.
    void UpdateAccount(const std::map<wxString, wxString>& settings);
    void UpdateAccountProperty(const wxString& key, const wxString& value);

    // The worker, under its queue lock, before each command: the command's keys, the abort
    // and cancelled flags cleared.
    virtual void BeginCommand(const wxString& ownerKey, const wxString& threadId,
                              const wxString& commandId);

    void SetAbort(bool bAbort) { m_bAbort.store(bAbort); }
    bool IsAborting() const { return m_bAbort.load(); }
    const std::atomic<bool>& AbortFlag() const { return m_bAbort; }

    bool m_bCancelled = false;
    std::unique_ptr<Account> m_account;
    wxEvtHandler* m_pOwner; // not owned
    wxString m_strOwnerKey;
    wxString m_strCommandId;
    wxString m_strThreadId;

protected:
    std::atomic<bool> m_bAbort{false};
};

class NetProtocolFileBased : public NetProtocol {
public:
    NetProtocolFileBased(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);
    ~NetProtocolFileBased() override;

    bool Connect(const wxString&) override { return false; }
    bool Disconnect() override { return false; }
    bool CheckConnection() override { return false; }
    AccountFTP* GetAccount() override;
    virtual bool CheckConnection6(const wxString&, const wxString&) { return false; }
    virtual bool CheckConnection7(const wxString&, const wxString&) { return false; }
    virtual bool Download(const wxString&, const wxString&, wxString, const wxDateTime*)
    {
        return false;
    }
    virtual bool PlaceholderA() { return false; }
    virtual int ChecksumFile(const wxString&, const wxString&, int, int) { return 0; }
    virtual bool PlaceholderB() { return false; }
    virtual bool UploadFile(const wxString&, const wxString&, ExistingFile) { return false; }
    virtual bool DeleteFile(const wxString&) { return false; }
    virtual bool CreateFile(const wxString&) { return false; }
    virtual bool RemoveDirectory(const wxString&) { return false; }
    virtual bool MakeDirectory(const wxString&) { return false; }
    virtual bool Rename(const wxString&, const wxString&) { return false; }
    virtual bool CheckConnection15(const wxString&, int&) { return false; }
    virtual bool ListFolder(const wxString&, const wxString&, const wxString&, bool)
    {
        return false;
    }
    virtual bool ListDirectory(const wxString&, const wxString&, bool) { return false; }
    virtual bool ChecksumListing(const wxString&, int, int*) { return false; }
    virtual bool OpenPath(const wxString&, const wxString&, wxString, bool) { return false; }
    virtual bool UploadEntries(const wxString&, const wxString&, const std::list<NET_FILE_INFO>*)
    {
        return false;
    }
    virtual bool DownloadEntries(const wxString&, const wxString&,
                                 const std::list<NET_FILE_INFO>*)
    {
        return false;
    }
    virtual bool DeleteFolderTree(const wxString&, const std::list<NET_FILE_INFO>*)
    {
        return false;
    }
    virtual wxString GetLastError() = 0;

    void BeginCommand(const wxString& ownerKey, const wxString& threadId,
                      const wxString& commandId) override;
    // A failure while a stop is asked for is the stop's doing: the operation is marked
    // cancelled and its message says so instead of the library's text. Returns bSuccess.
    bool SettleOutcome(bool bSuccess);
    void PostStartEvent();
    // Settles the outcome first; counted, so that the worker can tell whether the command
    // it runs has ended its announced transfer.
    void PostEndEvent(bool bSuccess);
    int EndEventsPosted() const { return m_nEndEvents; }

    std::list<NET_FILE_INFO> m_listing;
    wxString m_strCurrentFolder;
    wxString m_strRemotePath;
    wxString m_strSparePath;
    wxString m_strLocalPath;
    wxString m_strResultMessage;
    wxString m_strCurrentUrl;
    wxString m_strTargetPath;
    wxString m_strRenameSource;
    int32_t m_nCommandType = 0;
    int32_t m_nProbeAnswer = 7;
    wxString m_strChecksumReply;
    bool m_bTargetExists = false; // the last upload found its name taken
    wxString m_strAskedFolder;    // what the last listing asked for

protected:
    // A NetEventData with the fields that the start, end and progress events share.
    NetEventData* MakeTransferEvent() const;

    int m_nEndEvents = 0; // 13023 events of the running command
};

class NetProtocolCurl : public NetProtocolFileBased {
public:
    NetProtocolCurl(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);
    ~NetProtocolCurl() override;

    bool Connect(const wxString& listText) override;
    bool Disconnect() override;
    bool CheckConnection() override;
    bool Execute(bool bForce) override;
    bool CheckConnection6(const wxString& path, const wxString& second) override;
    bool CheckConnection7(const wxString& path, const wxString& second) override;
    bool Download(const wxString& folder, const wxString& name, wxString localTarget,
                  const wxDateTime* modified) override;
    int ChecksumFile(const wxString& folder, const wxString& name, int mode, int kind) override;
    bool UploadFile(const wxString& remotePath, const wxString& localPath,
                    ExistingFile existing) override;
    bool DeleteFile(const wxString& name) override;
    bool CreateFile(const wxString& name) override;
    bool RemoveDirectory(const wxString& name) override;
    bool MakeDirectory(const wxString& path) override;
    bool Rename(const wxString& oldName, const wxString& newName) override;
    bool CheckConnection15(const wxString& path, int& result) override;
    bool ListFolder(const wxString& folder, const wxString& name, const wxString& filter,
                    bool bInitial) override;
    bool ListDirectory(const wxString& folder, const wxString& filter, bool bInitial) override;
    bool ChecksumListing(const wxString& folder, int mode, int* kinds) override;
    bool OpenPath(const wxString& folder, const wxString& name, wxString localTarget,
                  bool bNoDownload) override;
    bool UploadEntries(const wxString& remoteFolder, const wxString& localFolder,
                       const std::list<NET_FILE_INFO>* entries) override;
    bool DownloadEntries(const wxString& remoteFolder, const wxString& localFolder,
                         const std::list<NET_FILE_INFO>* entries) override;
    bool DeleteFolderTree(const wxString& folder, const std::list<NET_FILE_INFO>* entries) override;
    wxString GetLastError() override;
    virtual bool DownloadFile(const wxString& remotePath, const wxString& localPath,
                              const wxDateTime* modified);
    virtual int Checksum(const wxString& remotePath, int mode, int kind, const wxString& name);

    int ProbePath(const wxString& folder, const wxString& name);
    // The folder a listing of the folder and name asks for: ".." its parent, nothing at all
    // the current folder.
    wxString FolderTarget(const wxString& folder, const wxString& name);
    void AppendLogSuffix(const wxString& text);

    // libcurl callbacks; the last argument is this object.
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
    static int ProgressCallback(void* self, curl_off_t dlTotal, curl_off_t dlNow,
                                curl_off_t ulTotal, curl_off_t ulNow);
    static size_t ReadCallback(char* buffer, size_t size, size_t count, void* self);
    static size_t WriteCallback(const char* data, size_t size, size_t count, void* self);
    static int DebugCallback(CURL* handle, curl_infotype kind, char* data, size_t size,
                             void* self);
    static int HostKeyCallback(CURL* handle, const curl_khkey* known, const curl_khkey* found,
                               curl_khmatch match, void* self);

    static curl_socket_t OpenSocketCallback(void* self, curlsocktype purpose,
                                            curl_sockaddr* address);
    static int CloseSocketCallback(void* self, curl_socket_t socket);

    size_t OnHeader(const char* data, size_t size, size_t count);
    // The control connection is going: a reply it still holds is read first.
    void OnCloseControl(curl_socket_t socket);
    int OnProgress(double dlTotal, double dlNow, double ulTotal, double ulNow);
    size_t OnRead(char* buffer, size_t size, size_t count);
    int OnDebug(CURL* handle, int kind, const char* data, size_t size);
    size_t OnWrite(const char* data, size_t size, size_t count);
    // Ends the listing being received: its last line is taken even without a line end.
    void FinishListing();
    size_t WriteTransferData(const char* data, size_t length);

    // The result message of a command that was not sent because it held a line break.
    static constexpr const char* kLineBreakRefused =
        "The command holds a line break and was not sent.";

    // The protocol log text of a logged block, line ends kept: only the argument of a
    // PASS or ACCT command and a proxy's credentials are masked.
    wxString MaskLogText(const wxString& text) const;
    // The URL that libcurl gets: each path segment of the readable URL escaped.
    static std::string EscapeUrl(const wxString& url);
    // Names and paths keep the server's bytes: valid UTF-8 reads as its characters, any
    // other byte as a private-use character that turns back into that very byte when a
    // command or a URL names it.
    static wxString FromServerBytes(const char* data, size_t length);
    static std::string ServerBytes(const wxString& text);

    // A new transfer: no progress reported for it yet.
    void ResetProgress()
    {
        m_dProgressCount = m_dProgressTotal = 0.0;
        m_bProgressStarted = false;
    }
    // After the first, a progress event goes out at most once an interval (tests set another).
    void SetProgressInterval(std::chrono::milliseconds interval) { m_progressInterval = interval; }
    // What tests look at; the state itself is the object's own.
    bool ProgressStarted() const { return m_bProgressStarted; }
    size_t HeldListingBytes() const
    {
        return m_strListingRemainder.size() + m_strListingFragment.size();
    }

protected:
    bool IsSftp();
    bool IsFtps();
    // Execute(false) under the command type, which is 0 again afterwards.
    bool ConnectAs(int type);
    // Sets the command type and puts the one before back (0 outside any operation) on
    // every way out.
    class CommandScope {
    public:
        CommandScope(NetProtocolCurl& protocol, int type)
            : m_protocol(protocol), m_nBefore(protocol.m_nCommandType)
        {
            m_protocol.m_nCommandType = type;
        }
        ~CommandScope() { m_protocol.m_nCommandType = m_nBefore; }
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        NetProtocolCurl& m_protocol;
        const int32_t m_nBefore;
    };
    // Asks the server for its folder with the request ("PWD" after it over FTP).
    void SetPwdPostQuote(bool bFolderRequest);
    void ClearQuotes();
    bool SetRequestUrl(const wxString& url);
    // The quote-only frame: the commands in order (none sent when one holds a line break).
    bool RunQuoteCommands(const wxArrayString& commands, const char* success, bool bEvents);
    // The commands alone against the current folder, under the command type given (one
    // that a stop request does not cut off); the result message is left alone.
    bool SendCommands(const wxArrayString& commands, int type);
    // The reason of the last refused command: the server's reply over FTP, else libcurl's.
    wxString RefusalText();
    // Upload stages: the transfer file to one remote path, and the finished temporary put
    // in the target's place.
    bool SendTransferFile(const wxString& remotePath);
    bool ReplaceRemote(const wxString& temporary, const wxString& target, ExistingFile existing);
    // What the target's folder holds of the name an upload is about to take: whether the
    // folder could be listed, whether the name is taken and the permission bits of a file
    // there (-1 when none or when the listing does not say). The command that gives bits to
    // a file; where the server refuses, the log says the mode was not kept.
    struct stUploadTarget {
        bool bListed = false;
        bool bTaken = false;
        int nMode = -1;
        int nKind = 0;          // the entry's kind, when taken
        wxString strLinkTarget; // what a link points at, as the listing says
        wxString strReason;     // why the folder could not be listed
    };
    stUploadTarget LookAtTarget(const wxString& folder, const wxString& name);
    // A replace writes what a direct write would: through links to the file they name,
    // and only where the server lets the user write that file. Moves the folder and name
    // to the file replaced; false, with the result message saying why, when none may be.
    bool ResolveReplaced(stUploadTarget& target, wxString& folder, wxString& name);
    // Whether the server lets the user write the file: nothing appended, its reason kept.
    bool ProbeWrite(const wxString& path);
    // False, with the result message saying why, when the name may not be taken: taken
    // already, or in a folder that could not be listed.
    bool RefuseTakenTarget(const stUploadTarget& target, const wxString& folder,
                           const wxString& name);
    void GiveMode(const wxString& path, int mode);
    // An empty file at the path, given the owner's mode alone, for the bytes to fill.
    void PrepareTemporary(const wxString& path);
    wxArrayString RenameCommands(const wxString& from, const wxString& to);
    // curl_easy_perform on the handle, with the error buffer and the last reply cleared.
    int Perform();
    // libcurl's text for a failed request, followed by the server's refusal when it sent one.
    wxString CurlErrorText(int code);
    // Listing receiver.
    void AppendListingData(const char* data, size_t length);
    // One line-feed-terminated piece of a listing, its line end still on it.
    void TakeListingPiece(std::string piece);
    void ParseListingLine(const std::string& line);
    // A listed name left out, said in the log with the sentence given (its "%s" the name
    // as read, its controls written out) and kept for the listing's result message: one
    // that no command could name as the server has it (a line break, a NUL), one longer
    // than a name may be here, one with a "/".
    void LeaveOutListingLine(const std::string& line, const char* format);
    static constexpr const char* kUnreturnableName =
        "A name that no command could give back to the server is not listed: %s\n";
    static constexpr const char* kPathName =
        "A name that names another folder's file is not listed: %s\n";
    static constexpr const char* kLongName =
        "A name longer than 255 bytes is not listed: %s\n";
    // The success message of a listing, with the names it left out.
    wxString ListedMessage() const;
    NET_FILE_INFO EntryFromRecord(const ListLineRecord& record);
    // Downloads into an exclusive temporary beside the target, renamed on success.
    bool ReceiveInto(const wxString& localPath, const wxDateTime* modified);
    // Connection set-up stages.
    // True with an answer the user gave (an accepted key or certificate); *pbRefused tells
    // a question the user dismissed from one that could not be asked.
    bool AskSecret(int kind, wxString& answer, const wxString& peer = wxString(),
                   const wxString& detail = wxString(), bool* pbRefused = nullptr);
    bool RunFirstRequest();
    bool ApplyOptions(const wxString& startFolder);
    int m_nDepth = 0; // tree recursion depth
    // What a tree transfer left out, for its result message: the first entry and why, and
    // how many in all.
    std::vector<wxString> m_walkNotes;
    int m_nWalkSkipped = 0;
    void NoteSkipped(const wxString& sentence);
    // At the top of a walk: the result message says what was skipped, or done.
    void FinishWalk(const wxString& done);

private:
    // A reply line: the checksum reply, or the folder named by a "PWD" reply.
    void KeepReply(const wxString& text);

    CURL* m_pCurl = nullptr;
    int32_t m_nLastCode = 0;
    bool m_bFirstBlock = true;
    bool m_bPwdSent = false;
    bool m_bChecksumSent = false;
    curl_slist* m_pQuote = nullptr;
    std::string m_strListingRemainder; // bytes of an unfinished listing line
    bool m_bDroppingLine = false;      // the line being received is over the limit
    std::vector<wxString> m_leftOut;   // the names the listing left out, as the log says them
    bool m_bQuietListing = false;      // a listing of the engine's own: its log is said already
    // How the listing's lines end, once known; a line the server cut with a bare line
    // feed inside a name waits in m_strListingFragment for the rest of it.
    enum class LineEnds { Unknown, CrLf, Lf } m_eLineEnds = LineEnds::Unknown;
    std::string m_strListingFragment;
    bool m_bFragmentHeld = false;
    ListParserState m_listState;       // what the parser carries from line to line
    wxString m_strLastReply; // the server's last reply line (FTP), line end dropped
    wxString m_strPendingLog;
    wxString m_strUrlNote;
    wxFile m_transferFile;
    int m_nWriteErrno = 0;         // why the last write to the transfer file fell short
    bool m_bSendingFile = false;   // an FTP upload's data is going out
    curl_socket_t m_nControlSocket = CURL_SOCKET_BAD; // the connection's first socket
    double m_dProgressCount = 0.0;
    double m_dProgressTotal = 0.0;
    // A fast transfer would post its thousand steps within a second or two: the window's
    // thread, which shows each, then falls behind and shows nothing else (not even the
    // progress) until the transfer has ended. Ten a second is as smooth to the eye.
    static constexpr std::chrono::milliseconds kProgressInterval{100};
    std::chrono::milliseconds m_progressInterval = kProgressInterval;
    std::chrono::steady_clock::time_point m_progressPosted;
    std::unique_ptr<char[]> m_errorBuffer;
    bool m_bProgressStarted = false;

    wxString m_strHostKeyError;
    stTlsPeer m_tls; // FTPS: the name to check, the accepted certificate, the one shown
};

class NetProtocolFTP : public NetProtocolCurl {
public:
    using NetProtocolCurl::NetProtocolCurl;
    wxString GetUrl(const wxString& host, int port, const wxString& path, bool bTrailing) override;
};

// Explicit TLS on ftp://, or implicit TLS on ftps:// for "FTPS - Implicit".
class NetProtocolFTPS : public NetProtocolCurl {
public:
    using NetProtocolCurl::NetProtocolCurl;
    wxString GetUrl(const wxString& host, int port, const wxString& path, bool bTrailing) override;
};

class NetProtocolSFTP : public NetProtocolCurl {
public:
    using NetProtocolCurl::NetProtocolCurl;
    wxString GetUrl(const wxString& host, int port, const wxString& path, bool bTrailing) override;
};

// Owned by the caller; null for the account types without a protocol (S3, Google Docs,
// WebDAV). Throws "Account could not be created" (const char*) like the constructors.
NetProtocol* CreateNetProtocol(const std::map<wxString, wxString>& settings, wxEvtHandler* owner);

// Names that may become a local file or folder: not empty, ".", "..", no "/" and no
// control character.
bool IsSafeLocalName(const wxString& name);

} // namespace orv
