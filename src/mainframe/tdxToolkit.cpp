#include "mainframe/tdxToolkit.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>
#endif

#ifdef __WXGTK__
namespace {

int g_nRenderOpcode = -1;
int g_nShmOpcode = -1;

// Requests that make pixmaps and GCs for a drawable, draw into it or read it back; GTK
// never traps their errors.
bool IsDrawingRequest(int opcode)
{
    return (opcode >= X_CreatePixmap && opcode <= X_ImageText16) || opcode == X_GetGeometry ||
           (g_nRenderOpcode > 0 && opcode == g_nRenderOpcode) || (g_nShmOpcode > 0 && opcode == g_nShmOpcode);
}

const char* const kWatched = "tdx-foreign-destroy";

// The X ids of the watched top-level windows and of the windows GDK makes for them, kept
// after the windows have gone: GDK forgets a window once it has seen it destroyed, while
// errors of requests sent before may still be on their way.
std::unordered_set<XID> g_watchedIds;

// The GTK window of a top-level GDK window, and the library's window when it is watched.
wxTopLevelWindow* WatchedOf(GdkWindow* toplevel, GtkWidget** widgetOut = nullptr)
{
    gpointer data = nullptr;
    gdk_window_get_user_data(toplevel, &data);
    auto* widget = static_cast<GtkWidget*>(data);
    if (!widget || !GTK_IS_WINDOW(widget))
        return nullptr;
    if (widgetOut)
        *widgetOut = widget;
    return static_cast<wxTopLevelWindow*>(g_object_get_data(G_OBJECT(widget), kWatched));
}

// Looks only in tables of this process: an error handler may make no X request.
// A dialog the library hands to GTK (message, file, print and colour boxes): GTK runs it, and
// the library makes no window of its own that could be watched.
bool IsToolkitDialog(GtkWidget* widget)
{
    return widget && GTK_IS_DIALOG(widget) && !g_object_get_data(G_OBJECT(widget), kWatched);
}

GtkWidget* WidgetOf(GdkWindow* toplevel)
{
    gpointer data = nullptr;
    gdk_window_get_user_data(toplevel, &data);
    return static_cast<GtkWidget*>(data);
}

bool IsOfWatchedWindow(XID id)
{
    if (g_watchedIds.count(id))
        return true;
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), id);
    if (!window || gdk_window_is_destroyed(window))
        return false;
    GdkWindow* toplevel = gdk_window_get_toplevel(window);
    return WatchedOf(toplevel) || IsToolkitDialog(WidgetOf(toplevel));
}

using ErrorConverter = Bool (*)(Display*, XErrorEvent*, xError*);
// What turned each error code into its event before.
ErrorConverter g_previousConverters[256] = {};

// Called for each error of the codes a gone window brings, before any error handler: GDK
// puts its own handler in place of the one set before for the time of each of its error
// traps, and what arrives then would not reach a handler of ours. False drops the error.
Bool OnXError(Display* display, XErrorEvent* error, xError* wire)
{
    // A request of any kind on a watched window destroyed from outside before the toolkit
    // has learnt of it (a property, the place, the focus) fails the same way as drawing.
    if (IsDrawingRequest(error->request_code) || IsOfWatchedWindow(error->resourceid))
        return False;
    const ErrorConverter previous = g_previousConverters[wire->errorCode];
    return previous ? previous(display, error, wire) : True;
}

// The X window is gone: GTK would destroy the widget under the library. Instead the widget
// loses its X window (a later showing makes a new one), and the library's window is closed
// the way it knows.
// The GTK dialogs on screen, the library's file dialogs among them.
std::vector<GtkWidget*> ShownDialogs()
{
    std::vector<GtkWidget*> shown;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget))
            shown.push_back(widget);
    }
    g_list_free(windows);
    return shown;
}

// Whether a dialog runs a loop of its own: the library's modal loop, or one GTK runs for a
// dialog of its own making (printing, a chooser's question).
bool ADialogRuns()
{
    if (wxTheApp && wxEventLoopBase::GetActive() != wxTheApp->GetMainLoop())
        return true;
    const std::vector<GtkWidget*> shown = ShownDialogs();
    return std::any_of(shown.begin(), shown.end(),
                       [](GtkWidget* widget) { return gtk_window_get_modal(GTK_WINDOW(widget)); });
}

struct stPendingClose {
    wxWeakRef<wxTopLevelWindow> m_window;
};

