#include "mainframe/tdxFatalSignals.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// Written by the handler, read on the GUI thread: the one path between them. Set before
// the handlers are installed and never changed after.
int g_wake[2] = {-1, -1};
struct sigaction g_previous[NSIG];

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    // SI_USER, SI_TKILL, SI_QUEUE: sent by a process, not raised by a fault.
    if (info && info->si_code <= 0) {
        const int saved = errno;
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1); // full: one is pending
        errno = saved;
        return;
    }
    const struct sigaction& previous = g_previous[signal];
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        // No handler before: the faulting instruction runs again and takes the default end.
        std::signal(signal, SIG_DFL);
    }
}

class SentSignalReader : public wxEventLoopSourceHandler {
public:
    explicit SentSignalReader(std::function<void()> report) : m_report(std::move(report)) {}
    void OnReadWaiting() override
    {
        unsigned char bytes[16];
        while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
        }
        // A second signal while the report is being shown asks for nothing new.
        if (m_bBegun)
            return;
        m_bBegun = true;
        m_report();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::function<void()> m_report;
    bool m_bBegun = false;
};

} // namespace

bool tdxReportSentFatalSignalsFromTheLoop(std::function<void()> report)
{
    // For the life of the process: a signal may come at any time until it ends.
    static std::unique_ptr<SentSignalReader> reader;
    static std::unique_ptr<wxEventLoopSource> source;
    if (source)
        return true;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    reader = std::make_unique<SentSignalReader>(std::move(report));
    source.reset(wxEventLoopBase::AddSourceForFD(g_wake[0], reader.get(), wxEVENT_SOURCE_INPUT));
    if (!source) {
        ::close(g_wake[0]);
        ::close(g_wake[1]);
        g_wake[0] = g_wake[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int signal : kFatalSignals)
        ok = ::sigaction(signal, &action, &g_previous[signal]) == 0 && ok;
    return ok;
}
