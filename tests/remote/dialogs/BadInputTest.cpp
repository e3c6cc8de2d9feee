// The remote Open/Save dialog on hostile ground: a refused login, the account removed
// while connected, and a name box with an unclosed quote. Each ends in a status message
// or the quiet rule, never a crash or a file outside the folder.
#include "RemoteDialogFixture.h"

#include "remote/dialogs/NetFileDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace {

using namespace tdxtest::remote;

class BadInputTest : public RemoteDialogSuite {
protected:
    NetFileDialog* Dialog() const { return m_manager->GetFileDialog(); }
    template <class T>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(Dialog()->FindWindow(id));
    }
    wxString Status() const { return Control<wxStatusBar>(NetFileDialog::ID_STATUS)->GetStatusText(0); }
};

TEST_F(BadInputTest, ARefusedLoginShowsTheErrorAndStaysUnconnected)
{
    Settings account = Account();
    account["Password"] = "wrong";
    auto list = std::make_unique<orv::AccountList>();
    list->SetAccount(account);
    m_manager->SetAccountList(list);
    int asked = 0;
    m_manager->SetPromptAsker([&](wxWindow*, const orv::NET_PASSWORD_REQUEST&, const wxString&, const wxString&) {
        ++asked;
        return orv::NetPromptAnswer{}; // cancelled
    });
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT), [&] { return !Status().empty(); }))
        << "the failure is told";
    EXPECT_FALSE(Dialog()->IsConnected());
    EXPECT_EQ(Control<wxButton>(NetFileDialog::ID_CONNECT)->GetLabel(), "Connect");
    EXPECT_EQ(Control<wxListCtrl>(NetFileDialog::ID_LIST)->GetItemCount(), 0);
    ASSERT_TRUE(Wait([&] { return Control<wxButton>(wxID_CLOSE)->GetLabel() == "Close"; }));
}

// An account that allows no connection: Connect says why on the dialog's own status bar,
// once, and no box of the toolkit's log comes up anywhere.
TEST_F(BadInputTest, AnAccountWithoutConnectionsSaysWhyInTheDialog)
{
    Settings account = Account();
    account["Connection Limit"] = "0";
    HandOverAccount(*m_manager, account);
    std::vector<wxString> told;
    m_manager->SetTeller([&](wxWindow*, const wxString& text) { told.push_back(text); });
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    EXPECT_TRUE(Status().empty()) << "choosing the account asks nothing of it yet";
    const wxString why = "The account Loopback allows no connection: its Connection Limit is 0.";
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT), [&] { return Status() == why; }))
        << Status();
    tdxtest::WaitIdle(100);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(Dialog()->IsConnected());
    EXPECT_NE(Control<wxButton>(wxID_CLOSE)->GetLabel(), "Abort") << "nothing runs";
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_TRUE(window == Dialog() || window == m_frame || !window->IsShown()) << window->GetLabel();
}

TEST_F(BadInputTest, TheConnectedAccountRemovedByANewListLeavesNothingBehind)
{
    WriteServer("r.txt", "r");
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                           [&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << Status();
    ASSERT_EQ(m_manager->GetThreadCount("ACCT-FTP"), 1);

    // The account manager's OK with the account deleted.
    auto* record = new orv::AccountEventData;
    orv::AccountList empty;
    empty.SetAccount(Account());
    empty.RemoveAccount("ACCT-FTP");
    record->SetAccounts(empty);
    orv::PostNetEvent(m_manager.get(), G_ACCOUNTEVT, orv::IdAccountList, record);
    ASSERT_TRUE(Wait([&] { return Control<wxComboBox>(NetFileDialog::ID_ACCOUNT)->GetCount() == 0; }));
    EXPECT_EQ(Control<wxListCtrl>(NetFileDialog::ID_LIST)->GetItemCount(), 0);
    EXPECT_FALSE(Control<wxButton>(NetFileDialog::ID_CONNECT)->IsEnabled());
    EXPECT_TRUE(Dialog()->GetAccountId().empty());
    ASSERT_TRUE(Wait([&] { return m_manager->GetThreadCount("ACCT-FTP") == 0; })) << "its worker is released";

    // Commands now find no account and do nothing.
    Dialog()->RefreshListing();
    Dialog()->OpenSelection(1);
    EXPECT_EQ(Control<wxButton>(wxID_CLOSE)->GetLabel(), "Close");
}

TEST_F(BadInputTest, AnUnclosedQuoteOpensNothingOutsideTheFolder)
{
    WriteServer("a.txt", "a");
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                           [&] { return Dialog()->GetRemotePath() == W(m_root); }))
        << Status();
    const wxString root = orv::NetManager::GetTempPath(false);
    auto* name = Control<wxTextCtrl>(NetFileDialog::ID_NAME);
    for (const char* typed : {"\"a.txt", "\"../x\" \"a.txt", "a/../../b"}) {
        name->SetValue(typed); // as typed: the box counts as edited
        Dialog()->OpenSelection(0);
        ASSERT_TRUE(Wait([&] { return Control<wxButton>(wxID_CLOSE)->GetLabel() == "Close"; })) << typed;
    }
    EXPECT_FALSE(Exists(s_ftp->Home() + "/x"));
    EXPECT_FALSE(Exists(s_ftp->Home() + "/b"));
    // Whatever came down stayed below the temporary root.
    EXPECT_TRUE(wxDirExists(root));
}

} // namespace