// A window other than the main one closes only once no dialog runs: the code that runs one
// (a preview's or the help window's Print, the help window's Open) still works on the window
// when the dialog's loop returns. The dialog stays up and is answered as usual.
gboolean CloseWhenNoDialogRuns(gpointer data)
{
    auto* pending = static_cast<stPendingClose*>(data);
    wxTopLevelWindow* window = pending->m_window;
    // A modal dialog runs the loop itself: its close ends it, as before.
    const auto* dialog = dynamic_cast<wxDialog*>(window);
    if (window && wxTheApp && window != wxTheApp->GetTopWindow() && !(dialog && dialog->IsModal()) && ADialogRuns())
        return G_SOURCE_CONTINUE;
    delete pending;
    if (window)
        window->Close(true);
    return G_SOURCE_REMOVE;
}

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
            auto* pending = new stPendingClose{window};
            if (CloseWhenNoDialogRuns(pending) == G_SOURCE_CONTINUE)
                g_timeout_add(100, CloseWhenNoDialogRuns, pending);
        });
}

void KeepIds(GtkWidget* widget);

// The same for a dialog GTK runs: instead of being destroyed under the loop that runs it (a
// file dialog's loop then never ends, a message box answers what its caller has no case for,
// the print dialog's caller finds it gone), it answers as when it is closed, then loses its X
// window. In that order: a box's loop takes its hiding for an answer of none.
void TakeDownDialog(GtkWidget* widget)
{
    g_object_ref(widget);
    KeepIds(widget);
    GdkDisplay* display = gtk_widget_get_display(widget);
    gdk_x11_display_error_trap_push(display);
    gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
    if (gtk_widget_get_realized(widget)) {
        gtk_widget_hide(widget);
        gtk_widget_unrealize(widget);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    g_object_unref(widget);
}

// The window whose close the window manager asks for while a modal window runs, what is
// done then, and the atoms of the request (asked for beforehand: no request may be made while
// Xlib converts an event).
struct stCloseUnderModal {
    wxWeakRef<wxTopLevelWindow> m_window;
    std::function<void()> m_asked;
    Atom m_protocols = None;
    Atom m_deleteWindow = None;
};
stCloseUnderModal g_closeUnderModal;

using EventConverter = Bool (*)(Display*, XEvent*, xEvent*);
// What turned a client message into its event before.
EventConverter g_previousClientMessage = nullptr;

// Every client message as Xlib reads it, before GDK sees it: GDK turns the window manager's
// close into its own event, which GTK drops while a modal window holds the grab.
Bool OnClientMessage(Display* display, XEvent* event, xEvent* wire)
{
    const Bool kept = g_previousClientMessage ? g_previousClientMessage(display, event, wire) : False;
    wxTopLevelWindow* window = g_closeUnderModal.m_window;
    if (!kept || event->type != ClientMessage || !window || !g_closeUnderModal.m_asked)
        return kept;
    const XClientMessageEvent& message = event->xclient;
    if (message.format != 32 || message.message_type != g_closeUnderModal.m_protocols ||
        static_cast<Atom>(message.data.l[0]) != g_closeUnderModal.m_deleteWindow)
        return kept;
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow) || gdk_x11_window_get_xid(gdkWindow) != message.window)
        return kept;
    // From the event loop, once the toolkit is done with what it is reading.
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            if (g_closeUnderModal.m_window && g_closeUnderModal.m_asked)
                g_closeUnderModal.m_asked();
        });
    return kept;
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
    GtkWidget* widget = nullptr;
    GdkWindow* toplevel = gdk_window_get_toplevel(window);
    if (wxTopLevelWindow* watched = WatchedOf(toplevel, &widget)) {
        TakeDown(widget, watched);
        return GDK_FILTER_REMOVE;
    }
    widget = WidgetOf(toplevel);
    if (window != toplevel || !IsToolkitDialog(widget))
        return GDK_FILTER_CONTINUE;
    TakeDownDialog(widget);
    return GDK_FILTER_REMOVE;
}

void WatchDestroys()
{
    static bool filtering = false;
    if (!filtering) {
        filtering = true;
        gdk_window_add_filter(nullptr, OnXEvent, nullptr);
    }
}

