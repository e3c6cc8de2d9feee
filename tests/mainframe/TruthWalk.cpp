#include "TruthWalk.h"
#include "PaintedRows.h"

#include "app/tdxAppState.h"
#include "app/tdxCommandIds.h"
#include "document/tdxPageModals.h"
#include "engine/CMainTextWrapper.h"
#include "engine/EngineHost.h"
#include "engine/EngineHostFake.h"
#include "engine/bytes/tdxCompareThread.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/model/tdxResult.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/TDScrollBar.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxComboBox.h"
#include "panes/tdxListBox.h"
#include "panes/tdxTextCompareFrm.h"
#include "support/TempDir.h"
#include "support/XDisplay.h"

#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/cmdline.h>
#include <wx/dcsvg.h>
#include <wx/menu.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <glib.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using tdxtest::PaintedRow;
using tdxtest::PaintedRows;

namespace {

// How a walk file is written on disk.
enum class Coding { kAscii, kUtf8, kLatin1, kUtf16 };

// The pane encodings (the encoding menu's codes) that read a file of a coding as its text.
std::vector<int> FaithfulCodes(Coding coding)
{
    switch (coding) {
    case Coding::kAscii: return {0, 2};
    case Coding::kUtf8: return {2};
    case Coding::kLatin1: return {0};
    case Coding::kUtf16: return {1};
    }
    return {};
}

// One version of a file: its lines as the user reads them and its bytes.
struct Version {
    std::vector<wxString> lines;
    std::string bytes;
};

std::string Encode(const std::vector<wxString>& lines, Coding coding, bool crlf)
{
    std::string out;
    if (coding == Coding::kUtf16)
        out += "\xFF\xFE";
    for (const wxString& line : lines) {
        const wxString text = line + (crlf ? "\r\n" : "\n");
        switch (coding) {
        case Coding::kAscii:
        case Coding::kUtf8: out += text.utf8_string(); break;
        case Coding::kLatin1:
            for (wxUniChar c : text)
                out += static_cast<char>(c.GetValue() & 0xFF);
            break;
        case Coding::kUtf16:
            for (wxUniChar c : text) {
                out += static_cast<char>(c.GetValue() & 0xFF);
                out += static_cast<char>((c.GetValue() >> 8) & 0xFF);
            }
            break;
        }
    }
    return out;
}

// A file of the walk: its name, coding and every version it was ever written with.
struct WalkFile {
    std::string name;
    Coding coding = Coding::kAscii;
    bool crlf = false;
    std::vector<Version> versions;
    std::string path;
};

enum class OnDisk { kFile, kGone, kFolder, kUnreadable };

// Answers the page's modal windows at once and keeps what they said, each with what the
// tab read while it was up.
class Answers : public ItdxPageModals {
public:
    Answers() { tdxSetPageModals(this); }
    ~Answers() override { tdxSetPageModals(nullptr); }
    int Message(wxWindow*, const wxString& text, const wxString&, long style) override
    {
        Tell(text);
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    int FileError(wxWindow*, int kind, const wxString& path, const wxString& reason) override
    {
        Tell(wxString::Format("file error %d: %s: %s", kind, path, reason));
        return wxID_OK;
    }
    bool OpenFile(wxWindow*, int, const wxString&, wxString& chosen) override
    {
        chosen = openAnswer;
        return !chosen.empty();
    }
    void Tell(const wxString& text)
    {
        told.push_back(text);
        titles.push_back(titleNow ? titleNow() : wxString());
        helds.push_back(heldNow ? heldNow() : std::set<wxString>());
    }
    std::vector<wxString> told;
    std::vector<wxString> titles; // the tab, one for each told
    std::vector<std::set<wxString>> helds; // the names of the files the panes held then
    std::function<wxString()> titleNow;
    std::function<std::set<wxString>()> heldNow;
    wxString openAnswer;
};

// Every modal message window the program shows of its own (not through the page's seam):
// what it says is kept, and it is answered as a user does, with Return; one that stays is
// answered by the toolkit's response after a while.
class DialogWatch : public wxTimer {
public:
    explicit DialogWatch(Answers& told) : m_told(told) { Start(kEveryMs); }
    ~DialogWatch() override { Stop(); }
    void Notify() override
    {
        if (m_busy)
            return;
        m_busy = true;
        GList* windows = gtk_window_list_toplevels();
        for (GList* node = windows; node; node = node->next) {
            GtkWidget* window = GTK_WIDGET(node->data);
            if (!GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window) || !gtk_window_get_modal(GTK_WINDOW(window)))
                continue;
            stShown& shown = m_seen[window];
            if (shown.ticks++ == 0) {
                wxString text;
                Labels(window, text);
                const char* title = gtk_window_get_title(GTK_WINDOW(window));
                m_told.Tell(wxString::FromUTF8(title ? title : "") + ": " + text);
            }
            // Return only once the window has the keyboard: before, it would reach the main window.
            const char* title = gtk_window_get_title(GTK_WINDOW(window));
            if (ReadyToAnswer(shown, gtk_window_is_active(GTK_WINDOW(window)), wxString::FromUTF8(title ? title : ""))) {
                shown.answered = true;
                tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "Return"});
            } else if (shown.ticks > kPatience) {
                gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
            }
        }
        g_list_free(windows);
        // The program's own dialogs are the toolkit's windows, not its message windows.
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(top);
            if (!dialog || !dialog->IsModal() || !dialog->IsShown())
                continue;
            stShown& shown = m_seenDialogs[dialog];
            if (shown.ticks++ == 0) {
                wxString text;
                Texts(dialog, text);
                m_told.Tell(dialog->GetTitle() + ": " + text);
            }
            if (ReadyToAnswer(shown, dialog->IsActive(), dialog->GetTitle())) {
                shown.answered = true;
                tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", "Return"});
            } else if (shown.ticks > kPatience) {
                dialog->EndModal(wxID_OK);
            }
        }
        for (auto it = m_seenDialogs.begin(); it != m_seenDialogs.end();) {
            bool alive = false;
            for (wxWindow* top : wxTopLevelWindows)
                alive = alive || (top == it->first && it->first->IsModal());
            it = alive ? std::next(it) : m_seenDialogs.erase(it);
        }
        // Windows gone are forgotten (GTK may reuse the address).
        for (auto it = m_seen.begin(); it != m_seen.end();) {
            GList* now = gtk_window_list_toplevels();
            const bool alive = g_list_find(now, it->first) && gtk_widget_get_visible(it->first);
            g_list_free(now);
            it = alive ? std::next(it) : m_seen.erase(it);
        }
        m_busy = false;
    }
    // The titles of the modal windows that had a tooltip on screen over them, since the last call.
    std::vector<wxString> TakeToolTipsUnder() { return std::exchange(m_toolTipsUnder, {}); }

private:
    static constexpr int kEveryMs = 250;
    static constexpr int kPatience = 12;
    static void Labels(GtkWidget* widget, wxString& text)
    {
        if (GTK_IS_LABEL(widget)) {
            const char* label = gtk_label_get_text(GTK_LABEL(widget));
            if (label && *label)
                text << (text.empty() ? "" : " ") << wxString::FromUTF8(label);
            return;
        }
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* child = children; child; child = child->next)
                Labels(GTK_WIDGET(child->data), text);
            g_list_free(children);
        }
    }
    struct stShown {
        int ticks = 0;
        int activeTicks = 0;
        bool answered = false;
    };
    // A modal window is answered once it has had the keyboard for a tick: the windows under it
    // have had their idle round by then, and the user sees no tooltip of theirs over it.
    bool ReadyToAnswer(stShown& shown, bool active, const wxString& title)
    {
        if (shown.answered || !active || shown.activeTicks++ == 0)
            return false;
        if (!tdxtest::FindToolTipWindows(getpid()).empty())
            m_toolTipsUnder.push_back(title);
        return true;
    }
    static void Texts(wxWindow* window, wxString& text)
    {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                text << (text.empty() ? "" : " ") << label->GetLabel();
            else if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                text << (text.empty() ? "" : " ") << field->GetValue();
            Texts(child, text);
        }
    }
    Answers& m_told;
    std::map<GtkWidget*, stShown> m_seen;
    std::map<wxDialog*, stShown> m_seenDialogs;
    std::vector<wxString> m_toolTipsUnder;
    bool m_busy = false;
};

// Everything the process writes to stderr from now on, passed on and kept, so that each
// step's lines are read after it.
class StderrTap {
public:
    StderrTap()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        std::fflush(stderr);
        m_onward = fcntl(2, F_DUPFD_CLOEXEC, 3);
        m_write = fds[1];
        dup2(m_write, 2);
        m_reader = std::thread([this, fd = fds[0]] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                (void)!write(m_onward, buffer, static_cast<size_t>(n));
                std::lock_guard<std::mutex> lock(m_mutex);
                m_text.append(buffer, static_cast<size_t>(n));
            }
            close(fd);
        });
    }
    ~StderrTap()
    {
        if (!m_reader.joinable())
            return;
        std::fflush(stderr);
        dup2(m_onward, 2);
        close(m_write);
        m_reader.join();
        close(m_onward);
    }
    // What came since the last call. A line still being written stays for the next one.
    std::string Take()
    {
        std::fflush(stderr);
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t end = m_text.rfind('\n');
        if (end == std::string::npos)
            return {};
        std::string taken = m_text.substr(0, end + 1);
        m_text.erase(0, end + 1);
        return taken;
    }

private:
    int m_onward = -1;
    int m_write = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::string m_text;
};

// A stderr line no step may cause.
bool IsForbiddenLine(const std::string& line)
{
    return tdxtest::IsToolkitWarning(line) || line.find("CRITICAL") != std::string::npos ||
           line.find("pixman") != std::string::npos || line.find("Debug:") != std::string::npos ||
           line.find("ssert") != std::string::npos;
}

// Counts as the status bar words them, from a hunk list.
struct Counts {
    int blocks = 0;
    int lines1 = 0;
    int lines2 = 0;
    wxString Text() const
    {
        return wxString::Format("Pair [ 1 - 2 ] - %d Block(s) diff   %d : %d Line(s) diff", blocks, lines1, lines2);
    }
};

// While it lives the engine answers to an application of its own, so that no progress text
// of a headless compare reaches the window.
class QuietEngine {
public:
    QuietEngine() : m_installed(tdxGetEngineApp()) { tdxSetEngineApp(&m_quiet); }
    ~QuietEngine() { tdxSetEngineApp(&m_installed); }

private:
    tdxEngineApp& m_installed;
    tdxEngineApp m_quiet;
};

