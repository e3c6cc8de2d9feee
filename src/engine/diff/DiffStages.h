#pragma once
// The stages of one run of the line differ and their working records; private to the
// differ's folder. A tdxDiffRun lives on the stack of CDiff::Run and owns every array of
// the run, so each way out releases them. The stages, in order:
//   DiffPrepare.cpp  common prefix, hashing into classes, ignore marks, discarding
//   DiffCompare.cpp  the linear-space O(ND) middle-snake comparison
//   DiffShift.cpp    sliding change boundaries
//   DiffScript.cpp   the edit script and its hunks
// The run reads the lines and the options and writes only its result list; it runs on
// the compare worker, with the right file hashed on a helper thread.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/diff/CDiff.h"
#include "engine/support/tdxBigBlock.h"
#include "engine/support/tdxOutcome.h"
#include "engine/support/tdxProgress.h"

struct stDiffStep;
using tdxDiffStep = int32_t (*)(const stDiffStep&);

// The vectors of one search of the comparison, each split by the parity of the diagonal
// (DiffCompare.cpp): the furthest x on each diagonal, and the two class numbers its end
// point faces.
struct stDiffSearch {
    int32_t* m_apX[2] = {nullptr, nullptr};
    int32_t* m_apFacedX[2] = {nullptr, nullptr};
    int32_t* m_apFacedY[2] = {nullptr, nullptr};
};

namespace tdxdiff {

// An array of the run, in large blocks: the view build takes them over when the run ends.
template <class T> using Array = tdxBigArray<T>;

template <class T> Array<T> AllocZeroed(size_t count) { return tdxNewBigArray<T>(count, true); }
template <class T> Array<T> Alloc(size_t count) { return tdxNewBigArray<T>(count, false); }

// How a step of the comparison's search is run: one diagonal at a time, or 8 or 16 at once
// with the processor's vector instructions. Every kind gives the same results.
enum class SearchKind { Plain = 0, Avx2 = 1, Avx512 = 2 };
// The kinds this processor runs, plainest first; a run takes the last.
std::vector<SearchKind> SearchKinds();
// For the tests: runs from now on take this kind when the processor has it (-1: the last).
void ForceSearchKind(int kind);
SearchKind CurrentSearchKind();
// "plain", "avx2" or "avx512".
const char* SearchKindName(SearchKind kind);
// For the tests: whether runs from now on leave a long tail both files share out of the
// hashing (true, the default) or hash every line.
void UseCommonTail(bool use);

} // namespace tdxdiff

// The working record of one compared file during a run.
struct stDiffFile {
    uint32_t m_u32Slot = 0;
    uint32_t m_u32LineCount = 0;
    const stTextLine* m_pFirstNode = nullptr;
    const stTextLine* m_pFirstCompared = nullptr; // after the skipped leading lines
    int32_t m_i32Prefix = 0;                      // leading lines out of the comparison (both files)
    int32_t m_i32LastLines = 0;                   // trailing lines out of the comparison
    int32_t m_i32Tail = 0;                        // common tail: last lines both files share, not hashed
    const stTextLine* m_pFirstTail = nullptr;     // its first line
    int32_t m_i32Hashed = 0;                      // lines hashed, i.e. compared
    int32_t m_i32Capacity = 0;                    // entries of the class-number array
    tdxdiff::Array<int32_t> m_classes;            // class of each hashed line
    int32_t* m_pi32Kept = nullptr;                // classes of the lines kept after discarding
    tdxdiff::Array<int32_t> m_keptIndex;          // line index of each kept line
    int32_t m_i32KeptCount = 0;
    uint8_t* m_pu8Changed = nullptr;              // 1 per inserted/deleted line; [-1] and [hashed] stay 0
    int32_t m_i32ClassCount = 0;                  // bound of every class number
    tdxdiff::Array<uint8_t> m_marks;              // ignore mark of each hashed line
};

// One equivalence class of lines, by the node of its first line.
struct stDiffClass {
    uint32_t m_u32Next; // next class in the same bucket, 0 at the end
    uint32_t m_u32Hash;
    const stTextLine* m_pNode;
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

class tdxDiffRun {
public:
    tdxDiffRun(tdxEngineOwner* pOwner, const stDiffOptions& options, tdxResult& result, stDiffTimings* pTimings);
    ~tdxDiffRun();
    tdxDiffRun(const tdxDiffRun&) = delete;
    tdxDiffRun& operator=(const tdxDiffRun&) = delete;

