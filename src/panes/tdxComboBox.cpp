#include "panes/tdxComboBox.h"

#include "app/tdxPathUtils.h"
#include "app/tdxUiHooks.h"
#include "options/tdxOptions.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxDropPaths.h"
#include "panes/tdxDropTarget.h"
#include "panes/tdxPanesText.h"
#include "panes/tdxTextCompareFrm.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace {

// The drop button and the entry's inner padding take about this much of the box's width
// until the toolkit has laid the box out.
constexpr int kButtonRoom = 56;
constexpr int kNumpadEnter = WXK_NUMPAD_ENTER;

} // namespace

tdxComboBox::tdxComboBox(wxWindow* pParent, wxWindowID nId, int nKind, int nPane)
    : wxComboBox(pParent, nId, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                 wxS("comboBox")),
      m_nKind(nKind), m_nPane(nPane)
{
    SetDropTarget(new tdxTextDropTarget(this, nKind));
    Bind(wxEVT_KILL_FOCUS, &tdxComboBox::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &tdxComboBox::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &tdxComboBox::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &tdxComboBox::OnSetFocus, this);
    Bind(wxEVT_LEFT_DOWN, &tdxComboBox::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &tdxComboBox::OnRightDown, this);
    Bind(wxEVT_LEFT_DCLICK, &tdxComboBox::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &tdxComboBox::OnMouseMove, this);
    Bind(wxEVT_TEXT, &tdxComboBox::OnTextUpdated, this, ID_PATH_BOX);
    Bind(wxEVT_COMBOBOX, &tdxComboBox::OnItemChosen, this);
    Bind(wxEVT_SIZE, &tdxComboBox::OnSize, this);
    tdxapp::HideToolTipsOnLeave(this);
}

void tdxComboBox::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (event.GetSize().x == m_nFittedWidth)
        return;
    m_nFittedWidth = event.GetSize().x;
    CallAfter(&tdxComboBox::RefitShownPath);
}

void tdxComboBox::RefitShownPath()
{
    RefitListedPaths();
    // The shown form of the path follows the box's width; a path being edited, or text
    // typed over the shown one, stays as it is.
    if (m_bEditing || IsTypedOver())
        return;
    wxString shown = m_strFullPath;
    GetDisplayText(&shown);
    if (shown == m_strShown && shown == GetValue())
        return;
    m_strShown = shown;
    ChangeValue(shown);
}

void tdxComboBox::RefitListedPaths()
{
    // Each item was shortened to the box's width when it was listed (a page fills its lists
    // before it is laid out); the text in the box is not the list's to change.
    const wxString value = GetValue();
    for (unsigned i = 0; i < GetCount(); ++i) {
        wxString shown = GetItemPath(i);
        if (shown.empty())
            continue;
        GetDisplayText(&shown);
        if (shown != GetString(i))
            SetString(i, shown);
    }
    if (GetValue() != value)
        ChangeValue(value);
}

bool tdxComboBox::IsTypedOver() const
{
    const wxString value = GetValue();
    if (m_strFullPath.empty())
        return true;
    if (value == m_strShown || value == m_strFullPath || tdxapp::IsAbbreviationOf(value, m_strFullPath))
        return false;
    const wxString named = tdxapp::OneLineName(m_strFullPath);
    return value != named && !tdxapp::IsAbbreviationOf(value, named);
}

int tdxComboBox::GetPath(wxString& out) const
{
    // A text typed over the shown path replaces the remembered one. A shortened form of it
    // made at another width (the toolkit may show a list item's) still names it.
    out = IsTypedOver() ? tdxPathOfText(GetValue()) : m_strFullPath;
    return 0;
}

wxString tdxComboBox::GetPath() const
{
    wxString path;
    GetPath(path);
    return path;
}

int tdxComboBox::GetTextRoom() const
{
    // What the button, the frame and the padding take is read off the entry as the toolkit
    // laid it out (the theme decides it); the box's own width may already be newer.
    GtkWidget* combo = GetHandle();
    GtkWidget* entry = combo && GTK_IS_BIN(combo) ? gtk_bin_get_child(GTK_BIN(combo)) : nullptr;
    if (entry && GTK_IS_ENTRY(entry) && gtk_widget_get_realized(entry)) {
        GtkAllocation box;
        gtk_widget_get_allocation(combo, &box);
        GdkRectangle area{};
        gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
        if (box.width > 1 && area.width > 0 && area.width < box.width)
            return GetSize().x - (box.width - area.width);
    }
    return GetSize().x - kButtonRoom;
}

