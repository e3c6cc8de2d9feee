// The remote Open/Save dialog with what a user meets on a real server, by real clicks and
// keys: a folder of 50,000 entries listed, sorted by its column headings with the
// selected entry kept; the replace question answered by Enter, which means No.
#include "RemoteDialogFixture.h"

#include "remote/dialogs/NetFileDialog.h"
#include "remote/dialogs/orvEntryList.h"

#include <wx/button.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <fstream>

namespace {

using namespace tdxtest::remote;

class ListingTest : public RemoteDialogSuite {
protected:
    NetFileDialog* Dialog() const { return m_manager->GetFileDialog(); }
    template <class T>
    T* Control(int id) const
    {
        return dynamic_cast<T*>(Dialog()->FindWindow(id));
    }
    orvEntryList* List() const { return Control<orvEntryList>(NetFileDialog::ID_LIST); }
    wxString Status() const { return Control<wxStatusBar>(NetFileDialog::ID_STATUS)->GetStatusText(0); }
    wxString Name() const { return Control<wxTextCtrl>(NetFileDialog::ID_NAME)->GetValue(); }
    // A real click on a column heading of the list.
    bool ClickHeading(int column, const std::function<bool()>& landed)
    {
        // The headings are the list's child above its rows.
        wxWindow* header = nullptr;
        for (wxWindow* child : List()->GetChildren())
            if (child->IsShown() && child->GetPosition().y == 0 && child->GetSize().GetHeight() < 60 &&
                (!header || child->GetSize().GetHeight() < header->GetSize().GetHeight()))
                header = child;
        if (!header)
            return false;
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += List()->GetColumnWidth(c);
        return ClickUntil(header, landed,
                          wxPoint(x + List()->GetColumnWidth(column) / 2, header->GetSize().GetHeight() / 2));
    }
    wxString SelectedName() const
    {
        const std::vector<long> rows = List()->SelectedRows();
        return rows.size() == 1 ? List()->EntryAt(rows[0])->m_strName : wxString("(none)");
    }
};

TEST_F(ListingTest, AFiftyThousandEntryFolderSortsAndKeepsTheSelection)
{
    constexpr int kFiles = 50000, kFolders = 3;
    const std::string listing = m_dir.File("listing");
    {
        std::ofstream out(listing);
        for (int i = kFolders - 1; i >= 0; --i)
            out << "drwxr-xr-x 2 u g 4096 Jan 02 2024 d" << i << "\r\n";
        // Names in a scrambled order, sizes unlike the names' order.
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f-%05d.txt", (i * 7919) % kFiles);
            out << "-rw-r--r-- 1 u g " << (i * 7907L) % 100003 << " Feb 03 2024 " << name << "\r\n";
        }
    }
    ScriptedFtp server;
    ASSERT_TRUE(server.Start("listing", {listing})) << server.Error();
    auto list = std::make_unique<orv::AccountList>();
    list->SetAccount(ScriptedAccount(server, "ACCT-BIG", "Big"));
    m_manager->SetAccountList(list);
    m_manager->ShowRemoteOpenDialog(m_frame, 0, 0);
    Dialog()->SetSize(700, 650);
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_CONNECT),
                           [&] { return List()->GetItemCount() == kFiles + kFolders; }))
        << Status() << " " << List()->GetItemCount();
    EXPECT_EQ(Status(), "Directory listing completed successfully.");
    EXPECT_EQ(List()->GetItemText(0), "d0");
    EXPECT_EQ(List()->GetItemText(kFolders - 1), "d2");
    EXPECT_EQ(List()->GetItemText(kFolders), "f-00000.txt");
    EXPECT_EQ(List()->GetItemText(kFolders + kFiles - 1), "f-49999.txt");
    EXPECT_EQ(List()->GetItemText(kFolders, 3), "File");
    EXPECT_EQ(List()->GetItemText(0, 1), "") << "a folder shows no size";

    // A row picked by a click: its name in the name box.
    const wxString picked = List()->GetItemText(kFolders + 3);
    ASSERT_TRUE(ClickRow(List(), picked));
    EXPECT_EQ(Name(), "\"" + picked + "\"");

    // By size: folders stay first, the files grow, the picked entry stays selected where
    // it went and is in sight.
    ASSERT_TRUE(ClickHeading(1, [&] { return Dialog()->GetRemoteSortMode() == 1; }));
    int64_t last = -1;
    bool growing = true;
    for (long row = kFolders; row < List()->GetItemCount(); ++row) {
        growing = growing && List()->EntryAt(row)->m_nSize >= last;
        last = List()->EntryAt(row)->m_nSize;
    }
    EXPECT_TRUE(growing);
    EXPECT_TRUE(List()->EntryAt(0)->m_strName.StartsWith("d"));
    EXPECT_EQ(SelectedName(), picked);
    wxRect shown;
    ASSERT_TRUE(List()->GetItemRect(List()->SelectedRows().at(0), shown));
    EXPECT_TRUE(wxRect(List()->GetClientSize()).Contains(shown.GetTopLeft())) << "in sight";
    EXPECT_EQ(Name(), "\"" + picked + "\"");
    // The keys go on from there.
    const long at = List()->SelectedRows().at(0);
    ASSERT_TRUE(tdxtest::FocusOn(List()));
    tdxtest::PressKeys("Down");
    ASSERT_TRUE(Wait([&] { return List()->SelectedRows() == std::vector<long>{at + 1}; }));
    const wxString below = SelectedName();
    EXPECT_EQ(Name(), "\"" + below + "\"");

    // By name, twice: descending.
    ASSERT_TRUE(ClickHeading(0, [&] { return Dialog()->GetRemoteSortMode() == 0; }));
    EXPECT_EQ(List()->GetItemText(kFolders), "f-00000.txt");
    ASSERT_TRUE(ClickHeading(0, [&] { return Dialog()->GetRemoteSortMode() == 4; }));
    EXPECT_EQ(List()->GetItemText(kFolders), "f-49999.txt");
    EXPECT_EQ(List()->GetItemText(0), "d2") << "folders first, descending too";
    EXPECT_EQ(SelectedName(), below);
}