// The top-level X window and the one GDK gives the user's time and the focus to.
void KeepIds(GtkWidget* widget)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    const Window xid = gdk_x11_window_get_xid(window);
    g_watchedIds.insert(xid);
    GdkDisplay* gdkDisplay = gdk_window_get_display(window);
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Already gone, it has nothing to read.
    gdk_x11_display_error_trap_push(gdkDisplay);
    const int status = XGetWindowProperty(
        display, xid, gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_USER_TIME_WINDOW"), 0, 1, False,
        XA_WINDOW, &type, &format, &count, &after, &value);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    if (status == Success && value) {
        if (type == XA_WINDOW && format == 32 && count == 1)
            g_watchedIds.insert(*reinterpret_cast<const unsigned long*>(value));
        XFree(value);
    }
}

gboolean OnDestroyedFromOutside(GtkWidget* widget, GdkEvent*, gpointer data)
{
    TakeDown(widget, static_cast<wxTopLevelWindow*>(data));
    return TRUE;
}

bool IsOnScreen(GtkWidget* widget)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    return gtk_widget_get_mapped(widget) && window && gdk_window_is_viewable(window);
}

struct OnScreenJob {
    std::function<void()> m_then;
    gulong m_nHandler = 0;
};

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer data)
{
    auto* job = static_cast<OnScreenJob*>(data);
    std::function<void()> then = std::move(job->m_then);
    // Frees the job.
    g_signal_handler_disconnect(widget, job->m_nHandler);
    if (then)
        then();
    return FALSE;
}

} // namespace
#endif

namespace {

std::function<void()>& DisplayLostEnd()
{
    static std::function<void()> end;
    return end;
}

// Xlib ends the process once this returns; nothing of X may be used here any more.
int OnDisplayLost(Display*)
{
    static bool ending = false;
    if (!ending) {
        ending = true;
        if (const std::function<void()>& end = DisplayLostEnd())
            end();
    }
    ::_exit(0);
}

} // namespace

void tdxWhenTheDisplayIsLost(std::function<void()> end)
{
    DisplayLostEnd() = std::move(end);
    XSetIOErrorHandler(OnDisplayLost);
}

void tdxIgnoreErrorsOfGoneWindows()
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
    std::vector<int> codes{BadWindow, BadPixmap, BadMatch, BadDrawable};
    if (XQueryExtension(display, "RENDER", &g_nRenderOpcode, &firstEvent, &firstError))
        codes.push_back(firstError + 1); // RenderBadPicture, the extension's second error
    else
        g_nRenderOpcode = -1;
    // Images put through shared memory.
    if (!XQueryExtension(display, "MIT-SHM", &g_nShmOpcode, &firstEvent, &firstError))
        g_nShmOpcode = -1;
    for (const int code : codes)
        if (code > 0 && code < 256)
            g_previousConverters[code] = XESetWireToError(display, code, OnXError);
    // A box GTK runs may come before any window the library makes (a start-up message).
    WatchDestroys();
#endif
}

#ifdef __WXGTK__
namespace {

gboolean PlainScrollbarsOnRealize(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    GObject* instance = nValues > 0 ? static_cast<GObject*>(g_value_peek_pointer(&values[0])) : nullptr;
    if (instance && GTK_IS_SCROLLED_WINDOW(instance))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(instance), FALSE);
    return TRUE; // stays for every later window
}

} // namespace
#endif

void tdxDrawStyleChangesAtOnce()
{
#ifdef __WXGTK__
    static bool installed = false;
    GdkScreen* screen = gdk_screen_get_default();
    if (installed || !screen)
        return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, "* { transition: none; }", -1, nullptr))
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    // Before a scrolled window's realize handler makes its overlay indicators.
    g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, PlainScrollbarsOnRealize, nullptr,
                               nullptr);
#endif
}

#ifdef __WXGTK__
namespace {

// The chooser's own name for the check it makes after each change of its typed name.
const char* const kLocationCheck = "[gtk+] location_changed_timeout_cb";

// Run before the chooser takes its children down. The check is made never ready instead of
// removed: the chooser removes it by its number once it is freed.
void OnFileChooserDestroy(GtkWidget* chooser, gpointer)
{
    GSource* check = g_main_context_find_source_by_funcs_user_data(nullptr, &g_timeout_funcs, chooser);
    if (check && !g_source_is_destroyed(check) && g_strcmp0(g_source_get_name(check), kLocationCheck) == 0)
        g_source_set_ready_time(check, -1);
}

gboolean QuietFileChooserWhenPlaced(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    GObject* instance = nValues > 0 ? static_cast<GObject*>(g_value_peek_pointer(&values[0])) : nullptr;
    static const GQuark watched = g_quark_from_static_string("tdx-chooser-quiet");
    if (instance && GTK_IS_FILE_CHOOSER_WIDGET(instance) && !g_object_get_qdata(instance, watched)) {
        g_object_set_qdata(instance, watched, GINT_TO_POINTER(1));
        g_signal_connect(instance, "destroy", G_CALLBACK(OnFileChooserDestroy), nullptr);
    }
    return TRUE; // stays for every later chooser
}

} // namespace
#endif

