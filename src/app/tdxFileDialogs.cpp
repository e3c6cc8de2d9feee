/*
 * Lets the user pick the file of a compare pane and reports both the path and the folder the
 * dialog ended on. The start values are worked out first without a window, then the dialog is
 * built, handed to the hook if one is set, shown modally and read back. With GTK the results are
 * read from the native chooser, otherwise from the wxWidgets dialog. The hook is one static shared
 * by all calls.
 */
#include "app/tdxFileDialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/strconv.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace tdxapp {

namespace {

std::function<void(wxFileDialog&)>& DialogHook()
{
    static std::function<void(wxFileDialog&)> hook;
    return hook;
}

#ifdef __WXGTK__
// A name as the file system holds it, in the conversion of the program's file names.
wxString FromFileSystem(gchar* name)
{
    const wxString text = name ? wxString(name, *wxConvFileName) : wxString();
    // The chooser's getters hand over a newly allocated string, so it is freed here once copied;
    // g_free accepts null.
    g_free(name);
    return text;
}

GtkFileChooser* ChooserOf(wxFileDialog& dialog)
{
    GtkWidget* widget = dialog.GetHandle();
    // Null sends the callers to the dialog's own getters.
    return widget && GTK_IS_FILE_CHOOSER(widget) ? GTK_FILE_CHOOSER(widget) : nullptr;
}
#endif

} // namespace

wxString DialogPath(wxFileDialog& dialog)
{
#ifdef __WXGTK__
    if (GtkFileChooser* chooser = ChooserOf(dialog))
        return FromFileSystem(gtk_file_chooser_get_filename(chooser));
#endif
    return dialog.GetPath();
}

wxString DialogFolder(wxFileDialog& dialog)
{
#ifdef __WXGTK__
    if (GtkFileChooser* chooser = ChooserOf(dialog))
        return FromFileSystem(gtk_file_chooser_get_current_folder(chooser));
#endif
    return dialog.GetDirectory();
}

void SetFileDialogHook(std::function<void(wxFileDialog&)> hook)
{
    DialogHook() = std::move(hook);
}

stOpenDialogSetup MakeOpenDialogSetup(int pane, const wxString& startPath)
{
    stOpenDialogSetup setup;
    switch (pane) {
    case 1: setup.m_strTitle = _("Open First File"); break;
    case 2: setup.m_strTitle = _("Open Second File"); break;
    case 3: setup.m_strTitle = _("Open Third File"); break;
    default: break;
    }
    setup.m_strWildcard = _("All files (*.*)|*|Text files (*.txt)|*.txt");
    if (!startPath.empty() && wxFileName::FileExists(startPath)) {
        // "/a/b.txt" gives the folder "/a" and the name "b.txt".
        setup.m_strFolder = startPath.BeforeLast('/');
        setup.m_strName = startPath.AfterLast('/');
    }
    return setup;
}

bool ShowOpenFileDialog(int pane, wxString& startPath, wxString& chosenPath)
{
    const stOpenDialogSetup setup = MakeOpenDialogSetup(pane, startPath);
    wxFileDialog dialog(nullptr, setup.m_strTitle, setup.m_strFolder, setup.m_strName, setup.m_strWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    // Calling an empty std::function throws, hence the test.
    if (DialogHook())
        DialogHook()(dialog);
    const bool ok = dialog.ShowModal() == wxID_OK;
    // Read after Cancel as well, so callers must look at the result before using the path.
    chosenPath = DialogPath(dialog);
    // The toolkit takes the folder it was given a while after the dialog is up: one closed
    // before that still started in the folder it was given.
    const wxString folder = DialogFolder(dialog);
    // The folder shown wins, then the one the dialog was given; with neither, startPath keeps its
    // value.
    if (!folder.empty())
        startPath = folder;
    else if (!setup.m_strFolder.empty())
        startPath = setup.m_strFolder;
    return ok;
}

} // namespace tdxapp
