/*
 * Feeds dropped text, file lists, keys, clicks and focus changes to a path box and its drop
 * target, then checks what a fake page recorded. The first two tests call the text parser alone
 * and need no window. The others use a fixture that takes pane 1's box and target from a fake
 * page. Events go through ProcessEvent or a direct call, so the effects are there when the call
 * returns. The page's record lists only grow, which is why tests clear them between steps or
 * compare running totals.
 */
#include "ColumnFakes.h"
#include "app/tdxUiHooks.h"
#include "options/tdxOptions.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxDropPaths.h"
#include "panes/tdxDropTarget.h"
#include "panes/tdxTextCompareFrm.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <wx/dataobj.h>
#include <wx/tooltip.h>

#include <gtest/gtest.h>

using tdxtest::FakeColumnPage;
using tdxtest::FakeMainWindow;
using tdxtest::MessageRecorder;

TEST(DroppedText, PathsFromWhatFileManagersSend)
{
    struct Case {
        const char* name;
        wxString text;
        wxString path;
    };
    // An empty expected path means the text is rejected: a host other than localhost, a broken
    // escape or a NUL. Text with another scheme comes back unchanged, so refusing it is left to
    // whoever receives the path. The last row passes length 13 (11 characters of path, the NUL and
    // the x) because a plain literal would end at the NUL and look like an ordinary path.
    const Case cases[] = {
        {"one URI with its line end", wxS("file:///tmp/a%20b.txt\r\n"), wxS("/tmp/a b.txt")},
        {"two URIs: the first", wxS("file:///tmp/one.txt\r\nfile:///tmp/two.txt\r\n"), wxS("/tmp/one.txt")},
        {"localhost", wxS("file://localhost/tmp/x"), wxS("/tmp/x")},
        {"short form", wxS("file:/tmp/x"), wxS("/tmp/x")},
        {"escaped UTF-8", wxS("file:///tmp/%C3%A9.txt"), wxString::FromUTF8("/tmp/\xC3\xA9.txt")},
        {"comment lines", wxS("# made by a file manager\nfile:///tmp/x\n"), wxS("/tmp/x")},
        {"plain path as it stands", wxS("/tmp/a%20b.txt\n"), wxS("/tmp/a%20b.txt")},
        {"http is no file", wxS("http://example.com/a.txt"), wxS("http://example.com/a.txt")},
        {"another host", wxS("file://server/tmp/x"), wxS("")},
        {"broken escape", wxS("file:///tmp/a%2"), wxS("")},
        {"escape of no digits", wxS("file:///tmp/a%zz"), wxS("")},
        {"escaped NUL", wxS("file:///tmp/a%00b"), wxS("")},
        {"nothing", wxS("\r\n"), wxS("")},
        {"plain path with a NUL", wxString(L"/etc/passwd\0x", 13), wxS("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DroppedTextToPath(c.text), c.path) << c.name;
}

TEST(DroppedText, LargeTextsStayLinear)
{
    // One unbroken line of 102400 characters, with no scheme and no line end, must come back at
    // full length.
    wxString text(static_cast<size_t>(100 * 1024), wxS('a'));
    EXPECT_EQ(DroppedTextToPath(text).length(), text.length());
    wxString lines;
    // 20000 comment lines come before the only URI, so skipping has to go on to the very end. The
    // URI has no line end and must still count as a line.
    for (int n = 0; n < 20000; ++n)
        lines += wxS("#x\n");
    lines += wxS("file:///z");
    EXPECT_EQ(DroppedTextToPath(lines), wxS("/z"));
}

namespace {

wxArrayString Names(std::initializer_list<std::string> names)
{
    wxArrayString out;
    // The names are UTF-8 bytes, so they are converted explicitly instead of by the current
    // locale.
    for (const std::string& name : names)
        out.push_back(wxString::FromUTF8(name));
    return out;
}

// Holds pane 1's box, the drop target found on it and the file errors reported during a test. The
// pointers are borrowed: the box belongs to its parent window and the target to the box.
struct BoxFixture : tdxtest::ColumnPageFixture {
    void SetUp() override
    {
        ColumnPageFixture::SetUp();
        // A skip raised in the base SetUp leaves only that function, so without this check the
        // code below would use a page that may not exist.
        if (IsSkipped())
            return;
        panel = FilePanel(1);
        box = panel->GetPathBox();
        // The width is fixed so that the long paths below have to be shortened while "/a.txt"
        // fits. The -1 keeps the present height.
        box->SetSize(300, -1);
        target = dynamic_cast<tdxTextDropTarget*>(box->GetDropTarget());
        // The handler answers in place of a dialog and records the call. It captures this fixture,
        // so TearDown has to remove it before the fixture goes away.
        tdxapp::SetFileErrorHandler([this](wxWindow*, int kind, const wxString& path, const wxString&) {
            fileErrors.emplace_back(kind, path);
            return wxID_OK;
        });
    }
    void TearDown() override
    {
        tdxapp::SetFileErrorHandler({});
        ColumnPageFixture::TearDown();
    }
    static wxString Uri(const std::string& path)
    {
        wxString uri = wxS("file://") + wxString::FromUTF8(path);
        uri.Replace(wxS(" "), wxS("%20"));
        return uri;
    }
    void Key(wxEventType type, int code, bool ctrl = false)
    {
        wxKeyEvent key(type);
        key.SetEventObject(box);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        // Sent straight to the box's handler, so the box needs no keyboard focus.
        box->GetEventHandler()->ProcessEvent(key);
    }
    tdxTextCompareFrm* panel = nullptr;
    tdxComboBox* box = nullptr;
    tdxTextDropTarget* target = nullptr;
    std::vector<std::pair<int, wxString>> fileErrors;
    tdxtest::TempDir dir;
};

} // namespace

TEST_F(BoxFixture, DropsOpenTheirFileOrSayItIsNone)
{
    ASSERT_TRUE(target);
    // Both files have to exist on disk, since a path to a missing file is expected to be refused.
    const std::string spaced = dir.write("a b.txt", "x\n");
    const std::string plain = dir.write("c.txt", "x\n");
    struct Case {
        const char* name;
        wxString payload;
        std::string opened; // empty: refused instead
        std::string refused = {}; // the path the page is given to refuse
    };
    // A broken escape parses to an empty path, yet the page is still told, so its record is "1 "
    // with nothing after the pane number.
    const Case cases[] = {
        {"URI with a space", Uri(spaced) + wxS("\r\n"), spaced},
        {"two URIs", Uri(plain) + wxS("\r\n") + Uri(spaced) + wxS("\r\n"), plain},
        {"localhost", wxS("file://localhost") + wxString::FromUTF8(plain), plain},
        {"plain path", wxString::FromUTF8(plain), plain},
        {"folder", Uri(dir.path()), "", dir.path()},
        {"http", wxS("http://example.com/c.txt"), "", "http://example.com/c.txt"},
        {"missing", Uri(dir.file("none.txt")), "", dir.file("none.txt")},
        {"broken escape", Uri(plain) + wxS("%4"), "", ""},
    };
    for (const Case& c : cases) {
        page->controller.opened.clear();
        page->refused.clear();
        messages->shown.clear();
        // The result is true for refused paths as well: it says that the drop reached a page, not
        // that a file was opened.
        EXPECT_TRUE(target->OnDropText(0, 0, c.payload)) << c.name;
        if (c.opened.empty()) {
            EXPECT_TRUE(page->controller.opened.empty()) << c.name;
            EXPECT_EQ(page->refused, std::vector<std::string>{"1 " + c.refused}) << c.name;
            EXPECT_TRUE(messages->shown.empty()) << c.name;
        } else {
            EXPECT_EQ(page->controller.opened, std::vector<std::string>{"1 " + c.opened + " 1"}) << c.name;
            EXPECT_TRUE(messages->shown.empty()) << c.name;
        }
        // Whether opened or refused, a drop must be used up by the time the call returns, or it
        // would leak into the next one.
        EXPECT_FALSE(tdxPendingDrop().IsPending()) << c.name;
    }

    page->controller.opened.clear();
    // Of a list dropped on the box only the first file opens, as with two URIs in a text.
    EXPECT_TRUE(target->OnDropFileList(Names({plain, spaced})));
    EXPECT_EQ(page->controller.opened, std::vector<std::string>{"1 " + plain + " 1"});
}

TEST_F(BoxFixture, NoActivePageNoDrop)
{
    // With no active page the drop is turned down before anything is stored, so the pending drop
    // stays empty too.
    link->active = nullptr;
    const std::string file = dir.write("d.txt", "x\n");
    EXPECT_FALSE(target->OnDropText(0, 0, Uri(file)));
    EXPECT_FALSE(tdxPendingDrop().IsPending());
    EXPECT_TRUE(page->controller.opened.empty());
}

TEST_F(BoxFixture, OtherTargetsRouteByKind)
{
    const std::string file = dir.write("e.txt", "x\n");
    // These targets live on the stack and are never handed to a window, which would take ownership
    // and delete them.
    tdxTextDropTarget onPanel(panel, DROP_KIND_PANEL);
    EXPECT_TRUE(onPanel.OnDropText(0, 0, Uri(file)));
    tdxDropTarget files(panel, DROP_KIND_PANEL);
    EXPECT_TRUE(files.OnDropFiles(0, 0, Names({file, file})));
    // One file from the text and two from the list. Unlike the box, the panel takes every name in
    // this list, and the repeated one is not merged.
    EXPECT_EQ(page->controller.opened.size(), 3u);
    tdxDropTarget none(nullptr, DROP_KIND_PANEL);
    EXPECT_FALSE(none.OnDropFiles(0, 0, Names({"/x"})));
    // A row list not inside a panel leads nowhere.
    EXPECT_FALSE(tdxRouteDroppedPath(page, DROP_KIND_ROW_LIST, wxString::FromUTF8(file)));
    EXPECT_EQ(page->controller.opened.size(), 3u);
}

TEST_F(BoxFixture, LongPathShowsShortenedAndFullOnAClick)
{
    const wxString full = wxS("/a/very/long/folder/name/that/goes/on/and/on/and/on/further/still/file.txt");
    box->SetPathValue(full, full, true);
    // The shortened text keeps the file name at its end, while GetPath still returns the whole
    // path. Code that needs the file must therefore use GetPath, not the visible value.
    EXPECT_TRUE(box->GetValue().Contains(wxS("(...)/"))) << box->GetValue();
    EXPECT_TRUE(box->GetValue().EndsWith(wxS("file.txt")));
    EXPECT_EQ(box->GetPath(), full);
    ASSERT_TRUE(box->GetToolTip());
    wxString tip = box->GetToolTip()->GetTip();
    tip.Replace(wxS("\n"), wxString()); // the toolkit breaks a tip at its lines only
    EXPECT_EQ(tip, full);

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(box->GetValue(), full);
    EXPECT_TRUE(box->IsEditingFullPath());
    // ChangeValue sends no text event, so the edit reaches the box only as changed content. The
    // second click must not put the stored path over it.
    box->ChangeValue(wxS("edited"));
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(box->GetValue(), wxS("edited")); // a second click leaves the text alone

    const wxString fits = wxS("/a.txt");
    box->SetPathValue(fits, fits, true);
    EXPECT_EQ(box->GetValue(), fits);
}

TEST_F(BoxFixture, LeavingTheBoxCommitsOnlyALongPathOfAnEmptyPane)
{
    wxFocusEvent leave(wxEVT_KILL_FOCUS);
    leave.SetEventObject(box);
    // This path fits the box, so leaving commits nothing even though the pane is empty.
    box->ChangeValue(wxS("/short.txt"));
    box->GetEventHandler()->ProcessEvent(leave);
    EXPECT_TRUE(page->commits.empty());

    const wxString longPath =
        wxS("/a/very/long/folder/name/that/goes/on/and/on/and/on/further/still/and/more/file.txt");
    box->ChangeValue(longPath);
    box->GetEventHandler()->ProcessEvent(leave);
    // The commit records the pane number. The box then holds the path in full and shows it
    // shortened again.
    EXPECT_EQ(page->commits, std::vector<int>{1});
    EXPECT_EQ(box->GetPath(), longPath);
    EXPECT_TRUE(box->GetValue().Contains(wxS("(...)/")));

    page->session.m_aFilePresent[0] = 1; // the pane has its file: no commit
    box->ChangeValue(longPath);
    box->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(page->commits.size(), 1u);
}

// The page tells a refused path (as Go does, through its own message door) and gives the box
// back its pane's file; the box only hands the path over, and dims Go for a missing one.
TEST_F(BoxFixture, EnterOnAPathThatIsNoFileHandsItToThePage)
{
    const std::string missing = dir.file("missing.txt");
    box->ChangeValue(wxString::FromUTF8(missing));
    Key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(page->refused, std::vector<std::string>{"1 " + missing});
    EXPECT_EQ(page->goButton, std::vector<bool>{false});

    // Only the button record is cleared, so Tab, which acts like Enter here, brings the refusals
    // to two.
    page->goButton.clear();
    Key(wxEVT_KEY_DOWN, WXK_TAB);
    EXPECT_EQ(page->refused.size(), 2u);
    EXPECT_EQ(page->goButton, std::vector<bool>{false});

    page->refused.clear();
    page->goButton.clear();
    box->ChangeValue(wxString::FromUTF8(dir.path()));
    Key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(page->refused, std::vector<std::string>{"1 " + dir.path()});
    box->ChangeValue(wxS("http://example.com"));
    Key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(page->refused.size(), 1u) << "a URL is no refusal";
    // Covers both the folder and the URL, since the record was last cleared before the folder:
    // only a missing path dims Go.
    EXPECT_TRUE(page->goButton.empty());
    EXPECT_TRUE(fileErrors.empty()) << "the box tells nothing past the page";
}

TEST_F(BoxFixture, ListItemsKeepTheirFullPaths)
{
    const wxString full = wxS("/a/very/long/folder/name/that/goes/on/and/on/and/on/further/still/file.txt");
    EXPECT_EQ(box->InsertPath(0, full.wc_str()), 0);
    // Both bad calls return -1 and add nothing: a null path, and position 5 in a list that holds
    // one item.
    EXPECT_EQ(box->InsertPath(0, nullptr), -1);
    EXPECT_EQ(box->InsertPath(5, L"/x"), -1);
    EXPECT_TRUE(box->GetString(0).Contains(wxS("(...)/")));
    EXPECT_EQ(box->GetItemPath(0), full);

    box->SetSelection(0);
    // SetSelection sends no event, so the choice is announced by hand.
    wxCommandEvent chosen(wxEVT_COMBOBOX, 10000);
    chosen.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(box->GetPath(), full);
    EXPECT_EQ(page->selected, std::vector<int>{1}); // reached the panel too
}
