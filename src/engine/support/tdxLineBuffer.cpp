#include "engine/support/tdxLineBuffer.h"

#include <algorithm>
#include <new>

namespace {

bool IsLineEnd(wchar_t c) { return c == L'\n' || c == L'\r'; }

// Copies from text into the buffer from 'from' on: the buffer's line is written over up to
// its line end, then the text goes on until its NUL. count and the capacity bound it.
void CopyIn(stLineBuffer* b, wchar_t* from, const wchar_t* text, int count)
{
    wchar_t* const end = b->m_pStart + b->m_nCapacity;
    wchar_t* p = from;
    bool pastLineEnd = false;
    for (int i = 0; i < count && p < end; ++i) {
        const wchar_t c = text[i];
        if (c == L'\0' && pastLineEnd)
            break;
        if (IsLineEnd(*p))
            pastLineEnd = true;
        *p++ = c;
        if (c == L'\0')
            break; // the text ends before the buffer's line does
    }
    b->m_nUsed = std::max(b->m_nUsed, static_cast<int>(p - b->m_pStart));
    b->m_pCurrent = b->m_pStart;
}

} // namespace

bool NewLineBuffer(stLineBuffer* buffer, int capacity)
{
    if (!buffer)
        return false;
    FreeLineBuffer(buffer);
    if (capacity < 0)
        return false;
    wchar_t* block = new (std::nothrow) wchar_t[static_cast<size_t>(capacity) + 2]();
    if (!block)
        return false;
    buffer->m_pStart = buffer->m_pCurrent = block;
    buffer->m_nCapacity = capacity;
    buffer->m_nUsed = 0;
    return true;
}

void FreeLineBuffer(stLineBuffer* buffer)
{
    if (!buffer)
        return;
    delete[] buffer->m_pStart;
    *buffer = stLineBuffer{};
}

int InsertInLineBuffer(stLineBuffer* buffer, const wchar_t* text, int count)
{
    if (!buffer || !text || count <= 0)
        return -1;
    if (!buffer->m_pStart && !NewLineBuffer(buffer, count))
        return -1;
    CopyIn(buffer, buffer->m_pCurrent, text, count);
    return 0;
}

int OverwriteInLineBuffer(stLineBuffer* buffer, const wchar_t* text, int count)
{
    if (!buffer || !text || count <= 0 || !buffer->m_pStart || buffer->m_nCapacity == 0
        || buffer->m_nUsed >= buffer->m_nCapacity)
        return -1;
    CopyIn(buffer, buffer->m_pStart + buffer->m_nUsed, text, count);
    return 0;
}
