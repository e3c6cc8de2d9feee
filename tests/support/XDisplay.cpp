#include "support/XDisplay.h"
#include "support/RealInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tdxtest {

namespace {

// A child that goes when the test process goes, even when the test crashes; `passed`, when
// given, is the child's descriptor 3.
pid_t SpawnTied(const std::vector<const char*>& argv, const char* log = "/dev/null", int passed = -1,
                const char* cacheHome = nullptr)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    if (cacheHome)
        setenv("XDG_CACHE_HOME", cacheHome, 1);
    const int null = open("/dev/null", O_RDWR);
    const int out = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null >= 0)
        dup2(null, 0);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    if (passed >= 0)
        dup2(passed, 3);
    for (int fd = passed >= 0 ? 4 : 3; fd < 256; ++fd)
        close(fd);
    std::vector<char*> args;
    for (const char* a : argv)
        args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* in = std::fopen(path.c_str(), "r")) {
        char buffer[1024];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, in))
            text.append(buffer, n);
        std::fclose(in);
    }
    return text;
}

void EndChild(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool ManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool runs = status == Success && type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return runs;
}

// One short connection per request: the toolkit's own connection is left alone.
class Connection {
public:
    Connection() : m_display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return m_display; }

private:
    Display* m_display;
};

// A colour channel of a pixel by its mask, 0-255.
class Channel {
public:
    explicit Channel(unsigned long mask)
    {
        for (; mask && !(mask & 1); mask >>= 1)
            ++m_shift;
        m_max = mask;
    }
    unsigned char Of(unsigned long pixel) const
    {
        return m_max ? static_cast<unsigned char>(((pixel >> m_shift) & m_max) * 255 / m_max) : 0;
    }

private:
    int m_shift = 0;
    unsigned long m_max = 0;
};

} // namespace

OwnDisplay::~OwnDisplay()
{
    Stop();
}

