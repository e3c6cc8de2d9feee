// The main window's remote files: the run's host of the transfer manager, made with the
// window and shut down once its pages have agreed to close, and the File menu's remote
// commands.
#include "mainframe/TandemixXFrame.h"

#include "mainframe/tdxRemoteHost.h"
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "options/tdxFolders.h"

void TandemixXFrame::CreateRemoteHost()
{
    m_pRemoteHost = std::make_unique<tdxRemoteHost>(this, GetConfigFolderPath(false));
    // Bound after the catch-all router, so these run before it.
    Bind(wxEVT_MENU, &TandemixXFrame::OnRemoteOpen, this, ORV_FTP_OPEN);
    Bind(wxEVT_MENU, &TandemixXFrame::OnRemoteSaveAs, this, ORV_FTP_SAVE);
    Bind(wxEVT_MENU, &TandemixXFrame::OnRemoteAccounts, this, ORV_FTP_ACCOUNT);
}

void TandemixXFrame::CloseRemoteHost()
{
    if (m_pRemoteHost)
        m_pRemoteHost->Shutdown();
}

void TandemixXFrame::OnRemoteOpen(wxCommandEvent&)
{
    if (m_pRemoteHost)
        m_pRemoteHost->OpenRemoteFileForPage(GetActiveComparePage());
}

void TandemixXFrame::OnRemoteSaveAs(wxCommandEvent&)
{
    tdMDIChildFrame* page = GetActiveComparePage();
    CTextModes* view = page ? page->GetMainView() : nullptr;
    if (!m_pRemoteHost || !view)
        return;
    // The active pane's file, else the first pane that holds one.
    int pane = view->GetActivePane();
    if (pane != 1 && pane != 2)
        pane = 1;
    if ((pane == 1 ? page->GetTextPath1() : page->GetTextPath2()).empty())
        pane = pane == 1 ? 2 : 1;
    m_pRemoteHost->SaveRemoteFileAs(page, pane);
}

void TandemixXFrame::OnRemoteAccounts(wxCommandEvent&)
{
    if (m_pRemoteHost)
        m_pRemoteHost->ShowAccountManager();
}
