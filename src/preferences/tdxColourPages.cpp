// The Display page's colour and font tabs of the Preferences dialog: Text ("Color && Font"
// and "Miscellaneous"), Binary and the Folder "Color" tab. The colours live in the rows of
// each tab's list; the swatches copy a row's colours and write a chosen one back. Fonts
// chosen in the font dialog are held until OK or Apply writes them.
#include "preferences/Configuration.h"
#include "preferences/tdxColourPickers.h"
#include "preferences/tdxColourSchemes.h"
#include "preferences/tdxColourSwatch.h"
#include "preferences/tdxPrefsControls.h"

#include "app/tdxMainWindowLink.h"
#include "document/tdMDIChildFrame.h"
#include "options/tdxOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Ids of one colour tab.
struct stColourTabIds {
    // Zero in m_nFontSetup means the tab has no Font Setup button. Only the Folder tab uses that,
    // and its entry in TabFields has a null button and font to match.
    int m_nChoice, m_nList, m_nLabelFore, m_nFore, m_nLabelBack, m_nBack, m_nFontSetup, m_nDefaults;
    const wchar_t* m_pszDefaults;
    int m_nForeSpacer; // width of the spacer above "Foreground"
};

// Values follow the member order of stColourTabIds. The Font Setup ids 10054 and 10065 are
// repeated as plain numbers in OnTextFontSetup and OnBinaryFontSetup, so a changed id has to be
// changed there too.
const stColourTabIds kTextTabIds = {10122, 10063, 10064, 10051, 10069, 10041, 10054, 10055, L"&Use Defaults", 10};
const stColourTabIds kBinaryTabIds = {10050, 10040, 10070, 10042, 10071, 10043, 10065, 10066, L"&Use Defauts", 5};
const stColourTabIds kFolderTabIds = {10061, 10062, 10100, 10045, 10109, 10044, 0, 10072, L"&Use Defaults", 5};

// The width also serves the scheme choice above the list, so the two line up. Item names are
// centred against the list's width at run time, not against this constant.
const wxSize kListSize(325, 150);

// Null when there is no main window link, no active page, or an active page of another kind;
// callers have to test the result.
tdMDIChildFrame* ActiveComparePage()
{
    tdxMainWindowLink* link = tdxGetMainWindowLink();
    return link ? dynamic_cast<tdMDIChildFrame*>(link->GetActivePage()) : nullptr;
}

// A scheme choice with no selection (a stored name of no scheme) leaves its option alone.
void StoreSchemeName(const wxChoice* choice, wxString& option)
{
    if (choice->GetSelection() != wxNOT_FOUND)
        option = choice->GetStringSelection();
}

} // namespace

// The members of one view's tab.
struct Configuration::stTabFields {
    // Pointers to members rather than controls, so one set of routines can serve three tabs. They
    // can be looked up before the controls exist; CreateColourTab uses them to store the controls
    // it has just made.
    wxChoice* Configuration::*m_choice;
    wxListCtrl* Configuration::*m_list;
    wxStaticText* Configuration::*m_labelFore;
    tdxColourSwatch* Configuration::*m_btnFore;
    wxStaticText* Configuration::*m_labelBack;
    tdxColourSwatch* Configuration::*m_btnBack;
    wxButton* Configuration::*m_btnFontSetup; // null: the tab has none
    wxButton* Configuration::*m_btnDefaults;
    // Row whose colours the swatches show and change, or -1 when no row has the focus.
    int32_t Configuration::*m_nItem;
    wxFont Configuration::*m_font; // null: the list's own font
    // Option holding the tab's whole colour list as one text, the pairs joined by "|".
    wxString tdxOptions::*m_option;
};

