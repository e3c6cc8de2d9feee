#pragma once
// Diagnostic trace: lines to standard output and, when switched on, to "debug.log" in the
// working folder. Nothing traces in normal running.
#include <wx/string.h>

#include <concepts>
#include <ctime>
#include <type_traits>
#include <utility>

// Bit 0: standard output; bit 1: append to "debug.log".
extern int g_nDebugTraceFlags;

void DebugTrace(const wxString& strText);
void WriteDebugLog(const char* pszText);

// Lives on the stack for the block it measures; reports "Time in <label>: <seconds>".
class CDebugTimer {
public:
    explicit CDebugTimer(const wxString& strLabel);
    ~CDebugTimer();
    CDebugTimer(const CDebugTimer&) = delete;
    CDebugTimer& operator=(const CDebugTimer&) = delete;

private:
    time_t m_tStart;
    int m_nElapsed = 0;
    wxString m_strLabel;
};

// Writes "file:line - message" whatever the flags hold; the message is cut at 511 bytes.
class CTraceLocation {
public:
    const char* m_pszFile;
    int m_nLine;

    void DebugTraceF(const char* pszFormat, ...) const __attribute__((format(printf, 2, 3)));

    // A wide format is converted to the locale's character set; the arguments then follow
    // the narrow printf rules.
    template <typename S, typename... Args>
        requires std::same_as<std::remove_cvref_t<S>, wxString>
    void DebugTraceF(const S& strFormat, Args&&... args) const
    {
        const wxCharBuffer fmt = strFormat.mb_str(wxConvLibc);
        WriteLine(Format(fmt.data() ? fmt.data() : "", std::forward<Args>(args)...));
    }

private:
    // Formats into a fixed 512-byte buffer; a null format gives an empty message.
    struct stMessage {
        char m_sz[512];
    };
    static stMessage Format(const char* pszFormat, ...);
    void WriteLine(const stMessage& msg) const;
};
