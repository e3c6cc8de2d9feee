// The Preferences frame, its page tree and the pages that edit the compare, ignore,
// file handling, date/time, layout and backup options.
#include "preferences/Configuration.h"
#include "preferences/tdxDateTimeFormat.h"

#include "app/tdxAppState.h"
#include "app/tdxUiHooks.h"
#include "options/tdxOptions.h"
#include "options/tdxValueForms.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/treectrl.h>
#include <wx/generic/treectlg.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Check boxes and the option each one edits, in load and store order.
struct stCheckBinding {
    // Looked up with FindWindow, so it must equal the id given to the check box when its page is
    // created.
    int m_nId;
    // A pointer to a member lets one loop read or write any bool option, with the options object
    // supplied only at the time of the call.
    bool tdxOptions::*m_pMember;
};

// The Text tab's boxes are split into two tables because LoadCompareTextTab and SaveAllPages
// handle the tab stop value between them.
const stCheckBinding kCompareTextChecks1[] = {
    {10006, &tdxOptions::m_bShowActiveLineWindow},
    {10007, &tdxOptions::m_bIndicateDifferencesInDiffView},
    {10008, &tdxOptions::m_bShowTabs},
};
// Boxes 10134 and 10135 are also read a second time in SaveAllPages, which passes their state on
// to the application state.
const stCheckBinding kCompareTextChecks2[] = {
    {10010, &tdxOptions::m_bMergeButtonsOnSplitter},
    {10011, &tdxOptions::m_bUseCharacterToCharacterLineComparison},
    {10012, &tdxOptions::m_bShowLineNumbers},
    {10013, &tdxOptions::m_bDisableCharacterHighlighting},
    {10134, &tdxOptions::m_bTMSDblclkWord},
    {10135, &tdxOptions::m_bTMSTripleLine},
};
const stCheckBinding kCompareBinaryChecks[] = {{10016, &tdxOptions::m_bDecimalOffset}};
// Box 10025 is left out on purpose: it shares one integer option with the radio box beside it, so
// it cannot be bound to a bool and is handled by hand.
const stCheckBinding kCompareFolderChecks[] = {
    {10021, &tdxOptions::m_bTextModeInResult},
    {10022, &tdxOptions::m_bFolderCompareRecursiveMode},
    {10023, &tdxOptions::m_bForceLoadFilesInTextMode},
    {10024, &tdxOptions::m_bRememberCompareModeForFileExtensions},
};
const stCheckBinding kIgnoreTextChecks[] = {
    {10028, &tdxOptions::m_bIgnoreBlankLinesWhileComparing},
    {10029, &tdxOptions::m_bIgnoreCaseWhileComparingText},
    {10030, &tdxOptions::m_bIgnoreWhiteSpacesWhileComparing},
    {10031, &tdxOptions::m_bIgnoreLineTerminatorInTextCompare},
};
const stCheckBinding kIgnoreFolderChecks[] = {{10039, &tdxOptions::m_bIgnoreTimestampDifferences}};
const stCheckBinding kLayoutChecks[] = {
    {10090, &tdxOptions::m_bShowProgressWhileComparingFiles},
    {10091, &tdxOptions::m_bMoveToFirstDifferenceAfterComparing},
    {10092, &tdxOptions::m_bMoveToNextDifferenceAfterCompare},
    {10093, &tdxOptions::m_bScanOnRefreshOnly},
    {10094, &tdxOptions::m_bShowSessionsTabOnTop},
    {10095, &tdxOptions::m_bAlwaysDisplayOutputWindow},
    {10096, &tdxOptions::m_bAppendSummaryToOutputWindow},
};
// A check box on the File Handling page is loaded and stored only if it has a row here; creating
// the control alone is not enough.
const stCheckBinding kFileHandlingChecks[] = {
    {10098, &tdxOptions::m_bShowMessageIfFileIsChangedOutside},
    {10180, &tdxOptions::m_bShowMessageIfFileDoesNotExist},
};
const stCheckBinding kBackupChecks[] = {
    {10102, &tdxOptions::m_bSaveResultInUnicode},
    {10103, &tdxOptions::m_bCreateBackupCopyOfFile},
    {10104, &tdxOptions::m_bCreateBackupCopyOfZipArchive},
};

// The array is taken by reference so that N is deduced and the loop cannot run past the table. The
// dialog is the whole frame, and FindWindow searches down through all nested notebooks and panels,
// so each id in a table must belong to one control in the frame.
template <size_t N>
void LoadChecks(wxWindow* dialog, const stCheckBinding (&rows)[N])
{
    tdxOptions* options = tdxOptions::Get();
    for (const stCheckBinding& row : rows) {
        // The cast gives null both when no window has this id and when the window is not a check
        // box; the row is then skipped without any message.
        if (auto* box = wxDynamicCast(dialog->FindWindow(row.m_nId), wxCheckBox))
            box->SetValue(options->*row.m_pMember);
    }
}

// The mirror of LoadChecks over the same tables, which keeps the two directions in step. A row
// added to a table is loaded and stored without further code.
template <size_t N>
void StoreChecks(wxWindow* dialog, const stCheckBinding (&rows)[N])
{
    tdxOptions* options = tdxOptions::Get();
    for (const stCheckBinding& row : rows) {
        // When the box is missing the option keeps its former value instead of becoming false.
        if (auto* box = wxDynamicCast(dialog->FindWindow(row.m_nId), wxCheckBox))
            options->*row.m_pMember = box->GetValue();
    }
}

// Unlike StoreChecks, this reads a missing box as unchecked.
bool IsChecked(wxWindow* dialog, int id)
{
    auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
    return box && box->GetValue();
}

// The parent window owns the new box and the sizer only places it, so callers may keep the
// returned pointer but must not delete it.
wxCheckBox* AddCheck(wxWindow* parent, wxSizer* sizer, int id, const wxString& label)
{
    auto* box = new wxCheckBox(parent, id, label);
    sizer->Add(box, 0, wxALL, 5);
    return box;
}

// A number box: empty keeps the value, otherwise the leading number (wcstol rules,
// clamped to 32 bits).
void StoreNumber(int& member, const wxTextCtrl* box)
{
    const wxString text = box->GetValue();
    if (text.empty())
        return;
    // Starting from zero keeps the result defined even if StringToInt writes nothing. Text such as
    // "12abc" gives 12, its leading number.
    int32_t value = 0;
    StringToInt(value, text);
    member = value;
}

// SetValue sends a text event, unlike ChangeValue, so a handler bound to the box also runs when
// the program fills it.
void SetBoxText(wxTextCtrl* box, const wxString& text)
{
    box->Clear();
    box->SetValue(text);
}

// The format itself goes through the translation catalogue, so any translation must still consume
// exactly one int.
wxString NumberText(int value) { return wxString::Format(_("%d"), value); }

// Label, inserted code; an empty label is a separator.
struct stElementItem {
    // ElementMenu tests the sign of this id, not the label, to decide on a separator. A positive
    // id becomes the menu command id that OnInsertFormatElement receives.
    int m_nId;
    // Shown in the menu after translation. The spaces inside push the code towards the right edge,
    // so they belong to the layout of the text.
    const wchar_t* m_pszLabel;
    // The text written into the format box; null for separators.
    const wchar_t* m_pszCode;
};

