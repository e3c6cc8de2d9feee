// The FTP and Find Duplicates pages. The FTP boxes edit the four FTP options (ticked is
// 1); the Find Duplicates boxes six options of that group, "Version" left alone. Ids
// 10123-10131 are the Folder Synchronization tab's too: the boxes are bound by pointer.
#include "preferences/Configuration.h"
#include "preferences/tdxPrefsControls.h"

#include "options/tdxOptions.h"

#include <wx/panel.h>

void Configuration::CreateFtpPage(wxPanel* page)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* s = page->GetSizer();
    page->SetName(L"panel");
    b.Bind(tdxAddPrefsCheck(page, s, 10172, _("Display FTP accounts in Workspace Manager"), L"IDC_CHECK_FTPEXPLORER"),
           &tdxOptions::m_nFTPExplorer);
    b.Bind(tdxAddPrefsCheck(page, s, 10173, _("Show FTP log in output window"), L"IDC_CHECK_SHOWFTPLOG"),
           &tdxOptions::m_nFTPShowFTPLog);
    b.Bind(tdxAddPrefsCheck(page, s, 10174, _("Use CRC compare for FTP files"), L"IDC_FTP_CRC_CHECK"),
           &tdxOptions::m_nFTPUseCRC);
    b.Bind(tdxAddPrefsCheck(page, s, 10175, _("Prompt when FTP server does not support CRC"), L"IDC_SHOW_CRC_NS_CHECK"),
           &tdxOptions::m_nFTPShowCRCNSMsg);
}

void Configuration::CreateFindDuplicatesPage(wxPanel* columns, wxPanel* misc)
{
    tdxPrefsBindings& b = m_bindings;
    wxSizer* c = columns->GetSizer();
    columns->SetName(L"panel");
    misc->SetName(L"panel");
    // Ticked when made.
    auto ticked = [](wxCheckBox* box) {
        box->SetValue(true);
        return box;
    };
    const wxString check = L"check";
    b.Bind(ticked(tdxAddPrefsCheck(columns, c, 10124, _("Path"), check)), &tdxOptions::m_bFindDupPath);
    b.Bind(ticked(tdxAddPrefsCheck(columns, c, 10125, _("Size"), check)), &tdxOptions::m_bFindDupSize);
    b.Bind(ticked(tdxAddPrefsCheck(columns, c, 10126, _("Date Created"), check)), &tdxOptions::m_bFindDupDateCreated);
    b.Bind(ticked(tdxAddPrefsCheck(columns, c, 10127, _("Date Modified"), check)), &tdxOptions::m_bFindDupDateModified);
    b.Bind(ticked(tdxAddPrefsCheck(columns, c, 10128, _("Permissions"), check)), &tdxOptions::m_bFindDupPermission);
    b.Bind(ticked(tdxAddPrefsCheck(misc, misc->GetSizer(), 10131, _("Show warning prompt when deleting files"), check)),
           &tdxOptions::m_bShowMessageIfRemoveFilesFromFindDuplicates);
}
