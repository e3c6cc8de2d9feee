#pragma once
// Windowed access to a file with 64-bit offsets: at most 128 KiB of the file is held at a
// time. Windows and views are read with pread(2) into private buffers, never mapped, so a
// file that shrinks while it is read makes the read fail instead of faulting the process.
// The file is opened read-only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class tdxMapFileNew {
public:
    static constexpr size_t kPathMax = 782;
    static constexpr uint64_t kWindowLength = 131072;

    tdxMapFileNew() = default;
    virtual ~tdxMapFileNew();
    tdxMapFileNew(const tdxMapFileNew&) = delete;
    tdxMapFileNew& operator=(const tdxMapFileNew&) = delete;

    // 1 opened (nothing read yet), 0 failure (null path, path longer than kPathMax, no such
    // regular file). Already open: 1.
    int Open(const wchar_t* path, bool writable);
    int Close(); // 1
    uint32_t IsOpen() const { return m_uOpen; }
    const wchar_t* GetFileName() const { return m_szPath; }
    uint64_t GetSize64() const { return m_uSize; }
    uint32_t GetSize31() const { return static_cast<uint32_t>(m_uSize & 0x7FFFFFFF); }
    uint32_t GetState() const { return m_uState; } // 2 closed, 1 empty file, 0 open

    // Window with 64-bit offsets: the window starts 0 for offsets up to 65535, else at
    // ((offset + 32768) rounded down to 64 KiB) - 64 KiB. Answers the base: base + offset
    // addresses the byte at offset. Null when the offset is at or past the end or the read
    // fails. Form the address as base + offset only for offsets inside the window.
    const uint8_t* MapWindow64(uint64_t offset);
    int ReadByte64(uint8_t* byte, uint64_t offset);                      // 1 or 0
    int Copy64(void* destination, uint64_t offset, uint64_t count);      // 1 or 0

    // Window with 32-bit offsets: the window starts at the offset rounded down to 64 KiB.
    const uint8_t* MapWindow32(uint32_t offset);
    int ReadByte32(uint8_t* byte, uint32_t offset);
    int Copy32(void* destination, uint32_t offset, int32_t count);

    // A view of up to 64 KiB (mode 0) or 128 KiB (other modes) around offset (times 16 with
    // units16); offset gets the position inside the view. Null with length 0 when the view
    // would start at or past the end of the file. See the implementation notes.
    const uint8_t* GetView(uint64_t* size, uint64_t* offset, uint32_t* viewLength, bool units16, int mode,
                           bool evenStart);

    // Start and length of the current window and view (for tests and the comparers).
    uint64_t GetWindowStart() const { return m_uWindowStart; }
    uint64_t GetWindowLength() const { return m_uWindowLength; }
    uint64_t GetViewStart() const { return m_uViewStart; }

    void ShowErrorMessage(int code);

private:
    const uint8_t* LoadWindow(uint64_t start);
    int CopyPieces(void* destination, uint64_t offset, uint64_t count, bool windows32);

    uint32_t m_uViewLength = 0;
    uint64_t m_uViewStart = 0;
    uint32_t m_uState = 2;
    uint64_t m_uSize = 0;
    wchar_t m_szPath[kPathMax + 1] = {};
    uint32_t m_uOpen = 0;
    int m_iDescriptor = -1;
    std::unique_ptr<uint8_t[]> m_pWindow; // window buffer
    const uint8_t* m_pWindowBase = nullptr;
    uint64_t m_uWindowStart = 0;
    uint64_t m_uWindowLength = 0;
    std::unique_ptr<uint8_t[]> m_pViewBuffer;
    const uint8_t* m_pViewData = nullptr;
    uint8_t m_bWritable = 1;
    uint8_t m_bWindowsWritable = 1;
};
