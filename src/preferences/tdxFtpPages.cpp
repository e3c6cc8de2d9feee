// The FTP and Find Duplicates pages. The FTP boxes edit the four FTP options (ticked is
// 1); the Find Duplicates boxes six options of that group, "Version" left alone. Ids
// 10123-10131 are the Folder Synchronization tab's too, so the boxes are kept by pointer.
#include "preferences/Configuration.h"

#include "options/tdxOptions.h"
#include "preferences/tdxPrefsControls.h"

#include <wx/panel.h>

void Configuration::CreateFtpPage(wxPanel* page)
{
    page->SetName(L"panel");
    m_chkFtpExplorer = tdxAddPrefsCheck(page, 10172, _("Display FTP accounts in Workspace Manager"),
                                        L"IDC_CHECK_FTPEXPLORER");
    m_chkShowFtpLog = tdxAddPrefsCheck(page, 10173, _("Show FTP log in output window"), L"IDC_CHECK_SHOWFTPLOG");
    m_chkFtpCrc = tdxAddPrefsCheck(page, 10174, _("Use CRC compare for FTP files"), L"IDC_FTP_CRC_CHECK");
    m_chkShowCrcNs = tdxAddPrefsCheck(page, 10175, _("Prompt when FTP server does not support CRC"),
                                      L"IDC_SHOW_CRC_NS_CHECK");
    m_ftpChecks = {
        {m_chkFtpExplorer, &tdxOptions::m_nFTPExplorer},
        {m_chkShowFtpLog, &tdxOptions::m_nFTPShowFTPLog},
        {m_chkFtpCrc, &tdxOptions::m_nFTPUseCRC},
        {m_chkShowCrcNs, &tdxOptions::m_nFTPShowCRCNSMsg},
    };
}

void Configuration::CreateFindDuplicatesPage(wxPanel* columns, wxPanel* misc)
{
    columns->SetName(L"panel");
    misc->SetName(L"panel");
    const wxString check = L"check";
    m_chkFdPath = tdxAddPrefsCheck(columns, 10124, _("Path"), check);
    m_chkFdSize = tdxAddPrefsCheck(columns, 10125, _("Size"), check);
    m_chkFdDateCreated = tdxAddPrefsCheck(columns, 10126, _("Date Created"), check);
    m_chkFdDateModified = tdxAddPrefsCheck(columns, 10127, _("Date Modified"), check);
    m_chkFdPermission = tdxAddPrefsCheck(columns, 10128, _("Permissions"), check);
    m_chkFdDeleteWarning = tdxAddPrefsCheck(misc, 10131, _("Show warning prompt when deleting files"), check);
    m_findDuplicateChecks = {
        {m_chkFdPath, &tdxOptions::m_bFindDupPath},
        {m_chkFdSize, &tdxOptions::m_bFindDupSize},
        {m_chkFdDateCreated, &tdxOptions::m_bFindDupDateCreated},
        {m_chkFdDateModified, &tdxOptions::m_bFindDupDateModified},
        {m_chkFdPermission, &tdxOptions::m_bFindDupPermission},
        {m_chkFdDeleteWarning, &tdxOptions::m_bShowMessageIfRemoveFilesFromFindDuplicates},
    };
    for (const auto& row : m_findDuplicateChecks)
        row.first->SetValue(true);
}

void Configuration::LoadFtpPage() { tdxLoadCheckRows(m_ftpChecks); }

void Configuration::LoadFindDuplicatesPage() { tdxLoadCheckRows(m_findDuplicateChecks); }

void Configuration::SaveFtpPage() { tdxStoreCheckRows(m_ftpChecks); }

void Configuration::SaveFindDuplicatesPage() { tdxStoreCheckRows(m_findDuplicateChecks); }
