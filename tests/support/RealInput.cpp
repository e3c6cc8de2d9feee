#include "support/RealInput.h"

#include "support/XDisplay.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <regex.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tdxtest {

namespace {

using Clock = std::chrono::steady_clock;

// Whether the idle round is due: once after events were served (and at the start of each
// wait, after whatever the test changed), again while a handler asks for more, as the
// program's own loop runs it; in its place every round woke every window a hundred times a
// second through each wait. The GUI thread's alone.
bool g_idleDue = true;

// One round of the queue: native events, then posted and pending events, then idle.
bool ServeOnce(wxEventLoopBase& loop)
{
    bool any = false;
    while (loop.Pending()) {
        loop.Dispatch();
        any = true;
    }
    if (wxTheApp && wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
        any = true;
    }
    if (any || g_idleDue)
        g_idleDue = loop.ProcessIdle(); // idle handlers that ask for more would never let the loop be quiet
    return any;
}

// Serves the events inside an active loop, so that CallAfter and Destroy work as they do in
// the program. Outside the GUI thread, or without the GUI library, there is nothing to serve.
template <class Body> bool WithLoop(Body&& body)
{
    if (!wxTheApp || !wxThread::IsMain())
        return body(nullptr);
    g_idleDue = true;
    if (wxEventLoopBase* running = wxEventLoopBase::GetActive())
        return body(running);
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    return body(&loop);
}

// The toolkit's functions that give a window's X id and wait for its drawing to reach the
// server; looked up at run time, so the tests need no toolkit headers.
template <class Function> Function ToolkitFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

void SyncToolkitDisplay()
{
    static const auto defaultDisplay = ToolkitFunction<void* (*)()>("gdk_display_get_default");
    static const auto sync = ToolkitFunction<void (*)(void*)>("gdk_display_sync");
    if (defaultDisplay && sync && wxThread::IsMain())
        if (void* display = defaultDisplay())
            sync(display);
}

// The quickest a wait notices a state that no event of the toolkit's loop announces (a tool
// ending, another thread's flag, the clock).
constexpr int kPollCapMs = 10;

// Waits until the toolkit's loop has work (an X event, a timer due, an event posted from
// another thread) or capMs have passed, and leaves the work to the next serving. A sleep of
// a few milliseconds in its place woke the test and its X server hundreds of times a second
// through every wait.
void AwaitToolkit(int capMs)
{
    using Context = void*;
    static const auto defaultContext = ToolkitFunction<Context (*)()>("g_main_context_default");
    static const auto acquire = ToolkitFunction<int (*)(Context)>("g_main_context_acquire");
    static const auto release = ToolkitFunction<void (*)(Context)>("g_main_context_release");
    static const auto prepare = ToolkitFunction<int (*)(Context, int*)>("g_main_context_prepare");
    // The library's poll records are laid out as the system's.
    static const auto query = ToolkitFunction<int (*)(Context, int, int*, pollfd*, int)>("g_main_context_query");
    static const auto check = ToolkitFunction<int (*)(Context, int, pollfd*, int)>("g_main_context_check");
    Context context = defaultContext && acquire && release && prepare && query && check ? defaultContext() : nullptr;
    if (!context || !acquire(context)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(capMs, 2)));
        return;
    }
    int priority = 0;
    const bool ready = prepare(context, &priority) != 0;
    static std::vector<pollfd> fds(16);
    int timeout = 0;
    int count = 0;
    while ((count = query(context, priority, &timeout, fds.data(), static_cast<int>(fds.size()))) >
           static_cast<int>(fds.size()))
        fds.resize(static_cast<size_t>(count));
    if (!ready)
        poll(fds.data(), static_cast<nfds_t>(count), timeout < 0 || timeout > capMs ? capMs : timeout);
    check(context, priority, fds.data(), count);
    release(context);
}

std::string Number(long value)
{
    return std::to_string(value);
}

