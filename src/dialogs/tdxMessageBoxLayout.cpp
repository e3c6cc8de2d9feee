/*
 * Answers layout questions from one constant table and a few pure functions, with no window and no
 * state kept between calls. Callers go by control index: the table gives place, label and answer
 * code, and the predicates pick which rows a button set uses. Text width comes in as a callback,
 * so lines can be counted without a font here.
 */
#include "dialogs/tdxMessageBoxLayout.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>

namespace tdxmsgbox {
namespace {

constexpr int kRow = 184;

// Rows must stay in the order of tdxControl, since ControlInfo indexes the table directly and does
// not check the range.
const stControlInfo kControls[CTL_COUNT] = {
    {L"IDC_MESSAGE_STATIC", L"Label", 80, 24, 528, 96, 0},
    {L"IDC_MESSAGE_ICON", L"", 16, 32, 48, 48, 0},
    {L"IDC_OK_BTN", L"&OK", 400, kRow, 104, 29, 4},
    {L"IDC_ABORT_BTN", L"&Abort", 512, kRow, 104, 29, 14},
    {L"IDC_YNYANAC_YES_TO_ALL", L"Yes to All", 16, kRow, 104, 29, 12},
    {L"IDC_YNYANAC_NO_TO_ALL", L"N&o to All", 128, kRow, 104, 29, 13},
    {L"IDC_YNYANAC_CANCEL", L"&Cancel", 512, kRow, 104, 29, 16},
    {L"IDC_YNYANAC_NO", L"&No", 400, kRow, 104, 29, 8},
    {L"IDC_YNYANAC_YES", L"&Yes", 288, kRow, 104, 29, 2},
    {L"IDC_YNC_YES", L"&Yes", 288, kRow, 104, 29, 2},
    {L"IDC_YNC_NO", L"&No", 400, kRow, 104, 29, 8},
    {L"IDC_YNC_CANCEL", L"&Cancel", 512, kRow, 104, 29, 16},
    {L"IDC_YESNO_YES", L"&Yes", 400, kRow, 104, 29, 2},
    {L"IDC_YESNO_NO", L"&No", 512, kRow, 104, 29, 8},
    {L"IDC_DN_SHOW_CHECK", L"Do not show this message again", 16, 187, 264, 22, 0},
};

} // namespace

const stControlInfo& ControlInfo(int index)
{
    return kControls[index];
}

// Relies on the button indexes being contiguous from CTL_OK to CTL_YESNO_NO.
bool IsButton(int index)
{
    return index >= CTL_OK && index <= CTL_YESNO_NO;
}

bool IsShown(int index, int buttonSet, bool withAbort)
{
    switch (index) {
    case CTL_MESSAGE:
    case CTL_ICON:
        return true;
    case CTL_YES_TO_ALL:
    case CTL_NO_TO_ALL:
    case CTL_ALL_CANCEL:
    case CTL_ALL_NO:
    case CTL_ALL_YES:
        return buttonSet == SET_ALL;
    case CTL_YNC_YES:
    case CTL_YNC_NO:
    case CTL_YNC_CANCEL:
        return buttonSet == SET_YES_NO_CANCEL;
    case CTL_YESNO_YES:
    case CTL_YESNO_NO:
        return buttonSet == SET_YES_NO;
    // In SET_ALL, Yes to All and No to All stand on the check box's place, x 16 to 280.
    case CTL_CHECK:
        return buttonSet != SET_ALL;
    // An unknown set falls back to OK, so the box can still be answered.
    case CTL_OK:
        return buttonSet != SET_ALL && buttonSet != SET_YES_NO && buttonSet != SET_YES_NO_CANCEL;
    case CTL_ABORT:
        return buttonSet != SET_ALL && buttonSet != SET_YES_NO && buttonSet != SET_YES_NO_CANCEL &&
               withAbort;
    default:
        return false;
    }
}

bool OkTakesAbortPlace(int buttonSet, bool withAbort)
{
    return buttonSet == SET_OK && !withAbort;
}

const wchar_t* IconName(int iconCode)
{
    switch (iconCode) {
    case ICON_CODE_ERROR:
        return L"ICON_ERROR";
    case ICON_CODE_EXCLAMATION:
        return L"ICON_EXCLAMATION";
    case ICON_CODE_QUESTION:
        return L"ICON_QUESTION";
    default:
        return L"ICON_INFORMATION";
    }
}

int CountLines(const wxString& message, int usableWidth,
               const std::function<int(const wxString&)>& textWidth)
{
    long lines = 0;
    if (usableWidth > 0) {
        wxStringTokenizer pieces(message, wxS("\n"), wxTOKEN_RET_EMPTY_ALL);
        while (pieces.HasMoreTokens()) {
            const wxString piece = pieces.GetNextToken();
            // Dividing as double keeps the fraction for ceil: 1100 in a width of 528 is 2.08, so 3
            // lines.
            if (!piece.empty())
                lines += static_cast<long>(std::ceil(double(textWidth(piece)) / usableWidth));
        }
    }
    // The cap keeps the cast to int in range.
    return lines < 2 ? 2 : static_cast<int>(std::min(lines, 1000000L));
}

} // namespace tdxmsgbox
