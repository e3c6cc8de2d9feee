#pragma once
// A stand-in page over two fixture files, shown, with helpers that run a pane's or the
// scaled map's own paint code into a bitmap and read its pixels.
#include "engine/CMainTextWrapper.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"
#include "standin/tdxStandInPage.h"
#include "support/GuiTest.h"
#include "support/PrivateOptions.h"
#include "support/RealInput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

namespace tdxtest {

// Pixels of one paint.
class PaintedImage {
public:
    PaintedImage() = default;
    explicit PaintedImage(const wxImage& image) : m_image(image) {}
    wxColour At(int x, int y) const
    {
        return wxColour(m_image.GetRed(x, y), m_image.GetGreen(x, y), m_image.GetBlue(x, y));
    }
    // The distinct colours of a horizontal run [x0, x1) on row y.
    int ColoursIn(int x0, int x1, int y, wxColour* first = nullptr, wxColour* second = nullptr) const;
    bool Has(int x0, int x1, int y, const wxColour& colour) const;
    int Width() const { return m_image.GetWidth(); }
    int Height() const { return m_image.GetHeight(); }

private:
    wxImage m_image;
};

inline PaintedImage PaintPane(CListCtrlText3Ex* pane)
{
    const wxSize size = pane->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
        dc.Clear();
        pane->PaintTo(dc);
    }
    return PaintedImage(bitmap.ConvertToImage());
}

inline PaintedImage PaintMap(CScaleDiffMap* map)
{
    const wxSize size = map->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
        dc.Clear();
        map->PaintTo(dc);
    }
    return PaintedImage(bitmap.ConvertToImage());
}

inline int PaintedImage::ColoursIn(int x0, int x1, int y, wxColour* first, wxColour* second) const
{
    int count = 0;
    wxColour seen[2];
    for (int x = x0; x < x1; ++x) {
        const wxColour c = At(x, y);
        if (count == 0 || (c != seen[0] && (count < 2 || c != seen[1]))) {
            if (count < 2)
                seen[count] = c;
            ++count;
        }
    }
    if (first)
        *first = seen[0];
    if (second)
        *second = seen[1];
    return count;
}

inline bool PaintedImage::Has(int x0, int x1, int y, const wxColour& colour) const
{
    for (int x = x0; x < x1; ++x)
        if (At(x, y) == colour)
            return true;
    return false;
}

// A stand-in page shown over files a and b.
class StandInTest : public ::testing::Test {
protected:
    void Open(const std::string& a, const std::string& b, const wxSize& size = wxSize(900, 500))
    {
        m_page = new tdxStandInPage(size);
        Setup(*m_page);
        const std::string pa = m_dir.write("a.txt", a);
        const std::string pb = m_dir.write("b.txt", b);
        wxString why;
        ASSERT_TRUE(m_page->Open(wxString::FromUTF8(pa), wxString::FromUTF8(pb), &why)) << why;
        m_page->Show();
        Settle();
    }
    // Before the files are opened: session and options the case needs.
    virtual void Setup(tdxStandInPage&) {}
    // Until the window manager has shown the page at its size, its panes have their room
    // (a busy machine passes the size on after the mapping) and the page is idle.
    void Settle()
    {
        if (m_page && m_page->IsShown()) {
            WaitFor([&] { return m_page->IsShownOnScreen(); });
            WaitFor([&] { return PaneHasRoom(1) && PaneHasRoom(2); });
        }
        WaitIdle(100);
    }
    bool PaneHasRoom(int n) const
    {
        const CListCtrlText3Ex* pane = m_page->FilePane(n);
        if (!pane || !pane->IsShown())
            return true;
        const wxSize size = pane->GetClientSize();
        return size.x > 1 && size.y > 1; // GTK allocates 1 x 1 before the real size
    }
    void TearDown() override
    {
        if (m_page)
            m_page->Destroy();
        m_page = nullptr;
        Settle();
    }
    // Client y of the middle of a row of a pane.
    static int RowY(CListCtrlText3Ex* pane, int32_t row)
    {
        return (row - pane->GetTopIndex()) * pane->GetLineHeight() + pane->GetLineHeight() / 2;
    }

    PrivateOptions m_options; // the page's, ended after it
    TempDir m_dir;
    tdxStandInPage* m_page = nullptr;
};

} // namespace tdxtest
