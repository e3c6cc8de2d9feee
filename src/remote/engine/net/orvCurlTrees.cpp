// Several entries at once (tree upload, download and delete), built from the single-item
// operations, and the server-side checksum commands.
//
// Walks go depth first, one level at a time, and stop kMaxDepth levels down. A download
// makes no local file or folder for a name that could leave the chosen folder, and with
// no local folder it writes under the temporary root; an upload enters no linked folder.
#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvNetLibraries.h"

#include "remote/engine/net/orvNetConfig.h"
#include "remote/engine/orvRemotePath.h"
#include "remote/engine/net/orvSingleDirTraverser.h"
#include "options/tdxSystem.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <cstdlib>
#include <sys/stat.h>

namespace orv {

namespace {

// The outermost walk runs at depth 1, so 64 nested levels do their work and the 65th is refused.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxWalkNotes = 1; // the first skip is told, the rest counted

// Indexed by bit number of the kind value: 1 picks XCRC, 2 XMD5, 4 XSHA1 and 8 XSHA256. The order
// must stay in step with those bits and with the four rounds of the loop in Checksum.
const char* const kChecksumWords[] = {"XCRC", "XMD5", "XSHA1", "XSHA256"};

wxString LocalPathOf(const wxString& localFolder, const wxString& name)
{
    return EnsureTrailingSeparator("/", localFolder) + name;
}

// lstat looks at the link itself, where stat would follow it to its target. A path that cannot be
// examined counts as a link too, so a failure keeps the walk out. The path must not end in a
// slash, because lstat would then follow the link; LocalPathOf ends it with the bare name.
bool IsLinkOnDisk(const wxString& path)
{
    struct stat st {};
    return ::lstat(FileNameBytes(path).c_str(), &st) != 0 || S_ISLNK(st.st_mode);
}

// Counts one level of recursion for as long as the object lives, so every return path gives the
// level back. It holds a reference to the walker's own counter; a copy would lower that counter
// twice, hence the deleted copy operations.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool TooDeep() const { return m_depth > kMaxDepth; }

private:
    int& m_depth;
};

} // namespace

// Stores the sentence while there is room and raises the count in either case. The two are cleared
// together at depth 1, so a count above zero means at least one stored sentence, which FinishWalk
// relies on when it takes the front one.
void NetProtocolCurl::NoteSkipped(const wxString& sentence)
{
    if (m_walkNotes.size() < kMaxWalkNotes)
        m_walkNotes.push_back(sentence);
    ++m_nWalkSkipped;
}

// Sets the one message that a whole walk leaves behind. It has to be called while the caller's
// DepthGuard is still alive, since the outermost walk is recognised by depth 1; nested walks
// return here without touching the message or the counters.
void NetProtocolCurl::FinishWalk(const wxString& done)
{
    if (m_nDepth != 1)
        return;
    // With nothing skipped and an empty text, the message of the last single operation stays. That
    // happens when the top level held only folders, because lastDone is local to each level.
    if (m_nWalkSkipped == 0) {
        if (!done.empty())
            m_strResultMessage = done;
        return;
    }
    m_strResultMessage = m_walkNotes.front();
    // The stored sentence stands for one skip, so the rest is the count less one: three skips give
    // the first sentence and "and 2 more skipped".
    if (m_nWalkSkipped > 1)
        m_strResultMessage += wxString::Format(wxGetTranslation(" (and %d more skipped)"),
                                               m_nWalkSkipped - 1);
}