// The engine run headless on two files under ignore options, as a compare page runs it.
bool EngineCounts(const std::string& one, const std::string& two, const stIgnoreOptions& ignore, Counts& counts,
                  wxString& why)
{
    QuietEngine quiet;
    tdxtest::HostPage owner(3, 1);
    tdxSessionCore& session = owner.m_session;
    session.m_ignore = ignore;
    const wxString w1 = wxString::FromUTF8(one), w2 = wxString::FromUTF8(two);
    std::wcsncpy(session.m_aPath[0], w1.wc_str(), TDX_PATH_CHARS - 1);
    std::wcsncpy(session.m_aPath[1], w2.wc_str(), TDX_PATH_CHARS - 1);
    tdxGetEngineApp().SetStopFlag(session.m_nJobId, false);
    CMainTextWrapper facade(&owner);
    if (!facade.HasModel())
        facade.CreateModel(0, 0);
    facade.SetOptions(0, 0, 0);
    CTextFile file1(&owner, 1, w1.wc_str()), file2(&owner, 2, w2.wc_str());
    CTextFile* files[2] = {&file1, &file2};
    for (int k = 0; k < 2; ++k) {
        if (!files[k]->MapWholeFile(nullptr)) {
            why = "cannot map " + wxString(session.m_aPath[k]);
            return false;
        }
        CTextFormatDetector detector;
        files[k]->SetFormat(detector.DetectFile(files[k]));
        if (facade.IsFileDirty(static_cast<uint8_t>(k)) && facade.LoadFile(static_cast<uint8_t>(k), files[k]) != 0) {
            why = "cannot load " + wxString(session.m_aPath[k]) + ": " + files[k]->GetLastError();
            return false;
        }
        session.m_aFilePresent[k] = 1;
    }
    tdxResult list(&owner);
    int code = 0;
    if (!facade.CompareFiles(0, 1, &list, &code, nullptr)) {
        why = "the engine's compare failed";
        return false;
    }
    counts = {};
    for (stDiffHunk* h = list.GetFirstRecord(false); h; h = h->m_pNext) {
        if (IsIgnoredHunkKind(h->m_nKind))
            continue;
        const char k = static_cast<char>(h->m_nKind);
        ++counts.blocks;
        if (k == 'c' || k == 'd')
            counts.lines1 += h->m_nLast1 + 1 - h->m_nFirst1;
        if (k == 'c' || k == 'a')
            counts.lines2 += h->m_nLast2 + 1 - h->m_nFirst2;
    }
    return true;
}

// GNU diff's normal output counted the same way; false when diff cannot run.
bool DiffCounts(const std::string& one, const std::string& two, Counts& counts)
{
    const tdxtest::ToolRun run = tdxtest::RunTool({"diff", one, two});
    if (run.m_status != 0 && run.m_status != 1)
        return false;
    counts = {};
    static const std::regex kHead(R"(^(\d+)(?:,(\d+))?([acd])(\d+)(?:,(\d+))?$)");
    std::istringstream lines(run.m_output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, kHead))
            continue;
        const int a1 = std::stoi(m[1]), a2 = m[2].matched ? std::stoi(m[2]) : a1;
        const int b1 = std::stoi(m[4]), b2 = m[5].matched ? std::stoi(m[5]) : b1;
        const char k = m[3].str()[0];
        ++counts.blocks;
        if (k != 'a')
            counts.lines1 += a2 - a1 + 1;
        if (k != 'd')
            counts.lines2 += b2 - b1 + 1;
    }
    return true;
}

// Whether a told text names a path as a whole: not a longer name that ends in it, nor a
// file inside a folder that it is.
bool NamesPath(const wxString& text, const wxString& path)
{
    if (path.empty())
        return false;
    const auto isBlank = [](wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto opens = [&](wxUniChar c) { return isBlank(c) || wxString("\"'([=:").Contains(wxString(c)); };
    const auto closes = [&](wxUniChar c) { return isBlank(c) || wxString("\"')],;:").Contains(wxString(c)); };
    for (size_t at = text.find(path); at != wxString::npos; at = text.find(path, at + 1)) {
        const size_t end = at + path.size();
        const bool before = at == 0 || opens(text[at - 1]);
        // A full stop ends a sentence, not the name, when nothing of a name follows it.
        const bool after = end >= text.size() || closes(text[end]) ||
                           (text[end] == '.' && (end + 1 >= text.size() || isBlank(text[end + 1])));
        if (before && after)
            return true;
    }
    return false;
}

// Where the user clicks a tool: on its bar, not put behind the bar's arrow for want of room
// (wxDefaultPosition when it cannot be clicked so).
wxPoint ShownToolPoint(wxToolBar* bar, int id)
{
    const wxPoint at = bar ? tdxtest::ToolPoint(bar, id) : wxDefaultPosition;
    if (at == wxDefaultPosition)
        return at;
    GtkToolItem* item = gtk_toolbar_get_nth_item(bar->GTKGetToolbar(), bar->GetToolPos(id));
    const bool shown = item && gtk_widget_get_child_visible(GTK_WIDGET(item)) && gtk_widget_get_mapped(GTK_WIDGET(item));
    return shown && wxRect(bar->GetClientSize()).Contains(at) ? at : wxDefaultPosition;
}

// A text as a step's line shows it: its line ends, CRs and TABs as escapes.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
}

const int kIgnoreIds[4] = {ID_OPTIONS_FILE_IGNORE_BLANK_LINES, ID_OPTIONS_FILE_IGNORE_WHITESPACE,
                           ID_OPTIONS_FILE_IGNORE_CASE, ID_OPTIONS_IGNORE_LINE_TERMINATORS};
const char* const kIgnoreNames[4] = {"Ignore Blank Lines", "Ignore Whitespace", "Ignore Case",
                                     "Ignore Line Terminators"};

} // namespace

// The walk itself: the files, the window's widgets, the steps and the checks.
class TruthWalker {
public:
    TruthWalker(TandemixXFrame* main, const std::string& root, uint32_t seed)
        : m_main(main), m_root(root + "/walk"), m_seed(seed), m_random(seed)
    {
    }

    // The steps that ran clean before the first fault. Going on past faults, each is told and
    // the walk goes on.
    int Run(int steps, bool goOn);
    // The first fault and the step that found it, on one line ("" while none).
    const std::string& FirstFault() const { return m_first; }

private:
    // Widgets.
    tdMDIChildFrame* Page() const { return m_main->GetActiveComparePage(); }
    CTextModes* View() const { return Page() ? Page()->GetMainView() : nullptr; }
    CListCtrlText3Ex* Pane(int pane) const { return View() ? View()->m_pFilePane[pane - 1] : nullptr; }
    tdxComboBox* Box(int pane) const
    {
        return Page() && Page()->GetPaneHeader(pane) ? Page()->GetPaneHeader(pane)->GetPathBox() : nullptr;
    }
    wxToolBar* HeaderBar(int pane) const
    {
        return Page() && Page()->GetPaneHeader(pane) ? Page()->GetPaneHeader(pane)->GetToolBar() : nullptr;
    }
    wxString StatusText(int field) const
    {
        wxStatusBar* bar = m_main->GetStatusBar();
        return bar && field < bar->GetFieldsCount() ? bar->GetStatusText(field) : wxString();
    }
    // What a menu that opened now would show of a command.
    bool ShownEnabled(int id)
    {
        wxMenuBar* bar = m_main->GetMenuBar();
        if (!bar || !bar->FindItem(id))
            return false;
        bar->UpdateMenus();
        return bar->IsEnabled(id);
    }
    bool ShownTicked(int id)
    {
        wxMenuBar* bar = m_main->GetMenuBar();
        wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
        if (!item || !item->IsCheckable())
            return false;
        bar->UpdateMenus();
        return item->IsChecked();
    }

    // Files.
    void MakeFiles();
    // Lines whose ends a pane scrolls to: narrower letters in lines longer in bytes than the
    // line of wider ones that needs the furthest start, and letters with combining marks.
    void MakeLineEndFiles();
    WalkFile* FileAt(const wxString& path)
    {
        for (WalkFile& file : m_files)
            if (wxString::FromUTF8(file.path) == path)
                return &file;
        return nullptr;
    }
    OnDisk StateOf(const std::string& path) const
    {
        std::error_code error;
        if (fs::is_directory(path, error))
            return OnDisk::kFolder;
        if (!fs::exists(path, error))
            return OnDisk::kGone;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return OnDisk::kUnreadable;
        ::close(fd);
        return OnDisk::kFile;
    }
    void WriteVersion(WalkFile& file, std::vector<wxString> lines, bool keepTime);

    // Steps.
    std::string StartFromCommandLine();
    std::string Step();
    std::string OutsideStep();
    bool Settle();
    void TypeIntoBox(int pane, const wxString& text, bool paste);
    // End in a pane, or its thumb dragged past the bar's end: the pane, and the other with the
    // bars in step, stand at their far right.
    std::string FarRightStep(int pane);
    void NoteFarRight(int pane);
    bool ChooseFromMenu(int id, std::string& said);
    void FocusPane();
    // A path a step types, pastes or drops: mostly a walk file, now and then a name that is
    // none, or the walk's folder.
    wxString AnyPath();
    // The step must tell this path (it names no file that can be read).
    void NeedNamed(const wxString& path);
    // A compare held at its last step while a command that changes the page's files is given,
    // or Stop; each such command is off then, or acts after the compare.
    std::string HeldCompareStep(int pane);
    std::string FireDuringCompare(int pane, std::string& said);
    // A path dragged onto a box from another window, as from a file manager.
    std::string DropStep(int pane);

    // Checks; each adds its faults to m_faults.
    void CheckPanes();
    void CheckBlankPane(int pane);
    void CheckLineEnds();
    void CheckFarRight(int pane);
    // The first character from which each line of a version ends inside `room` pixels of a
    // pane, measured here (0 for a line that fits), held per version and room.
    const std::vector<int32_t>& NeededStarts(CListCtrlText3Ex* list, const WalkFile& file, int version, int room);
    void CheckNames();
    void CheckCounts();
    void CheckProgress();
    void CheckTold();
    void CheckStderr();
    void CheckBars();
    // Every refusal of a path is told in the page's one form: the file-error dialog naming the
    // path with the system's reason for what it names now.
    void CheckRefusalWording();
    void CheckToolTipsUnderModalWindows();
    // Keeps which files the step told of (they may leave their panes blank until a compare
    // shows them again).
    void NoteFailures();
    void Fault(const std::string& what) { m_faults.push_back(what); }
    void Report(int step);

    template <class T>
    T Pick(const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_random)];
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    TandemixXFrame* m_main;
    std::string m_root;
    uint32_t m_seed;
    std::mt19937 m_random;
    std::vector<WalkFile> m_files;
    std::string m_start;
    std::vector<std::string> m_steps;
    std::vector<std::string> m_faults;
    std::string m_first;
    int m_faultySteps = 0;
    Answers m_answers;
    DialogWatch m_dialogs{m_answers};
    StderrTap m_stderr;
    size_t m_toldBefore = 0;
    int m_finishedBefore = 0;     // ... before the step
    bool m_compareCurrent = false; // a compare ended and nothing changed since
    stIgnoreOptions m_ignoreAtCompare;
    // The step's own expectations of what must be told and done.
    std::vector<wxString> m_mustName;
    std::string m_mustDo;
    std::function<bool()> m_done;
    // Which version index each pane shows (-1 nothing), from the last pane check.
    int m_shown[2] = {-1, -1};
    WalkFile* m_shownFile[2] = {nullptr, nullptr};
    // Counted by handlers of the window, which outlive the walk.
    struct Seen {
        int menuOpen = 0;
        int menuClosed = 0;
        int finished = 0;
    };
    std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();
    // How often each check found something to check, for the walk's last line.
    struct Checked {
        int panes = 0;
        int counts = 0;
        int commands = 0;
        int told = 0;
        int ends = 0;
        int bars = 0;
        int held = 0;
        int wordings = 0;
    } m_checked;
    // The result icon's pixels as each verdict showed them first.
    std::map<std::string, std::string> m_icons;
    // The walk files told of since the last compare that ended with nothing told, and
    // whether something was told that names none of them.
    std::set<wxString> m_failed;
    bool m_failedUnnamed = false;
    // Which panes painted no row at the last pane check.
    bool m_blank[2] = {false, false};
    // The window a drop step drags from (shown only while it drags).
    FileDragSource* m_dragSource = nullptr;
    // This step stopped a compare; the last compare was stopped and nothing compared since
    // (its panes may stand blank: it showed no result).
    bool m_stopStep = false;
    bool m_stopped = false;
    // Which panes End or a thumb dragged to the far right this step put at their far right.
    bool m_farRight[2] = {false, false};
    std::map<std::tuple<const WalkFile*, int, int, wxString>, std::vector<int32_t>> m_needed;
};

