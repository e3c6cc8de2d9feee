/*
 * Handles menu layouts as lines of text rather than as a parsed tree, cutting them into one string
 * per outermost menu, its lines joined by '^'. A block's first piece, the line of its opening tag,
 * identifies the menu in later comparisons. Because matching is textual, the code relies on each
 * tag standing on a line of its own. The merge takes the same blocks apart again to write a
 * combined layout beside the user's file.
 */
#include "commands/tdxMenuBlocks.h"

#include "commands/tdxConfigFiles.h"
#include "commands/tdxLayoutFiles.h"
#include "resources/tdxBuiltinLayouts.h"

#include <wx/tokenzr.h>

namespace {

std::vector<wxString> SplitLines(const wxString& strText)
{
    std::vector<wxString> lines;
    wxStringTokenizer tokens(strText, "\n");
    while (tokens.HasMoreTokens()) {
        wxString strLine = tokens.GetNextToken();
        if (!strLine.empty())
            lines.push_back(strLine);
    }
    return lines;
}

wxString Head(const wxString& strBlock)
{
    return strBlock.BeforeFirst('^');
}

wxString Stripped(wxString strText, const char* pMarker)
{
    strText.Replace(pMarker, "");
    return strText.Strip(wxString::both);
}

std::vector<wxString> DefaultMenuLines()
{
    std::vector<wxString> lines;
    for (const char* line : g_strDefaultMenuConfig)
        lines.emplace_back(wxString::FromUTF8(line));
    return lines;
}

std::vector<wxString> LayoutMenuLines(const stLayoutDocument& layout)
{
    return SplitLines(wxString::FromUTF8(layout.m_strText.data(), layout.m_strText.size()));
}

// The lines of the layout the menu bar is built from.
std::vector<wxString> LayoutMenuLines(const wxString& strPath)
{
    return LayoutMenuLines(ReadLayoutDocument(tdxLayoutKind::MENU, strPath));
}

} // namespace

// Has no fallback to the built-in, unlike LayoutMenuLines: a file that cannot be read, or whose
// bytes are not valid UTF-8, gives an empty list.
std::vector<wxString> ReadMenuLines(const wxString& strPath)
{
    std::string bytes;
    if (ReadRegularFile(strPath, bytes) != tdxFileRead::READ)
        return {};
    return SplitLines(wxString::FromUTF8(bytes.data(), bytes.size()));
}

std::vector<wxString> CutMenuBlocks(const std::vector<wxString>& lines)
{
    std::vector<wxString> blocks;
    wxString strBlock;
    int opened = 0;
    int closed = 0;
    const auto add = [&](const wxString& strLine) {
        strBlock = strBlock.empty() ? strLine : strBlock + "^" + strLine;
    };
    for (const wxString& strLine : lines) {
        // The space after the name keeps the MenuBar tag from counting as a menu.
        const bool opens = strLine.Contains("<Menu ");
        if (opens) {
            add(strLine);
            ++opened;
        } else if (strLine.Contains("</Menu>")) {
            strBlock += "^" + strLine;
            ++closed;
        } else if (strLine.Contains("CommandItem") || strLine.Contains("Separator")) {
            strBlock += "^" + strLine;
        }
        // Equal counts mean the outermost menu has closed. With one submenu, opened and closed run
        // 1/0, 2/0, 2/1, 2/2, and only the last ends the block; a menu still open after the last
        // line is not returned.
        if (opened == closed && !strBlock.empty()) {
            blocks.push_back(strBlock);
            strBlock.clear();
            opened = closed = 0;
        }
        // A menu written without items: a block by itself, replacing what was gathered.
        if (opens && strLine.EndsWith("/>")) {
            // Such a tag has no closing line, so the counts start over; otherwise opened would
            // stay one ahead and the next menus would join this block.
            blocks.push_back(strLine);
            strBlock.clear();
            opened = closed = 0;
        }
    }
    return blocks;
}

wxString NormalisedMenuHead(const wxString& strBlock)
{
    wxString strHead = Head(strBlock);
    strHead.Replace("&amp;", "");
    strHead.Replace("&#38;", "");
    return strHead.Strip(wxString::both);
}

bool HasMergeMenuIn(const std::vector<wxString>& blocks)
{
    for (const wxString& strBlock : blocks) {
        // The space after the quote is part of the match, so a Label directly followed by the
        // tag's end does not count.
        if (NormalisedMenuHead(strBlock).Contains("Label=\"Merge\" "))
            return true;
    }
    return false;
}

void tdxMenuBlocks::Read(const wxString& strPath)
{
    Read(ReadLayoutDocument(tdxLayoutKind::MENU, strPath));
}

void tdxMenuBlocks::Read(const stLayoutDocument& layout)
{
    m_aMenuBlocks = CutMenuBlocks(LayoutMenuLines(layout));
    m_bMergeMenu = HasMergeMenuIn(m_aMenuBlocks);
}

bool HasMergeMenu()
{
    return HasMergeMenuIn(CutMenuBlocks(LayoutMenuLines(wxString())));
}

void ReadMenuBlocks(std::vector<wxString>& blocks)
{
    blocks = CutMenuBlocks(LayoutMenuLines(wxString()));
}

bool MergeMenuConfigWithDefault()
{
    const std::vector<wxString> user = ReadMenuLines(GetMenuConfigPath());
    if (user.empty())
        return false;
    const std::vector<wxString> builtin = DefaultMenuLines();
    const std::vector<wxString> builtinBlocks = CutMenuBlocks(builtin);
    std::vector<wxString> combined = builtinBlocks;
    for (const wxString& strBlock : CutMenuBlocks(user)) {
        // The whole opening line is compared, other attributes included, ignoring case: the user's
        // "&amp;File" and the built-in "&#38;File" both become "File". On a match the built-in
        // block stays and the user's is left out, items and all.
        const wxString strHead = Stripped(Head(strBlock), "&amp;");
        bool matched = false;
        for (const wxString& strDefault : builtinBlocks) {
            if (strHead.IsSameAs(Stripped(Head(strDefault), "&#38;"), false)) {
                matched = true;
                break;
            }
        }
        if (!matched)
            combined.push_back(strBlock);
    }
    // The first line is the user's and the next two are the built-in's, so the built-in table
    // needs at least three entries.
    std::string text = std::string(user[0].utf8_str()) + "\n";
    text += std::string(builtin[1].utf8_str()) + "\n" + std::string(builtin[2].utf8_str()) + "\n";
    for (const wxString& strBlock : combined) {
        wxStringTokenizer pieces(strBlock, "^");
        while (pieces.HasMoreTokens()) {
            const wxString strPiece = pieces.GetNextToken();
            if (!strPiece.empty())
                text += std::string(strPiece.utf8_str()) + "\n";
        }
    }
    text += "</MenuBar>\n</TDX_MENU_TOOL>\n";
    return WriteConfigFile(GetMenuConfigPath() + "~Tmp0", text);
}