std::vector<std::string> Split(const std::string& chords)
{
    std::istringstream in(chords);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> ModifierNames(int modifiers)
{
    std::vector<std::string> names;
    if (modifiers & wxMOD_SHIFT)
        names.push_back("shift");
    if (modifiers & wxMOD_CONTROL)
        names.push_back("ctrl");
    if (modifiers & wxMOD_ALT)
        names.push_back("alt");
    return names;
}

wxPoint ScreenPoint(wxWindow* window, wxPoint at)
{
    if (at == wxDefaultPosition) {
        const wxSize size = window->GetClientSize();
        at = wxPoint(size.x / 2, size.y / 2);
    }
    return window->ClientToScreen(at);
}

// Moves the pointer there, holds the modifiers, and runs the button action; then serves
// the events that follow until the windows are idle, unless told not to.
void Pointer(wxWindow* window, wxPoint at, int modifiers, const std::vector<std::string>& action,
             bool settle = true)
{
    const wxPoint point = ScreenPoint(window, at);
    std::vector<std::string> argv = PointerMove(point);
    const std::vector<std::string> held = ModifierNames(modifiers);
    for (const std::string& key : held) {
        argv.push_back("keydown");
        argv.push_back(key);
    }
    argv.insert(argv.end(), action.begin(), action.end());
    for (const std::string& key : held) {
        argv.push_back("keyup");
        argv.push_back(key);
    }
    RunPointerTool(argv, point);
    if (settle)
        WaitIdle();
}

} // namespace

void ServePendingEvents()
{
    WithLoop([](wxEventLoopBase* loop) {
        for (int round = 0; loop && round < 5 && ServeOnce(*loop); ++round) {
        }
        return true;
    });
}

void WaitIdle(int quietMs, int timeoutMs)
{
    WithLoop([&](wxEventLoopBase* loop) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        auto quietSince = Clock::now();
        while (Clock::now() < end) {
            SyncToolkitDisplay();
            if (loop && ServeOnce(*loop)) {
                quietSince = Clock::now();
                continue;
            }
            const auto quiet = Clock::now() - quietSince;
            if (quiet >= std::chrono::milliseconds(quietMs))
                break;
            if (!loop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const auto left = std::chrono::milliseconds(quietMs) - quiet;
            AwaitToolkit(std::clamp(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()), 1,
                                    kPollCapMs));
        }
        return true;
    });
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return WithLoop([&](wxEventLoopBase* loop) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (done())
                return true;
            if (Clock::now() >= end)
                return done();
            if (!loop)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            else if (!ServeOnce(*loop))
                AwaitToolkit(kPollCapMs);
        }
    });
}

std::vector<char*> SpawnWords(const std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (const std::string& word : words)
        pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

ToolRun RunTool(const std::vector<std::string>& argv, int timeoutMs)
{
    ToolRun run;
    int out[2];
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0)
        return run;
    // Spawned, not forked: a fork of a test process under a sanitizer copies its whole
    // address space's tables, and the tests run a tool at every step.
    std::vector<char*> args = SpawnWords(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // Said at once: a box the tool was to answer would hold the test until its time ran out.
        ADD_FAILURE() << "missing: the tool " << argv[0] << " (" << std::strerror(spawned) << ")";
        run.m_status = 127; // as a shell tells a tool it cannot run
        return run;
    }
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            run.m_output.append(buffer, static_cast<size_t>(n));
    };
    bool ended = WaitFor(
        [&] {
            drain();
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) != pid)
                return false;
            run.m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        timeoutMs);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    drain();
    close(out[0]);
    return run;
}

std::vector<std::string> PointerMove(wxPoint screen)
{
    // A waiting move to where the pointer already is waits for a motion that never comes
    // (15 s under openbox): a step aside first, so the wait always sees one.
    const int aside = screen.x > 0 ? screen.x - 1 : screen.x + 1;
    return {"xdotool", "mousemove", Number(aside), Number(screen.y),
            "mousemove", "--sync", Number(screen.x), Number(screen.y)};
}

ToolRun RunPointerTool(const std::vector<std::string>& argv, wxPoint screen)
{
    // Two clicks at one place within the toolkit's double-click time (400 ms) would be a
    // double click: a second single click waits it out.
    static wxPoint lastPoint(-100, -100);
    static Clock::time_point lastEnd;
    const wxPoint apart = screen - lastPoint;
    if (std::abs(apart.x) <= 8 && std::abs(apart.y) <= 8) {
        const auto ready = lastEnd + std::chrono::milliseconds(500);
        WaitFor([&] { return Clock::now() >= ready; }, 1000);
    }
    ToolRun run = RunTool(argv);
    lastPoint = screen;
    lastEnd = Clock::now();
    return run;
}

