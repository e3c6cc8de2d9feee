#pragma once
// The line differ of the text compare: hashes the lines of two model slots into
// equivalence classes, discards lines that cannot or hardly can match, compares the
// rest by the linear-space O(ND) middle-snake method, slides change boundaries, and
// emits the edit script as hunks into a tdxResult.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/TextModel.h"
#include "engine/model/tdxResult.h"

class tdxEngineOwner;
class ItdxDiffLines;
class tdxProgress;

// The working record of one compared file during a run.
struct stDiffFile {
    uint32_t m_u32Slot = 0;
    uint32_t m_u32LineCount = 0;
    stTextLine* m_pFirstNode = nullptr;
    stTextLine* m_pFirstCompared = nullptr; // after the skipped leading lines
    int32_t m_i32Prefix = 0;                // leading lines out of the comparison (both files)
    int32_t m_i32LastLines = 0;             // trailing lines out of the comparison
    int32_t m_i32Hashed = 0;                // lines hashed, i.e. compared
    int32_t m_i32Capacity = 0;              // entries of the class-number array
    int32_t* m_pi32Classes = nullptr;       // class of each hashed line
    int32_t* m_pi32Kept = nullptr;          // classes of the lines kept after discarding
    int32_t* m_pi32KeptIndex = nullptr;     // line index of each kept line
    int32_t m_i32KeptCount = 0;
    uint8_t* m_pu8Changed = nullptr;        // 1 per inserted/deleted line; [-1] and [hashed] stay 0
    int32_t m_i32ClassCount = 0;            // bound of every class number
};

// One equivalence class of lines. The text is the class's first line.
struct stDiffClass {
    uint32_t m_u32Next;  // next class in the same bucket, 0 at the end
    uint32_t m_u32Hash;
    const char* m_pText;
    uint32_t m_u32Length; // bytes of m_pText before its terminator
    uint8_t m_u8Extra;    // in the extra bucket (a last line without terminator)
};

// One change of the edit script.
struct stDiffChange {
    int32_t m_i32Line0;
    int32_t m_i32Line1;
    int32_t m_i32Inserted;
    int32_t m_i32Deleted;
    uint8_t m_u8RightIgnored; // stands for a marked line of file 1
    uint8_t m_u8LeftIgnored;  // stands for a marked line of file 0
    stDiffChange* m_pNext;
};

struct stDiffPartition {
    int32_t m_i32X;
    int32_t m_i32Y;
    bool m_bLowerMinimal;
    bool m_bUpperMinimal;
};

// The session's ignore options as the differ applies them.
struct stDiffOptions {
    bool m_bIgnoreBlankLines = false;
    bool m_bIgnoreWhiteSpace = false;
    bool m_bIgnoreTabs = false;
    bool m_bIgnoreCase = false;
    bool m_bIgnoreLineTerminators = false;
    std::string m_strStartsWith; // bytes in the current locale's multibyte form
    std::string m_strContains;
    std::string m_strEndsWith;
    int32_t m_i32FirstLines = 0;
    int32_t m_i32LastLines = 0;
    bool m_bHideProgress = false;
};

// Seconds spent in each phase of the last run (filled when a caller asks for it).
struct stDiffTimings {
    double m_dHashDiscard = 0;
    double m_dCompare = 0;
    double m_dShiftEmit = 0;
};

class CDiff {
public:
    CDiff(tdxEngineOwner* pOwner, const ItdxDiffLines* pFacade);
    virtual ~CDiff();
    CDiff(const CDiff&) = delete;
    CDiff& operator=(const CDiff&) = delete;

    // Set by the creator before Run.
    tdxResult* m_pResult = nullptr;
    stTextLine* m_pFirstNode0 = nullptr;
    stTextLine* m_pFirstNode1 = nullptr;
    uint32_t m_u32LineCount0 = 0;
    uint32_t m_u32LineCount1 = 0;
    stDiffTimings* m_pTimings = nullptr; // optional, for the developer's compare driver

    // 0 done, 88 out of memory, -1 cancelled or unusable.
    int Run(uint8_t u8SlotA, uint8_t u8SlotB);
    int Compare(stDiffFile& file0, stDiffFile& file1, uint32_t& u32NonEmpty);

