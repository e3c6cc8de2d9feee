#include "commands/tdxUserFiles.h"

#include "commands/tdxConfigFiles.h"
#include "options/tdxSystem.h"

#include <wx/intl.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

struct stReplaced {
    wxString m_strPath;
    wxString m_strWhy;
    wxString m_strBackup;
};

struct stUnwritten {
    wxString m_strPath;
    wxString m_strWhy;
};

struct stFindings {
    std::vector<stReplaced> m_replaced;
    std::vector<stUnwritten> m_unwritten;
};

// Why a file must be replaced at start-up; empty when it stays. The file is read and
// parsed once; what was read goes to read, for the readers that come after.
wxString ReplacementReason(const wxString& strPath, const tdxLayoutKind* pKind, int nStored, int nCurrent,
                           stXmlFileRead& read)
{
    wxString why;
    if (CheckXmlFileState(strPath, kXmlFilesVersion, &why, &read) != tdxXmlFileState::CURRENT)
        return why;
    if (pKind)
        if (why = LayoutProblem(*pKind, read.m_doc.get()); !why.empty())
            return why;
    if (nStored != nCurrent)
        return wxString::Format(wxGetTranslation("the settings record another version of it (%d, not %d)"), nStored,
                                nCurrent);
    return wxString();
}

// The writer of a file's built-in form: true when written; else why not in *pWhy.
using tdxWriter = std::function<bool(wxString* pBackup, wxString* pWhy)>;

// Checks one file and replaces it when it cannot stay. For a layout file, the document
// its readers get: the user's as parsed, or the built-in one (also when the write failed).
tdxLayoutPtr Check(const wxString& strPath, const tdxLayoutKind* pKind, int& nStored, int nCurrent,
                   const tdxWriter& write, stFindings& findings)
{
    stXmlFileRead read;
    const wxString why = ReplacementReason(strPath, pKind, nStored, nCurrent, read);
    // The version is recorded whatever happens, so a failed write is not retried at once.
    nStored = nCurrent;
    if (why.empty()) {
        if (!pKind)
            return nullptr;
        auto layout = std::make_shared<stLayoutDocument>();
        layout->m_doc = std::move(read.m_doc);
        layout->m_strText = std::move(read.m_strText);
        return layout;
    }
    wxString backup;
    wxString failure;
    if (write(&backup, &failure)) {
        // A missing file, or one that held the built-in bytes already, leaves no backup.
        if (!backup.empty())
            findings.m_replaced.push_back({strPath, why, backup});
    } else {
        findings.m_unwritten.push_back({strPath, failure});
    }
    return pKind ? std::make_shared<stLayoutDocument>(BuiltInLayoutDocument(*pKind, why)) : nullptr;
}

// What takes the places of the files that could not be written: "menus and keys".
wxString BuiltInParts(const stFindings& findings)
{
    const std::pair<wxString, wxString> parts[] = {{GetMenuConfigPath(), wxGetTranslation("menus")},
                                                    {GetToolConfigPath(), wxGetTranslation("toolbars")},
                                                    {GetCommandsConfigPath(), wxGetTranslation("keys")}};
    std::vector<wxString> names;
    for (const auto& [strPath, strName] : parts)
        if (std::any_of(findings.m_unwritten.begin(), findings.m_unwritten.end(),
                        [&](const stUnwritten& file) { return file.m_strPath == strPath; }))
            names.push_back(strName);
    wxString text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? wxString() : i + 1 == names.size() ? wxGetTranslation(" and ") : wxString(", ")) + names[i];
    return text;
}

// One message for the whole check: what was replaced, and what could not be written.
void Tell(const stFindings& findings, const std::vector<stOptionsFileProblem>& optionsFiles)
{
    wxString text;
    if (!optionsFiles.empty()) {
        text = wxGetTranslation("These settings files could not be used; their options start from the defaults:");
        for (const stOptionsFileProblem& file : optionsFiles)
            text += "\n\n" + ReadableFileName(file.m_strPath) + "\n" +
                    wxString::Format(wxGetTranslation("Why: %s."), file.m_strWhy) + "\n" +
                    (file.m_strBackup.empty()
                         ? wxGetTranslation("It is left as it is: this run writes nothing over it.")
                         : wxString::Format(wxGetTranslation("Your file is kept as %s"),
                                            ReadableFileName(file.m_strBackup)));
    }
    if (!findings.m_replaced.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += wxGetTranslation("These settings files could not be used and were replaced by the built-in ones:");
        for (const stReplaced& file : findings.m_replaced)
            text += "\n\n" + file.m_strPath + "\n" + wxString::Format(wxGetTranslation("Why: %s."), file.m_strWhy) +
                    "\n" + wxString::Format(wxGetTranslation("Your file is kept as %s"), file.m_strBackup);
    }
    if (!findings.m_unwritten.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += wxGetTranslation("Error in writing XML !!!");
        for (const stUnwritten& file : findings.m_unwritten)
            text += "\n\n" + file.m_strPath + ": " + file.m_strWhy;
        text += "\n\n" + wxString::Format(wxGetTranslation("The built-in %s are used instead."), BuiltInParts(findings));
    }
    if (!text.empty())
        ShowCommandMessage(text, wxGetTranslation("Tandemix Mevo"));
}

} // namespace

stStartupLayouts RefreshUserFiles(stUserFileVersions& versions, const std::vector<stOptionsFileProblem>& optionsFiles)
{
    stFindings findings;
    stStartupLayouts layouts;
    const tdxLayoutKind menu = tdxLayoutKind::MENU;
    const tdxLayoutKind tool = tdxLayoutKind::TOOL;
    Check(GetCommandsConfigPath(), nullptr, versions.m_nCommands, kCommandsFileVersion,
          [](wxString* pBackup, wxString* pWhy) { return tdxCommandsXMLWriter::Write(wxString(), pBackup, pWhy); },
          findings);
    layouts.m_menu = Check(GetMenuConfigPath(), &menu, versions.m_nMenu, kMenuFileVersion,
                           [](wxString* pBackup, wxString* pWhy) { return WriteDefaultMenuConfigFile(pBackup, pWhy); },
                           findings);
    layouts.m_tool = Check(GetToolConfigPath(), &tool, versions.m_nToolbar, kToolbarFileVersion,
                           [](wxString* pBackup, wxString* pWhy) { return WriteDefaultToolConfigFile(pBackup, pWhy); },
                           findings);
    Tell(findings, optionsFiles);
    return layouts;
}

bool IsCurrentXmlFile(const wxString& strPath)
{
    return CheckXmlFileState(strPath) == tdxXmlFileState::CURRENT;
}
