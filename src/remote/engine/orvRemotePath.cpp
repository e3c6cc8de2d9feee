/*
 * Splits and joins remote paths by server type, resolves names typed into a dialog and builds
 * account URLs. Typed text enters at ResolveTransferPaths, which cuts it into names, turns
 * relative ones for unix-like types into full paths and passes those, like absolute ones, to
 * ParseRemotePath. That function writes only some of its outs, depending on the type and the text,
 * so a caller must give folder, name and noFolder meaningful values before the call.
 */
#include "remote/engine/orvRemotePath.h"

namespace orv {

namespace {

// Types whose names carry no folder part at all.
bool IsFlatType(int type)
{
    return type == ServerAS400 || type == ServerFileNameOnly || type == ServerHP3000VeSoft ||
           type == ServerMVS || type == ServerOS9000;
}

// Types for which a typed relative path is resolved against the current folder; for the others a
// name that is not absolute stays as typed.
bool IsUnixLikeType(int type)
{
    return type == ServerAuto || type == ServerAIX || type == ServerUNIX || type == ServerVShell;
}

} // namespace

void ParseRemotePath(const wxString& path, int type, wxString& folder, wxString& name,
                     bool& noFolder)
{
    const wxString source = path; // the outs may alias the path
    // Folder and noFolder are left alone here, so a caller that preset the current folder keeps
    // it.
    if (IsFlatType(type)) {
        name = source;
        return;
    }
    switch (type) {
    case ServerBS2000: {
        folder.clear();
        name = source;
        noFolder = true;
        // The first dot divides: "a.b.c" gives folder "a" and name "b.c". When there is no dot, or
        // the first one ends the text, the values set above stand.
        const size_t p = source.find('.');
        if (p != wxString::npos && p + 1 < source.length()) {
            folder = source.substr(0, p);
            name = source.substr(p + 1);
            noFolder = false;
        }
        return;
    }
    case ServerOpenVMS: {
        name = source;
        // The folder keeps its bracket: "DISK:[DIR]FILE.TXT" gives "DISK:[DIR]" and "FILE.TXT". A
        // successful split does not write noFolder, so it has to come in as false.
        const size_t p = source.rfind(']');
        if (p == wxString::npos || p + 1 == source.length()) {
            folder.clear();
            noFolder = true;
        } else {
            folder = source.substr(0, p + 1);
            name = source.substr(p + 1);
        }
        return;
    }
    case ServerStratusVOS: {
        // The separator goes to neither part: "%s>d>f" gives "%s>d" and "f".
        const size_t p = source.rfind('>');
        if (p == wxString::npos || p + 1 == source.length()) {
            folder.clear();
            name = source;
            noFolder = true;
        } else {
            folder = source.substr(0, p);
            name = source.substr(p + 1);
        }
        return;
    }
    case ServerTandemGuardian:
        folder.clear();
        name = source;
        noFolder = true;
        return;
    default:
        break;
    }
    // The root has no name part, so name keeps the caller's value. The general rule below would
    // take the slash for a trailing one and clear the folder.
    if (source == "/") {
        folder = "/";
        return;
    }
    const size_t p = source.rfind('/');
    if (p == wxString::npos || p + 1 == source.length()) {
        folder.clear();
        name = source;
    } else {
        // A slash at index 0 is itself the folder: "/a" gives "/" and "a", where substr(0, 0)
        // would give an empty folder.
        folder = p == 0 ? wxString("/") : source.substr(0, p);
        name = source.substr(p + 1);
    }
}

bool IsAbsoluteRemotePath(int type, const wxString& name)
{
    // The empty test must come first, because the cases below read name[0].
    if (name.empty() || IsFlatType(type))
        return false;
    switch (type) {
    case ServerBS2000: return name[0] == ':';
    // Both marks are needed, so "[DIR]F.TXT" without a device counts as relative.
    case ServerOpenVMS: return name.Contains("]") && name.Contains(":");
    case ServerStratusVOS: return name[0] == '%';
    case ServerTandemGuardian: return name[0] == '\\';
    default: return name[0] == '/';
    }
}

wxString CombineRemotePath(const wxString& folder, const wxString& relative)
{
    wxString result = folder;
    wxString rest = relative;
    if (rest.StartsWith("..") || rest.Contains("/../")) {
        for (;;) {
            // Each step removed from rest takes one level off result: "/home/u/docs" with
            // "../../x" becomes "/home" and "x", joined below as "/home/x". Once result is empty,
            // further steps take nothing more, so "/a" with "../../x" ends as "/x".
            const size_t up = rest.find("../");
            if (up == wxString::npos)
                break;
            rest.erase(up, 3);
            const size_t slash = result.rfind('/');
            if (slash != wxString::npos)
                result.erase(slash);
        }
    }
    result += "/" + rest;
    // Erasing two characters leaves the second slash in place: "/a/./b" becomes "/a/b". Searching
    // again from the start also catches runs such as "/././".
    for (size_t dot; (dot = result.find("/./")) != wxString::npos;)
        result.erase(dot, 2);
    return result;
}

wxString EnsureLeadingSeparator(const wxString& lead, const wxString& path)
{
    if (path.empty())
        return lead.empty() ? wxString("/") : lead;
    if (lead.empty())
        return path;
    if (path[0] != lead[0])
        return lead + path;
    // Only the first character of lead is compared and skipped, so "/" with "//a" gives "/a".
    size_t n = 0;
    while (n < path.length() && path[n] == lead[0])
        ++n;
    return lead + path.substr(n);
}

wxString JoinRemotePath(int /*serverType*/, const wxString& folder, const wxString& name,
                        bool trailingSlash)
{
    wxString result = EnsureTrailingSeparator("/", EnsureLeadingSeparator("/", folder));
    // The folder already ends in a separator, so one leading slash of the name is dropped: "a/b"
    // and "/c" give "/a/b/c".
    result += name.StartsWith("/") ? name.substr(1) : name;
    if (trailingSlash)
        result = EnsureTrailingSeparator("/", result);
    return result;
}

wxString GetAccountUrl(const AccountFTP& account, const wxString& host, int port,
                       const wxString& path, bool trailingSeparator)
{
    wxString url = account.GetAccountType() == AccountTypeSFTP ? "sftp://" : "ftp://";
    url += host + wxString::Format(":%d", port);
    if (!path.empty()) {
        const wxString lead = account.GetLeadingCharacter();
        // An empty lead adds nothing here, and the path then follows the port unchanged.
        url += lead + EnsureLeadingSeparator(lead, path);
    }
    if (trailingSeparator)
        url = EnsureTrailingSeparator(account.GetSeparatorCharacter(), url);
    return url;
}

void ResolveTransferPaths(int type, const wxString& accountId, const wxString& folder,
                          const wxString& text, const RowLookup& lookup,
                          std::list<NET_FILE_INFO>& out)
{
    const auto add = [&](const wxString& typed) {
        NET_FILE_INFO entry;
        entry.m_strAccountId = accountId;
        // The starting values are the typed text in the current folder; they stand when neither
        // branch below parses a path.
        entry.m_strName = typed;
        entry.m_strRemoteFolder = folder;
        bool noFolder = false;
        if (IsAbsoluteRemotePath(type, typed)) {
            ParseRemotePath(typed, type, entry.m_strRemoteFolder, entry.m_strName, noFolder);
        } else if (IsUnixLikeType(type)) {
            wxString path;
            // A dot file takes this way too: ".profile" in "/a" becomes "/a/.profile" and is split
            // back into the same folder and name.
            if (typed.StartsWith(".") || typed.Contains("/../"))
                path = CombineRemotePath(folder, typed);
            else if (typed.Contains("/"))
                path = (folder.EndsWith("/") ? folder : folder + "/") + typed; // "/a/" names a folder too
            if (!path.empty())
                ParseRemotePath(path, type, entry.m_strRemoteFolder, entry.m_strName, noFolder);
        }
        entry.m_nKind = KindFile;
        // An empty std::function throws when called, so a caller without a list may pass none and
        // gets KindFile.
        if (lookup) {
            if (const NET_FILE_INFO* row = lookup(entry.m_strName)) {
                entry.m_nKind = row->m_nKind;
                // The listed name, as the server has it, stands for the readable one typed.
                if (entry.m_strRemoteFolder == folder)
                    entry.m_strName = row->m_strName;
            }
        }
        out.push_back(entry);
    };

    size_t pos = 0;
    for (;;) {
        const size_t q1 = text.find('"', pos);
        // Without the test, npos + 1 would wrap to 0 and the search would start again at the front
        // of the text.
        const size_t q2 = q1 == wxString::npos ? wxString::npos : text.find('"', q1 + 1);
        if (q2 == wxString::npos)
            break;
        if (q2 > q1 + 1)
            add(text.substr(q1 + 1, q2 - q1 - 1));
        // For "a.txt" "b c.txt" the pairs are at 0 and 6, then 8 and 16; pos becomes 17, the
        // length, and nothing is left over. Text between two pairs is skipped.
        pos = q2 + 1;
        if (pos >= text.length())
            return;
    }
    // Text without a complete pair of quotes arrives here with pos still 0 and is taken whole as
    // one name, spaces included.
    const wxString tail = text.substr(pos);
    if (!tail.empty())
        add(tail);
}

} // namespace orv
