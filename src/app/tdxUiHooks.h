#pragma once
// Hooks by which window layers reach services that a higher layer installs at start-up:
// the command icon provider (src/commands) and the file-error dialog (src/dialogs). Until
// one is installed the defaults stand in: a plain bitmap drawn per name, and a file-error
// answer of wxID_OK without a window. Installed and called on the GUI thread only.
#include <wx/bitmap.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

namespace tdxapp {

// Answers the bitmap of an icon name at a pixel size (16, 24, 32 or 48); a name the
// provider does not know gives an invalid bitmap.
using tdxBitmapProvider = std::function<wxBitmap(const wxString& name, int size)>;
// Installs a provider; an empty one brings the default back.
void SetCommandBitmapProvider(tdxBitmapProvider provider);
// The default's picture: a 16 x 16 (or size x size) square whose colour follows the name,
// with a grey form for names starting with "dis". Never invalid.
wxBitmap DrawPlaceholderBitmap(const wxString& name, int size);

// Kinds of the file-error dialog: a file or a folder that cannot be opened, or a custom
// message with Cancel (the Find Duplicates warning). Any other value shows "Cannot open "
// alone and acts as a file.
enum tdxFileErrorKind : int {
    FILE_ERROR_FILE = 1,
    FILE_ERROR_FOLDER = 2,
    FILE_ERROR_MESSAGE = 3,
    // A missing file is shown as a file that cannot be opened.
    FILE_ERROR_NOT_FOUND = FILE_ERROR_FILE,
};
// Shows the file-error dialog of a kind for a path (kind 3: the path is the message) and
// answers its wx button id. The reason, when given, is the system's word for why the path
// cannot be opened ("Permission denied"), shown in place of the dialog's general sentence.
using tdxFileErrorHandler =
    std::function<int(wxWindow* parent, int kind, const wxString& path, const wxString& reason)>;
// Installs the handler; an empty one brings the default back.
void SetFileErrorHandler(tdxFileErrorHandler handler);

// Takes every tooltip of the program off the screen: the toolkit leaves one up when the
// pointer's leaving does not reach the window it belongs to (a dialog came up over it, took
// the input, or the window lost its place).
void HideToolTips();
// From the call on, no tooltip of a window shows while another window holds the input: a
// modal window is up, the window is disabled under one (a print job, a preview), or another
// window of the program is the active one. The toolkit shows tooltips of windows a modal
// window blocks, disabled ones included, and brings back one hidden by hand at the next
// crossing: each widget is asked first whether it may show one, and a tooltip up when the
// input moves is taken down. Once per process, after the toolkit has started.
void KeepToolTipsWithTheInput();
// From the call on, a window disabled under another (a preview, a print job) that the window
// manager activates, as on a click into it, hands the activation on to the window that
// holds the input, which would lose the keyboard until clicked. Once per process.
void KeepTheKeyboardOffDisabledWindows();
// From the call on, a control that is disabled or hidden while it has the keyboard focus
// hands the focus on to its window's default button, else to the next control that can take
// it: the toolkit left the window's focus nowhere, where no key reached a control and
// Escape no longer closed a dialog. Once per process.
void MoveTheFocusOffDisabledControls();
// Hides the tooltips whenever the pointer leaves the window.
void HideToolTipsOnLeave(wxWindow* window);

} // namespace tdxapp

// The 16-pixel bitmap of a command icon name ("dis" + name is its greyed form).
wxBitmap GetCommandBitmap(const wxString& name);
wxBitmap GetCommandBitmap24(const wxString& name);
wxBitmap GetCommandBitmap32(const wxString& name);
wxBitmap GetCommandBitmap48(const wxString& name);

// The file-error dialog through the installed handler. The dialogs layer's handler does
// the callers' part too: it shows nothing while the option "Show Message if file does not
// exist" is off (kinds other than 3).
int tdxShowFileError(wxWindow* parent, int kind, const wxString& path, const wxString& reason = wxString());
