#pragma once
// The edit control's one-line buffer of wide characters. Capacity and used count are in
// characters; the block always has two spare NULs past the capacity.
#include <cstddef>

struct stLineBuffer {
    wchar_t* m_pCurrent = nullptr;
    wchar_t* m_pStart = nullptr;
    int m_nCapacity = 0;
    int m_nUsed = 0;
};

// Frees the old block and gives a zero-filled one of capacity + 2 characters; false when
// the capacity is negative or the memory cannot be had (the buffer is then empty).
bool NewLineBuffer(stLineBuffer* buffer, int capacity);
void FreeLineBuffer(stLineBuffer* buffer);
// Writes up to count characters of text at the current position: the buffer's own line up
// to its line end (LF or CR) is written over, and after it the text goes on until its NUL.
// Stops when count or room runs out; the current position goes back to the start.
// -1 for bad arguments, else 0.
int InsertInLineBuffer(stLineBuffer* buffer, const wchar_t* text, int count);
// Like InsertInLineBuffer, but starts after the characters already used.
// -1 also for an empty or full buffer.
int OverwriteInLineBuffer(stLineBuffer* buffer, const wchar_t* text, int count);
