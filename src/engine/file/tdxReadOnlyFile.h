#pragma once
// A compared file opened read-only and read with pread into caller or window
// buffers. Unlike a memory map it cannot fault when the file shrinks while it
// is read: a read past the new end simply comes back short.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class tdxReadOnlyFile {
public:
    tdxReadOnlyFile() = default;
    ~tdxReadOnlyFile() { Close(); }
    tdxReadOnlyFile(const tdxReadOnlyFile&) = delete;
    tdxReadOnlyFile& operator=(const tdxReadOnlyFile&) = delete;

    // Wide paths go to file-system bytes as the file maps convert them.
    bool Open(const wchar_t* path);
    bool OpenBytes(const std::string& path);
    bool Close(); // false when close reported an error
    bool IsOpen() const { return m_iFd >= 0; }
    // Size when opened.
    uint64_t GetSize() const { return m_uSize; }

    // Reads up to count bytes at offset; the number read, short at the end of
    // the file (also when it shrank), -1 on a read error.
    int64_t ReadAt(uint64_t offset, void* dest, size_t count) const;

    // One byte through a sliding window; false past the end or on error.
    bool ReadByte(uint64_t offset, uint8_t* out);

private:
    int m_iFd = -1;
    uint64_t m_uSize = 0;
    std::vector<uint8_t> m_window;
    uint64_t m_uWindowStart = 0;
    size_t m_nWindowLen = 0;
};
