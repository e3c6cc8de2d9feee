/*
 * Reads plain text from the clipboard and derives a font's average character width from a fixed
 * sample.
 */
#include "panes/tdxPanesText.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/window.h>

namespace {

const wchar_t kWidthSample[] = L"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789~!@#$%^&*()_+|/<>{}[] ";
// Must equal the sample's character count, trailing space included, or every average is skewed.
constexpr int kWidthSampleLength = 84;
constexpr double kFallbackCharWidth = 7.0;

} // namespace

wxString tdxClipboardText()
{
    wxString text;
    if (!wxTheClipboard->Open())
        return text;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    }
    // Runs even when no text was found, because the successful Open must be paired.
    wxTheClipboard->Close();
    return text;
}

double tdxAverageCharWidth(const wxWindow& window, const wxFont& font)
{
    int width = 0;
    int height = 0;
    window.GetTextExtent(wxString(kWidthSample), &width, &height, nullptr, nullptr, &font);
    // A sample 588 wide gives 588 / 84 = 7.0.
    const double average = static_cast<double>(width) / kWidthSampleLength;
    return average > 0.0 ? average : kFallbackCharWidth;
}
