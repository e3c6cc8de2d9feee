/*
 * Tests the common dialog base: making a group of buttons equal in size and row, and deciding what
 * Escape and Enter do. GroupDialog places its buttons at fixed coordinates and records clicks and
 * close requests instead of ending, so HandleDialogKey can be called directly without showing a
 * window. The last test uses a plain dialog in a modal loop, where a typed Escape has to travel
 * the whole way to the Cancel button.
 */
#include "dialogs/tdDialog.h"

#include "DialogTestSupport.h"
#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// A dialog with a group of buttons placed by hand, and its clicks recorded.
class GroupDialog : public tdDialog {
public:
    // With reference left at 0 the first id of the group sets the row; any other value names the
    // reference button itself.
    explicit GroupDialog(std::vector<wxWindowID> group, wxWindowID reference = 0)
    {
        Create(nullptr, wxID_ANY, wxS("group"), wxDefaultPosition, wxSize(400, 300));
        m_pText = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(200, -1));
        m_pOk = new wxButton(this, wxID_OK, wxS("OK"), wxPoint(10, 100), wxSize(80, 30));
        m_pCancel = new wxButton(this, wxID_CANCEL, wxS("Cancel"), wxPoint(120, 140), wxSize(100, 25));
        m_pOther = new wxButton(this, 7001, wxS("Other"), wxPoint(250, 60), wxSize(60, 40));
        new wxStaticText(this, 7002, wxS("not a button"), wxPoint(10, 200), wxSize(300, 50));
        m_referenceButtonId = reference;
        for (wxWindowID id : group)
            AddGroupButton(id);
        // The handler does not call Skip, so the click stops here: OK and Cancel are recorded and
        // the standard handling that would end the dialog does not run.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { m_clicks.push_back(e.GetId()); });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            ++m_nCloses;
            // The veto keeps the dialog alive, so a close request is merely counted.
            e.Veto();
        });
    }
    using tdDialog::EqualizeButtonSizes;

    wxTextCtrl* m_pText;
    wxButton *m_pOk, *m_pCancel, *m_pOther;
    std::vector<int> m_clicks;
    int m_nCloses = 0;
};

} // namespace

class DialogBase : public ::testing::Test {
protected:
    void SetUp() override { TDX_NEED_DISPLAY(); }
};

TEST_F(DialogBase, GroupTakesTheLargestSizeAtTheReferenceRow)
{
    GroupDialog d({wxID_OK, 9999, 7002, wxID_CANCEL});
    // The largest width and the largest height are taken separately: OK is 80x30 and Cancel
    // 100x25, so both become 100x30. Cancel also moves from y 140 to the reference row at 100 and
    // keeps its x of 120.
    d.EqualizeButtonSizes();
    // The first listed id is the reference; a missing id and a static text are ignored.
    EXPECT_EQ(d.m_pOk->GetRect(), wxRect(10, 100, 100, 30));
    EXPECT_EQ(d.m_pCancel->GetRect(), wxRect(120, 100, 100, 30));
    // The minimum sizes stay at what each button was created with; equalizing changes the actual
    // size alone.
    EXPECT_EQ(d.m_pOk->GetMinSize(), wxSize(80, 30));
    EXPECT_EQ(d.m_pCancel->GetMinSize(), wxSize(100, 25));
    EXPECT_EQ(d.m_pOther->GetRect(), wxRect(250, 60, 60, 40));
    EXPECT_EQ(d.FindWindow(7002)->GetSize(), wxSize(300, 50));

    GroupDialog noReference({wxID_OK, 7001}, 4242);
    // No window has the id 4242, so the row falls to y 0. The sizes are still equalized: 80x30 and
    // 60x40 give 80x40.
    noReference.EqualizeButtonSizes();
    EXPECT_EQ(noReference.m_pOk->GetRect(), wxRect(10, 0, 80, 40));
    EXPECT_EQ(noReference.m_pOther->GetRect(), wxRect(250, 0, 80, 40));
}