void TruthWalker::MakeFiles()
{
    fs::create_directories(m_root);
    const auto file = [&](const char* name, Coding coding, bool crlf, std::vector<wxString> lines) {
        WalkFile f;
        f.name = name;
        f.coding = coding;
        f.crlf = crlf;
        f.path = m_root + "/" + name;
        m_files.push_back(f);
        WriteVersion(m_files.back(), std::move(lines), false);
    };
    file("a.txt", Coding::kAscii, false, {"file a", "one", "two", "three", "four", "five"});
    file("b.txt", Coding::kAscii, false, {"file b", "one", "2", "three", "four", "five", "six"});
    file("c.txt", Coding::kAscii, false, {"file c", "one", "two", "3", "four"});
    // A copy of a.txt written in the same instant, and c.txt given b.txt's time.
    file("d.txt", Coding::kAscii, false, m_files[0].versions[0].lines);
    file("e.txt", Coding::kAscii, true, {"File A", "ONE", "", "two ", "  three", "four", "", "five"});
    // A line of wide letters far longer than any pane, ending in a mark End must bring in.
    wxString wide;
    for (int i = 0; i < 90; ++i)
        wide += wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x82"); // 日本語。
    wide += wxString::FromUTF8("\xE7\xB5\x82"); // 終
    file("u8.txt", Coding::kUtf8, false, {"file u8", wxString::FromUTF8("caf\xc3\xa9"), "one", "two", wide});
    file("lat1.txt", Coding::kLatin1, false, {"file lat1", wxString::FromUTF8("caf\xc3\xa9"), "one", "2"});
    file("u16.txt", Coding::kUtf16, false, {"file u16", "one", wxString::FromUTF8("zwei \xc3\xbc"), "three"});
    const auto sameTime = [](const std::string& from, const std::string& to) {
        std::error_code error;
        fs::last_write_time(to, fs::last_write_time(from, error), error);
    };
    sameTime(m_files[0].path, m_files[3].path);
    sameTime(m_files[1].path, m_files[2].path);
    MakeLineEndFiles();
}

void TruthWalker::MakeLineEndFiles()
{
    const auto file = [&](const char* name, Coding coding, std::vector<wxString> lines) {
        WalkFile f;
        f.name = name;
        f.coding = coding;
        f.path = m_root + "/" + name;
        m_files.push_back(f);
        WriteVersion(m_files.back(), std::move(lines), false);
    };
    // More than the lines a measure of the longest in bytes once looked at.
    std::vector<wxString> narrow = {"file narrow", wxString('M', 990) + wxString('.', 10)};
    for (int i = 0; i < 40; ++i)
        narrow.push_back(wxString('i', 1010));
    file("narrow.txt", Coding::kAscii, narrow);
    wxString marks;
    for (int i = 0; i < 600; ++i)
        marks += wxString::FromUTF8("e\xCC\x81"); // e and a combining acute
    // Letters after hundreds of characters that take no room: soft hyphens, joiners and
    // zero-width spaces, which once used up the row's budget of bytes.
    wxString softHyphens, joiners;
    for (int i = 0; i < 300; ++i)
        softHyphens += wxUniChar(0xAD);
    for (int i = 0; i < 500; ++i)
        joiners += wxString::FromUTF8("\xE2\x80\x8D\xE2\x80\x8B");
    file("marks.txt", Coding::kUtf8, {"file marks", "one", marks + "END", softHyphens + "xxxxEND", joiners + "xxEND"});
}

void TruthWalker::WriteVersion(WalkFile& file, std::vector<wxString> lines, bool keepTime)
{
    std::error_code error;
    const auto time = fs::last_write_time(file.path, error);
    const bool hadTime = !error;
    if (fs::is_directory(file.path, error))
        fs::remove_all(file.path, error);
    Version version{lines, Encode(lines, file.coding, file.crlf)};
    {
        // In place, as an editor that rewrites a file does.
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out << version.bytes;
    }
    if (keepTime && hadTime)
        fs::last_write_time(file.path, time, error);
    file.versions.push_back(std::move(version));
}

bool TruthWalker::Settle()
{
    // Idle twice over with no compare running: a compare may post another step.
    for (int round = 0; round < 2; ++round) {
        if (!tdxtest::WaitFor([&] { return !Page() || !Page()->IsBusy(); }, 120000))
            return false;
        tdxtest::WaitIdle(150, 20000);
    }
    return !Page() || !Page()->IsBusy();
}

void TruthWalker::FocusPane()
{
    if (Pane(1))
        tdxtest::FocusOn(Pane(1));
}

void TruthWalker::TypeIntoBox(int pane, const wxString& text, bool paste)
{
    tdxComboBox* box = Box(pane);
    if (!box)
        return;
    tdxtest::FocusOn(box);
    if (paste) {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(text));
            wxTheClipboard->Close();
        }
        tdxtest::PressKeys("ctrl+a ctrl+v");
        return;
    }
    tdxtest::PressKeys("ctrl+a BackSpace");
    tdxtest::TypeText(text);
    tdxtest::PressKeys("Return");
}

// A command of the menu bar chosen as a user does with the keyboard: Alt and the menu's
// letter, then the item's letter. False when the item cannot be reached so.
bool TruthWalker::ChooseFromMenu(int id, std::string& said)
{
    wxMenuBar* bar = m_main->GetMenuBar();
    wxMenu* menu = nullptr;
    wxMenuItem* item = bar ? bar->FindItem(id, &menu) : nullptr;
    if (!item || !menu)
        return false;
    int top = -1;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            top = static_cast<int>(i);
    const auto letterOf = [](const wxString& label) -> wxUniChar {
        const size_t at = label.find('&');
        return at != wxString::npos && at + 1 < label.size() ? wxUniChar(wxTolower(label[at + 1])) : wxUniChar(0);
    };
    const wxUniChar menuLetter = top >= 0 ? letterOf(bar->GetMenuLabel(top)) : wxUniChar(0);
    const wxUniChar itemLetter = letterOf(item->GetItemLabel());
    int same = 0;
    for (wxMenuItem* other : menu->GetMenuItems())
        if (!other->IsSeparator() && letterOf(other->GetItemLabel()) == itemLetter)
            ++same;
    if (menuLetter == 0 || itemLetter == 0 || same != 1) {
        said += " (no unique letter in its menu)";
        return false;
    }
    const int opened = m_seen->menuOpen;
    const int closed = m_seen->menuClosed;
    tdxtest::PressKeys(std::string("alt+") + static_cast<char>(menuLetter.GetValue()));
    if (!tdxtest::WaitFor([&] { return m_seen->menuOpen > opened; }, 10000)) {
        said += " (the menu did not open)";
        return false;
    }
    tdxtest::WaitIdle(50);
    tdxtest::PressKeys(std::string(1, static_cast<char>(itemLetter.GetValue())));
    if (!tdxtest::WaitFor([&] { return m_seen->menuClosed > closed; }, 5000)) {
        tdxtest::PressKeys("Escape Escape");
        tdxtest::WaitFor([&] { return m_seen->menuClosed > closed; }, 5000);
    }
    return true;
}

std::string TruthWalker::OutsideStep()
{
    WalkFile& file = m_files[Below(static_cast<int>(m_files.size()))];
    std::error_code error;
    const OnDisk state = StateOf(file.path);
    std::vector<wxString> lines = file.versions.back().lines;
    const int kind = Below(7);
    m_compareCurrent = false;
    if (state != OnDisk::kFile || kind == 6) {
        // Put back: the first version, with a new time.
        fs::permissions(file.path, fs::perms::owner_read | fs::perms::owner_write, error);
        if (state == OnDisk::kFolder)
            fs::remove_all(file.path, error);
        WriteVersion(file, file.versions.front().lines, false);
        return "outside: " + file.name + " put back";
    }
    switch (kind) {
    case 0:
    case 1: {
        // Same size, other letters: a line's case turned.
        const size_t at = 1 + Below(static_cast<int>(lines.size()) - 1);
        wxString& line = lines[at];
        line = line == line.Upper() ? line.Lower() : line.Upper();
        if (line == file.versions.back().lines[at])
            line = line.empty() ? wxString("x") : wxString("X") + line.Mid(1);
        WriteVersion(file, lines, kind == 0);
        return "outside: " + file.name + (kind == 0 ? " rewritten keeping its time" : " rewritten with a new time");
    }
    case 2:
        lines.push_back(wxString::Format("grown %zu", file.versions.size()));
        WriteVersion(file, lines, false);
        return "outside: " + file.name + " grown";
    case 3:
        fs::remove(file.path, error);
        return "outside: " + file.name + " deleted";
    case 4:
        fs::remove(file.path, error);
        fs::create_directory(file.path, error);
        return "outside: " + file.name + " replaced by a folder";
    default:
        fs::permissions(file.path, fs::perms::none, error);
        return "outside: " + file.name + " made unreadable";
    }
}

wxString TruthWalker::AnyPath()
{
    const int k = Below(20);
    if (k >= 2)
        return wxString::FromUTF8(m_files[Below(static_cast<int>(m_files.size()))].path);
    return wxString::FromUTF8(k == 0 ? m_root + "/nope.txt" : m_root);
}

void TruthWalker::NeedNamed(const wxString& path)
{
    if (StateOf(path.utf8_string()) != OnDisk::kFile)
        m_mustName.push_back(path);
}

std::string TruthWalker::HeldCompareStep(int pane)
{
    std::string said = "during a compare started by ";
    const int finished = m_seen->finished;
    wxBitmapButton* go = Page() ? Page()->GetGoButton() : nullptr;
    const bool refresh = ShownEnabled(ID_VIEW_REFRESH);
    const bool lit = go && go->IsEnabled() && go->IsShownOnScreen();
    if (!refresh && !lit)
        return said + "F5 or Go (neither offered, nothing compared)";
    // What the start tells is what F5 and Go tell: the boxes' paths that name no file.
    for (int p = 1; p <= 2; ++p)
        if (Box(p) && !Box(p)->GetPath().empty() && !(lit && !refresh && !m_mustName.empty()))
            NeedNamed(Box(p)->GetPath());
    tdxCompareHold hold;
    if (refresh) {
        said += "F5";
        FocusPane();
        tdxtest::PressKeys("F5");
    } else {
        said += "Go";
        tdxtest::Click(go);
    }
    tdxtest::WaitIdle(100);
    // A compare that ends before its last step (a file it cannot read) holds nothing.
    if (!tdxtest::WaitFor([&] { return hold.IsHeld() || !Page()->IsBusy(); }, 120000) || !hold.IsHeld()) {
        hold.Release();
        return said + " (it ended before it was held)";
    }
    ++m_checked.held;
    // What the boxes, the tab and the panes name while the compare runs.
    const auto named = [this] {
        tdSessionDetails* session = Page()->GetSessionRecord();
        std::string state = "tab \"" + Page()->GetTitle().utf8_string() + "\"";
        for (int p = 1; p <= 2; ++p)
            state += ", box " + std::to_string(p) + " \"" + (Box(p) ? Box(p)->GetPath().utf8_string() : "") +
                     "\", pane " + (session->IsFilePresent(p) ? wxString(session->GetPath(p)).utf8_string() : "-");
        return state;
    };
    const std::string before = named();
    const std::string command = FireDuringCompare(pane, said);
    tdxtest::WaitIdle(100);
    if (named() != before)
        Fault("during the compare, " + command + " changed what the page names: " + before + " became " + named());
    for (int p = 1; p <= 2; ++p) {
        wxToolBar* bar = HeaderBar(p);
        if (bar && (bar->GetToolEnabled(ID_CLOSE_TOOL) || bar->GetToolEnabled(ID_OPEN_TOOL) ||
                    bar->GetToolEnabled(ID_ENCODING_TOOL_BASE + p) || (Box(p) && Box(p)->IsEnabled())))
            Fault("during the compare, a tool of pane " + std::to_string(p) + " that changes its file is on");
    }
    hold.Release();
    if (!m_done) {
        m_mustDo = said + ": the compare ends";
        m_done = [this, finished] { return m_seen->finished > finished; };
    }
    return said;
}

