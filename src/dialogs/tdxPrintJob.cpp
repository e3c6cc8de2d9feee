#include "dialogs/tdxPrintJob.h"

#include <wx/cmndata.h>

#if defined(__WXGTK__)
#include <wx/gtk/print.h>

#include <gtk/gtk.h>

#include <cstring>
#endif

namespace tdxprint {

#if defined(__WXGTK__)
namespace {

// The print operation that a printer runs on these settings (it shares their native half).
GtkPrintOperation* RunningJob(const wxPrintData& data)
{
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(const_cast<wxPrintData&>(data).GetNativeData());
    return native ? native->GetPrintJob() : nullptr;
}

// The toolkit asks a print operation for its own part of the dialog as it makes the dialog:
// the last moment before printing at which it still reads whether to show its progress.
gboolean ShowJobProgress(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]))
        if (GObject* object = G_OBJECT(g_value_get_object(&values[0])); object && GTK_IS_PRINT_OPERATION(object))
            gtk_print_operation_set_show_progress(GTK_PRINT_OPERATION(object), TRUE);
    return TRUE; // stays for every job while the object lives
}

} // namespace
#endif

tdxJobProgress::tdxJobProgress()
{
#if defined(__WXGTK__)
    gpointer type = g_type_class_ref(GTK_TYPE_PRINT_OPERATION); // its signals exist from here
    m_nSignal = g_signal_lookup("create-custom-widget", GTK_TYPE_PRINT_OPERATION);
    if (m_nSignal)
        m_nHook = g_signal_add_emission_hook(m_nSignal, 0, ShowJobProgress, nullptr, nullptr);
    g_type_class_unref(type);
#endif
}

tdxJobProgress::~tdxJobProgress()
{
#if defined(__WXGTK__)
    if (m_nHook)
        g_signal_remove_emission_hook(m_nSignal, m_nHook);
#endif
}

bool GetJobChoice(const wxPrintData& data, int lastPage, stJobChoice& choice)
{
#if defined(__WXGTK__)
    GtkPrintOperation* job = RunningJob(data);
    GtkPrintSettings* settings = job ? gtk_print_operation_get_print_settings(job) : nullptr;
    if (!settings)
        return false;
    choice = {1, lastPage, gtk_print_settings_get_n_copies(settings)};
    switch (gtk_print_settings_get_print_pages(settings)) {
    case GTK_PRINT_PAGES_CURRENT:
        choice.m_nTo = 1;
        break;
    case GTK_PRINT_PAGES_RANGES: {
        gint count = 0;
        // Pairs of 0-based first and last pages, in the user's order.
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
        if (ranges && count > 0) {
            choice.m_nFrom = ranges[0].start + 1;
            choice.m_nTo = ranges[count - 1].end + 1;
        }
        g_free(ranges);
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
    if (GtkPrintOperation* job = RunningJob(data))
        gtk_print_operation_cancel(job);
#else
    (void)data;
#endif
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
