/*
 * Writes trace lines to standard output and to a log file. DebugTrace and WriteDebugLog read
 * g_nDebugTraceFlags at each call, so a change counts from the next line on; CDebugTimer reports
 * through DebugTrace when it is destroyed. CTraceLocation formats into a stMessage and prints it
 * through WriteLine. Standard output is flushed after each line, so lines already traced survive a
 * crash.
 */
#include "options/tdxDebugTrace.h"

#include <wx/strconv.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// 1 traces to standard output only, 2 to the file only, 3 to both.
int g_nDebugTraceFlags = 1;

namespace {

void WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

} // namespace

void DebugTrace(const wxString& strText)
{
    if (!(g_nDebugTraceFlags & 1))
        return;
    const wxCharBuffer buf = strText.mb_str(wxConvLibc);
    std::fputs(buf.data() ? buf.data() : "", stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void WriteDebugLog(const char* pszText)
{
    if (!pszText)
        pszText = "";
    if (g_nDebugTraceFlags & 1) {
        std::fputs(pszText, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (g_nDebugTraceFlags & 2) {
        // Never through a link planted in the working folder, and readable by us only.
        int fd = ::open("debug.log", O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        // Text and newline are joined first, so one appending write can carry the whole line and
        // lines of two processes do not mix.
        std::string line(pszText);
        line += '\n';
        WriteAll(fd, line.data(), line.size());
        ::close(fd);
    }
}

CDebugTimer::CDebugTimer(const wxString& strLabel) : m_tStart(std::time(nullptr)), m_strLabel(strLabel)
{
}

CDebugTimer::~CDebugTimer()
{
    // Whole seconds of the wall clock: a block from 10.1 to 10.9 reports 0, one from 10.9 to 11.1
    // reports 1.
    m_nElapsed = static_cast<int>(std::time(nullptr) - m_tStart);
    DebugTrace(wxString::Format("Time in %s: %d", m_strLabel, m_nElapsed));
}

void CTraceLocation::DebugTraceF(const char* pszFormat, ...) const
{
    stMessage msg;
    msg.m_sz[0] = '\0';
    if (pszFormat) {
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(msg.m_sz, sizeof msg.m_sz, pszFormat, args);
        va_end(args);
    }
    WriteLine(msg);
}

CTraceLocation::stMessage CTraceLocation::Format(const char* pszFormat, ...)
{
    stMessage msg;
    msg.m_sz[0] = '\0';
    if (pszFormat && *pszFormat) {
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(msg.m_sz, sizeof msg.m_sz, pszFormat, args);
        va_end(args);
    }
    return msg;
}

void CTraceLocation::WriteLine(const stMessage& msg) const
{
    std::fprintf(stdout, "%s:%d - %s\n", m_pszFile ? m_pszFile : "", m_nLine, msg.m_sz);
    std::fflush(stdout);
}
