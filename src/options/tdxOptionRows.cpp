// Every option row. Keys are written exactly as the files hold them, blanks at
// the end and misspellings included: changing one loses the stored value.
#include "options/tdxOptionRows.h"

#include <wx/buffer.h>
#include <wx/strconv.h>

#include <iterator>
#include <vector>

// Supplies the table that ties members of tdxOptions to their stored entries, and turns its plain
// defaults into the text that ReadOption expects. Load and Save reach it through the three
// functions at the end: they take the row pointer and count, and ask for each default text by the
// same index. Rows and default texts are built once, on first use, and never change, so an index
// means the same row in both. The list declared here has 14 pairs; the blank in its fourth,
// "#FFFFFF, #000000", passes because SplitPair trims what stands between the colours.
const wchar_t* const g_pszDefaultTextCustomColors =
    L"#FFFFFF,#000000|#DDEBFF,#FF0000|#FFFFAA,#FF0000|#FFFFFF, #000000|#FFEFC6,#840042|"
    L"#FFEFC6,#840042|#DDEBFF,#0000FF|#DDEBFF,#0000FF|#DDEBFF,#0000FF|#D4D0C8,#000000|"
    L"#D4D0C8,#000000|#CEEAD1,#000000|#54D6F1,#000000|#F5F5CB,#000000";
// Four pairs, background before foreground, as SplitPair reads them: "#DDEBFF,#FF0000" gives
// background #DDEBFF and foreground #FF0000. Each colour has to be "#" and six hex digits; a short
// form such as "#FFF" makes SplitPair refuse the pair. In ColourPairs a refused stored pair falls
// back to the default pair at the same index, and a refused default pair to #FFFFFF with #000000.
const wchar_t* const g_pszDefaultTextCustomColorsMevo =
    L"#FFFFFF,#000000|#DDEBFF,#FF0000|#FFFFAA,#FF0000|#FFEFC6,#840042";
// A pair is known by its position alone, since ColourPairs matches the stored and the default list
// index by index. Inserting a pair in the middle would shift the later ones for users whose file
// already holds a list, so a new pair belongs at the end: with four stored and five default pairs,
// the first four come from the file and the fifth from the default.
const wchar_t* const g_pszDefaultBinaryCustomColors =
    L"#FFFFFF,#000000|#DDEBFF,#FF0000|#FFEFC6,#840042|#D4D0C8,#000000";
// Ten pairs. The default list handed to ColourPairs sets the size of its result: against ten
// defaults, a stored list of three is filled up from index 3 on, and an eleventh stored pair is
// ignored. An edit here reaches only files that lack the key. The hex of a comma is 2c, so this
// default differs in letter case from what Save forms, is written at the first Save, and from then
// on the stored list wins.
const wchar_t* const g_pszDefaultFolderCustomColors =
    L"#FFFFFF,#000080|#FFFFFF,#0000FF|#FFEFC6,#840042|#FFFFFF,#FF8040|#FFFFFF,#008201|"
    L"#FFFFFF,#514215|#FFFFFF,#FF0000|#DDEBFF,#0000FF|#D4D0C8,#0000FF|#FFFF55,#0000FF";

