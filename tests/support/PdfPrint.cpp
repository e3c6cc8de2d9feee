/*
 * Drives GTK's print and page setup dialogs and a print job's progress box from timers, so that a
 * print can run to a PDF file with nobody at the screen. Such a dialog blocks its caller in a
 * nested main loop, so each helper object must exist before the dialog opens: its constructor
 * starts a poll, which fires inside that loop, finds the window and answers it. The object and its
 * poll share one heap state, freed by the destructor once the poll is stopped. PrintToPdf joins
 * the parts: it prepares the settings, holds a dialog answerer during the print and reports the
 * result.
 */
#include "support/PdfPrint.h"
#include "support/RealInput.h"

#include "dialogs/tdxPrintJob.h"
#include "dialogs/tdxPrintout.h"

#include <wx/cmndata.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/toplevel.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <memory>
#include <string>

namespace tdxtest {

namespace {

// The limit counts polls, not time: if kStateWaitMs were 10000, it would be 10000 / 20 = 500
// polls.
constexpr unsigned kPollMs = 20;
constexpr int kPrintPollLimit = kStateWaitMs / static_cast<int>(kPollMs);
constexpr int kSetupPollLimit = kPrintPollLimit;

// Every toplevel of a GTK type, for one look.
template <typename Visit>
void ForEachToplevel(GType type, Visit visit)
{
    // The list is the caller's but the widgets in it are not, so only the list itself is freed
    // afterwards.
    GList* list = gtk_window_list_toplevels();
    for (GList* node = list; node; node = node->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(node->data, type))
            visit(GTK_WIDGET(node->data));
    g_list_free(list);
}

} // namespace

// Written by the poll and read by the owning object, both on the GUI thread, so no lock is needed.
struct PrintDialogAnswer::stState {
    int m_nPolls = 0;
    bool m_bAnswered = false;
    bool m_bDone = false; // the poll has stopped itself
    guint m_nPoll = 0;
    gchar* m_pOldBackends = nullptr;
    // Counted as GTK counts page ranges: "0-2" prints the first three pages.
    std::string m_strRanges; // the pages typed into the dialog, 0-based; empty: as it is
    std::string m_strPaper;  // the paper chosen in the dialog; empty: as it is
    bool m_bLandscape = false;
    int m_nCopies = 0; // 0: as the dialog has it
    bool m_bCollate = false;
    std::string m_strOutputUri; // the file printed into; empty: as the settings say
    bool m_bOutputChosen = false;
};

// What the poll saw of the box is copied here, since the box may be gone when the test asks.
struct PrintProgressCancel::stState {
    bool m_bClicked = false;
    int m_nLastPageDrawn = 0;
    int m_nStill = 0;        // polls the window has stood at one place
    int m_nX = -1, m_nY = -1;
    bool m_bEnabled = true;
    std::string m_strTitle;
    std::string m_strText;
    guint m_nPoll = 0;
};

struct PageSetupAnswer::stState {
    int m_nResponse = GTK_RESPONSE_CANCEL;
    int m_nPolls = 0;
    bool m_bAnswered = false;
    bool m_bDone = false;
    guint m_nPoll = 0;
};

namespace {

// One look for the print dialog. The choices are applied and OK is sent in the same look, so the
// dialog never waits half filled in. Each get_settings returns a new object that must be released,
// and fetching it anew for each group of choices keeps what the earlier groups set.
gboolean AnswerPrintDialog(gpointer data)
{
    auto* answer = static_cast<PrintDialogAnswer::stState*>(data);
    ForEachToplevel(GTK_TYPE_PRINT_UNIX_DIALOG, [answer](GtkWidget* widget) {
        auto* dialog = GTK_PRINT_UNIX_DIALOG(widget);
        if (answer->m_bAnswered)
            return;
        // The file printer and its file, as the user picks them: the dialog selects the
        // printer once it is listed, and fills its file box from the settings.
        if (!answer->m_strOutputUri.empty() && !answer->m_bOutputChosen) {
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_PRINTER, "Print to File");
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, answer->m_strOutputUri.c_str());
            gtk_print_unix_dialog_set_settings(dialog, settings);
            g_object_unref(settings);
            // Set once only: the looks that follow wait for the printer to be listed and must not
            // apply the same settings again.
            answer->m_bOutputChosen = true;
        }
        // The file backend lists its printer some time after the dialog opens. Until one is
        // selected the dialog stays unanswered and the next poll tries again.
        if (!gtk_print_unix_dialog_get_selected_printer(dialog))
            return;
        if (!answer->m_strRanges.empty()) {
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_PRINT_PAGES, "ranges");
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_PAGE_RANGES, answer->m_strRanges.c_str());
            gtk_print_unix_dialog_set_settings(dialog, settings);
            g_object_unref(settings);
        }
        if (answer->m_nCopies > 0) {
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
            gtk_print_settings_set_n_copies(settings, answer->m_nCopies);
            gtk_print_settings_set_collate(settings, answer->m_bCollate);
            gtk_print_unix_dialog_set_settings(dialog, settings);
            g_object_unref(settings);
        }
        if (!answer->m_strPaper.empty() || answer->m_bLandscape) {
            // The dialog keeps ownership of the setup it returns, so a copy is changed and handed
            // back. Paper and orientation are independent: with only landscape chosen, the paper
            // stays as the dialog had it.
            GtkPageSetup* setup = gtk_page_setup_copy(gtk_print_unix_dialog_get_page_setup(dialog));
            if (!answer->m_strPaper.empty()) {
                GtkPaperSize* paper = gtk_paper_size_new(answer->m_strPaper.c_str());
                gtk_page_setup_set_paper_size(setup, paper);
                gtk_paper_size_free(paper);
            }
            if (answer->m_bLandscape)
                gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
            gtk_print_unix_dialog_set_page_setup(dialog, setup);
            g_object_unref(setup);
        }
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        answer->m_bAnswered = true;
    });
    // Polls count from the constructor on, also while no dialog is open. At the limit any open
    // dialog is cancelled, so the caller's blocked print call returns, and m_bAnswered stays false
    // to tell this from a real answer.
    if (!answer->m_bAnswered && ++answer->m_nPolls >= kPrintPollLimit) {
        ForEachToplevel(GTK_TYPE_PRINT_UNIX_DIALOG,
                        [](GtkWidget* widget) { gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL); });
        answer->m_bDone = true;
        return G_SOURCE_REMOVE;
    }
    // Returning G_SOURCE_REMOVE destroys the timer, and m_bDone tells the destructor that its id
    // is no longer valid.
    answer->m_bDone = answer->m_bAnswered;
    return answer->m_bAnswered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Answers the first page setup dialog found and then stops. While none is open the poll goes on
