/*
 * Reads parts of a file through two buffers instead of loading it whole. The MapWindow, ReadByte
 * and Copy calls share one window, filled by LoadWindow; GetView has a buffer of its own, so
 * neither side disturbs the other. Each buffer is allocated on first use and refilled in place, so
 * a returned pointer holds only until the next load on its side or the destructor. Both need
 * kWindowLength to cover 131072 bytes, the longest view and the reach of a copied piece.
 */
#include "engine/file/tdxMapFileNew.h"

#include "engine/file/tdxFileIo.h"
#include "engine/file/tdxMapFile.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <unistd.h>

tdxMapFileNew::~tdxMapFileNew() { Close(); }

// An object that is already open answers 1 without looking at path. The new file is opened before
// any member changes, so a failure leaves the object as it was. Unlike tdxMapFile, an empty file
// counts as open here, with state 1.
int tdxMapFileNew::Open(const wchar_t* path, bool writable)
{
    if (m_uOpen)
        return 1;
    if (!path)
        return 0;
    wchar_t stored[kPathMax + 1];
    if (!tdxio::StorePath(stored, kPathMax, path))
        return 0;
    uint64_t size = 0;
    wxString why;
    int fd = tdxio::OpenRegularReadOnly(path, size, why);
    if (fd < 0)
        return 0;
    Close();
    (void)writable; // compared files are never opened for writing
    m_bWritable = 0;
    m_bWindowsWritable = 0;
    std::wmemcpy(m_szPath, stored, kPathMax + 1);
    m_iDescriptor = fd;
    m_uOpen = 1;
    m_uSize = size;
    m_uState = size == 0 ? 1 : 0;
    return 1;
}

// Keeps the path and both buffers for a later Open; clearing the base and view pointers is what
// stops old bytes from being served.
int tdxMapFileNew::Close()
{
    if (m_iDescriptor >= 0)
        ::close(m_iDescriptor);
    m_iDescriptor = -1;
    m_pWindowBase = nullptr;
    m_uWindowStart = 0;
    m_uWindowLength = 0;
    m_uViewStart = 0;
    m_uViewLength = 0;
    m_pViewData = nullptr;
    m_uSize = 0;
    m_uOpen = 0;
    m_uState = 2;
    m_bWritable = 1;
    m_bWindowsWritable = 1;
    return 1;
}

// Answers a base to be indexed by file offset, not by position in the window. For start 65536 the
// base lies 65536 below the buffer, so base[100000] is buffer byte 34464; offsets outside the
// window must not be read through it.
const uint8_t* tdxMapFileNew::LoadWindow(uint64_t start)
{
    if (m_pWindowBase && m_uWindowStart == start)
        return m_pWindowBase;
    // Cleared before the read, as the buffer is about to be overwritten and a failed read must not
    // leave the old window looking valid.
    m_pWindowBase = nullptr;
    if (!m_uOpen || start >= m_uSize)
        return nullptr;
    if (!m_pWindow)
        m_pWindow.reset(new (std::nothrow) uint8_t[kWindowLength]);
    if (!m_pWindow)
        return nullptr;
    uint64_t length = std::min(m_uSize - start, kWindowLength);
    long long got = tdxio::ReadFullAt(m_iDescriptor, m_pWindow.get(), static_cast<size_t>(length), start);
    if (got != static_cast<long long>(length))
        return nullptr; // read error, or the file shrank
    m_uWindowStart = start;
    m_uWindowLength = length;
    // base + offset addresses the byte at offset; integer arithmetic keeps the pointer math defined.
    m_pWindowBase = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(m_pWindow.get()) - start);
    return m_pWindowBase;
}

const uint8_t* tdxMapFileNew::MapWindow64(uint64_t offset)
{
    if (offset >= m_uSize)
        return nullptr;
    // Past the first 64 KiB the window begins 32768 to 98303 bytes before the offset, leaving room
    // to look back: 100000 gives start 65536, while 98303 still gives 0.
    uint64_t start = offset <= 65535 ? 0 : ((offset + 32768) & ~uint64_t(65535)) - 65536;
    return LoadWindow(start);
}

int tdxMapFileNew::ReadByte64(uint8_t* byte, uint64_t offset)
{
    if (!byte || !MapWindow64(offset))
        return 0;
    *byte = m_pWindow[offset - m_uWindowStart];
    return 1;
}