// The initialisers are positional and must follow the order of stTabFields. Neighbouring members
// often share a type, so two swapped entries, such as the foreground and background swatches,
// would still compile. None gets the text entry.
const Configuration::stTabFields& Configuration::TabFields(tdxColourView view)
{
    static const stTabFields text = {
        &Configuration::m_choiceTextScheme, &Configuration::m_listTextColors,
        &Configuration::m_labelTextFore,    &Configuration::m_btnTextFore,
        &Configuration::m_labelTextBack,    &Configuration::m_btnTextBack,
        &Configuration::m_btnTextFontSetup, &Configuration::m_btnTextUseDefaults,
        &Configuration::m_nTextColorItem,   &Configuration::m_fontText,
        &tdxOptions::m_strTextCustomColors};
    static const stTabFields binary = {
        &Configuration::m_choiceBinaryScheme, &Configuration::m_listBinaryColors,
        &Configuration::m_labelBinaryFore,    &Configuration::m_btnBinaryFore,
        &Configuration::m_labelBinaryBack,    &Configuration::m_btnBinaryBack,
        &Configuration::m_btnBinaryFontSetup, &Configuration::m_btnBinaryUseDefaults,
        &Configuration::m_nBinaryColorItem,   &Configuration::m_fontBinary,
        &tdxOptions::m_strBinaryCustomColors};
    static const stTabFields folder = {
        &Configuration::m_choiceFolderScheme, &Configuration::m_listFolderColors,
        &Configuration::m_labelFolderFore,    &Configuration::m_btnFolderFore,
        &Configuration::m_labelFolderBack,    &Configuration::m_btnFolderBack,
        nullptr,                              &Configuration::m_btnFolderUseDefaults,
        &Configuration::m_nFolderColorItem,   nullptr,
        &tdxOptions::m_strFolderCustomColors};
    return view == tdxColourView::Binary ? binary : view == tdxColourView::Folder ? folder : text;
}

// Resolves the member pointers of TabFields into the actual controls of this dialog. The result is
// a short-lived view: m_pItem, m_pFont and m_pOption point into the dialog and the options, so
// writing through them changes the real state. The controls are read at the time of the call, so
// the tab must have been built. Both labels come before both swatches here, unlike in stTabFields.
Configuration::stColourTab Configuration::ColourTab(tdxColourView view)
{
    const stTabFields& f = TabFields(view);
    return {view == tdxColourView::None ? tdxColourView::Text : view,
            this->*f.m_choice, this->*f.m_list, this->*f.m_labelFore, this->*f.m_labelBack,
            this->*f.m_btnFore, this->*f.m_btnBack, &(this->*f.m_nItem),
            f.m_font ? &(this->*f.m_font) : nullptr, &(tdxOptions::Get()->*f.m_option)};
}

// ---- building

