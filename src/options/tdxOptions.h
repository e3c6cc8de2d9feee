#pragma once
// The one options object: every user preference as a public member, kept in the
// user options file and its volatile twin (working state, and what library
// components remember through the global configuration object).
//
// Members are read and written directly. SaveOptionsFiles brings changed members
// into the in-memory configurations and rewrites both files; the destructor
// does the same once more at exit. Another running copy may share the files: a
// rewrite puts on disk what this run changed since it last read or wrote the file,
// over what the file holds at that moment, so neither copy undoes the other's
// choices; the two copies' rewrites take turns under a lock on the folder.
#include "options/tdxValueForms.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <set>
#include <vector>

class wxFileConfig;

// An options file the start could not use: that file's options start from their defaults.
// A file that was read is kept aside first (m_strBackup); one that could not be read is
// left as it is and never written by this run (m_strBackup empty).
struct stOptionsFileProblem {
    wxString m_strPath;
    wxString m_strWhy;
    wxString m_strBackup;
};

// Colour-list defaults: pairs "#RRGGBB,#RRGGBB" joined by "|".
extern const wchar_t* const g_pszDefaultTextCustomColors;
extern const wchar_t* const g_pszDefaultTextCustomColorsMevo;
extern const wchar_t* const g_pszDefaultBinaryCustomColors;
extern const wchar_t* const g_pszDefaultFolderCustomColors;

struct stColourPair {
    wxString m_strBackground; // "#RRGGBB"
    wxString m_strForeground;
};

class tdxOptions {
public:
    // Created on first use; the files are opened and every member loaded then.
    static tdxOptions* Get();
    // Saves, rewrites both files and frees the object (the application's OnExit).
    static void Destroy();

    tdxOptions();
    ~tdxOptions();
    tdxOptions(const tdxOptions&) = delete;
    tdxOptions& operator=(const tdxOptions&) = delete;

    void Load();
    // Writes the members whose stored text differs into the in-memory objects.
    void Save();

    // The volatile flag chooses the file: false the user options file, true the
    // volatile file.
    wxString ReadOption(const wxString& strGroup, const wxString& strKey,
                        const wxString& strDefault, bool bVolatile) const;
    void WriteOption(const wxString& strGroup, const wxString& strKey, const wxString& strValue,
                     bool bVolatile);
    bool DeleteOption(const wxString& strGroup, const wxString& strKey, bool bVolatile);
    // Whether the last Load found a text entry that decodes to nothing (no hex digits, no
    // UTF-8): its member holds the default, and the entry is damaged rather than empty.
    bool IsUndecodedEntry(const wxString& strGroup, const wxString& strKey) const
    {
        return m_undecoded.count(strGroup + "/" + strKey) != 0;
    }
    // Appends the entry names of the group (not its subgroups).
    void EnumerateGroup(const wxString& strGroup, std::vector<wxString>& names, bool bVolatile);
    // Empties one file and gives it the current version entry.
    void ResetConfigFile(bool bVolatile);
    // Save, then rewrite both files through a temporary file each. False when
    // either file could not be written; the old file then stays as it was, and
    // SaveErrors names each file that failed and why.
    bool SaveOptionsFiles();
    // "<file>: <reason>" for each file the last SaveOptionsFiles could not write, the user
    // options file first; empty after one that worked.
    const std::vector<wxString>& SaveErrors() const { return m_saveErrors; }
    // The files the construction could not use, the user options file first.
    const std::vector<stOptionsFileProblem>& OpenProblems() const { return m_openProblems; }

    void ReadBoolOption(bool& bMember, const wxString& strGroup, const wxString& strKey,
                        const wxString& strDefault, bool bVolatile);
    void ReadIntOption(int& nMember, const wxString& strGroup, const wxString& strKey,
                       const wxString& strDefault, bool bVolatile);
    void WriteBoolOption(const bool& bMember, const wxString& strGroup, const wxString& strKey,
                         const wxString& strDefault, bool bVolatile);
    void WriteIntOption(const int& nMember, const wxString& strGroup, const wxString& strKey,
                        const wxString& strDefault, bool bVolatile);

    // Folders of the run; with bAddSeparator a "/" is appended.
    static wxString GetTempFolder(bool bAddSeparator);
    static wxString GetShareFolder(bool bAddSeparator);
    static wxString GetBinFolder(bool bAddSeparator);
    static wxString GetConfigFolder(bool bAddSeparator);

