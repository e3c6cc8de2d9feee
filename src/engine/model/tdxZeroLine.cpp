/*
 * Keeps the bytes of one line in a zeroed array-new buffer and writes, appends, cuts or joins them
 * there. Records and strings are reduced to a byte pointer and a count and then go through Write,
 * which stays within a buffer it finds, or Append, which grows it. Growing and cutting go through
 * Replace, which moves the kept bytes to a new block, so a pointer taken from GetStart or
 * GetCursor is dead afterwards.
 */
#include "engine/model/tdxZeroLine.h"

#include "engine/model/TextModel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <wx/strconv.h>

// The old buffer goes first, so a size of 0 or a failed allocation leaves the line without one.
// Size 5 gives 7 bytes and a capacity of 6, which makes n < m_nCapacity the test for n bytes
// fitting with a zero behind them.
void tdxZeroLine::Allocate(uint32_t size)
{
    Free();
    if (size == 0 || size > 0x7FFFFFF0u)
        return;
    uint8_t* p = new (std::nothrow) uint8_t[size_t(size) + 2]();
    if (!p)
        return;
    m_pStart = m_pCursor = p;
    m_nCapacity = static_cast<int32_t>(size + 1);
    m_nLength = 0;
}

void tdxZeroLine::Free()
{
    delete[] m_pStart;
    Forget();
}

void tdxZeroLine::Forget()
{
    m_pStart = m_pCursor = nullptr;
    m_nCapacity = 0;
    m_nLength = 0;
}

// Without forget the line stays the owner, and the pointer lasts only until the buffer is freed or
// replaced.
uint8_t* tdxZeroLine::TakeCount(bool forget)
{
    uint8_t* p = m_pStart;
    if (forget)
        Forget();
    return p;
}

// The count is held against the usable size, not against m_nLength.
bool tdxZeroLine::Equals(const uint8_t* bytes, int32_t n) const
{
    return m_pStart && bytes && n >= 1 && m_nCapacity - 1 == n && std::memcmp(m_pCursor, bytes, size_t(n)) == 0;
}

// Copies up to n bytes to position at, stopping at limit bytes of the buffer. Once a byte
// about to be overwritten (or passed, for Append) is a line end, a NUL in the source ends
// the copy: the text after a line end stops at its terminator.
int tdxZeroLine::CopyFrom(const uint8_t* bytes, int32_t n, int32_t at, int32_t limit)
{
    bool lineEnded = false;
    // With "ab\n" stored and at 3, the source bytes 'c', 0, 'd' add only 'c' and give 4; without
    // the line end all three go in and give 6, if limit allows.
    for (int32_t i = 0; i < at; ++i)
        if (m_pStart[i] == '\n' || m_pStart[i] == '\r')
            lineEnded = true;
    int32_t pos = at;
    for (int32_t i = 0; i < n && pos < limit; ++i, ++pos) {
        if (m_pStart[pos] == '\n' || m_pStart[pos] == '\r')
            lineEnded = true;
        if (lineEnded && bytes[i] == 0)
            break;
        m_pStart[pos] = bytes[i];
    }
    m_pCursor = m_pStart;
    return pos;
}

int tdxZeroLine::Write(const uint8_t* bytes, int32_t n)
{
    if (!bytes || n < 0)
        return -1;
    // Only a missing buffer is made here, sized to n; n of 0 makes none and so fails.
    if (!m_pStart)
        Allocate(static_cast<uint32_t>(n));
    if (!m_pStart || n >= m_nCapacity)
        return -1;
    m_pCursor = m_pStart;
    bool lineEnded = false;
    int32_t pos = 0;
    for (; pos < n && pos < m_nCapacity; ++pos) {
        if (m_pStart[pos] == '\n' || m_pStart[pos] == '\r')
            lineEnded = true;
        if (lineEnded && bytes[pos] == 0)
            break;
        m_pStart[pos] = bytes[pos];
    }
    // Overwriting the start of a longer text keeps the rest of it.
    m_nLength = std::max(m_nLength, pos);
    return 0;
}