// A save that replaces nothing, then the same save again: Return in the replace question
// keeps the server's file, and the status bar no longer tells the first save's success.
TEST_F(ListingTest, EnterInTheReplaceQuestionKeepsTheServerFile)
{
    const std::string remote = m_root + "/a.txt";
    WriteServer("other.txt", "o\n");
    const std::string local = m_dir.Write("pane/a.txt", "the pane's\n");
    m_manager->ShowRemoteSaveDialog(m_frame, W(local), W(remote), "a.txt", "ACCT-FTP",
                                    orv::NFD_PICK | orv::NFD_PANE1, 1, 0x0101);
    ASSERT_TRUE(Wait([&] { return List()->FindRowByText("other.txt") >= 0; })) << Status();
    Place(Dialog());
    ASSERT_TRUE(ClickUntil(Control<wxWindow>(NetFileDialog::ID_PANE1), [&] {
        return Status() == "File uploaded sucessfully." && List()->FindRowByText("a.txt") >= 0 &&
               Control<wxButton>(wxID_CLOSE)->GetLabel() == "Close";
    })) << Status();
    ASSERT_EQ(ReadFile(remote), "the pane's\n");
    WriteServer("a.txt", "the server's own\n");
    {
        WindowAnswerer enter("File Already Exists", {{"", "Return"}});
        Click(Control<wxWindow>(NetFileDialog::ID_PANE1));
        ASSERT_TRUE(Wait([&] { return enter.Shown() == 1; })) << "the question was not shown";
    }
    ASSERT_TRUE(Wait([&] { return Status().empty(); })) << Status();
    // Nothing queued: no second upload result comes, the server file is as it was.
    tdxtest::RunEventsUntil([] { return false; }, 1000);
    EXPECT_EQ(m_host.Of(13015).size(), 1u);
    EXPECT_EQ(ReadFile(remote), "the server's own\n");
    EXPECT_EQ(Control<wxButton>(wxID_CLOSE)->GetLabel(), "Close") << "nothing under way";
    EXPECT_TRUE(Status().empty()) << Status();
}

} // namespace