    // Values as their users may rely on them. The files can hold anything, so
    // the readers of these members go through the checks below.
    int UsableTabStopValue() const;      // below 1: the default 2
    int UsableIgnoreFirstLines() const;  // below 0: 0
    int UsableIgnoreLastLines() const;   // below 0: 0
    stWindowState UsableWindowState() const; // non-positive size: 900 x 700
    // The key scheme in force, 0 to 4: the menus, the keys and the Key Mapping page all take
    // this one; -1 (none chosen yet) and any value beyond the five schemes give 0.
    static constexpr int kKeySchemeCount = 5;
    int KeySchemeInForce() const;
    // False while the stored page size is smaller than the paper's real size
    // (the 1 mm defaults): the paper code alone then decides.
    bool HasUsablePageSize(int nPaperWidthMm, int nPaperHeightMm) const;
    // The pairs of a colour list, as many as the default list holds; a pair that
    // is not "#RRGGBB,#RRGGBB" (blanks allowed around the comma) takes the
    // default's pair at its place.
    static std::vector<stColourPair> ColourPairs(const wxString& strList,
                                                 const wxString& strDefaultList);
    // Stored font weight codes 90 normal, 91 light, 92 bold and the weights that
    // fonts are made with (400, 300, 700).
    static int FontWeightFromCode(int nCode);
    static int FontWeightToCode(int nWeight);

    // Start-up of a run that created the configuration folder fills the two
    // file-type lists.
    void ApplyFirstStartFileTypes();

    wxFileConfig* m_pConfig = nullptr;
    wxFileConfig* m_pVolatileConfig = nullptr;
    bool m_bConfigReset = false;

    // The option members in row order: Load and Save walk the same order.

    // Compare view, folder comparison and ignore options.
    bool m_bScaledMapOrScrollableMap; // true: the scrollable map
    bool m_bShowActiveLineWindow;
    bool m_bIndicateDifferencesInDiffView;
    bool m_bShowTabs;
    int m_nTabStopValue; // columns; see UsableTabStopValue
    bool m_bMergeButtonsOnSplitter;
    bool m_bUseCharacterToCharacterLineComparison;
    bool m_bShowLineNumbers;
    bool m_bDisableCharacterHighlighting;
    bool m_bTMSDblclkWord;
    bool m_bTMSTripleLine;
    bool m_bDecimalOffset;
    int m_nFolderComparisonMethod; // 0 basic, 1 full, 2 smart
    bool m_bTextModeInResult;
    bool m_bFolderCompareRecursiveMode;
    bool m_bForceLoadFilesInTextMode;
    bool m_bRememberCompareModeForFileExtensions;
    int m_nForceLoadUndetectedFilesInSpecifiedMode; // 0 off, 1 text, 2 binary
    bool m_bIgnoreBlankLinesWhileComparing;
    bool m_bIgnoreWhiteSpacesWhileComparing;
    bool m_bIgnoreCaseWhileComparingText;
    bool m_bIgnoreLineTerminatorInTextCompare;
    wxString m_strIgnoreLinesStartingWith;
    wxString m_strIgnoreLinesWhichContain;
    wxString m_strIgnoreLinesWhichEndWith;
    int m_nIgnoreFirstLines; // see UsableIgnoreFirstLines
    int m_nIgnoreLastLines; // see UsableIgnoreLastLines
    wxString m_strIgnoreFoldersFileTypes;
    bool m_bIgnoreTimestampDifferences;

    // Display, layout and backup.
    wxString m_strColorSchemeForDiff; // scheme names; "0" names none
    bool m_bMarkEmptyLines;
    bool m_bHighlightActiveFrames;
    bool m_bMarkMergedBlocks;
    wxString m_strColorSchemeForBinaryModeCompare;
    wxString m_strColorSchemeForFolderDifferences;
    bool m_bEnableSeparatorsInFolderComparison;
    bool m_bSyncedWidthChanging;
    bool m_bAutomaticallyResizeColumns;
    bool m_bShowPreviewFile;
    bool m_bEnableStripesInComparison;
    bool m_bShowFileAndFolderIcons;
    bool m_bDisplayRootDirectories;
    wxString m_strDateAndTimeFormat;
    int m_nDateTimeAlignment; // 0 left, 1 centre, 2 right
    bool m_bShowProgressWhileComparingFiles;
    bool m_bMoveToFirstDifferenceAfterComparing;
    bool m_bMoveToNextDifferenceAfterCompare;
    bool m_bScanOnRefreshOnly;
    bool m_bShowSessionsTabOnTop;
    bool m_bAlwaysDisplayOutputWindow;
    bool m_bAppendSummaryToOutputWindow;
    bool m_bShowMessageIfFileIsChangedOutside;
    bool m_bSaveResultInUnicode;
    bool m_bCreateBackupCopyOfFile;
    bool m_bCreateBackupCopyOfZipArchive;
    int m_nOutputFormat; // index in the report's output formats

