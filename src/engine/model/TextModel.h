#pragma once
// The compare model: the lines of up to four files as linked line nodes,
// and per file the aligned display rows the panes draw.
//
// Slots: 0 the first file, 1 the second file, 2 a copy of the second file
// (left side of the pair 2-3, three-way only), 3 the third file. A slot
// above 3 makes every accessor answer 0 or do nothing.
//
// Written by the compare worker and its loader threads, read by the GUI
// thread without a lock: the page's model-swap and busy words and the
// view-built flag keep readers away from half-built data.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

#include "engine/model/LinePool.h"
#include "engine/support/tdxBigBlock.h"

class tdxEngineOwner;
class tdxResult;
class CTextFile;
class tdxByteSource;
struct stDiffHunk;
template <class T, class ARG> class tdxList;

// Extension record of a pending edit (also the application's byte buffer
// record): length bytes plus a terminating 0.
struct stByteBuffer {
    uint32_t m_nLength = 0;
    char* m_pBytes = nullptr;
};

// Row and line states.
enum RowState : uint8_t {
    RS_EQUAL = 0,          // equal line, or a row outside every hunk
    RS_CHANGED = 1,        // a line of a change, insertion or deletion
    RS_FILL_LEFT = 2,      // left filler of a change or insertion
    RS_FILL_RIGHT = 3,     // right filler of a change or deletion
    RS_FILL_OTHER = 4,
    RS_IGNORED_LEFT = 5,   // left filler facing ignored lines of the right side
    RS_IGNORED_RIGHT = 6,  // right filler facing ignored lines of the left side
    RS_IGNORED_OTHER = 7,
};

// Line flags.
enum : uint8_t {
    TL_EDIT_ALONE = 0x01,  // edit mark: the line stands on its side alone
    TL_EDIT_CHANGE = 0x02, // edit mark: read with a change
    TL_FACING = 0x04,      // facing line of a line marked TL_EDIT_ALONE
    TL_HAS_CR = 0x08,      // the line contains a CR byte
    TL_EDITED = 0x10,      // an edited text waits in the extension record
    TL_LF_ADDED = 0x20,    // the loader added the final LF after a lone CR: saved as the CR alone
    TL_OWN_TEXT = 0x80,    // the stored text is shown even when an edit waits
};

// What m_nHash of a line holds: the loader's tdxLineHash of the stored text before its
// first LF, and where that LF is. Anything that puts another text in the node sets it back
// to LH_NONE, and the differ hashes such a line itself.
enum LineHashKind : uint8_t {
    LH_NONE = 0,    // no hash kept
    LH_NO_LF = 1,   // the text holds no LF: the hash covers every byte
    LH_LF_LAST = 2, // the text's only LF is its last byte: the hash covers the bytes before it
};

// One line of a file.
struct stTextLine {
    uint8_t m_nState;      // RowState of the line's row; 0 after loading
    uint8_t m_nKind;       // kind letter 'a'..'g' of its row, or 0
    uint8_t m_nFlags;      // TL_* bits
    uint8_t m_nHashed;     // LineHashKind of m_nHash
    uint32_t m_nLength;    // text bytes, line terminator included
    uint32_t m_nTabs;      // TAB characters in the source line
    uint32_t m_nHunk;      // hunk current when the view build wrote its row
    uint32_t m_nRow;       // display row that shows the line
    uint32_t m_nHash;      // see m_nHashed; kept in what would be padding
    stByteBuffer* m_pEdit; // pending edit, or null
    char* m_pText;         // UTF-8 bytes with terminator, then one NUL
    stTextLine* m_pNext;   // null after the last line
};
// A million-line file has a million nodes: the hash must not make them larger.
static_assert(sizeof(stTextLine) == 48, "a line node stays 48 bytes");

stTextLine* tdxNodePool::Alloc()
{
    if (!m_pFree && m_nLeft) {
        stTextLine* p = m_pCur++;
        --m_nLeft;
        std::memset(static_cast<void*>(p), 0, sizeof *p);
        return p;
    }
    return AllocSlow();
}

bool tdxLineIndex::Append(stTextLine* p)
{
    // Usually p follows the last run's nodes.
    if (!m_bArray && !m_runs.empty() && m_nSize < INT32_MAX) {
        const Run& r = m_runs.back();
        if (r.m_pBase ? p == r.m_pBase + (m_nSize - r.m_nFirst) : !p) {
            ++m_nSize;
            return true;
        }
    }
    return AppendSlow(p);
}

stTextLine* tdxLineIndex::At(int32_t n) const
{
    if (n < 0 || n >= m_nSize)
        return nullptr;
    if (m_bArray)
        return m_array[size_t(n)];
    // Readers go through the lines in order: the run that answered last is tried first.
    const size_t i = m_nLastRun.load(std::memory_order_relaxed);
    if (i < m_runs.size() && n >= m_runs[i].m_nFirst && (i + 1 == m_runs.size() || n < m_runs[i + 1].m_nFirst))
        return m_runs[i].m_pBase ? m_runs[i].m_pBase + (n - m_runs[i].m_nFirst) : nullptr;
    return AtSlow(n);
}

