// The Key Mapping page: every command with its shortcut under one of five key schemes, the
// capture of a new key in "Press New Key:", Assign, Remove and "&Defaults". Edits live in
// the working copy m_keyMapEntries until OK or Apply writes them to commands.xml.
#include "preferences/Configuration.h"

#include "app/tdxMainWindowLink.h"
#include "commands/tdxCommandMaps.h"
#include "options/tdxOptions.h"
#include "preferences/tdxShortcutStore.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

constexpr long kListStyle = wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL;
// Beside a command's name: the list's margins around a row's text, and its frame.
constexpr int kCommandTextMargin = 12;
constexpr int kCommandListFrame = 6;
constexpr long kInfoStyle = wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP;

wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, const wxString& text, const wxSize& size, int flags,
                       int border)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, size);
    sizer->Add(label, 0, flags, border);
    return label;
}

wxString LabelWithoutMnemonic(const wxString& label)
{
    wxString text = label;
    text.Replace(L"&", wxEmptyString, false);
    return text;
}

int ClampScheme(int scheme) { return scheme >= 0 && scheme < kKeySchemeCount ? scheme : 0; }

// Whether a key comes with a modifier beyond Ctrl, Shift and Alt, or is one: no shortcut of
// the menus can hold Super, Hyper or Meta. The key event does not tell Super and Hyper, the
// toolkit's event does. Where Meta sits on the Alt key, the two come together and count as
// Alt.
bool BeyondCtrlShiftAlt(const wxKeyEvent& event)
{
    if (event.MetaDown() && !event.AltDown())
        return true;
    switch (event.GetRawKeyCode()) {
#ifdef __WXGTK__
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
    case GDK_KEY_Hyper_L:
    case GDK_KEY_Hyper_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return true;
#endif
    default:
        break;
    }
#ifdef __WXGTK__
    GdkModifierType state = GdkModifierType(0);
    if (gtk_get_current_event_state(&state) && (state & (GDK_SUPER_MASK | GDK_HYPER_MASK)))
        return true;
#endif
    return false;
}

} // namespace

