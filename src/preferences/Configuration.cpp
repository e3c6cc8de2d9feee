// The Preferences dialog: construction, its event table, OK / Apply / Cancel and the
// way the main window opens it.
#include "preferences/Configuration.h"

#include "app/tdxAppState.h"
#include "app/tdxMainWindowLink.h"
#include "app/tdxUiHooks.h"
#include "options/tdxOptions.h"
#include "options/tdxValueForms.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/treectrl.h>
#include <wx/generic/treectlg.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/validate.h>

#include <gtk/gtk.h>

namespace {

// Scroll bars beside what they scroll, not laid over it: an overlay bar covers the right end
// of a list's rows, the selected one's text among them.
void PutBarsBeside(wxWindow* window)
{
    if (GtkWidget* handle = window->GetHandle(); handle && GTK_IS_SCROLLED_WINDOW(handle))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(handle), FALSE);
    for (wxWindow* child : window->GetChildren())
        PutBarsBeside(child);
}


tdxPrefsMessageFn g_messageHook = nullptr;

// The number boxes' key filter: typed characters that are no part of a number are refused,
// as the library's numeric filter refuses them; a key with Alt or Ctrl is passed on, so
// that the dialog's mnemonics (Alt+A for Apply) and the box's own Ctrl keys still work
// (the library's filter took Alt+A for a typed "a" and swallowed it).
class tdxNumberKeys : public wxValidator {
public:
    tdxNumberKeys() { Bind(wxEVT_CHAR, &tdxNumberKeys::OnChar, this); }
    tdxNumberKeys(const tdxNumberKeys& other) : wxValidator()
    {
        Copy(other);
        Bind(wxEVT_CHAR, &tdxNumberKeys::OnChar, this);
    }
    wxObject* Clone() const override { return new tdxNumberKeys(*this); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    void OnChar(wxKeyEvent& event)
    {
        event.Skip();
        if (event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_META))
            return;
        const int key = event.GetUnicodeKey();
        if (key == WXK_NONE || key < WXK_SPACE || key == WXK_DELETE)
            return;
        if (wxIsdigit(key) || wxStrchr(L".,eE+-", wxChar(key)))
            return;
        if (!wxValidator::IsSilent())
            wxBell();
        event.Skip(false);
    }
};

} // namespace

int tdxPrefsMessage(const wxString& text, const wxString& caption, long style)
{
    if (g_messageHook)
        return g_messageHook(text, caption, style);
    return wxMessageBox(text, caption, style, nullptr);
}

void tdxSetPrefsMessageHook(tdxPrefsMessageFn fn) { g_messageHook = fn; }

wxIMPLEMENT_DYNAMIC_CLASS(Configuration, tdDialog);

