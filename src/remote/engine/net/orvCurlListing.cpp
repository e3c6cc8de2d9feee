// Listings: one request per folder whose text the write callback hands to the listing
// receiver, which cuts it into lines and parses each into an entry; Connect and the path
// probe are built on it.
//
// Listing bytes are hostile input: a line with a NUL is refused, a line longer than
// kMaxLineBytes is dropped without being held, a name keeps the server's bytes (UTF-8 as
// text, other bytes as characters that turn back into them) or, when no command could
// name it so (a line break in it), is left out with a log line, and a date that cannot
// exist leaves the time unset.
#include "remote/engine/net/orvNetProtocol.h"
#include "remote/engine/net/orvNetLibraries.h"

#include "remote/engine/orvRemotePath.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orv {

namespace {

constexpr size_t kMaxLineBytes = 64 * 1024;

bool HasLineBreak(const wxString& text)
{
    return text.find_first_of("\r\n") != wxString::npos;
}

} // namespace

bool NetProtocolCurl::SetRequestUrl(const wxString& url)
{
    return NetLibraries().easy_setopt(m_pCurl, CURLOPT_URL, EscapeUrl(url).c_str()) == CURLE_OK;
}

void NetProtocolCurl::SetPwdPostQuote(bool bFolderRequest)
{
    ClearQuotes();
    // libcurl answers an SFTP "pwd" with the request's own path, which it has already
    // freed once the transfer is over ("(nil)"): over SFTP it goes before the transfer,
    // and only for folders, since for a file it would name the file.
    const bool sftp = IsSftp();
    if (sftp && !bFolderRequest)
        return;
    m_pQuote = NetLibraries().slist_append(nullptr, sftp ? "pwd" : "PWD");
    NetLibraries().easy_setopt(m_pCurl, sftp ? CURLOPT_QUOTE : CURLOPT_POSTQUOTE, m_pQuote);
}

void NetProtocolCurl::ClearQuotes()
{
    if (m_pCurl) {
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_POSTQUOTE, nullptr);
        NetLibraries().easy_setopt(m_pCurl, CURLOPT_QUOTE, nullptr);
    }
    if (m_pQuote)
        NetLibraries().slist_free_all(m_pQuote);
    m_pQuote = nullptr;
}

bool NetProtocolCurl::ListDirectory(const wxString& folder, const wxString& filter, bool bInitial)
{
    CommandScope scope(*this, CmdList);
    if (!Execute(false))
        return false;
    AccountFTP* account = GetAccount();
    const bool sftp = IsSftp();
    wxString target;
    if (bInitial) {
        target = account->GetInitialDirectory();
        if (target.empty() && sftp)
            target = "/~/";
    } else {
        target = folder;
        if (target.empty())
            target = sftp ? wxString("/~/") : m_strCurrentFolder;
    }
    m_strAskedFolder = target;
    const wxString url = GetUrl(account->GetServerAddress(), account->GetPort(), target, true);
    m_strCurrentUrl = url;
    SetRequestUrl(url);
    AppendLogSuffix(url);
    m_bFirstBlock = true;
    m_listing.clear();
    m_strListingRemainder.clear();
    m_bDroppingLine = false;
    m_leftOut.clear();
    m_listState = ListParserState();
    m_eLineEnds = LineEnds::Unknown;
    m_strListingFragment.clear();
    m_bFragmentHeld = false;

    const wxString used = filter.empty() ? account->GetFTPLISTFilter() : filter;
    if (HasLineBreak(used)) {
        m_strResultMessage = "The listing filter holds a line break and was not sent.";
        return false;
    }
    SetPwdPostQuote(true);
    std::string request;
    if (!sftp && account->GetServerType() == ServerMLSD)
        request = "MLSD";
    else if (!sftp && !used.empty())
        request = ServerBytes("LIST " + used);
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_CUSTOMREQUEST, request.empty() ? nullptr : request.c_str());
    m_nLastCode = Perform();
    FinishListing();
    ClearQuotes();
    NetLibraries().easy_setopt(m_pCurl, CURLOPT_CUSTOMREQUEST, nullptr);
    m_strResultMessage = m_nLastCode == CURLE_OK ? ListedMessage() : CurlErrorText(m_nLastCode);
    return m_nLastCode == CURLE_OK;
}

