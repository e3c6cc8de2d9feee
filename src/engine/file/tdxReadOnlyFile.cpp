/*
 * Opens one regular file, records its size and serves reads either straight into the caller's
 * memory or a byte at a time from a 64 KiB window refilled on a miss. Both ways go through ReadAt,
 * which passes explicit offsets, so they share no file position. Opening resets the window and
 * closing frees it.
 */
#include "engine/file/tdxReadOnlyFile.h"

#include "engine/file/tdxFileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kWindow = 0x10000;
}

bool tdxReadOnlyFile::Open(const wchar_t* path)
{
    // The file-name conversion of the maps: the C library's locale may know no
    // characters beyond ASCII.
    std::string bytes;
    if (!tdxio::PathBytes(path, bytes))
        return false;
    return OpenBytes(bytes);
}

bool tdxReadOnlyFile::OpenBytes(const std::string& path)
{
    Close();
    if (path.empty())
        return false;
    // Non-blocking, so that a named pipe given as a path cannot hang the open;
    // only regular files are compared.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // The check is made on the open descriptor, so it holds for the very file that will be read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_iFd = fd;
    m_uSize = static_cast<uint64_t>(st.st_size);
    m_nWindowLen = 0;
    m_uWindowStart = 0;
    return true;
}

bool tdxReadOnlyFile::Close()
{
    bool ok = true;
    if (m_iFd >= 0)
        ok = ::close(m_iFd) == 0;
    m_iFd = -1;
    m_uSize = 0;
    m_nWindowLen = 0;
    m_window.clear();
    m_window.shrink_to_fit();
    return ok;
}

int64_t tdxReadOnlyFile::ReadAt(uint64_t offset, void* dest, size_t count) const
{
    if (m_iFd < 0)
        return -1;
    auto* out = static_cast<uint8_t*>(dest);
    size_t done = 0;
    while (done < count) {
        // One pread may deliver less than asked, so the loop goes on behind the bytes already
        // stored.
        const ssize_t n = ::pread(m_iFd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break; // end of file, possibly moved by a truncation
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool tdxReadOnlyFile::ReadByte(uint64_t offset, uint8_t* out)
{
    if (m_iFd < 0 || !out)
        return false;
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (offset < m_uWindowStart || offset - m_uWindowStart >= m_nWindowLen) {
        if (m_window.size() != kWindow)
            m_window.resize(kWindow);
        // Offset 70000 loads the window at 65536 and is found at index 4464.
        const uint64_t start = offset - offset % kWindow;
        const int64_t n = ReadAt(start, m_window.data(), kWindow);
        m_uWindowStart = start;
        // A failed read leaves an empty window, so the next call reads again.
        m_nWindowLen = n > 0 ? static_cast<size_t>(n) : 0;
        if (offset - start >= m_nWindowLen)
            return false;
    }
    *out = m_window[offset - m_uWindowStart];
    return true;
}