namespace {

// Replies of xcb are malloc'ed; an error reply is dropped with them. The error is taken by
// reference: it is set by the call that makes the reply, the other argument.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbReply<T> Reply(T* reply, xcb_generic_error_t*& error)
{
    std::free(error);
    error = nullptr;
    return XcbReply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* server, const char* name)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = Reply(xcb_intern_atom_reply(server, xcb_intern_atom(server, 0, std::strlen(name), name), &error),
                       error);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The property's bytes; empty when the window or the property is gone.
std::string Property(xcb_connection_t* server, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = Reply(xcb_get_property_reply(server, xcb_get_property(server, 0, window, name, type, 0, 4096), &error),
                       error);
    if (!reply)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

struct WindowSearch {
    xcb_connection_t* server;
    const regex_t* title;
    long pid;
    xcb_atom_t netName, utf8, netPid;
    std::vector<unsigned long> found;
    xcb_atom_t type = XCB_ATOM_NONE; // the window manager's type it must have, if any
    xcb_atom_t typeName = XCB_ATOM_NONE;

    bool Matches(xcb_window_t window) const
    {
        xcb_generic_error_t* error = nullptr;
        auto attributes = Reply(
            xcb_get_window_attributes_reply(server, xcb_get_window_attributes(server, window), &error), error);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return false;
        if (pid > 0) {
            const std::string owner = Property(server, window, netPid, XCB_ATOM_CARDINAL);
            uint32_t value = 0;
            if (owner.size() < sizeof value)
                return false;
            std::memcpy(&value, owner.data(), sizeof value);
            if (static_cast<long>(value) != pid)
                return false;
        }
        if (type != XCB_ATOM_NONE) {
            const std::string types = Property(server, window, typeName, XCB_ATOM_ATOM);
            bool typed = false;
            for (size_t at = 0; at + sizeof(xcb_atom_t) <= types.size() && !typed; at += sizeof(xcb_atom_t)) {
                xcb_atom_t one = XCB_ATOM_NONE;
                std::memcpy(&one, types.data() + at, sizeof one);
                typed = one == type;
            }
            if (!typed)
                return false;
        }
        std::string name = Property(server, window, netName, utf8);
        if (name.empty())
            name = Property(server, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        return regexec(title, name.c_str(), 0, nullptr, 0) == 0;
    }

    void Walk(xcb_window_t parent)
    {
        xcb_generic_error_t* error = nullptr;
        auto tree = Reply(xcb_query_tree_reply(server, xcb_query_tree(server, parent), &error), error);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            if (Matches(children[i]))
                found.push_back(children[i]);
            Walk(children[i]);
        }
    }
};

} // namespace

namespace {

std::vector<unsigned long> SearchWindows(const std::string& title, long pid, const char* type)
{
    regex_t expression;
    if (regcomp(&expression, title.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
        return {};
    std::vector<unsigned long> found;
    xcb_connection_t* server = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(server)) {
        WindowSearch search{server, &expression, pid, Atom(server, "_NET_WM_NAME"), Atom(server, "UTF8_STRING"),
                            Atom(server, "_NET_WM_PID"), {}};
        if (type) {
            search.type = Atom(server, type);
            search.typeName = Atom(server, "_NET_WM_WINDOW_TYPE");
        }
        for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(server)); roots.rem; xcb_screen_next(&roots))
            search.Walk(roots.data->root);
        found = std::move(search.found);
    }
    xcb_disconnect(server);
    regfree(&expression);
    return found;
}

} // namespace

std::vector<unsigned long> FindWindows(const std::string& title, long pid)
{
    return SearchWindows(title, pid, nullptr);
}

std::vector<unsigned long> FindToolTipWindows(long pid)
{
    return SearchWindows(".*", pid, "_NET_WM_WINDOW_TYPE_TOOLTIP");
}