    int Prepare(stDiffFile& file0, stDiffFile& file1);
    void SkipCommonPrefix(stDiffFile& file0, stDiffFile& file1);
    int HashFile(int iSide, stDiffFile& file);
    int DiscardConfusingLines(stDiffFile& file0, stDiffFile& file1);
    static void* Alloc(size_t size);

    int CompareSeq(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal, tdxProgress& progress);
    int32_t FindMiddleSnake(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal,
                            stDiffPartition& part);
    int ShiftBoundaries(stDiffFile& file0, stDiffFile& file1);
    // Null when there is no change; bStopped tells a stop apart from an empty script.
    stDiffChange* BuildScript(stDiffFile& file0, stDiffFile& file1, bool& bStopped, bool& bNoMemory);
    stDiffChange* AddChange(int32_t line0, int32_t line1, int32_t deleted, int32_t inserted,
                            uint8_t rightIgnored, uint8_t leftIgnored, stDiffChange* pNext);
    bool EmitScript(stDiffChange* pList);
    void EmitChange(stDiffChange* pChange);
    static int32_t TranslateLine(const stDiffFile& file, int32_t index);
    void TranslateRange(const stDiffFile& file, int32_t a, int32_t b);
    static char GetChangeKind(int32_t inserted, int32_t deleted, uint8_t rightIgnored,
                              uint8_t leftIgnored);
    void FreeAll();
    void Reset();
    tdxResult* GetResult() const { return m_pResult; }

    // The ignore options in force; read from the owner's session at the start of a run.
    // A run without owner or session fails, so tests and tools set m_bHaveOptions.
    stDiffOptions m_stOptions;
    bool m_bHaveOptions = false;

    // Whether two lines are equal under the ignore options (bytes up to the first LF,
    // embedded NULs included).
    bool LinesEqual(const char* pA, uint32_t lenA, const char* pB, uint32_t lenB) const;
    // Ignore mark of one line (0 ordinary, 1 matches a line text, 2 blank).
    uint8_t MarkLine(const char* p, uint32_t len, uint32_t hashedCount, bool bOnlyCr) const;

    // Ignore marks of the hashed lines of the last run (kept until the next run).
    uint8_t* m_pu8LeftMarks = nullptr;
    uint8_t* m_pu8RightMarks = nullptr;
    uint32_t m_u32LeftMarkCapacity = 0;
    uint32_t m_u32RightMarkCapacity = 0;

private:
    bool LoadOptions();
    void SetFolding();
    bool AllocLineArrays(int iSide, const stDiffFile& file);
    void FreeLineArrays();
    void HashLines(int iSide, stDiffFile& file);
    static int32_t LinesToHash(const stDiffFile& file);
    tdxProgress* NewProgress();
    bool Continue(tdxProgress& progress);

    tdxEngineOwner* m_pOwner;
    const ItdxDiffLines* m_pFacade;
    stDiffFile m_stFile0;
    stDiffFile m_stFile1;

    // Per side while hashing: each line's bytes and its length before the terminator,
    // how many lines were gathered, and whether the last one goes to the extra bucket.
    const char** m_appTexts[2] = {nullptr, nullptr};
    uint32_t* m_apu32Keys[2] = {nullptr, nullptr};
    int32_t m_ai32Gathered[2] = {0, 0};
    bool m_abExtraLast[2] = {false, false};

    uint32_t* m_pu32Buckets = nullptr; // [-1] is the extra bucket
    uint32_t m_u32BucketCount = 0;
    stDiffClass* m_pClasses = nullptr;
    uint32_t m_u32NextClass = 1;
    uint32_t m_u32ClassCapacity = 0;

    int32_t* m_pi32X = nullptr;
    int32_t* m_pi32Y = nullptr;
    int32_t* m_pi32Fd = nullptr;
    int32_t* m_pi32Bd = nullptr;
    int32_t* m_pi32Diagonals = nullptr; // the block that holds both vectors
    int32_t m_i32CutOff = 2048;

    stDiffHunk m_stHunk{};
    int32_t m_i32TranslatedFirst = 0;
    int32_t m_i32TranslatedLast = 0;

    uint8_t* m_pu8ChangedBlock = nullptr;
    uint32_t m_u32NonEmpty = 0;
    stDiffChange* m_pChanges = nullptr;
    uint32_t m_u32RunArraysHeld = 0;

    uint8_t m_au8Fold[256]; // case folding of the hash
};
