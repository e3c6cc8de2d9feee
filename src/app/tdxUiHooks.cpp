#include "app/tdxUiHooks.h"

#include <wx/dcmemory.h>
#include <wx/defs.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <utility>

namespace tdxapp {
namespace {

tdxBitmapProvider& Provider()
{
    static tdxBitmapProvider provider;
    return provider;
}

tdxFileErrorHandler& FileErrorHandler()
{
    static tdxFileErrorHandler handler;
    return handler;
}

wxBitmap ProvidedBitmap(const wxString& name, int size)
{
    if (const tdxBitmapProvider& provider = Provider())
        return provider(name, size);
    return DrawPlaceholderBitmap(name, size);
}

} // namespace

void SetCommandBitmapProvider(tdxBitmapProvider provider)
{
    Provider() = std::move(provider);
}

wxBitmap DrawPlaceholderBitmap(const wxString& name, int size)
{
    if (size < 1)
        size = 16;
    const bool greyed = name.StartsWith(wxS("dis"));
    unsigned hash = 2166136261u; // FNV-1a: different names, different colours
    for (wxUniChar c : name) {
        hash ^= static_cast<unsigned>(c.GetValue());
        hash *= 16777619u;
    }
    unsigned char r = static_cast<unsigned char>(64 + (hash & 0x7F));
    unsigned char g = static_cast<unsigned char>(64 + ((hash >> 8) & 0x7F));
    unsigned char b = static_cast<unsigned char>(64 + ((hash >> 16) & 0x7F));
    if (greyed)
        r = g = b = static_cast<unsigned char>((r + g + b) / 3 + 40);
    wxBitmap bitmap(size, size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(r / 2, g / 2, b / 2)));
        dc.SetBrush(wxBrush(wxColour(r, g, b)));
        dc.DrawRectangle(1, 1, size - 2, size - 2);
    }
    return bitmap;
}

void SetFileErrorHandler(tdxFileErrorHandler handler)
{
    FileErrorHandler() = std::move(handler);
}

void HideToolTips()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP &&
            gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP && gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_widget_hide(GTK_WIDGET(window));
    }
    g_list_free(windows);
}

void HideToolTipsOnLeave(wxWindow* window)
{
    if (window)
        window->Bind(wxEVT_LEAVE_WINDOW, [](wxMouseEvent& event) {
            event.Skip();
            HideToolTips();
        });
}

} // namespace tdxapp

wxBitmap GetCommandBitmap(const wxString& name)
{
    return tdxapp::ProvidedBitmap(name, 16);
}

wxBitmap GetCommandBitmap24(const wxString& name)
{
    return tdxapp::ProvidedBitmap(name, 24);
}

wxBitmap GetCommandBitmap32(const wxString& name)
{
    return tdxapp::ProvidedBitmap(name, 32);
}

wxBitmap GetCommandBitmap48(const wxString& name)
{
    return tdxapp::ProvidedBitmap(name, 48);
}

int tdxShowFileError(wxWindow* parent, int kind, const wxString& path)
{
    if (const tdxapp::tdxFileErrorHandler& handler = tdxapp::FileErrorHandler())
        return handler(parent, kind, path);
    return wxID_OK;
}