// Ids must stay unique across all three element tables, because CodeOfElement searches them one
// after another and returns the first match.
const stElementItem kTimeElements[] = {
    {100, L"Hour (1-12)         h", L"h"},      {101, L"Hour (01-12)       hh", L"hh"},
    {102, L"Hour (0-23)         H", L"H"},      {103, L"Hour (00-23)       HH", L"HH"},
    {-1, nullptr, nullptr},
    {104, L"Minute (0-59)      m", L"m"},      {105, L"Minute (00-59)    mm", L"mm"},
    {-1, nullptr, nullptr},
    {106, L"Second (0-59)      s", L"s"},      {107, L"Second (00-59)    ss", L"ss"},
    {-1, nullptr, nullptr},
    {108, L"A/P                        t", L"t"}, {109, L"AM/PM                  tt", L"tt"},
};
const stElementItem kDateElements[] = {
    {110, L"Day                              d", L"d"},
    {111, L"Day (2 digits)              dd", L"dd"},
    {112, L"Day Name (abbr.)       ddd", L"ddd"},
    {113, L"Day Name (full)          dddd", L"dddd"},
    {-1, nullptr, nullptr},
    {114, L"Month                          M", L"M"},
    {115, L"Month (2 digits)          MM", L"MM"},
    {116, L"Month Name (abbr.)    MMM", L"MMM"},
    {117, L"Month Name (full)       MMMM", L"MMMM"},
    {-1, nullptr, nullptr},
    {118, L"Year (2 digits)               yy", L"yy"},
    {119, L"Year (4 digits)               yyyy", L"yyyy"},
    {-1, nullptr, nullptr},
    {120, L"Day of Year                   D", L"D"},
    {121, L"Day of Year (3 digits)    DDD", L"DDD"},
    {122, L"Week Number                w", L"w"},
    {123, L"Week Number (2 digits) ww", L"ww"},
};
// These go straight into the popup menu below the two submenus, not into a submenu of their own.
const stElementItem kTopElements[] = {
    {124, L"Separator (space)  ~", L"~"},
    {125, L"Date Separator ", L"/"},
    {126, L"Time Separator", L":"},
};

// Maps a menu command back to its code by searching the three tables, for example 105 to "mm" and
// 119 to "yyyy". The id -1 would match a separator row and yield its null code, the same answer as
// for an unknown id.
const wchar_t* CodeOfElement(int id)
{
    for (const stElementItem& item : kTimeElements)
        if (item.m_nId == id)
            return item.m_pszCode;
    for (const stElementItem& item : kDateElements)
        if (item.m_nId == id)
            return item.m_pszCode;
    for (const stElementItem& item : kTopElements)
        if (item.m_nId == id)
            return item.m_pszCode;
    return nullptr;
}

// Builds one submenu from a table. The caller owns the returned menu until it attaches it to
// another menu, which then deletes it.
template <size_t N>
wxMenu* ElementMenu(const stElementItem (&items)[N])
{
    auto* menu = new wxMenu;
    for (const stElementItem& item : items) {
        if (item.m_nId < 0)
            menu->AppendSeparator();
        else
            menu->Append(item.m_nId, wxGetTranslation(item.m_pszLabel));
    }
    return menu;
}

// Written into the format box by OnRestoreSystemFormat. It is a fixed string and is not read from
// the locale settings of the system.
const wchar_t* const kSystemFormat = L"ddd MMM dd hh:mm:ss tt yyyy";
// Stands in for an empty format box in UpdateFormatPreview only; it is not written to the box or
// to the options.
const wchar_t* const kDefaultFormat = L"ddd MMM dd hh:mm:ss yyyy";

// Set when a tree or container handler is moving the other one.
bool g_selectionGuard = true;
// Tree column sizes, fixed at the first layout: height, narrow and wide width.
int g_treeH = -1;
int g_treeWn = 0;
int g_treeWw = 0;

} // namespace

// Creates the panel as a child of the page book but does not add it as a page. The caller fills it
// first and then calls m_pageBook->AddPage itself, passing the label and image there, which is why
// both are ignored here.
wxPanel* Configuration::AddPage(int id, const wxString& label, int image, wxNotebook** ppNotebook,
                                int notebookId)
{
    (void)label;
    (void)image;
    auto* panel = new wxPanel(m_pageBook, id, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxSUNKEN_BORDER);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    // A page with tabs passes the address of its notebook member. A plain page passes null and
    // puts its controls straight into the panel's sizer.
    if (ppNotebook) {
        *ppNotebook = new wxNotebook(panel, notebookId, wxDefaultPosition, wxDefaultSize, 0,
                                     L"notebook");
        panel->GetSizer()->Add(*ppNotebook, 1, wxEXPAND | wxALL, 5);
    }
    return panel;
}

// Appends the tab, so the order of the calls fixes each tab's index. The false argument asks not
// to select it.
wxPanel* Configuration::AddTab(wxNotebook* pNotebook, int id, const wxString& label)
{
    auto* tab = new wxPanel(pNotebook, id, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxNO_BORDER);
    tab->SetSizer(new wxBoxSizer(wxVERTICAL));
    pNotebook->AddPage(tab, label, false);
    return tab;
}