    // Find/Replace (volatile file).
    wxString m_strHexFindWhat;
    bool m_bHexFindMatchCase;
    bool m_bHexFindAscii;
    bool m_bHexFindUseRegex;
    int m_nHexFindRegexType;
    wxString m_strHexReplaceWith;
    bool m_bHexReplaceMatchCase;
    bool m_bHexReplaceAscii;
    bool m_bHexReplaceUseRegex;
    int m_nHexReplaceRegexType;
    wxArrayString m_slHexFindWhatHistory;
    wxArrayString m_slHexReplaceWithHistory;
    wxString m_strFindWhat;
    bool m_bFindOptionsCollapsed;
    bool m_bFindMatchCase;
    bool m_bFindWholeWords;
    bool m_bFindUseRegex;
    int m_nFindRegexType;
    int m_nFindWhere;
    wxArrayString m_slFindWhatHistory;
    bool m_bFindHighlightAll;
    bool m_bFindListLines;
    bool m_bFindColumnSearch;
    wxString m_strFindColumnFrom;
    wxString m_strFindColumnTo;
    wxString m_strReplaceWith;
    bool m_bReplaceOptionsCollapsed;
    bool m_bReplaceMatchCase;
    bool m_bReplaceWholeWords;
    bool m_bReplaceUseRegex;
    int m_nReplaceRegexType;
    int m_nReplaceWhere;
    wxArrayString m_slReplaceWithHistory;
    bool m_bReplaceListLines;
    bool m_bReplaceColumnSearch;
    wxString m_strReplaceColumnFrom;
    wxString m_strReplaceColumnTo;
    bool m_bReplacePreserveCase;
    bool m_bReplaceFromTop;

    // Window state, fonts, colours, favourites and histories.
    int m_nLastActiveCfgPage;
    int m_nLastConfigSubPage;
    int m_nOutWindows;
    bool m_bActiveOut;
    stWindowState m_rcState; // main window; see UsableWindowState
    int m_nKeyMapMode; // -1 none chosen yet, 0-4 the key schemes
    int m_nActiveWorkspacePanel;
    wxArrayString m_slSessionProperty;
    wxArrayString m_slOpenFilesList;
    wxString m_strFramesPerspective; // the pane layout manager's own text
    wxString m_strTextFontFace;
    int m_nTextFontWeight; // 90/91/92; see FontWeightFromCode
    int m_nTextFontStyle; // 90 upright, 93 italic, 94 slant
    int m_nTextFontFamily; // 70-76 as the library's families
    int m_nTextFontPointSize;
    wxString m_strTextCustomColors;
    wxString m_strTextCustomColorsMevo; // pairs the text view is drawn with
    wxString m_strBinaryFontFace;
    int m_nBinaryFontWeight;
    int m_nBinaryFontStyle;
    int m_nBinaryFontFamily;
    int m_nBinaryFontPointSize;
    wxString m_strBinaryCustomColors;
    wxString m_strFolderCustomColors;
    wxArrayString m_slFavoriteFilePaths;
    wxArrayString m_slFavoriteDirectoryPaths;
    int m_nPromptOnMerge;
    wxArrayString m_slHistory1;
    wxArrayString m_slHistory2;
    wxArrayString m_slHistory3;
    int m_nHistoryFile1PathsCount;
    int m_nHistoryFile2PathsCount;
    int m_nHistoryFile3PathsCount;
    wxArrayString m_slHistory1_dir;
    wxArrayString m_slHistory2_dir;
    wxArrayString m_slHistory3_dir;
    int m_nHistoryDir1PathsCount;
    int m_nHistoryDir2PathsCount;
    int m_nHistoryDir3PathsCount;

    // Printing, scrolling, file types and messages.
    bool m_bRestorePrinterSettings;
    int m_nPrinterPaper; // paper code; 1 Letter
    int m_nPrinterOrientation; // 1 portrait, 2 landscape
    int m_nLeftMargin; // margins and page size in millimetres
    int m_nRightMargin;
    int m_nTopMargin;
    int m_nBottomMargin;
    int m_nPageHeight;
    int m_nPageWidth;
    bool m_bVerticalScrollSynch;
    bool m_bHorizontalScrollSynch;
    bool m_bBottomScrollSynch;
    bool m_bResetColumnWidth;
    wxArrayString m_slTextFileExtensions;
    wxArrayString m_slBinaryFileExtensions;
    bool m_bNotShowFileErrorMsgAgain;
    bool m_bShowMessageIfFileDoesNotExist;
    bool m_bShowBMSConfirmDialogIfBinarySmartCompare;

