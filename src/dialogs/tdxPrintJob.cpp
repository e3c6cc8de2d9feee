#include "dialogs/tdxPrintJob.h"

#include "dialogs/tdxPrintout.h"
#include "dialogs/tdxPrintProgress.h"

#include <wx/cmndata.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#if defined(__WXGTK__)
#include <wx/gtk/print.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstring>
#endif

#include <algorithm>
#include <chrono>
#include <utility>

namespace tdxprint {

namespace {

// A job shows its progress once it has printed this long: a short one shows no box.
constexpr long long kProgressAfterMs = 1000;
// and counts on at this pace, not at every page (a relayout each).
constexpr long long kProgressStepMs = 100;

// The settings of the printer that RunPrintJob runs now.
const wxPrintData* g_pRunningSettings = nullptr;

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

#if defined(__WXGTK__)
// The print operation that a printer runs on these settings (it shares their native half).
GtkPrintOperation* RunningOperation(const wxPrintData& data)
{
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(const_cast<wxPrintData&>(data).GetNativeData());
    return native ? native->GetPrintJob() : nullptr;
}
#endif

} // namespace

struct tdxPrintJob::stHooks {
    int m_nPages = 0;
    unsigned long m_nPaginate = 0;
    unsigned long m_nPageSetup = 0;
};

#if defined(__WXGTK__)
namespace {

// Asked once the job has begun, before the toolkit cuts the user's ranges to the page count:
// the library has told it the number of pages asked for by then, the document has more.
gboolean TellPageCount(GtkPrintOperation* operation, GtkPrintContext*, gpointer data)
{
    const auto* hooks = static_cast<const tdxPrintJob::stHooks*>(data);
    gtk_print_operation_set_n_pages(operation, std::max(1, hooks->m_nPages));
    return TRUE;
}

// Asked before each page: a page without margins is left at the paper's corner by the
// toolkit, and by the library, whatever the orientation.
void LayFromTheCorner(GtkPrintOperation*, GtkPrintContext*, gint, GtkPageSetup* setup, gpointer)
{
    gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_POINTS);
}

// The print dialog's Pages box.
GtkEntry* PagesBoxOf(GtkWidget* widget)
{
    if (GTK_IS_ENTRY(widget) && g_strcmp0(gtk_buildable_get_name(GTK_BUILDABLE(widget)), "page_range_entry") == 0)
        return GTK_ENTRY(widget);
    GtkEntry* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* node = children; node && !found; node = node->next)
            found = PagesBoxOf(GTK_WIDGET(node->data));
        g_list_free(children);
    }
    return found;
}

// Before the dialog of a job of ours reads its Pages box (on Print and on its own Preview).
gboolean OrderTypedRanges(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    GObject* instance = nValues > 1 ? static_cast<GObject*>(g_value_peek_pointer(&values[0])) : nullptr;
    if (!g_pRunningSettings || !instance || !GTK_IS_PRINT_UNIX_DIALOG(instance))
        return TRUE;
    const int response = g_value_get_int(&values[1]);
    if (response != GTK_RESPONSE_OK && response != GTK_RESPONSE_APPLY)
        return TRUE;
    if (GtkEntry* box = PagesBoxOf(GTK_WIDGET(instance))) {
        const std::string typed = gtk_entry_get_text(box);
        if (const std::string ordered = OrderPageRanges(typed); ordered != typed)
            gtk_entry_set_text(box, ordered.c_str());
    }
    return TRUE; // stays for every later dialog
}

void OrderTypedRangesOfJobs()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The signal exists once the class does; it stays for the process.
    g_type_class_ref(GTK_TYPE_DIALOG);
    g_signal_add_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), 0, OrderTypedRanges, nullptr, nullptr);
}

} // namespace
#endif

namespace {

// A whole number at `at` (blanks before it passed over), at most nine digits.
bool ReadPage(const std::string& text, size_t& at, long& page)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    const size_t from = at;
    page = 0;
    while (at < text.size() && at - from < 9 && text[at] >= '0' && text[at] <= '9')
        page = page * 10 + (text[at++] - '0');
    return at > from && (at == text.size() || text[at] < '0' || text[at] > '9');
}

// A range "first-last" typed backwards, blanks about its parts allowed.
bool IsBackwardsRange(const std::string& item, long& first, long& last)
{
    size_t at = 0;
    if (!ReadPage(item, at, first))
        return false;
    while (at < item.size() && item[at] == ' ')
        ++at;
    if (at >= item.size() || item[at] != '-' || !ReadPage(item, ++at, last))
        return false;
    while (at < item.size() && item[at] == ' ')
        ++at;
    return at == item.size() && last < first;
}

} // namespace

