/*
 * Checks the password prompt's wording, the password dialog as it runs modally, and the helpers
 * that look up rows and tree items or turn selected rows and typed names into entries. The dialog
 * tests block inside orv::AskPassword, so a timer started beforehand finds the open dialog from
 * within its modal loop and acts on it there. The control tests build a real list and tree in a
 * frame for each test, with the entries behind the rows owned by the fixture.
 */
#include "remote/dialogs/orvControlEntries.h"
#include "remote/dialogs/orvEntryList.h"
#include "remote/dialogs/orvPasswordPrompt.h"

#include "support/GuiTest.h"
#include "support/RealInput.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

// An empty account or server loses its whole line, leaving no blank one: "" and "host" give
// "host\nPassphrase:", and with both empty only "Password:" is left.
TEST(PasswordPrompt, TextsNameTheAccountAndServer)
{
    const orv::stPasswordPrompt password = orv::MakePasswordPrompt(false, "Work", "ftp.example.org");
    EXPECT_EQ(password.m_strCaption, "Password");
    EXPECT_EQ(password.m_strMessage, "Work\nftp.example.org\nPassword:");
    const orv::stPasswordPrompt phrase = orv::MakePasswordPrompt(true, "", "host");
    EXPECT_EQ(phrase.m_strCaption, "Passphrase");
    EXPECT_EQ(phrase.m_strMessage, "host\nPassphrase:");
    EXPECT_EQ(orv::MakePasswordPrompt(false, "", "").m_strMessage, "Password:");
}

// The open password dialog, or null.
wxPasswordEntryDialog* OpenPasswordDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxPasswordEntryDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

// Goes depth first and ends each label with "|", so the expected string pins the order of the
// texts as well as their wording.
wxString LabelsOf(wxWindow* window)
{
    wxString labels;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            labels += label->GetLabel() + "|";
        labels += LabelsOf(child);
    }
    return labels;
}

// Runs `act` on the open dialog from a timer inside its modal loop, then gives AskPassword's
// answer. Bounded: after the limit the dialog is closed and the test fails.
wxString AnswerPrompt(wxWindow* parent, bool passphrase, const std::function<void(wxPasswordEntryDialog*)>& act,
                      wxString* pLabels)
{
    wxTimer timer;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(tdxtest::kStateWaitMs);
    bool acted = false;
    // Ticks go on after the action, because the limit has to catch a dialog that stays open
    // despite it.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxPasswordEntryDialog* dialog = OpenPasswordDialog();
        if (!dialog)
            return;
        // Tested before acted, otherwise a dialog already acted on would never reach the limit and
        // AskPassword would not return.
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the dialog did not close";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        if (acted)
            return;
        // Set before act runs, so a tick arriving while act handles events cannot run it a second
        // time.
        acted = true;
        *pLabels = LabelsOf(dialog);
        act(dialog);
    });
    timer.Start(50);
    // Blocks until the dialog closes; the timer has to be running by now.
    const wxString answer = orv::AskPassword(parent, passphrase, "Work", "ftp.example.org");
    timer.Stop();
    return answer;
}

// The dialog's entry and one of its buttons. Keys are not simulated: other test programs
// share the X server and may hold its keyboard focus.
wxTextCtrl* EntryOf(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
        if (wxTextCtrl* inner = EntryOf(child))
            return inner;
    }
    return nullptr;
}

// Sends the button's event directly. It starts at the button and propagates up to the dialog,
// whose own handling of the id ends the modal loop.
void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

