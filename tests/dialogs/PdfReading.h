#pragma once
// Printing PDFs in tests and reading them back: the toolkit's spool folder, and the
// poppler tools run in argv form, their output captured: pages, texts and where the ink
// lies.
#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/string.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tdxtest {

// GLib keeps the first temporary folder it is asked for, and a print job spools there: when
// that was an earlier test's private folder, since removed, it is made again.
inline void EnsurePrintSpoolFolder()
{
    using TmpDir = const char* (*)();
    auto tmpDir = reinterpret_cast<TmpDir>(dlsym(RTLD_DEFAULT, "g_get_tmp_dir"));
    const wxString folder = tmpDir ? wxString::FromUTF8(tmpDir()) : wxString();
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}

// Output of a program run in argv form (no shell); "exit failed" when it fails.
inline std::string RunProgram(const wxString& program, const wxArrayString& args)
{
    std::vector<std::string> words = {program.ToStdString()};
    for (const wxString& a : args)
        words.push_back(a.ToStdString());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return "exit failed: pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "exit failed: " + out;
}

// The page count pdfinfo reports; -1 when it reports none.
inline int PdfPageCount(const wxString& pdf)
{
    const std::string info = RunProgram(wxS("/usr/bin/pdfinfo"), wxArrayString(1, &pdf));
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The first page's size in whole points as pdfinfo reports it ("595x842"), "" without one.
inline std::string PdfPageSize(const wxString& pdf)
{
    const std::string info = RunProgram(wxS("/usr/bin/pdfinfo"), wxArrayString(1, &pdf));
    const size_t at = info.find("Page size:");
    double width = 0, height = 0;
    if (at == std::string::npos || std::sscanf(info.c_str() + at + 10, " %lf x %lf", &width, &height) != 2)
        return {};
    return std::to_string(std::lround(width)) + "x" + std::to_string(std::lround(height));
}

// The text of every page, laid out as printed.
inline std::string PdfText(const wxString& pdf)
{
    wxArrayString args;
    args.Add(wxS("-layout"));
    args.Add(pdf);
    args.Add(wxS("-"));
    return RunProgram(wxS("/usr/bin/pdftotext"), args);
}

// The text of each page, as PdfText lays it out.
inline std::vector<std::string> PdfPageTexts(const wxString& pdf)
{
    const std::string text = PdfText(pdf);
    std::vector<std::string> pages;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = std::min(text.find('\f', at), text.size());
        pages.push_back(text.substr(at, end - at));
    }
    return pages;
}

// The columns of a page that hold ink, rendered at 72 dots per inch (a dot is a point):
// the first and the last inked column, both -1 on a blank page or a failed rendering; with
// rows, the same for one band of the page's height (from y0 to y1 as parts of it).
struct stInk {
    int m_nFirst = -1, m_nLast = -1;
    int m_nWidth = 0, m_nHeight = 0;
};
inline stInk PdfInk(const wxString& pdf, int page, const wxString& folder, double y0 = 0, double y1 = 1)
{
    const wxString number = wxString::Format(wxS("%d"), page);
    const wxString out = folder + wxS("/ink-") + number;
    wxArrayString args;
    for (const wxString& a : {wxString("-r"), wxString("72"), wxString("-f"), number, wxString("-l"), number,
                              wxString("-png"), wxString("-singlefile"), pdf, out})
        args.Add(a);
    RunProgram(wxS("/usr/bin/pdftoppm"), args);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage image(out + wxS(".png"));
    stInk ink;
    if (!image.IsOk())
        return ink;
    ink.m_nWidth = image.GetWidth();
    ink.m_nHeight = image.GetHeight();
    const int top = int(y0 * ink.m_nHeight), bottom = int(y1 * ink.m_nHeight);
    for (int x = 0; x < ink.m_nWidth; ++x)
        for (int y = top; y < bottom; ++y)
            if (image.GetRed(x, y) < 160 || image.GetGreen(x, y) < 160 || image.GetBlue(x, y) < 160) {
                if (ink.m_nFirst < 0)
                    ink.m_nFirst = x;
                ink.m_nLast = x;
                break;
            }
    return ink;
}

// The text with each run of blanks and tabs made one blank.
inline std::string CollapseBlanks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (!blank)
            out += c;
        else if (out.empty() || out.back() != ' ')
            out += ' ';
    }
    return out;
}

// Occurrences of a text that stands between blanks (or the ends) of another.
inline int CountWords(const std::string& text, const std::string& words)
{
    int count = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        const size_t end = at + words.size();
        if ((at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]))) &&
            (end == text.size() || std::isspace(static_cast<unsigned char>(text[end]))))
            ++count;
    }
    return count;
}

} // namespace tdxtest