void tdxQuietDestroyedFileChoosers()
{
#ifdef __WXGTK__
    static bool installed = false;
    if (installed || !gdk_display_get_default())
        return;
    installed = true;
    // A chooser is placed in its dialog as the dialog is made, before any name is given.
    g_signal_add_emission_hook(g_signal_lookup("parent-set", GTK_TYPE_WIDGET), 0, QuietFileChooserWhenPlaced, nullptr,
                               nullptr);
#endif
}

#ifdef __WXGTK__
struct tdxSteadyTick::stState {
    guint m_nSource = 0;
    std::function<void()> m_tick;

    static gboolean OnTick(gpointer data)
    {
        // A copy: the tick may stop or restart its own timer.
        const std::function<void()> tick = static_cast<stState*>(data)->m_tick;
        tick();
        return G_SOURCE_CONTINUE;
    }
};

tdxSteadyTick::tdxSteadyTick() : m_pState(std::make_unique<stState>()) {}

tdxSteadyTick::~tdxSteadyTick()
{
    Stop();
}

void tdxSteadyTick::Start(int nMilliseconds, std::function<void()> tick)
{
    Stop();
    m_pState->m_tick = std::move(tick);
    const auto period = static_cast<guint>((std::max)(nMilliseconds, 1));
    m_pState->m_nSource = g_timeout_add(period, &stState::OnTick, m_pState.get());
}

void tdxSteadyTick::Stop()
{
    if (m_pState->m_nSource)
        g_source_remove(m_pState->m_nSource);
    m_pState->m_nSource = 0;
}
#else
// Elsewhere the library's timer, idle round and all.
struct tdxSteadyTick::stState : wxTimer {
    std::function<void()> m_tick;
    void Notify() override
    {
        const std::function<void()> tick = m_tick;
        tick();
    }
};

tdxSteadyTick::tdxSteadyTick() : m_pState(std::make_unique<stState>()) {}

tdxSteadyTick::~tdxSteadyTick()
{
    Stop();
}

void tdxSteadyTick::Start(int nMilliseconds, std::function<void()> tick)
{
    m_pState->m_tick = std::move(tick);
    m_pState->Start((std::max)(nMilliseconds, 1), wxTIMER_CONTINUOUS);
}

void tdxSteadyTick::Stop()
{
    m_pState->wxTimer::Stop();
}
#endif

#ifdef __WXGTK__
namespace {

GtkWidget* ArrowOf(GtkWidget* toolbar)
{
    GtkWidget* arrow = nullptr;
    // The arrow is the bar's one inner child that is a toggle button; its tools are tool items.
    gtk_container_forall(
        GTK_CONTAINER(toolbar),
        [](GtkWidget* child, gpointer out) {
            if (GTK_IS_TOGGLE_BUTTON(child))
                *static_cast<GtkWidget**>(out) = child;
        },
        &arrow);
    return arrow;
}

gboolean SizeBarAgain(gpointer data)
{
    // A bar taken down meanwhile has no parent left to size it.
    if (gtk_widget_get_parent(GTK_WIDGET(data)))
        gtk_widget_queue_resize(GTK_WIDGET(data));
    g_object_unref(data);
    return G_SOURCE_REMOVE;
}

const char* const kArrowShown = "tdx-arrow-shown";

// A pass that showed the arrow skipped placing it (at its first showing it has no place at all,
// later it keeps the one of its last showing): the bar is sized again, not from inside its own
// sizing but once the pass is over.
void OnBarSized(GtkWidget* toolbar, GdkRectangle*, gpointer)
{
    GtkWidget* arrow = ArrowOf(toolbar);
    const bool shown = arrow && gtk_widget_get_visible(arrow);
    const bool wasShown = g_object_get_data(G_OBJECT(toolbar), kArrowShown) != nullptr;
    g_object_set_data(G_OBJECT(toolbar), kArrowShown, shown ? toolbar : nullptr);
    if (shown && !wasShown)
        g_idle_add(&SizeBarAgain, g_object_ref(toolbar));
}

} // namespace
#endif