std::string TruthWalker::FireDuringCompare(int pane, std::string& said)
{
    const std::string which = std::to_string(pane);
    const wxString path = AnyPath();
    const std::string name = fs::path(path.utf8_string()).filename().string();
    std::string command;
    switch (Below(10)) {
    case 0: {
        command = "the Close tool of pane " + which;
        wxToolBar* bar = HeaderBar(pane);
        const wxPoint at = ShownToolPoint(bar, ID_CLOSE_TOOL);
        if (at == wxDefaultPosition)
            command += " (not shown, not clicked)";
        else
            tdxtest::Click(bar, at);
        break;
    }
    case 1:
        command = "Close All Files (Ctrl+Alt+F)";
        FocusPane();
        tdxtest::PressKeys("ctrl+alt+f");
        break;
    case 2:
        command = pane == 1 ? "Open First (Ctrl+L), the dialog given " : "Open Second (Ctrl+O), the dialog given ";
        command += name;
        m_answers.openAnswer = path;
        FocusPane();
        tdxtest::PressKeys(pane == 1 ? "ctrl+l" : "ctrl+o");
        break;
    case 3: {
        // The box's arrow, and another entry taken should its list open.
        command = "a pick from box " + which + "'s list";
        tdxComboBox* box = Box(pane);
        if (!box)
            break;
        tdxtest::Click(box, wxPoint(box->GetSize().x - 10, box->GetSize().y / 2));
        tdxtest::WaitIdle(200);
        if (ComboListMenu()) {
            command += " (it opened)";
            tdxtest::PressKeys(ComboListHighlight() > 0 ? "Up Return" : "Down Return");
        }
        break;
    }
    case 4: {
        command = "an encoding picked for pane " + which;
        wxToolBar* bar = HeaderBar(pane);
        const wxPoint at = ShownToolPoint(bar, ID_ENCODING_TOOL_BASE + pane);
        if (at == wxDefaultPosition)
            command += " (its tool not shown)";
        else
            tdxtest::ClickThenKeys(bar, at, "Down Down Return");
        break;
    }
    case 5:
        command = name + " typed into box " + which + " and Enter";
        if (Box(pane)) {
            FocusPane();
            tdxtest::Click(Box(pane));
            tdxtest::PressKeys("ctrl+a");
            tdxtest::TypeText(path);
            tdxtest::PressKeys("Return");
        }
        break;
    case 6:
        command = name + " dropped on box " + which;
        if (Box(pane)) {
            m_dragSource->SetPath(path);
            m_dragSource->Show();
            tdxtest::WaitShown(m_dragSource);
            if (!m_dragSource->DragTo(Box(pane), wxPoint(40, Box(pane)->GetSize().y / 2)))
                command += " (the drag did not end)";
            m_dragSource->Hide();
        }
        break;
    default: {
        command = "Stop";
        wxToolBar* bar = nullptr;
        for (wxWindow* child : m_main->GetChildren())
            if (auto* tools = dynamic_cast<wxToolBar*>(child); tools && tools->FindById(ID_NOGRP_STOP_COMPARE))
                bar = tools;
        const wxPoint at = ShownToolPoint(bar, ID_NOGRP_STOP_COMPARE);
        if (at == wxDefaultPosition || !bar->GetToolEnabled(ID_NOGRP_STOP_COMPARE)) {
            command += " (its tool not shown enabled, not clicked)";
            break;
        }
        tdxtest::Click(bar, at);
        m_stopStep = true;
        // A stop is no failure: nothing is told of it, and the progress field says it.
        m_mustDo = said + ", Stop ends it stopped";
        m_done = [this] { return StatusText(1) == "Aborted"; };
        break;
    }
    }
    said += ", then " + command;
    return command;
}

std::string TruthWalker::DropStep(int pane)
{
    const wxString path = AnyPath();
    std::string said = "drop onto box " + std::to_string(pane) + ": " + fs::path(path.utf8_string()).filename().string();
    NeedNamed(path);
    if (StateOf(path.utf8_string()) == OnDisk::kFile) {
        m_mustDo = said + ": the pane takes the file";
        m_done = [this, pane, path] {
            tdSessionDetails* session = Page() ? Page()->GetSessionRecord() : nullptr;
            return session && session->IsFilePresent(pane) && wxString(session->GetPath(pane)) == path && Box(pane) &&
                   Box(pane)->GetPath() == path;
        };
    }
    if (!Box(pane) || !Box(pane)->IsShownOnScreen()) {
        m_mustDo.clear();
        m_done = nullptr;
        m_mustName.clear();
        return said + " (the box is not shown)";
    }
    m_dragSource->SetPath(path);
    m_dragSource->Show();
    tdxtest::WaitShown(m_dragSource);
    if (!m_dragSource->DragTo(Box(pane), wxPoint(40, Box(pane)->GetSize().y / 2)))
        said += " (the drag did not end)";
    m_dragSource->Hide();
    return said;
}