void Configuration::CreateKeyMappingPage(wxPanel* page)
{
    wxSizer* pageSizer = page->GetSizer();
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(columns, 1, wxEXPAND | wxALL, 5);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxSizer* column : {left, middle, buttons})
        columns->Add(column, 0, wxEXPAND | wxALL, 5);

    const wxString schemes[] = {_("Gnome Keys"), _("KDE Keys"), _("Windows Keys"), _("Emacs Keys"), _("Mac Keys")};
    m_choiceKeyScheme = m_bindings.Bind(
        new wxChoice(page, 10053, wxDefaultPosition, wxSize(150, -1), kKeySchemeCount, schemes), &tdxOptions::m_nKeyMapMode);
    // The working copy and the list follow the scheme chosen.
    m_bindings.AddStep([this](const tdxOptions&) { LoadKeyMappingPage(); }, {});
    left->Add(m_choiceKeyScheme, 0, wxALL, 5);
    m_listCommands = new wxListCtrl(page, 10048, wxDefaultPosition, wxSize(210, 180), kListStyle);
    left->Add(m_listCommands, 0, wxEXPAND | wxALL, 5);
    AddLabel(page, left, _("Description:"), wxDefaultSize, wxALL, 5);
    m_txtKeyDescription = new wxTextCtrl(page, 10046, wxEmptyString, wxDefaultPosition, wxDefaultSize, kInfoStyle);
    m_txtKeyDescription->Disable();
    left->Add(m_txtKeyDescription, 1, wxEXPAND | wxALL, 5);

    AddLabel(page, middle, wxEmptyString, wxSize(-1, 11), wxEXPAND, 0);
    AddLabel(page, middle, _("Existing Key:"), wxDefaultSize, wxALL, 5);
    // Tall enough for its one row: GTK's rows are higher than 21 pixels.
    m_listExistingKey = new wxListCtrl(page, 10052, wxDefaultPosition, wxSize(180, 30), kListStyle);
    middle->Add(m_listExistingKey, 0, wxEXPAND | wxALL, 5);
    AddLabel(page, middle, wxEmptyString, wxSize(5, -1), wxEXPAND, 0)->Disable();
    AddLabel(page, middle, _("Press New Key:"), wxDefaultSize, wxEXPAND | wxALL, 4);
    m_txtNewKey = new wxTextCtrl(page, 10116, wxEmptyString);
    m_txtNewKey->Disable();
    middle->Add(m_txtNewKey, 0, wxEXPAND | wxALL, 5);
    AddLabel(page, middle, wxEmptyString, wxSize(-1, 72), wxEXPAND | wxALL, 5)->Disable();
    AddLabel(page, middle, _("Current Assignment:"), wxDefaultSize, wxALL, 5);
    m_txtCurrentAssignment = new wxTextCtrl(page, 10047, wxEmptyString, wxDefaultPosition, wxDefaultSize, kInfoStyle);
    m_txtCurrentAssignment->Disable();
    middle->Add(m_txtCurrentAssignment, 1, wxEXPAND | wxALL, 5);

    buttons->Add(5, 25, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_btnKeyDefaults = new wxButton(page, 10120, _("&Defaults"));
    buttons->Add(m_btnKeyDefaults, 0, wxEXPAND | wxALL, 5);
    m_btnRemoveKey = new wxButton(page, 10119, _("&Remove"));
    m_btnRemoveKey->Disable();
    buttons->Add(m_btnRemoveKey, 0, wxEXPAND | wxALL, 5);
    m_btnAssignKey = new wxButton(page, 10118, _("A&ssign"));
    m_btnAssignKey->Disable();
    buttons->Add(m_btnAssignKey, 0, wxEXPAND | wxALL, 5);

    m_chkTabMovesFocus = new wxCheckBox(page, 10121, _("TAB Key moves focus from \"New Key\" entry"));
    pageSizer->Add(m_chkTabMovesFocus, 0, wxALL, 5);

    // The rows' two fonts: the list's at 10 points, bold for a command with a shortcut.
    m_fontKeyRow = m_listCommands->GetFont();
    m_fontKeyRow.SetPointSize(10);
    m_fontKeyRow.SetWeight(wxFONTWEIGHT_NORMAL);
    m_fontKeyRowBold = m_fontKeyRow.Bold();
    m_listCommands->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitCommandColumn();
    });
    m_listCommands->InsertColumn(0, _("Commands"));
    m_listCommands->InsertColumn(1, _("Group"), wxLIST_FORMAT_LEFT, 0);
    m_listExistingKey->InsertColumn(0, _("Shortcut Keys"), wxLIST_FORMAT_LEFT, 180);
    m_txtNewKey->Bind(wxEVT_CHAR_HOOK, &Configuration::OnNewKeyCharHook, this);
    m_txtNewKey->Bind(wxEVT_KEY_DOWN, &Configuration::OnNewKeyDown, this);
    m_txtNewKey->Bind(wxEVT_KEY_UP, &Configuration::OnNewKeyUp, this);
}

int Configuration::KeyScheme() const
{
    if (m_firstKeyFill || !m_choiceKeyScheme)
        return tdxOptions::Get()->KeySchemeInForce();
    return ClampScheme(m_choiceKeyScheme->GetSelection());
}

namespace {

// The shortcuts in force: the main window's command map, or the command file's without one.
tdxKeyMap KeyMapInForce()
{
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    if (const tdxCommandMaps* maps = link ? link->GetMenuCommandMaps() : nullptr)
        return tdxBuildKeyMap(*maps);
    tdxCommandMaps maps;
    maps.LoadCommands();
    return tdxBuildKeyMap(maps);
}

} // namespace

void Configuration::InitKeyMapping() { m_keyMapEntries = KeyMapInForce(); }

void Configuration::FillCommandList()
{
    const int scheme = KeyScheme();
    m_listCommands->Freeze();
    m_listCommands->DeleteAllItems();
    long row = 0;
    int widest = 0;
    for (const stKeyRow& keyRow : tdxKeyRows(m_keyMapEntries, scheme)) {
        m_listCommands->InsertItem(row, keyRow.m_strName);
        m_listCommands->SetItemData(row, long(keyRow.m_nEntry));
        SetCommandRowFont(keyRow.m_bBold, row);
        m_listCommands->SetItem(row, 1, keyRow.m_strMenu);
        int width = 0, height = 0;
        m_listCommands->GetTextExtent(keyRow.m_strName, &width, &height, nullptr, nullptr, &m_fontKeyRowBold);
        widest = std::max(widest, width);
        ++row;
    }
    // Every name whole beside the scroll bar: the column as wide as the widest name in bold
    // (a row turns bold when it is given a shortcut), the list as wide as the column and its
    // bar.
    m_nCommandColumn = widest + kCommandTextMargin;
    FitCommandColumn();
    const int list = m_nCommandColumn + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_listCommands) + kCommandListFrame;
    if (m_listCommands->GetMinSize().x < list) {
        m_listCommands->SetMinSize(wxSize(list, m_listCommands->GetMinSize().y));
        m_listCommands->GetParent()->Layout();
    }
    m_listCommands->Thaw();
    m_keyListScheme = scheme;
}