void tdxPlaceToolbarArrows(wxWindow* window)
{
#ifdef __WXGTK__
    static const char* const kWatchedBar = "tdx-arrow-watched";
    std::vector<wxWindow*> pending{window};
    while (!pending.empty()) {
        wxWindow* each = pending.back();
        pending.pop_back();
        if (!each)
            continue;
        for (wxWindow* child : each->GetChildren())
            pending.push_back(child);
        GtkWidget* widget = dynamic_cast<wxToolBar*>(each) ? each->GetHandle() : nullptr;
        // The library may wrap the bar in a box of its own.
        if (widget && !GTK_IS_TOOLBAR(widget) && GTK_IS_BIN(widget))
            widget = gtk_bin_get_child(GTK_BIN(widget));
        if (!widget || !GTK_IS_TOOLBAR(widget) || g_object_get_data(G_OBJECT(widget), kWatchedBar))
            continue;
        g_object_set_data(G_OBJECT(widget), kWatchedBar, widget);
        g_signal_connect_after(widget, "size-allocate", G_CALLBACK(OnBarSized), nullptr);
    }
#else
    (void)window;
#endif
}

void tdxCloseOnForeignDestroy(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    WatchDestroys();
    // Each time it gets an X window; the rest once per widget.
    KeepIds(widget);
    if (g_object_get_data(G_OBJECT(widget), kWatched))
        return;
    g_object_set_data(G_OBJECT(widget), kWatched, window);
    // Should the filter miss a window, GTK's own word still closes it.
    g_signal_connect(widget, "destroy-event", G_CALLBACK(OnDestroyedFromOutside), window);
#else
    (void)window;
#endif
}

void tdxWhenCloseAskedUnderAModalWindow(wxTopLevelWindow* window, std::function<void()> asked)
{
#ifdef __WXGTK__
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay))
        return;
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    g_closeUnderModal.m_window = window;
    g_closeUnderModal.m_asked = std::move(asked);
    g_closeUnderModal.m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    g_closeUnderModal.m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    static bool installed = false;
    if (!installed) {
        installed = true;
        g_previousClientMessage = XESetWireToEvent(display, ClientMessage, OnClientMessage);
    }
#else
    (void)window;
    (void)asked;
#endif
}

bool tdxEndModalWindow(wxDialog* innermost)
{
    // A box that GTK runs for the dialog itself (a file chooser's "replace?" or "could not be
    // displayed") answers first, as when it is closed; the dialog is ended once its loop has
    // returned. Ended under it, the dialog went and the box stayed.
#ifdef __WXGTK__
    if (GtkWidget* dialog = innermost ? innermost->GetHandle() : nullptr) {
        bool answered = false;
        for (GtkWidget* widget : ShownDialogs())
            if (widget != dialog && gtk_window_get_transient_for(GTK_WINDOW(widget)) == GTK_WINDOW(dialog)) {
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
                answered = true;
            }
        if (answered)
            return true;
    }
#endif
    if (innermost && innermost->IsModal()) {
        innermost->EndModal(wxID_CANCEL);
        return true;
    }
#ifdef __WXGTK__
    // A dialog the library hands to GTK to run (message, colour and font boxes) answers as
    // when its window is closed.
    if (innermost) {
        GtkWidget* widget = innermost->GetHandle();
        if (widget && GTK_IS_DIALOG(widget)) {
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
            return true;
        }
    }
    // One that has no window of its own (the print and page set-up dialogs: GTK makes and runs
    // theirs) is found among GTK's modal dialogs. Until its loop has returned it is waited for.
    bool ended = innermost != nullptr;
    for (GtkWidget* widget : ShownDialogs())
        if (gtk_window_get_modal(GTK_WINDOW(widget))) {
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
            ended = true;
        }
    return ended;
#else
    return innermost != nullptr;
#endif
}

void tdxWhenOnScreen(wxTopLevelWindow* window, std::function<void()> then)
{
#ifdef __WXGTK__
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && !IsOnScreen(widget)) {
        auto* job = new OnScreenJob{std::move(then)};
        job->m_nHandler = g_signal_connect_data(
            widget, "map-event", G_CALLBACK(OnMapped), job,
            [](gpointer data, GClosure*) { delete static_cast<OnScreenJob*>(data); }, GConnectFlags(0));
        return;
    }
#else
    (void)window;
#endif
    then();
}
