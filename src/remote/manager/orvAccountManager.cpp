/*
 * Builds and runs the dialog in which the user edits remote accounts. The dialog works on its own
 * copy of the account list; the pages show one account at a time, the one whose id is in
 * m_currentAccountId. Choosing another row first writes the pages back into the copy, then loads
 * the new account through stAccountFields. User edits turn on the Apply button, while
 * m_bTrackChanges holds that back during loads. OK and Apply save the shown account and send the
 * whole list to the manager as an event; Cancel empties the copy, so its edits are dropped.
 */
#include "remote/manager/orvAccountManager.h"

#include "options/tdxSystem.h"
#include "remote/engine/net/orvNetEvents.h"
#include "remote/engine/orvAccount.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gbsizer.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
// After the header above, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

// Lets wxWidgets create the dialog by class name. That route uses the default constructor, so an
// object made that way has no window or accounts until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(NetAccountManager, orvDialog);

namespace {

// Margin in pixels that the sizers here put around their items, so that the pages line up with one
// another.
constexpr int kBorder = 5;
// Lower limit in pixels for the "..." buttons; AddPathRow raises it where the theme's button is
// wider.
constexpr int kBrowseWidth = 30;

// `shown` should be one of `items`: with no match the choice starts with nothing selected, and
// GetStringSelection then returns an empty string, which ReadFields would take as the field's
// value.
wxChoice* MakeChoice(wxWindow* parent, int id, const wxArrayString& items, const wxString& shown)
{
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
    choice->SetStringSelection(shown);
    return choice;
}

// Selects the item that equals `text`, case included. A text that no item has leaves the present
// selection alone, which keeps the promise made for LoadAccountFields that an unknown protocol or
// type changes nothing. SetSelection sends no wxEVT_CHOICE, so OnProtocolChanged does not run from
// here.
void SelectText(wxChoice* choice, const wxString& text)
{
    const int index = choice->FindString(text, true);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
}

// A label above its field, the field stretched.
wxTextCtrl* AddLabelled(wxWindow* parent, wxSizer* sizer, const wxString& label, int id,
                        const wxString& value = wxString(), long style = 0)
{
    // `parent` owns the two windows and `sizer` merely places them. For a group with a frame the
    // caller passes the static box as parent and the box's sizer as `sizer`; the two have to
    // belong together.
    sizer->Add(new wxStaticText(parent, wxID_STATIC, label), 0, wxALL, kBorder);
    auto* text = new wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize, style);
    sizer->Add(text, 0, wxEXPAND | wxALL, kBorder);
    return text;
}

// The name the toolkit's chooser ended on, as its bytes name it: the library's GetPath gives
// no text for a name in bytes that are no UTF-8 ("caf\xE9"). Empty when it names nothing on
// this computer; `bytesKept` false when the program's file-name conversion cannot carry
// those bytes there and back.
wxString ChosenName(wxWindow& dialog, const wxString& libraryPath, bool& bytesKept)
{
    // Starts true so that an empty result can be told apart by the caller: empty with true means
    // that the chooser gave no local file, empty with false means that the name did not survive
    // the conversion.
    bytesKept = true;
    GtkWidget* widget = dialog.GetHandle();
    // A dialog that is not a GTK chooser widget has no byte name to ask for, so the library's own
    // path is the best answer there.
    if (!widget || !GTK_IS_FILE_CHOOSER(widget))
        return libraryPath;
    // GTK hands over a newly allocated string here, which has to be released with g_free; null
    // means that the choice has no local file name.
    gchar* bytes = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
    if (!bytes)
        return wxString();
    // The name is turned into text and back, and has to give the same bytes. Text that came back
    // different would be stored as a path to some other file, or to none. The comparison still
    // reads `bytes`, so g_free has to stay below it.
    const wxString name = FileNameFromBytes(bytes);
    bytesKept = !name.empty() && FileNameBytes(name) == bytes;
    g_free(bytes);
    return bytesKept ? name : wxString();
}

// A path text with its "..." button in one row.
wxTextCtrl* AddPathRow(wxWindow* parent, wxSizer* sizer, int textId, int buttonId,
                       wxButton** button = nullptr)
{
    // The text has proportion 1 and takes the width that the button leaves. Both windows are
    // children of `parent`, which is the static box on the SSH and SSL pages and the panel itself
    // on the Advanced page.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxTextCtrl(parent, textId);
    row->Add(text, 1, wxALL, kBorder);
    // 30 pixels wide, or what the theme needs for "..." when that is more.
    auto* browse = new wxButton(parent, buttonId, "...", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    // With a best width of 24 the button gets 30, with 42 it gets 42. The -1 leaves the height to
    // the control's own best size.
    browse->SetMinSize(wxSize(std::max(kBrowseWidth, browse->GetBestSize().x), -1));
    row->Add(browse, 0, wxALL, kBorder);
    sizer->Add(row, 0, wxEXPAND);
    // Callers that need to keep the button pass an address for it; the others leave the default
    // null and reach the button by its id in OnChoosePath.
    if (button)
        *button = browse;
    return text;
}

// A right-aligned label and its text in a two-column grid.
wxTextCtrl* AddGridRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, int id,
                       const wxString& value)
{
    // Adds two cells, so the grid has to have two columns and be at the start of a row when this
    // is called; otherwise the labels and texts of the following rows change places.
    grid->Add(new wxStaticText(parent, wxID_STATIC, label), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    auto* text = new wxTextCtrl(parent, id, value);
    grid->Add(text, 0, wxALL, kBorder);
    return text;
}

// Gives the panel its vertical sizer at once, because the page builders fetch it with GetSizer and
// add to it without a check. `id` and `parent` matter to wxWidgets alone; the page still has to be
// added to its book by the caller.
wxPanel* NewPage(wxWindow* parent, int id, long style = wxTAB_TRAVERSAL)
{
    auto* panel = new wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, style);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    return panel;
}

} // namespace

// Init has to come before Create: it sets the control pointers and m_pManager to null, and run
// afterwards it would wipe out what Create stored. An empty title is replaced by the translated
// default one.
NetAccountManager::NetAccountManager(wxEvtHandler* manager, const orv::AccountList& accounts,
                                     wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    Init();
    Create(manager, accounts, parent, id, title.empty() ? _("Account Manager") : title, pos, size,
           style);
}

// Destroying m_pOthersOff turns the program's other windows on again, so a dialog that is
// destroyed while still shown does not leave them disabled.
NetAccountManager::~NetAccountManager() = default;

bool NetAccountManager::Show(bool show)
{
    // Modal to the program's other windows while it is shown, their menus included, as a
    // modal run makes it; it runs no loop of its own, so whoever showed it goes on. Marked
    // modal, it keeps the keyboard when the user clicks the window below it.
    if (!show)
        m_pOthersOff.reset();
    else if (!m_pOthersOff)
        m_pOthersOff = std::make_unique<wxWindowDisabler>(this);
    // The window exists once Create has run; before that there is nothing to mark. On hiding, the
    // other windows have already been turned on above, so one of them can take the keyboard when
    // this one goes away.
    if (GtkWidget* widget = GetHandle())
        gtk_window_set_modal(GTK_WINDOW(widget), show);
    return orvDialog::Show(show);
}