tdxapp::tdxTextWidth tdxComboBox::TextWidth() const
{
    // Measured as the entry lays its text out (its own font and style), so that what is
    // found to fit is what it draws whole; the box's font until the entry is there.
    GtkWidget* combo = GetHandle();
    GtkWidget* entry = combo && GTK_IS_BIN(combo) ? gtk_bin_get_child(GTK_BIN(combo)) : nullptr;
    if (entry && GTK_IS_ENTRY(entry) && gtk_widget_get_realized(entry))
        return [entry](const wxString& text) {
            PangoLayout* layout = gtk_widget_create_pango_layout(entry, text.utf8_str());
            int width = 0;
            pango_layout_get_pixel_size(layout, &width, nullptr);
            g_object_unref(layout);
            return width;
        };
    const wxFont font = GetFont();
    return [this, font](const wxString& text) {
        int width = 0;
        int height = 0;
        GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
        return width;
    };
}

std::optional<wxString> tdxComboBox::GetDisplayText(wxString* pText) const
{
    if (!pText)
        return std::nullopt;
    // Shown as the tab names it: a byte of no text would be a glyph box, a line end would
    // break a list's row in two, a direction mark would turn the name around. The box keeps
    // the path itself, and shows it whole for editing.
    *pText = tdxapp::OneLineName(*pText);
    const tdxapp::tdxTextWidth width = TextWidth();
    const int room = GetTextRoom();
    std::optional<wxString> full = tdxapp::AbbreviatePath(*pText, room, width);
    if (room <= 0 || width(*pText) <= room)
        return full;
    // The shortening keeps three parts of a path at least, and a path of fewer parts whole:
    // either can still be wider than the box, which would cut its end, the file's name. The
    // path's first part and the ellipsis then stand before as much of its end as fits.
    const wxString path = tdxapp::AdjustSlash(full ? *full : *pText, false, false);
    const wxString ellipsis = wxGetTranslation(L"(...)/");
    const size_t firstSlash = path.find(L'/');
    const wxString head = firstSlash == wxString::npos ? wxString() : path.Left(firstSlash + 1);
    for (const wxString& start : {head + ellipsis, ellipsis}) {
        // The longest end of the path that fits after the start (the width grows with it).
        size_t low = 0, high = path.length() > start.length() ? path.length() - start.length() : 0;
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (width(start + path.Right(mid)) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        if (low == 0)
            continue;
        // A cut inside a folder's name begins at that folder's end instead.
        wxString tail = path.Right(low);
        const size_t slash = tail.find(L'/');
        if (slash != wxString::npos && slash + 1 < tail.length() && (low == path.length() || path[path.length() - low - 1] != L'/'))
            tail = tail.Mid(slash + 1);
        if (!full)
            full = *pText;
        *pText = start + tail;
        return full;
    }
    return full;
}

void tdxComboBox::SetPathValue(const wxString& fullPath, const wxString& shown, bool bShorten)
{
    m_strFullPath = fullPath;
    m_strShown = shown;
    if (shown.empty()) {
        SetValue(fullPath);
    } else if (bShorten) {
        GetDisplayText(&m_strShown);
        SetValue(m_strShown);
    } else {
        SetValue(shown);
    }
    SetToolTipText(GetPath());
}

int tdxComboBox::InsertPath(int nPosition, const wchar_t* pPath)
{
    if (!pPath)
        return -1;
    wxString shown(pPath);
    GetDisplayText(&shown);
    if (nPosition < 0 || static_cast<unsigned>(nPosition) > GetCount())
        return -1;
    // The list owns the copy and frees it with the item.
    return Insert(shown, static_cast<unsigned>(nPosition), new wxStringClientData(wxString(pPath)));
}

wxString tdxComboBox::GetItemPath(unsigned nItem) const
{
    if (nItem >= GetCount() || !HasClientObjectData())
        return wxString();
    auto* data = dynamic_cast<wxStringClientData*>(GetClientObject(nItem));
    return data ? data->GetData() : wxString();
}

void tdxComboBox::SetSelection(int n)
{
    wxComboBox::SetSelection(n);
    const wxString path = n >= 0 ? GetItemPath(static_cast<unsigned>(n)) : wxString();
    if (path.empty())
        return;
    m_strFullPath = path;
    m_strShown = path;
    GetDisplayText(&m_strShown);
    ChangeValue(m_strShown);
    SetToolTipText(path);
}

bool tdxComboBox::OpenPathInPanel(const wxString& path)
{
    if (m_nKind != DROP_KIND_PATH_BOX || !GetParent())
        return false;
    auto* panel = dynamic_cast<tdxTextCompareFrm*>(GetParent()->GetParent());
    if (!panel)
        return false;
    panel->OpenDroppedPath(path);
    return true;
}

void tdxComboBox::SetToolTipText(const wxString& path)
{
    // The toolkit wraps a tip at some seventy characters where it may break a line and
    // never cuts one: a long name ran off the screen's side, a long path off its bottom.
    // The tip stands below the box or above it, whichever has more room: half the screen
    // at least, wherever the box is when the tip is set.
    constexpr size_t kTipLineChars = 64;
    constexpr int kTipMargin = 48; // the pointer's height, the tip's border and padding
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    const int room = screen.height / 2 - kTipMargin;
    const int line = std::max(1, GetTextExtent(wxS("Xg")).y + 2);
    const size_t lines = static_cast<size_t>(std::max(3, room / line));
    if (GetToolTip() && path == m_strTipPath && lines == m_nTipLines)
        return; // asked at every move of the mouse
    m_strTipPath = path;
    m_nTipLines = lines;
    const wxString text = tdxapp::FitToolTipText(tdxapp::OneLineName(path), kTipLineChars, lines);
    const wxToolTip* tip = GetToolTip();
    if (!tip || tip->GetTip() != text)
        SetToolTip(text);
}

void tdxComboBox::UpdateToolTip()
{
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (page && !page->IsFolderMode() && page->IsBusy())
        return;
    SetToolTipText(GetPath());
}

double tdxComboBox::GetAverageCharWidth() const
{
    return tdxAverageCharWidth(*this, GetFont());
}

int tdxComboBox::MeasureTextWithoutTabs(const wchar_t* pText, int nLength) const
{
    if (!pText || nLength < 0)
        return 0;
    wxString text;
    for (int i = 0; i < nLength && pText[i]; ++i)
        if (pText[i] != L'\t')
            text += pText[i];
    int width = 0;
    int height = 0;
    GetTextExtent(text, &width, &height);
    return width;
}

void tdxComboBox::OnLeftDown(wxMouseEvent& event)
{
    const wxString full = GetPath();
    if (full != GetValue() && !m_bEditing) {
        m_bEditing = true;
        ChangeValue(full);
    }
    event.Skip();
}

void tdxComboBox::OnKillFocus(wxFocusEvent& event)
{
    ItdxColumnPage* page = tdxActiveColumnPage();
    tdxSessionCore* session = page ? page->GetSession() : nullptr;
    if (!session)
        return;
    m_bEditing = false;
    // The full path, also when the box shows it shortened (the shortened text names nothing).
    const wxString path = GetPath();
    wxString shown = path;
    if (!GetDisplayText(&shown)) {
        event.Skip(); // it fits: nothing to commit
        return;
    }
    page->m_nActiveAddressBar = 0;
    if (path.empty()) {
        event.Skip();
        return;
    }
    if (!m_bRightDown)
        SetPathValue(path, path, true);
    m_bRightDown = false;
    if ((m_nPane == 1 || m_nPane == 2) && !session->IsFilePresent(m_nPane) && !session->GetPath(m_nPane)[0] &&
        path != m_strRefused) {
        page->m_nActiveAddressBar = static_cast<uint8_t>(m_nPane);
        MarkRefused(path);
        page->CommitAddressBar();
        if (session->IsFilePresent(m_nPane))
            m_strRefused.clear();
    }
    event.Skip();
}

void tdxComboBox::KeepFocus()
{
    // GTK selects the whole entry when it takes the focus: taking it again on every key
    // would make each typed character replace the text.
    if (wxWindow::FindFocus() != this)
        SetFocus();
}

void tdxComboBox::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool paste = event.GetModifiers() == wxMOD_CONTROL && key == 'V';
    if (paste || (key != WXK_CONTROL && key != WXK_SHIFT))
        m_bPastePending = paste;
    // The path the box names: its text when typed over, else the path it shows in short.
    const wxString text = GetPath();
    if ((key != WXK_RETURN && key != kNumpadEnter && key != WXK_TAB) || text.empty()) {
        KeepFocus();
        event.Skip();
        return;
    }
    ItdxColumnPage* page = tdxActiveColumnPage();
    if (!page)
        return;
    const bool enter = key == WXK_RETURN || key == kNumpadEnter;
    const bool textPane = !page->IsFolderMode() && (m_nPane == 1 || m_nPane == 2);
    if (enter && textPane && wxFileName::FileExists(text)) {
        // Enter opens the named file into its pane, as a pick from the list does.
        page->m_nActiveAddressBar = static_cast<uint8_t>(m_nPane);
        page->CommitAddressBar();
        return;
    }
    if (enter && textPane && wxFileName::DirExists(text)) {
        MarkRefused(text);
        page->RefusePath(m_nPane, text);
        KeepFocus();
        return;
    }
    if (wxFileName::FileExists(text) || wxFileName::DirExists(text) || tdxapp::IsUrl(text)) {
        KeepFocus();
        event.Skip();
        return;
    }
    page->EnableGoButton(false);
    if (!page->IsFolderMode()) {
        // The page tells it, through the one door its other refusals take.
        MarkRefused(text);
        page->RefusePath(m_nPane, text);
    } else if (tdxOptions::Get()->m_bShowMessageIfFileDoesNotExist) {
        tdxShowFileError(page->GetPageWindow(), tdxapp::FILE_ERROR_FOLDER, text);
    }
    KeepFocus();
    event.Skip();
}

