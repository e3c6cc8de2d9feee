#pragma once
// A small self-drawn button that shows one of eight arrow or merge images over a shaded
// background, and a client drawing context made on the window that asks for it.
// GUI thread only. The button draws in its paint handler.
#include <wx/control.h>
#include <wx/dcclient.h>

// Image kinds of the button; any other value shows nothing (kNone) or has no name.
enum tdxButtonImage : int {
    BUTTON_IMAGE_NONE = -1,
    BUTTON_IMAGE_FROM_LEFT = 0,
    BUTTON_IMAGE_FROM_RIGHT = 1,
    BUTTON_IMAGE_DOWN = 2,
    BUTTON_IMAGE_UP_MERGE = 3,
    BUTTON_IMAGE_LEFT_TO_RIGHT_BEFORE = 4,
    BUTTON_IMAGE_LEFT_TO_RIGHT_AFTER = 5,
    BUTTON_IMAGE_RIGHT_TO_LEFT_BEFORE = 6,
    BUTTON_IMAGE_RIGHT_TO_LEFT_AFTER = 7,
};

class CTDButtonEx : public wxControl {
public:
    // The two bytes and the id are kept only as the caller gave them.
    CTDButtonEx(wxWindow* pParent, wxWindowID nId, unsigned char nByte1, unsigned char nByte2, bool bDrawn);
    ~CTDButtonEx() override = default;

    void SetImageKind(int nKind);
    void SetImage(bool bDrawn, int nKind);
    void EnableButton(bool bEnable) { Enable(bEnable); }
    // A null text leaves the label alone.
    void SetText(const wchar_t* pText);
    // Strictly inside the client rectangle (right and bottom edges inclusive).
    bool IsInside(int x, int y) const;
    // The given screen point, or the pointer when none; repaints when the hover state flips.
    void UpdateHover(const wxPoint* pScreen = nullptr);
    // Name of the icon of a kind ("dis" in front for the disabled form); empty for others.
    static wxString GetImageName(int nKind, bool bEnabled);

    bool IsHover() const { return m_bHover; }
    bool IsDrawn() const { return m_bDrawn != 0; }
    int GetImageKind() const { return m_nImage; }
    // Draws the button into any context: what the paint handler draws, also for tests.
    void PaintTo(wxDC& dc);
    // Where the image goes in a client area of that size (left and top of the bitmap).
    static wxPoint ImagePosition(const wxSize& client);

protected:
    wxSize DoGetBestSize() const override { return wxSize(20, 20); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent&) {}

    bool m_bHover = false;
    int m_bDrawn = 0;
    int m_nImage = BUTTON_IMAGE_NONE;
};

// A client drawing context. The toolkit has no context without a window, so it is made
// on the window that asks for it.
class CDC : public wxClientDC {
public:
    explicit CDC(wxWindow* pWindow) : wxClientDC(pWindow) {}
    ~CDC() override = default;
};