std::string OrderPageRanges(const std::string& typed)
{
    std::string ordered;
    for (size_t start = 0;;) {
        const size_t end = std::min(typed.find(',', start), typed.size());
        const std::string item = typed.substr(start, end - start);
        long first = 0, last = 0;
        ordered += IsBackwardsRange(item, first, last) ? std::to_string(last) + "-" + std::to_string(first) : item;
        if (end == typed.size())
            return ordered;
        ordered += ',';
        start = end + 1;
    }
}

bool AsksForAPageOf(const stJobChoice& choice, int lastPage)
{
    if (lastPage < 1)
        return false;
    if (choice.m_bEveryPage)
        return true;
    return std::any_of(choice.m_aRanges.begin(), choice.m_aRanges.end(), [lastPage](const auto& range) {
        return std::min(range.first, range.second) <= lastPage && std::max(range.first, range.second) >= 1;
    });
}

bool GetJobChoice(const wxPrintData& data, int lastPage, stJobChoice& choice)
{
#if defined(__WXGTK__)
    GtkPrintOperation* job = RunningOperation(data);
    GtkPrintSettings* settings = job ? gtk_print_operation_get_print_settings(job) : nullptr;
    if (!settings)
        return false;
    choice = {1, lastPage, gtk_print_settings_get_n_copies(settings), true, {}};
    switch (gtk_print_settings_get_print_pages(settings)) {
    case GTK_PRINT_PAGES_CURRENT:
        choice.m_nTo = 1;
        choice.m_bEveryPage = false;
        choice.m_aRanges = {{1, 1}};
        break;
    case GTK_PRINT_PAGES_RANGES: {
        choice.m_bEveryPage = false;
        gint count = 0;
        // Pairs of 0-based first and last pages, in the user's order.
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
        for (gint i = 0; ranges && i < count; ++i)
            choice.m_aRanges.emplace_back(ranges[i].start + 1, std::max(ranges[i].start, ranges[i].end) + 1);
        g_free(ranges);
        if (choice.m_aRanges.empty()) {
            choice.m_nFrom = choice.m_nTo = 0;
            break;
        }
        choice.m_nFrom = choice.m_aRanges.front().first;
        choice.m_nTo = choice.m_aRanges.front().second;
        for (const auto& [first, last] : choice.m_aRanges) {
            choice.m_nFrom = std::min(choice.m_nFrom, first);
            choice.m_nTo = std::max(choice.m_nTo, last);
        }
        break;
    }
    default:
        break;
    }
    return true;
#else
    (void)data;
    (void)lastPage;
    (void)choice;
    return false;
#endif
}

tdxPrintJob::tdxPrintJob(const wxPrintData& settings, int pageCount, wxWindow* parent)
    : m_pHooks(std::make_unique<stHooks>()), m_pParent(parent), m_nStartMs(NowMs())
{
#if defined(__WXGTK__)
    GtkPrintOperation* operation = RunningOperation(settings);
    if (!operation)
        return;
    m_pOperation = g_object_ref(operation);
    m_pHooks->m_nPages = pageCount;
    m_pHooks->m_nPaginate = g_signal_connect(operation, "paginate", G_CALLBACK(TellPageCount), m_pHooks.get());
    m_pHooks->m_nPageSetup = g_signal_connect(operation, "request-page-setup", G_CALLBACK(LayFromTheCorner), nullptr);
#else
    (void)settings;
    (void)pageCount;
#endif
}

tdxPrintJob::~tdxPrintJob()
{
    if (m_pProgress)
        m_pProgress->Finish();
#if defined(__WXGTK__)
    if (m_pOperation) {
        auto* operation = static_cast<GtkPrintOperation*>(m_pOperation);
        g_signal_handler_disconnect(operation, m_pHooks->m_nPaginate);
        g_signal_handler_disconnect(operation, m_pHooks->m_nPageSetup);
        g_object_unref(operation);
    }
#endif
}