// Copies before deleting, because both kept ranges may lie in the old buffer. On failure the old
// buffer stays as it was. m_nLength is left to the caller.
bool tdxZeroLine::Replace(int32_t usable, const uint8_t* keep1, int32_t n1, const uint8_t* keep2, int32_t n2)
{
    uint8_t* p = new (std::nothrow) uint8_t[size_t(usable) + 2]();
    if (!p)
        return false;
    if (n1 > 0)
        std::memcpy(p, keep1, size_t(n1));
    if (n2 > 0)
        std::memcpy(p + n1, keep2, size_t(n2));
    delete[] m_pStart;
    m_pStart = m_pCursor = p;
    m_nCapacity = usable + 1;
    return true;
}

int tdxZeroLine::Append(const uint8_t* bytes, int32_t n)
{
    if (!m_pStart)
        return Write(bytes, n);
    if (!bytes || n < 0)
        return -1;
    // Capacity 6 and length 4 with 3 more bytes: 7 >= 6, so the new usable size is 7 and the
    // capacity 8.
    if (m_nLength + n >= m_nCapacity || m_nLength >= m_nCapacity) {
        int32_t usable = std::max(m_nLength + n, m_nCapacity);
        if (!Replace(usable, m_pStart, m_nLength, nullptr, 0))
            return -1;
    }
    int32_t end = CopyFrom(bytes, n, m_nLength, m_nCapacity - 1);
    m_nLength = end;
    return 0;
}

int tdxZeroLine::WriteRecord(const stByteBuffer& record)
{
    // Freed first so that Write makes a buffer of the record's own size; a refused record
    // therefore also leaves the line empty.
    Free();
    if (!record.m_pBytes || record.m_nLength < 1 || record.m_nLength > 0x7FFFFFF0u)
        return -1;
    return Write(reinterpret_cast<const uint8_t*>(record.m_pBytes), static_cast<int32_t>(record.m_nLength));
}

int tdxZeroLine::AppendRecord(const stByteBuffer& record)
{
    if (!record.m_pBytes || record.m_nLength > 0x7FFFFFF0u)
        return -1;
    return Append(reinterpret_cast<const uint8_t*>(record.m_pBytes), static_cast<int32_t>(record.m_nLength));
}

int tdxZeroLine::WriteString(wxString& text, int32_t maxBytes)
{
    wxCharBuffer bytes = text.mb_str(wxConvLibc);
    size_t n = std::min<size_t>(bytes.length(), maxBytes > 0 ? size_t(maxBytes) : 0);
    // The text is emptied before the outcome is known, so it is gone even when -1 is returned.
    text.clear();
    if (!m_pStart)
        Allocate(static_cast<uint32_t>(n));
    if (!m_pStart)
        return -1;
    return Write(reinterpret_cast<const uint8_t*>(bytes.data() ? bytes.data() : ""), static_cast<int32_t>(n));
}

int tdxZeroLine::AppendString(wxString& text, int32_t maxBytes)
{
    if (text.empty())
        return -1;
    wxCharBuffer bytes = text.mb_str(wxConvLibc);
    size_t n = std::min<size_t>(bytes.length(), maxBytes > 0 ? size_t(maxBytes) : 0);
    text.clear();
    if (!bytes.data())
        return -1;
    return Append(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(n));
}

void tdxZeroLine::KeepRange(int32_t position, int32_t count)
{
    if (!m_pStart || position < 0 || count < 1 || position + count >= m_nCapacity)
        return;
    // Only written bytes count: length 10, position 8 and count 4 copy 2 bytes into a new buffer
    // of 4.
    int32_t copied = std::min(count, std::max(0, m_nLength - position));
    if (Replace(count, m_pStart + position, copied, nullptr, 0))
        m_nLength = copied;
}

int32_t tdxZeroLine::DeleteRange(int32_t position, int32_t count)
{
    if (!m_pStart || position < 0 || count < 1 || position + count >= m_nCapacity)
        return 0;
    int32_t usable = m_nCapacity - count;
    // The tail is measured from the usable size: removing 2 bytes at 1 from a full "abcdef" joins
    // "a" and the 3 bytes "def".
    int32_t tail = m_nCapacity - 1 - position - count;
    if (!Replace(usable, m_pStart, position, m_pStart + position + count, tail))
        return 0;
    m_nLength = std::max(0, m_nLength - count);
    return count;
}