// without a limit, until the destructor removes it.
gboolean AnswerPageSetup(gpointer data)
{
    auto* answer = static_cast<PageSetupAnswer::stState*>(data);
    bool seen = false;
    ForEachToplevel(GTK_TYPE_PAGE_SETUP_UNIX_DIALOG, [&](GtkWidget* widget) {
        if (seen)
            return;
        seen = true;
        const bool late = ++answer->m_nPolls > kSetupPollLimit;
        gtk_dialog_response(GTK_DIALOG(widget), late ? GTK_RESPONSE_CANCEL : answer->m_nResponse);
        answer->m_bAnswered = !late;
    });
    answer->m_bDone = seen;
    return seen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// The page the toolkit asked for last (from 1), of any job.
int g_nLastPageDrawn = 0;

// The draw-page signal carries the operation, the print context and the page number from 0, so
// values[2] holding 4 is recorded as page 5. Returning TRUE keeps the hook installed for later
// pages.
gboolean OnDrawPage(GSignalInvocationHint*, guint nValues, const GValue* values, gpointer)
{
    if (nValues > 2)
        g_nLastPageDrawn = g_value_get_int(&values[2]) + 1;
    return TRUE;
}

// The progress box of a print job: the program's box with a Cancel button, shown once the
// job has run a moment.
gboolean ClickProgressCancel(gpointer data)
{
    auto* state = static_cast<PrintProgressCancel::stState*>(data);
    for (wxWindow* top : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxDialog*>(top);
        wxWindow* cancel = box ? box->FindWindow(wxID_CANCEL) : nullptr;
        if (state->m_bClicked || !cancel || !box->IsShownOnScreen() || !box->GetTitle().EndsWith(wxS("Printing")))
            continue;
        const wxRect button = cancel->GetScreenRect();
        const int x = button.x + button.width / 2, y = button.y + button.height / 2;
        // The window manager places a window after it maps: clicked where it stays.
        state->m_nStill = x == state->m_nX && y == state->m_nY ? state->m_nStill + 1 : 0;
        state->m_nX = x;
        state->m_nY = y;
        // The first sight of a position counts 0, so three more polls must find the button's
        // centre there: the click comes on the fourth, about 60 ms later. Any move starts the
        // count again.
        if (state->m_nStill < 3)
            continue;
        // Everything is recorded before the click is sent, while the box still stands and the job
        // has not been told to stop.
        state->m_nLastPageDrawn = g_nLastPageDrawn;
        state->m_strTitle = box->GetTitle().utf8_string();
        for (wxWindow* child : box->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                state->m_strText = text->GetLabelText().utf8_string();
        // Each window of the program but the box.
        for (wxWindow* other : wxTopLevelWindows)
            if (other != box)
                state->m_bEnabled = state->m_bEnabled && other->IsEnabled();
        // The click comes through the X server while the job's own loop runs on.
        const std::string sx = std::to_string(x), sy = std::to_string(y);
        gchar* argv[] = {const_cast<gchar*>("xdotool"), const_cast<gchar*>("mousemove"), const_cast<gchar*>("--sync"),
                         const_cast<gchar*>(sx.c_str()), const_cast<gchar*>(sy.c_str()), const_cast<gchar*>("click"),
                         const_cast<gchar*>("1"), nullptr};
        // Started without waiting: this callback runs in the loop that must handle the click, so a
        // wait here would hold it up. m_bClicked means that the tool was started. If it could not
        // be, the next poll tries again.
        state->m_bClicked = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
    }
    return state->m_bClicked ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

} // namespace

PrintProgressCancel::PrintProgressCancel() : m_pState(new stState)
{
    // One hook serves the whole process. GTK registers the signal when the class is first
    // initialised, so the class is referenced before the signal is looked up, and that reference
    // is kept.
    static const bool hooked = [] {
        g_type_class_ref(GTK_TYPE_PRINT_OPERATION);
        g_signal_add_emission_hook(g_signal_lookup("draw-page", GTK_TYPE_PRINT_OPERATION), 0, OnDrawPage, nullptr,
                                   nullptr);
        return true;
    }();
    (void)hooked;
    m_pState->m_nPoll = g_timeout_add(kPollMs, ClickProgressCancel, m_pState);
}

PrintProgressCancel::~PrintProgressCancel()
{
    // After a click the poll has removed itself, and removing its id a second time would be an
    // error.
    if (!m_pState->m_bClicked)
        g_source_remove(m_pState->m_nPoll);
    delete m_pState;
}

bool PrintProgressCancel::Clicked() const
{
    return m_pState->m_bClicked;
}

std::string PrintProgressCancel::ShownText() const
{
    return m_pState->m_strText;
}

// Stays 0 until the poll has tried to click; afterwards it is the last page drawn by that moment,
// not by the job's end.
int PrintProgressCancel::LastPageDrawn() const
{
    return m_pState->m_nLastPageDrawn;
}

std::string PrintProgressCancel::ShownTitle() const
{
    return m_pState->m_strTitle;
}

// Starts true and turns false once any other top-level window is found disabled at the click, so
// it says something only together with Clicked().
bool PrintProgressCancel::WindowsWereEnabled() const
{
    return m_pState->m_bEnabled;
}

bool SetPdfOutput(wxPrintData& data, const wxString& path, wxString* error)
{
    if (error)
        error->clear();
    // The output is passed on as a file URL, which needs a full path: "out.pdf" in /tmp becomes
    // /tmp/out.pdf.
    wxFileName name(path);
    name.MakeAbsolute();
    // The dialog converts the data again before it shows: the printer name must survive.
    data.SetPrinterName(wxS("Print to File"));
    data.SetFilename(name.GetFullPath());
    // Converted before the toolkit's settings are touched, so that the conversion cannot overwrite
    // the values set directly below.
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (!native) {
        if (error)
            *error = wxS("the print settings have no toolkit half");
        return false;
    }
    GtkPrintSettings* config = native->GetPrintConfig();
    gtk_print_settings_set(config, GTK_PRINT_SETTINGS_PRINTER, "Print to File");
    gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_URI, wxFileName::FileNameToURL(name).utf8_str());
    return true;
}

// A null argument leaves that choice as the dialog has it. The backend setting belongs to the
// whole process, so its old value is kept for the destructor, and the object must live until the
// dialog has closed.
PrintDialogAnswer::PrintDialogAnswer(const char* pageRanges, const char* paper) : m_pState(new stState)
{
    if (pageRanges)
        m_pState->m_strRanges = pageRanges;
    if (paper)
        m_pState->m_strPaper = paper;
    // Only the file backend: no printer is needed, and none is waited for.
    GtkSettings* settings = gtk_settings_get_default();
    g_object_get(settings, "gtk-print-backends", &m_pState->m_pOldBackends, nullptr);
    g_object_set(settings, "gtk-print-backends", "file", nullptr);
    m_pState->m_nPoll = g_timeout_add(kPollMs, AnswerPrintDialog, m_pState);
}

PrintDialogAnswer::~PrintDialogAnswer()
{
    if (!m_pState->m_bDone)
        g_source_remove(m_pState->m_nPoll);
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", m_pState->m_pOldBackends, nullptr);
    g_free(m_pState->m_pOldBackends);
    delete m_pState;
}

// Must be called before the dialog opens, like the other choices. With 0 copies or fewer the
// collate flag is ignored too, since both are applied together.
void PrintDialogAnswer::ChooseCopies(int copies, bool collate)
{
    m_pState->m_nCopies = copies;
    m_pState->m_bCollate = collate;
}

void PrintDialogAnswer::ChooseLandscape()
{
    m_pState->m_bLandscape = true;
}

void PrintDialogAnswer::ChooseOutput(const wxString& pdf)
{
    wxFileName name(pdf);
    name.MakeAbsolute();
    m_pState->m_strOutputUri = wxFileName::FileNameToURL(name).utf8_string();
}

// Also false after the poll gave up and cancelled the dialog.
bool PrintDialogAnswer::Answered() const
{
    return m_pState->m_bAnswered;
}

PageSetupAnswer::PageSetupAnswer(int response) : m_pState(new stState)
{
    m_pState->m_nResponse = response;
    m_pState->m_nPoll = g_timeout_add(25, AnswerPageSetup, m_pState);
}

PageSetupAnswer::~PageSetupAnswer()
{
    if (!m_pState->m_bDone)
        g_source_remove(m_pState->m_nPoll);
    delete m_pState;
}

bool PageSetupAnswer::Answered() const
{
    return m_pState->m_bAnswered;
}

// Returns true only if the print succeeded; otherwise the reason goes to error, when given. A
// dialog that the poll gave up on comes back as a cancelled print.
bool PrintToPdf(wxPrintout& printout, const wxString& path, wxWindow* parent, wxString* error,
                const wxPrintData* settings, const char* pageRanges)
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
    if (!SetPdfOutput(data, name.GetFullPath(), error))
        return false;
    // Without a parent a frame that is never shown owns the dialog. It is released to Destroy()
    // after the print, because wxWidgets deletes top-level windows later, once pending events are
    // handled.
    std::unique_ptr<wxFrame> owner;
    if (!parent) {
        owner = std::make_unique<wxFrame>(nullptr, wxID_ANY, wxS("print"));
        parent = owner.get();
    }
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    bool ok = false;
    {
        // Made just before the blocking call and gone right after it, so the poll and the changed
        // backend setting last only for this print. It needs no ChooseOutput, as the settings
        // already name the file.
        PrintDialogAnswer answer(pageRanges);
        auto* own = dynamic_cast<tdxPrintout*>(&printout);
        ok = own ? tdxprint::RunPrintJob(printer, parent, *own) : printer.Print(parent, &printout, true);
    }
    if (owner)
        owner.release()->Destroy();
    if (!ok)
        return fail(wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? wxS("the print was cancelled")
                                                                    : wxS("the print failed"));
    return true;
}

} // namespace tdxtest