void Configuration::FitCommandColumn()
{
    // The names' column fills the rows' width: the menu's column (hidden, no width) then
    // stands past the rows' end, where nothing of its text shows.
    const int column = std::max(m_nCommandColumn, m_listCommands->GetClientSize().x);
    if (m_listCommands->GetColumnWidth(0) != column)
        m_listCommands->SetColumnWidth(0, column);
}

void Configuration::SelectFirstCommand()
{
    if (m_listCommands->GetItemCount() == 0)
        return;
    m_listCommands->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_listCommands->EnsureVisible(0);
    // The selection may raise no event when it is set by the program.
    ShowCommandKeys();
    if (IsValidWindow(m_btnApply))
        m_btnApply->Enable();
}

void Configuration::LoadKeyMappingPage()
{
    // Every load starts from what is in force, no edit pending. The list is filled again
    // only when it shows something else: right after the dialog was made, or when nothing
    // changed since the last showing, it already shows the shortcuts in force.
    m_keyScheme = KeyScheme();
    m_shortcutsChanged = false;
    m_keysReset = false;
    tdxKeyMap inForce = KeyMapInForce();
    if (inForce != m_keyMapEntries || m_keyListScheme != m_keyScheme) {
        m_keyMapEntries = std::move(inForce);
        FillCommandList();
    }
    m_listExistingKey->DeleteAllItems();
    SelectFirstCommand();
}

void Configuration::SetCommandRowFont(bool bold, long row)
{
    m_listCommands->SetItemFont(row, bold ? m_fontKeyRowBold : m_fontKeyRow);
}

long Configuration::FindCommandRow(int entry) const
{
    return entry < 0 ? -1 : m_listCommands->FindItem(-1, wxUIntPtr(entry));
}

int Configuration::SelectedEntry(long* row) const
{
    const long selected = m_listCommands->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row)
        *row = selected;
    if (selected < 0)
        return -1;
    const long entry = long(m_listCommands->GetItemData(selected));
    return entry >= 0 && size_t(entry) < m_keyMapEntries.size() ? int(entry) : -1;
}

void Configuration::ShowExistingKey(const wxString& key)
{
    m_listExistingKey->DeleteAllItems();
    if (!key.empty())
        m_listExistingKey->InsertItem(0, key);
}

void Configuration::ShowCommandKeys()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    m_listExistingKey->DeleteAllItems();
    m_btnRemoveKey->Disable();
    m_txtNewKey->Enable();
    m_txtNewKey->ChangeValue(wxEmptyString);
    m_btnAssignKey->Disable();
    const stKeyMapEntry& command = m_keyMapEntries[size_t(entry)];
    m_txtKeyDescription->ChangeValue(command.m_strHelp);
    ShowExistingKey(command.EffectiveKey(KeyScheme()));
}

void Configuration::OnCommandSelected(wxListEvent& event)
{
    if (IsValidWindow(m_btnApply))
        m_btnApply->Enable();
    ShowCommandKeys();
    event.Skip();
}

void Configuration::OnExistingKeySelected(wxListEvent& event)
{
    m_btnRemoveKey->Enable();
    event.Skip();
}

void Configuration::OnKeySchemeChanged(wxCommandEvent& event)
{
    const int scheme = m_choiceKeyScheme->GetSelection();
    if (scheme != m_keyScheme) {
        m_keyScheme = scheme;
        m_listExistingKey->DeleteAllItems();
        FillCommandList();
        SelectFirstCommand();
    }
    event.Skip();
}