std::string TruthWalker::Step()
{
    m_mustName.clear();
    m_mustDo.clear();
    m_done = nullptr;
    m_stopStep = false;
    m_farRight[0] = m_farRight[1] = false;
    const int pane = 1 + Below(2);
    const auto anyPath = [&] { return AnyPath(); };
    const auto needNamed = [&](const wxString& path) { NeedNamed(path); };
    // Go and Ctrl+F5 check the boxes in turn and tell the first that names no file.
    const auto compares = [&](const char* what, bool firstRefusal = false) {
        wxBitmapButton* go = Page() ? Page()->GetGoButton() : nullptr;
        m_mustDo = std::string(what) + " shown enabled compares" + (go && go->IsEnabled() ? " (Go is lit)" : "");
        for (int p = 1; p <= 2; ++p)
            if (Box(p) && !Box(p)->GetPath().empty() && !(firstRefusal && !m_mustName.empty()))
                needNamed(Box(p)->GetPath());
        m_done = [this] { return m_seen->finished > m_finishedBefore || m_answers.told.size() > m_toldBefore; };
    };
    // type, paste, Go, Ctrl+F5, F5, open dialog, history, Close tool, Close All, ignore option,
    // encoding, view, F3/F4, resize, outside, keys in a pane
    // ..., held compare, drop, far right
    const int weights[] = {14, 7, 6, 6, 8, 4, 4, 4, 2, 6, 4, 4, 5, 3, 11, 4, 6, 3, 4};
    int total = 0;
    for (int w : weights)
        total += w;
    int roll = Below(total);
    int kind = 0;
    while (roll >= weights[kind])
        roll -= weights[kind++];
    // After a stop the boxes still name the files: F5 half the time, which compares them.
    if (m_stopped && Below(2) == 0)
        kind = 4;
    if (kind == 14)
        return OutsideStep();
    if (kind == 16)
        return HeldCompareStep(pane);
    if (kind == 17)
        return DropStep(pane);
    if (kind == 18)
        return FarRightStep(pane);
    std::string said;
    switch (kind) {
    case 0:
    case 1: {
        const wxString path = anyPath();
        // A paste as a terminal's copy brings it: blanks and a line end around the path.
        static const char* const kBefore[] = {"", "", "  ", "\t", "\n"};
        static const char* const kAfter[] = {"", "", " ", "\n", "\r\n", "  \n"};
        const wxString before = kind == 1 ? kBefore[Below(5)] : "";
        const wxString after = kind == 1 ? kAfter[Below(6)] : "";
        const auto shown = [](const wxString& text) { return Escaped(text.utf8_string()); };
        said = (kind == 0 ? "type into box " : "paste into box ") + std::to_string(pane) + ": " +
               (kind == 1 && (!before.empty() || !after.empty())
                    ? "\"" + shown(before) + fs::path(path.utf8_string()).filename().string() + shown(after) + "\""
                    : fs::path(path.utf8_string()).filename().string()) +
               (kind == 0 ? " and Enter" : "");
        needNamed(path);
        if (StateOf(path.utf8_string()) == OnDisk::kFile) {
            m_mustDo = said + ": the pane takes the file";
            m_done = [this, pane, path] {
                tdSessionDetails* session = Page() ? Page()->GetSessionRecord() : nullptr;
                return session && session->IsFilePresent(pane) && wxString(session->GetPath(pane)) == path &&
                       Box(pane) && Box(pane)->GetPath() == path;
            };
        }
        TypeIntoBox(pane, before + path + after, kind == 1);
        break;
    }
    case 2: {
        said = "Go button";
        wxBitmapButton* go = Page() ? Page()->GetGoButton() : nullptr;
        if (go && go->IsEnabled() && go->IsShownOnScreen()) {
            compares("Go", true);
            tdxtest::Click(go);
        } else {
            said += " (not lit, not clicked)";
        }
        break;
    }
    case 3:
        said = "Ctrl+F5";
        if (ShownEnabled(ID_VIEW_GO))
            compares("Ctrl+F5", true);
        FocusPane();
        tdxtest::PressKeys("ctrl+F5");
        break;
    case 4:
        said = "F5";
        if (ShownEnabled(ID_VIEW_REFRESH))
            compares("F5");
        FocusPane();
        tdxtest::PressKeys("F5");
        break;
    case 5: {
        const wxString path = wxString::FromUTF8(m_files[Below(static_cast<int>(m_files.size()))].path);
        said = std::string("File > ") + (pane == 1 ? "Open First" : "Open Second") + ", the dialog given " +
               fs::path(path.utf8_string()).filename().string();
        // The open dialog offers only files that are there.
        if (StateOf(path.utf8_string()) != OnDisk::kFile) {
            said += " (not there, not offered)";
            break;
        }
        if (!ShownEnabled(pane == 1 ? ID_FILE_OPEN_FIRST : ID_FILE_OPEN_SECOND)) {
            said += " (shown disabled, not chosen)";
            break;
        }
        m_answers.openAnswer = path;
        m_mustDo = said + ": the box names the chosen file";
        m_done = [this, pane, path] { return Box(pane) && Box(pane)->GetPath() == path; };
        FocusPane();
        tdxtest::PressKeys(pane == 1 ? "ctrl+l" : "ctrl+o");
        break;
    }
    case 6: {
        tdxComboBox* box = Box(pane);
        said = "history pick in box " + std::to_string(pane);
        if (!box || box->GetCount() < 2) {
            said += " (no history, nothing picked)";
            break;
        }
        // Any item but the one the box shows.
        const int shown = box->GetSelection();
        int item = Below(static_cast<int>(box->GetCount()) - 1);
        if (shown >= 0 && item >= shown)
            ++item;
        wxString path = box->GetItemPath(static_cast<unsigned>(item));
        if (path.empty())
            path = box->GetString(static_cast<unsigned>(item));
        said += ": " + fs::path(path.utf8_string()).filename().string();
        needNamed(path);
        if (StateOf(path.utf8_string()) == OnDisk::kFile) {
            m_mustDo = said + ": the box names the picked file";
            m_done = [this, pane, path] { return Box(pane) && Box(pane)->GetPath() == path; };
        }
        if (!PickFromList(box, item))
            said += " (the list did not open and close)";
        break;
    }
    case 7: {
        said = "Close tool of pane " + std::to_string(pane);
        wxToolBar* bar = HeaderBar(pane);
        const wxPoint at = ShownToolPoint(bar, ID_CLOSE_TOOL);
        if (!bar || at == wxDefaultPosition || !bar->GetToolEnabled(ID_CLOSE_TOOL)) {
            said += " (not shown enabled, not clicked)";
            break;
        }
        m_mustDo = said + " empties the pane";
        m_done = [this, pane] { return !Pane(pane) || PaintedRows(Pane(pane), m_root + "/../pane.svg").empty(); };
        tdxtest::Click(bar, at);
        break;
    }
    case 8:
        said = "Close All Files (Ctrl+Alt+F)";
        if (ShownEnabled(ID_FILE_CLOSE_ALL_FILES)) {
            m_mustDo = said + " empties both panes";
            m_done = [this] {
                for (int p = 1; p <= 2; ++p)
                    if (Pane(p) && !PaintedRows(Pane(p), m_root + "/../pane.svg").empty())
                        return false;
                return true;
            };
        }
        FocusPane();
        tdxtest::PressKeys("ctrl+alt+f");
        break;
    case 9: {
        const int option = Below(4);
        const int id = kIgnoreIds[option];
        said = std::string("Options > ") + kIgnoreNames[option];
        if (!ShownEnabled(id)) {
            said += " (shown disabled, not chosen)";
            break;
        }
        const bool ticked = ShownTicked(id);
        FocusPane();
        if (!ChooseFromMenu(id, said))
            break;
        m_compareCurrent = false;
        m_mustDo = said + (ticked ? " unticks it" : " ticks it");
        m_done = [this, id, ticked] { return ShownTicked(id) != ticked; };
        break;
    }
    case 10: {
        said = "encoding tool of pane " + std::to_string(pane);
        wxToolBar* bar = HeaderBar(pane);
        WalkFile* file = Box(pane) ? FileAt(Box(pane)->GetPath()) : nullptr;
        const wxPoint at = ShownToolPoint(bar, ID_ENCODING_TOOL_BASE + pane);
        if (!file || !bar || at == wxDefaultPosition || !bar->GetToolEnabled(ID_ENCODING_TOOL_BASE + pane)) {
            said += " (not shown enabled or no file, not used)";
            break;
        }
        const int code = Pick(FaithfulCodes(file->coding));
        static const char* const kNames[] = {"Ansi", "Unicode", "UTF-8"};
        said += std::string(": ") + kNames[code];
        // The encoding the pane already shows reads nothing again: nothing to tell then.
        tdSessionDetails* session = Page()->GetSessionRecord();
        const bool same = session && session->m_aPaneEncoding[pane - 1] == code;
        if (same)
            said += " (shown already)";
        if (StateOf(file->path) != OnDisk::kFile && !same)
            m_mustName.push_back(wxString::FromUTF8(file->path));
        std::string keys;
        for (int i = 0; i <= code; ++i)
            keys += "Down ";
        tdxtest::ClickThenKeys(bar, at, keys + "Return");
        break;
    }
    case 11: {
        const bool all = Below(2) == 0;
        const int id = all ? ID_VIEW_ALL : ID_VIEW_DIFFERENCES;
        said = all ? "View > All" : "View > Just Differences (Ctrl+D)";
        if (!ShownEnabled(id)) {
            said += " (shown disabled, not chosen)";
            break;
        }
        m_mustDo = said + " ticks it";
        // A view that its compare failed to fill (told) is offered no more, so not ticked.
        m_done = [this, id] { return ShownTicked(id) || (!ShownEnabled(id) && m_answers.told.size() > m_toldBefore); };
        FocusPane();
        if (all) {
            if (!ChooseFromMenu(id, said)) {
                m_mustDo.clear();
                m_done = nullptr;
            }
        } else {
            tdxtest::PressKeys("ctrl+d");
        }
        break;
    }
    case 12: {
        const bool next = Below(2) == 0;
        const int id = next ? ID_EDIT_NEXT_DIFFERENCE : ID_EDIT_PREVIOUS_DIFFERENCE;
        said = next ? "F3" : "F4";
        CNavigation* nav = View() ? View()->GetNavigation() : nullptr;
        if (ShownEnabled(id) && nav) {
            const int32_t a = nav->GetDiffStartA(1), b = nav->GetDiffStartB(1);
            m_mustDo = said + " shown enabled moves to another difference";
            // Or says there is none that way: after a fresh compare Previous needs a
            // selected row to start from.
            const wxString none = next ? "No next difference" : "No previous difference";
            m_done = [this, a, b, none] {
                CNavigation* now = View() ? View()->GetNavigation() : nullptr;
                const bool told = m_answers.told.size() == m_toldBefore + 1 && m_answers.told.back() == none;
                return told || (now && (now->GetDiffStartA(1) != a || now->GetDiffStartB(1) != b));
            };
        }
        FocusPane();
        tdxtest::PressKeys(next ? "F3" : "F4");
        break;
    }
    case 13: {
        // Now and then below the window's minimum, which the window manager gives instead.
        const wxSize least = m_main->GetMinSize();
        const wxSize size = Below(3) == 0 ? wxSize(least.x / 2, least.y / 2)
                                          : wxSize(least.x + Below(1550 - least.x), least.y + Below(1150 - least.y));
        said = "resize to " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               (size.x < least.x ? " (the minimum given)" : "");
        tdxtest::ResizeTop(m_main, size);
        break;
    }
    case 15: {
        static const char* const kKeys[] = {"End",      "Home",      "Right",    "Left", "Page_Down",
                                            "Page_Up",  "ctrl+End",  "ctrl+Home", "Down", "shift+End"};
        const char* key = kKeys[Below(10)];
        said = std::string(key) + " in pane " + std::to_string(pane);
        if (Pane(pane))
            tdxtest::FocusOn(Pane(pane));
        tdxtest::PressKeys(key);
        if (Pane(pane) && (std::strcmp(key, "End") == 0 || std::strcmp(key, "shift+End") == 0))
            NoteFarRight(pane);
        break;
    }
    default:
        break;
    }
    return said;
}

namespace {

// The letters of a text a user sees: of a long run of characters that take no room (marks,
// format characters) a pane draws a few.
wxString Letters(const wxString& text)
{
    wxString letters;
    for (const wxUniChar c : text)
        if (!g_unichar_iszerowidth(c.GetValue()) && c.GetValue() != 0xAD)
            letters += c;
    return letters;
}

} // namespace

void TruthWalker::CheckPanes()
{
    for (int pane = 1; pane <= 2; ++pane) {
        m_shown[pane - 1] = -1;
        m_shownFile[pane - 1] = nullptr;
        CListCtrlText3Ex* list = Pane(pane);
        if (!list)
            continue;
        const std::vector<PaintedRow> rows = PaintedRows(list, m_root + "/../pane.svg", View()->TextLeftOf(pane - 1));
        std::vector<const PaintedRow*> lines;
        for (const PaintedRow& row : rows)
            if (row.number > 0)
                lines.push_back(&row);
        const bool pixels = [&] {
            const wxImage shot = tdxtest::Capture(list);
            int dark = 0;
            for (int y = 0; shot.IsOk() && y < shot.GetHeight(); ++y)
                for (int x = 0; x < shot.GetWidth(); ++x)
                    if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 110)
                        ++dark;
            return dark > 4;
        }();
        const std::string name = "pane " + std::to_string(pane);
        m_blank[pane - 1] = rows.empty();
        if (rows.empty()) {
            if (pixels && list->IsShownOnScreen())
                Fault(name + " paints no text, yet its pixels show some");
            CheckBlankPane(pane);
            continue;
        }
        // Filler rows only (a view of the differences where this side has none): no line
        // of any file to check.
        if (lines.empty())
            continue;
        if (list->IsShownOnScreen() && !pixels)
            Fault(name + " paints text that is not on screen");
        const wxString boxPath = Box(pane) ? Box(pane)->GetPath() : wxString();
        WalkFile* file = FileAt(boxPath);
        std::string shownText;
        for (const PaintedRow* row : lines)
            shownText += "\n    " + std::to_string(row->number) + " " + row->text.utf8_string();
        if (!file) {
            Fault(name + " shows lines while its box names " +
                  (boxPath.empty() ? std::string("nothing") : "\"" + boxPath.utf8_string() + "\"") + ":" + shownText);
            continue;
        }
        // A pair with a line wider than the text column paints slices of its lines (what
        // the scroll position shows); each row is then a piece of its line.
        bool slices = false;
        const int room = list->GetClientSize().GetWidth() - list->GetColumnWidth(0) - list->GetColumnWidth(1);
        for (int p = 1; p <= 2; ++p)
            if (WalkFile* held = Box(p) ? FileAt(Box(p)->GetPath()) : nullptr)
                for (const Version& version : held->versions)
                    for (const wxString& line : version.lines)
                        slices = slices || list->GetStringWidth(line) > room;
        // The versions whose lines the rows are; the latest one counts.
        const bool whole = list->GetItemCount() <= list->GetVisibleRowCount() && Page()->m_nViewFilter == VIEW_ALL;
        int match = -1;
        for (int v = static_cast<int>(file->versions.size()) - 1; v >= 0 && match < 0; --v) {
            // A final line end adds no line: the panes show the file's lines and no more.
            const std::vector<wxString>& want = file->versions[v].lines;
            bool same = !lines.empty() || want.empty();
            std::set<int> seen;
            for (const PaintedRow* row : lines) {
                seen.insert(row->number);
                if (row->number > static_cast<int>(want.size()) ||
                    (slices ? !Letters(want[row->number - 1]).Contains(Letters(row->text))
                            : Letters(want[row->number - 1]) != Letters(row->text)))
                    same = false;
            }
            if (same && whole && seen.size() != want.size())
                same = false;
            if (same)
                match = v;
        }
        if (match < 0) {
            // Whose lines they are, to say so.
            std::string whose;
            for (WalkFile& other : m_files)
                for (const Version& version : other.versions)
                    if (&other != file && !lines.empty() && lines[0]->number == 1 && !version.lines.empty() &&
                        version.lines[0] == lines[0]->text)
                        whose = " (the lines of " + other.name + ")";
            Fault(name + " shows lines that " + file->name + " never held" + whose + ":" + shownText);
            continue;
        }
        ++m_checked.panes;
        m_shown[pane - 1] = match;
        m_shownFile[pane - 1] = file;
    }
}