// One row of the aligned view of a slot. The node of the line shown is entry m_nLine of the
// slot's line array (null for a filler row), so the row does not hold it.
// Packed: five bytes in place of eight, two rows for every line of both files.
struct __attribute__((packed)) stDisplayRow {
    int32_t m_nLine;       // 1-based line shown, 0 for a filler row
    uint8_t m_nState;      // RowState
};


// Storage of one slot. Arrays are 1-based.
struct stModelSlot {
    int32_t m_nLineCount = 0;
    uint64_t m_nFileSize = 0;
    int32_t m_nRowCount = 0;
    int32_t m_nEqualCount = 0;
    int32_t m_nIgnoredCount = 0;
    int32_t m_nChangedCount = 0;
    int32_t m_nFillerCount = 0;
    uint8_t m_nNeedsLoad = 1;
    uint8_t m_nBom = 0;
    bool m_bLoadBroken = false;          // the last load stopped or failed: the lines are
                                         // no file's, and no save may write them
    stTextLine* m_pList = nullptr;       // dummy head, null before the first load
    tdxLineIndex m_lines;                // entry n: node of line n, entry 0 the head
    bool m_bLinesIndexed = false;        // m_lines matches the list: no node made or
                                         // freed since it was built
    stDisplayRow* m_pRows = nullptr;     // row count + 2 records
    int32_t m_nRowEntries = 0;
    // The lists of differing and of equal rows, in row order; the position of a row in its
    // list is found in the list itself.
    int32_t* m_pDiffRows = nullptr;      // k-th row in states 1-4
    int32_t m_nDiffEntries = 0;
    int32_t m_nDiffFilled = 0;           // rows in the list
    int32_t* m_pEqualRows = nullptr;     // k-th equal row (state 0 with a line, or 5-7)
    int32_t m_nEqualEntries = 0;
    int32_t m_nEqualFilled = 0;
    int32_t m_nLongestLine = 0;
    int32_t m_nLongestColumns = 0;
    std::unique_ptr<tdxTextPool> m_pTexts;     // texts of the lines loaded last
    std::unique_ptr<tdxTextPool> m_pPrevTexts; // three-way slot 1: the load before,
                                               // which slot 2 may still share
    tdxNodePool m_nodes;                       // the slot's line nodes
};

class CText3ModeResultWrapper {
public:
    CText3ModeResultWrapper(tdxEngineOwner* pOwner, uint32_t bThreeWay);
    ~CText3ModeResultWrapper();
    CText3ModeResultWrapper(const CText3ModeResultWrapper&) = delete;
    CText3ModeResultWrapper& operator=(const CText3ModeResultWrapper&) = delete;

    void SetOptions(uint32_t nOpt1, uint32_t nOpt2, uint32_t nOpt3);
    void CountLines(uint8_t f);
    void MarkNeedsLoad(uint8_t f, bool bForce, const stTextLine* pNode);
    uint8_t NeedsLoad(uint8_t f) const;
    void CountRowState(uint8_t f, uint8_t nState);
    void ClearCounters(int f);                         // -1 for all slots
    void AppendRow(uint8_t f, int32_t& nCursor, int32_t nLine, uint8_t nState);
    int32_t GetDiffRow(uint8_t f, int32_t k) const;
    int32_t GetEqualRow(uint8_t f, int32_t k) const;
    int32_t GetDiffRowIndex(uint8_t f, int32_t nRow) const;
    int32_t GetEqualRowIndex(uint8_t f, int32_t nRow) const;
    int32_t GetLineOfRow(uint8_t f, int32_t nRow);
    uint64_t GetFileSize(uint8_t f) const;
    int32_t GetLineCount(uint8_t f) const;
    int32_t GetRowCount(uint8_t f) const;
    int32_t GetChangedCount(uint8_t f) const;
    int32_t GetFillerCount(uint8_t f) const;
    int32_t GetEqualCount(uint8_t f) const;
    int32_t GetIgnoredCount(uint8_t f) const;
    int32_t GetLongestLine(uint8_t f) const;
    int32_t GetLongestColumns(uint8_t f) const;
    uint8_t HasBom(uint8_t f) const;
    void FreeRows(int f, bool bReload);                // -1 for all slots
    void ClearFile(uint8_t f);
    void BuildLineArray(uint8_t f);
    int AllocRows(uint8_t f, int32_t nRecords);
    void BuildRowIndex(uint8_t f, int32_t nRows);
    void AppendLineNode(uint8_t f, stTextLine* pNode, stTextLine*& pTail);
    stTextLine* GetLineNode(uint8_t f, int32_t n, bool bByLine, uint8_t* pState = nullptr,
                            int32_t* pLine = nullptr, uint8_t* pLast = nullptr);
    void GetLineRecord(uint8_t f, int32_t n, bool bByLine, stTextLine* pBuffer, int32_t* pLine = nullptr);