// Uploads one level and calls itself for each folder in it. A false return means the connection
// could not be had; entries that were skipped or refused still give true and are told through
// NoteSkipped.
bool NetProtocolCurl::UploadEntries(const wxString& remoteFolder, const wxString& localFolder,
                                    const std::list<NET_FILE_INFO>* entries)
{
    if (!ConnectAs(CmdUploadEntries))
        return false;
    DepthGuard depth(m_nDepth);
    // The outermost call alone starts a fresh tally; clearing it deeper down would lose the skips
    // already noted by the levels above.
    if (m_nDepth == 1) {
        m_walkNotes.clear();
        m_nWalkSkipped = 0;
    }
    if (!entries || depth.TooDeep()) {
        if (entries && !entries->empty())
            NoteSkipped(wxString::Format(wxGetTranslation("%s: the folder lies too deep."),
                                         ReadableFileName(localFolder)));
        return true;
    }
    AccountFTP* account = GetAccount();
    const wxString folder = remoteFolder.empty() ? m_strCurrentFolder : remoteFolder;
    std::list<NET_FILE_INFO> copies = *entries;
    wxString lastDone;
    for (NET_FILE_INFO& entry : copies) {
        entry.m_bProcessed = false;
        // A command on the FTP control connection ends at a line break, so a name holding one
        // would be cut in two and its rest read as another command. The name check also keeps the
        // joined local path inside localFolder.
        if (entry.m_strName.find_first_of("\r\n") != wxString::npos ||
            !IsSafeLocalName(entry.m_strName)) {
            NoteSkipped(wxString::Format(wxGetTranslation("%s: no file on the server can have "
                                                          "this name."),
                                         entry.m_strName));
            continue;
        }
        const wxString local = LocalPathOf(localFolder, entry.m_strName);
        if (IsFolderKind(entry.m_nKind)) {
            // This has to come before wxDir opens the path, because opening follows a link and
            // could lead out of the chosen tree or round in a circle.
            if (IsLinkOnDisk(local)) {
                NoteSkipped(wxString::Format(wxGetTranslation("%s: a linked folder is not "
                                                              "uploaded."),
                                             ReadableFileName(local)));
                continue;
            }
            wxDir dir(local);
            if (!dir.IsOpened()) {
                NoteSkipped(wxString::Format(wxGetTranslation("%s: the folder cannot be read."),
                                             ReadableFileName(local)));
                continue;
            }
            // The local folder is read before the remote one is made, so a folder that cannot be
            // opened leaves no empty counterpart on the server. The hidden flag is needed for dot
            // files to be included.
            std::list<NET_FILE_INFO> inner;
            SingleDirTraverser traverser(&inner);
            dir.Traverse(traverser, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
            const wxString sub = JoinRemotePath(account->GetServerType(), folder,
                                                entry.m_strName, true);
            if (!MakeDirectory(sub)) {
                // The message must be taken now, as the next operation overwrites it.
                NoteSkipped(sub + ": " + m_strResultMessage);
                continue;
            }
            if (UploadEntries(sub, local, &inner)) {
                entry.m_bProcessed = true;
                entry.m_strRemoteFolder = folder;
                entry.m_nKind = KindFolder;
            }
        } else if (entry.m_nKind == KindFile || entry.m_nKind == KindProbeFile) {
            const wxString remote = JoinRemotePath(account->GetServerType(), folder,
                                                   entry.m_strName, false);
            // A tree transfer puts the local files in the server's place, as it always has.
            if (UploadFile(remote, local, ExistingFile::Replace)) {
                entry.m_bProcessed = true;
                entry.m_strRemoteFolder = folder;
                entry.m_strRemotePath = remote;
                lastDone = m_strResultMessage;
            } else if (!m_bCancelled) {
                NoteSkipped(ReadableFileName(local) + ": " + m_strResultMessage);
            }
        }
    }
    m_nCommandType = 0;
    FinishWalk(lastDone);
    return true;
}

// Downloads one level, calling itself for each folder after making the local one and listing the
// remote one. Nested calls receive a path that is not empty, so the temporary mode applies to the
// outermost level alone; below it, plain names suffice because the parent folder is freshly made.
bool NetProtocolCurl::DownloadEntries(const wxString& remoteFolder, const wxString& localFolder,
                                      const std::list<NET_FILE_INFO>* entries)
{
    if (!ConnectAs(CmdDownloadEntries))
        return false;
    DepthGuard depth(m_nDepth);
    if (m_nDepth == 1) {
        m_walkNotes.clear();
        m_nWalkSkipped = 0;
    }
    AccountFTP* account = GetAccount();
    // Listings and nested walks move the current folder, so it is kept here and put back at the
    // end.
    const wxString remembered = m_strCurrentFolder;
    const wxString folder = remoteFolder.empty() ? m_strCurrentFolder : remoteFolder;
    // Without a chosen local folder everything goes under the temporary root, each folder
    // under a new name of its own as each file is, so a second download skips nothing.
    const bool bTemporary = localFolder.empty();
    const wxString folderRoot = bTemporary ? GetNetTempPath(false) : localFolder;
    // The walk works on a copy because each listing and each nested call replaces m_listing, which
    // the caller's pointer may refer to. Null is treated as an empty list.
    std::list<NET_FILE_INFO> copies = entries ? *entries : std::list<NET_FILE_INFO>();
    // The root is made again when it was cleaned away from outside; without it nothing
    // can come down.
    if (wxString made, why; bTemporary && m_nDepth == 1 && !MakeNetTempRoot(made, why)) {
        NoteSkipped(made + ": " + why);
        // With the copy emptied the loop does nothing, yet the end of the method still runs:
        // m_listing becomes empty and FinishWalk reports the note.
        copies.clear();
    }
    wxString lastDone;
    for (NET_FILE_INFO& entry : copies) {
        entry.m_bProcessed = false;
        // Set again for each entry, since the one before may have listed another folder.
        m_strCurrentFolder = folder;
        if (m_bAbort.load()) {
            m_bCancelled = true;
            break;
        }
        if (depth.TooDeep()) {
            NoteSkipped(wxString::Format(wxGetTranslation("%s: the folder lies too deep."),
                                         folder));
            continue;
        }
        // The readable name, unless the name holds a control: two names that differ only
        // there would read the same and take one file in the folder.
        const wxString localName = ShownName(entry.m_strName);
        // Both forms are tested, as the readable one builds the local path while the raw one goes
        // to the server, and one may pass where the other fails.
        if (!IsSafeLocalName(localName) || !IsSafeLocalName(entry.m_strName)) {
            NoteSkipped(wxString::Format(wxGetTranslation("%s: no local file can have this "
                                                          "name."),
                                         localName));
            continue;
        }
        if (IsFolderKind(entry.m_nKind)) {
            if (folderRoot.empty())
                continue;
            const wxString sub = JoinRemotePath(account->GetServerType(), folder,
                                                entry.m_strName, true);
            wxString local = LocalPathOf(folderRoot, localName);
            if (bTemporary) {
                // mkdtemp needs the six X at the very end and replaces them in place, so the
                // buffer must be writable and is read back afterwards for the real name. The
                // folder is created by the same call and is open to its owner alone.
                std::string made = FileNameBytes(local) + ".XXXXXX";
                if (!::mkdtemp(made.data())) {
                    NoteSkipped(wxString::Format(wxGetTranslation("%s: no local folder could "
                                                                  "be made."),
                                                 ReadableFileName(local)));
                    continue;
                }
                // wxMkdir fails on a folder that exists, so a download does not mix its files into
                // one already there. DirExists is asked only afterwards, to choose the wording.
                local = FileNameFromBytes(made.c_str());
            } else if (!wxMkdir(local, 0777)) {
                NoteSkipped(wxString::Format(
                    wxGetTranslation(wxFileName::DirExists(local)
                                         ? "%s: the local folder exists, so it was skipped."
                                         : "%s: the local folder cannot be made."),
                    ReadableFileName(local)));
                continue;
            }
            if (!ListDirectory(sub, wxString(), false)) {
                NoteSkipped(sub + ": " + m_strResultMessage);
                continue;
            }
            // A snapshot of the listing just fetched, since the nested call ends by writing its
            // own entries to m_listing.
            const std::list<NET_FILE_INFO> inner = m_listing;
            if (DownloadEntries(sub, local, &inner)) {
                entry.m_bProcessed = true;
                entry.m_strLocalFolder = folderRoot;
                entry.m_strLocalPath = local;
                entry.m_strRemoteFolder = folder;
                entry.m_strRemotePath = sub;
                entry.m_nKind = KindFolder;
            }
        } else if (entry.m_nKind == KindFile || entry.m_nKind == KindProbeFile) {
            // An empty path leaves the choice of target to Download; the place it took is then
            // read from m_strTargetPath.
            const wxString local = bTemporary ? wxString() : LocalPathOf(localFolder, localName);
            const wxDateTime* time = entry.m_dtTime.IsValid() ? &entry.m_dtTime : nullptr;
            if (Download(folder, entry.m_strName, local, time)) {
                entry.m_bProcessed = true;
                entry.m_strLocalFolder = bTemporary ? GetNetTempPath(false) : localFolder;
                entry.m_strLocalPath = local.empty() ? m_strTargetPath : local;
                entry.m_strRemoteFolder = folder;
                entry.m_strRemotePath = JoinRemotePath(account->GetServerType(), folder,
                                                       entry.m_strName, false);
                entry.m_nKind = KindFile;
                lastDone = m_strResultMessage;
            } else if (!m_bCancelled) {
                NoteSkipped(JoinRemotePath(account->GetServerType(), folder, entry.m_strName,
                                           false) +
                            ": " + m_strResultMessage);
            }
        }
    }
    // Nested calls have written their own levels here, but the outermost one writes last, so the
    // caller finds the entries it passed in, now with their flags and paths.
    m_listing = copies;
    m_strCurrentFolder = remembered;
    m_nCommandType = 0;
    FinishWalk(lastDone);
    return true;
}

// Deletes the named entries of one folder, each by its kind, and goes on after a refusal. It keeps
// its own count of refusals instead of using NoteSkipped and FinishWalk. Entries of any other kind
// are passed over without being counted.
bool NetProtocolCurl::DeleteFolderTree(const wxString& folderArg,
                                       const std::list<NET_FILE_INFO>* entries)
{
    if (!ConnectAs(CmdDeleteTree))
        return false;
    const wxString remembered = m_strCurrentFolder;
    const wxString folder = folderArg.empty() ? m_strCurrentFolder : folderArg;
    std::list<NET_FILE_INFO> copies = entries ? *entries : std::list<NET_FILE_INFO>();
    wxString lastDone, firstRefusal;
    int refused = 0;
    for (NET_FILE_INFO& entry : copies) {
        entry.m_bProcessed = false;
        // RemoveDirectory and DeleteFile are given a bare name, so the current folder must be
        // right before each of them.
        m_strCurrentFolder = folder;
        if (m_bAbort.load()) {
            m_bCancelled = true;
            break;
        }
        // Only what was named goes, and a folder only when the server finds it empty: the
        // walk never descends. A link is removed as a link; only a server that refuses that
        // for a link to a folder gets the folder command, which removes nothing but an
        // empty folder either.
        bool done = false;
        if (IsFolderKind(entry.m_nKind)) {
            done = RemoveDirectory(entry.m_strName);
        } else if (entry.m_nKind == KindFile || entry.m_nKind == KindProbeFile) {
            done = DeleteFile(entry.m_strName);
        } else if (entry.m_nKind == KindLink) {
            done = DeleteFile(entry.m_strName);
            if (!done && !m_bAbort.load()) {
                // The probe runs commands of its own and may replace the message. The server's
                // first answer is kept so that it can be shown if the link turns out not to lead
                // to a folder.
                const wxString refusal = m_strResultMessage;
                entry.m_nKind = ProbePath(folder, entry.m_strName);
                m_strCurrentFolder = folder; // the probe's listing moved it
                if (IsFolderKind(entry.m_nKind))
                    done = RemoveDirectory(entry.m_strName);
                else
                    m_strResultMessage = refusal;
            }
        } else {
            continue;
        }
        entry.m_bProcessed = done;
        if (done) {
            // Increments only for a real refusal: a failure after an abort is neither counted nor
            // quoted. The old value 0 marks the first one, whose text is kept.
            lastDone = m_strResultMessage;
        } else if (!m_bAbort.load() && refused++ == 0) {
            firstRefusal = entry.m_strName + ": " + m_strResultMessage;
        }
    }
    m_listing = copies;
    m_strCurrentFolder = remembered;
    m_nCommandType = 0;
    // The outcome names what stayed and why, in the server's words.
    if (refused == 1)
        m_strResultMessage = firstRefusal;
    else if (refused > 1)
        m_strResultMessage =
            firstRefusal + wxString::Format(wxGetTranslation(" (and %d more not deleted)"),
                                            refused - 1);
    else if (!lastDone.empty())
        m_strResultMessage = lastDone;
    return true;
}

// Sends one checksum command and leaves the server's answer in m_strChecksumReply. Returns the
// kind it was given on success and 0 on failure, so a caller can combine the results as bits.
int NetProtocolCurl::Checksum(const wxString& remotePath, int, int kind, const wxString& name)
{
    CommandScope scope(*this, CmdChecksum);
    if (!Execute(false))
        return 0;
    ResetProgress();
    m_strRemotePath = remotePath;
    AccountFTP* account = GetAccount();
    const wxString url = GetUrl(account->GetServerAddress(), account->GetPort(), remotePath, false);
    m_strCurrentUrl = url;
    SetRequestUrl(url);
    // One kind names one word; a set of kinds takes its lowest.
    wxString word;
    // Bits are tried from the lowest up: kind 6 has bits 1 and 2 set, so the word is XMD5.
    for (int bit = 0; bit < 4; ++bit)
        if (kind & (1 << bit)) {
            word = kChecksumWords[bit];
            break;
        }
    const wxString command = word + " " + name;
    // The name goes into a raw command line, where a line break would end the command early. The
    // test stands before anything is queued.
    if (command.find_first_of("\r\n") != wxString::npos) {
        m_strResultMessage = wxGetTranslation(kLineBreakRefused);
        return 0;
    }
    ClearQuotes();
    // slist_append copies the text, so the temporary bytes may go at once. The list itself is not
    // copied by libcurl and has to live until Perform has returned, which is why it is cleared
    // only after that.
    m_pQuote = NetLibraries().slist_append(nullptr, ServerBytes(command).c_str());
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_POSTQUOTE, m_pQuote);
    PostStartEvent();
    m_bChecksumSent = false;
    // Emptied before the request so that an answer left by an earlier file cannot be taken for
    // this one.
    m_strChecksumReply.clear();
    m_nLastCode = Perform();
    m_bChecksumSent = false;
    ClearQuotes();
    const bool ok = m_nLastCode == CURLE_OK;
    if (ok) {
        // Drops the first word of the answer: "250 1A2B" has its space at 3 and leaves "1A2B".
        // Without a space Find gives -1, and the text stays whole.
        const int space = m_strChecksumReply.Find(' ');
        if (space > 0) {
            m_strChecksumReply = m_strChecksumReply.Mid(static_cast<size_t>(space) + 1);
            m_strChecksumReply.Trim(true).Trim(false);
        }
        m_strResultMessage = wxGetTranslation("CRC calculated sucessfully.");
    } else {
        m_strResultMessage = CurlErrorText(m_nLastCode);
    }
    PostEndEvent(ok);
    return ok ? kind : 0;
}

