// The real colour and font dialogs behind the pickers.
#include "preferences/tdxColourPickers.h"

#include <wx/cmndata.h>
#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/intl.h>

namespace {

// While null, the real dialogs are used. A replacement stays in force for every later call until
// it is reset.
tdxPickColourFn g_colourPicker = nullptr;
tdxPickFontFn g_fontPicker = nullptr;

} // namespace

void tdxSetColourPicker(tdxPickColourFn fn) { g_colourPicker = fn; }
void tdxSetFontPicker(tdxPickFontFn fn) { g_fontPicker = fn; }

bool tdxPickColour(wxWindow* pParent, wxColour& colour)
{
    if (g_colourPicker)
        return g_colourPicker(pParent, colour);
    wxColourData data;
    data.SetColour(colour);
    wxColourDialog dialog(pParent, &data);
    dialog.SetTitle(_("Choose Color"));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Written only after OK, so a cancel leaves the caller's colour untouched.
    colour = dialog.GetColourData().GetColour();
    return true;
}

bool tdxPickFont(wxWindow* pParent, wxFont& font)
{
    if (g_fontPicker)
        return g_fontPicker(pParent, font);
    wxFontData data;
    data.SetInitialFont(font);
    // Presets the result too, so it starts out as the caller's font.
    data.SetChosenFont(font);
    wxFontDialog dialog(pParent, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    // OK without a usable font counts as a cancel, so callers never receive an invalid font.
    if (!chosen.IsOk())
        return false;
    font = chosen;
    return true;
}
