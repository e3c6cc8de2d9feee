#pragma once
// The text-compare controller of one page: the panes of the page, the current pair and
// the active pane, the caret lines, the navigation state, the two hunk lists, the three
// file objects and the facade over the compare model.
//
// Owned by the session record; built without panes (a page without windows, or no page
// at all), in which state every pane operation does nothing. GUI thread only: the compare
// job reaches it only through calls it posts to the GUI thread.
#include "engine/CMainTextWrapper.h"
#include "engine/navigation/CNavigation.h"
#include "engine/file/CTextFile.h"
#include "engine/tdxNavFacadeModel.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxLineTails.h"
#include "panes/tdxPaneHost.h"
#include "engine/model/tdxResult.h"

#include <atomic>
#include <cstdint>
#include <memory>

class tdxPageCore;
class tdSessionDetails;
class ItdxPaneHeader;
class wxWindow;

class CTextModes : public ItdxPaneController, public ItdxColumnController {
public:
    CTextModes(tdxPageCore* page, int threeWay);
    ~CTextModes() override;
    CTextModes(const CTextModes&) = delete;
    CTextModes& operator=(const CTextModes&) = delete;

    tdxPageCore* GetOwnerPage() const { return m_pPage; }
    ItdxComparePage* GetOwner() override;
    CMainTextWrapper* GetFacade() override { return m_pFacade.get(); }
    CMainTextWrapper* GetFacade() const { return m_pFacade.get(); }
    CNavigation* GetNavigation() override { return m_pNavigation.get(); }

    // Which pane is active (1..3) and which pair is current (1 = files 1-2, 2 = 2-3): the
    // recording accessors are the panes' (ItdxPaneController); this activation also
    // scrolls the partner, repaints the strip and publishes the navigation.
    void SetActivePane(int pane, bool markPositioned, bool noScroll, bool fromUser);
    // The panes' form: (pane, positioned, caret line, no scroll, from the user).
    void SetActivePane(int pane, int positioning, int32_t /*caretLine*/, int mapList, int flag) override
    {
        SetActivePane(pane, positioning != 0, mapList != 0, flag != 0);
    }

    // Caret lines (display rows of the current view; -1 none).
    void SetCaretLine(int32_t line, int pane) override;
    int32_t GetCaretLine(int pane) override { return CaretLine(pane); }
    int32_t CaretLine(int pane) const;
    void SetPairPositioned(int value) override;
    int GetPairPositioned() const { return m_nCurrentPair == 2 ? m_nPositioned23 : m_nPositioned12; }
    int GetPairPositioned(int pair) const { return pair == 2 ? m_nPositioned23 : m_nPositioned12; }

    // Current line of a pane (4.110): the row made current, mapped through the view
    // filter; its file line, line kind and the navigation flags follow.
    void SetCurrentLine(int pane, int32_t row, int mapThroughFilter, int mark, int updateNavigation) override;
    using ItdxPaneController::SetCurrentLine;
    bool GoToLine(int line);
    // Makes the first difference of pair 1-2 the current line (in pane 2 for lines only
    // file 2 holds); false without one.
    bool GoToFirstDifference();
    // The next (or previous) row of the active file pane holding a text becomes the
    // current row of both panes, selected and centred; false when none does.
    struct stFindOptions {
        bool backwards = false;
        bool matchCase = false;
        bool wholeWord = false;
    };
    bool FindInPane(const wxString& text, const stFindOptions& options);
    int GetSelectedRow(int pane);
    // Whether a next and a previous difference exist from a file line of a pane; sets the
    // page's two flags.
    void UpdateDiffNavFlags(int pair, int pane, int32_t line, bool includeInserts);
    void UpdateNavFlagsForSelection(bool force);

    bool IsReady(bool full) const;
    bool IsPair12Ready() const;
    void ResetNavigation(int mode, int pair);

