// The page's exchange with the application's path histories, and its temporary files.
#include "document/tdxPageCore.h"

#include "app/tdxAppState.h"
#include "app/tdxHistories.h"
#include "app/tdxUiHooks.h"
#include "document/CTextModes.h"
#include "document/tdxPageModals.h"
#include "options/tdxOptions.h"

#include <unistd.h>

// Returns the first match from the head, or null when the list is empty or nothing matches.
// "/tmp/A" and "/tmp/a" count as the same path here.
tdxPagePathList::Node* FindPathNoCase(tdxPagePathList& list, const wxString& path)
{
    for (auto* node = list.m_pHead; node; node = node->m_pNext)
        if (node->m_data.CmpNoCase(path) == 0)
            return node;
    return nullptr;
}

// FillAddressLists and UpdateFileLabels send their requests through here. The request is served
// before the call returns, so callers can build it on the stack. Adding and filling need m_pList
// and do nothing without it; removing works from m_strText3 alone. An unknown action is ignored.
void tdxPageCore::RunHistoryRequest(const stHistoryRequest* request)
{
    tdxAppState* state = tdxGetAppState();
    tdxHistoryPage* page = GetHistoryPage();
    if (!request || !state || !IsTextMode())
        return;
    tdxHistories& histories = state->GetHistories();
    const bool folder = request->m_nFolder != 0;
    switch (request->m_nAction) {
    case HISTORY_ADD:
        if (request->m_pList)
            histories.AddToHistory(request->m_nPane, folder, request->m_pList, request->m_nWithBox != 0,
                                   request->m_strText1, request->m_strText2, *tdxOptions::Get());
        break;
    case HISTORY_FILL:
        if (request->m_pList)
            histories.FillHistoryCombo(request->m_nPane, folder, request->m_pList, request->m_nWithBox != 0,
                                       request->m_pBox, page);
        break;
    case HISTORY_REMOVE:
        histories.RemoveFromHistory(request->m_nPane, folder, request->m_strText3);
        break;
    default:
        break;
    }
}

// Panes count from 1 and the history lists from 0, so pane 2 fills m_aPathHistory[1]. The box is
// passed only when it is asked for and a main view exists.
void tdxPageCore::FillAddressLists(int folder, int withBox)
{
    if (!m_pSession)
        return;
    for (int pane = 1; pane <= 2; ++pane) {
        stHistoryRequest request;
        request.m_nAction = HISTORY_FILL;
        request.m_nPane = uint8_t(pane);
        request.m_nFolder = folder;
        request.m_nWithBox = withBox;
        request.m_pList = &m_aPathHistory[pane - 1];
        if (withBox && GetMainView())
            request.m_pBox = GetAddressBox(pane);
        RunHistoryRequest(&request);
    }
}

// Changes no label itself: it hands the path lists of panes 1 and 2 to the application's
// histories.
void tdxPageCore::UpdateFileLabels(int folder)
{
    for (int pane = 1; pane <= 2; ++pane) {
        stHistoryRequest request;
        request.m_nAction = HISTORY_ADD;
        request.m_nPane = uint8_t(pane);
        request.m_nFolder = folder;
        request.m_pList = &m_aPathHistory[pane - 1];
        RunHistoryRequest(&request);
    }
}

// The pending reopen is dropped even for an empty path; only the refusal message depends on having
// one.
void tdxPageCore::PromptMissingFile(wxComboBox* /*box*/, int /*pane*/, const wxString& path, bool /*ask*/)
{
    ClearReopenPending();
    if (!path.empty())
        TellPathRefused(path);
}

// Skipping names already listed makes DeleteTempFiles try each one once.
void tdxPageCore::RegisterTempFile(const wxString& path)
{
    if (!path.empty() && !FindPathNoCase(m_tempFiles, path))
        m_tempFiles.AddTail(path);
}

// The list is emptied whether or not the unlinks succeed, so a second call has nothing to do.
void tdxPageCore::DeleteTempFiles()
{
    for (auto* node = m_tempFiles.m_pHead; node; node = node->m_pNext)
        ::unlink(node->m_data.fn_str()); // the name itself, never what a link points at
    m_tempFiles.RemoveAll();
}

// Only the name is wanted, so the descriptor is closed at once. With `remember` false the page
// does not list the file, and removing it is left to the caller. An empty string means no page or
// no file.
wxString MakeTempFilePath(tdxPageCore* page, bool remember)
{
    if (!page)
        return wxString();
    wxString name;
    const int fd = page->MakeTempFile(name);
    if (fd < 0)
        return wxString();
    ::close(fd);
    if (remember)
        page->RegisterTempFile(name);
    return name;
}