void TruthWalker::CheckBlankPane(int pane)
{
    // A blank pane may stand for nothing the page holds and can read: the pane's file, in
    // the view of all lines, with every file of the page readable and none told of since the
    // last compare that told nothing.
    tdMDIChildFrame* page = Page();
    tdSessionDetails* session = page ? page->GetSessionRecord() : nullptr;
    const wxString boxPath = Box(pane) ? Box(pane)->GetPath() : wxString();
    // A stopped compare showed no result, and nothing has been compared since.
    if (m_stopped)
        return;
    if (!session || boxPath.empty() || page->m_nViewFilter != VIEW_ALL || !FileAt(boxPath) ||
        !session->IsFilePresent(pane) || wxString(session->GetPath(pane)) != boxPath || m_failedUnnamed)
        return;
    for (int p = 1; p <= 2; ++p) {
        if (!session->IsFilePresent(p))
            continue;
        const wxString path(session->GetPath(p));
        if (StateOf(path.utf8_string()) != OnDisk::kFile || m_failed.count(path))
            return;
        for (size_t i = m_toldBefore; i < m_answers.told.size(); ++i)
            if (NamesPath(m_answers.told[i], path))
                return;
    }
    // Something told this step that names none of the walk's paths may be about any file.
    for (size_t i = m_toldBefore; i < m_answers.told.size(); ++i) {
        const wxString& text = m_answers.told[i];
        bool named = text.Contains("?") || NamesPath(text, wxString::FromUTF8(m_root + "/nope.txt")) ||
                     NamesPath(text, wxString::FromUTF8(m_root));
        for (const WalkFile& file : m_files)
            named = named || NamesPath(text, wxString::FromUTF8(file.path));
        if (!named)
            return;
    }
    Fault("pane " + std::to_string(pane) + " is blank while its box names " + FileAt(boxPath)->name +
          ", a file the page holds and can read");
}

const std::vector<int32_t>& TruthWalker::NeededStarts(CListCtrlText3Ex* list, const WalkFile& file, int version,
                                                      int room)
{
    const auto key = std::make_tuple(&file, version, room, list->GetFont().GetNativeFontInfoDesc());
    if (const auto found = m_needed.find(key); found != m_needed.end())
        return found->second;
    std::vector<int32_t> needed;
    for (const wxString& line : file.versions[static_cast<size_t>(version)].lines) {
        // As the panes draw a line from a character: a mark whose letter is out of sight left
        // out with it.
        const auto fits = [&](size_t first) {
            while (first < line.length() && g_unichar_ismark(line[first].GetValue()))
                ++first;
            return list->GetStringWidth(line.Mid(first)) <= room;
        };
        int32_t start = 0;
        if (!line.empty() && !fits(0)) {
            int32_t bad = 0;
            int32_t good = static_cast<int32_t>(line.length()) - 1;
            if (fits(static_cast<size_t>(good))) {
                while (good - bad > 1) {
                    const int32_t middle = bad + (good - bad) / 2;
                    (fits(static_cast<size_t>(middle)) ? good : bad) = middle;
                }
            }
            start = good;
        }
        needed.push_back(start);
    }
    return m_needed[key] = std::move(needed);
}

void TruthWalker::NoteFarRight(int pane)
{
    m_farRight[pane - 1] = true;
    if (!tdxGetAppState() || tdxGetAppState()->GetHorizontalSync())
        m_farRight[2 - pane] = true;
}

std::string TruthWalker::FarRightStep(int pane)
{
    CListCtrlText3Ex* list = Pane(pane);
    TDScrollBar* bar = Page() ? Page()->m_aPaneBar[pane - 1] : nullptr;
    const std::string name = "pane " + std::to_string(pane);
    if (!list)
        return "End in " + name + " (no pane)";
    const bool scrolls = bar && bar->IsShownOnScreen() && bar->GetRange() > bar->GetThumbSize();
    if (!scrolls || Below(2) == 0) {
        tdxtest::FocusOn(list);
        tdxtest::PressKeys("End");
        NoteFarRight(pane);
        return "End in " + name;
    }
    // The thumb taken where it is drawn and let go past the bar's right end.
    const wxSize size = bar->GetClientSize();
    const int range = std::max(bar->GetRange(), 1);
    const int x = static_cast<int>((int64_t(bar->GetThumbPosition()) * 2 + bar->GetThumbSize()) * size.x / (2 * range));
    const wxPoint from = bar->ClientToScreen(wxPoint(std::clamp(x, 4, std::max(size.x - 4, 4)), size.y / 2));
    const wxPoint to = bar->ClientToScreen(wxPoint(size.x + 60, size.y / 2));
    std::vector<std::string> drag = tdxtest::PointerMove(from);
    drag.insert(drag.end(), {"mousedown", "1", "sleep", "0.2"});
    for (int step = 1; step <= 6; ++step)
        drag.insert(drag.end(),
                    {"mousemove", std::to_string(from.x + (to.x - from.x) * step / 6), std::to_string(from.y), "sleep", "0.1"});
    drag.insert(drag.end(), {"mouseup", "1"});
    tdxtest::RunTool(drag);
    NoteFarRight(pane);
    return name + "'s thumb dragged past the bar's right end";
}

void TruthWalker::CheckLineEnds()
{
    for (int pane = 1; pane <= 2; ++pane)
        CheckFarRight(pane);
}

void TruthWalker::CheckFarRight(int pane)
{
    // Each pane scrolls across its own lines. No line runs past its edge, and it is never
    // scrolled beyond the first character that the line needing the furthest start needs:
    // a pane of shorter lines beside longer ones is not blank for want of text. At its far
    // right (End, its thumb at the end) that first character is shown, so every line's end
    // can be brought to the edge, and that line ends at the edge, whatever its letters.
    CListCtrlText3Ex* list = Pane(pane);
    TDScrollBar* bar = Page() ? Page()->m_aPaneBar[pane - 1] : nullptr;
    if (!list || !list->IsShownOnScreen() || !bar || !bar->IsShownOnScreen())
        return;
    const std::string name = "pane " + std::to_string(pane);
    const int edge = list->GetClientSize().GetWidth();
    const std::vector<PaintedRow> rows = PaintedRows(list, m_root + "/../pane.svg", View()->TextLeftOf(pane - 1));
    // What the pane shows, read by the pane check: a version of a walk file.
    const int version = m_shown[pane - 1];
    const WalkFile* file = m_shownFile[pane - 1];
    if (version < 0 || !file)
        return;
    // The lines of the view: all of them, or in another view those painted when all are.
    std::set<int> lines;
    const bool whole = list->GetItemCount() <= list->GetVisibleRowCount();
    if (Page()->m_nViewFilter != VIEW_ALL) {
        if (!whole)
            return;
        for (const PaintedRow& row : rows)
            if (row.number > 0)
                lines.insert(row.number);
    }
    const int room = edge - View()->TextLeftOf(pane - 1);
    const std::vector<int32_t>& needed = NeededStarts(list, *file, version, room);
    int32_t furthest = 0;
    for (size_t i = 0; i < needed.size(); ++i)
        if (lines.empty() || lines.count(static_cast<int>(i) + 1))
            furthest = std::max(furthest, needed[i]);
    // Measured here and there in the same font, a narrow letter or two may differ.
    constexpr int32_t kSlack = 2;
    const int32_t at = bar->GetThumbPosition();
    if (at > furthest + kSlack)
        Fault(name + " is scrolled to character " + std::to_string(at) + ", where its lines need at most " +
              std::to_string(furthest) + ": it shows less of them than it can, blank for want of text");
    const bool atEnd = bar->GetRange() > bar->GetThumbSize() && at + bar->GetThumbSize() >= bar->GetRange();
    if (!m_farRight[pane - 1] && !atEnd)
        return;
    ++m_checked.ends;
    for (const PaintedRow& row : rows) {
        if (!row.hasText || row.text.empty())
            continue;
        const int right = static_cast<int>(row.x) + list->GetStringWidth(row.text);
        if (right > edge + 1)
            Fault(name + " at its far right: line " + std::to_string(row.number) + " runs to " + std::to_string(right) +
                  " px, past the edge at " + std::to_string(edge) + " (\"..." + row.text.Right(6).utf8_string() + "\")");
    }
    if (at + kSlack < furthest)
        Fault(name + " at its far right shows from character " + std::to_string(at) + ", but a line of " + file->name +
              " needs character " + std::to_string(furthest) + " for its end to show");
    // The line that needs the furthest start ends at the edge, when it is in sight.
    std::string seen;
    bool painted = false;
    for (const PaintedRow& row : rows) {
        if (row.number < 1 || row.number > static_cast<int>(needed.size()) ||
            needed[static_cast<size_t>(row.number - 1)] + 1 < furthest || furthest == 0)
            continue;
        painted = true;
        const int right = row.hasText ? static_cast<int>(row.x) + list->GetStringWidth(row.text) : 0;
        const int letter = row.hasText ? std::max(2 * list->GetStringWidth(row.text.Right(1)),
                                                  list->GetStringWidth(row.text.Left(1)) + 2)
                                       : 0;
        if (row.hasText && right >= edge - letter)
            return;
        seen += " line " + std::to_string(row.number) +
                (row.hasText ? " (\"..." + row.text.Right(6).utf8_string() + "\") ends at " + std::to_string(right) + " px"
                             : std::string(" shows no text"));
    }
    if (painted)
        Fault(name + " at its far right: the line that needs the furthest start does not end at the edge at " +
              std::to_string(edge) + " px:" + seen);
}

void TruthWalker::CheckNames()
{
    tdMDIChildFrame* page = Page();
    if (!page)
        return;
    tdSessionDetails* session = page->GetSessionRecord();
    // The tab names the files the panes hold; a box that still shows a path it refused (to
    // be mended) names none.
    wxString joined;
    std::set<wxString> held;
    for (int pane = 1; pane <= 2; ++pane) {
        const wxString path = Box(pane) ? Box(pane)->GetPath() : wxString();
        const bool loaded = session && session->IsFilePresent(pane) && wxString(session->GetPath(pane)) == path;
        if (session && session->IsFilePresent(pane))
            held.insert(wxString(session->GetPath(pane)).AfterLast('/'));
        const wxString name = path.AfterLast('/');
        if (!name.empty() && loaded)
            joined << (joined.empty() ? "" : "|") << name;
    }
    const wxString title = joined.empty() ? wxString("Text Compare") : joined;
    if (page->GetTitle() != title) {
        std::string state;
        for (int pane = 1; pane <= 2; ++pane)
            state += "\n    box " + std::to_string(pane) + " \"" +
                     (Box(pane) ? Box(pane)->GetPath().utf8_string() : std::string()) + "\", pane " +
                     (session && session->IsFilePresent(pane) ? "holds \"" + wxString(session->GetPath(pane)).utf8_string() + "\""
                                                              : std::string("holds nothing"));
        Fault("the tab reads \"" + page->GetTitle().utf8_string() + "\" while the panes hold \"" + title.utf8_string() +
              "\"" + state);
    }
    // Nor while a refusal is told: the tab names no refused path the panes did not hold then.
    for (size_t i = m_toldBefore; i < m_answers.told.size() && i < m_answers.titles.size(); ++i) {
        wxArrayString names = wxSplit(m_answers.titles[i], '|');
        for (const wxString& refused : m_mustName) {
            const wxString name = refused.AfterLast('/');
            if (names.Index(name) != wxNOT_FOUND && !held.count(name) && !m_answers.helds[i].count(name))
                Fault("the tab read \"" + m_answers.titles[i].utf8_string() + "\" while it told \"" +
                      m_answers.told[i].utf8_string() + "\", naming the path refused");
        }
    }
    for (int pane = 1; pane <= 2; ++pane) {
        tdxComboBox* box = Box(pane);
        if (!box || !session)
            continue;
        const wxString path = box->GetPath();
        const wxString shown = box->GetValue();
        if (shown != path && !(shown.Contains("(...)") && path.EndsWith(shown.AfterLast('/'))))
            Fault("box " + std::to_string(pane) + " shows \"" + shown.utf8_string() + "\" for the path \"" +
                  path.utf8_string() + "\"");
        const wxString loaded(session->GetPath(pane));
        if (m_shown[pane - 1] >= 0 && (!session->IsFilePresent(pane) || loaded != path))
            Fault("pane " + std::to_string(pane) + " shows " + m_shownFile[pane - 1]->name + " but the page has \"" +
                  loaded.utf8_string() + "\" " + (session->IsFilePresent(pane) ? "loaded" : "not loaded"));
    }
}