// Puts the members into the state they have before any window exists. m_bInitialized stays false
// until OnInitDialog has filled the pages, which keeps Apply off during that first fill whatever
// the controls send.
void NetAccountManager::Init()
{
    m_lbAccounts = nullptr;
    m_btnAddAccount = m_btnRemoveAccount = nullptr;
    m_nbPages = nullptr;
    m_pnlGeneral = m_pnlProtocol = m_pnlConnection = m_pnlParsing = m_pnlSsh = m_pnlSsl =
        m_pnlAdvanced = m_pnlProxy = nullptr;
    m_txtAccountName = m_txtServerAddress = m_txtPort = m_txtUserName = m_txtPassword = nullptr;
    m_chProtocol = m_chServerType = m_chProxyType = nullptr;
    m_cbSavePassword = m_cbNoPassword = m_cbCachePassword = nullptr;
    m_cbkProtocolPages = nullptr;
    m_rbTransferAscii = m_rbTransferBinary = m_rbCwdSingle = m_rbCwdMultiple = nullptr;
    m_cbUseMdtm = m_cbPassive = m_cbOverridePassive = nullptr;
    m_txtConnectionLimit = m_txtListFilter = m_txtLeadingChar = m_txtSeparatorChar = nullptr;
    m_txtNameIndex = m_txtSizeIndex = m_txtDateIndex = nullptr;
    m_rbFilterRemote = m_rbFilterLocal = nullptr;
    m_rbSshPassword = m_rbSshPublicKey = m_rbSshPasswordPublicKey = nullptr;
    m_cbSshKeyPassphrase = m_cbSshCompression = nullptr;
    m_txtSshPrivateKeyPath = m_txtSshPublicKeyPath = nullptr;
    m_sldSshCompressionLevel = nullptr;
    m_rbSslPassword = m_rbSslCertificate = m_rbSslPasswordCertificate = nullptr;
    m_cbSslCertPassphrase = nullptr;
    m_txtSslCertificatePath = nullptr;
    m_txtSessionName = m_txtSendAfterLogin = m_txtUserAccount = m_txtInitialDirectory =
        m_txtLocalRoot = nullptr;
    m_btnBrowseLocalRoot = nullptr;
    m_cbUseProxy = nullptr;
    m_txtProxyServer = m_txtProxyPort = m_txtProxyUser = m_txtProxyPassword = nullptr;
    m_btnOk = m_btnCancel = m_btnApply = nullptr;
    m_bInitialized = false;
    m_bTrackChanges = true;
    m_pManager = nullptr;
    m_initialAccountName.clear();
}

// Makes the dialog in a fixed order: data, window, controls, sizes, events. It returns false when
// the window cannot be made, and then no control pointer is set. `manager` is kept as a plain
// pointer and not owned, so it has to outlive the dialog or at least its last Apply; null is
// allowed and means that nobody is told.
bool NetAccountManager::Create(wxEvtHandler* manager, const orv::AccountList& accounts,
                               wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
{
    // The dialog edits this object and not the caller's list. The manager gets the edited list
    // from ApplyChanges.
    m_pAccounts = std::make_unique<orv::AccountList>(accounts);
    m_pManager = manager;
    // The handlers here end with Skip, so their command events would go on to the parent window's
    // handlers. This style stops them at the dialog, where ids such as wxID_OK mean something else
    // than in the parent.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, pos, size, style, "dialog"))
        return false;
    CreateControls();
    // Built with every protocol page in the books: the largest they can need. Each account
    // shows only some of them, and the notebook keeps this size instead of moving with
    // the pages of the account selected.
    m_cbkProtocolPages->SetMinSize(m_cbkProtocolPages->GetBestSize());
    // Comes after the choice book's minimum, because the notebook's best size is worked out from
    // the pages inside it. SetSizeHints then reads both minimums to fit the dialog and to set its
    // smallest size.
    m_nbPages->SetMinSize(m_nbPages->GetBestSize());
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Connected last: the handlers use the controls, among them m_btnApply, and whatever the
    // controls send while they are built reaches no handler.
    BindEvents();
    return true;
}

// Lays out the account list on the left and the notebook on the right, in a width ratio of 1 to 3,
// with the buttons below. The three page panels are made before the Build methods run, since those
// start from the panel members and their sizers.
void NetAccountManager::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND | wxALL, kBorder);

    auto* left = new wxBoxSizer(wxVERTICAL);
    row->Add(left, 1, wxEXPAND | wxALL, kBorder);
    // Sorted by the list itself, so a row number says nothing about the order in which accounts
    // were added. Code that adds a row has to use the index that Append returns, and the account's
    // id travels with the row as client data.
    m_lbAccounts = new wxListBox(this, IdAccountList, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxLB_SORT | wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB |
                                     wxBORDER_THEME);
    left->Add(m_lbAccounts, 1, wxEXPAND | wxALL, kBorder);
    m_btnAddAccount = new wxButton(this, IdAddAccount, _("Add Account"));
    left->Add(m_btnAddAccount, 0, wxEXPAND | wxALL, kBorder);
    m_btnRemoveAccount = new wxButton(this, IdRemoveAccount, _("Remove Account"));
    left->Add(m_btnRemoveAccount, 0, wxEXPAND | wxALL, kBorder);

    auto* right = new wxBoxSizer(wxVERTICAL);
    row->Add(right, 3, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // The Tab key goes through sibling windows in the order they are made, so the notebook comes
    // before the buttons although its pages are filled later.
    m_nbPages = new wxNotebook(this, 10004);
    right->Add(m_nbPages, 3, wxEXPAND | wxALL, kBorder);

    auto* buttons = new wxStdDialogButtonSizer;
    m_btnOk = new wxButton(this, wxID_OK, _("&OK"));
    m_btnCancel = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    m_btnApply = new wxButton(this, wxID_APPLY, _("&Apply"));
    // Off until SetChanged sees an edit. OnOK reads this state as the sign that there is something
    // to hand over, so the button is more than decoration.
    m_btnApply->Disable();
    buttons->AddButton(m_btnOk);
    buttons->AddButton(m_btnCancel);
    buttons->AddButton(m_btnApply);
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    // Realize puts the buttons into the platform's usual order and has to follow the last
    // AddButton; without it they are not laid out.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);

    m_pnlGeneral = NewPage(m_nbPages, 10007);
    m_nbPages->AddPage(m_pnlGeneral, _("General"), false);
    m_pnlProtocol = NewPage(m_nbPages, 10008);
    m_nbPages->AddPage(m_pnlProtocol, _("Protocol"), false);
    m_pnlProxy = NewPage(m_nbPages, 10009);
    m_nbPages->AddPage(m_pnlProxy, _("Proxy"), false);
    BuildGeneralPage();
    BuildProtocolPage();
    BuildProxyPage();
}