// Rows of one event kind are tried in order; the any-id change rows stand after every
// specific row of their kinds, so a specific handler that skips also enables Apply, and
// the check-box rows after them never run.
wxBEGIN_EVENT_TABLE(Configuration, tdDialog)
    EVT_INIT_DIALOG(Configuration::OnInitDialog)
    EVT_CLOSE(Configuration::OnCloseWindow)
    EVT_TREE_SEL_CHANGED(10001, Configuration::OnTreeSelChanged)
    EVT_TREE_SEL_CHANGING(10001, Configuration::OnTreeSelChanging)
    EVT_LISTBOOK_PAGE_CHANGED(10220, Configuration::OnPageChanged)
    EVT_RADIOBUTTON(10018, Configuration::OnBasicMethod)
    EVT_RADIOBUTTON(10019, Configuration::OnFullMethod)
    EVT_RADIOBUTTON(10020, Configuration::OnSmartMethod)
    EVT_CHECKBOX(10025, Configuration::OnForceLoadUndetected)
    EVT_CHOICE(10122, Configuration::OnTextSchemeSelected)
    EVT_LIST_ITEM_SELECTED(10063, Configuration::OnTextColorItemSelected)
    EVT_BUTTON(10054, Configuration::OnTextFontSetup)
    EVT_BUTTON(10055, Configuration::OnTextUseDefaults)
    EVT_CHOICE(10050, Configuration::OnBinarySchemeSelected)
    EVT_LIST_ITEM_SELECTED(10040, Configuration::OnBinaryColorItemSelected)
    EVT_BUTTON(10065, Configuration::OnBinaryFontSetup)
    EVT_BUTTON(10066, Configuration::OnBinaryUseDefaults)
    EVT_CHOICE(10061, Configuration::OnFolderSchemeSelected)
    EVT_LIST_ITEM_SELECTED(10062, Configuration::OnFolderColorItemSelected)
    EVT_BUTTON(10072, Configuration::OnFolderUseDefaults)
    EVT_TEXT(10082, Configuration::OnFormatStringChanged)
    EVT_RADIOBUTTON(10083, Configuration::OnAlignment)
    EVT_RADIOBUTTON(10084, Configuration::OnAlignment)
    EVT_RADIOBUTTON(10085, Configuration::OnAlignment)
    EVT_BUTTON(10086, Configuration::OnFormatElements)
    EVT_BUTTON(10087, Configuration::OnRestoreSystemFormat)
    EVT_CHOICE(10053, Configuration::OnKeySchemeChanged)
    EVT_LIST_ITEM_SELECTED(10048, Configuration::OnCommandSelected)
    EVT_LIST_ITEM_SELECTED(10052, Configuration::OnExistingKeySelected)
    EVT_BUTTON(10120, Configuration::OnRestoreKeyDefaults)
    EVT_BUTTON(10119, Configuration::OnRemoveKey)
    EVT_BUTTON(10118, Configuration::OnAssignKey)
    EVT_CHECKBOX(10121, Configuration::OnTabMovesFocus)
    EVT_BUTTON(wxID_OK, Configuration::OnOK)
    EVT_BUTTON(wxID_CANCEL, Configuration::OnCancel)
    EVT_BUTTON(wxID_HELP, Configuration::OnHelp)
    EVT_BUTTON(wxID_APPLY, Configuration::OnApply)
    EVT_BUTTON(10107, Configuration::OnNothing)
    EVT_BUTTON(10108, Configuration::OnNothing)
    EVT_CHECKBOX(wxID_ANY, Configuration::OnAnyChange)
    EVT_RADIOBUTTON(wxID_ANY, Configuration::OnAnyChange)
    EVT_RADIOBOX(wxID_ANY, Configuration::OnAnyChange)
    EVT_CHOICE(wxID_ANY, Configuration::OnAnyChange)
    EVT_SLIDER(wxID_ANY, Configuration::OnAnyChange)
    EVT_TEXT(wxID_ANY, Configuration::OnAnyChange)
    EVT_CHECKBOX(10123, Configuration::OnSyncCheck)
    EVT_CHECKBOX(10124, Configuration::OnSyncCheck)
    EVT_CHECKBOX(10125, Configuration::OnSyncCheck)
    EVT_CHECKBOX(10126, Configuration::OnSyncCheck)
    EVT_COMBOBOX(10129, Configuration::OnDefaultRulesSelected)
    EVT_BUTTON(10130, Configuration::OnNothing)
    EVT_BUTTON(10131, Configuration::OnNothing)
    EVT_TIMER(5000, Configuration::OnTimer)
    EVT_MENU_RANGE(100, 126, Configuration::OnInsertFormatElement)
    EVT_CHECKBOX(10172, Configuration::OnNothing)
    EVT_CHECKBOX(10173, Configuration::OnNothing)
    EVT_CHECKBOX(10174, Configuration::OnNothing)
    EVT_CHECKBOX(10175, Configuration::OnNothing)
    EVT_BUTTON(10015, Configuration::OnToggleTree)
wxEND_EVENT_TABLE()

Configuration::Configuration(tdMDIChildFrame*) : m_timer(this, ID_TIMER)
{
    Init();
}

// The page shown first is the stored one (the tree builder's): the page argument plays no part.
Configuration::Configuration(wxWindow* pParent, tdMDIChildFrame*, int, wxWindowID id,
                             const wxString& strTitle, const wxPoint& pos, const wxSize& size, long style)
    : m_timer(this, ID_TIMER)
{
    Init();
    Create(pParent, id, strTitle, pos, size, style);
    m_keyScheme = KeyScheme();
}

Configuration::~Configuration()
{
    m_timer.Stop();
    delete m_imageList;
}

