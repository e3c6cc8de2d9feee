// tdx-showntime: times any program from its exec until it is shown and idle, from outside, so
// that this program and any other can be timed the same way.
//
//   tdx-showntime [--quiet MS] [--limit S] [--log FILE] -- COMMAND [ARG ...]
//   tdx-showntime --bare-frame        a bare toolkit frame (without the toolkit's OpenGL
//                                     set-up, as the program) that stays until it is ended
//
// It starts COMMAND (argv form, a process group of its own), samples the CPU time of all its
// threads every millisecond and, under an X display, watches what is drawn on the screen (the
// damage of the root window). Once neither has grown for the quiet time (1500 ms) it ends the
// group and prints one line:
//   cpu-idle-ms    the end of the last stretch of work: CPU growth that lies apart from the
//                  work before and adds up to less than a millisecond (a timer's or a caret's
//                  wake-up) does not count
//   ticks-idle-ms  the last time the process's CPU time in clock ticks grew (what ps sees)
//   painted-ms     the last drawing on the screen larger than a caret
//   cpu-ms         the CPU time of the process by then
// Exit status 0, 1 when the program ended by itself or the limit (60 s) passed, 2 on bad use.
#include <wx/app.h>
#include <wx/frame.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(900, 700));
        frame->Show();
        return true;
    }
};

// CPU time of every thread the process has had, in nanoseconds: a thread's figure is kept
// after it has ended (the tasks folder forgets it).
class ThreadTimes {
public:
    explicit ThreadTimes(pid_t pid) : m_tasks("/proc/" + std::to_string(pid) + "/task") {}

    long long Total()
    {
        if (DIR* dir = opendir(m_tasks.c_str())) {
            while (dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                std::ifstream stat(m_tasks + "/" + entry->d_name + "/schedstat");
                long long ns = 0;
                if (stat >> ns)
                    m_last[entry->d_name] = std::max(m_last[entry->d_name], ns);
            }
            closedir(dir);
        }
        long long total = 0;
        for (const auto& [tid, ns] : m_last)
            total += ns;
        return total;
    }

private:
    std::string m_tasks;
    std::map<std::string, long long> m_last;
};

// utime + stime of the process in clock ticks, -1 once it has gone.
long long Ticks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size() && fields.size() < 15) {
        const size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    if (fields.size() < 13 || fields[0] == "Z")
        return -1;
    return std::stoll(fields[11]) + std::stoll(fields[12]);
}

int Usage()
{
    std::fprintf(stderr, "usage: tdx-showntime [--quiet MS] [--limit S] [--log FILE] -- COMMAND [ARG ...]\n"
                         "       tdx-showntime --bare-frame\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--bare-frame") == 0) {
        // Without the toolkit's OpenGL set-up, as the program starts: the floor of a start.
        setenv("GDK_GL", "disable", 0);
        wxApp::SetInstance(new BareApp);
        int n = 1;
        return wxEntry(n, argv);
    }
    double quietMs = 1500;
    double limitMs = 60000;
    const char* log = "/dev/null";
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            return Usage();
        if (arg == "--quiet")
            quietMs = std::atof(argv[++first]);
        else if (arg == "--limit")
            limitMs = std::atof(argv[++first]) * 1000;
        else if (arg == "--log")
            log = argv[++first];
        else
            return Usage();
    }
    if (first >= argc)
        return Usage();

    // The screen is watched from before the start, so no drawing is missed.
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (display && XDamageQueryExtension(display, &damageEvent, &damageError)) {
        XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
        XSync(display, False);
        fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC); // not the command's
    } else if (display) {
        XCloseDisplay(display);
        display = nullptr;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        setpgid(0, 0);
        const int out = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int null = open("/dev/null", O_RDWR);
        if (out >= 0 && null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(out, 2);
        }
        execvp(argv[first], argv + first);
        _exit(127);
    }
    setpgid(pid, pid);

    ThreadTimes threads(pid);
    long long lastNs = 0, lastTicks = -1, burstNs = 0;
    double lastGrowth = -1, cpuIdle = 0, ticksIdle = 0, painted = -1;
    bool ended = false;
    // Growth this far apart from the work before starts a new stretch of work.
    constexpr double kApart = 100;
    constexpr long long kWakeUpNs = 1000000;
    for (;;) {
        usleep(1000);
        const double now = MsSince(start);
        const long long ticks = Ticks(pid);
        if (ticks < 0) {
            ended = true;
            break;
        }
        const long long ns = threads.Total();
        if (ns > lastNs) {
            if (lastGrowth < 0 || now - lastGrowth > kApart)
                burstNs = 0;
            burstNs += ns - lastNs;
            lastGrowth = now;
            if (burstNs >= kWakeUpNs)
                cpuIdle = now;
            lastNs = ns;
        }
        if (ticks != lastTicks) {
            lastTicks = ticks;
            ticksIdle = now;
        }
        while (display && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (damage.area.width > 3 && damage.area.height > 3)
                    painted = now;
            }
        }
        if (now - std::max(cpuIdle, painted) > quietMs || now > limitMs)
            break;
    }
    const double cpuMs = lastNs / 1e6;
    const bool overLimit = MsSince(start) > limitMs;
    if (!ended) {
        kill(-pid, SIGTERM);
        for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            usleep(10000);
        kill(-pid, SIGKILL);
    }
    waitpid(pid, nullptr, 0);
    if (display)
        XCloseDisplay(display);
    std::printf("cpu-idle-ms %.1f ticks-idle-ms %.1f painted-ms %.1f cpu-ms %.1f\n", cpuIdle, ticksIdle, painted,
                cpuMs);
    std::fflush(stdout);
    return ended || overLimit ? 1 : 0;
}