void tdxPrintJob::PagePrinted(int page)
{
#if defined(__WXGTK__)
    if (!m_pOperation)
        return;
    // The pages of the user's ranges, known once the toolkit draws; each copy counts anew.
    const int total = gtk_print_operation_get_n_pages_to_print(static_cast<GtkPrintOperation*>(m_pOperation));
    if (page != m_nLastPage)
        m_nPlace = total > 0 ? m_nPlace % total + 1 : m_nPlace + 1;
    m_nLastPage = page;
    const long long now = NowMs();
    if (!m_pProgress) {
        if (now - m_nStartMs < kProgressAfterMs)
            return;
        m_pProgress = new tdxPrintProgress(m_pParent, [this] { Cancel(); });
        m_pProgress->Show();
    } else if (now - m_nShownMs < kProgressStepMs) {
        return;
    }
    // Activated once the toolkit has mapped it (see tdxShowActive; the library's own calls
    // wait for the end of the job, whose pages the toolkit draws first).
    if (!m_bProgressActive && gtk_widget_get_mapped(GTK_WIDGET(m_pProgress->GetHandle()))) {
        m_pProgress->Raise();
        m_bProgressActive = true;
    }
    m_nShownMs = now;
    m_pProgress->ShowPage(m_nPlace, total);
#else
    (void)page;
#endif
}

void tdxPrintJob::Cancel()
{
#if defined(__WXGTK__)
    if (m_pOperation)
        gtk_print_operation_cancel(static_cast<GtkPrintOperation*>(m_pOperation));
#endif
}

bool CancelRunningJob()
{
    if (!g_pRunningSettings)
        return false;
#if defined(__WXGTK__)
    if (GtkPrintOperation* operation = RunningOperation(*g_pRunningSettings))
        gtk_print_operation_cancel(operation);
#endif
    return true;
}

namespace {

wxString g_strLastJobError;

// The library tells a job the toolkit failed (a file it could not open) in a box of its own,
// after which the caller told the failure again without its reason: the reason is kept for
// the caller's one box instead.
class JobErrors : public wxLog {
public:
    JobErrors() : m_pOuter(wxLog::SetActiveTarget(this)) { delete SetFormatter(new Plain); }
    ~JobErrors() override { wxLog::SetActiveTarget(m_pOuter); }
    JobErrors(const JobErrors&) = delete;
    JobErrors& operator=(const JobErrors&) = delete;
    wxString m_strText;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Error)
            m_strText += (m_strText.empty() ? wxString() : wxString("\n")) + text;
        else if (m_pOuter)
            m_pOuter->LogTextAtLevel(level, text);
    }

private:
    // The message alone, with no time or level before it.
    class Plain : public wxLogFormatter {
    public:
        wxString Format(wxLogLevel, const wxString& text, const wxLogRecordInfo&) const override { return text; }
    };
    wxLog* m_pOuter;
};

} // namespace

wxString JobFailureText()
{
    wxString text = _("There was a problem printing.\nPerhaps your current printer is not set correctly?");
    if (!g_strLastJobError.empty())
        text += "\n\n" + g_strLastJobError;
    return text;
}

bool RunPrintJob(wxPrinter& printer, wxWindow* parent, tdxPrintout& printout, bool prompt)
{
    g_strLastJobError.clear();
    const wxPrintData& settings = printer.GetPrintDialogData().GetPrintData();
#if defined(__WXGTK__)
    OrderTypedRangesOfJobs();
#endif
    printout.SetJobPrinter(&settings, parent);
    const wxPrintData* outer = std::exchange(g_pRunningSettings, &settings);
    const wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
    bool printed = false;
    {
        // The toolkit runs the job in a loop of its own that serves the windows.
        const wxWindowDisabler disabler;
        JobErrors errors;
        printed = printer.Print(parent, &printout, prompt);
        g_strLastJobError = errors.m_strText;
    }
    g_pRunningSettings = outer;
    printout.SetJobPrinter(nullptr, nullptr);
    // Once the dialog and the progress box have gone, the window manager focuses the window
    // of its choice, and a preview would leave the keyboard to the disabled main window: the
    // user goes on where the job was started.
    if (wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr; top && top->IsShown())
        top->Raise();
    if (focus && focus->IsShownOnScreen())
        focus->SetFocus();
    return printed;
}

bool CanPrintToFile()
{
#if defined(__WXGTK__)
    // The dialog loads the print backends its setting names; "file" is the one that prints
    // without a queue.
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return false;
    gchar* backends = nullptr;
    g_object_get(settings, "gtk-print-backends", &backends, nullptr);
    bool file = false;
    if (backends) {
        gchar** names = g_strsplit(backends, ",", -1);
        for (gchar** name = names; name && *name && !file; ++name)
            file = std::strcmp(g_strstrip(*name), "file") == 0;
        g_strfreev(names);
        g_free(backends);
    }
    return file;
#else
    return false;
#endif
}

} // namespace tdxprint