    // The whole pipeline over the two files (slot, line count and first node set).
    tdxOutcome Compare();
    // After a Compare that failed: the common tail would have led to another result than
    // hashing every line (a change that slides into it), so the run must be made again
    // with bUseTail false.
    bool TailDiverged() const { return m_bTailDiverged; }
    bool m_bUseTail = true;

    stDiffFile m_stFile0;
    stDiffFile m_stFile1;

private:
    // Preparation and discarding.
    void SkipCommonPrefix();
    void FindCommonTail(const stTextLine* a, const stTextLine* b, int64_t left0, int64_t left1);
    tdxOutcome ClassifyTail();
    uint32_t LookUpClass(const char* text, uint32_t len, const stTextLine* node, uint64_t modInverse) const;
    tdxOutcome Prepare();
    void SetFolding();
    uint32_t LineHash(const stTextLine* node, const char* text, uint32_t len, uint32_t& k, uint32_t& n,
                      bool& onlyCr) const;
    void HashLines(int iSide, stDiffFile& file);
    tdxOutcome HashFile(int iSide, stDiffFile& file);
    static int32_t LinesToHash(const stDiffFile& file);
    bool LinesEqual(const char* pA, uint32_t lenA, const char* pB, uint32_t lenB) const;
    bool InExtraBucket(const stDiffClass& c) const;
    uint8_t MarkLine(const char* p, uint32_t len, uint32_t hashedCount, bool bOnlyCr) const;
    tdxOutcome DiscardConfusingLines();

    // Comparison.
    bool AllocDiagonals(int32_t n0, int32_t n1);
    void FreeDiagonals();
    int32_t FindMiddleSnake(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal, stDiffPartition& part);
    bool CompareSeq(int32_t xs, int32_t xe, int32_t ys, int32_t ye, bool bMinimal, tdxProgress& progress);

    // Shifting.
    bool ShiftBoundaries();

    // Script and hunks.
    stDiffChange* BuildScript(bool& bStopped, bool& bNoMemory);
    void EmitScript(const stDiffChange* pList);
    void EmitChange(const stDiffChange& change);
    void TranslateRange(const stDiffFile& file, int32_t a, int32_t b);
    void FreeScript();

    std::unique_ptr<tdxProgress> NewProgress();
    // Asked once per line of every pass.
    static bool Continue(tdxProgress& progress) { return progress.CheckContinue() != 0; }

    tdxEngineOwner* m_pOwner;
    const stDiffOptions& m_stOptions;
    tdxResult& m_result;
    stDiffTimings* m_pTimings;

    // Per side while hashing: how many lines were hashed, whether the last one goes to the
    // extra bucket, and then its node (null for none).
    int32_t m_ai32Gathered[2] = {0, 0};
    bool m_abExtraLast[2] = {false, false};
    const stTextLine* m_apExtraNode[2] = {nullptr, nullptr};
    // One bit per right line: set when its bytes are those of the left line whose index
    // stands in its hash's place (HashLines); such a line takes that line's class and mark.
    tdxdiff::Array<uint64_t> m_sameAsLeft;

    tdxdiff::Array<uint32_t> m_buckets; // [0] is the extra bucket
    uint32_t m_u32BucketCount = 0;
    tdxdiff::Array<stDiffClass> m_classes;
    uint32_t m_u32NextClass = 1;
    uint32_t m_u32ClassCapacity = 0;

    const int32_t* m_pi32X = nullptr;
    const int32_t* m_pi32Y = nullptr;
    // The forward and the backward search; one block holds all their vectors.
    stDiffSearch m_stForward;
    stDiffSearch m_stBackward;
    int32_t m_i32DiagBias = 0;
    tdxdiff::Array<int32_t> m_diagonals;
    tdxDiffStep m_pForwardStep = nullptr;
    tdxDiffStep m_pBackwardStep = nullptr;
    int32_t m_i32CutOff = 2048;

    // The common tail stands for lines of both files that every stage would pass over the
    // same way (DiffPrepare.cpp): what it still counts for is kept here.
    uint32_t m_u32TailFirstClass = 0;          // class of its first line among the hashed ones, 0 for none
    tdxdiff::Array<int32_t> m_tailCounts;     // per class: its lines of that class (in each file)
    bool m_bTailDiverged = false;

    int32_t m_i32TranslatedFirst = 0;
    int32_t m_i32TranslatedLast = 0;

    tdxdiff::Array<uint8_t> m_changedBlock;
    tdxdiff::Array<int32_t> m_keptBlock; // the kept classes of both files
    stDiffChange* m_pChanges = nullptr; // owned list

    uint8_t m_au8Fold[256]; // case folding of the hash
    bool m_abSkipByte[256] = {}; // bytes the hash passes over under the ignore options
};
