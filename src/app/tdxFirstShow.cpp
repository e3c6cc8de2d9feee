/*
 * Seeds the stored allocation of a window that is neither realized nor laid out; in other builds
 * the call does nothing.
 */
#include "app/tdxFirstShow.h"

#include <algorithm>

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void tdxAllocateBeforeFirstShow(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    // Only the allocation of a window GTK has never laid out.
    if (allocation.width > 1 || allocation.height > 1)
        return;
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(widget, &minimum, nullptr);
    const wxSize client = window->GetClientSize();
    allocation.x = allocation.y = 0;
    // The larger value wins on each axis: a client area of 800 x 30 with a minimum of 420 x 60
    // gives 800 x 60. Only the record is set here; the children are not laid out by it.
    allocation.width = std::max(client.x, minimum.width);
    allocation.height = std::max(client.y, minimum.height);
    gtk_widget_set_allocation(widget, &allocation);
#else
    (void)window;
#endif
}
