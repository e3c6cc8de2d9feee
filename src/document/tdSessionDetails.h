#pragma once
// The record of one compare session, owned by its page. It extends the engine's and the
// panes' parts of the record (mode, paths, file-present words, ignore block, job id, tab
// width; map, wrap, line-number and click flags), so they read those fields without a
// call, and adds the rest of the view snapshot, the status
// counters, the modification times, the pane encodings and the owned controller.
//
// GUI thread only, except that a running compare job reads the ignore block and the paths
// (they do not change while the page is busy). The record never holds a cut path: a path
// longer than the field is refused and the old one kept.
#include "engine/EngineHost.h"
#include "panes/tdxPaneHost.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

class CTextModes;
class tdxOptions;
class tdxPageCore;

// Pane encoding codes are 0..7; -1 means none (requested encodings) or unlocked (locks).
constexpr int kNoEncoding = -1;
inline bool IsPaneEncoding(int code) { return code >= 0 && code <= 7; }
// Unicode and Unicode Mac: two bytes a character.
inline bool IsSixteenBitEncoding(int code) { return code == 1 || code == 4; }

class tdSessionDetails : public tdxPaneSessionDetails {
public:
    // Longest path a field holds.
    static constexpr size_t kPathMax = TDX_PATH_CHARS - 1;

    tdSessionDetails(int mode, tdxPageCore* page);
    // The same, then the three path texts (fields 1 and 2 too) and the pane count.
    tdSessionDetails(tdxPageCore* page, const wxString& path1, const wxString& path2, const wxString& path3,
                     int& mode, int paneCount);
    ~tdSessionDetails() override;
    tdSessionDetails(const tdSessionDetails&) = delete;
    tdSessionDetails& operator=(const tdSessionDetails&) = delete;

    void SetCompareMode(int mode) { m_nCompareMode = mode; }
    void SetDefaults();
    // Creates the controller on first use and makes it the current view when none is set.
    void EnsureTextModes();
    CTextModes* GetTextModes() const { return m_pTextModes.get(); }

    // Store a path of file 1, 2 or 3. False, with nothing changed, for a path longer than
    // kPathMax.
    bool SetPath1(const wxString& path);
    bool SetPath2(const wxString& path);
    bool SetPath3(const wxString& path);
    // File 1 or 2: clears the field, then copies the path. Other numbers do nothing and
    // answer true; a path that does not fit is refused (false, field unchanged).
    bool SetPathField(uint8_t file, const wxString& path);
    static bool FitsPathField(const wxString& path) { return path.length() <= kPathMax; }

    // An ignore block emptied (numbers and flags 0, texts empty); null is ignored.
    static void ClearIgnoreRecord(stIgnoreOptions* record);
    // With fill set, the block from the options (the current ones when null), as the page's
    // option load takes it.
    static void FillIgnoreRecord(stIgnoreOptions* record, bool fill, const tdxOptions* options = nullptr);

    // Session text (one line of ";"-separated fields) read back into the record.
    void LoadSessionText(const wxString& text, int mode);
    void ReadSessionText(const wxString& text);
    static int ReadModeFromText(const wxString& text);
    void SetModeFromText(const wxString& text) { m_nCompareMode = ReadModeFromText(text); }

    tdxPageCore* m_pPage;
    CTextModes* m_pCurrentView = nullptr; // borrowed: the owned controller once set

    // Status counters of the last compare: differing blocks, then file-1 lines (twice) and
    // file-2 lines (twice) in those blocks.
    int32_t m_aStatus[5] = {};
    // Modification times (ms) of files 1-3 as last seen: 0 nothing remembered, -1 unreadable.
    int64_t m_aModTime[3] = {-1, -1, -1};
    int32_t m_nHighlightOff = 0;
    int32_t m_aRequestedEncoding[3] = {kNoEncoding, kNoEncoding, kNoEncoding};
    wxString m_strRestore[2];
    int32_t m_nCharCompare = 0;
    int32_t m_nLineModeMerge = 0;
    int32_t m_nPairIncomplete = 1;
    int32_t m_nReportWord = 0;
    int16_t m_aPaneEncoding[3] = {0, 0, 0};
    int32_t m_aEncodingLock[3] = {kNoEncoding, kNoEncoding, kNoEncoding};
    // The encoding in force before a change that a compare may still refuse: the refresh
    // after a refusal reads the file in it again. Cleared once a compare has ended.
    int32_t m_aEncodingBefore[3] = {kNoEncoding, kNoEncoding, kNoEncoding};
    int32_t m_nRestoreMarker = 0;
    wxString m_strSessionId;
    wxString m_strPath[3];
    int32_t m_nPaneCount = 0;
    wxString m_strTitle;
    // Start entry of each pane's open dialog.
    wxString m_strLastOpened[3];

private:
    bool SetPathText(int file, const wxString& path);

    std::unique_ptr<CTextModes> m_pTextModes;
};