wxString NetProtocolCurl::ListedMessage() const
{
    wxString message = wxGetTranslation("Directory listing completed successfully.");
    if (m_leftOut.empty())
        return message;
    // The names themselves, a few of them: the log holds every one.
    constexpr size_t kNamesTold = 3;
    constexpr size_t kNameChars = 60;
    wxString names;
    for (size_t i = 0; i < m_leftOut.size() && i < kNamesTold; ++i) {
        const wxString& name = m_leftOut[i];
        names << (i ? ", " : "") << (name.length() > kNameChars ? name.Left(kNameChars) + "..." : name);
    }
    if (m_leftOut.size() > kNamesTold)
        names << ", ...";
    const int count = static_cast<int>(m_leftOut.size());
    return message + " " +
           wxString::Format(wxPLURAL("%d name is not listed: %s", "%d names are not listed: %s", count),
                            count, names);
}

bool NetProtocolCurl::Connect(const wxString&)
{
    if (!Execute(false))
        return false;
    return ListDirectory(wxString(), wxString(), false);
}

wxString NetProtocolCurl::FolderTarget(const wxString& folder, const wxString& name)
{
    if (folder.empty() && name.empty() && !m_strCurrentFolder.empty())
        return m_strCurrentFolder;
    if (name == "..") {
        wxString path = folder;
        while (path.length() > 1 && path.EndsWith("/"))
            path.RemoveLast();
        const int slash = path.Find('/', true);
        const wxString parent =
            slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash) + 1);
        return parent.empty() ? wxString("/") : parent;
    }
    return JoinRemotePath(GetAccount()->GetServerType(), folder, name, true);
}

bool NetProtocolCurl::ListFolder(const wxString& folder, const wxString& name,
                                 const wxString& filter, bool bInitial)
{
    // Named before the connection can fail: the result tells which folder was not listed.
    m_strAskedFolder = bInitial ? GetAccount()->GetInitialDirectory() : FolderTarget(folder, name);
    if (!Execute(false))
        return false;
    return ListDirectory(FolderTarget(folder, name), filter, bInitial);
}

int NetProtocolCurl::ProbePath(const wxString& folder, const wxString& name)
{
    if (!Execute(false))
        return KindLink;
    return ListFolder(folder, name, wxString(), false) ? KindProbeFolder : KindProbeFile;
}

size_t NetProtocolCurl::WriteCallback(const char* data, size_t size, size_t count, void* self)
{
    return static_cast<NetProtocolCurl*>(self)->OnWrite(data, size, count);
}

size_t NetProtocolCurl::OnWrite(const char* data, size_t size, size_t count)
{
    const size_t n = size * count;
    if (m_nCommandType == CmdDownload)
        return WriteTransferData(data, n);
    // An FTP listing is read where libcurl shows the bytes as the server sent them (its
    // debug callback, OnDebug): here, in ASCII mode, every line end and every line feed
    // inside a name has become a bare line feed.
    if (m_nCommandType == CmdList && IsSftp()) {
        // libcurl hands an SFTP listing over one entry per call, each ending in its line
        // feed: one inside it belongs to the name, which no command could name.
        if (n > 1 && data[n - 1] == '\n' && m_strListingRemainder.empty() &&
            std::memchr(data, '\n', n - 1)) {
            LeaveOutListingLine(std::string(data, n - 1), kUnreturnableName);
            return n;
        }
        AppendListingData(data, n);
    }
    return n;
}

void NetProtocolCurl::AppendListingData(const char* data, size_t length)
{
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (data[i] != '\n')
            continue;
        if (!m_bDroppingLine && m_strListingRemainder.size() + (i - start) <= kMaxLineBytes) {
            m_strListingRemainder.append(data + start, i - start);
            TakeListingPiece(std::move(m_strListingRemainder));
        }
        m_strListingRemainder.clear();
        m_bDroppingLine = false;
        start = i + 1;
    }
    if (m_bDroppingLine)
        return;
    if (m_strListingRemainder.size() + (length - start) > kMaxLineBytes) {
        // Too long to hold: said with the start of it, which names it well enough.
        std::string head = m_strListingRemainder + std::string(data + start, length - start);
        head.resize(std::min(head.size(), sizeof(ListLineRecord::m_szName)));
        LeaveOutListingLine(head, kLongName);
        m_strListingRemainder.clear();
        m_bDroppingLine = true;
        return;
    }
    m_strListingRemainder.append(data + start, length - start);
}