    // Reads a compared file into slot f: tdxOk when read to its end, else tdxStopped
    // (engine/support/tdxOutcome.h).
    int LoadFile(uint8_t f, CTextFile* pFile);
    // The load of bytes already read: nCode is the file's format code,
    // nFileNumber (1 to 3) names the session path of the step text and
    // strSpoolPath, when not empty, the spool file to use.
    int LoadData(uint8_t f, const uint8_t* pData, uint64_t nSize, uint32_t nCode, int nFileNumber = 0,
                 const wxString& strSpoolPath = wxString());

    // Aligned rows and view build (defined with the view build). BuildView answers
    // tdxNoSession without owner or session record, else 1 when the files differ and 0
    // when they do not; BuildAlignedRows answers tdxOk, tdxOutOfMemory or tdxNoSession.
    int BuildView(tdxResult* pList12, tdxResult* pList23, CTextFile* pFile1, CTextFile* pFile2,
                  CTextFile* pFile3);
    int BuildAlignedRows(tdxResult* pList12, tdxResult* pList23, int32_t& nNoDifference);

    // Model editing and save (defined with the editing operations).
    int GetEditedText(uint8_t f, int32_t n, bool bByLine, char** ppText, uint32_t* pLength);
    void SetLineText(uint8_t f, int32_t n, bool bByLine, bool bPending, char* pText, uint32_t nLength);
    stTextLine* InsertLines(uint8_t f, const stTextLine* pRecord, stTextLine* pAfter, stTextLine*& pTwin);
    stTextLine* RemoveNextLine(uint8_t f, int32_t n, stTextLine* pNode);
    void CopyLines(uint8_t nFrom, uint8_t nTo, bool bCopyTexts,
                   tdxList<std::string, const std::string&>* pStrings);
    void ResetFileState(uint8_t f);
    int BuildThreeWay(int32_t nMargin);
    int SaveFile(CTextFile* pFile, const wchar_t* pPath, uint32_t nCode);

    // Allocation of line nodes and texts, for every operation that makes or
    // drops lines of slot f. Each slot has its own pools, so the loaders of
    // two slots run side by side without a lock. A text or node that is not
    // from a pool was made with array new / new and is freed so.
    stTextLine* NewLineNode(uint8_t f);
    // Frees the node's text (unless bKeepText; slot 2 never frees the texts
    // it shares with slot 1) and extension record, then the node.
    void FreeLineNode(uint8_t f, stTextLine* pNode, bool bKeepText = false);
    char* NewLineText(uint8_t f, size_t nBytes);
    void FreeLineText(uint8_t f, char* pText);
    static void FreeEdit(stByteBuffer*& pEdit);

    tdxEngineOwner* GetOwner() const { return m_pOwner; }
    uint32_t IsThreeWay() const { return m_bThreeWay; }
    uint32_t IsViewBuilt() const { return m_nViewBuilt.load(std::memory_order_acquire); }
    void SetViewBuilt(uint32_t n) { m_nViewBuilt.store(n, std::memory_order_release); }
    uint32_t GetOption(int i) const { return i >= 0 && i < 3 ? m_aOptions[i] : 0; }

    // Read access for the differ and the view build.
    const stModelSlot* GetSlot(uint8_t f) const { return f < 4 ? &m_aSlot[f] : nullptr; }
    stTextLine* GetLineList(uint8_t f) const { return f < 4 ? m_aSlot[f].m_pList : nullptr; }
    stDisplayRow* GetRowArray(uint8_t f) const { return f < 4 ? m_aSlot[f].m_pRows : nullptr; }

protected:
    friend class tdxLineLoader;
    int LoadFrom(uint8_t f, tdxByteSource& src, uint64_t nSize, uint32_t nCode, int nFileNumber,
                 const wxString& strSpoolPath);
    bool HasSession() const;
    // The node a row shows: entry m_nLine of the slot's line array (null for a filler row).
    static stTextLine* RowNode(const stModelSlot& s, const stDisplayRow& row)
    {
        return row.m_nLine >= 1 && row.m_nLine <= s.m_nLineCount ? s.m_lines.At(row.m_nLine) : nullptr;
    }
    void FreeIndexArrays(stModelSlot& s);
    bool OwnsText(uint8_t f, const void* p) const;

    tdxEngineOwner* m_pOwner;
    uint32_t m_bThreeWay;
    std::atomic<uint32_t> m_nViewBuilt{0};
    uint32_t m_aOptions[3] = {0, 0, 0};
    stModelSlot m_aSlot[4];
};
