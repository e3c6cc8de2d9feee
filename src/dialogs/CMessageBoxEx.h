#pragma once
// The program's modal question box: a message beside a 48-pixel icon, one of four button
// sets and a "Do not show this message again" check, placed at fixed positions. The box
// grows or shrinks to the lines of its message and never outgrows the display: a longer
// message is cut. GUI thread only; construct, ShowModal, read the check, destroy.
#include "app/tdxAppServices.h"

#include <wx/dialog.h>

#include <functional>

class wxCheckBox;
class wxStaticBitmap;
class wxStaticText;

class CMessageBoxEx : public wxDialog {
public:
    enum Result : int {
        RESULT_YES = 2,
        RESULT_OK = 4,
        RESULT_NO = 8,
        RESULT_CANCEL = 16,
        RESULT_YES_TO_ALL = 12,
        RESULT_NO_TO_ALL = 13,
        RESULT_ABORT = 14, // also a close through the frame or Escape
    };

    // A null message is empty.
    CMessageBoxEx(const wchar_t* message, int buttonSet, int iconCode, bool withAbort,
                  wxWindow* parent);
    ~CMessageBoxEx() override;

    // The control of a table index (tdxmsgbox::tdxControl).
    wxWindow* GetControl(int index) const { return m_apControls[index]; }
    // The window id every box gives that control.
    static wxWindowID ControlId(int index);
    // The text the message area shows (broken into lines, possibly cut).
    wxString GetShownMessage() const;

    // Whether the check was ticked when the box closed.
    bool m_bDoNotShowAgain = false;
    // Whether the box was closed through its frame or Escape rather than a button.
    bool m_bClosed = false;

private:
    void FitToMessage();
    void OnButton(wxCommandEvent& event);
    void OnDoNotShowAgain(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxWindow* m_apControls[15] = {};
    wxString m_strMessage;
    int m_nButtonSet;
    int m_nIconCode;
    bool m_bWithAbort;
};

// The question asker of ShowTextDialog over the box: the low byte of the style is the
// button set, the rest the icon code; the caption is the title; the flag adds Abort to
// the OK set. A close is never taken as a tick.
class tdxMessageBoxAsker : public tdxapp::tdxQuestionAsker {
public:
    // The parent of each box; by default the application's top window.
    explicit tdxMessageBoxAsker(std::function<wxWindow*()> parent = {});
    int Ask(const wxString& message, const wxString& caption, long style, int flag,
            bool& dontShowAgain) override;

private:
    std::function<wxWindow*()> m_parent;
};
