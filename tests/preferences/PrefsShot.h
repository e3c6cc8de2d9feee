#pragma once
// Saves what a window shows as NAME.png when TDX_PREFS_SHOT names a folder, for looking at
// the dialogs as their users do.
#include "support/TestFrame.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>

inline void PrefsShot(wxWindow* window, const char* name)
{
    const char* folder = std::getenv("TDX_PREFS_SHOT");
    if (!folder)
        return;
    tdxtest::RunEventsUntil([] { return false; }, 300);
    wxWindowDC dc(window);
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    memory.SelectObject(wxNullBitmap);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    bitmap.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}
