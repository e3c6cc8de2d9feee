// Everything that reads or writes the X server's clipboard, in one test: the clipboard is
// shared by every test program that runs at the same time.
#include "ColumnFakes.h"
#include "panes/CTDXEditCtrlEx.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "standin/tdxStandInPage.h"
#include "support/GuiTest.h"
#include "support/PrivateOptions.h"
#include "support/TempDir.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void SetClipboard(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

wxString ClipboardText()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

// Ctrl plus a key, as a key-down and key-up pair to the window.
void CtrlKey(wxWindow* window, int code, wxChar typed)
{
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
        wxKeyEvent key(type);
        key.SetEventObject(window);
        key.m_keyCode = code;
        key.m_uniChar = typed;
        key.SetControlDown(true);
        window->GetEventHandler()->ProcessEvent(key);
    }
}

// Runs the event loop until the condition holds or two seconds passed.
template <class Condition>
bool WaitUntil(Condition condition)
{
    const wxLongLong end = wxGetLocalTimeMillis() + 2000;
    while (!condition() && wxGetLocalTimeMillis() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return condition();
}

// Ctrl+V in a path box as GTK runs it: the key reaches the box, and the entry pastes the
// clipboard asynchronously; the box opens the path once the paste landed.
template <class Condition>
bool PasteInto(tdxComboBox* box, Condition opened)
{
    box->SelectAll();
    CtrlKey(box, 'V', 'v');
    box->Paste();
    return WaitUntil(opened);
}

struct EditOwner : ItdxEditOwner {
    bool HasSessionRecord() const override { return true; }
    int GetCompareMode() const override { return 3; }
    int GetActivePaneOfPair() override { return 1; }
    int GetTabStopValue() const override { return 4; }
    int GetWhitespaceMarks() const override { return 0; }
    wxColour GetActivePaneColour() const override { return *wxWHITE; }
    void RefreshPane(int) override {}
};

} // namespace

TEST(Clipboard, CutKeepsItPastesInsertAndOpen)
{
    TDX_NEED_DISPLAY();
    const tdxtest::PrivateOptions options; // the windows', ended after them
    tdxtest::TempDir dir;
    tdxtest::MessageRecorder messages;

    // The edit control: a cut leaves the clipboard alone, a paste takes its first line.
    {
        SCOPED_TRACE("edit control");
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("edit"));
        EditOwner owner;
        auto* edit = new CTDXEditCtrlEx;
        ASSERT_TRUE(edit->Create(0, 0, 0, 300, 24, frame, wxID_ANY, EDIT_KIND_PLAIN, 1));
        edit->SetOwner(&owner);
        edit->SetText(L"hello world");
        SetClipboard(wxS("kept"));
        edit->SetSelection(5, 11);
        CtrlKey(edit, 'X', 'x');
        EXPECT_EQ(ClipboardText(), wxS("kept"));
        SetClipboard(wxS("new\nrest"));
        edit->SetSelection(0, 5);
        CtrlKey(edit, 'V', 'v');
        std::wstring text;
        edit->GetText(text);
        EXPECT_EQ(text, L"new");
        delete frame;
    }

    // A path box on a page: the pasted text opens as a path, or is said to be none.
    {
        SCOPED_TRACE("path box");
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("box"));
        auto* page = new tdxtest::FakeColumnPage(frame);
        tdxtest::FakeMainWindow link(page);
        auto* panel = new tdxTextCompareFrm(page, 1, wxID_ANY, wxS("TextFrame"));
        tdxComboBox* box = panel->GetPathBox();
        const std::string file = dir.write("f.txt", "x\n");
        SetClipboard(wxString::FromUTF8(file));
        EXPECT_TRUE(PasteInto(box, [&] { return !page->controller.opened.empty(); }));
        EXPECT_EQ(page->controller.opened, std::vector<std::string>{"1 " + file + " 1"});
        // Handed to the page to refuse as pasted, a text longer than any path too.
        const wxString refused[] = {wxString::FromUTF8(dir.path()), wxString(static_cast<size_t>(100 * 1024), 'p')};
        for (const wxString& text : refused) {
            page->refused.clear();
            SetClipboard(text);
            EXPECT_TRUE(PasteInto(box, [&] { return !page->refused.empty(); }));
            EXPECT_EQ(page->refused, std::vector<std::string>{"1 " + text.utf8_string()});
            EXPECT_TRUE(messages.shown.empty());
        }
        EXPECT_EQ(page->controller.opened.size(), 1u);
        delete frame;
    }

    // The stand-in page: a pasted path goes through its controller.
    {
        SCOPED_TRACE("stand-in");
        auto* page = new tdxStandInPage(wxSize(900, 600));
        const std::string file = dir.write("s.txt", "x\n");
        SetClipboard(wxString::FromUTF8(file));
        const auto& calls = page->Controller().m_calls;
        EXPECT_TRUE(PasteInto(page->FilePanel(2)->GetPathBox(), [&] {
            return std::find(calls.begin(), calls.end(), "open 2 " + file) != calls.end();
        }));
        EXPECT_EQ(page->FilePanel(2)->GetPath(), wxString::FromUTF8(file));
        delete page;
    }
}
