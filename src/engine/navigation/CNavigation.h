#pragma once
// Where the user stands in a text compare, and the Next and Previous
// Difference steps: per pair the rows at which the current difference starts
// on each side, a copy of the controller's view state, the flags that decide
// where the next search starts and the availability flags of the page.
//
// The navigator drives the panes and asks the model and the controller only
// through the narrow interfaces below, so that it runs (and is tested)
// without windows.
#include "engine/model/tdxResult.h"

#include <cstdint>

class tdxEngineOwner;
class ItdxMessages;

// A row-showing pane. Rows are the pane's display rows (0-based); rows
// outside the pane are ignored by it.
class ItdxNavPane {
public:
    virtual ~ItdxNavPane() = default;
    virtual void CenterLine(int32_t row) = 0;
    virtual void EnsureLineVisible(int32_t row, bool center) = 0;
    virtual void RedrawItems(int32_t first, int32_t last) = 0;
    virtual void Invalidate(bool erase) = 0;
    virtual int32_t GetTopIndex() = 0;
    virtual int32_t GetVisibleRowCount() = 0;
    // Walk over the selected rows in ascending order: 0 means none left.
    virtual intptr_t GetFirstSelectedItemPosition() = 0;
    virtual int32_t GetNextSelectedItem(intptr_t& pos) = 0;
};

// The rows of the aligned model (rows 1-based, as the facade answers).
class ItdxNavModel {
public:
    virtual ~ItdxNavModel() = default;
    virtual int32_t GetRowOfLine(uint8_t slot, int32_t line) = 0;
    virtual int32_t GetRowCount(uint8_t slot) = 0;
    virtual uint8_t GetRowState(uint8_t slot, int32_t row) = 0; // 0 past the end
    // The filtered views: k-th differing / equal row, and a row's position there.
    virtual int32_t GetDiffRow(uint8_t slot, int32_t k) = 0;
    virtual int32_t GetEqualRow(uint8_t slot, int32_t k) = 0;
    virtual int32_t GetDiffRowIndex(uint8_t slot, int32_t row) = 0;
    virtual int32_t GetEqualRowIndex(uint8_t slot, int32_t row) = 0;
};

// The text-compare controller of the page, as far as the navigator uses it.
class ItdxNavController {
public:
    virtual ~ItdxNavController() = default;
    virtual ItdxNavModel* GetNavModel() = 0; // null without a model
    virtual bool HasSecondFilePane() = 0;
    // Line-detail pane 1 or 2, the scrollable map of pair 1 or 2; null when absent.
    virtual ItdxNavPane* GetLineDetailPane(int which) = 0;
    virtual ItdxNavPane* GetMapList(int pair) = 0;
    // The file line of the pane's current row (0 for a filler row).
    virtual int32_t GetPaneState(int file) = 0;
    // Makes a display row the pane's current line and moves the view along.
    virtual void SetCurrentLine(int pane, int32_t displayRow) = 0;
    virtual void UpdateMapMarker(int pair, bool repaint) = 0;
    // 0 all rows, 1 differing rows only, 2 matching rows only.
    virtual int GetViewFilter() = 0;
    // The application's "Show Active Line Window" and synchronised scrolling.
    virtual bool ShowActiveLineWindow() = 0;
    virtual bool IsVerticalScrollSynchronised() = 0;
};

class CNavigation {
public:
    explicit CNavigation(tdxEngineOwner* owner);
    virtual ~CNavigation() = default;
    CNavigation(const CNavigation&) = delete;
    CNavigation& operator=(const CNavigation&) = delete;

    // What the navigator reaches beyond the page.
    void SetController(ItdxNavController* controller) { m_pController = controller; }
    void SetMessages(ItdxMessages* messages) { m_pMessages = messages; }
    // The session's block list of the binary compare.
    void SetBlockList(tdxResult* list) { m_pBlockList = list; }

    void ResetViewState();

    // Pair codes 1, 2 and 3; other codes are ignored (getters answer -1).
    void SetDiffStartA(int32_t row, int pair);
    void SetDiffStartB(int32_t row, int pair);
    int32_t GetDiffStartA(int pair) const;
    int32_t GetDiffStartB(int pair) const;
    void SetDiffEndA(int32_t row, int pair);
    void SetDiffEndB(int32_t row, int pair);
    int32_t GetDiffEndA(int pair) const;
    int32_t GetDiffEndB(int pair) const;