// Servers end lines with CR LF or with a bare LF. Where they end them with CR LF, a bare
// LF is part of a name (as the server sent "two", LF, "lines.txt", CR, LF): such a line is
// left out, not shown as the file "two". The first piece waits until the next one shows
// which way the listing ends its lines.
void NetProtocolCurl::TakeListingPiece(std::string piece)
{
    const bool cr = !piece.empty() && piece.back() == '\r';
    if (cr)
        piece.pop_back();
    if (m_eLineEnds == LineEnds::Unknown) {
        if (!cr && !m_bFragmentHeld) {
            m_strListingFragment = std::move(piece) + "\n";
            m_bFragmentHeld = true;
            return;
        }
        m_eLineEnds = cr ? LineEnds::CrLf : LineEnds::Lf;
        if (m_bFragmentHeld && m_eLineEnds == LineEnds::Lf) {
            m_bFragmentHeld = false;
            m_strListingFragment.pop_back();
            ParseListingLine(m_strListingFragment);
            m_strListingFragment.clear();
        }
    }
    if (m_eLineEnds == LineEnds::CrLf && !cr) {
        if (m_strListingFragment.size() + piece.size() <= kMaxLineBytes) {
            m_strListingFragment += piece + "\n";
            m_bFragmentHeld = true;
        }
        return;
    }
    if (m_bFragmentHeld) {
        m_bFragmentHeld = false;
        const std::string whole = m_strListingFragment + piece;
        m_strListingFragment.clear();
        LeaveOutListingLine(whole, kUnreturnableName);
        return;
    }
    ParseListingLine(piece);
}

void NetProtocolCurl::FinishListing()
{
    // A last line without its line end is still a line (a CR of a cut CR LF dropped).
    std::string last;
    const bool bLast = !m_bDroppingLine && !m_strListingRemainder.empty();
    if (bLast) {
        last = std::move(m_strListingRemainder);
        if (last.back() == '\r')
            last.pop_back();
    }
    // Pieces still waiting after bare line feeds: only a CR LF after them would have shown
    // a name holding a line break, and none came, so each is a line of its own.
    if (m_bFragmentHeld) {
        size_t start = 0;
        for (size_t end; (end = m_strListingFragment.find('\n', start)) != std::string::npos;
             start = end + 1)
            ParseListingLine(m_strListingFragment.substr(start, end - start));
    }
    if (bLast)
        ParseListingLine(last);
    m_strListingRemainder.clear();
    m_strListingFragment.clear();
    m_bFragmentHeld = false;
    m_bDroppingLine = false;
    m_eLineEnds = LineEnds::Unknown;
}

namespace {

// A left-out name as the log and the status bar say it: its controls written out (a line
// break as "\n", a NUL as "\x00") and the rest as it reads.
wxString SaidName(const wxString& name)
{
    wxString said;
    for (wxUniChar c : name) {
        const wxUint32 v = c.GetValue();
        const wxUint32 byte = v >= kByteCharFirst && v <= kByteCharLast ? v - kByteCharFirst : v;
        if (byte == '\n')
            said += "\\n";
        else if (byte == '\r')
            said += "\\r";
        else if (byte == '\t')
            said += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            said += wxString::Format("\\x%02X", static_cast<unsigned>(byte));
        else
            said += c;
    }
    return ShownName(said);
}

} // namespace

void NetProtocolCurl::LeaveOutListingLine(const std::string& line, const char* format)
{
    // The name as the parser finds it in the line; a NUL stands in as a byte the line does
    // not hold, for the parser, and comes back in what is said.
    std::string parsed = line;
    char nul = '\0';
    for (char c = 1; c < ' ' && nul == '\0'; ++c)
        if (line.find(c) == std::string::npos)
            nul = c;
    if (nul != '\0')
        std::replace(parsed.begin(), parsed.end(), '\0', nul);
    ListLineRecord record;
    AccountFTP* account = GetAccount();
    ListParserState state;
    std::string name = line;
    if ((nul != '\0' || line.find('\0') == std::string::npos) &&
        ParseListLine(state, !account->GetFTPLISTFilter().empty(), false, account->GetServerType(),
                      account->GetNameIndex(), account->GetSizeIndex(), account->GetDateIndex(),
                      true, record, parsed.c_str())) {
        if (record.m_bNameCut)
            name = line.substr(std::min(line.size(), static_cast<size_t>(record.m_nNameAt)));
        else if (record.m_szName[0] != '\0')
            name = record.m_szName;
        if (nul != '\0')
            std::replace(name.begin(), name.end(), nul, '\0');
    }
    wxString shown = FromServerBytes(name.data(), name.size());
    shown = SaidName(shown);
    m_leftOut.push_back(shown);
    if (m_pOwner && !m_bQuietListing)
        PostNetEvent(m_pOwner, G_LOGEVT, IdLogText,
                     new LoggingEventData(wxString::Format(wxGetTranslation(format), shown),
                                          IdLogText, m_strOwnerKey),
                     m_strOwnerKey);
}

