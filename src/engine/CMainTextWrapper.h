#pragma once
// The single door to the compare model. Every guarded operation first checks that the
// owning page is set, that its model-swap word is 0, that the facade is enabled and that
// a model exists, so that a pane painting on the GUI thread while a worker installs new
// results gets empty answers instead of half-built data.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/diff/CDiffNew.h"
#include "engine/model/TextModel.h"

class tdxEngineOwner;
class tdxResult;
class CTextFile;
struct stDiffTimings;
template <class T, class ARG> class tdxList;

class CMainTextWrapper : public ItdxDiffLines {
public:
    explicit CMainTextWrapper(tdxEngineOwner* pOwner);
    ~CMainTextWrapper() override;
    CMainTextWrapper(const CMainTextWrapper&) = delete;
    CMainTextWrapper& operator=(const CMainTextWrapper&) = delete;

    // Life of the model.
    int CreateModel(uint32_t bThreeWay, uint32_t bDisabled);
    void DeleteModel();
    // Hands the model to the caller, which may free it on another thread.
    std::unique_ptr<CText3ModeResultWrapper> ReleaseModel();
    bool HasModel() const;
    uint32_t IsThreeWay() const;
    void SetOptions(uint32_t nOpt1, uint32_t nOpt2, uint32_t nOpt3);

    // Loading and comparing.
    uint8_t IsFileDirty(uint8_t f) const;
    void MarkFileDirty(uint8_t f);
    int LoadFile(uint8_t f, CTextFile* pFile);
    void CountLines(uint8_t f);
    // Three-way: slot 2 filled from slot 1 (sharing the texts unless bCopyTexts).
    void CopyBlock(uint8_t nFrom, uint8_t nTo, bool bCopyTexts,
                   tdxList<std::string, const std::string&>* pStrings);
    // Applies the slot's pending edits.
    void ResetFileState(uint8_t f);
    void ClearFile(uint8_t f);
    void ClearAll();
    // Compares slot a (side 1) with slot b (side 2) into pResult: tdxDone on success;
    // tdxFailed on failure, with tdxOutOfMemory or tdxStopped (cancelled, unusable) in
    // *pCode when given (engine/support/tdxOutcome.h).
    int CompareFiles(uint8_t a, uint8_t b, tdxResult* pResult, int* pCode = nullptr,
                     stDiffTimings* pTimings = nullptr);
    // Builds the aligned rows; answers the view-built flag (1 when the panes may draw).
    int BuildView(tdxResult* pList12, tdxResult* pList23, CTextFile* pFile1, CTextFile* pFile2,
                  CTextFile* pFile3);
    uint32_t IsViewBuilt() const { return m_nViewBuilt.load(std::memory_order_acquire); }
    // Raised by every view build, so that a reader's cache of row states can tell that the
    // rows it cached are gone.
    uint32_t GetViewCount() const { return m_nViewCount.load(std::memory_order_acquire); }

    // Reading.
    int32_t GetLineCount(uint8_t f) const override;
    int32_t GetRowCount(uint8_t f) const;
    int32_t GetEqualLineCount(uint8_t f) const;
    int32_t GetChangedLineCount(uint8_t f) const;
    int32_t GetDiffRowCount(uint8_t f) const;
    uint64_t GetFileSize(uint8_t f) const;
    int32_t GetMaxLineLength(uint8_t f, bool bColumns) const;
    stTextLine* GetFileLines(uint8_t f) const override;
    uint8_t GetLineState(uint8_t f, int32_t n, bool bByLine) const;
    uint8_t GetLineKind(uint8_t f, int32_t n, bool bByLine) const;
    uint32_t GetLineHunkNumber(uint8_t f, int32_t n, bool bByLine) const;
    uint32_t GetRowOfLine(uint8_t f, int32_t nLine) const;
    const char* GetLineText(uint8_t f, int32_t n, bool bByLine) const;
    uint32_t GetLineLength(uint8_t f, int32_t n, bool bByLine) const;
    int32_t GetLineTabCount(uint8_t f, int32_t n, bool bByLine) const;
    int32_t GetLineOfRow(uint8_t f, int32_t nRow) const;
    int32_t GetDiffRow(uint8_t f, int32_t k) const;
    int32_t GetEqualRow(uint8_t f, int32_t k) const;
    int32_t GetDiffRowIndex(uint8_t f, int32_t nRow) const;
    int32_t GetEqualRowIndex(uint8_t f, int32_t nRow) const;
    stTextLine* GetLineNode(uint8_t f, int32_t n, bool bByLine, int32_t* pLine = nullptr,
                            uint8_t* pLast = nullptr) const;
    stTextLine* GetLineRecord(uint8_t f, int32_t n, bool bByLine) const;

    // Forms that forward to the model's editing operations under the guard.
    int SaveFile(CTextFile* pFile, const wchar_t* pPath, uint32_t nCode);
    int GetEditedLine(uint8_t f, int32_t n, bool bByLine, char** ppText, uint32_t* pLength);
    stTextLine* RemoveNextLine(uint8_t f, int32_t n, stTextLine* pNode);
    int BuildThreeWay(int32_t nMargin);
    stTextLine* InsertLines(uint8_t f, const stTextLine* pRecord, stTextLine* pAfter, stTextLine*& pTwin);
    void SetLineText(uint8_t f, int32_t n, bool bByLine, bool bPending, char* pText, uint32_t nLength);
    // The line-text reader of the second differ: reads nothing.
    int ReadLineText(uint8_t f, int32_t n, char* pBuffer, uint32_t nSize);

    tdxEngineOwner* GetOwner() const { return m_pOwner; }
    // The model for the engine's own operations (differ, navigation); null when the
    // guard fails.
    CText3ModeResultWrapper* GetModel() const { return Usable() ? m_pModel.get() : nullptr; }

private:
    bool Usable() const;
    // Owner, session, enabled and a model, without the model-swap word.
    bool UsableForWorker() const;
    bool ReadRecord(uint8_t f, int32_t n, bool bByLine, stTextLine& out) const;

    std::atomic<uint32_t> m_nDisabled{0};
    tdxEngineOwner* m_pOwner;
    std::atomic<uint32_t> m_nViewBuilt{0};
    std::atomic<uint32_t> m_nViewCount{0};
    std::unique_ptr<CText3ModeResultWrapper> m_pModel;
};
