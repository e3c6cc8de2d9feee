#include "mainframe/tdxToolkit.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
namespace {

// A widget and the widgets inside it: a scrolled window's drawing area is a child of the
// widget the library hands out.
void RealizeTree(GtkWidget* widget, gpointer)
{
    if (!gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RealizeTree, nullptr);
}

} // namespace
#endif

void tdxRealizeWindow(wxWindow* window, bool withInside)
{
#ifdef __WXGTK__
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget)
        return;
    if (withInside)
        RealizeTree(widget, nullptr);
    else if (!gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
#else
    (void)window;
    (void)withInside;
#endif
}
