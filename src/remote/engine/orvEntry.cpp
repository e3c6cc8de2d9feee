#include "remote/engine/orvEntry.h"

#include <wx/strconv.h>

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
    if (!HoldsServerBytes(name)) {
        for (wxUniChar c : name)
            if (!IsUnicodeScalar(c.GetValue())) {
                wxString shown;
                shown.reserve(name.length());
                for (wxUniChar k : name)
                    shown += IsUnicodeScalar(k.GetValue()) ? k : wxUniChar(0xFFFD);
                return shown;
            }
        return name;
    }
    static const wxMBConvUTF8 bytesConv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    const wxScopedCharBuffer bytes = name.mb_str(bytesConv);
    wxString shown(bytes.data(), wxConvISO8859_1, bytes.length());
    // The bytes that ISO-8859-1 leaves to invisible control characters show as the
    // replacement mark.
    for (wxString::iterator it = shown.begin(); it != shown.end(); ++it)
        if ((*it).GetValue() >= 0x80 && (*it).GetValue() < 0xA0)
            *it = wxUniChar(0xFFFD);
    return shown;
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