void TruthWalker::CheckCounts()
{
    tdMDIChildFrame* page = Page();
    if (!page || !m_compareCurrent || m_shown[0] < 0 || m_shown[1] < 0)
        return;
    const wxString counts = StatusText(3);
    const wxString verdict = StatusText(4);
    ++m_checked.counts;
    // The versions shown, each in a file of its own, compared afresh.
    std::string paths[2];
    for (int pane = 0; pane < 2; ++pane) {
        paths[pane] = m_root + "/../fresh" + std::to_string(pane + 1) + ".txt";
        std::ofstream(paths[pane], std::ios::binary | std::ios::trunc) << m_shownFile[pane]->versions[m_shown[pane]].bytes;
    }
    const stIgnoreOptions& ignore = m_ignoreAtCompare;
    Counts engine;
    wxString why;
    if (!EngineCounts(paths[0], paths[1], ignore, engine, why)) {
        Fault("the headless compare failed: " + why.utf8_string());
        return;
    }
    const std::string pair = m_shownFile[0]->name + " and " + m_shownFile[1]->name;
    if (counts != engine.Text()) {
        // What was compared, for the replay: the options ticked and the two texts.
        std::string what = "; ignoring" + std::string(ignore.m_nBlankLines ? " blank lines" : "") +
                           (ignore.m_nWhiteSpace ? " whitespace" : "") + (ignore.m_nCase ? " case" : "") +
                           (ignore.m_nLineEnds ? " line ends" : "");
        for (int pane = 0; pane < 2; ++pane) {
            what += "\n    " + m_shownFile[pane]->name + ":";
            what += Escaped(m_shownFile[pane]->versions[m_shown[pane]].bytes);
        }
        Fault("the status counts read \"" + counts.utf8_string() + "\", a fresh compare of " + pair + " gives \"" +
              engine.Text().utf8_string() + "\"" + what);
    }
    const bool plain = !ignore.m_nBlankLines && !ignore.m_nWhiteSpace && !ignore.m_nCase && !ignore.m_nLineEnds;
    // diff compares bytes: only where equal lines are equal bytes.
    const Coding one = m_shownFile[0]->coding, two = m_shownFile[1]->coding;
    const bool eightBit = (one == Coding::kLatin1 || two == Coding::kLatin1) && (one == Coding::kUtf8 || two == Coding::kUtf8);
    const bool bytesAlike = one != Coding::kUtf16 && two != Coding::kUtf16 && !eightBit &&
                            m_shownFile[0]->crlf == m_shownFile[1]->crlf;
    Counts diff;
    if (plain && bytesAlike && DiffCounts(paths[0], paths[1], diff) && diff.Text() != engine.Text())
        Fault("diff gives \"" + diff.Text().utf8_string() + "\" for " + pair + ", the engine \"" +
              engine.Text().utf8_string() + "\"");
    const wxString want = engine.blocks ? "Different" : "Match";
    if (verdict != want)
        Fault("the verdict reads \"" + verdict.utf8_string() + "\" for " + pair + ", expected \"" + want.utf8_string() +
              "\"");
    // The result icon: one picture for each verdict, the same each time and not another's.
    wxStatusBar* bar = m_main->GetStatusBar();
    wxWindow* icon = nullptr;
    for (wxWindow* child : bar->GetChildren())
        icon = child;
    const wxImage shot = icon && icon->IsShownOnScreen() ? tdxtest::Capture(icon) : wxImage();
    if (!shot.IsOk())
        return;
    const std::string pixels(reinterpret_cast<const char*>(shot.GetData()),
                             static_cast<size_t>(shot.GetWidth()) * shot.GetHeight() * 3);
    const std::string other = engine.blocks ? "Match" : "Different";
    auto [kept, first] = m_icons.emplace(want.utf8_string(), pixels);
    if (!first && kept->second != pixels)
        Fault("the result icon of \"" + want.utf8_string() + "\" is not the one it showed before");
    if (auto found = m_icons.find(other); found != m_icons.end() && found->second == pixels)
        Fault("the result icon of \"" + want.utf8_string() + "\" is the one of \"" + other + "\"");
}

void TruthWalker::CheckProgress()
{
    // A compare ended in this step: the progress field says how.
    if (m_seen->finished <= m_finishedBefore)
        return;
    const wxString word = StatusText(1);
    // A compare's own failure (memory), apart from a path refused (before the compare, or by
    // it when it could not read the file, which then leaves its pane).
    bool failed = false, refused = false;
    for (size_t i = m_toldBefore; i < m_answers.told.size(); ++i) {
        const wxString& text = m_answers.told[i];
        if (text.Contains("?"))
            continue;
        refused = refused || text.StartsWith("file error");
        failed = failed || !text.StartsWith("file error");
    }
    if (failed && m_blank[0] && m_blank[1] && word == "Complete")
        Fault("the progress field reads \"Complete\" after a compare that failed and shows nothing");
    if (!failed && !refused && (word == "Failure" || (word == "Aborted" && !m_stopStep)))
        Fault("the progress field reads \"" + word.utf8_string() + "\" after a compare that ended with nothing told");
    // The output pane's entry of a stopped compare says so, as the progress field does.
    if (word == "Aborted" && Box(1) && Box(2) && !Box(1)->GetPath().empty() && !Box(2)->GetPath().empty())
        if (tdxListBox* output = m_main->GetOutputList(); output && output->GetCount() > 0) {
            wxString last;
            for (unsigned i = output->GetCount(); i-- > 0 && last.empty();)
                last = output->GetString(i);
            if (last != "Aborted")
                Fault("the output pane's entry of the stopped compare ends in \"" + last.utf8_string() + "\"");
        }
}

void TruthWalker::CheckTold()
{
    std::vector<wxString> told(m_answers.told.begin() + static_cast<long>(m_toldBefore), m_answers.told.end());
    std::set<wxString> once;
    for (const wxString& text : told) {
        if (!once.insert(text).second)
            Fault("told twice: \"" + text.utf8_string() + "\"");
        // Questions ask; what is told of a failure names its file, unless it answers the path
        // the step has just typed or pasted, which the box shows while it is told.
        // Nor the navigation's word that no difference lies that way.
        if (text.Contains("?") || !m_mustName.empty() || text == "No next difference" ||
            text == "No previous difference")
            continue;
        bool names = false;
        for (const WalkFile& file : m_files)
            names = names || NamesPath(text, wxString::FromUTF8(file.path));
        names = names || NamesPath(text, wxString::FromUTF8(m_root + "/nope.txt")) ||
                NamesPath(text, wxString::FromUTF8(m_root));
        if (!names)
            Fault("told without naming the file: \"" + text.utf8_string() + "\"");
    }
    for (const wxString& path : m_mustName) {
        int named = 0;
        int failures = 0;
        std::string said;
        for (const wxString& text : told)
            said += " \"" + text.utf8_string() + "\"";
        for (const wxString& text : told) {
            const bool about = NamesPath(text, path);
            named += about;
            failures += about && !text.Contains("?");
        }
        if (named == 0) {
            Fault("nothing told of \"" + path.utf8_string() + "\", which cannot be read" +
                  (said.empty() ? std::string() : "; told:" + said));
        }
        else if (failures > 1)
            Fault("\"" + path.utf8_string() + "\" told " + std::to_string(failures) + " times in one step:" + said);
    }
    m_checked.told += static_cast<int>(told.size() + m_mustName.size());
    if (m_done && !m_done())
        Fault(m_mustDo + ": it did not");
    m_checked.commands += m_done ? 1 : 0;
}

// A bar that keeps tools off for want of room offers them behind its arrow, placed on the bar
// where the user can click it.
void TruthWalker::CheckBars()
{
    std::vector<wxWindow*> pending{m_main};
    while (!pending.empty()) {
        wxWindow* each = pending.back();
        pending.pop_back();
        for (wxWindow* child : each->GetChildren())
            pending.push_back(child);
        auto* bar = dynamic_cast<wxToolBar*>(each);
        GtkWidget* widget = bar && bar->IsShownOnScreen() ? static_cast<GtkWidget*>(bar->GetHandle()) : nullptr;
        if (widget && !GTK_IS_TOOLBAR(widget) && GTK_IS_BIN(widget))
            widget = gtk_bin_get_child(GTK_BIN(widget));
        if (!widget || !GTK_IS_TOOLBAR(widget))
            continue;
        int off = 0;
        for (int i = 0; i < gtk_toolbar_get_n_items(GTK_TOOLBAR(widget)); ++i) {
            GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(GTK_TOOLBAR(widget), i));
            off += !GTK_IS_SEPARATOR_TOOL_ITEM(item) && gtk_widget_get_visible(item) && !gtk_widget_get_child_visible(item);
        }
        if (off == 0)
            continue;
        ++m_checked.bars;
        GtkWidget* arrow = nullptr;
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer out) {
                if (GTK_IS_TOGGLE_BUTTON(child))
                    *static_cast<GtkWidget**>(out) = child;
            },
            &arrow);
        GtkAllocation placed{};
        if (arrow)
            gtk_widget_get_allocation(arrow, &placed);
        // The bar has no window of its own: both places are in its parent's.
        GtkAllocation whole{};
        gtk_widget_get_allocation(widget, &whole);
        if (!arrow || !gtk_widget_get_mapped(arrow) || placed.width <= 1 || placed.height <= 1 ||
            placed.x < whole.x || placed.x + placed.width > whole.x + whole.width)
            Fault("a toolbar keeps " + std::to_string(off) + " tools off with no arrow on it to reach them");
    }
}

// No tooltip of the window under a modal window stays on screen over it.
void TruthWalker::CheckToolTipsUnderModalWindows()
{
    for (const wxString& title : m_dialogs.TakeToolTipsUnder())
        Fault("a tooltip stayed on screen over the modal window \"" + title.utf8_string() + "\"");
}

