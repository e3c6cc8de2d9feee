#include "mainframe/tdxToolkit.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#ifdef __WXGTK__
namespace {

XErrorHandler g_previousHandler = nullptr;
int g_nRenderOpcode = -1;
int g_nRenderFirstError = -1;
int g_nShmOpcode = -1;

// Requests that make pixmaps and GCs for a drawable, draw into it or read it back; GTK
// never traps their errors.
bool IsDrawingRequest(int opcode)
{
    return (opcode >= X_CreatePixmap && opcode <= X_ImageText16) || opcode == X_GetGeometry ||
           (g_nRenderOpcode > 0 && opcode == g_nRenderOpcode) || (g_nShmOpcode > 0 && opcode == g_nShmOpcode);
}

int OnXError(Display* display, XErrorEvent* error)
{
    const int code = error->error_code;
    // RenderBadPicture is the render extension's second error.
    const bool gone = code == BadWindow || code == BadDrawable || code == BadPixmap || code == BadMatch ||
                      (g_nRenderFirstError > 0 && code == g_nRenderFirstError + 1);
    if (gone && IsDrawingRequest(error->request_code))
        return 0;
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

const char* const kWatched = "tdx-foreign-destroy";

// The X window is gone: GTK would destroy the widget under the library. Instead the widget
// loses its X window (a later showing makes a new one), and the library's window is closed
// the way it knows.
void TakeDown(GtkWidget* widget, wxTopLevelWindow* data)
{
    // The requests that take down the dead window (unmap, destroy) fail, as they may.
    GdkDisplay* display = gtk_widget_get_display(widget);
    gdk_x11_display_error_trap_push(display);
    gtk_widget_hide(widget);
    gtk_widget_unrealize(widget);
    gdk_x11_display_error_trap_pop_ignored(display);
    wxWeakRef<wxTopLevelWindow> window(data);
    if (wxTheApp && window)
        wxTheApp->CallAfter([window] {
            if (window)
                window->Close(true);
        });
}

// Sees the X server's word that a window is gone before GDK does: a window of a watched
// top-level window that GDK has not destroyed itself is taken down while GDK still holds
// it whole (told later, GDK warns, and the animations running in the window find their
// frame clock gone).
GdkFilterReturn OnXEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != DestroyNotify)
        return GDK_FILTER_CONTINUE;
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), event->xdestroywindow.window);
    if (!window || gdk_window_is_destroyed(window))
        return GDK_FILTER_CONTINUE;
    gpointer data = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(window), &data);
    auto* widget = static_cast<GtkWidget*>(data);
    if (!widget || !GTK_IS_WINDOW(widget))
        return GDK_FILTER_CONTINUE;
    auto* watched = static_cast<wxTopLevelWindow*>(g_object_get_data(G_OBJECT(widget), kWatched));
    if (!watched)
        return GDK_FILTER_CONTINUE;
    TakeDown(widget, watched);
    return GDK_FILTER_REMOVE;
}

gboolean OnDestroyedFromOutside(GtkWidget* widget, GdkEvent*, gpointer data)
{
    TakeDown(widget, static_cast<wxTopLevelWindow*>(data));
    return TRUE;
}

} // namespace
#endif

void tdxIgnoreDrawingErrors()
{
#ifdef __WXGTK__
    static bool installed = false;
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (installed || !gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay))
        return;
    installed = true;
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(display, "RENDER", &g_nRenderOpcode, &firstEvent, &g_nRenderFirstError))
        g_nRenderOpcode = g_nRenderFirstError = -1;
    // Images put through shared memory.
    if (!XQueryExtension(display, "MIT-SHM", &g_nShmOpcode, &firstEvent, &firstError))
        g_nShmOpcode = -1;
    g_previousHandler = XSetErrorHandler(OnXError);
#endif
}

void tdxCloseOnForeignDestroy(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    static bool filtering = false;
    if (!filtering) {
        filtering = true;
        gdk_window_add_filter(nullptr, OnXEvent, nullptr);
    }
    // Once per widget.
    if (g_object_get_data(G_OBJECT(widget), kWatched))
        return;
    g_object_set_data(G_OBJECT(widget), kWatched, window);
    // Should the filter miss a window, GTK's own word still closes it.
    g_signal_connect(widget, "destroy-event", G_CALLBACK(OnDestroyedFromOutside), window);
#else
    (void)window;
#endif
}

bool tdxEndModalWindow(wxDialog* innermost)
{
    if (innermost && innermost->IsModal()) {
        innermost->EndModal(wxID_CANCEL);
        return true;
    }
#ifdef __WXGTK__
    // A dialog the library hands to GTK to run (message, colour and font boxes) answers as
    // when its window is closed.
    if (innermost) {
        GtkWidget* widget = innermost->GetHandle();
        if (widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
        return true;
    }
    bool ended = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget) && gtk_window_get_modal(GTK_WINDOW(widget))) {
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
            ended = true;
        }
    }
    g_list_free(windows);
    return ended;
#else
    return innermost != nullptr;
#endif
}