std::vector<unsigned long> StackingOrder(unsigned long* active)
{
    std::vector<unsigned long> order;
    if (active)
        *active = 0;
    xcb_connection_t* server = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(server)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(server)).data->root;
        const std::string list = Property(server, root, Atom(server, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        for (size_t at = 0; at + sizeof(xcb_window_t) <= list.size(); at += sizeof(xcb_window_t)) {
            xcb_window_t window = 0;
            std::memcpy(&window, list.data() + at, sizeof window);
            order.push_back(window);
        }
        const std::string shown = Property(server, root, Atom(server, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (active && shown.size() >= sizeof(xcb_window_t)) {
            xcb_window_t window = 0;
            std::memcpy(&window, shown.data(), sizeof window);
            *active = window;
        }
    }
    xcb_disconnect(server);
    return order;
}

bool IsInFrontOf(unsigned long window, unsigned long other)
{
    unsigned long active = 0;
    const std::vector<unsigned long> order = StackingOrder(&active);
    const auto mine = std::find(order.begin(), order.end(), window);
    const auto theirs = std::find(order.begin(), order.end(), other);
    return active == window && mine != order.end() && theirs != order.end() && mine > theirs;
}

unsigned long XWindowOf(wxTopLevelWindow* top)
{
    static const auto windowOf = ToolkitFunction<void* (*)(void*)>("gtk_widget_get_window");
    static const auto idOf = ToolkitFunction<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    if (!top || !windowOf || !idOf)
        return 0;
    void* window = windowOf(top->GetHandle());
    return window ? idOf(window) : 0;
}

bool Activate(wxTopLevelWindow* top)
{
    if (!top || !top->IsShown())
        return false;
    // The toolkit maps a new window once the window manager has framed it, late on a busy
    // machine; a window not yet mapped cannot be activated.
    static const auto mapped = ToolkitFunction<int (*)(void*)>("gtk_widget_get_mapped");
    if (mapped && !WaitFor([&] { return mapped(top->GetHandle()) != 0; }))
        return false;
    WaitIdle();
    if (top->IsActive())
        return true;
    RunTool({"xdotool", "windowactivate", "--sync", Number(static_cast<long>(XWindowOf(top)))}, 5000);
    const bool active = WaitFor([&] { return top->IsActive(); });
    WaitIdle();
    return active;
}

bool WaitShown(wxTopLevelWindow* top)
{
    return Activate(top);
}

bool FocusOn(wxWindow* window)
{
    if (!window)
        return false;
    if (!Activate(dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window))))
        return false;
    auto focused = [&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == window || window->IsDescendant(const_cast<wxWindow*>(focus)));
    };
    if (!focused())
        window->SetFocus();
    const bool ok = WaitFor(focused);
    WaitIdle();
    return ok;
}

void PressKeys(const std::string& chords)
{
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "40"};
    for (const std::string& chord : Split(chords))
        argv.push_back(chord);
    RunTool(argv);
    WaitIdle();
}

void TypeText(const wxString& text)
{
    RunTool({"xdotool", "type", "--clearmodifiers", "--delay", "30", "--", text.utf8_string()});
    WaitIdle();
}

void Click(wxWindow* window, wxPoint at, int modifiers, int button)
{
    Pointer(window, at, modifiers, {"click", Number(button)});
}

bool ClickAndWaitFor(wxWindow* window, const std::function<bool()>& done, wxPoint at, int timeoutMs)
{
    Pointer(window, at, 0, {"click", "1"}, false);
    return WaitFor(done, timeoutMs);
}

namespace {

// Whether a menu of this process is on screen: a mapped popup window holding a menu.
bool MenuShown()
{
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    static const auto toplevels = ToolkitFunction<List* (*)()>("gtk_window_list_toplevels");
    static const auto freeList = ToolkitFunction<void (*)(List*)>("g_list_free");
    static const auto mapped = ToolkitFunction<int (*)(void*)>("gtk_widget_get_mapped");
    static const auto windowType = ToolkitFunction<int (*)(void*)>("gtk_window_get_window_type");
    static const auto child = ToolkitFunction<void* (*)(void*)>("gtk_bin_get_child");
    static const auto menuType = ToolkitFunction<unsigned long (*)()>("gtk_menu_get_type");
    static const auto isA = ToolkitFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    if (!toplevels || !freeList || !mapped || !windowType || !child || !menuType || !isA)
        return false;
    constexpr int kPopup = 1;
    List* all = toplevels();
    bool shown = false;
    for (List* item = all; item && !shown; item = item->next) {
        void* inside = item->data && windowType(item->data) == kPopup && mapped(item->data) ? child(item->data) : nullptr;
        shown = inside && isA(inside, menuType());
    }
    freeList(all);
    return shown;
}

} // namespace

void ClickThenKeys(wxWindow* window, wxPoint at, const std::string& chords, int delayMs)
{
    std::vector<std::string> keys{"xdotool", "sleep", "0.1", "key", "--delay", "40"};
    for (const std::string& chord : Split(chords))
        keys.push_back(chord);
    // A menu the click opens runs a loop of its own until it closes, and keys sent before it
    // took the keyboard go elsewhere: they are sent once the menu is on screen, from a timer,
    // which that loop serves too.
    pid_t keyer = -1;
    std::vector<char*> words = SpawnWords(keys);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (keyer < 0 && MenuShown()) {
            watch.Stop();
            if (posix_spawnp(&keyer, words[0], nullptr, nullptr, words.data(), environ) != 0)
                keyer = 0;
        }
    });
    watch.Start(30);
    Pointer(window, at, 0, {"click", "1"});
    watch.Stop();
    if (keyer > 0) {
        const bool ended = WaitFor([&] { return waitpid(keyer, nullptr, WNOHANG) == keyer; });
        if (!ended) {
            kill(keyer, SIGKILL);
            waitpid(keyer, nullptr, 0);
        }
        WaitIdle();
        return;
    }
    // No menu came: the keys after the pause, for what the click opened instead.
    if (keyer < 0) {
        keys[2] = std::to_string(delayMs / 1000.0);
        RunTool(keys);
        WaitIdle();
    }
}