void TruthWalker::CheckRefusalWording()
{
    // The system's word for what each kind of path names now.
    const auto reasonFor = [this](const wxString& path) -> wxString {
        switch (StateOf(path.utf8_string())) {
        case OnDisk::kGone: return "No such file or directory";
        case OnDisk::kFolder: return "is a folder, not a file";
        case OnDisk::kUnreadable: return "Permission denied";
        case OnDisk::kFile: break;
        }
        return wxString();
    };
    std::vector<wxString> paths{wxString::FromUTF8(m_root + "/nope.txt"), wxString::FromUTF8(m_root)};
    for (const WalkFile& file : m_files)
        paths.push_back(wxString::FromUTF8(file.path));
    for (size_t i = m_toldBefore; i < m_answers.told.size(); ++i) {
        const wxString& text = m_answers.told[i];
        wxString named;
        for (const wxString& path : paths)
            if (NamesPath(text, path) && path.length() > named.length())
                named = path;
        const bool refusal = text.StartsWith("file error ");
        if (named.empty()) {
            if (refusal)
                Fault("refused a path that is none of the walk's: \"" + text.utf8_string() + "\"");
            continue;
        }
        ++m_checked.wordings;
        const wxString reason = reasonFor(named);
        const std::string shown = "\"" + text.utf8_string() + "\"";
        if (reason.empty())
            Fault("told of " + named.AfterLast('/').utf8_string() + ", a file that can be read: " + shown);
        else if (refusal && text != "file error 1: " + named + ": " + reason)
            Fault("refused " + named.AfterLast('/').utf8_string() + " as " + shown + ", not with \"" +
                  reason.utf8_string() + "\"");
        else if (!refusal && text.Contains("?") && !text.Contains(named + ": " + reason))
            Fault("asked about " + named.AfterLast('/').utf8_string() + " without the reason \"" +
                  reason.utf8_string() + "\": " + shown);
        else if (!refusal && !text.Contains("?"))
            Fault("told of " + named.AfterLast('/').utf8_string() + " in other words than a refusal's: " + shown);
    }
}

void TruthWalker::CheckStderr()
{
    std::istringstream lines(m_stderr.Take());
    for (std::string line; std::getline(lines, line);)
        if (IsForbiddenLine(line))
            Fault("stderr: " + line);
}

void TruthWalker::Report(int step)
{
    std::ostringstream out;
    out << "truth walk fault: seed " << m_seed << ", step " << step << " (replay: tdx-truthwalk --seed " << m_seed
        << " --steps " << step << ")\n";
    out << "  0. " << m_start << "\n";
    for (size_t i = 0; i < m_steps.size(); ++i)
        out << "  " << i + 1 << ". " << m_steps[i] << "\n";
    out << "faults after the last step:\n";
    for (const std::string& fault : m_faults)
        out << "  - " << fault << "\n";
    const std::string shot =
        tdxtest::TestOutputPath("truthwalk-seed" + std::to_string(m_seed) + "-step" + std::to_string(step) + ".png");
    out << "screenshot: " << (tdxtest::SaveScreenshot(shot) ? shot : "(none could be taken)") << "\n";
    ADD_FAILURE() << out.str();
}

std::string TruthWalker::StartFromCommandLine()
{
    const int count = static_cast<int>(m_files.size());
    const int first = Below(count);
    const int second = (first + 1 + Below(count - 1)) % count;
    const std::string a = m_files[first].path, b = m_files[second].path;
    const std::string missing = m_root + "/nope.txt";
    std::vector<std::string> params;
    switch (Below(12)) {
    case 0: params = {missing, b}; break;
    case 1: params = {a, missing}; break;
    case 2: params = {m_root, a}; break;
    case 3: params = {a, m_root}; break;
    case 4: params = {missing, m_root}; break;
    case 5: params = {a}; break;
    // Names copied from a terminal, blanks and line end around them.
    case 6: params = {"  " + a, b + "\n"}; break;
    default: params = {a, b}; break;
    }
    std::string said = "started as \"tdx";
    std::vector<wxString> words{"tdx"};
    for (const std::string& param : params) {
        words.push_back(wxString::FromUTF8(param));
        said += " '" + Escaped(param) + "'";
        const wxString path = wxString::FromUTF8(param).Strip(wxString::both);
        const wxString trimmed = path.EndsWith("\n") ? path.Left(path.size() - 1) : path;
        if (StateOf(trimmed.Strip(wxString::both).utf8_string()) != OnDisk::kFile)
            m_mustName.push_back(trimmed.Strip(wxString::both));
    }
    said += "\"";
    // The program's own parse of its command line, then its start of the first page.
    std::vector<wxChar*> argv;
    for (wxString& word : words)
        argv.push_back(const_cast<wxChar*>(word.wc_str()));
    wxCmdLineParser parser(tdxCommandLineTable(), static_cast<int>(argv.size()), argv.data());
    tdxStartupArgs args;
    if (parser.Parse(false) != 0) {
        Fault("the command line did not parse: " + said);
        return said;
    }
    args.ReadSwitches(parser);
    m_main->RunStartupArgs(args);
    return said;
}

void TruthWalker::NoteFailures()
{
    // What this step told of the page's files; a compare that ended with nothing told
    // shows them again.
    bool any = false;
    for (size_t i = m_toldBefore; i < m_answers.told.size(); ++i) {
        const wxString& text = m_answers.told[i];
        if (text.Contains("?") || text == "No next difference" || text == "No previous difference")
            continue;
        any = true;
        bool named = false;
        for (const WalkFile& file : m_files)
            if (NamesPath(text, wxString::FromUTF8(file.path))) {
                m_failed.insert(wxString::FromUTF8(file.path));
                named = true;
            }
        m_failedUnnamed = m_failedUnnamed || !named;
    }
    if (!any && m_seen->finished > m_finishedBefore) {
        m_failed.clear();
        m_failedUnnamed = false;
    }
}

int TruthWalker::Run(int steps, bool goOn)
{
    int clean = steps;
    // Running as root, as CI does, a file whose bits deny reading is still unreadable.
    tdxtest::HonourFilePermissions permissions;
    // The engine's progress texts in the status bar, as the program shows them.
    tdxProgressToWindow progress(m_main);
    MakeFiles();
    // Every failure is told, as the program is installed, with the dialogs it starts with (a
    // refusal told past the page's modal seam still shows, and is seen by the dialog watch).
    tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist = true;
    TandemixXFrame::InstallServices();
    m_main->Bind(wxEVT_MENU_OPEN, [seen = m_seen](wxMenuEvent& event) {
        ++seen->menuOpen;
        event.Skip();
    });
    m_main->Bind(wxEVT_MENU_CLOSE, [seen = m_seen](wxMenuEvent& event) {
        ++seen->menuClosed;
        event.Skip();
    });
    tdMDIChildFrame* page = Page();
    if (!page) {
        ADD_FAILURE() << "no compare page";
        return 0;
    }
    page->Bind(tdEVT_COMPARE_FINISHED, [seen = m_seen](wxThreadEvent& event) {
        ++seen->finished;
        event.Skip();
    });
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(m_main)), "0", "0"});
    tdxtest::ResizeTop(m_main, wxSize(1300, 900));
    // The window drops come from, at the screen's far corner, shown only while it drags.
    FileDragSource dragSource{wxString()};
    dragSource.Show();
    tdxtest::WaitShown(&dragSource);
    tdxtest::RunTool({"xdotool", "windowmove", "--sync", std::to_string(tdxtest::XWindowOf(&dragSource)), "1440", "1080"});
    dragSource.Hide();
    m_dragSource = &dragSource;
    m_answers.titleNow = [this] { return Page() ? Page()->GetTitle() : wxString(); };
    m_answers.heldNow = [this] {
        std::set<wxString> names;
        tdSessionDetails* session = Page() ? Page()->GetSessionRecord() : nullptr;
        for (int pane = 1; session && pane <= 2; ++pane)
            if (session->IsFilePresent(pane))
                names.insert(wxString(session->GetPath(pane)).AfterLast('/'));
        return names;
    };
    // Step 0 is the start itself, from a command line as a shell hands it over.
    for (int step = 0; step <= steps; ++step) {
        m_toldBefore = m_answers.told.size();
        m_finishedBefore = m_seen->finished;
        if (step == 0) {
            m_start = StartFromCommandLine();
            m_stderr.Take();
        } else {
            m_steps.push_back(Step());
        }
        if (!Settle())
            Fault("the compare did not end within two minutes");
        if (Page() != page) {
            Fault("the compare page went away");
            Report(step);
            return step - 1;
        }
        if (m_seen->finished > m_finishedBefore) {
            m_stopped = m_stopStep;
            m_compareCurrent = true;
            m_ignoreAtCompare = {};
            m_ignoreAtCompare.m_nBlankLines = ShownTicked(kIgnoreIds[0]);
            m_ignoreAtCompare.m_nWhiteSpace = m_ignoreAtCompare.m_nTabs = ShownTicked(kIgnoreIds[1]);
            m_ignoreAtCompare.m_nCase = ShownTicked(kIgnoreIds[2]);
            m_ignoreAtCompare.m_nLineEnds = ShownTicked(kIgnoreIds[3]);
        }
        // No tooltip over a pane.
        tdxtest::RunTool({"xdotool", "mousemove", "0", "0"});
        tdxtest::WaitIdle(100);
        CheckPanes();
        CheckLineEnds();
        CheckNames();
        CheckCounts();
        CheckProgress();
        CheckTold();
        CheckStderr();
        CheckBars();
        CheckToolTipsUnderModalWindows();
        CheckRefusalWording();
        NoteFailures();
        if (std::getenv("TDX_WALK_TRACE")) {
            tdSessionDetails* session = Page() ? Page()->GetSessionRecord() : nullptr;
            std::string state = std::to_string(step) + ". " + (step == 0 ? m_start : m_steps.back()) + " | tab \"" +
                                (Page() ? Page()->GetTitle().utf8_string() : std::string()) + "\"";
            for (int pane = 1; pane <= 2; ++pane)
                state += " | box " + std::to_string(pane) + " " +
                         (Box(pane) ? Box(pane)->GetPath().AfterLast('/').utf8_string() : std::string()) + ", pane " +
                         (session && session->IsFilePresent(pane) ? wxString(session->GetPath(pane)).AfterLast('/').utf8_string()
                                                                  : std::string("-"));
            for (size_t i = m_toldBefore; i < m_answers.told.size(); ++i)
                state += " | told \"" + m_answers.told[i].utf8_string() + "\"";
            std::printf("%s\n", state.c_str());
        }
        if (!m_faults.empty()) {
            if (m_first.empty())
                m_first = "step " + std::to_string(step) + " (" + (step == 0 ? m_start : m_steps.back()) + "): " +
                          m_faults.front().substr(0, m_faults.front().find('\n'));
            Report(step);
            clean = std::min(clean, std::max(step - 1, 0));
            ++m_faultySteps;
            if (!goOn)
                break;
            m_faults.clear();
        }
    }
    std::printf("truth walk, seed %u: %d of %d steps ran clean (%d with a fault); checked: %d panes showing lines, "
                "%d status counts, %d commands shown enabled, %d things told or to be told, %d line ends at the far right, "
                "%d bars with tools off them, %d compares held for a command, %d refusals' words\n",
                m_seed, clean, steps, m_faultySteps, m_checked.panes, m_checked.counts, m_checked.commands,
                m_checked.told, m_checked.ends, m_checked.bars, m_checked.held, m_checked.wordings);
    std::fflush(stdout);
    m_dragSource = nullptr;
    return clean;
}

int TruthWalkTest::Walk(uint32_t seed, int steps, bool goOn)
{
    TruthWalker walker(m_main, m_dir.path(), seed);
    const int clean = walker.Run(steps, goOn);
    m_firstFault = walker.FirstFault();
    return clean;
}