void NetProtocolCurl::ParseListingLine(const std::string& line)
{
    if (line.find('\0') != std::string::npos) {
        LeaveOutListingLine(line, kUnreturnableName);
        return;
    }
    AccountFTP* account = GetAccount();
    ListLineRecord record;
    const bool first = m_bFirstBlock;
    m_bFirstBlock = false;
    if (!ParseListLine(m_listState, !account->GetFTPLISTFilter().empty(), first,
                       account->GetServerType(), account->GetNameIndex(), account->GetSizeIndex(),
                       account->GetDateIndex(), true, record, line.c_str())) {
        // No heading or total is that long: a line the parser could not take whole is an
        // entry whose name does not fit.
        if (line.size() >= sizeof record.m_szName)
            LeaveOutListingLine(line.substr(0, kMaxListLine), kLongName);
        return;
    }
    if (record.m_bNameCut) {
        LeaveOutListingLine(line, kLongName);
        return;
    }
    // A name must come back to the server as it left it: no line break (which ends a
    // command), no other control over FTP (libcurl takes none in an FTP path), and bytes
    // that read back as themselves.
    const size_t length = std::strlen(record.m_szName);
    const bool control = std::any_of(record.m_szName, record.m_szName + length,
                                     [](char c) { return static_cast<unsigned char>(c) < ' '; });
    if (std::strpbrk(record.m_szName, "\r\n") || (control && !IsSftp()) ||
        ServerBytes(FromServerBytes(record.m_szName, length)) !=
            std::string_view(record.m_szName, length)) {
        LeaveOutListingLine(line, kUnreturnableName);
        return;
    }
    // A name is one entry of this folder: one holding a "/" would have every command on it
    // reach another folder's file ("../../etc/x" opens /etc/x), so it is no entry here.
    if (std::strchr(record.m_szName, '/')) {
        LeaveOutListingLine(line, kPathName);
        return;
    }
    NET_FILE_INFO entry = EntryFromRecord(record);
    if (entry.m_nKind == KindLink) {
        const std::string arrow = std::string(record.m_szName) + " -> ";
        const size_t at = line.find(arrow);
        if (at != std::string::npos) {
            std::string to = line.substr(at + arrow.size());
            while (!to.empty() && (to.back() == '\r' || to.back() == '\n'))
                to.pop_back();
            entry.m_strLinkTarget = FromServerBytes(to.data(), to.size());
        }
    }
    // The folder itself and its parent, which "-a" listings hold, are left out unsaid; a file
    // or a link by such a name is no entry a command could reach, and worth a line.
    if (entry.m_strName.empty() || entry.m_strName == "." || entry.m_strName == "..") {
        if (!entry.m_strName.empty() && !IsFolderKind(entry.m_nKind))
            LeaveOutListingLine(line, kPathName);
        return;
    }
    m_listing.push_back(std::move(entry));
}

NET_FILE_INFO NetProtocolCurl::EntryFromRecord(const ListLineRecord& record)
{
    NET_FILE_INFO entry;
    entry.m_strAccountId = m_account->GetId();
    const int month = record.m_nMonth < 1 ? 1 : record.m_nMonth;
    const int second = record.m_nSecond < 0 ? 0 : record.m_nSecond;
    const bool dateOk = record.m_nYear >= 1 && record.m_nYear <= 9999 && month <= 12 &&
                        record.m_nDay >= 1 &&
                        record.m_nDay <= wxDateTime::GetNumberOfDays(
                                             static_cast<wxDateTime::Month>(month - 1),
                                             record.m_nYear) &&
                        record.m_nHour >= 0 && record.m_nHour <= 23 && record.m_nMinute >= 0 &&
                        record.m_nMinute <= 59 && second <= 59;
    if (dateOk) {
        entry.m_dtTime.Set(static_cast<wxDateTime::wxDateTime_t>(record.m_nDay),
                           static_cast<wxDateTime::Month>(month - 1), record.m_nYear,
                           static_cast<wxDateTime::wxDateTime_t>(record.m_nHour),
                           static_cast<wxDateTime::wxDateTime_t>(record.m_nMinute),
                           static_cast<wxDateTime::wxDateTime_t>(second), 0);
        entry.m_strDate = entry.m_dtTime.Format("%x");
    }
    entry.m_strName = FromServerBytes(record.m_szName, std::strlen(record.m_szName));
    entry.m_nPermissions = record.m_nPermissions;
    entry.m_nSize = record.m_nSize;
    entry.m_nKind = KindFile;
    entry.m_strType = wxGetTranslation("File");
    if (record.m_bFolder) {
        entry.m_nKind = KindFolder;
        entry.m_strType = wxGetTranslation("Folder");
    }
    if (record.m_bLink) {
        entry.m_nKind = KindLink;
        entry.m_strType = wxGetTranslation("Link");
    }
    return entry;
}

} // namespace orv
