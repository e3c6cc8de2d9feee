#pragma once
// Finds the TextFormatCode of a file from its first 65,534 bytes: byte-order marks, the
// first line end (and NUL bytes beside it), an encoding declaration and the validity of the
// bytes as UTF-8.
#include "engine/file/TextFormatCode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CTextFile;

class CTextFormatDetector {
public:
    static constexpr uint32_t kSampleSize = 65534;

    CTextFormatDetector() = default;
    virtual ~CTextFormatDetector() = default;

    // The code of the file (6 without a file or without data); sets the file's LF flag.
    uint32_t DetectFile(CTextFile* file);

    // Looks at data of which `available` bytes are readable; size is the whole file's size
    // (available may be less than size: only the sample of a file is read).
    void SetData(const uint8_t* data, uint64_t size, uint64_t available);
    void SetData(const uint8_t* data, uint64_t size) { SetData(data, size, size); }

    uint32_t Detect(uint32_t n, uint8_t* lfOut);
    // 1: the first line end is CR LF, or none was found; 0: LF or CR alone.
    int ScanLineEnds(uint32_t n, uint32_t* nulOut, uint8_t* lfOut) const;
    bool IsOddSize() const { return (m_uSize & 1) != 0; }
    bool HasLittleEndianBom() const;
    bool HasBigEndianBom() const;
    bool IsSevenBit(uint32_t n) const;
    bool ContainsByte(uint8_t byte, uint32_t n) const;
    bool HasUtf8Declaration(uint32_t n) const;
    bool IsValidUtf8(uint32_t n) const;

private:
    size_t SampleLength(uint32_t n) const;

    const uint8_t* m_pData = nullptr;
    uint64_t m_uSize = 0;
    uint64_t m_uAvailable = 0;
    std::vector<uint8_t> m_sample; // the bytes read from a file
};
