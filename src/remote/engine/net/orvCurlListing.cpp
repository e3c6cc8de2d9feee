// Listings: one request per folder whose text the write callback hands to the listing
// receiver, which cuts it into lines and parses each into an entry; Connect and the path
// probe are built on it.
//
// Listing bytes are hostile input: a line with a NUL is refused, a line longer than
// kMaxLineBytes is dropped without being held, names in valid UTF-8 decode as UTF-8 and
// others byte per character, and a date that cannot exist leaves the time unset.
#include "remote/engine/net/orvNetProtocol.h"

#include "remote/engine/orvRemotePath.h"

#include <wx/intl.h>

#include <cstring>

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
    return curl_easy_setopt(m_pCurl, CURLOPT_URL, EscapeUrl(url).c_str()) == CURLE_OK;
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
    m_pQuote = curl_slist_append(nullptr, sftp ? "pwd" : "PWD");
    curl_easy_setopt(m_pCurl, sftp ? CURLOPT_QUOTE : CURLOPT_POSTQUOTE, m_pQuote);
}

void NetProtocolCurl::ClearQuotes()
{
    if (m_pCurl) {
        curl_easy_setopt(m_pCurl, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(m_pCurl, CURLOPT_QUOTE, nullptr);
    }
    if (m_pQuote)
        curl_slist_free_all(m_pQuote);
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
    const wxString url = GetUrl(account->GetServerAddress(), account->GetPort(), target, true);
    m_strCurrentUrl = url;
    SetRequestUrl(url);
    AppendLogSuffix(url);
    m_bFirstBlock = true;
    m_listing.clear();
    m_strListingRemainder.clear();
    m_bDroppingLine = false;
    m_listState = ListParserState();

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
        request = std::string(("LIST " + used).utf8_str());
    curl_easy_setopt(m_pCurl, CURLOPT_CUSTOMREQUEST, request.empty() ? nullptr : request.c_str());
    m_errorBuffer[0] = 0;
    m_nLastCode = curl_easy_perform(m_pCurl);
    FinishListing();
    ClearQuotes();
    curl_easy_setopt(m_pCurl, CURLOPT_CUSTOMREQUEST, nullptr);
    m_strResultMessage = m_nLastCode == CURLE_OK
                             ? wxGetTranslation("Directory listing completed successfully.")
                             : CurlErrorText(m_nLastCode);
    return m_nLastCode == CURLE_OK;
}

bool NetProtocolCurl::Connect(const wxString&)
{
    if (!Execute(false))
        return false;
    return ListDirectory(wxString(), wxString(), false);
}

bool NetProtocolCurl::ListFolder(const wxString& folder, const wxString& name,
                                 const wxString& filter, bool bInitial)
{
    if (!Execute(false))
        return false;
    wxString target;
    if (folder.empty() && name.empty() && !m_strCurrentFolder.empty()) {
        target = m_strCurrentFolder;
    } else if (name == "..") {
        wxString path = folder;
        while (path.length() > 1 && path.EndsWith("/"))
            path.RemoveLast();
        const int slash = path.Find('/', true);
        target = slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash) + 1);
        if (target.empty())
            target = "/";
    } else {
        target = JoinRemotePath(GetAccount()->GetServerType(), folder, name, true);
    }
    return ListDirectory(target, filter, bInitial);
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
    if (m_nCommandType == CmdList)
        AppendListingData(data, n);
    return n;
}

void NetProtocolCurl::AppendListingData(const char* data, size_t length)
{
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        if (!m_bDroppingLine && m_strListingRemainder.size() + (i - start) <= kMaxLineBytes) {
            m_strListingRemainder.append(data + start, i - start);
            if (!m_strListingRemainder.empty())
                ParseListingLine(m_strListingRemainder);
        }
        m_strListingRemainder.clear();
        m_bDroppingLine = false;
        start = i + 1;
    }
    if (m_bDroppingLine)
        return;
    if (m_strListingRemainder.size() + (length - start) > kMaxLineBytes) {
        m_strListingRemainder.clear();
        m_bDroppingLine = true;
        return;
    }
    m_strListingRemainder.append(data + start, length - start);
}

void NetProtocolCurl::FinishListing()
{
    // A last line without its line end is still a line.
    if (!m_bDroppingLine && !m_strListingRemainder.empty())
        ParseListingLine(m_strListingRemainder);
    m_strListingRemainder.clear();
    m_bDroppingLine = false;
}

void NetProtocolCurl::ParseListingLine(const std::string& line)
{
    if (line.find('\0') != std::string::npos)
        return;
    AccountFTP* account = GetAccount();
    ListLineRecord record;
    const bool first = m_bFirstBlock;
    m_bFirstBlock = false;
    if (!ParseListLine(m_listState, !account->GetFTPLISTFilter().empty(), first,
                       account->GetServerType(), account->GetNameIndex(), account->GetSizeIndex(),
                       account->GetDateIndex(), true, record, line.c_str()))
        return;
    NET_FILE_INFO entry = EntryFromRecord(record);
    if (entry.m_strName.empty() || entry.m_strName == "." || entry.m_strName == "..")
        return;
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
    // Valid UTF-8 reads as UTF-8; anything else one character per byte.
    const size_t len = std::strlen(record.m_szName);
    entry.m_strName = wxString::FromUTF8(record.m_szName, len);
    if (entry.m_strName.empty())
        entry.m_strName = wxString(record.m_szName, wxConvISO8859_1, len);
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