int Configuration::FindKeyOwner(const wxString& key)
{
    const int owner = tdxFindKeyOwner(m_keyMapEntries, KeyScheme(), key);
    // No owner clears the box, so it never names the owner of an earlier key.
    m_txtCurrentAssignment->ChangeValue(
        owner >= 0 ? LabelWithoutMnemonic(m_keyMapEntries[size_t(owner)].m_strLabel) : wxString());
    return owner;
}

void Configuration::ShowKeyOwner(wxString& key)
{
    key = tdxCompactKey(key);
    if (key.empty())
        return;
    FindKeyOwner(key);
    m_txtCurrentAssignment->Disable();
}

bool Configuration::AssignKeyToCommand(const wxString& key)
{
    long row = -1;
    const int entry = SelectedEntry(&row);
    if (entry < 0)
        return false;
    stKeyMapEntry& command = m_keyMapEntries[size_t(entry)];
    const int scheme = KeyScheme();
    const bool fieldEmpty = tdxCompactKey(m_txtNewKey->GetValue()).empty();
    command.m_strCustom = tdxSetSchemeKey(scheme, command.m_strCustom, key, fieldEmpty);
    SetCommandRowFont(command.HasShortcut(scheme), row);
    return true;
}

void Configuration::RemoveKeyFromCommand(int entry, long row)
{
    if (entry < 0 || size_t(entry) >= m_keyMapEntries.size())
        return;
    stKeyMapEntry& command = m_keyMapEntries[size_t(entry)];
    const int scheme = KeyScheme();
    command.m_strCustom = tdxSetSchemeKey(scheme, command.m_strCustom, kNoShortcut);
    if (row >= 0)
        SetCommandRowFont(command.HasShortcut(scheme), row);
}

void Configuration::OnAssignKey(wxCommandEvent& event)
{
    long row = -1;
    const int entry = SelectedEntry(&row);
    const wxString key = tdxCompactKey(m_txtNewKey->GetValue());
    if (entry < 0 || !tdxIsUsableKey(key))
        return;
    const int owner = FindKeyOwner(key);
    if (owner == entry)
        return;
    if (owner >= 0) {
        // Closing the question counts as No.
        const int answer = tdxPrefsMessage(_("Do you want to add this and delete the existing assignment?"),
                                           _("Key assignment already exists"), wxYES_NO | wxICON_QUESTION);
        if (answer != wxYES)
            return;
        RemoveKeyFromCommand(owner, FindCommandRow(owner));
    }
    if (AssignKeyToCommand(key))
        m_shortcutsChanged = true;
    ShowExistingKey(key);
    if (IsValidWindow(m_btnApply))
        m_btnApply->Enable();
    m_txtNewKey->Clear();
    DisableKeyButton(m_btnAssignKey);
    event.Skip();
}

void Configuration::DisableKeyButton(wxButton* button)
{
    // The keyboard goes on from the list, where the next command is picked.
    if (wxWindow::FindFocus() == button)
        m_listCommands->SetFocus();
    button->Disable();
}

void Configuration::OnRemoveKey(wxCommandEvent& event)
{
    long row = -1;
    const int entry = SelectedEntry(&row);
    if (entry < 0 || m_listExistingKey->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) < 0)
        return;
    // The selected command's own slot: the key shown is the one it holds.
    RemoveKeyFromCommand(entry, row);
    m_listExistingKey->DeleteAllItems();
    m_shortcutsChanged = true;
    DisableKeyButton(m_btnRemoveKey);
    // A removal is an edit: OK stores only while Apply is enabled.
    if (IsValidWindow(m_btnApply))
        m_btnApply->Enable();
    event.Skip();
}

void Configuration::OnTabMovesFocus(wxCommandEvent& event)
{
    m_txtNewKey->SetWindowStyle(m_chkTabMovesFocus->GetValue() ? 0 : wxWANTS_CHARS);
    event.Skip();
}

void Configuration::OnRestoreKeyDefaults(wxCommandEvent& event)
{
    const int answer = tdxPrefsMessage(
        _("This will reset the keyboard configuration.\nAll keyboard configurations will be lost-continue?"),
        _("Restore Keyboard configuration"), wxYES_NO | wxICON_QUESTION);
    if (answer != wxYES) {
        event.Skip();
        return;
    }
    const int scheme = KeyScheme();
    m_keysReset = true;
    m_btnRemoveKey->Disable();
    m_txtNewKey->Enable();
    m_listExistingKey->DeleteAllItems();
    for (stKeyMapEntry& command : m_keyMapEntries)
        command.m_strCustom = tdxSetSchemeKey(scheme, command.m_strCustom, wxString());
    FillCommandList();
    SelectFirstCommand();
    event.Skip();
}

