#include "app/tdxUiHooks.h"

#include <wx/dcmemory.h>
#include <wx/defs.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <utility>
#include <vector>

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

namespace {

bool IsToolTipWindow(GtkWindow* window)
{
    return gtk_window_get_window_type(window) == GTK_WINDOW_POPUP &&
           gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP;
}

// Hides the tooltips shown for the widgets of windows that `hide` names; the toolkit makes a
// tooltip's window transient for the window of its widget.
template <typename Hide>
void HideToolTipsOf(Hide hide)
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        GtkWindow* window = GTK_WINDOW(node->data);
        if (IsToolTipWindow(window) && gtk_widget_get_visible(GTK_WIDGET(window)) &&
            hide(gtk_window_get_transient_for(window)))
            gtk_widget_hide(GTK_WIDGET(window));
    }
    g_list_free(windows);
}

// Whether a window other than `top` holds the input. Menus and lists that pop up go with
// the window they came from.
bool InputHeldElsewhere(GtkWindow* top)
{
    if (!top || gtk_window_get_window_type(top) == GTK_WINDOW_POPUP)
        return false;
    if (!gtk_widget_is_sensitive(GTK_WIDGET(top)))
        return true;
    bool held = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node && !held; node = node->next) {
        GtkWindow* other = GTK_WINDOW(node->data);
        if (other != top && gtk_window_get_window_type(other) != GTK_WINDOW_POPUP &&
            gtk_widget_get_mapped(GTK_WIDGET(other)))
            held = gtk_window_get_modal(other) || gtk_window_is_active(other);
    }
    g_list_free(windows);
    return held;
}

GtkWindow* WindowOf(GtkWidget* widget)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// Asked before the widget's own answer whether it has a tooltip to show: none while its
// window has lost the input.
gboolean AskFirst(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer)
{
    if (!InputHeldElsewhere(WindowOf(widget)))
        return FALSE;
    g_signal_stop_emission_by_name(widget, "query-tooltip");
    HideToolTipsOf(InputHeldElsewhere);
    return FALSE;
}

GQuark AskedQuark()
{
    static const GQuark quark = g_quark_from_static_string("tdx-tooltip-asked");
    return quark;
}

void AskFirstOn(GtkWidget* widget)
{
    if (g_object_get_qdata(G_OBJECT(widget), AskedQuark()))
        return;
    g_object_set_qdata(G_OBJECT(widget), AskedQuark(), GINT_TO_POINTER(1));
    g_signal_connect(widget, "query-tooltip", G_CALLBACK(AskFirst), nullptr);
}

void AskFirstOnTree(GtkWidget* widget, gpointer = nullptr)
{
    AskFirstOn(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), AskFirstOnTree, nullptr);
}

GObject* InstanceOf(guint nValues, const GValue* values)
{
    return nValues > 0 ? static_cast<GObject*>(g_value_peek_pointer(&values[0])) : nullptr;
}

// A widget is asked for its tooltip only once it is realized.
gboolean AskFirstOnRealize(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    if (GObject* instance = InstanceOf(nValues, values); instance && GTK_IS_WIDGET(instance))
        AskFirstOn(GTK_WIDGET(instance));
    return TRUE; // stays for every later widget
}

guint g_nRecheck = 0;

gboolean Recheck(gpointer)
{
    g_nRecheck = 0;
    HideToolTipsOf(InputHeldElsewhere);
    return G_SOURCE_REMOVE;
}

// A window came up, was enabled or disabled, or took the focus: the input may have moved
// (once the change is over).
gboolean OnInputMayMove(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    GObject* instance = InstanceOf(nValues, values);
    if (instance && GTK_IS_WINDOW(instance) && !IsToolTipWindow(GTK_WINDOW(instance)) && !g_nRecheck)
        g_nRecheck = g_idle_add(Recheck, nullptr);
    return TRUE;
}

// The window that holds the input instead of the disabled `top`: the last modal one up,
// else the last one up that is enabled.
GtkWindow* InputHolderBesides(GtkWindow* top)
{
    GtkWindow* modal = nullptr;
    GtkWindow* enabled = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
        GtkWindow* other = GTK_WINDOW(node->data);
        if (other == top || gtk_window_get_window_type(other) == GTK_WINDOW_POPUP ||
            !gtk_widget_get_mapped(GTK_WIDGET(other)) || !gtk_widget_is_sensitive(GTK_WIDGET(other)))
            continue;
        if (gtk_window_get_modal(other))
            modal = other;
        enabled = other;
    }
    g_list_free(windows);
    return modal ? modal : enabled;
}

guint g_nHandOn = 0;

gboolean HandOn(gpointer data)
{
    g_nHandOn = 0;
    GtkWindow* top = GTK_WINDOW(data);
    if (gtk_window_is_active(top) && !gtk_widget_is_sensitive(GTK_WIDGET(top)))
        if (GtkWindow* holder = InputHolderBesides(top))
            gtk_window_present(holder);
    g_object_unref(top);
    return G_SOURCE_REMOVE;
}