    // Find duplicates.
    bool m_bFindDupPath;
    bool m_bFindDupSize;
    bool m_bFindDupDateCreated;
    bool m_bFindDupDateModified;
    bool m_bFindDupPermission;
    bool m_bFindDupVersion;
    bool m_bShowMessageIfRemoveFilesFromFindDuplicates;
    wxArrayString m_slFindDupSearchFolder;
    bool m_bFindDupFileNameChecked;
    bool m_bFindDupFileSizeChecked;
    bool m_bFindDupFileDateChecked;
    bool m_bFindDupFileContentChecked;
    wxArrayString m_slFindDupIgnoreList;
    wxArrayString m_slFindDupExcludeList;
    wxArrayString m_slFindDupExcludeFolderList;
    bool m_bFindDupFileNameIgnoreCaseChecked;
    bool m_bFindDupFileNameIgnoreExtensionChecked;
    bool m_bFindDupFileMaxSizeChecked;
    bool m_bFindDupFileMinSizeChecked;
    wxString m_strFindDupFileMaxSizeValue;
    wxString m_strFindDupFileMinSizeValue;
    wxString m_strFindDupFileMaxSizeType;
    wxString m_strFindDupFileMinSizeType;
    bool m_bFindDupFileDateCreated;
    bool m_bFindDupFileDateModified;
    bool m_bFindDupIgnoreZeroBytes;
    bool m_bFindDupIgnoreSystemFiles;
    bool m_bFindDupIgnoreHiddenFiles;
    bool m_bFindDupIgnoreWindowsFiles;
    bool m_bFindDupIgnoreRecyclebinFiles;
    bool m_bFindDupIgnoreSubFolders;
    wxArrayString m_slFDFTPAccountsList;

    // Synchronisation, toolbars and remote.
    bool m_bSyncShowLogInOutWnd;
    bool m_bSyncCopyPermissions;
    bool m_bSyncCopyDates;
    int m_nSyncChildrenPrompt;
    int m_nSyncParentsPrompt;
    int m_nSyncReSyncPrompt;
    wxString m_strCurrentRules;
    bool m_bRelationLinesMode;
    bool m_bWrapLongLines;
    bool m_bLineModeMerge;
    int m_nToolbarVersion;
    int m_nMenuVersion;
    int m_nCommandsVersion;
    bool m_bVertical3Mode;
    bool m_bVertical;
    bool m_bBinVertical;
    int m_nToolbarMode; // 0-3: icons of 16, 24, 32, 48 pixels
    bool m_bShowPreferencesTree;
    int m_nToolbarDisplayType; // 2 icons and text, 1 icons, 0 text
    bool m_bShowOSXToolbar;
    int m_nFTPShowCRCNSMsg;
    wxArrayString m_slFTPAccountsList;
    int m_nFTPExplorer;
    int m_nFTPShowFTPLog;
    int m_nFTPUseCRC;
    wxString m_strFindHistory;

private:
    // Every entry of a configuration: its path from the root (keys as held in memory)
    // and its text as stored, variables not expanded.
    using tdxEntryMap = std::map<wxString, wxString>;
    static tdxEntryMap EntriesOf(wxFileConfig& config);
    // Empty when the file was written, else "<file>: <reason>".
    wxString WriteConfigFile(bool bVolatile);

    std::vector<wxString> m_saveErrors;
    std::vector<stOptionsFileProblem> m_openProblems;
    // A file that could not be read (user, volatile): never written over.
    bool m_bLeftAsItIs[2] = {false, false};
    // What each file (user, volatile) held as this run last read or wrote it (a file reset
    // at the start: what the reset and the first Save put in it). Until the first rewrite,
    // also each file's entries as they were read, before the first Save put them into their
    // stored form (a value in another letter case).
    tdxEntryMap m_baseline[2];
    tdxEntryMap m_asRead[2];
    std::set<wxString> m_undecoded; // "group/key" of IsUndecodedEntry
    wxFileConfig* ConfigOf(bool bVolatile) const;
    wxFileConfig*& ConfigSlot(bool bVolatile);
    void OpenConfigFile(bool bVolatile);
    void WriteTextIfChanged(const wxString& strFormatted, const wxString& strGroup,
                            const wxString& strKey, const wxString& strDefault, bool bVolatile);
};

// The single object; null before the first Get and after Destroy.
extern tdxOptions* g_pOptions;
