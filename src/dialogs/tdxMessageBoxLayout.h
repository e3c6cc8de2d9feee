#pragma once
// Window-free half of the message box: its control table, which controls each button
// set shows, the icon a code selects, and how many display lines a message takes.
#include <wx/string.h>

#include <functional>

namespace tdxmsgbox {

// Button-set codes.
enum tdxButtonSet : int {
    SET_OK = 4,
    SET_YES_NO = 10,
    SET_YES_NO_CANCEL = 26,
    SET_ALL = 58,
};

// Icon codes; any other value gives the information icon.
enum tdxIconCode : int {
    ICON_CODE_EXCLAMATION = 0x100,
    ICON_CODE_ERROR = 0x200,
    ICON_CODE_QUESTION = 0x400,
};

// Control indexes, in creation order.
enum tdxControl : int {
    CTL_MESSAGE,
    CTL_ICON,
    CTL_OK,
    CTL_ABORT,
    CTL_YES_TO_ALL,
    CTL_NO_TO_ALL,
    CTL_ALL_CANCEL,
    CTL_ALL_NO,
    CTL_ALL_YES,
    CTL_YNC_YES,
    CTL_YNC_NO,
    CTL_YNC_CANCEL,
    CTL_YESNO_YES,
    CTL_YESNO_NO,
    CTL_CHECK,
    CTL_COUNT
};

struct stControlInfo {
    const wchar_t* m_pszName;  // window name
    const wchar_t* m_pszLabel; // untranslated label
    int m_nX, m_nY, m_nWidth, m_nHeight;
    int m_nAnswer; // code a click ends with; 0 for the message, icon and check box
};

inline constexpr int kClientWidth = 631;
inline constexpr int kClientHeight = 233;

const stControlInfo& ControlInfo(int index);
bool IsButton(int index);

// Whether a control is shown for a button set and the with-Abort flag. The message and
// the icon are always shown.
bool IsShown(int index, int buttonSet, bool withAbort);
// Set 4 without Abort puts OK where Abort stands.
bool OkTakesAbortPlace(int buttonSet, bool withAbort);

// "ICON_ERROR", "ICON_EXCLAMATION", "ICON_QUESTION" or "ICON_INFORMATION".
const wchar_t* IconName(int iconCode);

// Display lines of a message in an area usableWidth wide: each newline-separated piece
// counts ceil(width / usableWidth), an empty piece nothing; at least 2.
int CountLines(const wxString& message, int usableWidth,
               const std::function<int(const wxString&)>& textWidth);

} // namespace tdxmsgbox