void Configuration::Init()
{
    static const wchar_t* const icons[kPageCount] = {
        L"compare_32",    L"ignore_options",  L"display",         L"application_layout",
        L"file_handling", L"backup_and_save", L"toolbars_menus",  L"key_mapping",
        L"FTP_PREF",      L"find_duplicates",
    };
    m_imageList = new wxImageList(32, 32, true, kPageCount);
    for (const wchar_t* name : icons) {
        wxBitmap bitmap = GetCommandBitmap(wxGetTranslation(name));
        if (!bitmap.IsOk() || bitmap.GetWidth() != 32 || bitmap.GetHeight() != 32) {
            wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(32, 32);
            bitmap = wxBitmap(image.Rescale(32, 32));
        }
        m_imageList->Add(bitmap);
    }
}

bool Configuration::Create(wxWindow* pParent, wxWindowID id, const wxString& strTitle,
                           const wxPoint& pos, const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(pParent, id, strTitle, pos, size, style, L"dialog");
    CreateControls();
    PutBarsBeside(this);
    if (GetSizer()) {
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);
    m_showTree = tdxOptions::Get()->m_bShowPreferencesTree;
    AttachNumberValidators();
    InitKeyMapping();
    FillCommandList();
    SelectFirstCommand();
    m_firstKeyFill = false;
    BuildPageTree();
    InitColorLists();
    m_initialised = true;
    return true;
}

void Configuration::AttachNumberValidators()
{
    for (wxTextCtrl* box : {m_txtTabStop, m_txtFirstLines, m_txtLastLines}) {
        if (box)
            box->SetValidator(tdxNumberKeys());
    }
}

bool Configuration::IsValidWindow(wxWindow* pWindow)
{
    return pWindow != nullptr && pWindow->GetHandle() != nullptr;
}

void Configuration::LoadAllPages()
{
    m_bindings.Load(*tdxOptions::Get());
    // Text boxes raised change events while they were set.
    if (m_btnApply)
        m_btnApply->Disable();
}

void Configuration::SaveAllPages()
{
    tdxOptions* o = tdxOptions::Get();
    m_bindings.Store(*o);
    if (tdxAppState* app = tdxGetAppState())
        app->SetOptionCopies(o->m_bShowActiveLineWindow, o->m_bSaveResultInUnicode,
                             o->m_bShowMessageIfFileIsChangedOutside);
}

void Configuration::PrepareForShow()
{
    m_showTree = tdxOptions::Get()->m_bShowPreferencesTree;
    AttachNumberValidators();
    m_firstKeyFill = false;
    LoadAllPages();
    BuildPageTree();
    m_initialised = true;
}

void Configuration::ShowModeless()
{
    // A modeless Show may bring no init-dialog event: do its steps here.
    if (m_btnApply)
        m_btnApply->Disable();
    ShowTreePane(m_showTree);
    Show();
    // Realized, the page list may measure its icons wider than before: the first showing
    // takes its sizes again before anything is drawn.
    if (FitPageList()) {
        m_nTreeHeight = -1;
        ShowTreePane(m_showTree);
    }
    Raise();
    if (!m_timer.IsRunning())
        m_timer.Start(1000);
}

// Only the validators of the window's direct children: the number filters deeper down
// filter keys and never refuse (the library's own walk would ask them and pop up its box).
static bool ValidateDirectChildren(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        wxValidator* validator = child->GetValidator();
        if (validator && !validator->Validate(window))
            return false;
    }
    return true;
}

bool Configuration::Validate() { return ValidateDirectChildren(this); }

bool Configuration::ValidatePages()
{
    for (size_t i = 0; i < m_pageBook->GetPageCount(); ++i) {
        wxWindow* page = m_pageBook->GetPage(i);
        if (page->IsEnabled() && !ValidateDirectChildren(page))
            return false;
    }
    return true;
}

bool Configuration::TabStopCheck(const wxString& caption)
{
    const wxString text = m_txtTabStop->GetValue();
    if (text.empty())
        return true;
    int32_t value = 0;
    StringToInt(value, text);
    if (value >= 1)
        return true;
    tdxPrefsMessage(_("Tab stop value should be greater than 0."), caption, wxOK | wxICON_INFORMATION);
    ShowTabStopField();
    return false;
}

// The refused value may sit on a page the user is not looking at: show it, ready to retype.
void Configuration::ShowTabStopField()
{
    m_pageBook->SetSelection(0);
    m_notebookCompare->SetSelection(0);
    m_txtTabStop->SetFocus();
    m_txtTabStop->SelectAll();
}