// Fills the General page. The starting values set here have to agree with the initial values in
// stAccountFields, which is described as the state the controls are built with: FTP, port 21, save
// and cache password on.
void NetAccountManager::BuildGeneralPage()
{
    wxPanel* page = m_pnlGeneral;
    wxSizer* sizer = page->GetSizer();
    m_txtAccountName = AddLabelled(page, sizer, _("Account Name:"), 10012);
    sizer->Add(new wxStaticText(page, wxID_STATIC, _("Protocol:")), 0, wxALL, kBorder);
    m_chProtocol = MakeChoice(page, IdProtocol, orv::AccountProtocolItems(), "FTP");
    sizer->Add(m_chProtocol, 0, wxEXPAND | wxALL, kBorder);

    // The grid fills row by row: the two labels make the first row and the two fields the second.
    // Column 0 takes the spare width, so the host name grows and the port keeps its size.
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(0);
    grid->Add(new wxStaticText(page, wxID_STATIC, _("Server Hostname:")), 0, wxALL, kBorder);
    grid->Add(new wxStaticText(page, wxID_STATIC, _("Port:")), 0, wxALL, kBorder);
    m_txtServerAddress = new wxTextCtrl(page, 10014);
    grid->Add(m_txtServerAddress, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_txtPort = new wxTextCtrl(page, 10074, "21");
    grid->Add(m_txtPort, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    sizer->Add(grid, 0, wxEXPAND);

    m_txtUserName = AddLabelled(page, sizer, _("Username:"), 10014);
    m_txtPassword = AddLabelled(page, sizer, _("Password:"), 10015, wxString(), wxTE_PASSWORD);
    auto* boxes = new wxGridBagSizer(0, 0);
    m_cbSavePassword = new wxCheckBox(page, 10017, _("Save Password"));
    m_cbSavePassword->SetValue(true);
    m_cbNoPassword = new wxCheckBox(page, 10018, _("No Password"));
    m_cbCachePassword = new wxCheckBox(page, 10056, _("Cache Password"));
    m_cbCachePassword->SetValue(true);
    boxes->Add(m_cbSavePassword, wxGBPosition(0, 0), wxDefaultSpan, wxALL, kBorder);
    boxes->Add(m_cbNoPassword, wxGBPosition(0, 1), wxDefaultSpan, wxALL, kBorder);
    // Spans both columns, so that its longer label does not widen the column of the box above it.
    boxes->Add(m_cbCachePassword, wxGBPosition(1, 0), wxGBSpan(1, 2), wxALL, kBorder);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(boxes);
    sizer->Add(line, 0, wxALL, kBorder);
}

// Fills the Protocol page: the server type above a choice book with five panels. All five are
// built and added here, whatever the protocol, because Create measures the book with them in
// place; UpdateProtocolPages later picks those the protocol needs. The panels live as long as the
// book, so the control pointers stay valid while a page is not shown.
void NetAccountManager::BuildProtocolPage()
{
    wxPanel* page = m_pnlProtocol;
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(page, wxID_STATIC, _("Server Type:")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_chServerType = MakeChoice(page, IdServerType, orv::AccountServerTypeItems(), "Auto");
    grid->Add(m_chServerType, 0, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(grid, 0, wxEXPAND);
    m_cbkProtocolPages = new wxChoicebook(page, 10024);
    page->GetSizer()->Add(m_cbkProtocolPages, 1, wxEXPAND | wxALL, kBorder);

    const long sunken = wxTAB_TRAVERSAL | wxSUNKEN_BORDER;
    m_pnlConnection = NewPage(m_cbkProtocolPages, 10019, sunken);
    m_pnlParsing = NewPage(m_cbkProtocolPages, 10020, sunken);
    m_pnlSsh = NewPage(m_cbkProtocolPages, 10010);
    m_pnlSsl = NewPage(m_cbkProtocolPages, 10076, sunken);
    m_pnlAdvanced = NewPage(m_cbkProtocolPages, 10027, sunken);
    m_cbkProtocolPages->AddPage(m_pnlConnection, _("Connection"), false);
    m_cbkProtocolPages->AddPage(m_pnlParsing, _("Parsing and Filtering"), false);
    m_cbkProtocolPages->AddPage(m_pnlSsh, _("SSH"), false);
    m_cbkProtocolPages->AddPage(m_pnlSsl, _("SSL"), false);
    m_cbkProtocolPages->AddPage(m_pnlAdvanced, _("Advanced"), false);

    // Connection.
    {
        wxPanel* p = m_pnlConnection;
        wxSizer* s = p->GetSizer();
        auto* transfer = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Default Transfer Type"));
        // wxRB_GROUP starts a new group, and the radio buttons made after it under the same parent
        // join it until the next one with that style. A new button of this choice has to be made
        // after this one and without the style.
        m_rbTransferAscii = new wxRadioButton(transfer->GetStaticBox(), 10033, _("ASCII (7-bit)"),
                                              wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_rbTransferBinary = new wxRadioButton(transfer->GetStaticBox(), 10034, _("Binary"));
        m_rbTransferBinary->SetValue(true);
        transfer->Add(m_rbTransferAscii, 1, wxALL, kBorder);
        transfer->Add(m_rbTransferBinary, 1, wxALL, kBorder);
        s->Add(transfer, 0, wxEXPAND | wxALL, kBorder);
        m_cbUseMdtm = new wxCheckBox(p, 10021, _("Use MDTM and SIZE (Will decrease FTP performance)"));
        m_cbPassive = new wxCheckBox(p, 10022, _("Passive Transfers"));
        m_cbPassive->SetValue(true);
        m_cbOverridePassive = new wxCheckBox(p, 10023, _("Do not use IP address returned by server"));
        for (wxCheckBox* box : {m_cbUseMdtm, m_cbPassive, m_cbOverridePassive})
            s->Add(box, 0, wxALL, kBorder);
        auto* grid = new wxFlexGridSizer(2, 0, 0);
        m_txtConnectionLimit = AddGridRow(p, grid, _("Connection Limit:"), 10025, "4");
        s->Add(grid, 0, wxALL, kBorder);
        // The static box is the parent of its radio buttons, which keeps this group apart from the
        // transfer type above.
        auto* cwd = new wxStaticBoxSizer(wxHORIZONTAL, p, _("CWD Method"));
        m_rbCwdSingle = new wxRadioButton(cwd->GetStaticBox(), 10104, _("Single"), wxDefaultPosition,
                                          wxDefaultSize, wxRB_GROUP);
        m_rbCwdMultiple = new wxRadioButton(cwd->GetStaticBox(), 10105, _("Multiple"));
        m_rbCwdMultiple->SetValue(true);
        cwd->Add(m_rbCwdSingle, 1, wxALL, kBorder);
        cwd->Add(m_rbCwdMultiple, 1, wxALL, kBorder);
        s->Add(cwd, 0, wxEXPAND | wxALL, kBorder);
    }
    // Parsing and filtering.
    {
        wxPanel* p = m_pnlParsing;
        wxSizer* s = p->GetSizer();
        auto* filtering = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Filtering"));
        wxWindow* box = filtering->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, 0, 0);
        m_rbFilterRemote = new wxRadioButton(box, 10035, _("Remote - Use LIST command"),
                                             wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        grid->Add(m_rbFilterRemote, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        auto* filter = new wxBoxSizer(wxHORIZONTAL);
        filter->Add(new wxStaticText(box, wxID_STATIC, _("Default LIST Filter:")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        m_txtListFilter = new wxTextCtrl(box, 10036);
        filter->Add(m_txtListFilter, 1, wxALL, kBorder);
        grid->Add(filter, 0, wxEXPAND);
        // Belongs to the group begun by the Remote button, although a label and a text were made
        // in between; they do not end a group.
        m_rbFilterLocal = new wxRadioButton(box, 10053, _("Local - Perl regular expressions"));
        grid->Add(m_rbFilterLocal, 0, wxALL, kBorder);
        // An empty cell that completes the second row of the two-column grid, under the LIST
        // filter.
        grid->Add(5, 5);
        m_rbFilterRemote->SetValue(true);
        filtering->Add(grid, 1, wxEXPAND);
        s->Add(filtering, 0, wxEXPAND | wxALL, kBorder);

        auto* parsing = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Parsing"));
        box = parsing->GetStaticBox();
        auto* first = new wxFlexGridSizer(2, 0, 0);
        m_txtLeadingChar = AddGridRow(box, first, _("Leading Character:"), 10028, "/");
        m_txtSeparatorChar = AddGridRow(box, first, _("Separator:"), 10029, "/");
        auto* second = new wxFlexGridSizer(2, 0, 0);
        m_txtNameIndex = AddGridRow(box, second, _("Name Index:"), 10030, "-1");
        m_txtSizeIndex = AddGridRow(box, second, _("Size Index:"), 10031, "-1");
        m_txtDateIndex = AddGridRow(box, second, _("Date Index:"), 10032, "-1");
        parsing->Add(first, 0, wxALL, kBorder);
        parsing->Add(second, 0, wxALL, kBorder);
        s->Add(parsing, 0, wxEXPAND | wxALL, kBorder);
    }
    // SSH.
    {
        wxPanel* p = m_pnlSsh;
        wxSizer* s = p->GetSizer();
        auto* auth = new wxStaticBoxSizer(wxVERTICAL, p, _("Authentication"));
        wxWindow* box = auth->GetStaticBox();
        m_rbSshPassword = new wxRadioButton(box, 10045, _("Password Only"), wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
        m_rbSshPublicKey = new wxRadioButton(box, 10046, _("Public/Private Key Only"));
        // The doubled && shows as a single & on the screen; one alone would mark the next
        // character as the keyboard shortcut.
        m_rbSshPasswordPublicKey = new wxRadioButton(box, 10047, _("Password && Public/Private Key"));
        m_rbSshPassword->SetValue(true);
        m_cbSshKeyPassphrase = new wxCheckBox(box, 10048, _("Key Requires Password"));
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_rbSshPassword, m_rbSshPublicKey,
                                                            m_rbSshPasswordPublicKey,
                                                            m_cbSshKeyPassphrase})
            auth->Add(w, 0, wxALL, kBorder);
        auth->Add(new wxStaticText(box, wxID_STATIC, _("Private Key Path:")), 0,
                  wxLEFT | wxRIGHT | wxTOP, kBorder);
        m_txtSshPrivateKeyPath = AddPathRow(box, auth, 10049, IdChoosePrivateKey);
        auth->Add(new wxStaticText(box, wxID_STATIC, _("Public Key Path:")), 0,
                  wxLEFT | wxRIGHT | wxTOP, kBorder);
        m_txtSshPublicKeyPath = AddPathRow(box, auth, 10061, IdChoosePublicKey);
        s->Add(auth, 0, wxEXPAND | wxALL, kBorder);
        m_cbSshCompression = new wxCheckBox(p, 10051, _("Enable Compression"));
        s->Add(m_cbSshCompression, 0, wxALL, kBorder);
        s->Add(new wxStaticText(p, wxID_STATIC, _("Compression Level:")), 0, wxALL, kBorder);
        // Range 0 to 9, starting at 0 like sshCompressionLevel in stAccountFields.
        m_sldSshCompressionLevel = new wxSlider(p, 10052, 0, 0, 9, wxDefaultPosition, wxDefaultSize,
                                                wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_LABELS);
        s->Add(m_sldSshCompressionLevel, 0, wxEXPAND | wxALL, kBorder);
    }
    // SSL.
    {
        wxPanel* p = m_pnlSsl;
        auto* auth = new wxStaticBoxSizer(wxVERTICAL, p, _("Authentication"));
        wxWindow* box = auth->GetStaticBox();
        m_rbSslPassword = new wxRadioButton(box, 10000, _("Password Only"), wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
        m_rbSslCertificate = new wxRadioButton(box, 10001, _("SSL Certificate Only"));
        m_rbSslPasswordCertificate = new wxRadioButton(box, 10057, _("Password && SSL Certificate"));
        m_rbSslPassword->SetValue(true);
        m_cbSslCertPassphrase = new wxCheckBox(box, 10058, _("SSL Certificate Requires Passphrase"));
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_rbSslPassword, m_rbSslCertificate,
                                                            m_rbSslPasswordCertificate,
                                                            m_cbSslCertPassphrase})
            auth->Add(w, 0, wxALL, kBorder);
        auth->Add(new wxStaticText(box, wxID_STATIC, _("SSL Certificate Path:")), 0, wxALL, kBorder);
        m_txtSslCertificatePath = AddPathRow(box, auth, 10059, IdChooseCertificate);
        p->GetSizer()->Add(auth, 0, wxEXPAND | wxALL, kBorder);
    }
    // Advanced.
    {
        wxPanel* p = m_pnlAdvanced;
        // A second sizer inside the panel's own, stretched to fill it. The account text below has
        // proportion 1 in it and so takes the height that the other rows leave over.
        auto* s = new wxBoxSizer(wxVERTICAL);
        p->GetSizer()->Add(s, 1, wxEXPAND);
        m_txtSessionName = AddLabelled(p, s, _("Session Name:"), 10054);
        m_txtSendAfterLogin = AddLabelled(p, s, _("Send After Login:"), 10055);
        s->Add(new wxStaticText(p, wxID_STATIC, _("User Account:")), 0, wxALL, kBorder);
        m_txtUserAccount = new wxTextCtrl(p, 10013);
        s->Add(m_txtUserAccount, 1, wxEXPAND | wxALL, kBorder);
        m_txtInitialDirectory = AddLabelled(p, s, _("Initial Directory:"), 10037);
        s->Add(new wxStaticText(p, wxID_STATIC, _("Initial Local Directory:")), 0, wxALL, kBorder);
        m_txtLocalRoot = AddPathRow(p, s, 10038, IdChooseLocalRoot, &m_btnBrowseLocalRoot);
    }
}

// Fills the Proxy page. The fields sit in an untitled box and are not tied to the check box: they
// can be edited, and are saved, with the proxy turned off.
void NetAccountManager::BuildProxyPage()
{
    wxPanel* page = m_pnlProxy;
    m_cbUseProxy = new wxCheckBox(page, 10039, _("Use Proxy"));
    page->GetSizer()->Add(m_cbUseProxy, 0, wxALL, kBorder);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, page, wxString());
    wxWindow* box = group->GetStaticBox();
    m_txtProxyServer = AddLabelled(box, group, _("Proxy Server:"), 10040);
    m_txtProxyPort = AddLabelled(box, group, _("Proxy Port:"), 10041);
    m_txtProxyUser = AddLabelled(box, group, _("Proxy User:"), 10042);
    m_txtProxyPassword = AddLabelled(box, group, _("Proxy Password:"), 10043, wxString(),
                                     wxTE_PASSWORD);
    group->Add(new wxStaticText(box, wxID_STATIC, _("Proxy Type:")), 0, wxALL, kBorder);
    m_chProxyType = MakeChoice(box, 10044, orv::AccountProxyTypeItems(), "HTTP");
    group->Add(m_chProxyType, 0, wxEXPAND | wxALL, kBorder);
    page->GetSizer()->Add(group, 0, wxEXPAND | wxALL, kBorder);
}

// Connects the dialog to its controls. Command events climb from a control through its parents, so
// binding on the dialog reaches controls deep inside the books.
void NetAccountManager::BindEvents()
{
    Bind(wxEVT_INIT_DIALOG, &NetAccountManager::OnInitDialog, this);
    Bind(wxEVT_LISTBOX, &NetAccountManager::OnAccountSelected, this, IdAccountList);
    Bind(wxEVT_BUTTON, &NetAccountManager::OnAddAccount, this, IdAddAccount);
    Bind(wxEVT_BUTTON, &NetAccountManager::OnRemoveAccount, this, IdRemoveAccount);
    Bind(wxEVT_CHOICE, &NetAccountManager::OnProtocolChanged, this, IdProtocol);
    // The four path buttons share one handler, which tells them apart by id. An id added here
    // needs its own case in OnChoosePath, or it is treated as the local folder.
    for (int id : {IdChoosePrivateKey, IdChoosePublicKey, IdChooseCertificate, IdChooseLocalRoot})
        Bind(wxEVT_BUTTON, &NetAccountManager::OnChoosePath, this, id);
    Bind(wxEVT_BUTTON, &NetAccountManager::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &NetAccountManager::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &NetAccountManager::OnApply, this, wxID_APPLY);
    // Bound without an id, so these catch the events of controls on the pages in general.
    // wxWidgets tries the handler bound last first: for the protocol choice OnFieldChanged runs
    // before OnProtocolChanged, and without its Skip the latter would not run at all.
    for (const auto& type : {wxEVT_CHECKBOX, wxEVT_RADIOBUTTON, wxEVT_RADIOBOX, wxEVT_CHOICE,
                             wxEVT_SLIDER, wxEVT_TEXT})
        Bind(type, &NetAccountManager::OnFieldChanged, this);
}

// Rebuilds the rows from the working copy. Clear also destroys the old rows' client data, and the
// selection goes with it; m_currentAccountId is left alone. The map is ordered by its key, the id,
// while the list sorts by name. An account with an empty name gets no row but stays in the copy.
void NetAccountManager::FillAccountList()
{
    m_lbAccounts->Clear();
    std::map<wxString, wxString> names;
    m_pAccounts->GetNames(names);
    for (const auto& account : names)
        if (!account.second.empty())
            m_lbAccounts->Append(account.second, new orv::StringEventData(account.first));
}

// Gives the id stored with a row, or an empty string for a row outside the list or without such
// data. The range check allows callers to pass -1 for "no row", and keeps an invalid index from
// the list box, which asserts on it.
wxString NetAccountManager::GetAccountIdAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_lbAccounts->GetCount()))
        return wxString();
    auto* data = dynamic_cast<orv::StringEventData*>(m_lbAccounts->GetClientObject(row));
    return data ? data->m_strText : wxString();
}

// Searches by id, because two accounts may carry the same name. The result -1 equals wxNOT_FOUND.
int NetAccountManager::FindAccountIndex(const wxString& accountId) const
{
    for (int row = 0; row < static_cast<int>(m_lbAccounts->GetCount()); ++row)
        if (GetAccountIdAt(row) == accountId)
            return row;
    return -1;
}

// Fills the list and chooses the first account to show. A given id goes before a given name, and
// with neither the first row is taken. When the id or name is not in the list, row becomes -1 and
// nothing is selected, rather than some other account being opened.
void NetAccountManager::OnInitDialog(wxInitDialogEvent& event)
{
    FillAccountList();
    int row = 0;
    if (!m_initialAccountId.empty())
        row = FindAccountIndex(m_initialAccountId);
    else if (!m_initialAccountName.empty())
        row = m_lbAccounts->FindString(m_initialAccountName, true);
    if (m_lbAccounts->GetCount() > 0 && row >= 0) {
        m_lbAccounts->SetSelection(row);
        SelectAccount(row, true);
    }
    UpdateProtocolPages();
    // Set after the first load, since from here on SetChanged(true) may enable Apply.
    m_bInitialized = true;
    event.Skip();
}

// Moves the pages from one account to another. The old account is saved first, while the controls
// still hold its values; after LoadAccount they would be written under the wrong id. With bSelect
// false the pages belong to no account, and a later SaveAccount does nothing because the id is
// empty.
void NetAccountManager::SelectAccount(int row, bool bSelect)
{
    if (!m_currentAccountId.empty())
        SaveAccount(m_currentAccountId);
    if (bSelect) {
        m_currentAccountId = GetAccountIdAt(row);
        if (!m_currentAccountId.empty())
            LoadAccount(m_currentAccountId);
    } else {
        m_currentAccountId.clear();
    }
    UpdateProtocolPages();
}

// Runs for the user's choice in the list. Selections made by code with SetSelection send no event,
// which is why the other methods call SelectAccount themselves.
void NetAccountManager::OnAccountSelected(wxCommandEvent& event)
{
    SelectAccount(event.GetSelection(), event.IsSelection());
    event.Skip();
}

// Adds a row and a working account with a fresh id, and returns the row, or -1 when the list did
// not take it. In that case accountId is already set but no account was stored under it.
int NetAccountManager::CreateNewAccount(wxString& accountId)
{
    accountId = GenerateUUID();
    wxString name;
    // Takes the first free number, ignoring case: with "New Account 1" and "new account 2" in the
    // list the result is "New Account 3". The check is against the names in the list, not against
    // a name typed into the page but not yet applied.
    for (int n = 1;; ++n) {
        name = wxGetTranslation("New Account ") + wxString::Format("%d", n);
        if (m_lbAccounts->FindString(name, false) == wxNOT_FOUND)
            break;
    }
    const int row = m_lbAccounts->Append(name);
    if (row < 0)
        return -1;
    // The row has to have its id before SelectAccount is called on it, as GetAccountIdAt would
    // otherwise return an empty string and nothing would be loaded.
    m_lbAccounts->SetClientObject(row, new orv::StringEventData(accountId));
    // Three settings are enough to list and load the account. The remaining keys are written when
    // the account is first saved, with the values that the pages then hold.
    m_pAccounts->SetAccount(
        {{"Account Id", accountId}, {"Account Name", name}, {"FTP LIST Filter", "-al"}});
    return row;
}

// SelectAccount saves the account shown so far and then loads the new one, whose settings are
// already in the working copy. SetChanged follows the load, because loading itself does not count
// as an edit.
void NetAccountManager::OnAddAccount(wxCommandEvent& event)
{
    wxString accountId;
    const int row = CreateNewAccount(accountId);
    if (row >= 0) {
        m_lbAccounts->SetSelection(row);
        SelectAccount(row, true);
    } else {
        SelectAccount(-1, false);
    }
    UpdateProtocolPages();
    SetChanged(true);
    event.Skip();
}

// Removes the selected account from the list and the working copy; the manager hears of it at the
// next OK or Apply. Without a selection nothing happens.
void NetAccountManager::OnRemoveAccount(wxCommandEvent& event)
{
    const int row = m_lbAccounts->GetSelection();
    if (row != wxNOT_FOUND) {
        // Copied before Delete, which destroys the row's client data and the id in it.
        const wxString accountId = GetAccountIdAt(row);
        m_lbAccounts->Delete(row);
        // Has to be cleared before SelectAccount below, which would otherwise save the pages under
        // the id just removed and so write that account again.
        m_currentAccountId.clear();
        m_pAccounts->RemoveAccount(accountId);
        if (m_lbAccounts->GetCount() > 0) {
            // The row above takes over: removing row 2 selects row 1. Removing row 0 selects the
            // new row 0, the one that moved up.
            const int next = row > 0 ? row - 1 : 0;
            m_lbAccounts->SetSelection(next);
            SelectAccount(next, true);
        } else {
            // With no row left the pages are loaded once more. The id serves to get past
            // LoadAccount's check for an empty one; when the working copy is empty too,
            // LoadAccount uses empty settings, so fields with a default return to it.
            LoadAccount(accountId);
        }
        UpdateProtocolPages();
        SetChanged(true);
    }
    event.Skip();
}

// Replaces the port by the usual one for the new protocol, even if the user had typed another:
// 2121 under FTP becomes 22 on a change to SFTP. Loading an account does not come through here, so
// a stored port is kept.
void NetAccountManager::OnProtocolChanged(wxCommandEvent& event)
{
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue; the change is reported once, by the call
    // to SetChanged below.
    m_txtPort->ChangeValue(orv::DefaultPortOf(m_chProtocol->GetStringSelection()));
    UpdateProtocolPages();
    SetChanged(true);
    event.Skip();
}

// Runs a chooser for the button that was pressed and puts the path into the text beside it. There
// are three outcomes: a usable name is written, a choice without a usable name is explained in a
// message, and a cancelled chooser changes nothing.
void NetAccountManager::OnChoosePath(wxCommandEvent& event)
{
    wxString chosen;
    wxTextCtrl* target = nullptr;
    bool picked = false;
    bool bytesKept = true;
    // Sets the three locals that the code after the switch looks at. ChosenName has to be called
    // while the dialog object still exists, since it asks the dialog's widget for the name.
    const auto pickFile = [&](const wxString& title) {
        wxFileDialog dialog(this, title, wxString(), wxString(), "*", wxFD_OPEN);
        picked = dialog.ShowModal() == wxID_OK;
        chosen = picked ? ChosenName(dialog, dialog.GetPath(), bytesKept) : wxString();
    };
    switch (event.GetId()) {
    case IdChoosePrivateKey:
        pickFile(_("Choose private key file"));
        target = m_txtSshPrivateKeyPath;
        break;
    case IdChoosePublicKey:
        pickFile(_("Choose public key file"));
        target = m_txtSshPublicKeyPath;
        break;
    case IdChooseCertificate:
        pickFile(_("Choose SSL certificate file"));
        target = m_txtSslCertificatePath;
        break;
    // Reached for IdChooseLocalRoot, the one of the four bound ids without a case of its own. It
    // needs a folder chooser instead of a file chooser.
    default: {
        wxDirDialog dialog(this, _("Choose a folder"), wxString(), wxDD_DEFAULT_STYLE);
        picked = dialog.ShowModal() == wxID_OK;
        chosen = picked ? ChosenName(dialog, dialog.GetPath(), bytesKept) : wxString();
        target = m_txtLocalRoot;
        break;
    }
    }
    if (!chosen.empty()) {
        // A byte that is no UTF-8 is kept as the character that stands for it, which the
        // store writes as valid UTF-8 text and the engine turns back into that byte.
        target->SetValue(chosen);
    } else if (picked) {
        // The field keeps what it held.
        const wxString why =
            bytesKept ? _("The chosen path cannot be used: the dialog names no file on this computer.")
                      : wxString::Format(_("The chosen path cannot be used: its name is in bytes that the "
                                           "encoding of this computer's file names (%s) cannot read."),
                                         wxString(std::getenv("G_FILENAME_ENCODING")));
        wxGenericMessageDialog box(this, why, GetTitle(), wxOK | wxICON_ERROR);
        box.ShowModal();
    }
    event.Skip();
}

// Turns Apply on or off. Turning it on works after the first fill and while tracking is on;
// turning it off works at any time, so ApplyChanges and OnCancel can rely on it.
void NetAccountManager::SetChanged(bool bChanged)
{
    if (m_bInitialized && m_bTrackChanges)
        m_btnApply->Enable(bChanged);
    else if (!bChanged)
        m_btnApply->Disable();
}

void NetAccountManager::OnFieldChanged(wxCommandEvent& event)
{
    SetChanged(true);
    event.Skip();
}

// Hands the working list to the manager. The shown account is saved first, as its latest edits are
// still in the controls alone; with no account shown that step does nothing, and the list is sent
// all the same, which is how removing the last account gets through.
void NetAccountManager::ApplyChanges()
{
    SaveAccount(m_currentAccountId);
    orv::NetEvent event(G_ACCOUNTEVT, orv::IdAccountList);
    auto* record = new orv::AccountEventData;
    record->m_nEventId = orv::IdAccountList;
    record->SetAccounts(*m_pAccounts);
    event.SetClientObject(record);
    // The manager stores what the user's OK or Apply hands over.
    event.SetEventObject(this);
    // ProcessEvent runs the manager's handler before it returns, so the rows below are rebuilt
    // after the manager has dealt with the list.
    if (m_pManager)
        m_pManager->ProcessEvent(event);
    // Brings changed names into the rows and their sort order. The pages keep their account,
    // because m_currentAccountId does not depend on the selected row.
    FillAccountList();
    SetChanged(false);
}

// With Apply disabled there is nothing new, and no event goes to the manager. Skip lets the
// dialog's own handling of the OK button follow, which closes it; ApplyChanges therefore has to be
// finished before that.
void NetAccountManager::OnOK(wxCommandEvent& event)
{
    if (m_btnApply->IsEnabled())
        ApplyChanges();
    event.Skip();
}

void NetAccountManager::OnApply(wxCommandEvent& event)
{
    ApplyChanges();
    event.Skip();
}

// Drops the edits. Clearing the id makes a later SaveAccount do nothing, so the pages cannot put
// an account back into the emptied copy. The manager gets no event, and Skip lets the dialog
// close.
void NetAccountManager::OnCancel(wxCommandEvent& event)
{
    m_currentAccountId.clear();
    m_pAccounts->Clear();
    SetChanged(false);
    event.Skip();
}

// Brings the pages into line with the account list and the chosen protocol. It reads the protocol
// from the control, not from the stored settings, so it has to run after ShowFields. Calling it
// again is harmless but returns the book to its first page.
void NetAccountManager::UpdateProtocolPages()
{
    // Counts the accounts in the working copy and not the rows, so an account without a name keeps
    // the pages turned on too.
    const bool any = !m_pAccounts->GetAccounts().empty();
    for (wxPanel* page : {m_pnlGeneral, m_pnlProtocol, m_pnlProxy})
        page->Enable(any);
    if (!any) {
        // A control that is turned off keeps GTK's focus, and with it every key, Escape
        // included: the keyboard goes to the button that makes an account.
        wxWindow* focus = FindFocus();
        // Looks at the focused window and its parents up to the dialog, because a text stays
        // focused when the page around it is turned off. `focus` becomes null in that case, while
        // a focus on the account list, for example, is left where it is.
        for (wxWindow* window = focus; window && window != this; window = window->GetParent())
            if (!window->IsEnabled())
                focus = nullptr;
        if (!focus || wxGetTopLevelParent(focus) != this)
            m_btnAddAccount->SetFocus();
        return;
    }
    // FTP stands as the protocol in case the conversion below sets nothing.
    orv::ProtocolType protocol = orv::ProtocolFTP;
    orv::StringToProtocol(protocol, m_chProtocol->GetStringSelection());
    // RemovePage takes a panel out of the book without destroying it, so the same panel can be
    // added again below. Emptying the book first also fixes the order: Connection, Parsing, then
    // SSH or SSL where needed, and Advanced last.
    while (m_cbkProtocolPages->GetPageCount() > 0)
        m_cbkProtocolPages->RemovePage(0);
    const bool ftps = protocol == orv::ProtocolFTPSControl ||
                      protocol == orv::ProtocolFTPSControlData ||
                      protocol == orv::ProtocolFTPSImplicit;
    const bool sftp = protocol == orv::ProtocolSFTP;
    // These controls have no use under SFTP. They are disabled but keep their values, which
    // ReadFields still reads and SaveAccount still stores.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_rbCwdSingle, m_rbCwdMultiple, m_rbFilterRemote, m_rbFilterLocal, m_txtListFilter})
        control->Enable(!sftp);
    m_cbkProtocolPages->AddPage(m_pnlConnection, _("Connection"), false);
    m_cbkProtocolPages->AddPage(m_pnlParsing, _("Parsing and Filtering"), false);
    // SSH and SSL exclude each other, and plain FTP has neither. A panel left out is still a child
    // window of the book, so it has to be hidden, or it could stay visible over the page that is
    // shown.
    if (sftp)
        m_cbkProtocolPages->AddPage(m_pnlSsh, _("SSH"), false);
    else
        m_pnlSsh->Hide();
    if (ftps)
        m_cbkProtocolPages->AddPage(m_pnlSsl, _("SSL"), false);
    else
        m_pnlSsl->Hide();
    m_cbkProtocolPages->AddPage(m_pnlAdvanced, _("Advanced"), false);
    // Selects Connection without sending page-change events.
    m_cbkProtocolPages->ChangeSelection(0);
}

// Collects the state of the controls, including those on panels that the protocol does not show;
// they exist all the same. The result serves two purposes: SaveAccount stores it, and LoadAccount
// takes it as the starting point for settings the next account lacks. A new field has to be added
// here and in ShowFields alike.
orv::stAccountFields NetAccountManager::ReadFields() const
{
    orv::stAccountFields f;
    // Turns three radio buttons into one AccountAuthChoice value; with none of them set, password
    // only is the answer.
    auto auth = [](wxRadioButton* a, wxRadioButton* b, wxRadioButton* c) {
        return a->GetValue()   ? orv::AuthPasswordOnly
               : b->GetValue() ? orv::AuthKeyOnly
               : c->GetValue() ? orv::AuthPasswordAndKey
                               : orv::AuthPasswordOnly;
    };
    f.accountName = m_txtAccountName->GetValue();
    f.protocol = m_chProtocol->GetStringSelection();
    f.serverAddress = m_txtServerAddress->GetValue();
    f.port = m_txtPort->GetValue();
    f.userName = m_txtUserName->GetValue();
    f.password = m_txtPassword->GetValue();
    f.savePassword = m_cbSavePassword->GetValue();
    f.noPassword = m_cbNoPassword->GetValue();
    f.cachePassword = m_cbCachePassword->GetValue();
    f.serverType = m_chServerType->GetStringSelection();
    f.transferAscii = m_rbTransferAscii->GetValue();
    f.extendedCommands = m_cbUseMdtm->GetValue();
    f.passive = m_cbPassive->GetValue();
    f.overridePassive = m_cbOverridePassive->GetValue();
    f.connectionLimit = m_txtConnectionLimit->GetValue();
    // Asks the second button of the pair and negates, which suffices for a group of two.
    // filterLocal is read the same way.
    f.cwdSingle = !m_rbCwdMultiple->GetValue();
    f.filterLocal = !m_rbFilterRemote->GetValue();
    f.listFilter = m_txtListFilter->GetValue();
    f.leadingCharacter = m_txtLeadingChar->GetValue();
    f.separatorCharacter = m_txtSeparatorChar->GetValue();
    f.nameIndex = m_txtNameIndex->GetValue();
    f.sizeIndex = m_txtSizeIndex->GetValue();
    f.dateIndex = m_txtDateIndex->GetValue();
    f.sshAuth = auth(m_rbSshPassword, m_rbSshPublicKey, m_rbSshPasswordPublicKey);
    f.sshKeyPassphrase = m_cbSshKeyPassphrase->GetValue();
    f.sshPrivateKey = m_txtSshPrivateKeyPath->GetValue();
    f.sshPublicKey = m_txtSshPublicKeyPath->GetValue();
    f.sshCompression = m_cbSshCompression->GetValue();
    f.sshCompressionLevel = m_sldSshCompressionLevel->GetValue();
    f.sslAuth = auth(m_rbSslPassword, m_rbSslCertificate, m_rbSslPasswordCertificate);
    f.sslPassphrase = m_cbSslCertPassphrase->GetValue();
    f.sslCertificate = m_txtSslCertificatePath->GetValue();
    f.sessionName = m_txtSessionName->GetValue();
    f.sendAfterLogin = m_txtSendAfterLogin->GetValue();
    f.userAccount = m_txtUserAccount->GetValue();
    f.initialDirectory = m_txtInitialDirectory->GetValue();
    f.localRoot = m_txtLocalRoot->GetValue();
    f.useProxy = m_cbUseProxy->GetValue();
    f.proxyServer = m_txtProxyServer->GetValue();
    f.proxyPort = m_txtProxyPort->GetValue();
    f.proxyUser = m_txtProxyUser->GetValue();
    f.proxyPassword = m_txtProxyPassword->GetValue();
    f.proxyType = m_chProxyType->GetStringSelection();
    return f;
}

// The reverse of ReadFields. SetValue on a text sends wxEVT_TEXT, which leads to OnFieldChanged,
// so the caller has to turn m_bTrackChanges off around this call or a mere load would enable
// Apply.
void NetAccountManager::ShowFields(const orv::stAccountFields& f)
{
    // A value outside AccountAuthChoice selects the first button, password only. Setting one
    // button of a group clears the others, so none has to be set to false.
    auto auth = [](int choice, wxRadioButton* a, wxRadioButton* b, wxRadioButton* c) {
        (choice == orv::AuthKeyOnly ? b : choice == orv::AuthPasswordAndKey ? c : a)->SetValue(true);
    };
    m_txtAccountName->SetValue(f.accountName);
    SelectText(m_chProtocol, f.protocol);
    m_txtServerAddress->SetValue(f.serverAddress);
    // The protocol choice is set by code and sends no event, so OnProtocolChanged does not put its
    // default over this: an SFTP account stored with port 2222 shows 2222.
    m_txtPort->SetValue(f.port);
    m_txtUserName->SetValue(f.userName);
    m_txtPassword->SetValue(f.password);
    m_cbSavePassword->SetValue(f.savePassword);
    m_cbNoPassword->SetValue(f.noPassword);
    m_cbCachePassword->SetValue(f.cachePassword);
    SelectText(m_chServerType, f.serverType);
    (f.transferAscii ? m_rbTransferAscii : m_rbTransferBinary)->SetValue(true);
    m_cbPassive->SetValue(f.passive);
    m_cbOverridePassive->SetValue(f.overridePassive);
    m_cbUseMdtm->SetValue(f.extendedCommands);
    m_txtConnectionLimit->SetValue(f.connectionLimit);
    (f.cwdSingle ? m_rbCwdSingle : m_rbCwdMultiple)->SetValue(true);
    (f.filterLocal ? m_rbFilterLocal : m_rbFilterRemote)->SetValue(true);
    m_txtListFilter->SetValue(f.listFilter);
    m_txtLeadingChar->SetValue(f.leadingCharacter);
    m_txtSeparatorChar->SetValue(f.separatorCharacter);
    m_txtNameIndex->SetValue(f.nameIndex);
    m_txtSizeIndex->SetValue(f.sizeIndex);
    m_txtDateIndex->SetValue(f.dateIndex);
    auth(f.sshAuth, m_rbSshPassword, m_rbSshPublicKey, m_rbSshPasswordPublicKey);
    m_cbSshKeyPassphrase->SetValue(f.sshKeyPassphrase);
    m_txtSshPrivateKeyPath->SetValue(f.sshPrivateKey);
    m_txtSshPublicKeyPath->SetValue(f.sshPublicKey);
    m_cbSshCompression->SetValue(f.sshCompression);
    m_sldSshCompressionLevel->SetValue(f.sshCompressionLevel);
    auth(f.sslAuth, m_rbSslPassword, m_rbSslCertificate, m_rbSslPasswordCertificate);
    m_cbSslCertPassphrase->SetValue(f.sslPassphrase);
    m_txtSslCertificatePath->SetValue(f.sslCertificate);
    m_txtSessionName->SetValue(f.sessionName);
    m_txtSendAfterLogin->SetValue(f.sendAfterLogin);
    m_txtUserAccount->SetValue(f.userAccount);
    m_txtLocalRoot->SetValue(f.localRoot);
    m_txtInitialDirectory->SetValue(f.initialDirectory);
    m_cbUseProxy->SetValue(f.useProxy);
    m_txtProxyServer->SetValue(f.proxyServer);
    m_txtProxyPort->SetValue(f.proxyPort);
    m_txtProxyUser->SetValue(f.proxyUser);
    m_txtProxyPassword->SetValue(f.proxyPassword);
    SelectText(m_chProxyType, f.proxyType);
}

// Shows an account's settings on the pages. It does not set m_currentAccountId and does not save
// what was shown before; SelectAccount does both around it.
void NetAccountManager::LoadAccount(const wxString& accountId)
{
    if (accountId.empty())
        return;
    // Stays empty when the working copy has no accounts, so the fields then follow the rules for
    // missing settings.
    orv::Settings settings;
    if (!m_pAccounts->GetAccounts().empty())
        settings = m_pAccounts->GetSettings(accountId);
    m_bTrackChanges = false;
    // The present controls are read first, because LoadAccountFields leaves some fields unchanged
    // where a setting is missing, and "unchanged" means what the pages show now. Starting from a
    // fresh stAccountFields would give those fields other values.
    orv::stAccountFields fields = ReadFields();
    orv::LoadAccountFields(settings, fields);
    ShowFields(fields);
    m_bTrackChanges = true;
}

// Writes the pages into the working copy under `accountId`; the manager is not told. An empty id
// means that the pages belong to no account, as after a removal or Cancel, and nothing is written.
void NetAccountManager::SaveAccount(const wxString& accountId)
{
    if (accountId.empty())
        return;
    m_bTrackChanges = false;
    // The account's present settings go in as the base and come back with the page fields written
    // over them. Passing empty settings instead would lose the keys that no page edits.
    m_pAccounts->SetAccountSettings(
        orv::SaveAccountFields(ReadFields(), accountId, m_pAccounts->GetSettings(accountId)));
    m_bTrackChanges = true;
}
