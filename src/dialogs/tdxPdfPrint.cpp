/*
 * Prints through wxPrinter into a PDF by steering GTK's own print dialog. PrintToPdf presets the
 * output with SetPdfOutput, then holds a tdxPdfDialogAnswer while wxPrinter::Print blocks; a timer
 * polling inside the dialog's loop presses its OK. GetJobChoice and CancelJob instead reach the
 * running operation through the native half of the print data. All of it goes through one table of
 * functions looked up at run time, and without that table, or on another toolkit, the calls fail
 * or do nothing.
 */
#include "dialogs/tdxPdfPrint.h"

#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/print.h>

#include <memory>
#include <string>

#if defined(__WXGTK__)
#include <wx/gtk/print.h>
#include <dlfcn.h>
#endif

namespace tdxprint {

// Kept on the heap because the timer holds its address as callback data; it must live until the
// poll has stopped.
struct tdxPdfDialogAnswer::stState {
    int m_nPolls = 0;
    // Stays false when the poll gives up, while m_bDone becomes true in both cases.
    bool m_bAnswered = false;
    bool m_bDone = false; // the poll has stopped itself
    unsigned m_nPoll = 0;
    // Allocated by g_object_get, so it is released with g_free.
    char* m_pOldBackends = nullptr;
    std::string m_strRanges; // the pages typed into the dialog, 0-based; empty: as it is
};

#if defined(__WXGTK__)
namespace {

// The few GTK calls needed, found in the process (the toolkit has loaded GTK) so that the
// build needs no GTK headers.
struct stGList {
    // Field order must match GLib's GList, as nodes returned by GTK are read through this struct.
    void* m_pData;
    stGList* m_pNext;
    stGList* m_pPrev;
};
struct stGtk {
    void (*settingsSet)(GtkPrintSettings*, const char*, const char*) = nullptr;
    void* (*defaultSettings)() = nullptr;
    void (*objectSet)(void*, const char*, ...) = nullptr;
    void (*objectGet)(void*, const char*, ...) = nullptr;
    void (*free)(void*) = nullptr;
    stGList* (*toplevels)() = nullptr;
    void (*listFree)(stGList*) = nullptr;
    unsigned long (*printDialogType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    void* (*selectedPrinter)(void*) = nullptr;
    void (*respond)(void*, int) = nullptr;
    unsigned (*timeoutAdd)(unsigned, int (*)(void*), void*) = nullptr;
    int (*sourceRemove)(unsigned) = nullptr;
    void* (*operationSettings)(void*) = nullptr;
    void (*operationCancel)(void*) = nullptr;
    int (*printPages)(GtkPrintSettings*) = nullptr;
    int* (*pageRanges)(GtkPrintSettings*, int*) = nullptr;
    int (*copies)(GtkPrintSettings*) = nullptr;
    GtkPrintSettings* (*dialogSettings)(void*) = nullptr;
    void (*setDialogSettings)(void*, GtkPrintSettings*) = nullptr;
    void (*unref)(void*) = nullptr;
    // True when every lookup succeeded; callers test it before using a pointer.
    bool ok = false;
};

template <class F> void Find(F& f, const char* name, bool& ok)
{
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    // One missing name leaves ok false for good, whatever later lookups find.
    ok = ok && f;
}

const stGtk& Gtk()
{
    // Looked up once, on first use; a failed lookup is remembered too and not tried again.
    static const stGtk gtk = [] {
        stGtk g;
        bool ok = true;
        Find(g.settingsSet, "gtk_print_settings_set", ok);
        Find(g.defaultSettings, "gtk_settings_get_default", ok);
        Find(g.objectSet, "g_object_set", ok);
        Find(g.objectGet, "g_object_get", ok);
        Find(g.free, "g_free", ok);
        Find(g.toplevels, "gtk_window_list_toplevels", ok);
        Find(g.listFree, "g_list_free", ok);
        Find(g.printDialogType, "gtk_print_unix_dialog_get_type", ok);
        Find(g.isA, "g_type_check_instance_is_a", ok);
        Find(g.selectedPrinter, "gtk_print_unix_dialog_get_selected_printer", ok);
        Find(g.respond, "gtk_dialog_response", ok);
        Find(g.timeoutAdd, "g_timeout_add", ok);
        Find(g.sourceRemove, "g_source_remove", ok);
        Find(g.operationSettings, "gtk_print_operation_get_print_settings", ok);
        Find(g.operationCancel, "gtk_print_operation_cancel", ok);
        Find(g.printPages, "gtk_print_settings_get_print_pages", ok);
        Find(g.pageRanges, "gtk_print_settings_get_page_ranges", ok);
        Find(g.copies, "gtk_print_settings_get_n_copies", ok);
        Find(g.dialogSettings, "gtk_print_unix_dialog_get_settings", ok);
        Find(g.setDialogSettings, "gtk_print_unix_dialog_set_settings", ok);
        Find(g.unref, "g_object_unref", ok);
        g.ok = ok;
        return g;
    }();
    return gtk;
}

constexpr int kGtkResponseOk = -5;
constexpr unsigned kPollMs = 20;
constexpr int kPollLimit = 1500; // 30 s: a dialog never answered is given up


// Runs inside the print dialog's own loop: answers the dialog once the file printer is
// selected.
int AnswerPrintDialog(void* data)
{
    auto* answer = static_cast<tdxPdfDialogAnswer::stState*>(data);
    const stGtk& gtk = Gtk();
    // The caller owns the list but not the windows in it, hence listFree without any unref of the
    // nodes.
    stGList* list = gtk.toplevels();
    for (stGList* node = list; node; node = node->m_pNext)
        if (gtk.isA(node->m_pData, gtk.printDialogType()) && gtk.selectedPrinter(node->m_pData)) {
            // Ranges go in before the response, because OK makes the dialog's settings final. The
            // dialog hands out a settings object that the caller owns, so the changed one is set
            // back and then released.
            if (!answer->m_strRanges.empty()) {
                GtkPrintSettings* settings = gtk.dialogSettings(node->m_pData);
                gtk.settingsSet(settings, "print-pages", "ranges");
                gtk.settingsSet(settings, "page-ranges", answer->m_strRanges.c_str());
                gtk.setDialogSettings(node->m_pData, settings);
                gtk.unref(settings);
            }
            gtk.respond(node->m_pData, kGtkResponseOk);
            answer->m_bAnswered = true;
        }
    gtk.listFree(list);
    // Polls are counted while no dialog has been answered, including those before one appears:
    // 1500 polls of 20 ms make the 30 s. Giving up cancels print dialogs even if they have no
    // printer selected, so the blocked Print call can return.
    if (!answer->m_bAnswered && ++answer->m_nPolls >= kPollLimit) {
        for (stGList* node = (list = gtk.toplevels()); node; node = node->m_pNext)
            if (gtk.isA(node->m_pData, gtk.printDialogType()))
                gtk.respond(node->m_pData, -6); // cancel
        gtk.listFree(list);
        answer->m_bDone = true;
        return 0;
    }
    // A return of 0 makes GLib drop the timer, and m_bDone tells the destructor that its id is no
    // longer valid; 1 keeps it polling.
    answer->m_bDone = answer->m_bAnswered;
    return answer->m_bAnswered ? 0 : 1;
}

} // namespace
#endif


bool SetPdfOutput(wxPrintData& data, const wxString& path, wxString* error)
{
    auto fail = [error](const wxString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (error)
        error->clear();
#if defined(__WXGTK__)
    const stGtk& gtk = Gtk();
    if (!gtk.ok)
        return fail(wxS("the toolkit's print functions were not found"));
    // A file URI needs an absolute path.
    wxFileName name(path);
    name.MakeAbsolute();
    // The dialog converts the data again before it shows: the printer name must survive.
    data.SetPrinterName(wxS("Print to File"));
    data.SetFilename(name.GetFullPath());
    data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    GtkPrintSettings* config = native->GetPrintConfig();
    // Set after ConvertToNative, which fills the native settings from the wx fields; these keys go
    // straight into that native half.
    gtk.settingsSet(config, "printer", "Print to File");
    gtk.settingsSet(config, "output-file-format", "pdf");
    // GTK expects a URI here, not a path: a blank in the file name becomes %20.
    gtk.settingsSet(config, "output-uri", wxFileName::FileNameToURL(name).utf8_str());
    return true;
#else
    (void)data;
    (void)path;
    return fail(wxS("printing to a file is not supported here"));
#endif
}

tdxPdfDialogAnswer::tdxPdfDialogAnswer(const char* pageRanges) : m_pState(new stState)
{
    // A null pointer must not reach std::string; without ranges the dialog's own page choice
    // stands.
    if (pageRanges)
        m_pState->m_strRanges = pageRanges;
#if defined(__WXGTK__)
    const stGtk& gtk = Gtk();
    if (!gtk.ok)
        return;
    // Only the file backend: no printer is needed, and none is waited for.
    void* gtkSettings = gtk.defaultSettings();
    // The backend list is a process-wide setting, so the old value is saved here for the
    // destructor to restore.
    gtk.objectGet(gtkSettings, "gtk-print-backends", &m_pState->m_pOldBackends, nullptr);
    gtk.objectSet(gtkSettings, "gtk-print-backends", "file", nullptr);
    m_pState->m_nPoll = gtk.timeoutAdd(kPollMs, AnswerPrintDialog, m_pState);
#endif
}

tdxPdfDialogAnswer::~tdxPdfDialogAnswer()
{
#if defined(__WXGTK__)
    const stGtk& gtk = Gtk();
    if (gtk.ok) {
        // The timer must go before the state it points to is deleted. One that ended by itself is
        // skipped, since GLib complains about removing an unknown source.
        if (!m_pState->m_bDone)
            gtk.sourceRemove(m_pState->m_nPoll);
        // g_object_set copies the string, so it can be freed right after.
        gtk.objectSet(gtk.defaultSettings(), "gtk-print-backends", m_pState->m_pOldBackends, nullptr);
        gtk.free(m_pState->m_pOldBackends);
    }
#endif
    delete m_pState;
}

bool tdxPdfDialogAnswer::Answered() const
{
    // Says that OK was sent to a dialog, not that the print succeeded.
    return m_pState->m_bAnswered;
}

#if defined(__WXGTK__)
namespace {

// The print operation that a printer runs on these settings (it shares their native half).
void* RunningJob(const wxPrintData& data)
{
    // Null native data, or data of another kind, gives null here rather than a bad cast.
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(const_cast<wxPrintData&>(data).GetNativeData());
    return native ? native->GetPrintJob() : nullptr;
}

} // namespace
#endif

bool GetJobChoice(const wxPrintData& data, int lastPage, stJobChoice& choice)
{
#if defined(__WXGTK__)
    const stGtk& gtk = Gtk();
    void* job = gtk.ok ? RunningJob(data) : nullptr;
    auto* settings = job ? static_cast<GtkPrintSettings*>(gtk.operationSettings(job)) : nullptr;
    if (!settings)
        return false;
    // The values of GTK's GtkPrintPages for the current page and for ranges; other values keep the
    // full span set below.
    constexpr int kCurrentPage = 1, kRanges = 2;
    choice = {1, lastPage, gtk.copies(settings)};
    switch (gtk.printPages(settings)) {
    case kCurrentPage:
        // The current page is reported as page 1, whatever lastPage is.
        choice.m_nTo = 1;
        break;
    case kRanges: {
        int count = 0;
        // Pairs of 0-based first and last pages, in the user's order.
        int* ranges = gtk.pageRanges(settings, &count);
        if (ranges && count > 0) {
            // Spans from the first pair's start to the last pair's end, made 1-based: pairs 1-2
            // and 6-8 have count 2, so ranges[0] + 1 = 2 and ranges[3] + 1 = 9.
            choice.m_nFrom = ranges[0] + 1;
            choice.m_nTo = ranges[2 * (count - 1) + 1] + 1;
        }
        gtk.free(ranges);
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

void CancelJob(const wxPrintData& data)
{
#if defined(__WXGTK__)
    const stGtk& gtk = Gtk();
    // With no job running this does nothing and does not report it.
    if (void* job = gtk.ok ? RunningJob(data) : nullptr)
        gtk.operationCancel(job);
#else
    (void)data;
#endif
}

bool PrintToPdf(wxPrintout& printout, const wxString& path, wxWindow* parent, wxString* error,
                const wxPrintData* settings)
{
    auto fail = [error](const wxString& why) {
        if (error)
            *error = why;
        return false;
    };
    wxFileName name(path);
    name.MakeAbsolute();
    // The dialog asks before it replaces a file, in a question of its own that nothing
    // would answer: the caller asked for this file, so an old one goes first.
    if (name.FileExists() && !wxRemoveFile(name.GetFullPath()))
        return fail(wxS("the old file cannot be replaced"));
    wxPrintData data = settings ? *settings : wxPrintData();
    // SetPdfOutput has already written the reason into error, or cleared it on success.
    if (!SetPdfOutput(data, name.GetFullPath(), error))
        return false;
    std::unique_ptr<wxFrame> owner;
    if (!parent) {
        // Never shown; it just gives the print dialog a parent when the caller has none.
        owner = std::make_unique<wxFrame>(nullptr, wxID_ANY, wxS("print"));
        parent = owner.get();
    }
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    bool ok = false;
    {
        // Must exist before Print, which blocks until the dialog is answered; the inner scope ends
        // the poll and restores the backends as soon as Print returns.
        tdxPdfDialogAnswer answer;
        ok = printer.Print(parent, &printout, true);
    }
    if (owner)
        owner.release()->Destroy();
    if (!ok)
        return fail(wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? wxS("the print was cancelled")
                                                                    : wxS("the print failed"));
    return true;
}

} // namespace tdxprint
