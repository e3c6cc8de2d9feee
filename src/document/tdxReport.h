#pragma once
// The compare report of a page: the short summary the output pane shows after a compare,
// and the saved report file (both paths, every aligned row with its marker, CR LF line
// ends, UTF-16LE with a byte-order mark or the locale's 8-bit form). Window-free: the page
// window asks for the file name and shows the failures. GUI thread only.
#include <wx/string.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

class tdxAtomicFile;
class wxFileDialog;
class tdxPageCore;

namespace tdxReport {

// Report types, the page's view filter.
enum : int { kAllRows = 0, kDifferences = 1, kMatching = 2 };

// The value as signed decimal text.
wxString FormatCount(int value);
// The LF-joined summary of pair 1-2; empty without a session.
// `refused`: lines told of paths refused since the last entry, put after the header.
wxString GetReportSummary(tdxPageCore& page, const std::vector<wxString>& refused = {});

// Accumulates the report's text in its encoding; with a sink, hands it on in large pieces.
class Encoder {
public:
    explicit Encoder(bool utf16, tdxAtomicFile* sink = nullptr);
    void Append(const wxString& text) { Append(text.wc_str(), text.length()); }
    void Append(const wchar_t* text, size_t length);
    // 7-bit text, the same in every encoding the report is written in.
    void AppendAscii(const char* text, size_t length);
    void AppendAscii(const char* text) { AppendAscii(text, std::strlen(text)); }
    void LineEnd() { AppendAscii("\r\n", 2); }
    // Writes what is left to the sink; false when any write failed.
    bool Finish();
    const std::string& Bytes() const { return m_bytes; }

private:
    void Drain();

    bool m_bUtf16;
    bool m_bUtf8; // the locale's multibyte form is UTF-8 (or the C locale)
    tdxAtomicFile* m_pSink;
    bool m_bFailed = false;
    std::string m_bytes;
};

// Header, body and trailer of the page's report in the given encoding (the report writer
// and the benchmarks share it). Empty without a session, or in mode 3 without a controller.
std::string BuildReport(tdxPageCore& page, int reportType, bool utf16);

enum class WriteResult { Written, Nothing, CannotOpen, CannotClose };
// Builds the report and replaces `path` with it through a temporary in its folder (a link
// keeps pointing at the file it names, a file keeps its mode); after any failure the old
// file is left as it was and `why` holds the system's reason. A folder, a device or a file
// the user may not write is refused.
WriteResult WriteReportFile(tdxPageCore& page, const wxString& path, int reportType, bool utf16,
                            wxString* why = nullptr);

// Called with the page's save dialog in place of showing it (tests answer from it); answers
// the dialog's result. An empty hook shows the dialog.
void SetReportDialogHook(std::function<int(wxFileDialog&)> hook);

} // namespace tdxReport
