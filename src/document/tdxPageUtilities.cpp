// The page's small services: the clipboard, the checks of a pair of paths, waiting for a
// running compare, texts cut to a width, and the queries the folder and binary forms answer.
#include "document/CTextModes.h"
#include "document/tdMDIChildFrame.h"
#include "document/tdSessionDetails.h"
#include "document/tdxPageModals.h"
#include "engine/CMainTextWrapper.h"
#include "engine/model/tdxResult.h"
#include "engine/model/tdxZeroLine.h"
#include "engine/navigation/CNavigation.h"
#include "app/tdxUiHooks.h"
#include "options/tdxOptions.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

// Polls every 5 ms, sleeps once more after the page is free, and returns 1. The calling thread
// handles no events meanwhile, so the busy state has to be ended by another thread.
int tdMDIChildFrame::WaitWhileBusy()
{
    while (IsBusy())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

bool tdMDIChildFrame::SwitchToTextCompare(const wxString& path1, const wxString& path2)
{
    CTextModes* view = GetMainView();
    if (!view || IsBusy() || !AreResultsValid() || tdxPageCore::GetCompareMode() == 3)
        return false;
    return view->SwitchToTextCompare(path1, path2);
}

void tdMDIChildFrame::ReportFolderError(wxWindow* parent, const wxString& path)
{
    // With the option off the error is dropped without a trace here.
    if (tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist)
        tdxPageModals().FileError(parent, tdxapp::FILE_ERROR_FOLDER, path, wxString());
}

wxString tdMDIChildFrame::FitTextWithEllipsis(wxDC& dc, const wxString& text, int room)
{
    if (dc.GetTextExtent(text).x <= room)
        return text;
    const wxString dots = "...";
    wxString cut = text;
    // The dots are measured together with the text, so the result fits as a whole. At 10 pixels a
    // character and room for 60, "abcdefgh" is cut to "abc...". When even the dots are too wide,
    // they are returned alone and exceed the room.
    while (!cut.empty() && dc.GetTextExtent(cut + dots).x > room)
        cut.RemoveLast();
    return cut + dots;
}

void tdMDIChildFrame::SetSessionText(const wxString& text)
{
    if (tdSessionDetails* session = GetSessionRecord())
        session->SetModeFromText(text);
}

bool tdMDIChildFrame::SetClipboardText(const wxString& text)
{
    // The clipboard must already be opened by the caller, who also closes it; the two copy methods
    // below open and close it themselves. SetData takes over the data object, so it is not deleted
    // here.
    if (wxTheClipboard->SetData(new wxTextDataObject(text)))
        return true;
    tdxPageModals().Message(this, _("Unable to allocate memory!"), _("TDx"), wxOK | wxICON_ERROR);
    wxTheClipboard->Clear();
    return false;
}

void tdMDIChildFrame::CopyTextToClipboard(const wchar_t* text)
{
    if (!text || !wxTheClipboard->Open())
        return;
    wxTheClipboard->Clear();
    if (!wxTheClipboard->SetData(new wxTextDataObject(wxString(text)))) {
        wxTheClipboard->Clear();
        // The second try needs a new data object because the first call took over the one it was
        // given. A message appears only when both tries fail.
        if (!wxTheClipboard->SetData(new wxTextDataObject(wxString(text))))
            tdxPageModals().Message(this, _("Unable to set Clipboard data."), _("Message"), wxOK | wxCENTRE);
    }
    wxTheClipboard->Close();
}

void tdMDIChildFrame::CopyToClipboard(const wxString& text)
{
    // When the clipboard cannot be opened, the call ends without a message and the old contents
    // remain.
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->Clear();
    if (!wxTheClipboard->SetData(new wxTextDataObject(text)))
        tdxPageModals().Message(this, _("Unable to set Clipboard data."), _("Message"), wxOK | wxCENTRE);
    wxTheClipboard->Close();
}

// True means the caller may go on writing. A read-only file needs a yes from the user and then a
// successful change of its permissions.
bool tdMDIChildFrame::MayOverwrite(const wxString& path)
{
    struct stat info {};
    const wxScopedCharBuffer bytes = path.fn_str();
    // The test looks at the mode bits of owner, group and others together: 0444 & 0222 is 0 and
    // leads to the question, while 0644 leaves 0200 and passes.
    if (path.empty() || !bytes.data() || ::stat(bytes.data(), &info) != 0 || (info.st_mode & 0222) != 0)
        return true; // no file, or one that may be written
    if (tdxPageModals().Message(this, _("Overwrite the file:") + "\n" + path, _("Tandemix Mevo"),
                                wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;
    // umask can be read only by setting it, so it is set to 0 and put back at once. The value
    // belongs to the whole process, so a file created by another thread in between would get the
    // wider permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mode is replaced and not extended: with a mask of 022, 0666 & ~022 gives 0644, so a file
    // that was 0555 also loses its execute bits.
    return ::chmod(bytes.data(), 0666 & ~mask) == 0;
}

bool tdMDIChildFrame::CheckComparePaths(const wxString& path1, const wxString& path2)
{
    wxString problem;
    // Empty paths are tested first to get their own message. FileExists is false for a folder, so
    // a folder name counts as not valid.
    if (path1.empty() || path2.empty())
        problem = _("There must be two files to compare.");
    else if (!wxFileName::FileExists(path1) || !wxFileName::FileExists(path2))
        problem = _("File 1 or 2 is not a valid file.");
    if (problem.empty())
        return true;
    tdxPageModals().Message(this, problem, _("Tandemix Error!"), wxOK | wxICON_ERROR);
    // A refused pair also turns the Go button off, so calling this check is not free of side
    // effects.
    EnableGoButton(false);
    return false;
}

// Returns 0 when the question cannot be answered and 1 otherwise, but 1 does not promise a filled
// hunk: in modes other than 3 and 4, and for files other than 0 and 1, `hunk` keeps what the
// caller put in. Callers should therefore initialise it.
int tdMDIChildFrame::GetLineHunk(int file, int32_t line, stDiffHunk& hunk)
{
    CTextModes* view = GetMainView();
    if (line < 1 || !GetSessionRecord() || !view || !view->GetFacade() || !view->GetFacade()->IsViewBuilt())
        return 0;
    const int mode = tdxPageCore::GetCompareMode();
    if (mode != 3 && mode != 4)
        return 1;
    const uint32_t number = view->GetFacade()->GetLineHunkNumber(uint8_t(file), line, false);
    // File numbers start at 0 here, unlike in CloseTextFiles, and both sides are looked up in the
    // result list of pair 1.
    if (file == 0 || file == 1) {
        tdxResult* list = view->GetResult(1);
        if (!list)
            return 0;
        list->GetHunk(&hunk, int32_t(number));
    }
    return 1;
}

// Both diff starts and the caret line go to -1, so no position from an earlier compare is carried
// over. A null navigation is ignored.
void tdMDIChildFrame::ResetNavigationState(CNavigation* navigation, int mode, int pair)
{
    if (!navigation)
        return;
    navigation->SetFilePair(pair);
    navigation->SetNavMode(mode);
    navigation->SetDiffStartA(-1, pair);
    navigation->SetDiffStartB(-1, pair);
    navigation->SetCaretLine(-1);
    navigation->SetStartFlag(1);
}

void tdMDIChildFrame::CloseTextFiles()
{
    tdSessionDetails* session = GetSessionRecord();
    CTextModes* view = GetMainView();
    const int mode = tdxPageCore::GetCompareMode();
    if (!session || !view || (mode != 3 && mode != 4))
        return;
    // The side that stays is compared again; with both going, no compare would be let
    // through the first one's to close the second.
    const bool named[2] = {session->GetPath(1)[0] != L'\0', session->GetPath(2)[0] != L'\0'};
    // Both names are read before the loop, so closing file 1 cannot change the decision for file
    // 2. Slot 2 - file is the other side: with both named, keepOtherSide is false twice; with only
    // file 1 named, named[1] is false and it is true.
    for (int file = 1; file <= 2; ++file)
        if (named[file - 1])
            view->CloseFile(file, {.keepOtherSide = !named[2 - file]});
}

void tdMDIChildFrame::ClearIgnoreSettings()
{
    if (tdSessionDetails* session = GetSessionRecord())
        tdSessionDetails::ClearIgnoreRecord(&session->m_ignore);
}

wxString tdMDIChildFrame::LineBufferToString(const tdxZeroLine& line)
{
    const char* bytes = reinterpret_cast<const char*>(line.GetStart());
    // A line without a buffer gives an empty string, and a negative length counts as 0.
    if (!bytes)
        return wxString();
    // The C library's multibyte form of the current locale.
    const std::string text(bytes, size_t(std::max(0, line.GetLength())));
    // A multibyte text never has more characters than bytes, so its size plus the terminator is
    // enough room. In a UTF-8 locale the 5 bytes of "café" give n = 4, and the string is then cut
    // to that. Conversion stops at the first zero byte.
    std::wstring wide(text.size() + 1, L'\0');
    const size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
    // Bytes that are not valid in the current locale make the whole line empty, not just the part
    // after them.
    if (n == size_t(-1))
        return wxString();
    wide.resize(n);
    return wxString(wide);
}

// The page answers these five path queries with an empty string, whatever files it holds.
wxString tdMDIChildFrame::GetFolderPath1() const { return wxString(); }
wxString tdMDIChildFrame::GetFolderPath2() const { return wxString(); }
wxString tdMDIChildFrame::GetFolderPath3() const { return wxString(); }
wxString tdMDIChildFrame::GetBinaryPath1() const { return wxString(); }
wxString tdMDIChildFrame::GetBinaryPath2() const { return wxString(); }