gboolean OnWindowFocused(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    GObject* instance = InstanceOf(nValues, values);
    if (instance && GTK_IS_WINDOW(instance) && !gtk_widget_is_sensitive(GTK_WIDGET(instance)) && !g_nHandOn)
        g_nHandOn = g_idle_add(HandOn, g_object_ref(instance));
    return TRUE;
}

bool CanTakeFocus(GtkWidget* widget)
{
    return gtk_widget_get_can_focus(widget) && gtk_widget_is_sensitive(widget) && gtk_widget_is_drawable(widget);
}

// The controls of a window that can take the focus, in the order of its tree (the
// library's order of its children), and where `from` stands among them.
void FocusOrder(GtkWidget* widget, GtkWidget* from, std::vector<GtkWidget*>& order, size_t& at)
{
    if (widget == from)
        at = order.size();
    else if (CanTakeFocus(widget))
        order.push_back(widget);
    if (!GTK_IS_CONTAINER(widget))
        return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* node = children; node; node = node->next)
        FocusOrder(GTK_WIDGET(node->data), from, order, at);
    g_list_free(children);
}

// Where the focus goes from a control that can no longer hold it: the window's default
// button, else the next control that can take it, round to the first.
GtkWidget* FocusAfter(GtkWindow* window, GtkWidget* from)
{
    if (GtkWidget* preferred = gtk_window_get_default_widget(window); preferred && preferred != from &&
                                                                       CanTakeFocus(preferred))
        return preferred;
    std::vector<GtkWidget*> order;
    size_t at = 0;
    FocusOrder(GTK_WIDGET(window), from, order, at);
    return order.empty() ? nullptr : order[at < order.size() ? at : 0];
}

struct stLostFocus {
    GtkWindow* m_pWindow;
    GtkWidget* m_pFrom;
};

gboolean FocusOnward(gpointer data)
{
    auto* lost = static_cast<stLostFocus*>(data);
    GtkWidget* window = GTK_WIDGET(lost->m_pWindow);
    // Unless the program has put it somewhere meanwhile, or the window went.
    if (gtk_widget_get_mapped(window) && gtk_widget_is_sensitive(window) && !gtk_window_get_focus(lost->m_pWindow))
        if (GtkWidget* next = FocusAfter(lost->m_pWindow, lost->m_pFrom))
            gtk_widget_grab_focus(next);
    g_object_unref(lost->m_pFrom);
    g_object_unref(lost->m_pWindow);
    delete lost;
    return G_SOURCE_REMOVE;
}

// Run before the window changes its focus, which it still names.
gboolean OnFocusSet(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    GObject* instance = InstanceOf(nValues, values);
    if (!instance || !GTK_IS_WINDOW(instance) || nValues < 2 || g_value_get_object(&values[1]))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(instance);
    GtkWidget* from = gtk_window_get_focus(window);
    // A whole window disabled under a modal one gets its focus back with its input.
    if (!from || !gtk_widget_is_sensitive(GTK_WIDGET(window)) ||
        (gtk_widget_is_sensitive(from) && gtk_widget_get_visible(from)))
        return TRUE;
    g_idle_add(FocusOnward, new stLostFocus{GTK_WINDOW(g_object_ref(window)), GTK_WIDGET(g_object_ref(from))});
    return TRUE;
}

} // namespace

void HideToolTips()
{
    HideToolTipsOf([](GtkWindow*) { return true; });
}

void KeepToolTipsWithTheInput()
{
    static bool installed = false;
    if (installed || !gdk_display_get_default())
        return;
    installed = true;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next)
        AskFirstOnTree(GTK_WIDGET(node->data));
    g_list_free(windows);
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, AskFirstOnRealize, nullptr, nullptr);
    for (const char* signal : {"map", "state-flags-changed", "focus-in-event"})
        g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, OnInputMayMove, nullptr, nullptr);
}

void KeepTheKeyboardOffDisabledWindows()
{
    static bool installed = false;
    if (installed || !gdk_display_get_default())
        return;
    installed = true;
    g_signal_add_emission_hook(g_signal_lookup("focus-in-event", GTK_TYPE_WIDGET), 0, OnWindowFocused, nullptr,
                               nullptr);
}

void MoveTheFocusOffDisabledControls()
{
    static bool installed = false;
    if (installed || !gdk_display_get_default())
        return;
    installed = true;
    // The signal exists once the class does; it stays for the process.
    g_type_class_ref(GTK_TYPE_WINDOW);
    g_signal_add_emission_hook(g_signal_lookup("set-focus", GTK_TYPE_WINDOW), 0, OnFocusSet, nullptr, nullptr);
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

int tdxShowFileError(wxWindow* parent, int kind, const wxString& path, const wxString& reason)
{
    if (const tdxapp::tdxFileErrorHandler& handler = tdxapp::FileErrorHandler())
        return handler(parent, kind, path, reason);
    return wxID_OK;
}