    // Files.
    CTextFile* GetFile(int file) const;
    bool IsFileLoaded(int file) const;
    int GetLineCount(int file) const { return file >= 1 && file <= 3 ? m_aLineCount[file - 1] : 0; }
    // Pane headers (address boxes, encoding tools) of panes 1-3; null: none.
    void SetPaneHeader(int pane, ItdxPaneHeader* header);
    ItdxPaneHeader* GetPaneHeader(int pane) const { return pane >= 1 && pane <= 3 ? m_aHeader[pane - 1] : nullptr; }

    // Files and address boxes. Every one refuses while a compare job holds the page
    // (OpenFile only with whileComparing). The requester's window (the page's without one)
    // owns the open dialog and the messages.
    bool OpenFile(int pane, ItdxColumnPage* requester, const wchar_t* path, const stOpenFileOptions& options) override;
    bool CloseFile(int pane, const stCloseFileOptions& options) override;
    // The open dialog for a pane, with the pane's file again as the fallback.
    void ReopenPaneFile(int pane, ItdxComparePage* requester) override;
    // Opens a chosen path, the pane's file again when it is empty.
    bool OpenPathInPane(int pane, ItdxColumnPage* requester, const wchar_t* path);
    // Reloads and compares the session's files; a pane without one takes the path typed
    // in its box unless told not to (a start-up whose box kept a refused path).
    void RefreshAll(bool takeTypedPaths = true);
    // After a compare that could not read a pane's file (still that path): the pane lets go
    // of it, the box keeps it to be mended, it is told with its reason, and the other file
    // is compared alone once the compare's end has been shown.
    void GiveUpUnreadableFile(int pane, const wxString& path, const wxString& reason);
    // Loads every file afresh: the loaded files are closed, their objects and the model
    // go, then the files are put back (paths, loaded flags, address boxes, new objects with
    // their encodings decided again) in empty panes, and compared when asked. Refused
    // (false) while a compare job runs.
    bool ReloadAllFiles(bool compare);
    // From another compare mode to the two-way text compare: each given path fills an empty
    // session path, the model goes, the panes are attached again without reloading, and
    // the session's files are opened (a pane without one is closed) and compared. Refused
    // (false) while a compare job runs.
    bool SwitchToTextCompare(const wxString& path1, const wxString& path2);
    void StartCompareNow(bool start);
    // Each loaded pane's file object over the session's path (made anew when it names
    // another), before a compare reads them.
    void SyncFileObjects();
    void ChangeCodePage(int pane, int code, bool onlyIfChanged);
    void SetPanePath(int pane, const wxString& path);
    int RefreshPathList(int pane, int position, const wxString& path);
    wxString GetPanePathText(int pane) const;
    void UpdateEncodingIcon(int pane);
    bool RecreateFileObject(int pane);
    // The encoding a file is read in: the pane's lock, else the detector's code (6 as 0).
    int DecideEncoding(int pane, CTextFile& file) const;
    // The encoding a pane shows for the code its file is read with: a lock shows itself,
    // a detected code the encoding it stands for.
    int ShownEncoding(int pane, const CTextFile& file, int code) const;

    // Hunk lists of pair 1-2 and 2-3. The compare job exchanges them while the facade is
    // closed; readers on the GUI thread see the old list or the new one, never a torn one.
    tdxResult* GetPairResult() const;
    tdxResult* GetResult(int pair) const
    {
        return (pair == 2 ? m_pResult23 : m_pResult12).load(std::memory_order_acquire);
    }
    // Installs a list for pair 1 or 2 and hands back the old one (the caller frees it).
    tdxResult* ExchangeResult(int pair, tdxResult* list)
    {
        return (pair == 2 ? m_pResult23 : m_pResult12).exchange(list, std::memory_order_acq_rel);
    }