    void SetFilePair(int pair) { m_nPair = pair; }
    int GetFilePair() const { return m_nPair; }
    void SetPaneObjects(ItdxNavPane* pane1, ItdxNavPane* pane2, ItdxNavPane* pane3);
    void SetPairResults(tdxResult* list12, tdxResult* list23);
    tdxResult* GetPairResult(int code) const;
    void SetTopLines(int flag1, int flag2, int which);
    void SetPaneWord(int flag);
    int GetPaneWord() const;
    void SetViewMode(int pane) { m_nActivePane = pane; }
    int GetViewMode() const { return m_nActivePane; }
    void SetCaretLine(int32_t row) { m_nCaretLine = row; }
    int32_t GetCaretLine() const { return m_nCaretLine; }
    void SetNavMode(int word) { m_nNavMode = word; }
    int GetNavMode() const { return m_nNavMode; }
    void SetRestartFlag(int flag) { m_nRestart = flag; }
    int GetRestartFlag() const { return m_nRestart; }
    void SetStartFlag(int flag) { m_nBlockStart = flag; }

    void SetCaret(int32_t a, int32_t b);
    void SetAnchor(int32_t a, int32_t b);
    void SetSelection(int32_t a, int32_t b, int32_t c, int32_t d);
    void SetOldSelection(int32_t a, int32_t b, int32_t c, int32_t d);
    void GetCaret(int32_t* a, int32_t* b) const;
    void GetAnchor(int32_t* a, int32_t* b) const;
    void GetSelection(int32_t* a, int32_t* b, int32_t* c, int32_t* d) const;
    void GetOldSelection(int32_t* a, int32_t* b, int32_t* c, int32_t* d) const;

    // Also passed on to the page's availability words.
    void SetNextAvailable(int flag);
    void SetPrevAvailable(int flag);
    int GetNextAvailable() const { return m_nNextAvail; }
    int GetPrevAvailable() const { return m_nPrevAvail; }
    void ResetMarks();
    int32_t GetMarkA() const { return m_nMarkA; }
    int32_t GetMarkB() const { return m_nMarkB; }
    const stDiffHunk& GetCurrentHunk() const { return m_currentHunk; }
    int GetFirstSearch(int pair) const { return pair == 1 || pair == 2 ? m_nFirstSearch[pair - 1] : 0; }
    static int32_t GetDistance(int32_t a, int32_t b) { return a - b; }

    // 1-based start row of one side of a hunk; flag is set when the
    // difference starts on the row after the line.
    int32_t FindRowState(uint8_t slot, int32_t line, int* flag);

    void GoToNextDifference();
    void GoToPreviousDifference();
    void GoToNextBlock();

private:
    struct Sides;
    bool Prepare(Sides& s);
    int32_t ActiveLine(const Sides& s, const stDiffHunk& h) const;
    bool SelectedRow(const Sides& s, bool lowest, int32_t* modelRow);
    // The first hunk after (forward) or at or before the selection or the current line.
    bool PositionedSearch(const Sides& s, bool forward, stDiffHunk* out);
    void SetStartRows(const Sides& s, const stDiffHunk& h, bool next, bool positioned);
    void ShowDifference(const Sides& s);
    void NoNext(tdxResult* list, bool updateFlag);
    void Message(const char* text);
    bool HasSelection(ItdxNavPane* pane);
    // Model rows (0-based) to the pane's display rows and back, through the view filter.
    int32_t ToDisplay(uint8_t slot, int32_t modelRow) const;
    int32_t ToModel(uint8_t slot, int32_t displayRow) const;
    int ViewFilter() const;
    static bool ValidCode(int pair) { return pair >= 1 && pair <= 3; }

    tdxEngineOwner* m_pOwner;
    int32_t m_aOldSelection[4] = {};
    int32_t m_aSelection[4] = {};
    int32_t m_aAnchor[2] = {};
    int32_t m_aCaret[2] = {};
    tdxResult* m_pResult23 = nullptr;
    tdxResult* m_pResult12 = nullptr;
    int m_nNavMode = 1;
    int m_nPair = 1;
    int m_nRestart = 0;
    int m_nPositioned[2] = {0, 0};
    int32_t m_nStartB[4] = {-1, -1, -1, -1}; // by pair code 1..3
    int32_t m_nStartA[4] = {-1, -1, -1, -1};
    int32_t m_nEndB[4] = {-1, -1, -1, -1};
    int32_t m_nEndA[4] = {-1, -1, -1, -1};
    stDiffHunk m_currentHunk {};
    int m_nNextAvail = 0;
    int m_nPrevAvail = 0;
    int m_nBlockStart = 1;
    int m_nFirstSearch[2] = {1, 1};
    int m_nActivePane = 1;
    int32_t m_nCaretLine = -1;
    int32_t m_nMarkA = -1;
    int32_t m_nMarkB = -1;
    ItdxNavPane* m_pPane[3] = {nullptr, nullptr, nullptr};

    ItdxNavController* m_pController = nullptr;
    ItdxMessages* m_pMessages = nullptr;
    tdxResult* m_pBlockList = nullptr;
};