namespace {

// The type of the member pointer in a row decides how its value is stored, because Load and Save
// pick the conversion by visiting the variant. Changing a member from int to wxString therefore
// changes the stored text as well: "0" would then be expected as hex, "30". The default is always
// written here in plain form, whatever the type, and DefaultTexts does the encoding.
const std::vector<stOptionRow>& Rows()
{
    // Group and key must be unique within one file, or two members would share an entry and the
    // later row would overwrite the earlier one in Save. "Config Version" in "Settings" is taken:
    // OpenConfigFile resets a file in which it does not hold the expected version. The history
    // lists and their counts are named again in kHistoryPairs, so a key changed here must change
    // there too, and they must stay non-volatile, because WriteConfigFile merges histories only
    // for the user options file.
    static const std::vector<stOptionRow> s_rows = {
        {&tdxOptions::m_bScaledMapOrScrollableMap, false, L"Settings", L"Scaled Map or Scrollable Map", L"true"},
        {&tdxOptions::m_bShowActiveLineWindow, false, L"Settings", L"Show Active Line Window", L"false"},
        {&tdxOptions::m_bIndicateDifferencesInDiffView, false, L"Settings", L"Indicate Differences in Diff View", L"true"},
        {&tdxOptions::m_bShowTabs, false, L"Settings", L"ShowTabs", L"false"},
        {&tdxOptions::m_nTabStopValue, false, L"Settings", L"TabStopValue", L"2"},
        {&tdxOptions::m_bMergeButtonsOnSplitter, false, L"Settings", L"Merge Buttons on Splitter", L"true"},
        {&tdxOptions::m_bUseCharacterToCharacterLineComparison, false, L"Settings", L"Use Character to Character Line Comparison", L"false"},
        {&tdxOptions::m_bShowLineNumbers, false, L"Settings", L"Show Line Numbers", L"true"},
        {&tdxOptions::m_bDisableCharacterHighlighting, false, L"Settings", L"DisableCharacterHighlighting", L"false"},
        {&tdxOptions::m_bTMSDblclkWord, false, L"Settings", L"TMSDblclkWord", L"false"},
        {&tdxOptions::m_bTMSTripleLine, false, L"Settings", L"TMSTripleLine", L"false"},
        {&tdxOptions::m_bDecimalOffset, false, L"Settings", L"DecimalOffset", L"true"},
        {&tdxOptions::m_nFolderComparisonMethod, false, L"FolderComparison", L"FolderComparisonMethod", L"0"},
        {&tdxOptions::m_bTextModeInResult, false, L"FolderComparison", L"TextModeInResult", L"false"},
        {&tdxOptions::m_bFolderCompareRecursiveMode, false, L"FolderComparison", L"FolderCompareRecursiveMode", L"true"},
        {&tdxOptions::m_bForceLoadFilesInTextMode, false, L"FolderComparison", L"ForceLoadFilesInTextMode", L"false"},
        {&tdxOptions::m_bRememberCompareModeForFileExtensions, false, L"FolderComparison", L"RememberCompareModeForFileExtensions", L"true"},
        {&tdxOptions::m_nForceLoadUndetectedFilesInSpecifiedMode, false, L"FolderComparison", L"ForceLoadUndetectedFilesInSpecifiedMode", L"0"},
        {&tdxOptions::m_bIgnoreBlankLinesWhileComparing, false, L"IgnoreOptions", L"Ignore Blank lines while Comparing", L"false"},
        {&tdxOptions::m_bIgnoreWhiteSpacesWhileComparing, false, L"IgnoreOptions", L"Ignore White Spaces while Comparing", L"false"},
        {&tdxOptions::m_bIgnoreCaseWhileComparingText, false, L"IgnoreOptions", L"Ignore Case while comparing Text", L"false"},
        {&tdxOptions::m_bIgnoreLineTerminatorInTextCompare, false, L"IgnoreOptions", L"Ignore Line Terminator In Text Compare", L"false"},
        {&tdxOptions::m_strIgnoreLinesStartingWith, false, L"IgnoreOptions", L"Ignore Lines Starting With a particular text or character", L""},
        {&tdxOptions::m_strIgnoreLinesWhichContain, false, L"IgnoreOptions", L"Ignore Lines which conatin a string", L""},
        {&tdxOptions::m_strIgnoreLinesWhichEndWith, false, L"IgnoreOptions", L"Ignore Lines which ends with a specified string", L""},
        {&tdxOptions::m_nIgnoreFirstLines, false, L"IgnoreOptions", L"Ignore First specified numbers of lines ", L"0"},
        {&tdxOptions::m_nIgnoreLastLines, false, L"IgnoreOptions", L"Ignore Last specified numbers of lines ", L"0"},
        {&tdxOptions::m_strIgnoreFoldersFileTypes, false, L"IgnoreOptions", L"IgnoreFoldersFileTypes", L""},
        {&tdxOptions::m_bIgnoreTimestampDifferences, false, L"IgnoreOptions", L"Ignore Timestamp Differences", L"false"},

        {&tdxOptions::m_strColorSchemeForDiff, false, L"Display", L"Specify Color scheme for Diff", L"0"},
        {&tdxOptions::m_bMarkEmptyLines, false, L"Display", L"Mark Empty Lines", L"true"},
        {&tdxOptions::m_bHighlightActiveFrames, false, L"Display", L"Highlight Active Frames", L"true"},
        {&tdxOptions::m_bMarkMergedBlocks, false, L"Display", L"Mark Merged Blocks", L"true"},
        {&tdxOptions::m_strColorSchemeForBinaryModeCompare, false, L"Display", L"Specify Color scheme for Binary Mode compare", L"0"},
        {&tdxOptions::m_strColorSchemeForFolderDifferences, false, L"Display", L"Specify Color scheme for Folder Differences", L"0"},
        {&tdxOptions::m_bEnableSeparatorsInFolderComparison, false, L"Display", L"Enable Seperators in Folder comparison", L"true"},
        {&tdxOptions::m_bSyncedWidthChanging, false, L"Display", L"Synced withd changing", L"true"},
        {&tdxOptions::m_bAutomaticallyResizeColumns, false, L"Display", L"Automatically resize columns to fit the contents", L"true"},
        {&tdxOptions::m_bShowPreviewFile, false, L"Display", L"Show Preview File", L"false"},
        {&tdxOptions::m_bEnableStripesInComparison, false, L"Display", L"Enable Stripes in Comparison", L"true"},
        {&tdxOptions::m_bShowFileAndFolderIcons, false, L"Display", L"Show File and Folder Icons", L"false"},
        {&tdxOptions::m_bDisplayRootDirectories, false, L"Display", L"Display Root Directories", L"false"},
        {&tdxOptions::m_strDateAndTimeFormat, false, L"Display", L"Set Date and Time Format", L"ddd MMM dd hh:mm:ss yyyy"},
        {&tdxOptions::m_nDateTimeAlignment, false, L"Display", L"Date Time Alignment", L"0"},
        {&tdxOptions::m_bShowProgressWhileComparingFiles, false, L"Layout", L"Show Progress while comparing files", L"true"},
        {&tdxOptions::m_bMoveToFirstDifferenceAfterComparing, false, L"Layout", L"Move the view to First Difference after Comparing", L"false"},
        {&tdxOptions::m_bMoveToNextDifferenceAfterCompare, false, L"Layout", L"Move To Next Difference after compare", L"false"},
        {&tdxOptions::m_bScanOnRefreshOnly, false, L"Layout", L"Scan on refresh only", L"true"},
        {&tdxOptions::m_bShowSessionsTabOnTop, false, L"Layout", L"Show Sessions Tab on the Top", L"true"},
        {&tdxOptions::m_bAlwaysDisplayOutputWindow, false, L"Layout", L"Always Display Output Window", L"true"},
        {&tdxOptions::m_bAppendSummaryToOutputWindow, false, L"Layout", L"Append Summary To Output Window", L"true"},
        {&tdxOptions::m_bShowMessageIfFileIsChangedOutside, false, L"Settings", L"Show Message if file is changed outside", L"false"},
        {&tdxOptions::m_bSaveResultInUnicode, false, L"BackupSave", L"SaveResultinUnicode", L"false"},
        {&tdxOptions::m_bCreateBackupCopyOfFile, false, L"BackupSave", L"Create a backup copy of file", L"false"},
        {&tdxOptions::m_bCreateBackupCopyOfZipArchive, false, L"BackupSave", L"Create a backup copy of Zip Archive", L"false"},
        {&tdxOptions::m_nOutputFormat, false, L"BackupSave", L"Specify Output Formats", L"0"},

        {&tdxOptions::m_strHexFindWhat, true, L"Find/Replace", L"Hex Find What", L""},
        {&tdxOptions::m_bHexFindMatchCase, true, L"Find/Replace", L"Hex Find Match Case", L"false"},
        {&tdxOptions::m_bHexFindAscii, true, L"Find/Replace", L"Hex Find Ascii", L"false"},
        {&tdxOptions::m_bHexFindUseRegex, true, L"Find/Replace", L"Hex Find Use Regex", L"false"},
        {&tdxOptions::m_nHexFindRegexType, true, L"Find/Replace", L"Hex Find Regex Type", L"1"},
        {&tdxOptions::m_strHexReplaceWith, true, L"Find/Replace", L"Hex Replace With", L""},
        {&tdxOptions::m_bHexReplaceMatchCase, true, L"Find/Replace", L"Hex Replace Match Case", L"false"},
        {&tdxOptions::m_bHexReplaceAscii, true, L"Find/Replace", L"Hex Replace Ascii", L"false"},
        {&tdxOptions::m_bHexReplaceUseRegex, true, L"Find/Replace", L"Hex Replace Use Regex", L"false"},
        {&tdxOptions::m_nHexReplaceRegexType, true, L"Find/Replace", L"Hex Replace Regex Type", L"1"},
        {&tdxOptions::m_slHexFindWhatHistory, true, L"Find/Replace", L"Hex Find What History", L""},
        {&tdxOptions::m_slHexReplaceWithHistory, true, L"Find/Replace", L"Hex Replace With History", L""},
        {&tdxOptions::m_strFindWhat, true, L"Find/Replace", L"Find What", L""},
        {&tdxOptions::m_bFindOptionsCollapsed, true, L"Find/Replace", L"Find Options Collapsed", L"true"},
        {&tdxOptions::m_bFindMatchCase, true, L"Find/Replace", L"Find Match Case", L"false"},
        {&tdxOptions::m_bFindWholeWords, true, L"Find/Replace", L"Find Whole Words", L"false"},
        {&tdxOptions::m_bFindUseRegex, true, L"Find/Replace", L"Find Use Regex", L"false"},
        {&tdxOptions::m_nFindRegexType, true, L"Find/Replace", L"Find Regex Type", L"1"},
        {&tdxOptions::m_nFindWhere, true, L"Find/Replace", L"Find Where", L"0"},
        {&tdxOptions::m_slFindWhatHistory, true, L"Find/Replace", L"Find What History", L""},
        {&tdxOptions::m_bFindHighlightAll, true, L"Find/Replace", L"Find Highlight All", L"false"},
        {&tdxOptions::m_bFindListLines, true, L"Find/Replace", L"Find List Lines", L"false"},
        {&tdxOptions::m_bFindColumnSearch, true, L"Find/Replace", L"Find Column Search", L"false"},
        {&tdxOptions::m_strFindColumnFrom, true, L"Find/Replace", L"Find Column From", L""},
        {&tdxOptions::m_strFindColumnTo, true, L"Find/Replace", L"Find Column To", L""},
        {&tdxOptions::m_strReplaceWith, true, L"Find/Replace", L"Replace With", L""},
        {&tdxOptions::m_bReplaceOptionsCollapsed, true, L"Find/Replace", L"Replace Options Collapsed", L"true"},
        {&tdxOptions::m_bReplaceMatchCase, true, L"Find/Replace", L"Replace Match Case", L"false"},
        {&tdxOptions::m_bReplaceWholeWords, true, L"Find/Replace", L"Replace Whole Words", L"false"},
        {&tdxOptions::m_bReplaceUseRegex, true, L"Find/Replace", L"Replace Use Regex", L"false"},
        {&tdxOptions::m_nReplaceRegexType, true, L"Find/Replace", L"Replace Regex Type", L"1"},
        {&tdxOptions::m_nReplaceWhere, true, L"Find/Replace", L"Replace Where", L"0"},
        {&tdxOptions::m_slReplaceWithHistory, true, L"Find/Replace", L"Replace With History", L""},
        {&tdxOptions::m_bReplaceListLines, true, L"Find/Replace", L"Replace List Lines", L"false"},
        {&tdxOptions::m_bReplaceColumnSearch, true, L"Find/Replace", L"Replace Column Search", L"false"},
        {&tdxOptions::m_strReplaceColumnFrom, true, L"Find/Replace", L"Replace Column From", L""},
        {&tdxOptions::m_strReplaceColumnTo, true, L"Find/Replace", L"Replace Column To", L""},
        {&tdxOptions::m_bReplacePreserveCase, true, L"Find/Replace", L"Replace Preserve Case", L"false"},
        {&tdxOptions::m_bReplaceFromTop, true, L"Find/Replace", L"Replace From Top", L"false"},

        {&tdxOptions::m_nLastActiveCfgPage, true, L"Settings", L"LastActiveCfgPage", L"0"},
        {&tdxOptions::m_nLastConfigSubPage, false, L"Settings", L"LastConfigSubPage", L"0"},
        {&tdxOptions::m_nOutWindows, false, L"Settings", L"nOutWindows", L"1"},
        {&tdxOptions::m_bActiveOut, false, L"Settings", L"ActiveOut", L"true"},
        {&tdxOptions::m_rcState, true, L"Settings", L"State", L"-1|-1|900|700"},
        {&tdxOptions::m_nKeyMapMode, false, L"Settings", L"KeyMapMode", L"-1"},
        {&tdxOptions::m_nActiveWorkspacePanel, false, L"Settings", L"Active Workspace Panel", L"0"},
        {&tdxOptions::m_slSessionProperty, false, L"Settings", L"Session Property", L""},
        {&tdxOptions::m_slOpenFilesList, false, L"Files", L"Open Files List", L""},
        {&tdxOptions::m_strFramesPerspective, true, L"Settings", L"FramesPerspective", L""},
        {&tdxOptions::m_strTextFontFace, false, L"Settings", L"TextFontFace", L"DejaVu Serif"},
        {&tdxOptions::m_nTextFontWeight, false, L"Settings", L"TextFontWeight", L"90"},
        {&tdxOptions::m_nTextFontStyle, false, L"Settings", L"TextFontStyle", L"90"},
        {&tdxOptions::m_nTextFontFamily, false, L"Settings", L"TextFontFamily", L"70"},
        {&tdxOptions::m_nTextFontPointSize, false, L"Settings", L"TextFontPointSize", L"10"},
        {&tdxOptions::m_strTextCustomColors, false, L"Settings", L"TextCustomColors", g_pszDefaultTextCustomColors},
        {&tdxOptions::m_strTextCustomColorsMevo, false, L"Settings", L"TextCustomColorsMevo", g_pszDefaultTextCustomColorsMevo},
        {&tdxOptions::m_strBinaryFontFace, false, L"Settings", L"BinaryFontFace", L"DejaVu Serif"},
        {&tdxOptions::m_nBinaryFontWeight, false, L"Settings", L"BinaryFontWeight", L"90"},
        {&tdxOptions::m_nBinaryFontStyle, false, L"Settings", L"BinaryFontStyle", L"90"},
        {&tdxOptions::m_nBinaryFontFamily, false, L"Settings", L"BinaryFontFamily", L"70"},
        {&tdxOptions::m_nBinaryFontPointSize, false, L"Settings", L"BinaryFontPointSize", L"10"},
        {&tdxOptions::m_strBinaryCustomColors, false, L"Settings", L"BinaryCustomColors", g_pszDefaultBinaryCustomColors},
        {&tdxOptions::m_strFolderCustomColors, false, L"Settings", L"FolderCustomColors", g_pszDefaultFolderCustomColors},
        {&tdxOptions::m_slFavoriteFilePaths, false, L"Settings", L"Favorite File Paths", L""},
        {&tdxOptions::m_slFavoriteDirectoryPaths, false, L"Settings", L"Favorite Directory Paths", L""},
        {&tdxOptions::m_nPromptOnMerge, false, L"Settings", L"Prompt on merge", L"1"},
        {&tdxOptions::m_slHistory1, false, L"Settings", L"History File 1 Paths", L""},
        {&tdxOptions::m_slHistory2, false, L"Settings", L"History File 2 Paths", L""},
        {&tdxOptions::m_slHistory3, false, L"Settings", L"History File 3 Paths", L""},
        {&tdxOptions::m_nHistoryFile1PathsCount, false, L"Settings", L"History file 1 paths count", L"0"},
        {&tdxOptions::m_nHistoryFile2PathsCount, false, L"Settings", L"History file 2 paths count", L"0"},
        {&tdxOptions::m_nHistoryFile3PathsCount, false, L"Settings", L"History file 3 paths count", L"0"},
        {&tdxOptions::m_slHistory1_dir, false, L"Settings", L"History Dir 1 Paths", L""},
        {&tdxOptions::m_slHistory2_dir, false, L"Settings", L"History Dir 2 Paths", L""},
        {&tdxOptions::m_slHistory3_dir, false, L"Settings", L"History Dir 3 Paths", L""},
        {&tdxOptions::m_nHistoryDir1PathsCount, false, L"Settings", L"History dir 1 paths count", L"0"},
        {&tdxOptions::m_nHistoryDir2PathsCount, false, L"Settings", L"History dir 2 paths count", L"0"},
        {&tdxOptions::m_nHistoryDir3PathsCount, false, L"Settings", L"History dir 3 paths count", L"0"},

        {&tdxOptions::m_bRestorePrinterSettings, false, L"PrintSettings", L"Restore Printer Settings", L"true"},
        {&tdxOptions::m_nPrinterPaper, false, L"PrintSettings", L"Printer Paper", L"1"},
        {&tdxOptions::m_nPrinterOrientation, false, L"PrintSettings", L"Printer Orientation", L"1"},
        {&tdxOptions::m_nLeftMargin, false, L"PrintSettings", L"Left Margin", L"1"},
        {&tdxOptions::m_nRightMargin, false, L"PrintSettings", L"Right Margin", L"1"},
        {&tdxOptions::m_nTopMargin, false, L"PrintSettings", L"Top Margin", L"1"},
        {&tdxOptions::m_nBottomMargin, false, L"PrintSettings", L"Bottom Margin", L"1"},
        {&tdxOptions::m_nPageHeight, false, L"PrintSettings", L"Page Height", L"1"},
        {&tdxOptions::m_nPageWidth, false, L"PrintSettings", L"Page Width", L"1"},
        {&tdxOptions::m_bVerticalScrollSynch, false, L"Settings", L"VerticalScrollSynch", L"true"},
        {&tdxOptions::m_bHorizontalScrollSynch, false, L"Settings", L"HorizontalScrollSynch", L"true"},
        {&tdxOptions::m_bBottomScrollSynch, false, L"Settings", L"BottomScrollSynch", L"true"},
        {&tdxOptions::m_bResetColumnWidth, false, L"Settings", L"ResetColumnWidth", L"false"},
        {&tdxOptions::m_slTextFileExtensions, false, L"Settings", L"Text File Extensions", L""},
        {&tdxOptions::m_slBinaryFileExtensions, false, L"Settings", L"Binary File Extensions", L""},
        {&tdxOptions::m_bNotShowFileErrorMsgAgain, false, L"Settings", L"NotShowFileErrorMsgAgain", L"false"},
        {&tdxOptions::m_bShowMessageIfFileDoesNotExist, false, L"Settings", L"Show Message if file does not exist", L"true"},
        {&tdxOptions::m_bShowBMSConfirmDialogIfBinarySmartCompare, false, L"Settings", L"Show BMS Confirm Dialog if Binary Smart Compare", L"true"},

        {&tdxOptions::m_bFindDupPath, false, L"FindDuplicate", L"Path", L"true"},
        {&tdxOptions::m_bFindDupSize, false, L"FindDuplicate", L"Size", L"true"},
        {&tdxOptions::m_bFindDupDateCreated, false, L"FindDuplicate", L"Date Created", L"true"},
        {&tdxOptions::m_bFindDupDateModified, false, L"FindDuplicate", L"Date Modified", L"true"},
        {&tdxOptions::m_bFindDupPermission, false, L"FindDuplicate", L"Permission", L"true"},
        {&tdxOptions::m_bFindDupVersion, false, L"FindDuplicate", L"Version", L"true"},
        {&tdxOptions::m_bShowMessageIfRemoveFilesFromFindDuplicates, false, L"FindDuplicate", L"Show Message if remove files from Find Duplicates", L"true"},
        {&tdxOptions::m_slFindDupSearchFolder, false, L"FindDuplicate", L"SearchFolder", L""},
        {&tdxOptions::m_bFindDupFileNameChecked, false, L"FindDuplicate", L"FileNameChecked", L"true"},
        {&tdxOptions::m_bFindDupFileSizeChecked, false, L"FindDuplicate", L"FileSizeChecked", L"false"},
        {&tdxOptions::m_bFindDupFileDateChecked, false, L"FindDuplicate", L"FileDateChecked", L"false"},
        {&tdxOptions::m_bFindDupFileContentChecked, false, L"FindDuplicate", L"FileContentChecked", L"false"},
        {&tdxOptions::m_slFindDupIgnoreList, false, L"FindDuplicate", L"IgnoreList", L""},
        {&tdxOptions::m_slFindDupExcludeList, false, L"FindDuplicate", L"ExcludeList", L""},
        {&tdxOptions::m_slFindDupExcludeFolderList, false, L"FindDuplicate", L"ExcludeFolderList", L""},
        {&tdxOptions::m_bFindDupFileNameIgnoreCaseChecked, false, L"FindDuplicate", L"FileNameIgnoreCaseChecked", L"false"},
        {&tdxOptions::m_bFindDupFileNameIgnoreExtensionChecked, false, L"FindDuplicate", L"FileNameIgnoreExtensionChecked", L"false"},
        {&tdxOptions::m_bFindDupFileMaxSizeChecked, false, L"FindDuplicate", L"FileMaxSizeChecked", L"false"},
        {&tdxOptions::m_bFindDupFileMinSizeChecked, false, L"FindDuplicate", L"FileMinSizeChecked", L"false"},
        {&tdxOptions::m_strFindDupFileMaxSizeValue, false, L"FindDuplicate", L"FileMaxSizeValue", L""},
        {&tdxOptions::m_strFindDupFileMinSizeValue, false, L"FindDuplicate", L"FileMinSizeValue", L""},
        {&tdxOptions::m_strFindDupFileMaxSizeType, false, L"FindDuplicate", L"FileMaxSizeType", L"KB"},
        {&tdxOptions::m_strFindDupFileMinSizeType, false, L"FindDuplicate", L"FileMinSizeType", L"KB"},
        {&tdxOptions::m_bFindDupFileDateCreated, false, L"FindDuplicate", L"FileDateCreated", L"true"},
        {&tdxOptions::m_bFindDupFileDateModified, false, L"FindDuplicate", L"FileDateModified", L"true"},
        {&tdxOptions::m_bFindDupIgnoreZeroBytes, false, L"FindDuplicate", L"IgnoreZeroBytes", L"true"},
        {&tdxOptions::m_bFindDupIgnoreSystemFiles, false, L"FindDuplicate", L"IgnoreSystemFiles", L"true"},
        {&tdxOptions::m_bFindDupIgnoreHiddenFiles, false, L"FindDuplicate", L"IgnoreHiddenFiles", L"true"},
        {&tdxOptions::m_bFindDupIgnoreWindowsFiles, false, L"FindDuplicate", L"IgnoreWindowsFiles", L"true"},
        {&tdxOptions::m_bFindDupIgnoreRecyclebinFiles, false, L"FindDuplicate", L"IgnoreRecyclebinFiles", L"true"},
        {&tdxOptions::m_bFindDupIgnoreSubFolders, false, L"FindDuplicate", L"IgnoreSubFolders", L"false"},
        {&tdxOptions::m_slFDFTPAccountsList, false, L"FindDuplicate", L"FDFTPAccountsList", L""},

        {&tdxOptions::m_bSyncShowLogInOutWnd, false, L"Settings", L"SyncShowLogInOutWnd", L"false"},
        {&tdxOptions::m_bSyncCopyPermissions, false, L"Settings", L"SyncCopyPermissions", L"false"},
        {&tdxOptions::m_bSyncCopyDates, false, L"Settings", L"SyncCopyDates", L"false"},
        {&tdxOptions::m_nSyncChildrenPrompt, false, L"Settings", L"SyncChildrenPrompt", L"1"},
        {&tdxOptions::m_nSyncParentsPrompt, false, L"Settings", L"SyncParentsPrompt", L"1"},
        {&tdxOptions::m_nSyncReSyncPrompt, false, L"Settings", L"SyncReSyncPrompt", L"1"},
        {&tdxOptions::m_strCurrentRules, false, L"Settings", L"CurrentRules", L"IDS_SF_RULE_UPDATE_LR"},
        {&tdxOptions::m_bRelationLinesMode, false, L"Settings", L"RelationLinesMode", L"false"},
        {&tdxOptions::m_bWrapLongLines, false, L"Settings", L"WrapLongLines", L"false"},
        {&tdxOptions::m_bLineModeMerge, false, L"Settings", L"LineModeMerge", L"false"},
        {&tdxOptions::m_nToolbarVersion, false, L"Settings", L"ToolbarVersion", L"0"},
        {&tdxOptions::m_nMenuVersion, false, L"Settings", L"MenuVersion", L"0"},
        {&tdxOptions::m_nCommandsVersion, false, L"Settings", L"CommandsVersion", L"0"},
        {&tdxOptions::m_bVertical3Mode, false, L"Settings", L"Vertical3Mode", L"true"},
        {&tdxOptions::m_bVertical, false, L"Settings", L"Vertical", L"true"},
        {&tdxOptions::m_bBinVertical, false, L"Settings", L"BinVertical", L"true"},
        {&tdxOptions::m_nToolbarMode, false, L"Settings", L"ToolbarMode", L"0"},
        {&tdxOptions::m_bShowPreferencesTree, false, L"Settings", L"Show Preferences Tree", L"false"},
        {&tdxOptions::m_nToolbarDisplayType, false, L"Settings", L"ToolbarDisplayType", L"2"},
        {&tdxOptions::m_bShowOSXToolbar, false, L"Settings", L"Show OSX Toolbar", L"true"},
        {&tdxOptions::m_nFTPShowCRCNSMsg, false, L"Settings", L"FTPShowCRCNSMsg", L"1"},
        {&tdxOptions::m_slFTPAccountsList, false, L"Settings", L"FTPAccountsList", L""},
        {&tdxOptions::m_nFTPExplorer, false, L"Settings", L"FTPExplorer", L"1"},
        {&tdxOptions::m_nFTPShowFTPLog, false, L"Settings", L"FTPShowFTPLog", L"1"},
        {&tdxOptions::m_nFTPUseCRC, false, L"Settings", L"FTPUseCRC", L"1"},
        {&tdxOptions::m_strFindHistory, false, L"Settings", L"FindHistory", L""},
    };
    // The vector is const and never grows after it is built, so references and row pointers taken
    // from it stay valid until static objects are destroyed. Being a local static, it is ready
    // whenever the first caller needs it, whatever order the globals of other source files are
    // initialised in. The colour pointers it copies are constants set up before any code runs.
    return s_rows;
}

// Gives two hex digits for each UTF-8 byte, high half first, with no prefix or separator: "KB"
// becomes "4b42", and the single character U+00E9, two bytes in UTF-8, becomes "c3a9". The result
// is thus twice as long as the byte count, not the character count. Text without characters gives
// text without characters.
wxString LowerHex(const wxString& strText)
{
    // The lower case has an effect. WriteTextIfChanged compares exactly, so "4b42" differs from
    // the "4B42" that Save forms and the entry is written even if the user never touched it. A
    // default without a hex letter, such as "0" with hex "30", stays unwritten while the member is
    // unchanged. With upper-case digits here untouched defaults would no longer be stored, and a
    // later edit of a default would reach those users too.
    static const char s_digits[] = "0123456789abcdef";
    // Kept in a local because the loop reads through its pointer. Depending on how wxWidgets is
    // built, the buffer either owns a converted copy or refers to the string's own storage, so it
    // must not outlive strText, which the caller keeps alive for the whole call.
    const wxScopedCharBuffer utf8 = strText.utf8_str();
    wxString strHex;
    // Bounded by the buffer's length and not by a terminating zero, so a NUL character inside the
    // text is encoded as "00" and does not cut the rest off.
    for (size_t i = 0; i < utf8.length(); ++i) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, and
        // shifting it right by four would give a negative index into the digit table. As unsigned
        // char both halves stay within 0 to 15.
        const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
        // The high half goes first: for 0x4b this adds "4" and the next statement adds "b".
        // Swapping the two would give "b4", which a decoder would take for another byte.
        strHex += s_digits[c >> 4];
        strHex += s_digits[c & 0x0F];
    }
    return strHex;
}