    // After a compare: status counts and text, line counts, the pair's state words, and
    // the panes (when there are panes).
    void RedrawPair();
    // The panes no longer show the last compare (a file opened or closed, a compare that
    // failed or was stopped): its counts, status text, verdict and navigation flags go, so
    // that nothing shows them as current.
    void ForgetResult();
    // A compare left no result: the model goes (the next compare loads every file again)
    // and the panes are emptied, besides ForgetResult.
    void ShowNoResult();
    void UpdateStatusText();
    void UpdateIdenticalState();
    // The panes' share of the redraw: ranges, row counts, columns and repaints.
    void RedrawPanes();
    // Marks the model slots of a pane's file for loading and frees their rows.
    void ClearPaneSlots(int pane);
    // Marks them for loading and keeps their rows until the load replaces them.
    void MarkPaneSlotsDirty(int pane);
    // The horizontal ranges of the file panes and the line-detail bar from the widest line
    // and the panes' widths; a resize keeps the first column shown (limited to the range).
    void SetHorizontalRanges(bool keepPositions);
    // False while the lines' ends are still measured for them, when the event loop is idle.
    bool AreRangesWhole() const { return !m_bRangesPending; }
    void OnPaneSized(CListCtrlText3Ex* pane) override;
    // Pane operations; each does nothing without panes.
    void ClearPaneRows(int pane);
    void RefreshStrip();
    void FocusActivePane();
    void ResetPaneViews(bool keepFilePanes, bool keepLineHidden);
    void RepaintLineDetails();
    // Drops both file panes' selections, centres row - 1 and selects and focuses the row
    // in a file pane.
    void SelectAndCenter(int pane, int32_t row);
    // Starts a compare of the controller's files on a worker (see tdxCompareJob.h).
    void StartCompare(bool reload);

    // Change counters of a pair (0 = the current pair).
    int GetChangeCount(int pair) const;
    void SetChangeCount(int value, int pair);
    int GetMergeCount(int pair) const;
    void SetMergeCount(int value, int pair);
    int GetStateFlags() const;

    // Panes: scrolling, layout and the map.
    void UpdateMapMarker(int pair, bool repaint) override;
    void SyncScroll(int flag) override;
    void ScrollByEvent(int kind, int32_t position, TDScrollBar* bar, int flag) override;
    void RefreshLayout(int recount, int unused, int twice) override;
    void ToggleScaledMap(int relayout) override;
    void RefreshScrollAndPanes(int erase) override;
    void RefreshDiffMap(bool erase);
    // Shows the difference map of pair 1-2 in its form (scaled or scrollable) while both
    // files are compared, hides it otherwise, and records that in the map-shown word.
    void ShowDifferenceMap();
    // Average character width of the file panes' font (7.0 without a measure).
    double AverageCharWidth();
    void RefreshAllPanes();
    void RefreshListPanes(bool noErase);
    // The pane lets go of a file it can no longer read: out of the session and the model,
    // both panes without the last compare, its box keeping the path as refused.
    void LetGoOfFile(int pane, const wxString& path);
    // Attaching the page's panes (the page has built them).
    void AttachFilePanel(bool reload);
    int InitPanes();
    void LayoutColumns();
    bool GetViewRowCounts(int32_t& count1, int32_t& count2, int32_t& count3);
    void SetPaneRowCounts(int32_t count1, int32_t count2);
    // Each is true when it compared again itself (no view was built to lay out).
    bool ShowAllLines() { return SetViewFilter(VIEW_ALL); }
    bool ShowDifferencesOnly() { return SetViewFilter(VIEW_DIFFERENT); }
    bool ShowMatchingOnly() { return SetViewFilter(VIEW_MATCHING); }
    bool SetViewFilter(int filter);
    void KeepLineInView(int oldFilter);
    int32_t FileLineToViewRow(uint8_t slot, int pane, int32_t line, int oldFilter);