// Builds the whole frame once. The Create functions called here make the controls that the Load
// and Save functions use through member pointers and ids, so it has to run before any of them.
void Configuration::CreateControls()
{
    // The sizer fills its four cells row by row in the order of the Add calls: tree, page book,
    // tree footer, buttons. Moving one of those calls moves the part to another cell.
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    // Extra space goes to the top row and the right column, so the pages grow when the frame is
    // enlarged while the tree keeps its width.
    grid->AddGrowableRow(0);
    grid->AddGrowableCol(1);
    SetSizer(grid);

    m_treeSizer = new wxBoxSizer(wxVERTICAL);
    grid->Add(m_treeSizer, 0, wxEXPAND | wxALL, 0);
    // The root is hidden but still exists: the page items are its children, and OnTreeSelChanged
    // relies on that to tell a page from a tab.
    m_tree = new wxGenericTreeCtrl(this, ID_TREE, wxDefaultPosition, wxSize(200, -1),
                                   wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                       wxBORDER_THEME,
                                   wxDefaultValidator, L"treeCtrl");
    m_treeSizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);

    m_pageBook = new wxListbook(this, ID_PAGEBOOK, wxDefaultPosition, wxDefaultSize, wxLB_TOP);
    // SetImageList, unlike AssignImageList, does not hand over ownership, so m_imageList must
    // outlive the page book and be released elsewhere.
    m_pageBook->SetImageList(m_imageList);

    wxPanel* compare = AddPage(10221, _("Compare"), 0, &m_notebookCompare, 10003);
    // One statement each: the tabs must be added in this order.
    wxPanel* compareText = AddTab(m_notebookCompare, 10004, _("Text"));
    // C++ does not fix the order in which the arguments of a call are evaluated. Nesting several
    // AddTab calls in the call to CreateComparePage could therefore shuffle the tabs, and a
    // remembered tab number would open the wrong one.
    wxPanel* compareBinary = AddTab(m_notebookCompare, 10002, _("Binary"));
    wxPanel* compareFolder = AddTab(m_notebookCompare, 10017, _("Folder"));
    wxPanel* compareSync = AddTab(m_notebookCompare, 1018, _("Folder Synchronization"));
    CreateComparePage(compareText, compareBinary, compareFolder, compareSync);
    // The order in which the pages are added gives them the indexes 0 to 9. BuildPageTree lists
    // the same pages in the same order, so a page inserted here needs an entry at the same
    // position there.
    m_pageBook->AddPage(compare, _("Compare"), false, 0);

    wxPanel* ignore = AddPage(10222, _("Ignore Options"), 1, &m_notebookIgnore, 10223);
    wxPanel* ignoreText = AddTab(m_notebookIgnore, 10027, _("Text"));
    wxPanel* ignoreFolder = AddTab(m_notebookIgnore, 10037, _("Folder"));
    CreateIgnorePage(ignoreText, ignoreFolder);
    m_pageBook->AddPage(ignore, _("Ignore Options"), false, 1);

    wxPanel* display = AddPage(10224, _("Display"), 2, &m_notebookDisplay, 10225);
    CreateDisplayPage(display);
    m_pageBook->AddPage(display, _("Display"), false, 2);

    wxPanel* layout = AddPage(10089, _("Application Layout"), 3, nullptr, 0);
    CreateLayoutPage(layout);
    m_pageBook->AddPage(layout, _("Application Layout"), false, 3);

    wxPanel* files = AddPage(10097, _("File Handling"), 4, nullptr, 0);
    CreateFileHandlingPage(files);
    m_pageBook->AddPage(files, _("File Handling"), false, 4);

    wxPanel* backup = AddPage(10101, _("Backup & Save"), 5, nullptr, 0);
    CreateBackupPage(backup);
    m_pageBook->AddPage(backup, _("Backup & Save"), false, 5);

    wxPanel* toolbars = AddPage(10106, _("Toolbars/Menus"), 6, nullptr, 0);
    CreateToolbarsPage(toolbars);
    m_pageBook->AddPage(toolbars, _("Toolbars/Menus"), false, 6);

    wxPanel* keys = AddPage(10112, _("Key Mapping"), 7, nullptr, 0);
    CreateKeyMappingPage(keys);
    m_pageBook->AddPage(keys, _("Key Mapping"), false, 7);
    wxPanel* ftp = AddPage(1019, _("FTP"), 8, nullptr, 0);
    CreateFtpPage(ftp);
    m_pageBook->AddPage(ftp, _("FTP"), false, 8);
    wxPanel* dups = AddPage(10226, _("Find Duplicates"), 9, &m_notebookFindDuplicates, 10227);
    wxPanel* dupColumns = AddTab(m_notebookFindDuplicates, 10123, _("Columns"));
    // Nesting AddTab is harmless here because the call contains only one, and the Columns tab
    // already exists.
    CreateFindDuplicatesPage(dupColumns, AddTab(m_notebookFindDuplicates, 10130, _("Miscellaneous")));
    m_pageBook->AddPage(dups, _("Find Duplicates"), false, 9);

    grid->Add(m_pageBook, 0, wxEXPAND | wxALL, 5);

    m_treeFooterSizer = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(m_treeFooterSizer, 0, wxEXPAND | wxALL, 0);
    m_treeFooter = new wxStaticText(this, ID_TREE_FOOTER, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, 0, L"staticText");
    m_treeFooterSizer->Add(m_treeFooter, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* footer = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(footer, 0, wxEXPAND | wxALL, 0);
    auto* buttons = new wxFlexGridSizer(1, 2, 0, 0);
    buttons->AddGrowableRow(0);
    buttons->AddGrowableCol(0);
    footer->Add(buttons, 1, wxALIGN_CENTER_VERTICAL, 5);
    auto* toggleBox = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(toggleBox, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 5);
    // Created without a picture; the bitmap is set at the end of this function and is replaced
    // whenever ShowTreePane runs.
    m_btnTreeToggle = new wxBitmapButton(this, ID_TREE_TOGGLE, wxNullBitmap, wxDefaultPosition,
                                         wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator,
                                         L"button");
    toggleBox->Add(m_btnTreeToggle, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* std = new wxStdDialogButtonSizer;
    buttons->Add(std, 0, wxEXPAND | wxALL, 5);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, L"button");
    ok->SetDefault();
    std->AddButton(ok);
    std->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, L"button"));
    m_btnApply = new wxButton(this, wxID_APPLY, _("&Apply"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, L"button");
    m_btnApply->Disable();
    std->AddButton(m_btnApply);
    std->AddButton(new wxButton(this, wxID_HELP, _("&Help"), wxDefaultPosition, wxDefaultSize,
                                0, wxDefaultValidator, L"button"));
    // Realize puts the buttons into the order customary on the platform, so it has to come after
    // the last AddButton call.
    std->Realize();

    FinishColourTabs();
    m_btnTreeToggle->SetBitmap(GetCommandBitmap(wxGetTranslation(L"openclose")));
    // Replaces the -1 in the shared options straight away, not when the dialog is saved, so the
    // change remains even after Cancel.
    if (tdxOptions::Get()->m_nKeyMapMode == -1)
        tdxOptions::Get()->m_nKeyMapMode = 0;
}