int NetProtocolCurl::ChecksumFile(const wxString& folder, const wxString& name, int mode, int kind)
{
    const wxString remote = JoinRemotePath(GetAccount()->GetServerType(), folder, name, false);
    m_strTargetPath = name;
    return Checksum(remote, mode, kind, name);
}

// Mode 2 finds out which kinds the server answers, using the first eligible file, and writes them
// to kinds. Mode 3 takes kinds as input and fills in the checksum of each eligible entry. Any
// other mode gives false.
bool NetProtocolCurl::ChecksumListing(const wxString& folder, int mode, int* kinds)
{
    if (folder.empty() || m_listing.empty() || !kinds)
        return false;
    auto eligible = [](const NET_FILE_INFO& e) {
        return e.m_nKind == KindFile && e.m_nSize > 0 && !e.m_bNoChecksum;
    };
    if (mode == 2) {
        for (const NET_FILE_INFO& entry : m_listing) {
            if (!eligible(entry))
                continue;
            const wxString name = entry.m_strName;
            *kinds = 0;
            // Each call asks for a single bit and returns that bit or 0. If the commands for 1 and
            // 4 succeed, kinds becomes 5; if none does, it stays 0 and the result is still true,
            // meaning that a file was tried.
            for (int k : {1, 2, 4, 8})
                *kinds |= ChecksumFile(folder, name, 2, k);
            return true;
        }
        return false;
    }
    if (mode != 3 || *kinds <= 0)
        return false;
    bool any = false;
    // The loop holds a reference into m_listing, so nothing called from here may replace that
    // list. An entry whose command fails keeps the checksum it had, and one success is enough for
    // true.
    for (NET_FILE_INFO& entry : m_listing) {
        if (!eligible(entry))
            continue;
        m_strChecksumReply.clear();
        if (ChecksumFile(folder, entry.m_strName, 3, *kinds) != 0) {
            entry.m_strChecksum = m_strChecksumReply;
            any = true;
        }
    }
    return any;
}

} // namespace orv
