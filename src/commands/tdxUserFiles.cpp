#include "commands/tdxUserFiles.h"

#include "commands/tdxConfigFiles.h"
#include "commands/tdxLayoutFiles.h"

#include <wx/intl.h>

#include <functional>
#include <vector>

namespace {

struct stReplaced {
    wxString m_strPath;
    wxString m_strWhy;
    wxString m_strBackup;
};

// Why a file must be replaced at start-up; empty when it stays.
wxString ReplacementReason(const wxString& strPath, const tdxLayoutKind* pKind, int nStored, int nCurrent)
{
    wxString why;
    if (CheckXmlFileState(strPath, kXmlFilesVersion, &why) != tdxXmlFileState::CURRENT)
        return why;
    if (pKind) {
        tdxXmlDocPtr doc = ParseXmlFile(strPath, &why);
        why = doc ? LayoutProblem(*pKind, doc.get()) : why;
        if (!why.empty())
            return why;
    }
    if (nStored != nCurrent)
        return wxString::Format(wxGetTranslation("the settings record another version of it (%d, not %d)"), nStored,
                                nCurrent);
    return wxString();
}

void Check(const wxString& strPath, const tdxLayoutKind* pKind, int& nStored, int nCurrent,
           const std::function<bool(wxString*)>& write, std::vector<stReplaced>& replaced)
{
    const wxString why = ReplacementReason(strPath, pKind, nStored, nCurrent);
    if (!why.empty()) {
        wxString backup;
        // The writers report their own failures; the version is recorded all the same. A
        // missing file, or one that held the built-in bytes already, leaves no backup.
        if (write(&backup) && !backup.empty())
            replaced.push_back({strPath, why, backup});
    }
    nStored = nCurrent;
}

void Tell(const std::vector<stReplaced>& replaced)
{
    if (replaced.empty())
        return;
    wxString text = wxGetTranslation("These settings files could not be used and were replaced by the built-in ones:");
    for (const stReplaced& file : replaced)
        text += "\n\n" + file.m_strPath + "\n" + wxString::Format(wxGetTranslation("Why: %s."), file.m_strWhy) + "\n"
              + wxString::Format(wxGetTranslation("Your file is kept as %s"), file.m_strBackup);
    ShowCommandMessage(text, wxGetTranslation("Tandemix Mevo"));
}

} // namespace

void RefreshUserFiles(stUserFileVersions& versions)
{
    std::vector<stReplaced> replaced;
    const tdxLayoutKind menu = tdxLayoutKind::MENU;
    const tdxLayoutKind tool = tdxLayoutKind::TOOL;
    Check(GetCommandsConfigPath(), nullptr, versions.m_nCommands, kCommandsFileVersion,
          [](wxString* pBackup) { return tdxCommandsXMLWriter::WriteAndReport(wxString(), pBackup); }, replaced);
    Check(GetMenuConfigPath(), &menu, versions.m_nMenu, kMenuFileVersion,
          [](wxString* pBackup) { return WriteDefaultMenuConfigFile(pBackup); }, replaced);
    Check(GetToolConfigPath(), &tool, versions.m_nToolbar, kToolbarFileVersion,
          [](wxString* pBackup) { return WriteDefaultToolConfigFile(pBackup); }, replaced);
    Tell(replaced);
}

bool IsCurrentXmlFile(const wxString& strPath)
{
    return CheckXmlFileState(strPath) == tdxXmlFileState::CURRENT;
}
