// The enabling rules as a pure function: one table of states and the answers they give.
#include "mainframe/tdxEnabling.h"
#include "mainframe/tdxFrameIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// 'e' enabled, 'd' disabled, 'u' untouched; check: 't' ticked, 'n' unticked, '-' untouched.
struct stCase {
    const char* m_pState;
    int m_nId;
    char m_cEnable;
    char m_cCheck;
    bool m_bPassOn;
};

stEnableSnapshot State(const std::string& name)
{
    stEnableSnapshot s;
    if (name == "none")
        return s;
    // The start-up page: a session, nothing loaded.
    s.m_bPage = true;
    s.m_nMode = s.m_nSessionMode = 3;
    s.m_nPageCount = 1;
    s.m_bHasGoButton = true;
    s.m_bResultsValid = true;
    if (name == "startup")
        return s;
    // After a compare of two files with differences.
    s.m_bCompared = true;
    s.m_bNextDiff = true;
    s.m_bHasView = s.m_bPair12Ready = true;
    s.m_aLoaded[0] = s.m_aLoaded[1] = true;
    s.m_aPathSet[0] = s.m_aPathSet[1] = true;
    s.m_aBoxText[0] = s.m_aBoxText[1] = true;
    s.m_bVerticalLayout = true;
    if (name == "compared")
        return s;
    if (name == "busy") {
        s.m_bBusy = true;
        return s;
    }
    if (name == "diffsOnly") {
        s.m_nViewFilter = 1;
        return s;
    }
    if (name == "invalid") { // results thrown away by a change, next flag still set
        s.m_bResultsValid = false;
        s.m_bPrevDiff = true;
        return s;
    }
    if (name == "closing") {
        s.m_bClosing = true;
        return s;
    }
    if (name == "goLit") { // a box edited or an option changed since the compare
        s.m_bGoEnabled = true;
        return s;
    }
    ADD_FAILURE() << name;
    return s;
}

} // namespace

TEST(Enabling, RulesFollowThePageState)
{
    const stCase cases[] = {
        // No page: unknown ids pass on, page commands off, Preferences on (it opens without one).
        {"none", 30001, 'd', '-', false},
        {"none", 30032, 'd', 'n', false},
        {"none", 30017, 'd', '-', false},
        {"none", 5022, 'e', '-', false},
        {"none", 30016, 'e', '-', true},
        {"none", 30771, 'e', '-', true},
        {"none", 34205, 'e', '-', false},
        {"none", 30036, 'u', 't', false},
        {"none", 34207, 'd', '-', false}, // a remote file opens into a page
        // Commands that act on a page do nothing without one: shown disabled.
        {"none", 30006, 'd', '-', false},
        {"none", 30076, 'd', '-', false},
        {"none", 30080, 'd', '-', false},
        {"none", 30113, 'd', '-', false},
        {"none", 30242, 'd', '-', false},
        {"none", 30125, 'd', '-', false},
        // Start-up page.
        {"startup", 30001, 'e', '-', false},
        {"startup", 30002, 'e', '-', false},
        {"startup", 30003, 'd', '-', false},
        {"startup", 30032, 'd', 'n', false},
        {"startup", 30017, 'd', '-', false},
        {"startup", 30018, 'd', '-', false},
        {"startup", 30075, 'e', 't', false},
        {"startup", 30076, 'd', '-', false},
        {"startup", 5022, 'e', '-', false},
        {"startup", 30022, 'd', '-', false},
        {"startup", 30005, 'd', '-', false},
        {"startup", 30046, 'd', '-', false},
        // After a compare.
        {"compared", 30008, 'e', '-', false},
        {"compared", 30009, 'e', '-', false},
        {"compared", 30011, 'e', '-', false},
        {"compared", 30012, 'd', '-', false},
        {"compared", 30014, 'd', '-', false},
        {"compared", 30045, 'e', '-', false},
        {"compared", 30095, 'e', 'n', false},
        {"compared", 30135, 'e', 't', false},
        {"compared", 30136, 'e', 'n', false},
        {"compared", 30032, 'e', 't', false},
        {"compared", 30033, 'e', 'n', false},
        {"compared", 30017, 'e', '-', false},
        {"compared", 30018, 'd', '-', false},
        {"compared", 30022, 'e', '-', false},
        {"compared", 30005, 'e', '-', false},
        {"compared", 30231, 'd', '-', false},
        {"compared", 30238, 'e', '-', false},
        {"compared", 30070, 'd', '-', false}, // one page only
        // Busy: session commands off, Stop on, the editor off only with valid results.
        {"busy", 30068, 'd', '-', false},
        {"busy", 30069, 'd', '-', false},
        {"busy", 30231, 'e', '-', false},
        {"busy", 30022, 'd', '-', false},
        {"busy", 30045, 'd', '-', false},
        {"busy", 30238, 'd', '-', false},
        {"busy", 5022, 'd', '-', false},
        // ... and so are the commands that change the page's files, which the compare takes.
        {"busy", 30001, 'd', '-', false},
        {"busy", 30002, 'd', '-', false},
        {"busy", 30005, 'd', '-', false},
        {"busy", 30237, 'd', '-', true},
        {"compared", 30237, 'e', '-', true},
        // The differences view stops stepping and ticks its item.
        {"diffsOnly", 30017, 'd', '-', false},
        {"diffsOnly", 30033, 'e', 't', false},
        {"diffsOnly", 30032, 'e', 'n', false},
        // Next needs only its flag; Prev needs valid results as well.
        {"invalid", 30017, 'e', '-', false},
        {"invalid", 30018, 'd', '-', false},
        {"invalid", 30032, 'd', 'n', false},
        {"closing", 30017, 'd', '-', false},
        {"closing", 30231, 'd', '-', false},
        {"closing", 5022, 'd', '-', false},
        // While Go is lit the page waits for Go: F5 is not offered beside it.
        {"goLit", 30045, 'd', '-', false},
        {"goLit", 30046, 'e', '-', false},
        {"compared", 34207, 'e', '-', true},
    };
    for (const stCase& c : cases) {
        const stEnableAnswer a = DecideEnabling(c.m_nId, State(c.m_pState));
        const char enable = a.m_bSetEnable ? (a.m_bEnable ? 'e' : 'd') : 'u';
        const char check = a.m_bSetCheck ? (a.m_bCheck ? 't' : 'n') : '-';
        EXPECT_EQ(enable, c.m_cEnable) << c.m_pState << " " << c.m_nId;
        EXPECT_EQ(check, c.m_cCheck) << c.m_pState << " " << c.m_nId;
        EXPECT_EQ(a.m_bPassOn, c.m_bPassOn) << c.m_pState << " " << c.m_nId;
    }
}

TEST(Enabling, TheStatusBarIsRefreshedAndPassedOn)
{
    const stEnableAnswer a = DecideEnabling(ID_STATUS_BAR, State("compared"));
    EXPECT_TRUE(a.m_bRefreshStatus);
    EXPECT_TRUE(a.m_bPassOn);
    EXPECT_FALSE(a.m_bSetEnable);
}