void Configuration::OnNewKeyCharHook(wxKeyEvent& event)
{
    // The dialog's char hook would take Escape as Cancel and Enter as OK, closing the
    // dialog on a key the user meant to capture. Only TAB passes on while it is to move
    // the focus; the key-down handler then lets GTK move it.
    if (m_chkTabMovesFocus->GetValue() && event.GetKeyCode() == WXK_TAB) {
        event.Skip();
        return;
    }
    OnNewKeyDown(event);
}

void Configuration::OnNewKeyDown(wxKeyEvent& event)
{
    // Meta alone is refused below; with Alt it is the Alt key.
    const int mask = (event.AltDown() ? KEYMOD_ALT : 0) | (event.ControlDown() ? KEYMOD_CTRL : 0)
        | (event.ShiftDown() ? KEYMOD_SHIFT : 0);
    const int code = event.GetKeyCode();
    const wxString name = tdxKeyName(code);
    if (m_chkTabMovesFocus->GetValue() && name.Contains(L"TAB") && !BeyondCtrlShiftAlt(event)) {
        if (const wxString prefix = tdxKeyPrefix(mask, code); !prefix.empty())
            m_txtNewKey->SetValue(prefix);
        event.Skip();
        return;
    }
    // A key the menus cannot take is refused whole, the field left empty: not a part of it
    // shown as if it were the key (Super+A as "A"), nor a name no shortcut can hold (an
    // accented letter, a keypad digit).
    const auto refuse = [this] {
        m_txtNewKey->ChangeValue(wxEmptyString);
        m_txtCurrentAssignment->ChangeValue(wxEmptyString);
        m_btnAssignKey->Disable();
    };
    if (BeyondCtrlShiftAlt(event)) {
        refuse();
        return;
    }
    const wxString prefix = tdxKeyPrefix(mask, code);
    if (!prefix.empty())
        m_txtNewKey->SetValue(prefix);
    if (mask != 0) {
        if (!tdxIsModifierKey(code)) {
            m_txtNewKey->ChangeValue(m_txtNewKey->GetValue() + name);
            m_txtNewKey->MarkDirty();
        }
    } else if (code == WXK_DELETE || code == WXK_BACK) {
        m_txtNewKey->Clear();
    } else {
        m_txtNewKey->ChangeValue(name);
        m_txtNewKey->MarkDirty();
    }
    wxString text = m_txtNewKey->GetValue();
    if (!tdxIsModifierKey(code) && !text.empty() && !tdxIsUsableKey(tdxCompactKey(text))) {
        refuse();
        return;
    }
    ShowKeyOwner(text);
}

void Configuration::OnNewKeyUp(wxKeyEvent& event)
{
    wxString text = m_txtNewKey->GetValue();
    text.Trim(true).Trim(false);
    if (tdxIsModifierKey(event.GetKeyCode()) && text.EndsWith(L"+")) {
        m_txtNewKey->Clear();
        text.clear();
    }
    // Assign only for a key the menus can take.
    if (event.GetId() == m_txtNewKey->GetId())
        m_btnAssignKey->Enable(tdxIsUsableKey(tdxCompactKey(text)));
}

bool Configuration::SaveShortcuts()
{
    if (!m_shortcutsChanged && !m_keysReset)
        return true;
    wxString why, path;
    const tdxShortcutWrite result = tdxWriteShortcuts(m_keyMapEntries, KeyScheme(), wxString(), &why, &path);
    if (result == tdxShortcutWrite::UNREADABLE || result == tdxShortcutWrite::WRITE_FAILED) {
        // The file and why, as the command layer tells its own write errors. GTK shows no
        // title for the library's default caption "Message".
        tdxPrefsMessage(_("Error in writing XML !!!") + "\n\n" + path + (why.empty() ? wxString() : ": " + why),
                        _("Tandemix"), wxOK | wxICON_INFORMATION);
        return false;
    }
    m_shortcutsChanged = false;
    m_keysReset = false;
    return true;
}
