#pragma once
// A growable, zero-terminated byte buffer for one line of text. Every operation leaves the
// cursor at the start of the buffer.
#include <cstdint>
#include <wx/string.h>

struct stByteBuffer;

class tdxZeroLine {
public:
    explicit tdxZeroLine(uint32_t size = 0) { Allocate(size); }
    virtual ~tdxZeroLine() { Free(); }
    tdxZeroLine(const tdxZeroLine&) = delete;
    tdxZeroLine& operator=(const tdxZeroLine&) = delete;

    // A zeroed buffer of size usable bytes (plus two zero bytes); none for size 0.
    void Allocate(uint32_t size);
    void Free();
    void Forget(); // lets go of the buffer without releasing it
    // The buffer; with forget the caller owns it (release with delete[]).
    uint8_t* TakeCount(bool forget);

    bool Equals(const uint8_t* bytes, int32_t n) const;
    // 0, or -1 (null bytes, negative n, no buffer can be made, n >= capacity).
    int Write(const uint8_t* bytes, int32_t n);
    int Append(const uint8_t* bytes, int32_t n);
    int WriteRecord(const stByteBuffer& record);
    int AppendRecord(const stByteBuffer& record);
    // The text in the current locale's multibyte form, at most maxBytes; empties the text.
    int WriteString(wxString& text, int32_t maxBytes);
    int AppendString(wxString& text, int32_t maxBytes);
    void KeepRange(int32_t position, int32_t count);
    int32_t DeleteRange(int32_t position, int32_t count);

    const uint8_t* GetCursor() const { return m_pCursor; }
    const uint8_t* GetStart() const { return m_pStart; }
    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetLength() const { return m_nLength; }

private:
    int CopyFrom(const uint8_t* bytes, int32_t n, int32_t at, int32_t limit);
    bool Replace(int32_t usable, const uint8_t* keep1, int32_t n1, const uint8_t* keep2, int32_t n2);

    uint8_t* m_pCursor = nullptr;
    uint8_t* m_pStart = nullptr;
    int32_t m_nCapacity = 0; // usable size + 1
    int32_t m_nLength = 0;
};