TEST(PasswordPrompt, RealDialogGivesWhatWasTypedOrNothing)
{
    TDX_NEED_DISPLAY();
    wxFrame frame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(400, 300));
    frame.Show();
    wxString labels;
    // A failed ASSERT leaves only this lambda, not the test; the dialog then stays open until
    // AnswerPrompt's limit cancels it.
    const wxString typed = AnswerPrompt(&frame, false, [](wxPasswordEntryDialog* dialog) {
        wxTextCtrl* entry = EntryOf(dialog);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->GetValue().empty());
        EXPECT_TRUE(entry->HasFlag(wxTE_PASSWORD));
        entry->WriteText("s3cret");
        Click(dialog, wxID_OK);
    }, &labels);
    EXPECT_EQ(typed, "s3cret");
    EXPECT_EQ(labels, "Work|ftp.example.org|Password:|");

    const wxString cancelled = AnswerPrompt(&frame, true, [](wxPasswordEntryDialog* dialog) {
        // Text is entered before Cancel so that the empty answer shows it was dropped.
        if (wxTextCtrl* entry = EntryOf(dialog))
            entry->WriteText("typed");
        Click(dialog, wxID_CANCEL);
    }, &labels);
    EXPECT_EQ(cancelled, "");
    EXPECT_NE(labels.Find("Passphrase:"), wxNOT_FOUND) << labels;
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDX_NEED(tdxtest::HaveDisplay(), "a display");
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "rows", wxDefaultPosition, wxSize(500, 400));
        m_pList = new orvEntryList(m_pFrame, wxID_ANY, wxSize(300, 200), 0, orvEntryList::Dates::kTime);
        m_pList->InsertColumn(0, "Name");
        m_pTree = new wxTreeCtrl(m_pFrame, wxID_ANY, wxPoint(0, 210), wxSize(300, 150));
        m_pFrame->Show();
    }
    void TearDown() override
    {
        // gtest runs TearDown even when SetUp stopped early, so the frame may still be null.
        // Destroying the frame takes its child list and tree along.
        if (m_pFrame)
            m_pFrame->Destroy();
        // Destroy may only queue a top-level window for deletion; the idle pass deletes it now,
        // while the entries its rows refer to still exist.
        wxTheApp->ProcessIdle();
    }

    // The list shows one row per entry, in this order.
    void Show(std::initializer_list<std::pair<const char*, int>> rows)
    {
        std::vector<orv::stListingRow> shown;
        for (const auto& [name, kind] : rows) {
            auto entry = std::make_unique<orv::NET_FILE_INFO>();
            entry->m_strName = name;
            entry->m_nKind = kind;
            entry->m_children.resize(2);
            // The row gets the raw pointer before ownership moves to m_entries. The entry itself
            // stays at its address, even when that vector grows.
            shown.push_back({entry.get(), orv::kImageFile});
            m_entries.push_back(std::move(entry));
        }
        m_pList->SetRows(shown, false);
    }

    wxFrame* m_pFrame = nullptr;
    orvEntryList* m_pList = nullptr;
    wxTreeCtrl* m_pTree = nullptr;
    // Index n is the entry of row n as long as a test calls Show once, since a further call
    // appends here.
    std::vector<std::unique_ptr<orv::NET_FILE_INFO>> m_entries;
};

TEST_F(ControlsTest, ListRowsByExactText)
{
    Show({{"README", 7}, {"readme", 7}, {"docs", 3}});
    // A search ignoring case would stop at README in row 0.
    EXPECT_EQ(orv::FindListItemByText(m_pList, "readme"), 1);
    EXPECT_EQ(orv::FindListItemByText(m_pList, "README"), 0);
    EXPECT_EQ(orv::FindListItemByText(m_pList, "ReadMe"), -1);
    EXPECT_EQ(orv::FindListItemByText(m_pList, ""), -1);
    // The start of "docs" is not enough to match.
    EXPECT_EQ(orv::FindListItemByText(m_pList, "doc"), -1);

    std::list<orv::NET_FILE_INFO> out;
    // The two quoted names give two entries: "docs" takes its kind from its row, while "new",
    // which is in no row, comes out as a file in the given folder.
    orv::ResolveTransferPaths(13, "ACC", "/pub", "\"docs\" \"new\"", m_pList, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.front().m_nKind, orv::KindFolder);
    EXPECT_EQ(out.back().m_nKind, orv::KindFile);
    EXPECT_EQ(out.back().m_strRemoteFolder, "/pub");
}

TEST_F(ControlsTest, SelectedRowsGiveCopiesOfTheirEntries)
{
    Show({{"a", 7}, {"b", 7}, {"c", 3}, {"d", 7}});
    for (long row : {0L, 2L})
        m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Starts with one blank element, so rows 0 and 2 bring the size to 3 and "a" comes second.
    std::list<orv::NET_FILE_INFO> out(1);
    orv::GetSelectedEntries(m_pList, out);
    ASSERT_EQ(out.size(), 3u); // appended after what was there
    EXPECT_EQ(std::next(out.begin())->m_strName, "a");
    EXPECT_EQ(out.back().m_strName, "c");
    EXPECT_EQ(out.back().m_children.size(), 2u);
    // Renames the entry behind row 2; the copy must keep "c".
    m_entries[2]->m_strName = "changed";
    EXPECT_EQ(out.back().m_strName, "c");
}

TEST_F(ControlsTest, TreeChildrenByExactLabel)
{
    const wxTreeItemId root = m_pTree->AddRoot("/");
    const wxTreeItemId pub = m_pTree->AppendItem(root, "pub");
    m_pTree->AppendItem(root, "Pub");
    m_pTree->AppendItem(pub, "deep");
    // "Pub" was appended after "pub", so it is the root's last child.
    EXPECT_EQ(orv::FindTreeChildByText(root, m_pTree, "Pub"), m_pTree->GetLastChild(root));
    EXPECT_EQ(orv::FindTreeChildByText(root, m_pTree, "pub"), pub);
    EXPECT_FALSE(orv::FindTreeChildByText(root, m_pTree, "deep").IsOk()); // not a grandchild
    EXPECT_FALSE(orv::FindTreeChildByText(root, m_pTree, "pu").IsOk());
    // An invalid parent item gives an invalid result.
    EXPECT_FALSE(orv::FindTreeChildByText(wxTreeItemId(), m_pTree, "pub").IsOk());
}

} // namespace
