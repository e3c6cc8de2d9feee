#pragma once
// The one directory-entry record of the remote component, remote or local: listings,
// transfer requests, result events, dialog rows and tree items all carry it. A plain
// value: it owns its texts and its children, and a copy copies the whole subtree.
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <list>

namespace orv {

enum NetFileKind : int32_t {
    KindFolder = 3,
    KindLink = 4,     // stays a link even when its line also marks a folder
    KindProbeFile = 5,   // answers of the path probe
    KindProbeFolder = 6,
    KindFile = 7,
};

struct NET_FILE_INFO {
    wxString m_strName;         // without any folder part
    wxString m_strDate;         // "%x" of the time in local time; empty when unformatted
    wxString m_strType;         // translated "File", "Folder" or "Link"
    wxString m_strAccountId;    // empty for local entries
    wxString m_strLocalFolder;
    wxString m_strLocalPath;
    wxString m_strRemoteFolder;
    wxString m_strRemotePath;
    wxString m_strText9;        // carried along, filled by nothing
    wxString m_strText10;
    int64_t m_nSize = 0;        // -1 for listing lines that state no size
    int32_t m_nPermissions = 0; // octal digits as a decimal number: rwxr-xr-x is 755
    wxDateTime m_dtTime;        // invalid when the source gives none
    int32_t m_nKind = KindFile;
    bool m_bFlag0 = false;
    bool m_bNewFolder = false;  // a new-folder row still waiting for its name
    bool m_bNewFile = false;    // a new-file row still waiting for its name
    bool m_bProcessed = false;  // set by the tree operations per entry handled
    bool m_bNoChecksum = false; // left out of a listing's checksum run
    bool m_bFlag5 = false;
    wxString m_strChecksum;
    wxString m_strLinkTarget;   // a link's target as the listing gives it; may be empty
    std::list<NET_FILE_INFO> m_children;
};

// A name keeps the server's bytes: valid UTF-8 as its characters, any other byte as a
// private-use character that commands turn back into that byte. What the user sees and
// what a local copy is called is the readable form: such a name with each of its bytes
// as one character (ISO-8859-1), so "caf\xE9.txt" reads "café.txt". Names of UTF-8 bytes
// are their own readable form. Whatever cannot show as itself reads as U+FFFD: controls
// (C0, C1, DEL), the format characters that hide or reorder text (U+202E and the other
// bidi controls, U+200B, U+FEFF; the joiners U+200C and U+200D stay), line and paragraph
// separators, and a code point that no UTF-8 can carry (a surrogate, which only a lenient
// decoding of a local name gives), so the windows never get invalid or misleading text.
// The private-use characters that stand for the bytes 0x00 to 0xFF.
constexpr wxUint32 kByteCharFirst = 0x100000;
constexpr wxUint32 kByteCharLast = 0x1000FF;
bool HoldsServerBytes(const wxString& name);
wxString ShownName(const wxString& name);

// Folder kinds are 3 and the probe's 6; a link (4) is not one.
bool IsFolderKind(int kind);

// Strict less-than tests of one column each.
bool CompareEntryName(const NET_FILE_INFO& a, const NET_FILE_INFO& b); // case ignored
bool CompareEntrySize(const NET_FILE_INFO& a, const NET_FILE_INFO& b);
bool CompareEntryTime(const NET_FILE_INFO& a, const NET_FILE_INFO& b); // unset is -1
bool CompareEntryType(const NET_FILE_INFO& a, const NET_FILE_INFO& b); // case ignored

// Listing order: a smaller kind first whatever the column, then the column: 0 name,
// 1 size, 2 time, 3 type, and 4 to 7 the same descending.
bool CompareEntries(const NET_FILE_INFO& a, const NET_FILE_INFO& b, int column);

struct EntrySortOrder {
    int m_nColumn = 0;
    bool operator()(const NET_FILE_INFO& a, const NET_FILE_INFO& b) const
    {
        return CompareEntries(a, b, m_nColumn);
    }
};

} // namespace orv