TEST_F(DialogBase, EscapeAndEnterByEscapeIdAndModifiers)
{
    GroupDialog d({});
    // One key press per row. A consumed key ends as a recorded click or a close request; one that
    // is not consumed must leave both untouched, so that the control with the focus can still get
    // it. The modifiers are wxMOD values: 1 Alt, 2 Control, 4 Shift, 8 Meta.
    struct Case {
        const char* name;
        std::function<void(GroupDialog&)> setup;
        int key, modifiers;
        bool consumed;
        std::vector<int> clicks;
        int closes;
    } cases[] = {
        {"escape clicks cancel", {}, WXK_ESCAPE, 0, true, {wxID_CANCEL}, 0},
        {"escape with cancel disabled closes", [](GroupDialog& g) { g.m_pCancel->Disable(); }, WXK_ESCAPE, 0, true, {}, 1},
        {"escape with cancel hidden closes", [](GroupDialog& g) { g.m_pCancel->Hide(); }, WXK_ESCAPE, 0, true, {}, 1},
        {"escape id none goes on", [](GroupDialog& g) { g.SetEscapeId(wxID_NONE); }, WXK_ESCAPE, 0, false, {}, 0},
        {"other escape id closes without a click", [](GroupDialog& g) { g.SetEscapeId(7001); }, WXK_ESCAPE, 0, true, {}, 1},
        {"enter clicks the affirmative button", {}, WXK_RETURN, 0, true, {wxID_OK}, 0},
        {"shift enter goes on", {}, WXK_RETURN, 4, false, {}, 0},
        {"ctrl enter goes on", {}, WXK_RETURN, 2, false, {}, 0},
        {"alt enter goes on", {}, WXK_RETURN, 1, false, {}, 0},
        {"meta enter goes on", {}, WXK_RETURN, 8, false, {}, 0},
        {"enter without its button goes on", [](GroupDialog& g) { g.m_pOk->Disable(); }, WXK_RETURN, 0, false, {}, 0},
        {"enter follows the affirmative id", [](GroupDialog& g) { g.SetAffirmativeId(7001); }, WXK_RETURN, 0, true, {7001}, 0},
        {"other keys go on", {}, 'a', 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        // A new dialog for each row keeps changed ids, disabled buttons and recorded clicks from
        // reaching the next one.
        GroupDialog g({});
        // An empty setup means the dialog's default ids and buttons; calling an empty
        // std::function would throw.
        if (c.setup)
            c.setup(g);
        EXPECT_EQ(g.HandleDialogKey(c.key, c.modifiers), c.consumed) << c.name;
        EXPECT_EQ(g.m_clicks, c.clicks) << c.name;
        EXPECT_EQ(g.m_nCloses, c.closes) << c.name;
    }
}

TEST_F(DialogBase, ShownDialogTakesFocusAndARealEscapeClicksCancel)
{
    // Unlike GroupDialog this one binds no handlers, so the click on Cancel really ends the modal
    // loop.
    struct Modal : tdDialog {
        Modal()
        {
            Create(nullptr, wxID_ANY, wxS("modal"), wxDefaultPosition, wxSize(300, 200));
            new wxButton(this, wxID_OK, wxS("OK"), wxPoint(10, 10), wxSize(80, 30));
            new wxButton(this, wxID_CANCEL, wxS("Cancel"), wxPoint(100, 10), wxSize(80, 30));
            m_pText = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(10, 60), wxSize(200, -1));
        }
        wxTextCtrl* m_pText;
    } d;
    bool focused = false;
    EXPECT_EQ(tdxtest::RunModal(d, [&](wxDialog&) {
                  // The focus is read before Escape is sent, since the dialog is on its way out
                  // afterwards. It may rest on the dialog itself or on one of its direct children.
                  wxWindow* focus = wxWindow::FindFocus();
                  focused = focused || (focus && (focus == &d || focus->GetParent() == &d));
                  tdxtest::PressEscape(&d);
              }),
              wxID_CANCEL);
    EXPECT_TRUE(focused);
}