// A count of 0 succeeds even without a destination. If a later piece fails, the earlier ones have
// already been written.
int tdxMapFileNew::CopyPieces(void* destination, uint64_t offset, uint64_t count, bool windows32)
{
    if (count == 0)
        return 1;
    // Testing offset first keeps m_uSize - offset from wrapping, and no sum is formed that could
    // overflow.
    if (!destination || offset > m_uSize || count > m_uSize - offset)
        return 0;
    // Pieces that never leave the window a map call loads for their first byte.
    const uint64_t kPiece = windows32 ? 65536 : 32768;
    auto* out = static_cast<uint8_t*>(destination);
    while (count) {
        // A 64-bit window may begin 98303 bytes before the offset, so 32768 more still end within
        // 131072. A 32-bit one begins at most 65535 before it, which leaves room for 65536.
        uint64_t piece = std::min<uint64_t>(count, kPiece);
        if (!(windows32 ? MapWindow32(static_cast<uint32_t>(offset)) : MapWindow64(offset)))
            return 0;
        std::memcpy(out, m_pWindow.get() + (offset - m_uWindowStart), static_cast<size_t>(piece));
        out += piece;
        offset += piece;
        count -= piece;
    }
    return 1;
}

int tdxMapFileNew::Copy64(void* destination, uint64_t offset, uint64_t count)
{
    return CopyPieces(destination, offset, count, false);
}

const uint8_t* tdxMapFileNew::MapWindow32(uint32_t offset)
{
    if (offset >= m_uSize)
        return nullptr;
    // Rounds down to 64 KiB without the look-back of MapWindow64: 70000 gives 65536 here but 0
    // there, so mixing the two families reloads the shared window.
    return LoadWindow(offset & ~uint32_t(65535));
}

int tdxMapFileNew::ReadByte32(uint8_t* byte, uint32_t offset)
{
    if (!byte || !MapWindow32(offset))
        return 0;
    *byte = m_pWindow[offset - m_uWindowStart];
    return 1;
}

int tdxMapFileNew::Copy32(void* destination, uint32_t offset, int32_t count)
{
    if (count < 0)
        return 0;
    return CopyPieces(destination, offset, uint64_t(count), true);
}

// On return offsetInOut holds the byte position inside the view, even if it came in as 16-byte
// units: 5000 units are byte 80000, the view starts at 65536 and 14464 is written back.
const uint8_t* tdxMapFileNew::GetView(uint64_t* size, uint64_t* offsetInOut, uint32_t* viewLength, bool units16,
                                      int mode, bool evenStart)
{
    if (!m_uOpen) {
        if (size)
            *size = m_uState == 1 ? 0 : ~uint64_t(0);
        return nullptr;
    }
    if (size)
        *size = m_uSize;
    uint64_t offset = offsetInOut ? *offsetInOut : 0;
    if (units16)
        offset *= 16;
    uint64_t start = offset & ~uint64_t(65535);
    uint64_t length = 65536;
    if (mode != 0) {
        // Moves an odd 64 KiB block back by one, so the view starts on a multiple of 131072:
        // offset 70000 gives start 0 and stays 70000 within the view.
        if (evenStart && ((offset / 65536) & 1) && start >= 65536)
            start -= 65536;
        length = 131072;
    }
    if (offsetInOut)
        *offsetInOut = offset - start;
    // Only mode 0 reuses the current view. That view may come from another mode, so the length
    // reported can exceed 65536.
    if (mode == 0 && m_pViewData && m_uViewStart == start) {
        if (viewLength)
            *viewLength = m_uViewLength;
        return m_pViewData;
    }
    if (m_uSize <= start) {
        // Nothing of the file there. The view of another start would be read at this
        // offset as if it held these bytes, so there is none; the current view stays.
        if (viewLength)
            *viewLength = 0;
        return nullptr;
    }
    m_uViewStart = start;
    m_pViewData = nullptr;
    m_uViewLength = 0;
    // The last view is shorter: with 70000 bytes and start 65536 it has 4464.
    length = std::min(length, m_uSize - start);
    if (!m_pViewBuffer)
        m_pViewBuffer.reset(new (std::nothrow) uint8_t[kWindowLength]);
    if (!m_pViewBuffer)
        return nullptr;
    long long got = tdxio::ReadFullAt(m_iDescriptor, m_pViewBuffer.get(), static_cast<size_t>(length), start);
    if (got != static_cast<long long>(length))
        return nullptr;
    m_uViewLength = static_cast<uint32_t>(length);
    m_pViewData = m_pViewBuffer.get();
    if (viewLength)
        *viewLength = m_uViewLength;
    return m_pViewData;
}

void tdxMapFileNew::ShowErrorMessage(int code) { tdxReportMapError(code); }
