#include "remote/engine/orvEntry.h"

#include <wx/strconv.h>

#include <unicode/uchar.h>

namespace orv {

namespace {

// The unset time counts as -1, as the record has always stored it.
int64_t TimeValue(const wxDateTime& time)
{
    return time.IsValid() ? time.GetValue().GetValue() : -1;
}

bool IsUnicodeScalar(wxUint32 value)
{
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// Characters a name cannot show as themselves: controls, which draw nothing or move the
// text, and the format characters that reorder or hide it (U+202E turns "txt.exe" round);
// the joiners stay, which some scripts need to be read at all.
bool IsHiddenMark(wxUint32 value)
{
    if (value == 0x200C || value == 0x200D)
        return false;
    const int8_t type = u_charType(static_cast<UChar32>(value));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
           type == U_PARAGRAPH_SEPARATOR;
}

} // namespace

bool HoldsServerBytes(const wxString& name)
{
    for (wxUniChar c : name)
        if (c.GetValue() >= kByteCharFirst && c.GetValue() <= kByteCharLast)
            return true;
    return false;
}

wxString ShownName(const wxString& name)
{
    wxString shown;
    if (HoldsServerBytes(name)) {
        static const wxMBConvUTF8 bytesConv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
        const wxScopedCharBuffer bytes = name.mb_str(bytesConv);
        shown = wxString(bytes.data(), wxConvISO8859_1, bytes.length());
    } else {
        shown = name;
    }
    // What cannot show as itself shows as the replacement mark, as a byte that is no text
    // does.
    bool plain = true;
    for (wxUniChar c : shown)
        plain = plain && IsUnicodeScalar(c.GetValue()) && !IsHiddenMark(c.GetValue());
    if (plain)
        return shown;
    wxString marked;
    marked.reserve(shown.length());
    for (wxUniChar c : shown)
        marked += IsUnicodeScalar(c.GetValue()) && !IsHiddenMark(c.GetValue()) ? c : wxUniChar(0xFFFD);
    return marked;
}

bool IsFolderKind(int kind)
{
    return kind == KindFolder || kind == KindProbeFolder;
}

bool CompareEntryName(const NET_FILE_INFO& a, const NET_FILE_INFO& b)
{
    return a.m_strName.CmpNoCase(b.m_strName) < 0;
}

bool CompareEntrySize(const NET_FILE_INFO& a, const NET_FILE_INFO& b)
{
    return a.m_nSize < b.m_nSize;
}

bool CompareEntryTime(const NET_FILE_INFO& a, const NET_FILE_INFO& b)
{
    return TimeValue(a.m_dtTime) < TimeValue(b.m_dtTime);
}

bool CompareEntryType(const NET_FILE_INFO& a, const NET_FILE_INFO& b)
{
    return a.m_strType.CmpNoCase(b.m_strType) < 0;
}

bool CompareEntries(const NET_FILE_INFO& a, const NET_FILE_INFO& b, int column)
{
    if (a.m_nKind != b.m_nKind)
        return a.m_nKind < b.m_nKind;
    switch (column) {
    case 0: return CompareEntryName(a, b);
    case 1: return CompareEntrySize(a, b);
    case 2: return CompareEntryTime(a, b);
    case 3: return CompareEntryType(a, b);
    case 4: return CompareEntryName(b, a);
    case 5: return CompareEntrySize(b, a);
    case 6: return CompareEntryTime(b, a);
    case 7: return CompareEntryType(b, a);
    default: return false; // an unknown column keeps the kinds' order only
    }
}

} // namespace orv
