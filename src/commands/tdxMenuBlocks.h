#pragma once
// MenuConfig.xml read as plain text and cut into one block per top-level menu: the merge
// menu code finds menus by their blocks, and the Merge test asks whether a top-level menu
// is titled Merge. A block is its lines joined by "^"; its head is its start line. The
// blocks come from the document the menu bar is built from (tdxLayoutFiles.h): the
// built-in one when the user's file cannot serve. Reading never reports anything.
#include <wx/string.h>

#include <vector>

struct stLayoutDocument;

// The non-empty lines of a menu file as read (TABs, blanks and a CR kept).
std::vector<wxString> ReadMenuLines(const wxString& strPath);
std::vector<wxString> CutMenuBlocks(const std::vector<wxString>& lines);
// A head without "&amp;" and "&#38;", stripped at both ends.
wxString NormalisedMenuHead(const wxString& strBlock);

bool HasMergeMenuIn(const std::vector<wxString>& blocks);

// Both results, computed once while the main window is built.
struct tdxMenuBlocks {
    std::vector<wxString> m_aMenuBlocks;
    bool m_bMergeMenu = false;

    // Reads the user's menu layout (or the one at the path) as the menu bar builder does.
    void Read(const wxString& strPath = wxString());
    // The same from a layout read already.
    void Read(const stLayoutDocument& layout);
};

bool HasMergeMenu();
void ReadMenuBlocks(std::vector<wxString>& blocks);
// Writes the built-in menus followed by the user's menus that match none of them to
// MenuConfig.xml + "~Tmp0"; false when the user's file has no lines.
bool MergeMenuConfigWithDefault();
