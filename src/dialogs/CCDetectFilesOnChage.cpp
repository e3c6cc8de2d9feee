/*
 * Asks whether to reload a file that changed on disk, by comparing the modification times the
 * owner page has stored with those on disk now. Once the dialog is constructed, PrepareMessage
 * picks the file, writes the question and stores the new time; the button handlers then set the
 * page's reload-all word and end the dialog with a return code. The page holds all state that
 * outlives the dialog, so the result of one prompt decides what the next one finds.
 */
#include "dialogs/CCDetectFilesOnChage.h"

#include <sys/stat.h>

#include "dialogs/tdxChangedFilesView.h"
#include "dialogs/tdxDialogText.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CCDetectFilesOnChage, tdDialog);

namespace {
// The page numbers its files from 1, so the loops run from 1 to 3 inclusive.
constexpr int kFiles = 3;
constexpr int kMessageHeight = 200;
constexpr int kMessageWrap = 380;
} // namespace

// Leaves the dialog without window, controls or page. PrepareMessage then returns at once, and
// GetMessage gives empty text.
CCDetectFilesOnChage::CCDetectFilesOnChage()
{
    Init();
}

CCDetectFilesOnChage::CCDetectFilesOnChage(wxWindow*, tdxChangedFilesView* ownerPage, wxWindowID id,
                                           const wxString& caption, const wxPoint& pos,
                                           const wxSize& size, long style)
{
    // Init clears the page pointer, so it has to run before the pointer is set.
    Init();
    m_pOwnerPage = ownerPage;
    Create(nullptr, id, caption, pos, size, style);
}

CCDetectFilesOnChage::~CCDetectFilesOnChage() = default;

void CCDetectFilesOnChage::Init()
{
    m_pMessageText = nullptr;
    m_pYesButton = m_pNoButton = m_pAllButton = m_pNoneButton = nullptr;
    m_pOwnerPage = nullptr;
}

bool CCDetectFilesOnChage::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                  const wxPoint& pos, const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxS("dialog"));
    // wxDialog turns a close of the window into a press of wxID_CANCEL, so giving None that id
    // makes both take the same path.
    Bind(wxEVT_BUTTON, &CCDetectFilesOnChage::OnNone, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CCDetectFilesOnChage::OnYes, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CCDetectFilesOnChage::OnNo, this, wxID_NO);
    Bind(wxEVT_BUTTON, &CCDetectFilesOnChage::OnAll, this, ID_ALL);
    CreateControls();
    // The sizer exists only after CreateControls. This fits the window to its controls and makes
    // that size the minimum.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void CCDetectFilesOnChage::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // The question is not known yet; the fixed height reserves its room until PrepareMessage fills
    // it in.
    m_pMessageText = new wxStaticText(this, ID_MESSAGE, wxString(), wxDefaultPosition,
                                      wxSize(-1, kMessageHeight), wxALIGN_CENTRE, wxS("staticText"));
    top->Add(m_pMessageText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The buttons are children of the dialog, which deletes them; the members only point to them.
    auto button = [this, row](wxWindowID id, const wchar_t* label) {
        auto* b = new wxButton(this, id, wxGetTranslation(label), wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, wxS("button"));
        row->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return b;
    };
    m_pYesButton = button(wxID_OK, L"&Yes");
    m_pNoButton = button(wxID_NO, L"&No");
    m_pAllButton = button(ID_ALL, L"&All");
    m_pNoneButton = button(wxID_CANCEL, L"None");
}

wxDateTime CCDetectFilesOnChage::ReadFileTime(const wxString& path)
{
    // To the millisecond, as the page stores its times: whole seconds would differ from
    // every stored time and ask about files nobody changed.
    struct stat info {};
    const wxScopedCharBuffer bytes = path.fn_str();
    // stat follows symbolic links, so a link to a regular file is accepted, while a folder gives
    // an invalid time.
    if (path.empty() || !bytes.data() || ::stat(bytes.data(), &info) != 0 || !S_ISREG(info.st_mode))
        return wxDateTime();
    // The seconds are widened to 64 bits before the multiplication. For example, 1700000000 s and
    // 123456789 ns give 1700000000123 ms.
    return wxDateTime(wxLongLong(int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000));
}

wxString CCDetectFilesOnChage::GetMessage() const
{
    return m_pMessageText ? m_pMessageText->GetLabelText() : wxString();
}

// Handles one file per call. Other changed files keep their old stored times, so a later call
// finds the next of them. Text is set only when a change is found.
void CCDetectFilesOnChage::PrepareMessage()
{
    if (!m_pOwnerPage)
        return;
    for (int file = 1; file <= kFiles; ++file) {
        const wxString path = m_pOwnerPage->GetFilePath(file);
        // A file that has been deleted raises no question, and its stored time stays as it was.
        if (path.empty() || !wxFileName::FileExists(path))
            continue;
        const wxDateTime now = ReadFileTime(path);
        const wxDateTime stored = m_pOwnerPage->GetStoredTime(file);
        // Whole values: an unreadable time equals only an unreadable stored time.
        if (now.GetValue() == stored.GetValue())
            continue;
        const wxString question = path + wxS("   ") +
                                  wxGetTranslation(L"has been changed by another application.\n\n"
                                                   L"Do you want to reload it?");
        // The text is broken at 380 pixels and held to 200 / 10 = 20 lines. SetLabelText keeps an
        // ampersand in a path literal instead of making it a shortcut mark.
        m_pMessageText->SetLabelText(
            tdxdlg::BreakToWidth(question, kMessageWrap, kMessageHeight / 10, m_pMessageText));
        // Stored before the user answers, so even after a No the same change is not asked about
        // again.
        m_pOwnerPage->SetStoredTime(file, now);
        return;
    }
}

// Both callers test the page pointer first; there is no test here.
void CCDetectFilesOnChage::RecordCurrentTimes()
{
    for (int file = 1; file <= kFiles; ++file) {
        const wxString path = m_pOwnerPage->GetFilePath(file);
        if (!path.empty() && wxFileName::FileExists(path))
            m_pOwnerPage->SetStoredTime(file, ReadFileTime(path));
    }
}

void CCDetectFilesOnChage::Finish(int code)
{
    // EndModal is valid only during ShowModal. Otherwise the code is just recorded and the window
    // stays as it is.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

// Only the file in question is settled, its time having been stored by PrepareMessage; the 0
// leaves the others to be asked about.
void CCDetectFilesOnChage::OnYes(wxCommandEvent&)
{
    if (m_pOwnerPage)
        m_pOwnerPage->SetReloadAll(0);
    Finish(wxID_OK);
}

void CCDetectFilesOnChage::OnNo(wxCommandEvent&)
{
    // Ends at once: no other file's time is touched and the word stays 0.
    if (m_pOwnerPage)
        m_pOwnerPage->SetReloadAll(0);
    Finish(wxID_CANCEL);
}

void CCDetectFilesOnChage::OnAll(wxCommandEvent&)
{
    if (m_pOwnerPage) {
        // Brings every existing file up to date, so changes made up to this moment raise no
        // further question.
        RecordCurrentTimes();
        m_pOwnerPage->SetReloadAll(1);
    }
    Finish(wxID_OK);
}

// Leaves the page in the same state as OnAll. Only the return code tells the two answers apart, so
// a caller must look at both.
void CCDetectFilesOnChage::OnNone(wxCommandEvent&)
{
    if (m_pOwnerPage) {
        RecordCurrentTimes();
        m_pOwnerPage->SetReloadAll(1);
    }
    Finish(wxID_CANCEL);
}