void Configuration::RememberPlace()
{
    tdxOptions* options = tdxOptions::Get();
    const wxTreeItemId item = m_tree->GetSelection();
    if (item.IsOk() && m_tree->GetItemParent(item) != m_tree->GetRootItem()) {
        auto* parent = static_cast<tdTreeNode*>(m_tree->GetItemData(m_tree->GetItemParent(item)));
        if (parent && parent->m_pNotebook)
            options->m_nLastConfigSubPage = parent->m_pNotebook->GetSelection();
    }
    options->m_nLastActiveCfgPage = m_pageBook->GetSelection();
}

static void ApplyOptionsOfMainWindow(bool changed)
{
    if (tdxMainWindowLink* link = tdxGetMainWindowLink())
        link->ApplyOptions(changed, false);
}

void Configuration::OnOK(wxCommandEvent& event)
{
    if (m_btnApply && m_btnApply->IsEnabled()) {
        if (!ValidatePages())
            return;
        if (!TabStopCheck(_("Tandemix Mevo")))
            return;
        m_optionsChanged = true;
        SaveAllPages();
        // A failed shortcut write keeps the dialog open with Apply enabled: OK then did
        // what Apply does, and the edits wait for another try.
        if (!SaveShortcuts()) {
            ApplyOptionsOfMainWindow(m_optionsChanged);
            return;
        }
    }
    RememberPlace();
    tdxOptions::Get()->m_bShowPreferencesTree = m_showTree;
    m_timer.Stop();
    ApplyOptionsOfMainWindow(m_optionsChanged);
    event.Skip();
}

void Configuration::OnApply(wxCommandEvent& event)
{
    const int page = m_pageBook->GetSelection();
    wxWindow* pageWindow = page >= 0 ? m_pageBook->GetPage(page) : nullptr;
    if (!ValidatePages())
        return;
    if (!TabStopCheck(_("Tandemix")))
        return;
    if (IsValidWindow(pageWindow)) {
        tdxOptions::Get()->m_nLastActiveCfgPage = page;
        SaveAllPages();
        m_optionsChanged = true;
        if (SaveShortcuts() && m_btnApply)
            m_btnApply->Disable();
    } else if (page >= 0 && m_btnApply) {
        m_btnApply->Disable();
    }
    ApplyOptionsOfMainWindow(m_optionsChanged);
    event.Skip();
}

void Configuration::OnCancel(wxCommandEvent& event)
{
    RememberPlace();
    m_timer.Stop();
    event.Skip();
}

void Configuration::OnCloseWindow(wxCloseEvent& event)
{
    RememberPlace();
    m_timer.Stop();
    event.Skip();
}

void Configuration::OnHelp(wxCommandEvent& event) { event.Skip(); }

void Configuration::OnNothing(wxCommandEvent&) {}

void Configuration::OnAnyChange(wxCommandEvent&)
{
    if (m_initialised && IsValidWindow(m_btnApply))
        m_btnApply->Enable();
}

void Configuration::OnSyncCheck(wxCommandEvent&)
{
    if (m_btnApply)
        m_btnApply->Enable();
}

void Configuration::OnDefaultRulesSelected(wxCommandEvent& event) { OnSyncCheck(event); }

void Configuration::OnInitDialog(wxInitDialogEvent&)
{
    if (m_btnApply)
        m_btnApply->Disable();
    ShowTreePane(m_showTree);
}

Configuration* tdxShowPreferences(wxWindow* pMainFrame, tdMDIChildFrame*)
{
    if (!pMainFrame)
        return nullptr;
    Configuration* dialog = nullptr;
    for (wxWindow* child : pMainFrame->GetChildren()) {
        if (auto* found = dynamic_cast<Configuration*>(child)) {
            dialog = found;
            break;
        }
    }
    if (!dialog) {
        dialog = new Configuration(pMainFrame, nullptr, -1, Configuration::ID_DIALOG,
                                   _("Preferences"), wxDefaultPosition, wxSize(400, 300),
                                   wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
        dialog->LoadAllPages();
    } else if (dialog->IsShown()) {
        dialog->Raise();
        return dialog;
    } else {
        dialog->PrepareForShow();
    }
    dialog->ShowModeless();
    return dialog;
}