    // What the last redraw found of a pair (1 = files 1-2, 2 = 2-3): its files identical,
    // its result shown in the panes.
    bool IsIdentical(int pair) const { return (pair == 2 ? m_nIdentical23 : m_nIdentical12) != 0; }
    bool IsResultShown(int pair) const { return (pair == 2 ? m_nResultShown23 : m_nResultShown12) != 0; }
    // Whether the model is to hold a file (1..3): set when an open of its pane begins,
    // cleared when the file is missing or the pane is closed.
    bool IsFileGivenToModel(int file) const { return file >= 1 && file <= 3 && m_aFileGivenModel[file - 1] != 0; }
    // The pane whose encoding tool was pressed last (1..3): the encoding menu's pane.
    int GetEncodingMenuPane() const { return m_nEncodingMenuPane; }
    void SetEncodingMenuPane(int pane) { m_nEncodingMenuPane = pane; }
    // Where a file pane's (0, 1) or the line-detail panes' (2) text starts in the pane.
    int TextLeftOf(int which) const;

private:
    void ResetPerCompare();
    // Starts a scan of a file's lines for their widths when its text, the font, the tab width
    // or the marks changed since, or the narrowest room asked is narrower than it served.
    void BeginLineTails(int slot, int floor);
    // The first character from which every line of a file that the view shows ends inside
    // the room: for a file pane (slot 0, 1) or a line-detail pane (detail) as each draws;
    // -1 when nothing measures text. `final` is cleared when the deadline came first: the
    // answer is the furthest found so far.
    int32_t FurthestStart(int slot, int room, int32_t visible, bool detail, tdxLineTails::Clock::time_point deadline,
                          bool& final);
    // Forgets the measures of the files' lines, before the lines go.
    void ForgetLineTails();

    // Per-pair words the status pass and the redraw keep.
    int m_nIdentical12 = 0;
    int m_nIdentical23 = 0;
    int m_nMissing12 = 0;
    int m_nMissing23 = 0;
    int m_nResultShown12 = 0;
    int m_nResultShown23 = 0;
    int m_aFileGiven[3] = {1, 1, 1};
    int m_aFileGivenModel[3] = {1, 1, 1};
    int m_aCurrentRow[3] = {-1, -1, -1};
    int m_nAtFirst12 = 0;
    int m_nAtFirst23 = 0;
    int m_nAtLast12 = 0;
    int m_nAtLast23 = 0;
    int m_nSettingUp = 0;
    int m_nCurrentLineMark = 0;
    int m_nEncodingMenuPane = 1;
    int m_nLastHorizontalPos = 0;
    // What each file's lines were scanned for.
    struct stTailKey {
        uint32_t m_nView = 0; // the facade's count of views built: each compare's end, a new text
        const void* m_pHead = nullptr;
        int32_t m_nLines = 0;
        uint64_t m_nSize = 0;
        wxString m_font;
        tdxLineTails::stLook m_look;
        bool operator==(const stTailKey&) const = default;
    };
    stTailKey m_aTailKey[2];
    tdxLineTails m_aLineTails[2];
    tdxGlyphAdvances m_advances;
    // The measures go on when the page's event loop is idle.
    bool m_bRangesPending = false;
    bool m_bIdleBound = false;
    bool m_bIdleSlice = false; // inside one of those turns


    tdxPageCore* m_pPage;
    std::unique_ptr<CMainTextWrapper> m_pFacade;
    std::unique_ptr<CNavigation> m_pNavigation;
    int m_nThreeWay;
    int32_t m_nCaretLine1 = 0;
    int32_t m_nCaretLine2 = 0;
    int m_nPositioned12 = 0;
    int m_nPositioned23 = 0;
    int m_aChangeCount[2][2] = {{0, 0}, {0, 0}}; // [pair 1-2, pair 2-3][change, merge]
    std::unique_ptr<CTextFile> m_aFile[3];
    ItdxPaneHeader* m_aHeader[3] = {nullptr, nullptr, nullptr};
    std::atomic<tdxResult*> m_pResult12{nullptr};
    std::atomic<tdxResult*> m_pResult23{nullptr};
};
