#include "mainframe/tdxEnabling.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
bool Between(int id, int first, int last)
{
    return id >= first && id <= last;
}

stEnableAnswer Enable(bool on)
{
    stEnableAnswer a;
    a.m_bSetEnable = true;
    a.m_bEnable = on;
    return a;
}
stEnableAnswer EnableCheck(bool on, bool check)
{
    stEnableAnswer a = Enable(on);
    a.m_bSetCheck = true;
    a.m_bCheck = check;
    return a;
}
stEnableAnswer Unchanged()
{
    return {};
}

bool IsText(int mode) { return mode == 3 || mode == 4; }
bool IsBinary(int mode) { return mode == 5 || mode == 6; }
bool IsFolder(int mode) { return mode == 1 || mode == 2 || mode == 7; }
bool IsFolderPair(int mode) { return mode == 1 || mode == 2; }

} // namespace

bool CanPrintResult(const stEnableSnapshot& s)
{
    return s.m_bPage && s.m_nMode != -1 && !s.m_bClosing && (s.m_nMode == 3 || s.m_nMode == 5) && s.m_aLoaded[0] &&
           s.m_aLoaded[1];
}

stEnableAnswer DecideEnabling(int id, const stEnableSnapshot& s)
{
    const bool page = s.m_bPage;
    const int mode = page ? s.m_nMode : -1;
    const bool text = page && IsText(mode);
    const bool open = page && !s.m_bClosing;

    if (id == 20010) {
        stEnableAnswer a;
        a.m_bPassOn = true;
        a.m_bRefreshStatus = true;
        return a;
    }
    if (In(id, {6911, 6912, 30004, 30007, 30019, 30020, 30021, 30035, 30042, 30111, 30112, 30123, 30124, 30128, 30129,
                30142, 30143, 30236, 30510, 34200, 34203, 34204}) ||
        Between(id, 30023, 30030) || Between(id, 30092, 30094) || Between(id, 30100, 30108) ||
        Between(id, 30115, 30118) || Between(id, 30137, 30141))
        return Enable(false);
    if (In(id, {30040, 30043, 30110, 30126, 30147, 30225, 30226, 30240}))
        return EnableCheck(false, false);
    // Remote Save As takes the file of a pane that holds one.
    if (id == 34208)
        return Enable(text && open && (s.m_aLoaded[0] || s.m_aLoaded[1]));
    if (In(id, {30001, 30002, 30090}))
        return Enable(page);
    if (id == 30003)
        return Enable(page && s.m_nPaneCount != 2);
    if (In(id, {30006, 5022}) || Between(id, 30076, 30080)) {
        if (!page)
            return Unchanged();
        // Preferences is open for a page that is neither busy nor closing.
        if (id == 5022)
            return Enable(!s.m_bBusy && !s.m_bClosing);
        return Enable(false);
    }
    if (In(id, {30041, 30228, 30229, 30235}))
        return page ? Enable(false) : EnableCheck(false, false);
    if (id == 30099)
        return page ? EnableCheck(false, false) : Enable(false);
    if (In(id, {30065, 30066, 30067, 30068, 30069, 30071}))
        return Enable(page && !s.m_bBusy);
    if (id == 30070)
        return Enable(page && !s.m_bBusy && s.m_nPageCount > 1);
    if (id == 30005) {
        if (!page)
            return Enable(false);
        if (mode == -1)
            return Unchanged();
        const int panes = mode == 4 || mode == 2 ? 3 : 2;
        const bool* paths = IsText(mode) ? s.m_aBoxText : s.m_aPathSet;
        return Enable(std::any_of(paths, paths + panes, [](bool b) { return b; }));
    }
    if (id == 30008)
        return Enable(text && !s.m_bClosing && s.m_bHasView && s.m_bPair12Ready && s.m_bResultsValid);
    if (id == 30009 || id == 30011)
        return Enable(CanPrintResult(s));
    if (Between(id, 30012, 30015)) {
        if (!page)
            return Enable(false);
        if (IsFolder(mode))
            return Unchanged();
        return Enable(false); // the binary print flag never gets set
    }
    if (id == 30300 || id == 30301)
        return Enable(false);
    if (id == 30017)
        return Enable(text && !s.m_bClosing && s.m_nViewFilter == 0 && s.m_bNextDiff && !s.m_bPairIncomplete);
    if (id == 30018)
        return Enable(text && !s.m_bClosing && s.m_nViewFilter == 0 && s.m_bPrevDiff && !s.m_bPairIncomplete &&
                      s.m_bResultsValid);
    if (id == 30022) {
        const bool free = open && !s.m_bBusy;
        if (mode == 3)
            return Enable(free && (s.m_aLoaded[0] || s.m_aLoaded[1]));
        if (mode == 4)
            return Enable(free && (s.m_aLoaded[0] || s.m_aLoaded[1] || s.m_aLoaded[2]));
        return Enable(false);
    }
    if (Between(id, 30032, 30034)) {
        const bool on = text && !s.m_bClosing && s.m_bResultsValid && s.m_aPathSet[1] &&
                        (s.m_aPathSet[0] || s.m_aPathSet[2]);
        return EnableCheck(on, on && s.m_nViewFilter == id - 30032);
    }
    if (id == 30036 || id == 30037) {
        stEnableAnswer a;
        a.m_bSetCheck = true;
        a.m_bCheck = !(id == 30036 ? s.m_bOutputHidden : s.m_bWorkspaceHidden);
        return a;
    }
    if (id == 30038) {
        if (!page)
            return Enable(false);
        return text ? EnableCheck(true, s.m_bShowLineNumbers) : EnableCheck(false, false);
    }
    if (id == 30039) {
        const bool on = text && !s.m_bClosing && s.m_bResultsValid;
        return EnableCheck(on, on && s.m_bActiveLine);
    }
    if (id == 30044)
        return Enable(text && !s.m_bClosing && s.m_bResultsValid && s.m_aLoaded[1] &&
                      (s.m_aLoaded[0] || s.m_aLoaded[2]));
    if (id == 30045)
        return Enable(open && s.m_bCompared && !s.m_bBusy && s.m_bResultsValid && !s.m_bChanged);
    if (id == 30046)
        return Enable(page && s.m_bHasGoButton && s.m_bGoEnabled);
    if (id == 30075)
        return page ? EnableCheck(true, mode == 3) : Enable(false);
    if (In(id, {30091, 34103, 34199}))
        return Enable(page && IsFolder(mode));
    if (id == 30230)
        return page ? Enable(IsFolder(mode)) : EnableCheck(false, false);
    if (Between(id, 30095, 30098)) {
        if (!page)
            return EnableCheck(false, false);
        return EnableCheck(!s.m_bClosing && s.m_bResultsValid && !IsBinary(mode), s.m_aIgnore[id - 30095]);
    }
    if (id == 30113 || id == 30114) {
        if (page && !s.m_bClosing && (IsText(mode) || IsFolderPair(mode)))
            return Enable(false);
        return Unchanged();
    }
    if (id == 30242 || id == 30243)
        return page ? Enable(false) : Unchanged();
    if (id == 30244 || id == 30245) {
        if (!page || (text && !s.m_bClosing))
            return Enable(false);
        return Unchanged();
    }
    if (Between(id, 30246, 30249)) {
        if (!page || (text && !s.m_bClosing))
            return Enable(false);
        if (IsFolderPair(mode) && !s.m_bClosing) {
            // second to first, second to third, third to first, third to second
            static constexpr int kPairs[4][2] = {{1, 0}, {1, 2}, {2, 0}, {2, 1}};
            const int* pair = kPairs[id - 30246];
            return Enable(s.m_aLoaded[pair[0]] && s.m_aLoaded[pair[1]]);
        }
        return Unchanged();
    }
    if (id == 30125 || id == 30127) {
        if (!page)
            return Unchanged();
        return IsFolderPair(mode) ? EnableCheck(true, false) : Enable(false);
    }
    if (id == 30135 || id == 30136) {
        const bool on = open && s.m_bResultsValid && (id == 30135 || !IsFolder(mode));
        if (!on)
            return Enable(false);
        return EnableCheck(true, id == 30135 ? s.m_bVerticalLayout : !s.m_bVerticalLayout);
    }
    if (id == 30145)
        return page ? EnableCheck(true, s.m_bVerticalSync) : EnableCheck(false, false);
    if (id == 30146)
        return text ? EnableCheck(true, s.m_bHorizontalSync) : EnableCheck(false, false);
    if (id == 30227)
        return Enable(text && !s.m_bClosing && s.m_bResultsValid);
    if (id == 30231)
        return Enable(open && s.m_bBusy);
    if (id == 30232 || id == 30233) {
        if (page && (IsText(mode) || IsBinary(mode)))
            return EnableCheck(true, s.m_aMaximised[id - 30232]);
        return EnableCheck(false, false);
    }
    if (id == 30234)
        return mode == 4 ? EnableCheck(true, s.m_aMaximised[2]) : EnableCheck(false, false);
    if (id == 30238) {
        if (!page || (s.m_bBusy && s.m_bResultsValid))
            return Enable(false);
        if (!IsText(s.m_nSessionMode))
            return Enable(false);
        const int panes = s.m_nSessionMode == 4 ? 3 : 2;
        return Enable(std::any_of(s.m_aBoxText, s.m_aBoxText + panes, [](bool b) { return b; }));
    }
    if (id == 30239) {
        const bool on = open && s.m_bResultsValid;
        return EnableCheck(on, on && s.m_bSaveUnicode);
    }
    if (id == 34205)
        return Enable(true);
    stEnableAnswer a = Enable(true);
    a.m_bPassOn = true;
    return a;
}