wxPanel* Configuration::CreateColourTab(wxPanel* tab, tdxColourView view)
{
    // Every view other than Text and Binary takes the folder ids, while TabFields sends None to
    // the text members, so this must be called only with one of the three real views.
    const stColourTabIds& ids = view == tdxColourView::Text     ? kTextTabIds
                                : view == tdxColourView::Binary ? kBinaryTabIds
                                                                : kFolderTabIds;
    // The tab has to arrive with a sizer already set; the three columns are hung into it.
    wxSizer* outer = tab->GetSizer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(row, 1, wxEXPAND);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    row->Add(left, 1, wxEXPAND | wxALL, 5);
    row->Add(middle, 0, wxEXPAND | wxALL, 5);
    row->Add(right, 0, wxEXPAND | wxALL, 5);

    left->Add(new wxStaticText(tab, wxID_STATIC, _("Load Color Scheme:")), 0, wxALL, 5);
    auto* choice = new wxChoice(tab, ids.m_nChoice, wxDefaultPosition, wxSize(kListSize.x, -1),
                                tdxColourSchemeNames());
    left->Add(choice, 0, wxALL, 5);
    long listStyle = wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_HRULES;
    if (view == tdxColourView::Binary)
        listStyle |= wxHSCROLL;
    auto* list = new wxListCtrl(tab, ids.m_nList, wxDefaultPosition, kListSize, listStyle);
    left->Add(list, 1, wxALL, 5);
    // Stretchable space under the list takes up part of the extra height.
    left->Add(5, 5, 1, wxEXPAND);

    // Both swatch columns begin with a spacer of the same height, which keeps the "Foreground" and
    // "Background" labels level.
    const wxSize spacer(ids.m_nForeSpacer, view == tdxColourView::Text ? 22 : 25);
    middle->Add(spacer.x, spacer.y);
    auto* labelFore = new wxStaticText(tab, ids.m_nLabelFore, _("Foreground"));
    middle->Add(labelFore, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* fore = new tdxColourSwatch(tab, ids.m_nFore);
    middle->Add(fore, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    right->Add(5, spacer.y);
    auto* labelBack = new wxStaticText(tab, ids.m_nLabelBack, _("Background"));
    right->Add(labelBack, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* back = new tdxColourSwatch(tab, ids.m_nBack);
    right->Add(back, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The stretching spacer pushes the buttons below it to the bottom of the column.
    right->Add(5, 5, 1, wxEXPAND);
    wxButton* fontSetup = nullptr;
    // Stays null on a tab without the button. The test on the member pointer further down must
    // agree with this id, or a button would be made and not recorded.
    if (ids.m_nFontSetup) {
        fontSetup = new wxButton(tab, ids.m_nFontSetup, _("&Font Setup"));
        right->Add(fontSetup, 0, wxEXPAND | wxALL, 5);
    }
    // The caption comes from a table, so it is translated at run time; the text in the table is
    // the key of the lookup.
    auto* defaults = new wxButton(tab, ids.m_nDefaults, wxGetTranslation(ids.m_pszDefaults),
                                  wxDefaultPosition, view == tdxColourView::Folder ? wxSize(100, -1) : wxDefaultSize);
    right->Add(defaults, 0, wxEXPAND | wxALL, 5);

    // From here on ColourTab can be used for this view. The load and store steps added below
    // depend on these members, but they run later, not while the tab is being built.
    const stTabFields& f = TabFields(view);
    this->*f.m_choice = choice;
    this->*f.m_list = list;
    this->*f.m_labelFore = labelFore;
    this->*f.m_btnFore = fore;
    this->*f.m_labelBack = labelBack;
    this->*f.m_btnBack = back;
    if (f.m_btnFontSetup)
        this->*f.m_btnFontSetup = fontSetup;
    this->*f.m_btnDefaults = defaults;

    // The tab's place in the load and store order: its scheme choice, then its colours.
    // The text tab's step also fills all three lists, and the folder tab's writes the
    // fonts confirmed since the last load.
    if (view == tdxColourView::Text)
        m_bindings.AddStep(
            [this](const tdxOptions&) {
                // Fills the lists of all three views, so the first load must wait until every
                // colour tab has been built and FinishColourTabs has given each list its column.
                InitColorLists();
                LoadTextSchemeChoice();
            },
            [this](tdxOptions& o) {
                // The scheme name and the colours are stored separately. The colours are taken
                // from the rows, whichever scheme they came from, so the custom list ends up
                // holding what the user saw.
                StoreSchemeName(m_choiceTextScheme, o.m_strColorSchemeForDiff);
                SaveTextColors();
            });
    else if (view == tdxColourView::Binary)
        m_bindings.AddStep([this](const tdxOptions&) { LoadBinarySchemeChoice(); },
                           [this](tdxOptions& o) {
                               // The binary rows were filled by the text tab's load step; this
                               // tab's own load step only sets the choice.
                               StoreSchemeName(m_choiceBinaryScheme, o.m_strColorSchemeForBinaryModeCompare);
                               SaveBinaryColors();
                           });
    else
        m_bindings.AddStep([this](const tdxOptions&) { LoadFolderSchemeChoice(); },
                           [this](tdxOptions& o) {
                               StoreSchemeName(m_choiceFolderScheme, o.m_strColorSchemeForFolderDifferences);
                               SaveFolderColors();
                               // Writes the binary font as well as the text font, since both are
                               // held in the dialog and not in their tabs.
                               SaveHeldFonts();
                           });
    return tab;
}

// These check boxes are tied to their options by m_bindings and need no load or store code of
// their own.
void Configuration::CreateTextMiscTab(wxPanel* tab)
{
    wxSizer* s = tab->GetSizer();
    m_chkMarkEmptyLines =
        m_bindings.Bind(tdxAddPrefsCheck(tab, s, 10057, _("&Mark empty lines")), &tdxOptions::m_bMarkEmptyLines);
    m_chkHighlightActiveFrames = m_bindings.Bind(tdxAddPrefsCheck(tab, s, 10058, _("&Highlight active frames only")),
                                                 &tdxOptions::m_bHighlightActiveFrames);
    m_chkMarkMergeBlocks =
        m_bindings.Bind(tdxAddPrefsCheck(tab, s, 10059, _("Mark &merge blocks")), &tdxOptions::m_bMarkMergedBlocks);
}

// The order of the calls matters, because each colour tab adds its load and store steps while it
// is created: Text comes first since its load step fills the lists of the other two, and Folder
// follows both since its store step writes the fonts they hold.
void Configuration::CreateDisplayPage()
{
    wxPanel* text = AddTab(m_notebookDisplay, 10228, _("Text"), wxSUNKEN_BORDER);
    m_notebookText = new wxNotebook(text, 10229, wxDefaultPosition, wxDefaultSize, 0, L"notebook");
    text->GetSizer()->Add(m_notebookText, 1, wxEXPAND | wxALL, 5);
    CreateColourTab(AddTab(m_notebookText, 10049, _("Color && Font")), tdxColourView::Text);
    CreateTextMiscTab(AddTab(m_notebookText, 10056, _("Miscellaneous")));
    CreateColourTab(AddTab(m_notebookDisplay, 10060, _("Binary")), tdxColourView::Binary);
    wxPanel* folder = AddTab(m_notebookDisplay, 10230, _("Folder"), wxSUNKEN_BORDER);
    m_notebookFolder = new wxNotebook(folder, 10231, wxDefaultPosition, wxDefaultSize, 0, L"notebook");
    folder->GetSizer()->Add(m_notebookFolder, 1, wxEXPAND | wxALL, 5);
    CreateColourTab(AddTab(m_notebookFolder, 10067, _("Color")), tdxColourView::Folder);
    wxPanel* columns = AddTab(m_notebookFolder, 10073, _("Columns"));
    wxPanel* misc = AddTab(m_notebookFolder, 10076, _("Miscellaneous"));
    CreateFolderDisplayTabs(columns, misc);
    CreateDateTimeTab(AddTab(m_notebookFolder, 10081, _("Set Date/Time Format")));
    // A notebook made before its tabs keeps the size of an empty one. GTK lays the tabs
    // of the inner notebooks out at that size when the outer one first allocates them,
    // squeezing every control below its minimum.
    m_notebookText->SetInitialSize();
    m_notebookFolder->SetInitialSize();
}

// Runs once, after CreateDisplayPage has made the swatches and lists. The swatches are bound here
// to the mouse press itself, so their handlers receive a wxMouseEvent and not a button command.
void Configuration::FinishColourTabs()
{
    m_btnTextFore->Bind(wxEVT_LEFT_DOWN, &Configuration::OnTextForegroundColor, this);
    m_btnTextBack->Bind(wxEVT_LEFT_DOWN, &Configuration::OnTextBackgroundColor, this);
    m_btnBinaryFore->Bind(wxEVT_LEFT_DOWN, &Configuration::OnBinaryForegroundColor, this);
    m_btnBinaryBack->Bind(wxEVT_LEFT_DOWN, &Configuration::OnBinaryBackgroundColor, this);
    m_btnFolderFore->Bind(wxEVT_LEFT_DOWN, &Configuration::OnFolderForegroundColor, this);
    m_btnFolderBack->Bind(wxEVT_LEFT_DOWN, &Configuration::OnFolderBackgroundColor, this);
    for (wxListCtrl* list : {m_listTextColors, m_listBinaryColors, m_listFolderColors}) {
        list->SetSingleStyle(wxLC_REPORT);
        list->SetSingleStyle(wxLC_NO_HEADER);
        // A report list shows its items through columns, so this one must exist before
        // FillColorList adds rows. It is as wide as the control, the same width CenterItemName
        // centres the names in.
        list->InsertColumn(0, _("Pattern"), wxLIST_FORMAT_LEFT);
        list->SetColumnWidth(0, list->GetSize().GetWidth());
    }
}

// ---- schemes and lists

wxArrayString Configuration::GetTextColorNames() { return tdxColourItemNames(tdxColourView::Text); }
wxArrayString Configuration::GetBinaryColorNames() { return tdxColourItemNames(tdxColourView::Binary); }
wxArrayString Configuration::GetFolderColorNames() { return tdxColourItemNames(tdxColourView::Folder); }
// The four built-in getters differ only in the scheme number. A tag that names no view gives an
// empty array, because None has no table behind it.
wxArrayString Configuration::GetBlueScheme(const wxString& tag) { return tdxBuiltInColours(tdxColourViewFromTag(tag), kBlueScheme); }
wxArrayString Configuration::GetGreenScheme(const wxString& tag) { return tdxBuiltInColours(tdxColourViewFromTag(tag), kGreenScheme); }
wxArrayString Configuration::GetOriginalBlueScheme(const wxString& tag) { return tdxBuiltInColours(tdxColourViewFromTag(tag), kOriginalBlueScheme); }
wxArrayString Configuration::GetPinkScheme(const wxString& tag) { return tdxBuiltInColours(tdxColourViewFromTag(tag), kPinkScheme); }

// Reads the stored option, not the rows of the list, so a colour chosen with a swatch shows up
// here only after SaveColorList has run. The items are returned as stored and unchecked;
// tdxColourRows replaces the unreadable ones.
wxArrayString Configuration::GetCustomScheme(const wxString& tag)
{
    const tdxColourView view = tdxColourViewFromTag(tag);
    if (view == tdxColourView::None)
        return wxArrayString();
    return tdxSplitColourList(*ColourTab(view).m_pOption);
}

// The way back from a view to the tag that tdxColourViewFromTag reads, for the calls that take a
// tag.
static const wchar_t* TagOf(tdxColourView view)
{
    switch (view) {
    case tdxColourView::Text: return L"TEXT";
    case tdxColourView::Binary: return L"BINARY";
    case tdxColourView::Folder: return L"FOLDER";
    case tdxColourView::None: break;
    }
    return L"";
}

// Centres a name by padding it with blanks on both sides, measured in the font the row is drawn
// with: the working font, or the dialog's font for the folder list. The name is changed in place,
// so it must come in unpadded; passing a padded name again would measure the old blanks as part of
// it. A name too wide for the list stays as it is.
void Configuration::CenterItemName(wxString& name, const wxString& tag)
{
    const tdxColourView view = tdxColourViewFromTag(tag);
    if (view == tdxColourView::None)
        return;
    const stColourTab tab = ColourTab(view);
    const wxFont& font = tab.m_pFont ? *tab.m_pFont : GetFont();
    int blank = 0, text = 0, height = 0;
    tab.m_list->GetTextExtent(L" ", &blank, &height, nullptr, nullptr, &font);
    tab.m_list->GetTextExtent(name, &text, &height, nullptr, nullptr, &font);
    const int blanks = tdxCentringBlanks(tab.m_list->GetSize().GetWidth(), blank, text);
    if (blanks > 0) {
        const wxString pad(L' ', size_t(blanks));
        name = pad + name + pad;
    }
}

// Adds rows to the list without clearing it. Callers delete the old items first, otherwise the new
// rows would be inserted in front of them. Any scheme number outside the four built-in ones,
// including the index of "Custom Scheme" and wxNOT_FOUND, means the stored custom colours.
void Configuration::FillColorList(tdxColourView view, int scheme)
{
    const stColourTab tab = ColourTab(view);
    const wxArrayString names = tdxColourItemNames(view);
    const wxArrayString pairs = scheme >= kBlueScheme && scheme <= kPinkScheme
                                    ? tdxBuiltInColours(view, scheme)
                                    : GetCustomScheme(TagOf(view));
    // At most one row for each name, so names[i] stays in range. A stored list with fewer items
    // gives a shorter list: three stored pairs fill three rows, and SaveColorList later writes
    // three.
    const std::vector<stColourPair> rows = tdxColourRows(view, pairs);
    for (size_t i = 0; i < rows.size(); ++i) {
        wxString name = names[i];
        CenterItemName(name, TagOf(view));
        const long row = tab.m_list->InsertItem(long(i), name);
        tab.m_list->SetItemBackgroundColour(row, tdxColourFromText(rows[i].m_strBackground));
        tab.m_list->SetItemTextColour(row, tdxColourFromText(rows[i].m_strForeground));
        if (tab.m_pFont)
            tab.m_list->SetItemFont(row, *tab.m_pFont);
    }
}

// Renews names and fonts but leaves the row colours alone, so colours not yet saved survive a font
// change. It is needed after one because the padding depends on the width of a blank in the new
// font. The names are taken fresh from the table, so the padding does not add up. The pairs serve
// only to limit the count.
void Configuration::RelabelColorList(tdxColourView view, int scheme)
{
    const stColourTab tab = ColourTab(view);
    const wxArrayString names = tdxColourItemNames(view);
    const wxArrayString pairs = scheme >= kBlueScheme && scheme <= kPinkScheme
                                    ? tdxBuiltInColours(view, scheme)
                                    : GetCustomScheme(TagOf(view));
    const size_t count = std::min({pairs.size(), names.size(), size_t(tab.m_list->GetItemCount())});
    for (size_t i = 0; i < count; ++i) {
        wxString name = names[i];
        CenterItemName(name, TagOf(view));
        tab.m_list->SetItemText(long(i), name);
        if (tab.m_pFont)
            tab.m_list->SetItemFont(long(i), *tab.m_pFont);
    }
}

// The list rows are the only source: background first, then text, in row order. A background of
// #DDEBFF with red text becomes "#DDEBFF,#FF0000". The position in the list is all that ties a
// pair to its name, so rows must not be sorted or removed.
void Configuration::SaveColorList(tdxColourView view)
{
    const stColourTab tab = ColourTab(view);
    wxArrayString pairs;
    for (long i = 0; i < tab.m_list->GetItemCount(); ++i)
        pairs.Add(tdxColourPairText(tab.m_list->GetItemBackgroundColour(i), tab.m_list->GetItemTextColour(i)));
    *tab.m_pOption = tdxJoinColourList(pairs);
}

// The functions below give the shared list routines one name for each view.
void Configuration::FillTextColorList(int scheme) { FillColorList(tdxColourView::Text, scheme); }
void Configuration::FillBinaryColorList(int scheme) { FillColorList(tdxColourView::Binary, scheme); }
void Configuration::FillFolderColorList(int scheme) { FillColorList(tdxColourView::Folder, scheme); }
void Configuration::RelabelTextColorList(int scheme) { RelabelColorList(tdxColourView::Text, scheme); }
void Configuration::RelabelBinaryColorList(int scheme) { RelabelColorList(tdxColourView::Binary, scheme); }
void Configuration::RelabelFolderColorList(int scheme) { RelabelColorList(tdxColourView::Folder, scheme); }
void Configuration::SaveTextColors() { SaveColorList(tdxColourView::Text); }
void Configuration::SaveBinaryColors() { SaveColorList(tdxColourView::Binary); }
void Configuration::SaveFolderColors() { SaveColorList(tdxColourView::Folder); }

// Goes back to the stored state. The working fonts are read first because FillColorList measures
// and draws the names with them. Replacing them also drops any font confirmed but not stored, so
// the held flags have to be cleared with them.
void Configuration::InitColorLists()
{
    const tdxOptions& o = *tdxOptions::Get();
    m_fontText = tdxFontFromOptions(o, tdxFontSet::Text);
    m_fontBinary = tdxFontFromOptions(o, tdxFontSet::Binary);
    m_bTextFontHeld = false;
    m_bBinaryFontHeld = false;
    // The folder list starts on row 2, Navigation Text, the one folder row for which
    // tdxRowSwatches shows both swatches.
    const std::pair<tdxColourView, long> firstRows[] = {
        {tdxColourView::Text, 0}, {tdxColourView::Binary, 0}, {tdxColourView::Folder, 2}};
    for (const auto& [view, first] : firstRows) {
        const stColourTab tab = ColourTab(view);
        tab.m_list->DeleteAllItems();
        // "Custom Scheme" is the fifth name, index 4, which lies past the built-in schemes and so
        // makes FillColorList read the stored colours.
        FillColorList(view, tab.m_choice->FindString(_("Custom Scheme")));
        if (first < tab.m_list->GetItemCount())
            tab.m_list->SetItemState(first, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
}

// ---- loading and storing

void Configuration::LoadTextSchemeChoice() { m_choiceTextScheme->SetStringSelection(_("Custom Scheme")); }

// The rows always start from the stored custom colours, so the choice says so whatever scheme name
// was stored. A later store then writes "Custom Scheme" as the name unless the user picks another
// one.
void Configuration::LoadBinarySchemeChoice() { m_choiceBinaryScheme->SetStringSelection(_("Custom Scheme")); }

// Unlike the other two tabs, this one shows the stored scheme name. If no entry matches,
// FindString gives wxNOT_FOUND, which leaves the choice without a selection, and StoreSchemeName
// then keeps the stored name.
void Configuration::LoadFolderSchemeChoice()
{
    const int found = m_choiceFolderScheme->FindString(tdxOptions::Get()->m_strColorSchemeForFolderDifferences);
    m_choiceFolderScheme->SetSelection(found);
}

// Writes only fonts the user has confirmed, so an untouched font option keeps its exact stored
// values. Each flag is cleared after its font is written, so a second Apply does not write it
// again. The text font is also passed to the active compare page, if there is one; the binary font
// only goes to the options.
void Configuration::SaveHeldFonts()
{
    tdxOptions* o = tdxOptions::Get();
    if (m_bBinaryFontHeld) {
        tdxStoreFontOptions(*o, tdxFontSet::Binary, m_fontBinary);
        m_bBinaryFontHeld = false;
    }
    if (m_bTextFontHeld) {
        tdxStoreFontOptions(*o, tdxFontSet::Text, m_fontText);
        m_bTextFontHeld = false;
        if (tdMDIChildFrame* page = ActiveComparePage())
            page->SetupTextView(false, m_fontText);
    }
}

// ---- handlers

void Configuration::ShowColorItem(const stColourTab& tab, int32_t& row)
{
    if (row == -1) {
        tab.m_btnFore->Refresh();
        tab.m_btnBack->Refresh();
        return;
    }
    // Decides by row number which of the two colours can be changed. A swatch that does not apply
    // is hidden, while its label stays in place greyed out. Keep leaves both as they are.
    const tdxSwatchKind kind = tdxRowSwatches(tab.m_view, row);
    if (kind != tdxSwatchKind::Keep) {
        const bool fore = kind != tdxSwatchKind::BackgroundOnly;
        const bool back = kind != tdxSwatchKind::ForegroundOnly;
        tab.m_btnFore->Show(fore);
        tab.m_labelFore->Enable(fore);
        tab.m_btnBack->Show(back);
        tab.m_labelBack->Enable(back);
    }
    if (row < 0 || row >= tab.m_list->GetItemCount())
        return;
    const wxColour background = tab.m_list->GetItemBackgroundColour(row);
    const wxColour text = tab.m_list->GetItemTextColour(row);
    // A row without a colour of its own leaves the swatch on its previous colour.
    if (background.IsOk())
        tab.m_btnBack->SetColour(background);
    if (text.IsOk())
        tab.m_btnFore->SetColour(text);
}

void Configuration::ShowTextColorItem(int32_t& row) { ShowColorItem(ColourTab(tdxColourView::Text), row); }
void Configuration::ShowBinaryColorItem(int32_t& row) { ShowColorItem(ColourTab(tdxColourView::Binary), row); }
void Configuration::ShowFolderColorItem(int32_t& row) { ShowColorItem(ColourTab(tdxColourView::Folder), row); }

// The focused row becomes the tab's current row, the one PressSwatch paints. The row is recorded
// before its selection is cleared, and clearing the selection does not take the focus away.
void Configuration::PickColorRow(tdxColourView view, wxListEvent& event)
{
    const stColourTab tab = ColourTab(view);
    *tab.m_pItem = int32_t(tab.m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    ShowColorItem(tab, *tab.m_pItem);
    // Drawn in its own colours, not the selection's.
    if (*tab.m_pItem >= 0)
        tab.m_list->SetItemState(*tab.m_pItem, 0, wxLIST_STATE_SELECTED);
    // The lists can be filled while the dialog is being built, so the button may not exist yet.
    if (m_btnApply)
        m_btnApply->Enable();
    event.Skip();
}

void Configuration::OnTextColorItemSelected(wxListEvent& event) { PickColorRow(tdxColourView::Text, event); }
void Configuration::OnBinaryColorItemSelected(wxListEvent& event) { PickColorRow(tdxColourView::Binary, event); }
void Configuration::OnFolderColorItemSelected(wxListEvent& event) { PickColorRow(tdxColourView::Folder, event); }

// Lets the user choose a colour and writes it to the swatch and the current row. Nothing is stored
// here: the colour lives in the list until SaveColorList reads it. A cancelled dialog changes
// nothing.
void Configuration::PressSwatch(tdxColourView view, bool foreground, wxMouseEvent& event)
{
    const stColourTab tab = ColourTab(view);
    // Asks for the focus and not the selection, because PickColorRow clears the selection of every
    // row it shows.
    if (tab.m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) == -1) {
        tdxPrefsMessage(_("Please select an item from the list"), _("Information"), wxOK | wxCENTRE);
        return;
    }
    tdxColourSwatch* swatch = foreground ? tab.m_btnFore : tab.m_btnBack;
    wxColour colour = swatch->GetColour();
    if (tdxPickColour(this, colour)) {
        swatch->SetColour(colour);
        // The list may be shorter than the built-in table when few colours are stored, so each row
        // is checked before it is painted, the fixed rows 6 to 8 included.
        const long count = tab.m_list->GetItemCount();
        auto paint = [&](long row) {
            if (row < 0 || row >= count)
                return;
            if (foreground)
                tab.m_list->SetItemTextColour(row, colour);
            else
                tab.m_list->SetItemBackgroundColour(row, colour);
        };
        // Choosing a background for text row 1, Difference Text, paints rows 1, 6, 7 and 8. Those
        // three show only a foreground swatch, so this is how their background changes. The
        // numbers are positions in kTextRows.
        const long row = *tab.m_pItem;
        paint(row);
        // The common text rows share the difference text's background.
        if (view == tdxColourView::Text && !foreground && row == 1)
            for (long common : {6, 7, 8})
                paint(common);
        // The rows no longer match a built-in scheme. Setting the selection from code sends no
        // choice event, so SchemeSelected does not run and refill the list over the new colour.
        tab.m_choice->SetStringSelection(_("Custom Scheme"));
        if (m_btnApply)
            m_btnApply->Enable();
    }
    event.Skip();
}

void Configuration::OnTextForegroundColor(wxMouseEvent& event) { PressSwatch(tdxColourView::Text, true, event); }
void Configuration::OnTextBackgroundColor(wxMouseEvent& event) { PressSwatch(tdxColourView::Text, false, event); }
void Configuration::OnBinaryForegroundColor(wxMouseEvent& event) { PressSwatch(tdxColourView::Binary, true, event); }
void Configuration::OnBinaryBackgroundColor(wxMouseEvent& event) { PressSwatch(tdxColourView::Binary, false, event); }
void Configuration::OnFolderForegroundColor(wxMouseEvent& event) { PressSwatch(tdxColourView::Folder, true, event); }
void Configuration::OnFolderBackgroundColor(wxMouseEvent& event) { PressSwatch(tdxColourView::Folder, false, event); }

// Replaces all rows, and with them any colours not yet saved, then shows shownRow in the swatches.
// The row's selection is cleared so that its own colours stay visible.
void Configuration::RefillColorList(tdxColourView view, int scheme, int32_t& shownRow)
{
    const stColourTab tab = ColourTab(view);
    tab.m_list->DeleteAllItems();
    FillColorList(view, scheme);
    if (shownRow >= 0 && shownRow < tab.m_list->GetItemCount())
        tab.m_list->SetItemState(shownRow, 0, wxLIST_STATE_SELECTED);
    ShowColorItem(tab, shownRow);
    if (m_btnApply)
        m_btnApply->Enable();
}

// The index in the choice is the scheme number itself: 0 to 3 are the built-in schemes in the
// order of tdxColourSchemeNames, and 4 reloads the stored custom colours.
void Configuration::SchemeSelected(tdxColourView view, wxCommandEvent& event)
{
    const stColourTab tab = ColourTab(view);
    RefillColorList(view, tab.m_choice->GetSelection(), *tab.m_pItem);
    event.Skip();
}

// The defaults are the colours of the Blue Scheme. A local row is passed so that the swatches show
// the first row without touching the tab's current row.
void Configuration::UseDefaults(tdxColourView view, wxCommandEvent& event)
{
    int32_t first = 0;
    RefillColorList(view, kBlueScheme, first);
    event.Skip();
}

void Configuration::OnTextSchemeSelected(wxCommandEvent& event) { SchemeSelected(tdxColourView::Text, event); }
void Configuration::OnBinarySchemeSelected(wxCommandEvent& event) { SchemeSelected(tdxColourView::Binary, event); }
void Configuration::OnFolderSchemeSelected(wxCommandEvent& event) { SchemeSelected(tdxColourView::Folder, event); }
void Configuration::OnTextUseDefaults(wxCommandEvent& event) { UseDefaults(tdxColourView::Text, event); }
void Configuration::OnBinaryUseDefaults(wxCommandEvent& event) { UseDefaults(tdxColourView::Binary, event); }
void Configuration::OnFolderUseDefaults(wxCommandEvent& event) { UseDefaults(tdxColourView::Folder, event); }

// Keeps the working font within the permitted sizes at once, so the list shows the size that
// tdxStoreFontOptions will write.
void Configuration::SetTextFont(const wxFont& font)
{
    m_fontText = font;
    m_fontText.SetPointSize(tdxClampFontPoints(m_fontText.GetPointSize()));
}

void Configuration::SetBinaryFont(const wxFont& font)
{
    m_fontBinary = font;
    m_fontBinary.SetPointSize(tdxClampFontPoints(m_fontBinary.GetPointSize()));
}

// A font confirmed in a dialog sends no change event of its own. This hands OnAnyChange a made-up
// check box event carrying the button's id, so the font goes through the same handler as other
// changes.
void Configuration::NotifyChange(int id)
{
    wxCommandEvent change(wxEVT_CHECKBOX, id);
    OnAnyChange(change);
}

// The page is tested first, so without an active compare page the font dialog does not open. The
// choice is only held here; SaveHeldFonts writes it.
void Configuration::OnTextFontSetup(wxCommandEvent& event)
{
    // The font dialog starts on the working font: the stored one, or one confirmed since.
    wxFont font = m_fontText;
    if (ActiveComparePage() && tdxPickFont(this, font)) {
        SetTextFont(font);
        m_bTextFontHeld = true;
        NotifyChange(10054);
    }
    // Runs after a cancel too, which just gives the rows the same names and font again.
    RelabelTextColorList(m_choiceTextScheme->GetSelection());
    event.Skip();
}

// Works like the text version but needs no compare page, since the binary font is not passed to
// one.
void Configuration::OnBinaryFontSetup(wxCommandEvent& event)
{
    wxFont font = m_fontBinary;
    if (tdxPickFont(this, font)) {
        SetBinaryFont(font);
        m_bBinaryFontHeld = true;
        NotifyChange(10065);
    }
    RelabelBinaryColorList(m_choiceBinaryScheme->GetSelection());
    event.Skip();
}
