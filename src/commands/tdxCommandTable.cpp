/*
 * Holds the built-in command table and turns its rows into records the rest of the program can
 * change. LoadCommands walks the rows up to the one with a null IDName and copies each through
 * FromRow, so edits from the command file land on the copies while the table stays constant. One
 * field order, fixed in Field, serves both the joined text that SerializeCommandInfo writes and
 * the reading back in ParseCommandInfo, so a change to it changes both together. FindCommandRow
 * takes the other way in: straight from an IDName to the constant row, with no user changes in it.
 */
#include "commands/tdxCommandTable.h"

#include <wx/crt.h>
#include <wx/tokenzr.h>

#include <unordered_map>

// Help texts left empty say nothing more than the label would.
const stCommandRow g_commandTable[kCommandCount + 1] = {
    {L"Open First", L"ID_FILE_OPEN_FIRST", L"30001", L"Ctrl+L:Ctrl+L:Ctrl+L:Ctrl+L:Cmd+L", L"::::", L"Normal", L"Open first file in compare frame", L"File", L"OpenFirst", L""},
    {L"Open Second", L"ID_FILE_OPEN_SECOND", L"30002", L"Ctrl+O:Ctrl+O:Ctrl+O:Ctrl+O:Cmd+O", L"::::", L"Normal", L"", L"File", L"OpenSecond", L""},
    {L"Open Third", L"ID_FILE_OPEN_THIRD", L"30003", L"Ctrl+R:Ctrl+R:Ctrl+R:Ctrl+R:Cmd+R", L"::::", L"Normal", L"", L"File", L"OpenThird", L""},
    {L"Save As...", L"ID_FILE_SAVE_AS", L"30004", L"", L"::::", L"Normal", L"Save File As a custom name", L"File", L"SaveMergeChanges", L""},
    {L"Close All Files", L"ID_FILE_CLOSE_ALL_FILES", L"30005", L"Alt+Ctrl+F:Alt+Ctrl+F:Alt+Ctrl+F:Alt+Cmd+F", L":::", L"Normal", L"", L"File", L"CloseAllOpened", L"Close All Files"},
    {L"Favorites...", L"ID_FILE_FAVORITES", L"30006", L"", L"", L"Normal", L"", L"File", L"Favorites", L""},
    {L"Save Merged Changes...", L"ID_FILE_SAVE_CHANGES", L"30007", L"Ctrl+S:Ctrl+S:Ctrl+S:Ctrl+S:Cmd+S", L"", L"Normal", L"", L"File", L"SaveMergeChanges", L""},
    {L"Save Result", L"ID_FILE_SAVE_RESULT", L"30008", L"", L"", L"Normal", L"", L"File", L"SaveMergeChanges", L"Save Result..."},
    {L"Print Preview", L"ID_FILE_PRINT_PREVIEW", L"30009", L"", L"", L"Normal", L"Click to Open Print Preview", L"File", L"PrintPreview", L"Pr&int Preview"},
    {L"Print Setup/Configuration...", L"ID_FILE_PRINT_SETUP_CONFIG", L"30010", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Print Result", L"ID_FILE_PRINT_RESULT", L"30011", L"Ctrl+P:Ctrl+P:Ctrl+P:Ctrl+P:Cmd+P", L"", L"Normal", L"Print result of current file", L"File", L"PrintResult", L"&Print Result"},
    {L"Preview First", L"ID_FILE_PREVIEW_FIRST", L"30012", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Preview Second", L"ID_FILE_PREVIEW_SECOND", L"30013", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Preview Third", L"ID_FILE_PREVIEW_THIRD", L"30300", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Print First", L"ID_FILE_PRINT_FIRST", L"30014", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Print Second", L"ID_FILE_PRINT_SECOND", L"30015", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Print Third", L"ID_FILE_PRINT_THIRD", L"30301", L"", L"", L"Normal", L"", L"File", L"", L""},
    {L"Close", L"ID_FILE_CLOSE_ACTIVE_FILE", L"30237", L"", L"", L"Normal", L"", L"File", L"AddressBarClose", L""},
    {L"E&xit", L"ID_FILE_EXIT", L"30016", L"", L"", L"Normal", L"", L"File", L"Exit", L""},
    {L"Find Duplicates", L"ID_FILE_FIND_DUPLICATES", L"34205", L"", L"", L"Normal", L"", L"File", L"FindDuplicate", L"Find Duplicates..."},
    {L"Next Diff", L"ID_EDIT_NEXT_DIFFERENCE", L"30017", L"F3:F3:F3:F3:Shift+N", L"", L"Normal", L"", L"Edit", L"GoToNextDiffernce", L"Go To &Next Difference"},
    {L"Prev Diff", L"ID_EDIT_PREVIOUS_DIFFERENCE", L"30018", L"F4:F4:F4:F4:Shift+P", L"", L"Normal", L"", L"Edit", L"GoToPreviousDifference", L"Go To &Previous Difference"},
    {L"Next Diff Char", L"ID_EDIT_NEXT_DIFFERENCE_CHARACTERS", L"30019", L"F7:F7:F7:F7:Alt+Shift+N", L"", L"Normal", L"", L"Edit", L"GoToNextDiffCharacters", L"Go To Next Difference Characters"},
    {L"Prev Diff Char", L"ID_EDIT_PREVIOUS_DIFFERENCE_CHARACTERS", L"30020", L"Shift+F8:Shift+F8:F8:F8:Alt+Shift+P", L"", L"Normal", L"", L"Edit", L"GoToPreviousDiffCharacters", L"Go To Previous Difference Characters"},
    {L"Edit in Quillon", L"ID_EDIT_EDIT_IN_QUILLON", L"30238", L"", L"", L"Normal", L"", L"Edit", L"ql", L""},
    {L"&Find...", L"ID_EDIT_FIND", L"30021", L"Ctrl+F:Ctrl+F:Ctrl+F:Ctrl+F:Cmd+F", L"", L"Normal", L"", L"Edit", L"Find", L""},
    {L"Go to &Line / Column...", L"ID_EDIT_GO_TO_LINE_COLUMN", L"30022", L"Ctrl+G:Ctrl+G:Ctrl+G:Ctrl+G:Cmd+G", L"", L"Normal", L"", L"Edit", L"GoToLineColumn", L""},
    {L"Cut", L"ID_EDIT_CUT", L"30023", L"Ctrl+X:Ctrl+X:Ctrl+X:Ctrl+X:Cmd+X", L"", L"Normal", L"", L"Edit", L"Cut", L""},
    {L"Copy", L"ID_EDIT_COPY", L"30024", L"Ctrl+C:Ctrl+C:Ctrl+C:Ctrl+C:Cmd+C", L"", L"Normal", L"", L"Edit", L"Copy", L""},
    {L"Copy Frame to Clipboard", L"ID_EDIT_COPY_FRAME_TO_CLIPBOARD", L"30025", L"", L"", L"Normal", L"Copies Entire text in a frame to Clipboard", L"Edit", L"", L""},
    {L"Paste", L"ID_EDIT_PASTE", L"30026", L"Ctrl+V:Ctrl+V:Ctrl+V:Ctrl+V:Cmd+V", L"", L"Normal", L"", L"Edit", L"Paste", L""},
    {L"Delete Selected Line", L"ID_EDIT_DELETE_LINE_SELECTED", L"30027", L"", L"", L"Normal", L"", L"Edit", L"DeleteSelectedLine", L""},
    {L"Delete Selected File(s)/Folder(s)...", L"ID_EDIT_DELETE_FILE_FOLDER_SELECTED", L"30510", L"Alt+Delete:Alt+Delete:Alt+Delete:Alt+Delete:Alt+Delete", L"", L"Normal", L"", L"Edit", L"DeleteSelectedFile", L""},
    {L"Bookmarks...", L"ID_EDIT_BOOKMARKS", L"30028", L"Alt+B:Alt+B:Alt+B:Alt+B:Alt+B", L"", L"Normal", L"", L"Edit", L"Bookmarks", L""},
    {L"Add Bookmark", L"ID_EDIT_ADD_BOOKMARK", L"30029", L"", L"", L"Normal", L"", L"Edit", L"AddBookmark", L""},
    {L"Delete Bookmark", L"ID_EDIT_DELETE_BOOKMARK", L"30030", L"", L"", L"Normal", L"", L"Edit", L"DeleteBookmark", L""},
    {L"P&references...", L"ID_EDIT_PREFERENCES", L"5022", L"", L"", L"Normal", L"", L"Edit", L"Preferences", L""},
    {L"All", L"ID_VIEW_ALL", L"30032", L"", L"", L"Check", L"Shows every thing in Diff", L"View", L"ViewAll", L"&All"},
    {L"Differences", L"ID_VIEW_DIFFERENCES", L"30033", L"Ctrl+D:Ctrl+D:Ctrl+D:Ctrl+D:Cmd+D", L"", L"Check", L"", L"View", L"ViewJustDiffs", L"Just &Differences"},
    {L"Matching", L"ID_VIEW_MATCHING", L"30034", L"Ctrl+M:Ctrl+M:Ctrl+M:Ctrl+M:Cmd+M", L"", L"Check", L"", L"View", L"ViewOnlyMatchings", L"Just &Matching"},
    {L"Center On Difference", L"ID_VIEW_CENTER_ON_DIFFERENCES", L"30035", L"", L"", L"Normal", L"", L"View", L"", L""},
    {L"Show Output Window", L"ID_VIEW_OUTPUT_WINDOW", L"30036", L"Ctrl+Shift+O:Ctrl+Shift+O:Ctrl+Shift+O:Ctrl+Shift+O:Cmd+Shift+O", L"", L"Check", L"", L"View", L"ShowOutputWindow", L""},
    {L"Show Workspace Manager", L"ID_VIEW_WORKSPACE_MANAGER", L"30037", L"", L"", L"Check", L"", L"View", L"ShowWorkspaceWindow", L""},
    {L"Show Line Numbers", L"ID_VIEW_LINE_NUMBERS", L"30038", L"Shift+Ctrl+L:Shift+Ctrl+L:Shift+Ctrl+L:Shift+Ctrl+L:Shift+Cmd+L", L"", L"Check", L"", L"View", L"ShowLineNumbers", L""},
    {L"Show Active Line Window", L"ID_VIEW_ACTIVE_LINE_WINDOW", L"30039", L"", L"", L"Check", L"", L"View", L"ShowActiveLineWindow", L""},
    {L"Show Spaces/Tabs", L"ID_VIEW_SPACES_TABS", L"30040", L"", L"", L"Check", L"", L"View", L"ShowSpacesTabs", L""},
    {L"Show Preview Files", L"ID_VIEW_PREVIEW_FILE", L"30041", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Word Wrap", L"ID_VIEW_TOGGLE_WORD_WRAP", L"30042", L"", L"", L"Check", L"", L"View", L"WordWrap", L"Toggle Word Wrap"},
    {L"Relational Lines Mode", L"ID_VIEW_RELATIONAL_LINES_MODE", L"30043", L"", L"", L"Check", L"Sets relational line mode on off", L"View", L"RelationalLinesMode", L""},
    {L"Synchronize", L"ID_VIEW_SYNCHRONIZE", L"30044", L"", L"", L"Normal", L"", L"View", L"Synchronize", L""},
    {L"Refresh", L"ID_VIEW_REFRESH", L"30045", L"F5:F5:F5:F5:F5", L"", L"Normal", L"", L"View", L"Refresh", L""},
    {L"Toolbar1", L"ID_VIEW_TOOLBAR1", L"30760", L"", L"", L"Check", L"Show or hide the toolbar", L"View", L"", L""},
    {L"", L"ID_VIEW_TOOLBARN", L"30805", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Small Icons", L"ID_VIEW_TOOLBAR_SMALLICONS", L"35100", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Normal Icons", L"ID_VIEW_TOOLBAR_NORMALICONS", L"35101", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Large Icons", L"ID_VIEW_TOOLBAR_LARGEICONS", L"35102", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Extra Large Icons Icons", L"ID_VIEW_TOOLBAR_EXTRALARGEICONS", L"35103", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Icons and Text", L"ID_VIEW_TOOLBAR_ICONSANDTEXT", L"35104", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Icons only", L"ID_VIEW_TOOLBAR_ICONSONLY", L"35105", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Text only", L"ID_VIEW_TOOLBAR_TEXTONLY", L"35106", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Show All Toolbars", L"ID_VIEW_TOOLBAR_SHOWALLTOOLBARS", L"35107", L"", L"", L"Check", L"", L"View", L"", L""},
    {L"Go", L"ID_VIEW_GO", L"30046", L"Ctrl+F5:Ctrl+F5:Ctrl+F5:Ctrl+F5:Cmd+F5", L"", L"Normal", L"Starts diff process", L"View", L"Go", L""},
    {L"Text Mode", L"ID_SESSION_NEW_SESSION_TEXT_MODE", L"30055", L"Ctrl+Shift+T:Ctrl+Shift+T:Ctrl+Shift+T:Ctrl+Shift+T:Cmd+Shift+T", L"", L"Normal", L"", L"Session", L"TextMode", L"Text Mode"},
    {L"3-Way Text", L"ID_SESSION_NEW_SESSION_TEXT_MODE_THREE_WAY", L"30056", L"Ctrl+Alt+3:Ctrl+Alt+3:Ctrl+Alt+3:Ctrl+Alt+3:Cmd+Alt+3", L"", L"Normal", L"", L"Session", L"ThreeWayTextMode", L"3-Way Text Mode"},
    {L"Binary (fast)", L"ID_SESSION_NEW_SESSION_BINARY_FAST", L"30057", L"Ctrl+Shift+B:Ctrl+Shift+B:Ctrl+Shift+B:Ctrl+Shift+B:Cmd+Shift+B", L"", L"Normal", L"", L"Session", L"BinaryMode", L"Binary (fast) Mode"},
    {L"Binary (smart)", L"ID_SESSION_NEW_SESSION_BINARY_SMART", L"30058", L"Ctrl+Shift+Q:Ctrl+Shift+Q:Ctrl+Shift+Q:Ctrl+Shift+Q:Cmd+Shift+Q", L"", L"Normal", L"", L"Session", L"BinarySmartMode", L"Binary (smart) Mode"},
    {L"Folder Mode", L"ID_SESSION_NEW_SESSION_FOLDER", L"30059", L"Ctrl+Shift+K:Ctrl+Shift+K:Ctrl+Shift+K:Ctrl+Shift+K:Cmd+Shift+K", L"", L"Normal", L"", L"Session", L"FolderMode", L"Folder Mode"},
    {L"3-Way Folder", L"ID_SESSION_NEW_SESSION_FOLDER_THREE_WAY", L"30060", L"Alt+Ctrl+Shift+K:Alt+Ctrl+Shift+K:Alt+Ctrl+Shift+K:Alt+Ctrl+Shift+K:Alt+Cmd+Shift+K", L"", L"Normal", L"", L"Session", L"ThreeWayFolderMode", L"3-Way Folder Mode"},
    {L"Folder Sync", L"ID_SESSION_NEW_SESSION_FOLDER_SYNC", L"34202", L"", L"", L"Normal", L"", L"Session", L"FolderSyncMode", L"Folder Synchronization Mode"},
    {L"Text Mode Session", L"ID_SESSION_DEFINE_SESSION_TEXT_MODE", L"30061", L"", L"", L"Normal", L"", L"Session", L"TextMode", L""},
    {L"Binary Mode Session", L"ID_SESSION_DEFINE_SESSION_BINARY_MODE", L"30062", L"", L"", L"Normal", L"", L"Session", L"BinaryMode", L""},
    {L"Binary Smart Mode Session", L"ID_SESSION_DEFINE_SESSION_BINARY_SMART_MODE", L"30063", L"", L"", L"Normal", L"", L"Session", L"BinarySmartMode", L""},
    {L"Folder Mode Session", L"ID_SESSION_DEFINE_SESSION_FOLDER_MODE", L"30064", L"", L"", L"Normal", L"", L"Session", L"FolderMode", L""},
    {L"Folder Synchronization Mode Session", L"ID_SESSION_DEFINE_SESSION_FOLDER_SYNC", L"34201", L"", L"", L"Normal", L"", L"Session", L"FolderSyncMode", L""},
    {L"Save Active Session", L"ID_SESSION_SAVE_ACTIVE_SESSION", L"30065", L"", L"", L"Normal", L"", L"Session", L"SaveSession", L""},
    {L"Group and Save All Sessions", L"ID_SESSION_GROUP_AND_SAVE_ALL", L"30066", L"", L"", L"Normal", L"", L"Session", L"SaveAllSessions", L""},
    {L"Session Properties...", L"ID_SESSION_PROPERTIES", L"30067", L"", L"", L"Normal", L"", L"Session", L"SessionProperties", L""},
    {L"Close Active Session", L"ID_SESSION_CLOSE_ACTIVE_SESSION", L"30068", L"Ctrl+F4:Ctrl+F4:Ctrl+F4:Ctrl+F4:Cmd+F4", L"", L"Normal", L"", L"Session", L"CloseActiveSession", L""},
    {L"Close All Sessions", L"ID_SESSION_CLOSE_ALL_SESSIONS", L"30069", L"", L"", L"Normal", L"", L"Session", L"CloseAllSessions", L""},
    {L"Close All Sessions Except This", L"ID_SESSION_CLOSE_ALL_EXCEPT_THIS", L"30070", L"", L"", L"Normal", L"", L"Session", L"CloseAllAcceptThis", L""},
    {L"Rename", L"ID_SESSION_RENAME_SESSION", L"30071", L"", L"", L"Normal", L"", L"Session", L"Rename", L""},
    {L"Text Mode", L"ID_MODE_TEXT_MODE", L"30075", L"Ctrl+T:Ctrl+T:Ctrl+T:Ctrl+T:Cmd+T", L"", L"Check", L"Converts current mode to  Text Mode Compare session ", L"Mode", L"TextMode", L""},
    {L"3-Way Text Mode", L"ID_MODE_TEXT_MODE_THREE_WAY", L"30076", L"Ctrl+3:Ctrl+3:Ctrl+3:Ctrl+3:Cmd+3", L"", L"Check", L"", L"Mode", L"ThreeWayTextMode", L""},
    {L"Binary (fast) Mode", L"ID_MODE_BINARY_FAST", L"30077", L"Ctrl+B:Ctrl+B:Ctrl+B:Ctrl+B:Cmd+B", L"", L"Check", L"", L"Mode", L"BinaryMode", L""},
    {L"Binary (smart) Mode", L"ID_MODE_BINARY_SMART", L"30078", L"Ctrl+W:Ctrl+W:Ctrl+W:Ctrl+W:Cmd+W", L"", L"Check", L"", L"Mode", L"BinarySmartMode", L""},
    {L"Folder Mode", L"ID_MODE_FOLDER", L"30079", L"Ctrl+K:Ctrl+K:Ctrl+K:Ctrl+K:Cmd+K", L"", L"Check", L"", L"Mode", L"FolderMode", L""},
    {L"3-Way Folder Mode", L"ID_MODE_FOLDER_THREE_WAY", L"30080", L"Alt+Ctrl+K:Alt+Ctrl+K:Alt+Ctrl+K:Alt+Ctrl+K:Alt+Cmd+K", L"", L"Check", L"", L"Mode", L"ThreeWayFolderMode", L""},
    {L"Folder Synchronization Mode", L"ORV_SYNC_FOLDERS_MODE", L"34200", L"", L"", L"Check", L"", L"Mode", L"FolderSyncMode", L""},
    {L"&Color...", L"ID_OPTIONS_COLORS", L"30090", L"", L"", L"Normal", L"", L"Options", L"OptionsColors", L""},
    {L"Set Filter...", L"ID_OPTIONS_SET_FILTER", L"30091", L"", L"", L"Normal", L"", L"Options", L"", L""},
    {L"Compare Column Ranges...", L"ID_OPTIONS_COMPARE_COLUMN_RANGES", L"30092", L"Ctrl+Shift+C:Ctrl+Shift+C:Ctrl+Shift+C:Ctrl+Shift+C:Cmd+Shift+C", L"", L"Normal", L"", L"Options", L"CompareColumnRange", L""},
    {L"Ignore Column Ranges...", L"ID_OPTIONS_IGNORE_COLUMN_RANGES", L"30093", L"Ctrl+Shift+I:Ctrl+Shift+I:Ctrl+Shift+I:Ctrl+Shift+I:Cmd+Shift+I", L"", L"Normal", L"", L"Options", L"IgnoreColumnRange", L""},
    {L"Specify &Extensions...", L"ID_OPTIONS_SPECIFY_EXTENSIONS", L"30094", L"", L"", L"Normal", L"", L"Options", L"", L""},
    {L"&Ignore Blank Lines", L"ID_OPTIONS_FILE_IGNORE_BLANK_LINES", L"30095", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Ignore &Whitespace", L"ID_OPTIONS_FILE_IGNORE_WHITESPACE", L"30096", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"I&gnore Case", L"ID_OPTIONS_FILE_IGNORE_CASE", L"30097", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Ignore &Line Terminators", L"ID_OPTIONS_IGNORE_LINE_TERMINATORS", L"30098", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Decimal Offset", L"ID_OPTIONS_DECIMAL_OFFSET", L"30099", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide same files", L"ID_OPTIONS_HIDE_SAME_FILE", L"30100", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide different files", L"ID_OPTIONS_HIDE_DIFF_FILES", L"30101", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide common files", L"ID_OPTIONS_HIDE_COMM_FILES", L"30102", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide unique files", L"ID_OPTIONS_HIDE_UNIQ_FILES", L"30103", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide same folders", L"ID_OPTIONS_HIDE_SAME_FOLDERS", L"30104", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide different folders", L"ID_OPTIONS_HIDE_DIFF_FOLDERS", L"30105", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide common folders", L"ID_OPTIONS_HIDE_COMM_FOLDERS", L"30106", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Hide unique folders", L"ID_OPTIONS_HIDE_UNIQ_FOLDERS", L"30107", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Mark", L"ID_OPTIONS_MARK", L"34203", L"", L"", L"Normal", L"", L"Options", L"Mark", L""},
    {L"Reset Marked", L"ID_OPTIONS_RESET_MARKED", L"34204", L"", L"", L"Normal", L"", L"Options", L"ResetMark", L""},
    {L"Hide Marked", L"ID_OPTIONS_HIDE_MARKED", L"6911", L"", L"", L"Normal", L"", L"Options", L"HideMark", L""},
    {L"Show Hidden", L"ID_OPTIONS_SHOW_HIDDEN", L"6912", L"", L"", L"Normal", L"", L"Options", L"ShowHidden", L""},
    {L"Ignore Timestamp Differences", L"ID_OPTIONS_IGNORE_TIMESTAMP_DIFFERENCE", L"30108", L"", L"", L"Check", L"", L"Options", L"", L""},
    {L"Line Mode Merge", L"ID_MERGE_LINE_MODE_MERGE", L"30110", L"Ctrl+J:Ctrl+J:Ctrl+J:Ctrl+J:Cmd+J", L"", L"Check", L"", L"Merge", L"LineModeMerge", L""},
    {L"Merge First To Second", L"ID_MERGE_FIRST_TO_SECOND", L"30111", L"Alt+Right:Alt+Right:Alt+Right:Alt+Right:Alt+Right", L"", L"Normal", L"Merge First files diffs to Second", L"Merge", L"MergeFirstToSecond", L""},
    {L"Merge Second To First", L"ID_MERGE_SECOND_TO_FIRST", L"30112", L"Alt+Left:Alt+Left:Alt+Left:Alt+Left:Alt+Left", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirst", L""},
    {L"Merge Second To Third", L"ID_MERGE_SECOND_TO_THIRD", L"30113", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecond", L""},
    {L"Merge Third To Second", L"ID_MERGE_THIRD_TO_SECOND", L"30114", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirst", L""},
    {L"Merge First To Second (Before The Block)", L"ID_MERGE_FIRST_TO_SECOND_BEFORE", L"30115", L"Ctrl+Right:Ctrl+Right:Ctrl+Right:Ctrl+Right:Cmd+Right", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecondBefore", L""},
    {L"Merge First To Second (After The Block)", L"ID_MERGE_FIRST_TO_SECOND_AFTER", L"30116", L"Alt+Ctrl+Right:Alt+Ctrl+Right:Alt+Ctrl+Right:Alt+Ctrl+Right:Alt+Cmd+Right", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecondAfter", L""},
    {L"Merge Second To First (Before The Block)", L"ID_MERGE_SECOND_FIRST_TO_BEFORE", L"30117", L"Ctrl+Left:Ctrl+Left:Ctrl+Left:Ctrl+Left:Cmd+Left", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirstBefore", L""},
    {L"Merge Second To First (After The Block)", L"ID_MERGE_SECOND_FIRST_TO_AFTER", L"30118", L"Alt+Ctrl+Left:Alt+Ctrl+Left:Alt+Ctrl+Left:Alt+Ctrl+Left:Alt+Cmd+Left", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirstAfter", L""},
    {L"Merge Second To Third (Before The Block)", L"ID_MERGE_SECOND_TO_THIRD_BEFORE", L"30119", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecondBefore", L""},
    {L"Merge Second To Third (After The Block)", L"ID_MERGE_SECOND_TO_THIRD_AFTER", L"30120", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecondAfter", L""},
    {L"Merge Third To Second (Before The Block)", L"ID_MERGE_THIRD_TO_SECOND_BEFORE", L"30121", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirstBefore", L""},
    {L"Merge Third To Second (After The Block)", L"ID_MERGE_THIRD_TO_SECOND_AFTER", L"30122", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirstAfter", L""},
    {L"Merge &Undo", L"ID_MERGE_UNDO", L"30123", L"Ctrl+Z:Ctrl+Z:Ctrl+Z:Ctrl+Z:Cmd+Z", L"", L"Normal", L"", L"Merge", L"Undo", L""},
    {L"Undo All Changes", L"ID_MERGE_UNDO_ALL_CHANGES", L"30124", L"", L"", L"Normal", L"", L"Merge", L"UndoAll", L""},
    {L"Prompt On Replace &Newer File", L"ID_MERGE_PROMPT_REPLACEMENT_NEWER_FILE", L"30125", L"", L"", L"Check", L"", L"Merge", L"", L""},
    {L"&Prompt On Merge", L"ID_MERGE_PROMPT_ON_MERGE", L"30126", L"", L"", L"Check", L"Prompts with a dialog when a merge operation is called.", L"Merge", L"", L""},
    {L"Refresh after &Merge", L"ID_MERGE_REFRESH_AFTER_MERGE", L"30127", L"", L"", L"Check", L"", L"Merge", L"", L""},
    {L"Accept All From Left Frame", L"ID_MERGE_ACCEPT_ALL_FROM_LEFT_FRAME", L"30128", L"", L"", L"Normal", L"", L"Merge", L"", L""},
    {L"Accept All from Right Frame", L"ID_MERGE_ACCEPT_ALL_FROM_RIGHT_FRAME", L"30129", L"", L"", L"Normal", L"", L"Merge", L"", L""},
    {L"Merge First To Third", L"ID_MERGE_FIRST_TO_THIRD", L"30242", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecond", L""},
    {L"Merge Third To First", L"ID_MERGE_THIRD_TO_FIRST", L"30243", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirst", L""},
    {L"Accept from First To Second ", L"ID_MERGE_ACCEPT_FROM_FIRST_TO_SECOND", L"30244", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecond", L""},
    {L"Accept from First To Third", L"ID_MERGE_ACCEPT_FROM_FIRST_TO_THIRD", L"30245", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecond", L""},
    {L"Accept from Second To First", L"ID_MERGE_ACCEPT_FROM_SECOND_TO_FIRST", L"30246", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirst", L""},
    {L"Accept from Second To Third", L"ID_MERGE_ACCEPT_FROM_SECOND_TO_THIRD", L"30247", L"", L"", L"Normal", L"", L"Merge", L"MergeFirstToSecond", L""},
    {L"Accept from Third To First", L"ID_MERGE_ACCEPT_FROM_THIRD_TO_FIRST", L"30248", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirst", L""},
    {L"Accept from Third To Second", L"ID_MERGE_ACCEPT_FROM_THIRD_TO_SECOND", L"30249", L"", L"", L"Normal", L"", L"Merge", L"MergeSecondToFirst", L""},
    {L"V&ertical Layout", L"ID_WINDOW_VERTICAL_LAYOUT", L"30135", L"Ctrl+I:Ctrl+I:Ctrl+I:Ctrl+I:Cmd+I", L"", L"Check", L"", L"Window", L"VerticalLayout", L""},
    {L"&Horizontal Layout", L"ID_WINDOW_HORIZONTAL_LAYOUT", L"30136", L"Ctrl+H:Ctrl+H:Ctrl+H:Ctrl+H:Cmd+H", L"", L"Check", L"", L"Window", L"HorizontalLayout", L""},
    {L"3-Way Comparison Vertical Layout", L"ID_WINDOW_3_WAY_VERTICAL_LAYOUT", L"30137", L"Alt+Ctrl+I:Alt+Ctrl+I:Alt+Ctrl+I:Alt+Ctrl+I:Alt+Cmd+I", L"", L"Check", L"", L"Window", L"ThreeWayVertical_png", L""},
    {L"3-Way Comparison Horizontal Layout", L"ID_WINDOW_3_WAY_HORIZONTAL_LAYOUT", L"30138", L"Alt+Ctrl+H:Alt+Ctrl+H:Alt+Ctrl+H:Alt+Ctrl+H:Alt+Cmd+H", L"", L"Check", L"", L"Window", L"ThreeWayHorizontal_png", L""},
    {L"Flip First --- Second", L"ID_WINDOW_FLIP_FRAME_FIRST_SECOND", L"30139", L"", L"", L"Normal", L"", L"Window", L"", L""},
    {L"Flip Second --- Third", L"ID_WINDOW_FLIP_FRAME_SECOND_THIRD", L"30140", L"", L"", L"Normal", L"", L"Window", L"", L""},
    {L"Flip First --- Third", L"ID_WINDOW_FLIP_FRAME_FIRST_THIRD", L"30141", L"", L"", L"Normal", L"", L"Window", L"", L""},
    {L"Next Session Tab", L"ID_WINDOW_NEXT_SESSION_TAB", L"30142", L"Ctrl+Shift+Right:Ctrl+Shift+Right:Ctrl+Shift+Right:Ctrl+Shift+Right:Alt+Cmd+Shift+Right", L"", L"Normal", L"", L"Window", L"NextSessionTab", L""},
    {L"Previous Session Tab", L"ID_WINDOW_PREVIOUS_SESSION_TAB", L"30143", L"Ctrl+Shift+Left:Ctrl+Shift+Left:Ctrl+Shift+Left:Ctrl+Shift+Left:Alt+Cmd+Shift+Left", L"", L"Normal", L"", L"Window", L"PreviousSessionTab", L""},
    {L"Show File in Browser", L"ID_WINDOW_SHOW_FILE_IN_BROWSER", L"30144", L"", L"", L"Normal", L"", L"Window", L"", L""},
    {L"&Synchronized Vertical Scroll", L"ID_WINDOW_SYNCHORNIZED_VERTICAL_SCROLL", L"30145", L"", L"", L"Check", L"", L"Window", L"SyncVerticalScroll", L""},
    {L"S&ynchronized Horizontal Scroll", L"ID_WINDOW_SYNCHORNIZED_HORIZONTAL_SCROLL", L"30146", L"", L"", L"Check", L"", L"Window", L"SyncHorizontalScroll", L""},
    {L"Synchronized &Bottom Scroll", L"ID_WINDOW_SYNCHORNIZED_BOTTOM_SCROLL", L"30147", L"", L"", L"Check", L"", L"Window", L"", L""},
    {L"Index", L"ID_HELP_INDEX", L"30151", L"", L"", L"Normal", L"", L"Help", L"", L""},
    {L"User Forums/Support", L"ID_HELP_USER_FORUMS_SUPPORT", L"30152", L"", L"", L"Normal", L"", L"Help", L"", L""},
    {L"About Tandemix...", L"ID_HELP_ABOUT", L"5014", L"", L"", L"Normal", L"", L"Help", L"About", L""},
    {L"Show Merge Buttons On Splitter", L"ID_NOGRP_SHOW_MERGE_BUTTONS_ON_SPLITTER", L"30225", L"", L"", L"Check", L"", L"Preferences", L"", L""},
    {L"Create and Backup Files", L"ID_NOGRP_CREATE_AND_BACKUP_FILES", L"30226", L"", L"", L"Check", L"", L"Preferences", L"", L""},
    {L"Scaled or Scrollable Maps", L"ID_NOGRP_SCALED_SCROLLABLE", L"30227", L"", L"", L"Normal", L"", L"Preferences", L"", L""},
    {L"Basic (Size and Date Only)", L"ID_NOGRP_BASIC_SIZE_AND_DATE", L"30228", L"", L"", L"Check", L"", L"Folder", L"FolderCompareBasic", L""},
    {L"Full (Byte by Byte) ", L"ID_NOGRP_FULL_FOLDER_COMPARE", L"30229", L"", L"", L"Check", L"", L"Folder", L"FolderCompareByteByByte", L""},
    {L"Folder Smart Compare (Includes Text Compare with Ignore Options) ", L"ID_NOGRP_SMART_FOLDER_COMPARE", L"30235", L"", L"", L"Check", L"", L"Folder", L"FolderSmartMode", L""},
    {L"Parent Directory ", L"ID_NOGRP_PARENT_DIRECTORY", L"30230", L"", L"", L"Normal", L"", L"Folder", L"ParentDirectory", L""},
    {L"Stop Compare ", L"ID_NOGRP_STOP_COMPARE", L"30231", L"", L"", L"Normal", L"", L"Preferences", L"StopCompare", L""},
    {L"Maximize First Pane", L"ID_WINDOW_MAXIMIZE_FIRST_PANE", L"30232", L"", L"", L"Check", L"", L"Window", L"MaximizeFirst", L""},
    {L"Maximize Second Pane", L"ID_WINDOW_MAXIMIZE_SECOND_PANE", L"30233", L"", L"", L"Check", L"", L"Window", L"MaximizeSecond", L""},
    {L"Maximize Third Pane", L"ID_WINDOW_MAXIMIZE_THIRD_PANE", L"30234", L"", L"", L"Check", L"", L"Window", L"MaximizeThird", L""},
    {L"Recursive Compare", L"ID_NOGRP_RECURSIVE_FOLDER_COMPARE", L"30236", L"", L"", L"Check", L"", L"Folder", L"RecursiveFolderCompare", L""},
    {L"Reset Column Width", L"ID_NOGRP_RESET_COLUMN_WIDTH", L"34103", L"", L"", L"Normal", L"", L"Folder", L"ResetColWidth", L""},
    {L"Save Result in Unicode", L"ID_NOGRP_SAVE_RESULT_IN_UNICODE", L"30239", L"", L"", L"Check", L"", L"Preferences", L"Unicode_png", L""},
    {L"Show Progress", L"ID_NOGRP_SHOW_PROGRESS", L"30240", L"", L"", L"Check", L"", L"Preferences", L"GoToLineColumn", L""},
    {L"Folder Compare Symbol", L"ID_NOGRP_FOLDER_COMPARE_SYMBOL", L"34199", L"", L"", L"Normal", L"", L"Folder", L"foldersymbol", L""},
    {L"&Open Remote File...", L"ORV_FTP_OPEN", L"34207", L"", L"", L"Normal", L"", L"File", L"FTP_OPEN", L""},
    {L"Save Remote File &As...", L"ORV_FTP_SAVE", L"34208", L"", L"", L"Normal", L"", L"File", L"FTP_SAVE", L""},
    {L"Account Manager...", L"ORV_FTP_ACCOUNT", L"34209", L"", L"", L"Normal", L"", L"File", L"FTP_MOD_ACC", L""},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// Turns a null column pointer into empty text, so FromRow can copy a row without testing each
// column. The closing row of the table is made of null pointers; the command rows use an empty
// literal for a column with nothing in it, and both come out as the same empty string.
wxString Text(const wchar_t* p)
{
    return p ? wxString(p) : wxString();
}

} // namespace

// Copies the ten columns by name, not by position, so the record's members need not be declared in
// the row's order. The strings are the record's own: LoadCommands puts one copy in the menu map
// and one in the tool map, then replaces the custom shortcut and label there, and the table row
// keeps its values. That is why a second LoadCommands brings the table's values back before it
// reads the file again.
stCommandInfo stCommandInfo::FromRow(const stCommandRow& row)
{
    stCommandInfo info;
    // The fallback label: tdxCommandMaps::MenuItemText shows it only when the custom label is
    // empty. It may hold a "&" menu mnemonic, as "E&xit" does, so code that shows it outside a
    // menu has to strip it, as ClaimerLabel does for the conflict messages.
    info.m_strLabel = Text(row.m_pLabel);
    // The key of the command everywhere: LoadCommands stores the record under it and finds the
    // command a file element means by comparing it with the element's "Name". A changed IDName in
    // the table therefore cuts a user's saved shortcut and label off from the command, since an
    // unknown name in the file is skipped.
    info.m_strIDName = Text(row.m_pIDName);
    // Kept as text so that it goes through the joined form unchanged; NumericId converts it on
    // each call.
    info.m_strID = Text(row.m_pID);
    // One variant per key scheme, 0 to 4, joined by ":". For "Shift+F8:Shift+F8:F8:F8:Alt+Shift+P"
    // SelectShortcut gives "Shift+F8" under scheme 0, "F8" under scheme 2 and "Alt+Shift+P" under
    // scheme 4. An empty list gives no key under any scheme. The "Cmd+" of the last variant is
    // left as it is here; MenuItemText and the key settling turn it into "Ctrl+" when they read
    // it.
    info.m_strDefaultShortcuts = Text(row.m_pDefaultShortcuts);
    // Both "" and "::::" mean no custom key: SelectShortcut returns empty text for every scheme,
    // and the default variant is used. LoadCommands overwrites this list whole with the file's
    // attribute, so variants are not merged one by one with the table's.
    info.m_strCustomShortcuts = Text(row.m_pCustomShortcuts);
    // Copied as plain text, "Normal" or "Check" in the table; nothing here checks it against a
    // list of kinds, so a misspelt one would pass through unnoticed.
    info.m_strKind = Text(row.m_pKind);
    info.m_strHelp = Text(row.m_pHelp);
    // BuildMenuGroupIndex uses this text as its multimap key, so commands are grouped by equal
    // spelling and not by their place in the table. The remote file commands stand at its end, yet
    // they join the other "File" commands because their column holds the same word.
    info.m_strMenu = Text(row.m_pMenu);
    // Not unique, so it cannot serve to find a command: "SaveMergeChanges", for one, stands in the
    // rows of ID_FILE_SAVE_AS, ID_FILE_SAVE_CHANGES and ID_FILE_SAVE_RESULT. It may also be empty.
    info.m_strIconName = Text(row.m_pIconName);
    // When not empty it wins over the label in MenuItemText, and the table itself uses that:
    // ID_EDIT_NEXT_DIFFERENCE has the label "Next Diff" but the menu text "Go To &Next
    // Difference". For a command named in the file, LoadCommands replaces this value with the
    // file's.
    info.m_strCustomLabel = Text(row.m_pCustomLabel);
    return info;
}

// Gives access to a member by its position in the joined text, so the serializer and the parser
// can loop over the fields without naming them. The result refers to the member itself: assigning
// to it changes the record, which is how ParseCommandInfo fills one, and it stays valid only as
// long as the record does.
wxString& stCommandInfo::Field(std::size_t n)
{
    // The order is the format of the joined text: 0 is the label, 1 the IDName, 2 the ID, 7 the
    // menu name, 9 the custom label. Swapping two entries would make text joined earlier read back
    // into the wrong members. kFieldCount must match the ten pointers listed: with a smaller count
    // this does not compile, with a larger one the extra entries are null and the return below
    // would dereference them.
    wxString* fields[kFieldCount] = {&m_strLabel,      &m_strIDName,          &m_strID,
                                     &m_strDefaultShortcuts, &m_strCustomShortcuts, &m_strKind,
                                     &m_strHelp,       &m_strMenu,            &m_strIconName,
                                     &m_strCustomLabel};
    // The macro tests the range in every build, adds an assertion message where assertions are on,
    // and returns the second argument when the test fails. That argument has to be a member of the
    // record, because the function returns a non-const reference and a temporary could not bind to
    // it. A write through a position of 10 or more would thus land in the custom label, so callers
    // keep n below kFieldCount.
    wxCHECK_MSG(n < kFieldCount, m_strCustomLabel, "command record field out of range");
    // The pointer array dies with the call, but what is returned is the member it points to, not
    // an entry of the array.
    return *fields[n];
}

// The read-only form for a const record, which SerializeCommandInfo needs. It shares the other
// overload's order and range check, so there is a single list of fields to maintain.
const wxString& stCommandInfo::Field(std::size_t n) const
{
    // The cast selects the non-const overload; without it the call would resolve to this same
    // function and recurse without end. Removing the const is sound here because the other
    // overload only takes addresses and writes nothing, and the result becomes const again on
    // return. That overload has to stay free of writes for this to hold.
    return const_cast<stCommandInfo*>(this)->Field(n);
}

// Reads the ID column as a decimal number, so "30001" gives 30001. Text with no leading number,
// the empty ID of a default record included, gives 0, so a caller cannot tell a missing ID from a
// literal "0".
int stCommandInfo::NumericId() const
{
    return wxAtoi(m_strID);
}

// Joins the fields in Field order with "|" between them. The row of ID_FILE_FAVORITES becomes
// "Favorites...|ID_FILE_FAVORITES|30006|||Normal||File|Favorites|": nine bars for ten fields, with
// empty fields kept as adjacent bars so that the later ones hold their position. ParseCommandInfo
// gives back an equal record as long as no field contains a bar.
wxString SerializeCommandInfo(const stCommandInfo& info)
{
    wxString text;
    for (std::size_t n = 0; n < stCommandInfo::kFieldCount; ++n) {
        // The bar goes before every field but the first, so the text has no leading bar, and one
        // at its end means that the custom label is empty.
        if (n)
            text += '|';
        // The field is added as it stands, with no escaping. A label "A|B" would read back as two
        // fields, "A" as the label and "B" as the IDName, with everything after it moved one place
        // on. Values a user can type are therefore better kept in records than in this text.
        text += info.Field(n);
    }
    return text;
}

// The reverse of SerializeCommandInfo. Text with fewer than ten fields is accepted: the tokenizer
// gives empty strings once it has run out, so the missing fields at the end come out empty. Empty
// text never enters the loop and gives a default record. Nothing reports malformed input, so a
// caller that needs a real command has to check the IDName itself.
stCommandInfo ParseCommandInfo(const wxString& text)
{
    stCommandInfo info;
    // With a delimiter that is not white space, the tokenizer's default mode returns empty tokens
    // between two bars. The fields depend on this: in "30006|||Normal" the two empty shortcut
    // lists count, and "Normal" reaches position 5. A mode that merges adjacent bars would put it
    // at position 3, among the default shortcuts. Bars at the end of the text yield no tokens,
    // which does no harm, as those fields come out empty anyway.
    wxStringTokenizer tokens(text, "|");
    // Each pass takes a whole group of ten and overwrites all fields, so for longer text the last
    // group decides, as in SelectShortcut. With twelve filled fields the second pass sets the
    // label to the eleventh and the IDName to the twelfth, and empties the other eight.
    while (tokens.HasMoreTokens()) {
        // Runs through all positions even after the tokens have ended, so no field keeps a value
        // from an earlier group.
        for (std::size_t n = 0; n < stCommandInfo::kFieldCount; ++n)
            info.Field(n) = tokens.GetNextToken();
    }
    return info;
}

// Finds the table row of an IDName by exact, case-sensitive comparison, or gives null for an
// unknown name. The row holds the table's values only; for a command with the user's shortcut and
// label laid over it, use tdxCommandMaps::FindMenuCommand or FindToolCommand. The pointer refers
// to the constant table, so it stays valid for the whole run and the caller must not free it.
const stCommandRow* FindCommandRow(const wxString& strIDName)
{
    // Built on the first call and kept, so later calls cost one hash lookup instead of a walk
    // through the table. It needs no refresh because the table is constant. The key is a
    // std::wstring so that names compare by their characters; a plain wchar_t pointer as the key
    // would compare addresses, and no name from outside would match.
    static const std::unordered_map<std::wstring, const stCommandRow*> index = [] {
        std::unordered_map<std::wstring, const stCommandRow*> rows;
        // The null IDName ends the walk, as in LoadCommands, so the closing row must stay last:
        // rows after it would be reached by neither loop. The label is no substitute for this
        // test, since ID_VIEW_TOOLBARN is a real command with an empty one. IDNames also have to
        // be unique: for a repeated one, emplace here would keep the first row, while the
        // assignment in LoadCommands keeps the last, and the two lookups would disagree.
        for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row)
            rows.emplace(row->m_pIDName, row);
        return rows;
    }();
    // Converted to the key type of the index; the name is neither trimmed nor changed in case, so
    // "id_file_exit" finds nothing.
    auto it = index.find(strIDName.ToStdWstring());
    return it == index.end() ? nullptr : it->second;
}