bool OwnDisplay::Start(const char* screen)
{
    const char* before = std::getenv("DISPLAY");
    const std::string previous = before ? before : "";
    auto giveUp = [&](const char* why) {
        std::fprintf(stderr, "no X server of the test's own: %s\n", why);
        Stop();
        m_name.clear();
        if (previous.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", previous.c_str(), 1);
        return false;
    };
    // The server takes the first free display itself and writes its number back once it
    // listens: a number picked here could be taken by another test's server in between, and
    // this test would then talk to that server and lose it when the other test ends. The
    // server's own lock also sees through the locks that killed servers leave behind.
    const auto begin = std::chrono::steady_clock::now();
    std::unique_ptr<Connection> connection;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return giveUp("no pipe for the display number");
    // Without GLX: the program draws nothing with OpenGL (it turns the toolkit's GL set-up
    // off), and loading the software renderer took half of each server's start.
    m_server = SpawnTied({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                          "-extension", "GLX"},
                         "/dev/null", ready[1]);
    close(ready[1]);
    std::string number;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::milliseconds(kStateWaitMs) - (std::chrono::steady_clock::now() - begin);
        pollfd readable{ready[0], POLLIN, 0};
        const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        char digits[16];
        ssize_t n = 0;
        if (wait <= 0 || poll(&readable, 1, wait) <= 0 || (n = read(ready[0], digits, sizeof digits)) <= 0)
            break;
        number.append(digits, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (!number.empty() && number.back() == '\n') {
        number.pop_back();
        m_name = ':' + number;
        setenv("DISPLAY", m_name.c_str(), 1);
        connection = std::make_unique<Connection>();
        if (!connection->get())
            connection.reset();
    }
    if (!connection) {
        EndChild(m_server);
        return giveUp("Xvfb did not start");
    }

    const char* tmp = std::getenv("TMPDIR");
    m_managerCache = std::string(tmp && *tmp ? tmp : "/tmp") + "/tdx-openbox-" + std::to_string(getpid());
    mkdir(m_managerCache.c_str(), 0700);
    const std::string log = m_managerCache + "/start.log";
    m_manager = SpawnTied({"openbox", "--sm-disable"}, log.c_str(), -1, m_managerCache.c_str());
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(kStateWaitMs)) {
        if (ManagerRuns(connection->get())) {
            unlink(log.c_str());
            return true;
        }
        if (waitpid(m_manager, nullptr, WNOHANG) == m_manager) {
            m_manager = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string why = "openbox did not start: " + ReadText(log);
    unlink(log.c_str());
    return giveUp(why.c_str());
}

void OwnDisplay::Stop()
{
    EndChild(m_manager);
    EndChild(m_server);
    if (!m_managerCache.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_managerCache, ec);
        m_managerCache.clear();
    }
}

namespace {

// A client message of 32-bit words, sent to `target` (the root window for the window manager).
bool SendClientMessage(XWindowId window, const char* type, const std::initializer_list<long>& words, bool toRoot)
{
    Connection connection;
    Display* display = connection.get();
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    int i = 0;
    for (long word : words)
        event.xclient.data.l[i++] = word;
    const Status sent = toRoot ? XSendEvent(display, DefaultRootWindow(display), False,
                                            SubstructureRedirectMask | SubstructureNotifyMask, &event)
                               : XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return sent != 0;
}

long AtomOf(const char* name)
{
    Connection connection;
    return connection.get() ? static_cast<long>(XInternAtom(connection.get(), name, False)) : 0;
}

} // namespace

bool RequestMaximize(XWindowId window, bool maximize)
{
    // 1 adds, 0 removes; the last word: as a user asks, through the window manager's own controls.
    return SendClientMessage(window, "_NET_WM_STATE",
                             {maximize ? 1L : 0L, AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"),
                              AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ"), 2L},
                             true);
}

bool RequestClose(XWindowId window)
{
    return SendClientMessage(window, "WM_PROTOCOLS", {AtomOf("WM_DELETE_WINDOW"), CurrentTime}, false);
}

wxRect WindowScreenRect(XWindowId window)
{
    Connection connection;
    Display* display = connection.get();
    XWindowAttributes attributes{};
    if (!display || !XGetWindowAttributes(display, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

wxImage CaptureScreenRect(const wxRect& wanted)
{
    Connection connection;
    Display* display = connection.get();
    if (!display)
        return {};
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    wxRect rect = wanted.IsEmpty() ? wxRect(0, 0, attributes.width, attributes.height) : wanted;
    rect.Intersect(wxRect(0, 0, attributes.width, attributes.height));
    if (rect.IsEmpty())
        return {};
    XImage* shot = XGetImage(display, root, rect.x, rect.y, rect.width, rect.height, AllPlanes, ZPixmap);
    if (!shot)
        return {};
    wxImage image(rect.width, rect.height, false);
    unsigned char* out = image.GetData();
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    // The server's usual form, 32 bits a pixel in this machine's byte order, is read in place;
    // XGetPixel took most of a screenshot's time, above all under the sanitizers.
    const bool direct =
        shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (int y = 0; y < rect.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(shot->data + static_cast<ptrdiff_t>(y) * shot->bytes_per_line);
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long pixel = direct ? row[x] : XGetPixel(shot, x, y);
            *out++ = red.Of(pixel);
            *out++ = green.Of(pixel);
            *out++ = blue.Of(pixel);
        }
    }
    XDestroyImage(shot);
    return image;
}

bool IsToolkitWarning(const std::string& line)
{
    const bool warning = line.find("-CRITICAL **") != std::string::npos ||
                         line.find("-WARNING **") != std::string::npos ||
                         line.find("*** BUG ***") != std::string::npos;
    if (!warning)
        return false;
    // Lines from inside the toolkit with no call of ours behind them.
    static const char* const kToolkitOwn[] = {
        // The accessibility bridge and the settings store look for a session bus that a
        // test's X server has not got (the tests also set NO_AT_BRIDGE and a memory store).
        "Unable to acquire session bus",
        "Couldn't connect to accessibility bus",
        "failed to commit changes to dconf",
    };
    for (const char* own : kToolkitOwn)
        if (line.find(own) != std::string::npos)
            return false;
    return true;
}

std::vector<std::string> ToolkitWarningsIn(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // pixman says what went wrong on the line after its "*** BUG ***".
        if (line.find("*** BUG ***") != std::string::npos) {
            std::string detail;
            if (std::getline(lines, detail))
                line += " " + detail;
        }
        if (IsToolkitWarning(line))
            found.push_back(line);
    }
    return found;
}

bool IsWarningBeingMended(const std::string& line)
{
    // Size and call faults of the program's own windows that are still being mended, each by
    // the line it prints; a line goes from here with its fix. None is left: a line that is
    // not the toolkit's own fails the test program that printed it.
    static const std::vector<std::string> kBeingMended;
    for (const std::string& known : kBeingMended)
        if (line.find(known) != std::string::npos)
            return true;
    return false;
}

} // namespace tdxtest
