// The dialogs' key rule without a window: which keys press which button or close.
#include "options/tdxDialogKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the rule with callbacks in place of a dialog. The click callback answers whether the button
// exists, and that answer steers Escape: with wxID_ANY it tries Cancel (5101) first and closes
// only if there is none, giving "click 5101,close".
TEST(DialogKeys, EscapeAndEnterByTheDialogsIds)
{
    const struct {
        const char* name;
        int key;
        bool modifiers;
        int escapeId;
        bool hasCancel;
        // Whether the rule used the key up; when false, the key is left to the control and neither
        // callback may run.
        bool consumed;
        const char* done; // "click ID", "close" or ""
    } cases[] = {
        {"escape presses cancel", WXK_ESCAPE, false, wxID_ANY, true, true, "click 5101"},
        {"escape closes without cancel", WXK_ESCAPE, false, wxID_ANY, false, true, "click 5101,close"},
        {"an own escape button closes", WXK_ESCAPE, false, wxID_NO, true, true, "close"},
        {"escape off", WXK_ESCAPE, false, wxID_NONE, true, false, ""},
        {"enter presses the default", WXK_RETURN, false, wxID_ANY, true, true, "click 5100"},
        {"keypad enter too", WXK_NUMPAD_ENTER, false, wxID_ANY, true, true, "click 5100"},
        {"enter with a modifier is the control's", WXK_RETURN, true, wxID_ANY, true, false, ""},
        {"other keys pass", 'A', false, wxID_ANY, true, false, ""},
    };
    for (const auto& c : cases) {
        std::string done;
        // Joins the actions with commas in the order they happen, so a wrong order or an extra
        // call fails as well.
        auto note = [&done](const std::string& what) { done += (done.empty() ? "" : ",") + what; };
        const bool consumed = ApplyDialogKey(
            c.key, c.modifiers, c.escapeId, wxID_OK,
            [&](int id) {
                note("click " + std::to_string(id));
                // OK always exists here; Cancel exists only if the case says so.
                return id == wxID_OK || c.hasCancel;
            },
            [&] { note("close"); });
        EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(done, c.done) << c.name;
    }
}

} // namespace