wxPoint ToolPoint(wxToolBar* bar, int toolId)
{
    static const auto nthItem = ToolkitFunction<void* (*)(void*, int)>("gtk_toolbar_get_nth_item");
    static const auto translate =
        ToolkitFunction<int (*)(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates");
    static const auto width = ToolkitFunction<int (*)(void*)>("gtk_widget_get_allocated_width");
    static const auto height = ToolkitFunction<int (*)(void*)>("gtk_widget_get_allocated_height");
    const int position = bar ? bar->GetToolPos(toolId) : wxNOT_FOUND;
    if (position == wxNOT_FOUND || !nthItem || !translate || !width || !height)
        return wxDefaultPosition;
    // The bar's tools are the toolkit's items in the same order.
    void* item = nthItem(bar->GTKGetToolbar(), position);
    int x = 0;
    int y = 0;
    if (!item || !translate(item, bar->GetHandle(), 0, 0, &x, &y))
        return wxDefaultPosition;
    return wxPoint(x + width(item) / 2, y + height(item) / 2);
}

void DoubleClick(wxWindow* window, wxPoint at)
{
    Pointer(window, at, 0, {"click", "--repeat", "2", "--delay", "60", "1"});
}

void Wheel(wxWindow* window, int notches, wxPoint at)
{
    if (notches == 0)
        return;
    Pointer(window, at, 0,
            {"click", "--repeat", Number(notches < 0 ? -notches : notches), "--delay", "30", notches < 0 ? "4" : "5"});
}

bool ResizeTop(wxTopLevelWindow* top, wxSize size)
{
    const unsigned long id = XWindowOf(top);
    if (!id)
        return false;
    if (top->IsMaximized())
        MaximizeTop(top, false);
    if (top->GetSize() == size)
        return true;
    // The window manager sizes the client window; the toolkit counts the frame in.
    const wxRect client = WindowScreenRect(id);
    const wxSize frame = top->GetSize() - client.GetSize();
    const wxSize wanted = size - frame;
    RunTool({"xdotool", "windowsize", "--sync", Number(static_cast<long>(id)), Number(wanted.x), Number(wanted.y)},
            5000);
    // The window manager gives no less than the window's minimum: wait for what it gives.
    const wxSize least = top->GetMinSize();
    const wxSize given(std::max(size.x, least.x), std::max(size.y, least.y));
    WaitFor([&] { return top->GetSize() == given; });
    WaitIdle(100);
    return top->GetSize() == size;
}

bool MaximizeTop(wxTopLevelWindow* top, bool maximize)
{
    const unsigned long id = XWindowOf(top);
    if (!id || !RequestMaximize(id, maximize))
        return false;
    const bool done = WaitFor([&] { return top->IsMaximized() == maximize; });
    WaitIdle(100);
    return done;
}

wxImage CaptureScreen()
{
    WaitIdle();
    return CaptureScreenRect();
}

wxImage Capture(wxWindow* window)
{
    WaitIdle();
    return CaptureScreenRect(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

stPictureDiff ComparePictures(const wxImage& a, const wxImage& b, int ignoreRight)
{
    stPictureDiff diff;
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return {-1, -1};
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth() - ignoreRight; ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y)) {
                if (diff.m_nPixels++ == 0)
                    diff.m_nFirstRow = y;
            }
    return diff;
}

bool SaveScreenshot(const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage shot = CaptureScreenRect();
    return shot.IsOk() && shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

std::string TestOutputPath(const std::string& name)
{
    // Never a folder other runs share: the build's own, where the build is known.
    const char* folder = std::getenv("TDX_TEST_OUTPUT");
    std::string path = folder && *folder ? folder : TDX_BUILD_TEST_OUTPUT;
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0755);
    // A parameterised test's name holds a slash.
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    return path + "/" + file;
}

} // namespace tdxtest