// The ids of the bool check boxes must match the rows of the kCompare tables. Controls that need
// more than a plain load and store are kept in members instead.
void Configuration::CreateComparePage(wxPanel* text, wxPanel* binary, wxPanel* folder, wxPanel* sync)
{
    wxSizer* s = text->GetSizer();
    const wxString mapItems[] = {_("&Scaled map"), _("&Scrollable map")};
    // The order of the items carries meaning: index 0 is stored as false and index 1 as true in
    // m_bScaledMapOrScrollableMap.
    m_rbMap = new wxRadioBox(text, 10005, _("Scaled/Scrollable Map"), wxDefaultPosition,
                             wxDefaultSize, 2, mapItems, 1, wxRA_SPECIFY_COLS);
    s->Add(m_rbMap, 0, wxEXPAND | wxALL, 4);
    AddCheck(text, s, 10006, _("Show active line window"));
    AddCheck(text, s, 10007, _("Differences indicator"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxALL, 5);
    row->Add(new wxCheckBox(text, 10008, _("Show tabs")), 0, wxALIGN_CENTER_VERTICAL, 0);
    row->Add(100, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxStaticText(text, wxID_STATIC, _("Tab stop value:"), wxDefaultPosition,
                              wxDefaultSize, wxALIGN_RIGHT),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_txtTabStop = new wxTextCtrl(text, ID_TAB_STOP, wxEmptyString);
    row->Add(m_txtTabStop, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AddCheck(text, s, 10010, _("Merge buttons on splitter"));
    AddCheck(text, s, 10011, _("Use character to character line comparison"));
    AddCheck(text, s, 10012, _("Show line numbers"));
    AddCheck(text, s, 10013, _("Disable character highlighting"));
    AddCheck(text, s, 10134, _("Use double click to select word"));
    auto* note = new wxStaticText(text, wxID_STATIC, _("\t(ctrl+double click to open in QL)"),
                                  wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    note->Disable();
    s->Add(note, 0, wxALL, 5);
    AddCheck(text, s, 10135, _("Use triple click to select line"));

    AddCheck(binary, binary->GetSizer(), 10016, _("Decimal offset"));

    s = folder->GetSizer();
    auto* method = new wxStaticBoxSizer(new wxStaticBox(folder, wxID_ANY, _("Compare method")),
                                        wxVERTICAL);
    s->Add(method, 0, wxEXPAND | wxALL, 5);
    // Controls inside the group are children of the static box, not of the tab panel. FindWindow
    // still reaches them because it searches all descendants.
    wxWindow* box = method->GetStaticBox();
    // wxRB_GROUP starts a new group, and the two buttons that follow join it because they lack the
    // flag. Their order matches the stored methods 0, 1 and 2.
    m_rbBasic = new wxRadioButton(box, 10018, _("Basic (size and date only)"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    method->Add(m_rbBasic, 0, wxALL, 5);
    m_rbFull = new wxRadioButton(box, 10019, _("Full (byte-by-byte)"));
    method->Add(m_rbFull, 0, wxALL, 5);
    m_rbSmart = new wxRadioButton(box, 10020, _("Smart (includes text compare with ignore options)"));
    method->Add(m_rbSmart, 0, wxALL, 5);
    auto* textMode = new wxBoxSizer(wxHORIZONTAL);
    method->Add(textMode, 1, wxALL, 5);
    textMode->Add(20, 5);
    // Also kept as a member, besides its table row, because LoadCompareFolderTab and the three
    // method handlers switch it on and off.
    m_chkTextModeInResult = new wxCheckBox(box, 10021, _("Text mode in result"));
    textMode->Add(m_chkTextModeInResult, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AddCheck(folder, s, 10022, _("Recursive compare"));
    AddCheck(folder, s, 10023, _("Force load files in text mode"));
    AddCheck(folder, s, 10024, _("Remember compare mode for file extensions"));
    // This box and the radio box below form one value: 0 when unticked, otherwise 1 for text or 2
    // for binary.
    m_chkForceUndetected = AddCheck(folder, s, 10025, _("Force load undetected files in specified mode"));
    const wxString modes[] = {_("&Text mode  "), _("&Binary mode    ")};
    m_rbUndetectedMode = new wxRadioBox(folder, 10026, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, 2, modes, 1, wxRA_SPECIFY_ROWS);
    s->Add(m_rbUndetectedMode, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);

    s = sync->GetSizer();
    AddCheck(sync, s, 10123, _("Show Sync Log in Output Window"))->SetName(L"IDC_SHOW_SYNC_LOG_CHECK");
    AddCheck(sync, s, 10124, _("Warn whenever TD automatically changes a parent folder's action"))
        ->SetName(L"IDC_PARENTS_PROMPT_CHECK");
    AddCheck(sync, s, 10125, _("Show re-sync confirmation after rules were changed"))
        ->SetName(L"IDC_RESYNC_CHECK");
    AddCheck(sync, s, 10126,
             _("Warn when changing a folder's action will change actions for subfolders and files"))
        ->SetName(L"IDC_CHILDREN_PROMPT_CHECK");
    auto* rules = new wxStaticBoxSizer(new wxStaticBox(sync, 10127, _("Rules settings"), wxDefaultPosition,
                                                       wxDefaultSize, 0, L"ID_STATICBOX2"),
                                       wxVERTICAL);
    s->Add(rules, 0, wxEXPAND | wxALL, 5);
    wxWindow* rbox = rules->GetStaticBox();
    auto* r1 = new wxBoxSizer(wxHORIZONTAL);
    rules->Add(r1, 0, wxEXPAND | wxALL, 5);
    r1->Add(new wxStaticText(rbox, 10128, _("Select rule:"), wxDefaultPosition, wxDefaultSize, 0,
                             L"ID_STATICTEXT1"),
            0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    r1->Add(new wxComboBox(rbox, 10129, wxEmptyString, wxDefaultPosition, wxSize(180, -1), 0,
                           nullptr, 0, wxDefaultValidator, L"IDC_DEFAULT_RULES_NAME"),
            0, wxALL, 5);
    auto* r2 = new wxBoxSizer(wxHORIZONTAL);
    rules->Add(r2, 0, wxEXPAND | wxALL, 5);
    r2->Add(new wxButton(rbox, 10130, _("Customize Rules..."), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, L"IDC_SETUP_RULES_BTN"),
            0, wxALL, 5);
    r2->Add(new wxButton(rbox, 10131, _("Reset Default Rules"), wxDefaultPosition, wxDefaultSize,
                         0, wxDefaultValidator, L"IDC_RESET_DEFAULT_RULES_BTN"),
            0, wxALL, 5);
}

// The text boxes made here are reached through members, and the check boxes through their ids in
// the kIgnore tables.
void Configuration::CreateIgnorePage(wxPanel* text, wxPanel* folder)
{
    wxSizer* s = text->GetSizer();
    auto* checks = new wxFlexGridSizer(2, 2, 1, 80);
    s->Add(checks, 0, wxEXPAND | wxALL, 5);
    checks->Add(new wxCheckBox(text, 10028, _("Ignore &blank lines")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    checks->Add(new wxCheckBox(text, 10029, _("&Ignore case")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    checks->Add(new wxCheckBox(text, 10030, _("Ignore &white space")), 0, wxALIGN_CENTER | wxALL, 5);
    checks->Add(new wxCheckBox(text, 10031, _("Ignore &line terminators")), 0,
                wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);

    // Adds one titled group of labelled text boxes to the Text tab and stores each new box through
    // the matching pointer in out. It captures s by reference, so it must be called before s is
    // switched to the Folder tab's sizer.
    auto addBoxes = [&](const wxString& title, int rows, int vgap,
                        std::initializer_list<std::pair<const wxString, int>> items, int width,
                        const wxString& initial, std::initializer_list<wxTextCtrl**> out) {
        auto* group = new wxStaticBoxSizer(new wxStaticBox(text, wxID_ANY, title), wxVERTICAL);
        s->Add(group, 0, wxEXPAND | wxALL, 5);
        auto* grid = new wxFlexGridSizer(rows, 2, vgap, 10);
        group->Add(grid, 0, wxALIGN_RIGHT | wxALL, 5);
        // Advances together with items and without an end check, so out needs at least one pointer
        // for each item, in the same order.
        auto target = out.begin();
        for (const auto& item : items) {
            grid->Add(new wxStaticText(group->GetStaticBox(), wxID_STATIC, item.first), 0,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);
            auto* box = new wxTextCtrl(group->GetStaticBox(), item.second, initial,
                                       wxDefaultPosition, wxSize(width, -1));
            grid->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL, 5);
            **target++ = box;
        }
    };
    addBoxes(_("Ignore lines which:"), 3, 0,
             {{_("...begin with:"), 10032}, {_("...contain:"), 10033}, {_("...end with:"), 10034}},
             200, wxEmptyString, {&m_txtBegin, &m_txtContain, &m_txtEnd});
    // The initial "0" is only a starting text; LoadIgnoreTextTab replaces it with the stored
    // counts.
    addBoxes(_("Ignore a defined number of lines:"), 2, 0,
             {{_("At the beginning of file:"), ID_IGNORE_FIRST}, {_("At the end of file:"), ID_IGNORE_LAST}},
             170, L"0", {&m_txtFirstLines, &m_txtLastLines});

    s = folder->GetSizer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxStaticText(folder, wxID_STATIC, _("Ignore folders/file types")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_txtIgnoreFolders = new wxTextCtrl(folder, 10038, wxEmptyString);
    row->Add(m_txtIgnoreFolders, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AddCheck(folder, s, 10039, _("Ignore timestamp differences"));
}

// The page argument is unused because AddPage has already placed m_notebookDisplay on it. The
// three tabs must come in the order Text, Binary, Folder, since the tree and the remembered tab
// number count them that way.
void Configuration::CreateDisplayPage(wxPanel* /*page*/)
{
    wxPanel* text = AddTab(m_notebookDisplay, 10228, _("Text"));
    // A notebook within a tab. The page tree stops at the outer tabs, so those of this inner
    // notebook are reached only by clicking them in the page.
    m_notebookText = new wxNotebook(text, 10229, wxDefaultPosition, wxDefaultSize, 0, L"notebook");
    text->GetSizer()->Add(m_notebookText, 1, wxEXPAND | wxALL, 5);
    CreateColourTab(AddTab(m_notebookText, 10049, _("Color && Font")), tdxColourView::Text);
    CreateTextMiscTab(AddTab(m_notebookText, 10056, _("Miscellaneous")));
    CreateColourTab(AddTab(m_notebookDisplay, 10060, _("Binary")), tdxColourView::Binary);
    wxPanel* folder = AddTab(m_notebookDisplay, 10230, _("Folder"));
    m_notebookFolder = new wxNotebook(folder, 10231, wxDefaultPosition, wxDefaultSize, 0, L"notebook");
    folder->GetSizer()->Add(m_notebookFolder, 1, wxEXPAND | wxALL, 5);
    CreateColourTab(AddTab(m_notebookFolder, 10067, _("Color")), tdxColourView::Folder);
    wxPanel* columns = AddTab(m_notebookFolder, 10073, _("Columns"));
    // The Columns tab is created in its own statement first, so it stays ahead of the
    // Miscellaneous tab created inside the call.
    CreateFolderDisplayTabs(columns, AddTab(m_notebookFolder, 10076, _("Miscellaneous")));
    CreateDateTimeTab(AddTab(m_notebookFolder, 10081, _("Set Date/Time Format")));
}

void Configuration::CreateDateTimeTab(wxPanel* tab)
{
    wxSizer* s = tab->GetSizer();
    s->Add(new wxStaticText(tab, wxID_STATIC, _("Format string:")), 0, wxALL, 5);
    m_txtFormat = new wxTextCtrl(tab, ID_FORMAT, wxEmptyString);
    s->Add(m_txtFormat, 0, wxEXPAND | wxALL, 5);
    auto* group = new wxStaticBoxSizer(new wxStaticBox(tab, wxID_ANY, _("Alignment")), wxVERTICAL);
    s->Add(group, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(1, 3, 0, 160);
    group->Add(grid, 0, wxALL, 5);
    wxWindow* box = group->GetStaticBox();
    // wxRB_GROUP makes these three exclusive among themselves. SaveDateTimeTab numbers them 0, 1
    // and 2 from left to right.
    m_rbLeft = new wxRadioButton(box, 10083, _("Left"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_rbCenter = new wxRadioButton(box, 10084, _("Center"));
    m_rbRight = new wxRadioButton(box, 10085, _("Right"));
    for (wxRadioButton* b : {m_rbLeft, m_rbCenter, m_rbRight})
        grid->Add(b, 0, wxALL, 5);
    // Gives the group a defined choice from the start; LoadDateTimeTab leaves it alone if the
    // stored alignment is not 0, 1 or 2.
    m_rbLeft->SetValue(true);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxButton(tab, ID_FORMAT_ELEMENTS, _("Format Elements...")), 1, wxALL, 5);
    row->Add(30, 5);
    row->Add(new wxButton(tab, ID_RESTORE_FORMAT, _("Restore System Format")), 1, wxALL, 5);
    s->Add(new wxStaticText(tab, wxID_STATIC, _("Result string:")), 0, wxALL, 5);
    // Read-only for the user, while the program still writes the preview into it.
    // AlignDateTimeText also uses its width and font for measuring.
    m_txtResult = new wxTextCtrl(tab, ID_FORMAT_RESULT, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_READONLY | wxTE_RICH);
    s->Add(m_txtResult, 0, wxEXPAND | wxALL, 5);
}

void Configuration::CreateLayoutPage(wxPanel* page)
{
    wxSizer* s = page->GetSizer();
    AddCheck(page, s, 10090, _("Show progress"));
    AddCheck(page, s, 10091, _("Move to first difference after compare"));
    AddCheck(page, s, 10092, _("Move to next difference after merge"));
    AddCheck(page, s, 10093, _("Scan on refresh only"));
    AddCheck(page, s, 10094, _("Show session tabs at the top"));
    AddCheck(page, s, 10095, _("Always display Output Window"));
    AddCheck(page, s, 10096, _("Append summary to Output Window"));
}

void Configuration::CreateFileHandlingPage(wxPanel* page)
{
    wxSizer* s = page->GetSizer();
    AddCheck(page, s, 10098, _("File change detection"));
    AddCheck(page, s, 10180, _("Prompt when file/folder path typed in address bar does not exist"));
    // The box is hidden and disabled as soon as it is made and has no row in kFileHandlingChecks,
    // so it takes no part in loading or storing.
    wxCheckBox* secure = AddCheck(page, s, 10099, _("Secure delete with Vaultrix"));
    secure->Hide();
    secure->Disable();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    s->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(10, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* col = new wxBoxSizer(wxVERTICAL);
    row->Add(col, 1, wxEXPAND | wxALL, 5);
    auto* label = new wxStaticText(page, wxID_STATIC, _("Security Levels"));
    col->Add(label, 0, wxALL, 5);
    label->Hide();
    auto* levels = new wxChoice(page, 10068, wxDefaultPosition, wxSize(250, -1));
    col->Add(levels, 0, wxALL, 5);
    levels->Hide();
    levels->Disable();
}

void Configuration::CreateBackupPage(wxPanel* page)
{
    wxSizer* s = page->GetSizer();
    AddCheck(page, s, 10102, _("Save result in Unicode"));
    AddCheck(page, s, 10103, _("Create backup copy"));
    AddCheck(page, s, 10104, _("Create backup copy of zip archives"));
    s->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const wxString formats[] = {_("&Side by side result"), _("&Differences in context result"),
                                _("&Display result for one frame only"),
                                _("&Display results for all frames")};
    // The item index is the stored m_nOutputFormat value, so reordering the strings would change
    // the meaning of saved settings.
    m_rbOutputFormat = new wxRadioBox(page, 10105, _("Output formats"), wxDefaultPosition,
                                      wxSize(400, 130), 4, formats, 4, wxRA_SPECIFY_ROWS);
    s->Add(m_rbOutputFormat, 1, wxALL, 10);
    s->Add(5, 140, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void Configuration::CreateToolbarsPage(wxPanel* page)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    page->GetSizer()->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(new wxButton(page, 10107, _("&Customize Toolbars")), 1, wxALL, 5);
    row->Add(25, 5);
    row->Add(new wxButton(page, 10108, _("Customize &Menus")), 1, wxALL, 5);
}

// ---- loading and storing

void Configuration::LoadCompareTextTab()
{
    tdxOptions* o = tdxOptions::Get();
    // Selecting by program sends no event, so loading a page does not look like a change made by
    // the user.
    m_rbMap->SetSelection(o->m_bScaledMapOrScrollableMap ? 1 : 0);
    LoadChecks(this, kCompareTextChecks1);
    SetBoxText(m_txtTabStop, NumberText(o->m_nTabStopValue));
    LoadChecks(this, kCompareTextChecks2);
}

void Configuration::LoadCompareBinaryTab() { LoadChecks(this, kCompareBinaryChecks); }

void Configuration::LoadCompareFolderTab()
{
    tdxOptions* o = tdxOptions::Get();
    wxRadioButton* methods[] = {m_rbBasic, m_rbFull, m_rbSmart};
    // The range test protects the array index below. With any other stored value no button is set
    // and the buttons stay as they were.
    if (o->m_nFolderComparisonMethod >= 0 && o->m_nFolderComparisonMethod <= 2) {
        methods[o->m_nFolderComparisonMethod]->SetValue(true);
        // Only method 2, Smart, allows text mode in the result. SetValue does not trigger the
        // click handlers, so the state they would set has to be set here too.
        m_chkTextModeInResult->Enable(o->m_nFolderComparisonMethod == 2);
    }
    LoadChecks(this, kCompareFolderChecks);
    // One integer covers both controls: 0 unticks the box and greys the radio box, 1 selects text,
    // and 2 selects binary, which is index 1.
    const int mode = o->m_nForceLoadUndetectedFilesInSpecifiedMode;
    m_chkForceUndetected->SetValue(mode != 0);
    m_rbUndetectedMode->Enable(mode != 0);
    // Any other non-zero value ticks the box but leaves the selection alone, since mode - 1 would
    // not be a valid index.
    if (mode == 1 || mode == 2)
        m_rbUndetectedMode->SetSelection(mode - 1);
}

void Configuration::LoadIgnoreTextTab()
{
    tdxOptions* o = tdxOptions::Get();
    LoadChecks(this, kIgnoreTextChecks);
    SetBoxText(m_txtBegin, o->m_strIgnoreLinesStartingWith);
    SetBoxText(m_txtContain, o->m_strIgnoreLinesWhichContain);
    SetBoxText(m_txtEnd, o->m_strIgnoreLinesWhichEndWith);
    // The counts are shown as text and are read back by StoreNumber in SaveAllPages.
    SetBoxText(m_txtFirstLines, NumberText(o->m_nIgnoreFirstLines));
    SetBoxText(m_txtLastLines, NumberText(o->m_nIgnoreLastLines));
}

void Configuration::LoadIgnoreFolderTab()
{
    SetBoxText(m_txtIgnoreFolders, tdxOptions::Get()->m_strIgnoreFoldersFileTypes);
    LoadChecks(this, kIgnoreFolderChecks);
}

void Configuration::LoadDateTimeTab()
{
    tdxOptions* o = tdxOptions::Get();
    SetBoxText(m_txtFormat, o->m_strDateAndTimeFormat);
    // The stored numbers are 0 left, 1 center and 2 right. The preview uses a different scale, -1,
    // 0 and 1, so the two must not be mixed.
    if (o->m_nDateTimeAlignment == 0)
        m_rbLeft->SetValue(true);
    else if (o->m_nDateTimeAlignment == 1)
        m_rbCenter->SetValue(true);
    else if (o->m_nDateTimeAlignment == 2)
        m_rbRight->SetValue(true);
}

void Configuration::LoadApplicationLayoutPage() { LoadChecks(this, kLayoutChecks); }

void Configuration::LoadFileHandlingPage() { LoadChecks(this, kFileHandlingChecks); }

void Configuration::LoadBackupSavePage()
{
    LoadChecks(this, kBackupChecks);
    const int format = tdxOptions::Get()->m_nOutputFormat;
    // A stored number outside the list is ignored, because SetSelection would assert on an invalid
    // index.
    if (format >= 0 && format < int(m_rbOutputFormat->GetCount()))
        m_rbOutputFormat->SetSelection(format);
}

void Configuration::SaveDateTimeTab()
{
    tdxOptions* o = tdxOptions::Get();
    o->m_strDateAndTimeFormat = m_txtFormat->GetValue();
    // The inverse of LoadDateTimeTab: anything that is neither left nor center is stored as 2,
    // right.
    o->m_nDateTimeAlignment = m_rbLeft->GetValue() ? 0 : m_rbCenter->GetValue() ? 1 : 2;
}

void Configuration::SaveAllPages()
{
    // Copies the state of every page into the shared options, including pages the user never
    // opened. All pages must therefore have been loaded before, or the initial state of their
    // controls would overwrite the stored values.
    tdxOptions* o = tdxOptions::Get();
    o->m_bScaledMapOrScrollableMap = m_rbMap->GetSelection() != 0;
    StoreChecks(this, kCompareTextChecks1);
    // An empty box keeps the old tab stop. The upper limit is applied afterwards, so it also
    // catches a large value that was already stored.
    StoreNumber(o->m_nTabStopValue, m_txtTabStop);
    // Wider stops overflow the column arithmetic of the panes.
    o->m_nTabStopValue = std::min(o->m_nTabStopValue, kMaxTabStop);
    StoreChecks(this, kCompareTextChecks2);
    // The options already hold both mouse settings at this point; this passes them on as 1 or 0.
    // Without an application state only the options change.
    if (tdxAppState* app = tdxGetAppState())
        app->ApplyToAllSessions(IsChecked(this, 10134) ? 1 : 0, IsChecked(this, 10135) ? 1 : 0);

    StoreChecks(this, kCompareBinaryChecks);
    // If none of the three buttons is set, the stored method stays as it is.
    if (m_rbBasic->GetValue())
        o->m_nFolderComparisonMethod = 0;
    else if (m_rbFull->GetValue())
        o->m_nFolderComparisonMethod = 1;
    else if (m_rbSmart->GetValue())
        o->m_nFolderComparisonMethod = 2;
    StoreChecks(this, kCompareFolderChecks);
    // The reverse of LoadCompareFolderTab: unticked gives 0 whatever the radio box shows, ticked
    // with index 0 gives 1, and ticked with index 1 gives 2.
    o->m_nForceLoadUndetectedFilesInSpecifiedMode =
        m_chkForceUndetected->GetValue() ? (m_rbUndetectedMode->GetSelection() != 0 ? 2 : 1) : 0;

    StoreChecks(this, kIgnoreTextChecks);
    o->m_strIgnoreLinesStartingWith = m_txtBegin->GetValue();
    o->m_strIgnoreLinesWhichContain = m_txtContain->GetValue();
    o->m_strIgnoreLinesWhichEndWith = m_txtEnd->GetValue();
    StoreNumber(o->m_nIgnoreFirstLines, m_txtFirstLines);
    StoreNumber(o->m_nIgnoreLastLines, m_txtLastLines);
    o->m_strIgnoreFoldersFileTypes = m_txtIgnoreFolders->GetValue();
    StoreChecks(this, kIgnoreFolderChecks);

    SaveColourTabs();
    SaveHeldFonts();
    SaveFolderDisplayOptions();
    SaveDateTimeTab();
    StoreChecks(this, kLayoutChecks);
    StoreChecks(this, kFileHandlingChecks);
    StoreChecks(this, kBackupChecks);
    o->m_nOutputFormat = m_rbOutputFormat->GetSelection();
    SaveKeyMappingPage();
    SaveFtpPage();
    SaveFindDuplicatesPage();

    // Has to stay after the StoreChecks calls above, because it hands over values they have just
    // written: the active line window from the Text tab, Unicode saving from the Backup page and
    // change detection from the File Handling page.
    if (tdxAppState* app = tdxGetAppState())
        app->SetOptionCopies(o->m_bShowActiveLineWindow, o->m_bSaveResultInUnicode,
                             o->m_bShowMessageIfFileIsChangedOutside);
}

// ---- compare page handlers

void Configuration::OnBasicMethod(wxCommandEvent& event)
{
    // Greys the box without clearing its tick, so a later switch to Smart brings back the earlier
    // choice. SaveAllPages still stores the tick while the box is grey.
    m_chkTextModeInResult->Disable();
    // Skip lets the event travel on, so other handlers for the same click still run.
    event.Skip();
}

void Configuration::OnFullMethod(wxCommandEvent& event)
{
    m_chkTextModeInResult->Disable();
    event.Skip();
}

void Configuration::OnSmartMethod(wxCommandEvent& event)
{
    // The only method for which the box is usable, in line with the test for 2 in
    // LoadCompareFolderTab.
    m_chkTextModeInResult->Enable();
    event.Skip();
}

void Configuration::OnForceLoadUndetected(wxCommandEvent& event)
{
    // Only the availability follows the tick; the selected mode is kept for the next time the box
    // is ticked.
    m_rbUndetectedMode->Enable(m_chkForceUndetected->GetValue());
    event.Skip();
}

// ---- date/time tab

wxString Configuration::AlignDateTimeText(const wxString& text, int alignment)
{
    // Returns the text with enough leading spaces to place it left, center or right in the result
    // box. Surrounding blanks are trimmed first, so that they do not count towards the width.
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    // Left alignment needs no padding and so skips the measuring.
    if (alignment == -1)
        return trimmed;
    wxClientDC dc(m_txtResult);
    // The widths have to be taken in the font the result box draws with, or the number of spaces
    // would not fit what is shown.
    dc.SetFont(m_txtResult->GetFont());
    const wxString space = wxGetTranslation(L" ");
    // Passes the alignment, the box width, the text width and the width of one space, all in
    // pixels, and gets back a number of spaces.
    const int n = tdxpref::AlignmentSpaces(alignment, m_txtResult->GetSize().GetWidth(),
                                           dc.GetTextExtent(trimmed).GetWidth(),
                                           dc.GetTextExtent(space).GetWidth());
    // The cast requires n to be zero or more; a negative number would turn into a huge string
    // length.
    return wxString(L' ', size_t(n)) + trimmed;
}

void Configuration::FormatDateTime(wxString& format, int alignment)
{
    // Expands the format in place, so callers pass a local copy and never the option string
    // itself. If m_clock is set it supplies the time instead of the current one, which makes the
    // output repeatable.
    tdxpref::ExpandDateTimeFormat(format, m_clock ? m_clock() : wxDateTime::Now());
    // When the expansion is empty the previous preview stays visible. ChangeValue sends no text
    // event, so updating the preview does not look like typing.
    if (!format.empty() && m_txtResult)
        m_txtResult->ChangeValue(AlignDateTimeText(format, alignment));
}

void Configuration::UpdateFormatPreview()
{
    wxString format = m_txtFormat->GetValue();
    // The preview scale is one less than the stored one: left -1, center 0, right 1.
    const int alignment = m_rbLeft->GetValue() ? -1 : m_rbCenter->GetValue() ? 0 : 1;
    // Changes only the local copy. The box stays empty, and SaveDateTimeTab stores the empty
    // string.
    if (format.empty())
        format = kDefaultFormat;
    FormatDateTime(format, alignment);
}

// Each tick expands the format again with a fresh time. It also picks up changes to the alignment
// buttons, which are read anew every time.
void Configuration::OnTimer(wxTimerEvent&) { UpdateFormatPreview(); }

void Configuration::OnFormatStringChanged(wxCommandEvent& event)
{
    // Shows the result at once while typing, without padding. The chosen alignment is applied by
    // the next UpdateFormatPreview, and unlike there no default replaces an empty format.
    wxString format = m_txtFormat->GetValue();
    FormatDateTime(format, -1);
    event.Skip();
}

// Nothing is redrawn here; UpdateFormatPreview reads the radio buttons itself the next time it
// runs.
void Configuration::OnAlignment(wxCommandEvent& event) { event.Skip(); }

void Configuration::OnFormatElements(wxCommandEvent& event)
{
    // The menu lives on the stack and takes ownership of both submenus, so everything is freed
    // when the handler returns.
    wxMenu menu;
    menu.AppendSubMenu(ElementMenu(kTimeElements), _("Time Element"));
    menu.AppendSubMenu(ElementMenu(kDateElements), _("Date Element"));
    menu.AppendSeparator();
    for (const stElementItem& item : kTopElements)
        menu.Append(item.m_nId, wxGetTranslation(item.m_pszLabel));
    // Blocks until the menu is closed, which is why a local menu is sufficient. The chosen item
    // arrives as a command event carrying its table id.
    PopupMenu(&menu);
    event.Skip();
}

void Configuration::OnInsertFormatElement(wxCommandEvent& event)
{
    // Writes at the insertion point, so an element can be placed in the middle of a format;
    // command 103 inserts "HH". An id from no table inserts nothing.
    if (const wchar_t* code = CodeOfElement(event.GetId()))
        m_txtFormat->WriteText(wxGetTranslation(code));
    event.Skip();
}

void Configuration::OnRestoreSystemFormat(wxCommandEvent& event)
{
    m_txtFormat->Clear();
    // SetValue sends a text event, so a handler bound to the format box is told about the restored
    // string.
    m_txtFormat->SetValue(kSystemFormat);
    event.Skip();
}

// ---- page tree

void Configuration::BuildPageTree()
{
    tdxOptions* o = tdxOptions::Get();
    // A copy, since it is clamped further down; the stored option itself is not changed here.
    int page = o->m_nLastActiveCfgPage;
    const int sub = o->m_nLastConfigSubPage;
    if (!IsValidWindow(m_tree) || !IsValidWindow(m_pageBook))
        return;
    struct stEntry {
        const wchar_t* m_pszLabel;
        // An upper limit on the tabs taken into the tree; the loop below also stops at the number
        // of tabs the notebook really has.
        int m_nTabs;
        wxNotebook* m_pNotebook;
    };
    // The position in this array is the page book index stored in each tree node, so the order
    // must equal the order of the AddPage calls in CreateControls. Tab captions are not repeated
    // here but read from the notebooks.
    const stEntry entries[kPageCount] = {
        {L"Compare", 4, m_notebookCompare},  {L"Ignore Options", 2, m_notebookIgnore},
        {L"Display", 3, m_notebookDisplay},  {L"Application Layout", 0, nullptr},
        {L"File Handling", 0, nullptr},      {L"Backup & Save", 0, nullptr},
        {L"Toolbars / Menus", 0, nullptr},   {L"Key Mapping", 0, nullptr},
        {L"FTP", 0, nullptr},                {L"Find Duplicates", 2, m_notebookFindDuplicates},
    };
    // Both ids stay invalid unless the loop meets the remembered page or tab. On a later call the
    // tree is not filled again, so they remain invalid and only the page book is moved.
    wxTreeItemId selectPage;
    wxTreeItemId selectTab;
    // A second root would assert: the tree is filled once.
    if (!m_treeFilled) {
        m_treeFilled = true;
        const wxTreeItemId root = m_tree->AddRoot(_("Preferences"));
        for (int n = 0; n < kPageCount; ++n) {
            const stEntry& entry = entries[n];
            // A page node holds the page index and its notebook. The tab nodes below hold a tab
            // position and a null notebook. The same field thus means two things, and
            // OnTreeSelChanged tells them apart by the depth of the item.
            const wxTreeItemId item =
                m_tree->AppendItem(root, wxGetTranslation(entry.m_pszLabel), -1, -1,
                                   new tdTreeNode(n, entry.m_pNotebook));
            if (n == page)
                selectPage = item;
            int position = 0;
            for (int tab = 0; entry.m_pNotebook && tab < entry.m_nTabs &&
                              tab < int(entry.m_pNotebook->GetPageCount());
                 ++tab) {
                if (!entry.m_pNotebook->GetPage(tab)->IsEnabled())
                    continue;
                const wxTreeItemId tabItem =
                    m_tree->AppendItem(item, entry.m_pNotebook->GetPageText(tab), -1, -1,
                                       new tdTreeNode(position, nullptr));
                if (n == page && position == sub)
                    selectTab = tabItem;
                ++position;
            }
        }
    }
    // Keeps a stale setting usable: with ten pages, -1 becomes 0 and 12 becomes 9. The book must
    // have at least one page, because std::clamp needs its lower bound not to exceed the upper
    // one.
    page = std::clamp(page, 0, int(m_pageBook->GetPageCount()) - 1);
    // ChangeSelection, unlike SetSelection, sends no page events, so OnPageChanged does not run.
    m_pageBook->ChangeSelection(page);
    if (selectTab.IsOk()) {
        // The pointer needs no test: tab items are created only for entries that have a notebook.
        entries[page].m_pNotebook->ChangeSelection(sub);
        // Selecting the item sends a tree event, and OnTreeSelChanged then opens the same page and
        // tab again.
        m_tree->SelectItem(selectTab);
    } else if (selectPage.IsOk()) {
        m_tree->SelectItem(selectPage);
    }
}

void Configuration::OnTreeSelChanged(wxTreeEvent& event)
{
    // True means that neither handler is at work. False means the other control is being moved by
    // a handler, so this event is only an echo and must not move anything back.
    if (!g_selectionGuard) {
        event.Skip();
        return;
    }
    g_selectionGuard = false;
    const wxTreeItemId item = event.GetItem();
    auto* node = item.IsOk() ? static_cast<tdTreeNode*>(m_tree->GetItemData(item)) : nullptr;
    if (node) {
        // Children of the hidden root are pages; anything deeper is a tab.
        if (m_tree->GetItemParent(item) == m_tree->GetRootItem()) {
            m_pageBook->ChangeSelection(node->m_nPage);
            m_tree->SetFocus();
            m_tree->Expand(item);
            // Choosing a page item always opens its first tab, whichever tab was open before.
            if (node->m_pNotebook)
                node->m_pNotebook->ChangeSelection(0);
        } else {
            const wxTreeItemId parent = m_tree->GetItemParent(item);
            // A tab node knows only its own position, so the page and the notebook have to come
            // from the parent item.
            auto* pageNode = parent.IsOk() ? static_cast<tdTreeNode*>(m_tree->GetItemData(parent)) : nullptr;
            if (pageNode) {
                m_pageBook->ChangeSelection(pageNode->m_nPage);
                m_tree->SetFocus();
                if (pageNode->m_pNotebook)
                    pageNode->m_pNotebook->ChangeSelection(node->m_nPage);
            }
        }
    }
    // Every path after the guard was cleared has to reach this line. An early return in between
    // would leave the guard false, and tree and pages would stop following each other.
    g_selectionGuard = true;
    // Changing pages can move the focus into the new page; taking it back lets the user go on
    // through the tree with the arrow keys.
    m_tree->SetFocus();
    event.Skip();
}

void Configuration::OnTreeSelChanging(wxTreeEvent& event) { event.Skip(); }

void Configuration::OnPageChanged(wxBookCtrlEvent& event)
{
    if (!g_selectionGuard) {
        event.Skip();
        return;
    }
    g_selectionGuard = false;
    // A negative selection means no page and is ignored. While the guard is down, the SelectItem
    // call inside SelectTreePage reaches OnTreeSelChanged but has no effect there, so the open tab
    // is not reset to the first one.
    if (event.GetSelection() >= 0)
        SelectTreePage(m_tree->GetRootItem(), event.GetSelection());
    g_selectionGuard = true;
    event.Skip();
}

// Selects the item for a page index and reports whether one was found. It descends only into items
// without node data. Page items have data, so tabs are never compared: index 1 finds Ignore
// Options and not the second tab under Compare.
bool Configuration::SelectTreePage(const wxTreeItemId& item, int nPage)
{
    if (!item.IsOk())
        return false;
    // The cookie holds the position of this loop, so each level of the recursion needs its own.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        auto* node = static_cast<tdTreeNode*>(m_tree->GetItemData(child));
        if (!node) {
            if (SelectTreePage(child, nPage))
                return true;
        } else if (node->m_nPage == nPage) {
            m_tree->SelectItem(child);
            return true;
        }
    }
    return false;
}

void Configuration::ShowTreePane(bool bShow)
{
    // The sizes are measured once, on the first call, and reused from then on, so repeated
    // toggling cannot make the frame drift. The frame must already be laid out by then, or the
    // measured sizes would not be the real ones.
    if (g_treeH < 0) {
        g_treeH = GetSize().GetHeight();
        // With a page book 600 pixels wide the narrow width is 650 and the wide one 860; the extra
        // 210 leaves room for the tree.
        g_treeWn = m_pageBook->GetSize().GetWidth() + 50;
        g_treeWw = g_treeWn + 210;
    }
    // The minimum is set to the narrow size, so that the later SetSize can shrink the frame when
    // the tree is hidden.
    SetMinSize(wxSize(g_treeWn, g_treeH));
    m_treeSizer->ShowItems(bShow);
    m_treeFooterSizer->ShowItems(bShow);
    m_treeFooter->Show(bShow);
    m_btnTreeToggle->SetBitmap(
        GetCommandBitmap(wxGetTranslation(bShow ? L"openclose" : L"opencloseflip")));
    // The height returns to the first measured one on every toggle, even if the user has resized
    // the frame since.
    SetSize(bShow ? g_treeWw : g_treeWn, g_treeH);
    // Showing or hiding sizer items does not move the others, and SetSize may leave the size
    // unchanged, so the layout is requested explicitly.
    Layout();
}

void Configuration::OnToggleTree(wxCommandEvent&)
{
    // The flag is flipped first because ShowTreePane takes the new state as its argument and does
    // not change the member itself.
    m_showTree = !m_showTree;
    ShowTreePane(m_showTree);
}
