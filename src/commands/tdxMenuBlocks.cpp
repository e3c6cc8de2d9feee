#include "commands/tdxMenuBlocks.h"

#include "commands/tdxConfigFiles.h"
#include "resources/tdxBuiltinLayouts.h"

#include <wx/file.h>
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

} // namespace

std::vector<wxString> ReadMenuLines(const wxString& strPath)
{
    wxFile file;
    if (!wxFile::Exists(strPath) || !file.Open(strPath, wxFile::read))
        return {};
    const wxFileOffset length = file.Length();
    if (length < 0)
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0 && file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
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
        if (opened == closed && !strBlock.empty()) {
            blocks.push_back(strBlock);
            strBlock.clear();
            opened = closed = 0;
        }
        // A menu written without items: a block by itself, replacing what was gathered.
        if (opens && strLine.EndsWith("/>")) {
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
        if (NormalisedMenuHead(strBlock).Contains("Label=\"Merge\" "))
            return true;
    }
    return false;
}

void tdxMenuBlocks::Read(const wxString& strPath)
{
    m_aMenuBlocks = CutMenuBlocks(ReadMenuLines(strPath.empty() ? GetMenuConfigPath() : strPath));
    m_bMergeMenu = HasMergeMenuIn(m_aMenuBlocks);
}

bool HasMergeMenu()
{
    return HasMergeMenuIn(CutMenuBlocks(ReadMenuLines(GetMenuConfigPath())));
}

void ReadMenuBlocks(std::vector<wxString>& blocks)
{
    blocks = CutMenuBlocks(ReadMenuLines(GetMenuConfigPath()));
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
