#pragma once
// Position-by-position comparison of two byte sequences into a hunk list:
// each run of differing positions becomes a 'c' record, the longer side's
// tail an 'a' or 'd' record; positions play the part of line numbers. One
// compare mode trims the common prefix and suffix of two buffers first. A
// second pass realigns two position arrays word by word.
//
// Shared by the text-mode comparer (trims in mode 3) and the binary-mode
// comparer (trims in mode 6).
#include <cstddef>
#include <cstdint>
#include <vector>

class tdxEngineOwner;
class tdxResult;
class tdxReadOnlyFile;

class tdxByteComparer {
public:
    virtual ~tdxByteComparer();
    tdxByteComparer(const tdxByteComparer&) = delete;
    tdxByteComparer& operator=(const tdxByteComparer&) = delete;

    // 1 success, 0 failure. With run false the sequences are only prepared
    // (for ResyncWords).
    int CompareBuffers(const uint8_t* a, int32_t lenA, const uint8_t* b, int32_t lenB, bool run);
    // Files are opened read-only; path 1 is side 1.
    int CompareFiles(const wchar_t* path1, const wchar_t* path2);
    // The same on files already open; their sizes are those taken at the open.
    int CompareOpenFiles(tdxReadOnlyFile& file1, tdxReadOnlyFile& file2);
    // Compares the prepared sequences into the list.
    int CompareRun();
    int32_t GetEqualCount() const;

    // Word realignment of the two position arrays (see SetWordPositions).
    void ResyncWords(int32_t n);
    // The position arrays: entry i of A and entry i of B belong together;
    // each holds 1-based positions into sequence A or B.
    void SetWordPositions(std::vector<int32_t> posA, std::vector<int32_t> posB);
    const std::vector<int32_t>& GetPositionsA() const { return m_posA; }
    const std::vector<int32_t>& GetPositionsB() const { return m_posB; }

    tdxResult* GetList() const { return m_pList; }
    void SetClearFirst(bool b) { m_bClearFirst = b; }
    void SetTerminate(bool b) { m_bTerminate = b; }
    bool IsSwapped() const { return m_bSwapped; }
    bool HasReserve() const { return m_pReserve != nullptr; }

    // Steps of the algorithms, public for their callers and tests.
    static bool IsDelimiter(uint8_t c);
    static int32_t CommonPrefix(const uint8_t* a, const uint8_t* b, int32_t n);
    static int32_t CommonSuffix(const uint8_t* a, int32_t lenA, const uint8_t* b, int32_t lenB, int32_t n);
    // Extends the word that starts at index start; false when no word can start there.
    bool ExtendWord(const uint8_t* bytes, int32_t len, const std::vector<int32_t>& pos, int32_t start,
                    int32_t* end) const;
    bool NextWordPair(int32_t a0, int32_t b0, int32_t* a1, int32_t* b1) const;
    static void AdvanceWords(int32_t* a0, int32_t* b0, int32_t a1, int32_t b1);
    void GetSearchWindow(const std::vector<int32_t>& pos, int32_t n, int32_t total, int32_t low, int32_t high,
                         int32_t* start, int32_t* end) const;
    // Looks for length bytes of source (from 1-based position srcPos) in the
    // window of target; found gets the 1-based start.
    static bool FindWord(const uint8_t* source, int32_t sourceLen, int32_t srcPos, int32_t length,
                         const uint8_t* target, int32_t targetLen, int32_t windowStart, int32_t windowLen,
                         int32_t* found);
    void FillPositions(std::vector<int32_t>& pos, int32_t from, int32_t count, int32_t value);

protected:
    tdxByteComparer(tdxEngineOwner* owner, int trimMode, tdxResult* list);

    // Stores a record in the caller's side order. False when refused.
    bool AddRecord(int32_t f1, int32_t l1, int32_t f2, int32_t l2, uint8_t kind);
    // Records the runs and the tail for the positions walked so far.
    bool Walk(const uint8_t* a, const uint8_t* b, int32_t from, int32_t to, bool* differing, int32_t* runStart);
    bool Finish(bool differing, int32_t runStart);
    void FailCleanup();
    int CompareMode() const;

    tdxEngineOwner* m_pOwner;
    int m_nTrimMode;
    const uint8_t* m_pSeqA = nullptr; // 0-based storage; positions are 1-based
    const uint8_t* m_pSeqB = nullptr;
    int32_t m_nLenA = 0;
    int32_t m_nLenB = 0;
    int32_t m_nEqualCount = 0;
    std::vector<int32_t> m_posA;
    std::vector<int32_t> m_posB;
    bool m_bSwapped = false;
    char* m_pReserve = nullptr;
    tdxResult* m_pList;
    bool m_bClearFirst = true;
    bool m_bTerminate = true;
    wchar_t m_szPath1[777] = {};
    wchar_t m_szPath2[777] = {};
};