void tdxComboBox::OnKeyUp(wxKeyEvent&)
{
    // The entry itself copies, cuts and pastes; a paste is opened as a path once it has
    // landed (OnTextUpdated).
}

void tdxComboBox::OpenPastedPath()
{
    m_bPasteOpening = false;
    const wxString pasted = tdxClipboardText();
    if (pasted.empty())
        return;
    // The box holds the path the paste names, without what came around it (the
    // blanks and line end of a terminal's copy), also while a refusal of it is told.
    const wxString path = DroppedTextToPath(pasted);
    if (GetValue() != path)
        ChangeValue(path);
    OpenPathInPanel(path);
    SetToolTipText(GetPath());
}

void tdxComboBox::OnTextUpdated(wxCommandEvent&)
{
    // GTK's entry pastes asynchronously: the clipboard is read for the path only after
    // the pasted text arrived, when the entry's own request no longer holds it.
    if (m_bPastePending) {
        m_bPastePending = false;
        m_bPasteOpening = true;
        CallAfter(&tdxComboBox::OpenPastedPath);
    }
    stPendingDrop& pending = tdxPendingDrop();
    const bool dropped = pending.IsPending();
    if (pending.IsPending())
        OpenPathInPanel(pending.m_strPath);
    pending.Clear();
    // Only another path is news: the full path shown for editing, or its shortened form
    // back, names the same file, so Go and the title stay as they are.
    const wxString path = GetPath();
    if (path != m_strRefused)
        m_strRefused.clear();
    // A pasted text is the path of an open to come: the title waits for its outcome, so
    // that a refused one never names the tab.
    if (m_bPasteOpening && !dropped) {
        m_strNotifiedPath = path;
        return;
    }
    if (path == m_strNotifiedPath)
        return;
    m_strNotifiedPath = path;
    SetToolTipText(path);
    if (ItdxColumnPage* page = tdxActiveColumnPage()) {
        page->EnableGoButton(true);
        page->GetTitleText();
    }
}

void tdxComboBox::OnItemChosen(wxCommandEvent& event)
{
    // A chosen item is the box's path from now on (its text may be shortened).
    const int item = GetSelection();
    if (item != wxNOT_FOUND) {
        const wxString path = GetItemPath(static_cast<unsigned>(item));
        if (!path.empty()) {
            m_strFullPath = path;
            m_strShown = GetString(static_cast<unsigned>(item));
            SetToolTipText(path);
        }
    }
    event.Skip(); // the column panel opens it
}

void tdxComboBox::OnRightDown(wxMouseEvent& event)
{
    m_bRightDown = true;
    event.Skip();
}

void tdxComboBox::OnLeftDClick(wxMouseEvent&)
{
    SelectAll();
}

void tdxComboBox::OnMouseMove(wxMouseEvent& event)
{
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    event.Skip();
}