// Builds the encoded defaults in step with Rows(), one text for each row at the same index. They
// are kept as wxString objects so that GetOptionRowDefaultText can hand out references, and so
// that Load and Save, which both walk all the rows, do not encode the defaults again on each walk.
const std::vector<wxString>& DefaultTexts()
{
    // The lambda is called on the spot and fills the whole vector before s_texts is initialised
    // from it, so no caller can see a half-filled list; a second thread arriving during the first
    // call waits for it to finish. This also lets the finished vector be const.
    static const std::vector<wxString> s_texts = [] {
        std::vector<wxString> v;
        // Each pass must add exactly one text. Skipping a row, for instance one with no default,
        // would move every later text down by one and give those options the default of their
        // neighbour.
        for (const stOptionRow& row : Rows()) {
            // Form() is a cast of the variant's index, so this relies on OptionForm listing its
            // values in the order of the alternatives in tdxOptionMember: bool 0, int 1, wxString
            // 2, wxArrayString 3, stWindowState 4. Reordering one without the other would encode
            // the wrong rows.
            const OptionForm form = row.Form();
            // For a missing key ReadOption returns the default, and Load runs it through the same
            // decoder as stored text. String and list rows go through hex decoders, so their
            // defaults must be hex as well; bool, int and window state are parsed as plain text.
            const bool bHex = form == OptionForm::String || form == OptionForm::List;
            // The same characters can end up in two forms: the "0" of "Specify Color scheme for
            // Diff", a wxString member, becomes "30", while the "0" of "FolderComparisonMethod",
            // an int, stays "0". The window state "-1|-1|900|700" also passes unchanged. A list
            // default is encoded as one run and is not split into items first.
            v.push_back(bHex ? LowerHex(row.m_pszDefault) : wxString(row.m_pszDefault));
        }
        return v;
    }();
    // The destructor of tdxOptions saves through these texts and the rows, so tdxOptions::Destroy
    // has to run before static objects are torn down at exit.
    return s_texts;
}

} // namespace

// Points at the first of GetOptionRowCount() rows that lie one after another in memory. The array
// has no end marker, so a walk has to stop at the count. The rows stay owned by this module and
// must not be freed.
const stOptionRow* GetOptionRows()
{
    return Rows().data();
}

// Taken from the table itself, so adding or removing a row needs no second edit. It bounds both
// the pointer from GetOptionRows and the index for GetOptionRowDefaultText.
size_t GetOptionRowCount()
{
    return Rows().size();
}

// The text belongs to the same index in GetOptionRows(), and Load and Save must both pass it on:
// Load decodes it when the key is missing, and Save compares against it to decide whether an entry
// needs writing. The plain m_pszDefault in its place would break both for string and list rows.
const wxString& GetOptionRowDefaultText(size_t nRow)
{
    // The index is not checked, so nRow must be below GetOptionRowCount(); anything else is
    // undefined behaviour. The first call builds the texts, and the reference stays valid
    // afterwards because the vector is never changed.
    return DefaultTexts()[nRow];
}
