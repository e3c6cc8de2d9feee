/*
 * Calls static functions of TandemixXApp directly, without a main window. The XML check is run
 * over small files in a temporary folder, the crash report with previews that accept or refuse at
 * once, and the toolkit switch with GDK_GL unset and set. Environment changes are scoped, so each
 * test puts the variables back when it ends.
 */
#include "mainframe/TandemixXApp.h"
#include "support/TempDir.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"

#include <wx/debugrpt.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>

#include <gtest/gtest.h>

TEST(App, XmlVersionCheck)
{
    tdxtest::TempDir dir;
    struct Case {
        const char* name;
        const char* bytes; // null: no file
        bool ok;
    } cases[] = {
        {"missing.xml", nullptr, false},
        {"good.xml", "<?xml version=\"1.0\"?>\n<TDX_MENU_TOOL version=\"2.2.2.0\"/>\n", true},
        {"any-root.xml", "<COMMANDS version=\"2.2.2.0\"></COMMANDS>", true},
        {"old.xml", "<TDX_MENU_TOOL version=\"2.2.1.0\"/>", false},
        {"no-version.xml", "<TDX_MENU_TOOL/>", false},
        {"garbage.xml", "\x01\x02 not xml <<<", false},
        {"empty.xml", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without bytes gets a path in the folder but no file, while the empty string
        // creates a file of zero length.
        const wxString path = wxString::FromUTF8(c.bytes ? dir.write(c.name, c.bytes) : dir.file(c.name));
        EXPECT_EQ(TandemixXApp::CheckXmlVersion(path), c.ok);
        // The check only reads: what start-up replaces it keeps as a backup itself.
        EXPECT_EQ(wxFileName::FileExists(path), c.bytes != nullptr);
        EXPECT_FALSE(wxFileName::FileExists(path + ".bak"));
    }
}

namespace {
// Accepts the report without showing anything.
class AcceptingPreview : public wxDebugReportPreview {
public:
    bool Show(wxDebugReport&) const override { return true; }
};
class RefusingPreview : public wxDebugReportPreview {
public:
    bool Show(wxDebugReport&) const override { return false; }
};
} // namespace

TEST(App, CrashReportIsKeptOnlyWhenAccepted)
{
    tdxtest::TempDir dir;
    // Temporary files go to a folder of the test's own, so whatever the report leaves behind can
    // be listed exactly.
    tdxtest::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    AcceptingPreview yes;
    wxArrayString told;
    const wxString kept = TandemixXApp::GenerateReport(wxDebugReport::Context_Current, yes,
                                                       [&told](const wxString& text) { told.Add(text); });
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(wxFileName::FileExists(kept)) << kept.utf8_string();
    // The user is told where it is, once; the folder it was gathered in is gone.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].Find("Report generated in \"" + kept + "\"."), wxNOT_FOUND) << told[0].utf8_string();
    wxArrayString left;
    wxDir::GetAllFiles(dir.path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // The kept report is the one file left, hidden ones included.
    EXPECT_EQ(left, wxArrayString(1, &kept));
    wxDir folder(dir.path());
    wxString name;
    // GetAllFiles lists files, so a leftover empty folder would escape it; this looks for folders
    // separately.
    EXPECT_FALSE(folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS)) << name.utf8_string();
    wxRemoveFile(kept);
    tdxtest::TempDir other;
    // A refused report gets a fresh folder. The scopes end in reverse order, so TMPDIR returns to
    // its first value.
    tdxtest::ScopedEnv otherTmp("TMPDIR", other.path().c_str());
    RefusingPreview no;
    EXPECT_TRUE(TandemixXApp::GenerateReport(wxDebugReport::Context_Current, no).empty());
}

TEST(App, TheToolkitSwitchIsSetOnlyUntilStartAndNeverOverAUsersChoice)
{
    // Null stands for a variable the user has not set. The cast gives both list elements one type,
    // as a bare nullptr beside a string would not deduce.
    for (const char* users : {static_cast<const char*>(nullptr), "always"}) {
        SCOPED_TRACE(users ? users : "unset");
        tdxtest::ScopedEnv env("GDK_GL", users);
        TandemixXApp::PrepareToolkitEnvironment();
        const char* during = std::getenv("GDK_GL");
        EXPECT_STREQ(during, users ? users : "disable");
        TandemixXApp::RestoreToolkitEnvironment();
        // Read again, because a pointer from getenv may no longer hold once the environment has
        // changed.
        const char* after = std::getenv("GDK_GL");
        if (users)
            EXPECT_STREQ(after, users);
        else
            EXPECT_EQ(after, nullptr);
    }
}
