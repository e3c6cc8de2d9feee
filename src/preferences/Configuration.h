#pragma once
// The modeless Preferences dialog: a page container of ten pages with a page tree beside
// it, OK / Apply / Cancel, and the pages that edit the options object. The main window
// opens it through tdxShowPreferences; it lives until the main window goes.
#include "dialogs/tdDialog.h"
#include "preferences/tdxColourSchemes.h"
#include "preferences/tdxPrefsBindings.h"
#include "preferences/tdxShortcutKeys.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <utility>
#include <vector>

class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxGenericTreeCtrl;
class wxImageList;
class wxListbook;
class wxBookCtrlEvent;
class wxNotebook;
class wxPanel;
class wxRadioBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTreeEvent;
class wxListEvent;
class wxListCtrl;
class wxKeyEvent;
class tdMDIChildFrame;
class tdxColourSwatch;
class tdxOptions;

class Configuration : public tdDialog {
public:
    // Ids the rest of the program and the tests refer to.
    enum {
        ID_DIALOG = 10000,
        ID_TREE = 10001,
        ID_TREE_FOOTER = 10014,
        ID_TREE_TOGGLE = 10015,
        ID_PAGEBOOK = 10220,
        ID_TIMER = 5000,
        ID_TAB_STOP = 10009,
        ID_IGNORE_FIRST = 10035,
        ID_IGNORE_LAST = 10036,
        ID_FORMAT = 10082,
        ID_FORMAT_RESULT = 10088,
        ID_FORMAT_ELEMENTS = 10086,
        ID_RESTORE_FORMAT = 10087,
        ID_ELEMENT_FIRST = 100,
        ID_ELEMENT_LAST = 126,
    };
    static constexpr int kPageCount = 10;
    static constexpr int kMaxTabStop = 64;

    // The compare page is looked up when a font is set (the page the dialog was made for
    // may close): the page arguments are not kept.
    explicit Configuration(tdMDIChildFrame* pFrame = nullptr);
    Configuration(wxWindow* pParent, tdMDIChildFrame* pFrame, int nPage, wxWindowID id,
                  const wxString& strTitle, const wxPoint& pos, const wxSize& size, long style);
    ~Configuration() override;

    bool Create(wxWindow* pParent, wxWindowID id, const wxString& strTitle, const wxPoint& pos,
                const wxSize& size, long style);
    void LoadAllPages();
    // Before a later showing: the remembered place, and every page read again from the
    // options, so that what is shown is what is in force.
    void PrepareForShow();
    void SaveAllPages();
    bool ValidatePages();
    bool Validate() override;
    static bool IsValidWindow(wxWindow* pWindow);

    // Shows the dialog modeless (the init steps included, which GTK may not send) and
    // starts the preview timer.
    void ShowModeless();

    // The formatter of the preview: expands `format` for now and, when not empty, puts it
    // aligned into the result field.
    void FormatDateTime(wxString& format, int alignment);
    void UpdateFormatPreview();
    // Time source of the preview; tests inject a fixed one.
    void SetClock(wxDateTime (*clock)()) { m_clock = clock; }

    wxListbook* GetPageBook() const { return m_pageBook; }
    wxGenericTreeCtrl* GetTree() const { return m_tree; }
    wxButton* GetApplyButton() const { return m_btnApply; }
    bool IsTreeShown() const { return m_showTree; }
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    bool OptionsChanged() const { return m_optionsChanged; }

    // Key page: the working copy, and whether edits wait for OK or Apply.
    const tdxKeyMap& GetKeyMap() const { return m_keyMapEntries; }
    bool ShortcutsPending() const { return m_shortcutsChanged || m_keysReset; }

    // Tree item record: a page item holds its page and its inner notebook, a tab item its
    // tab number.
    class tdTreeNode : public wxTreeItemData {
    public:
        tdTreeNode(int nPage, wxNotebook* pNotebook) : m_nPage(nPage), m_pNotebook(pNotebook) {}
        int m_nPage;
        wxNotebook* m_pNotebook;
    };

private:
    void Init();
    void CreateControls();
    // A page panel of the container (added to it once its controls are built), with its
    // inner notebook when it has one.
    wxPanel* NewPage(int id, wxNotebook** ppNotebook = nullptr, int notebookId = 0);
    static wxPanel* AddTab(wxNotebook* pNotebook, int id, const wxString& label, long border = wxNO_BORDER);
    void CreateComparePage(wxPanel* text, wxPanel* binary, wxPanel* folder, wxPanel* sync);
    void CreateIgnorePage(wxPanel* text, wxPanel* folder);
    void CreateDisplayPage();
    void CreateDateTimeTab(wxPanel* tab);
    void CreateLayoutPage(wxPanel* page);
    void CreateFileHandlingPage(wxPanel* page);
    void CreateBackupPage(wxPanel* page);
    void CreateToolbarsPage(wxPanel* page);
    void AttachNumberValidators();
    // Makes the container's list as wide as its ten page items, so none is cut off;
    // answers whether it had to grow.
    bool FitPageList();

    bool TabStopCheck(const wxString& caption);
    void ShowTabStopField();
    void RememberPlace();

    void BuildPageTree();
    bool SelectTreePage(const wxTreeItemId& item, int nPage);
    void ShowTreePane(bool bShow);
    void MeasureTreePane();
    wxString AlignDateTimeText(const wxString& text, int alignment);

    void OnInitDialog(wxInitDialogEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeSelChanging(wxTreeEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnPageListKey(wxKeyEvent& event);
    void OnPageListClick(wxMouseEvent& event);
    void OnBasicMethod(wxCommandEvent& event);
    void OnFullMethod(wxCommandEvent& event);
    void OnSmartMethod(wxCommandEvent& event);
    void OnForceLoadUndetected(wxCommandEvent& event);
    void OnFormatStringChanged(wxCommandEvent& event);
    void OnAlignment(wxCommandEvent& event);
    void OnFormatElements(wxCommandEvent& event);
    void OnRestoreSystemFormat(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnNothing(wxCommandEvent& event);
    void OnAnyChange(wxCommandEvent& event);
    void OnSyncCheck(wxCommandEvent& event);
    void OnDefaultRulesSelected(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnInsertFormatElement(wxCommandEvent& event);
    void OnToggleTree(wxCommandEvent& event);

    // Folder display tabs, key page, FTP and Find Duplicates pages.
    void CreateFolderDisplayTabs(wxPanel* columns, wxPanel* misc);
    void CreateKeyMappingPage(wxPanel* page);
    void InitKeyMapping();
    void FillCommandList();
    void FitCommandColumn();
    void SelectFirstCommand();
    void LoadKeyMappingPage();
    int KeyScheme() const;
    void SetCommandRowFont(bool bold, long row);
    long FindCommandRow(int entry) const;
    int SelectedEntry(long* row = nullptr) const;
    void ShowCommandKeys();
    void ShowExistingKey(const wxString& key);
    bool AssignKeyToCommand(const wxString& key);
    void RemoveKeyFromCommand(int entry, long row);
    // Disables Assign or Remove after its work, the keyboard going on from the command list.
    void DisableKeyButton(wxButton* button);
    void ShowKeyOwner(wxString& key);
    int FindKeyOwner(const wxString& key);
    bool SaveShortcuts();
    void OnKeySchemeChanged(wxCommandEvent& event);
    void OnCommandSelected(wxListEvent& event);
    void OnExistingKeySelected(wxListEvent& event);
    void OnAssignKey(wxCommandEvent& event);
    void OnRemoveKey(wxCommandEvent& event);
    void OnTabMovesFocus(wxCommandEvent& event);
    void OnRestoreKeyDefaults(wxCommandEvent& event);
    void OnNewKeyCharHook(wxKeyEvent& event);
    void OnNewKeyDown(wxKeyEvent& event);
    void OnNewKeyUp(wxKeyEvent& event);
    void CreateFtpPage(wxPanel* page);
    void CreateFindDuplicatesPage(wxPanel* columns, wxPanel* misc);

    // Every control that edits an option, with its option, in load and store order.
    tdxPrefsBindings m_bindings;

    wxCheckBox* m_chkEnableSeparators = nullptr;
    wxChoice* m_choiceKeyScheme = nullptr;
    wxListCtrl* m_listCommands = nullptr;
    wxTextCtrl* m_txtKeyDescription = nullptr;
    wxListCtrl* m_listExistingKey = nullptr;
    wxTextCtrl* m_txtNewKey = nullptr;
    wxTextCtrl* m_txtCurrentAssignment = nullptr;
    wxButton* m_btnKeyDefaults = nullptr;
    wxButton* m_btnRemoveKey = nullptr;
    wxButton* m_btnAssignKey = nullptr;
    wxCheckBox* m_chkTabMovesFocus = nullptr;
    tdxKeyMap m_keyMapEntries;
    wxFont m_fontKeyRow;
    wxFont m_fontKeyRowBold;
    // The scheme the command list was last filled for; -1 before the first fill.
    int m_keyListScheme = -1;
    // The width the command list's names need (its first column never gets less).
    int m_nCommandColumn = 0;

    wxGenericTreeCtrl* m_tree = nullptr;
    wxListbook* m_pageBook = nullptr;
    wxNotebook* m_notebookCompare = nullptr;
    wxNotebook* m_notebookIgnore = nullptr;
    wxNotebook* m_notebookDisplay = nullptr;
    wxNotebook* m_notebookText = nullptr;
    wxNotebook* m_notebookFolder = nullptr;
    wxNotebook* m_notebookFindDuplicates = nullptr;
    wxBoxSizer* m_treeSizer = nullptr;
    wxStaticText* m_treeFooter = nullptr;
    wxBoxSizer* m_treeFooterSizer = nullptr;
    wxBitmapButton* m_btnTreeToggle = nullptr;
    wxButton* m_btnApply = nullptr;
    wxImageList* m_imageList = nullptr;
    wxTimer m_timer;
    bool m_initialised = false;
    bool m_optionsChanged = false;
    bool m_showTree = false;
    bool m_treeFilled = false;
    // Set while a tree or container handler moves the other one.
    bool m_selectionGuard = true;
    // The dialog's height and its widths without and with the tree column, taken once
    // from the laid-out sizer at the first showing.
    int m_nTreeHeight = -1;
    int m_nNarrowWidth = 0;
    int m_nWideWidth = 0;
    bool m_shortcutsChanged = false;
    bool m_keysReset = false;
    bool m_firstKeyFill = true;
    int m_keyScheme = 0;
    wxDateTime (*m_clock)() = nullptr;

    // Compare page.
    wxTextCtrl* m_txtTabStop = nullptr;
    wxRadioButton* m_rbBasic = nullptr;
    wxRadioButton* m_rbFull = nullptr;
    wxRadioButton* m_rbSmart = nullptr;
    wxCheckBox* m_chkTextModeInResult = nullptr;
    wxCheckBox* m_chkForceUndetected = nullptr;
    wxRadioBox* m_rbUndetectedMode = nullptr;
    wxCheckBox* m_chkDblClickWord = nullptr;
    wxCheckBox* m_chkTripleLine = nullptr;
    // Ignore page.
    wxTextCtrl* m_txtFirstLines = nullptr;
    wxTextCtrl* m_txtLastLines = nullptr;
    // Date/time tab.
    wxTextCtrl* m_txtFormat = nullptr;
    wxTextCtrl* m_txtResult = nullptr;
    wxRadioButton* m_rbLeft = nullptr;
    wxRadioButton* m_rbCenter = nullptr;
    wxRadioButton* m_rbRight = nullptr;


    // Display page: the colour and font tabs (tdxColourPages.cpp).
public:
    // One view's controls and state, as the shared handlers use them.
    struct stColourTab {
        tdxColourView m_view;
        wxChoice* m_choice;
        wxListCtrl* m_list;
        wxStaticText* m_labelFore;
        wxStaticText* m_labelBack;
        tdxColourSwatch* m_btnFore;
        tdxColourSwatch* m_btnBack;
        int32_t* m_pItem;      // the current row field
        const wxFont* m_pFont; // the rows' font; null: the list's own, names in the dialog's
        wxString* m_pOption;   // the custom colour option
    };
    stColourTab ColourTab(tdxColourView view);
    const wxFont& GetTextFont() const { return m_fontText; }
    const wxFont& GetBinaryFont() const { return m_fontBinary; }

    static wxArrayString GetTextColorNames();
    static wxArrayString GetBinaryColorNames();
    static wxArrayString GetFolderColorNames();
    static wxArrayString GetBlueScheme(const wxString& tag);
    static wxArrayString GetGreenScheme(const wxString& tag);
    static wxArrayString GetOriginalBlueScheme(const wxString& tag);
    static wxArrayString GetPinkScheme(const wxString& tag);
    wxArrayString GetCustomScheme(const wxString& tag);
    void CenterItemName(wxString& name, const wxString& tag);
    void FillTextColorList(int scheme);
    void FillBinaryColorList(int scheme);
    void FillFolderColorList(int scheme);
    void RelabelTextColorList(int scheme);
    void RelabelBinaryColorList(int scheme);
    void RelabelFolderColorList(int scheme);
    void SaveTextColors();
    void SaveBinaryColors();
    void SaveFolderColors();
    void InitColorLists();
    void ShowTextColorItem(int32_t& row);
    void ShowBinaryColorItem(int32_t& row);
    void ShowFolderColorItem(int32_t& row);
    void SetTextFont(const wxFont& font);
    void SetBinaryFont(const wxFont& font);

private:
    struct stTabFields;
    static const stTabFields& TabFields(tdxColourView view);
    wxPanel* CreateColourTab(wxPanel* tab, tdxColourView view);
    void CreateTextMiscTab(wxPanel* tab);
    void FinishColourTabs();
    void LoadTextSchemeChoice();
    void LoadBinarySchemeChoice();
    void LoadFolderSchemeChoice();
    // Writes the fonts confirmed since the last load, the text font to the active page.
    void SaveHeldFonts();
    void FillColorList(tdxColourView view, int scheme);
    void RelabelColorList(tdxColourView view, int scheme);
    void SaveColorList(tdxColourView view);
    void ShowColorItem(const stColourTab& tab, int32_t& row);
    void PickColorRow(tdxColourView view, wxListEvent& event);
    void PressSwatch(tdxColourView view, bool foreground, wxMouseEvent& event);
    void RefillColorList(tdxColourView view, int scheme, int32_t& shownRow);
    void SchemeSelected(tdxColourView view, wxCommandEvent& event);
    void UseDefaults(tdxColourView view, wxCommandEvent& event);
    void NotifyChange(int id);
    void OnTextColorItemSelected(wxListEvent& event);
    void OnBinaryColorItemSelected(wxListEvent& event);
    void OnFolderColorItemSelected(wxListEvent& event);
    void OnTextSchemeSelected(wxCommandEvent& event);
    void OnBinarySchemeSelected(wxCommandEvent& event);
    void OnFolderSchemeSelected(wxCommandEvent& event);
    void OnTextUseDefaults(wxCommandEvent& event);
    void OnBinaryUseDefaults(wxCommandEvent& event);
    void OnFolderUseDefaults(wxCommandEvent& event);
    void OnTextFontSetup(wxCommandEvent& event);
    void OnBinaryFontSetup(wxCommandEvent& event);
    void OnTextForegroundColor(wxMouseEvent& event);
    void OnTextBackgroundColor(wxMouseEvent& event);
    void OnBinaryForegroundColor(wxMouseEvent& event);
    void OnBinaryBackgroundColor(wxMouseEvent& event);
    void OnFolderForegroundColor(wxMouseEvent& event);
    void OnFolderBackgroundColor(wxMouseEvent& event);

    wxChoice* m_choiceTextScheme = nullptr;
    wxListCtrl* m_listTextColors = nullptr;
    wxStaticText* m_labelTextFore = nullptr;
    tdxColourSwatch* m_btnTextFore = nullptr;
    wxStaticText* m_labelTextBack = nullptr;
    tdxColourSwatch* m_btnTextBack = nullptr;
    wxButton* m_btnTextFontSetup = nullptr;
    wxButton* m_btnTextUseDefaults = nullptr;
    wxChoice* m_choiceBinaryScheme = nullptr;
    wxListCtrl* m_listBinaryColors = nullptr;
    wxStaticText* m_labelBinaryFore = nullptr;
    tdxColourSwatch* m_btnBinaryFore = nullptr;
    wxStaticText* m_labelBinaryBack = nullptr;
    tdxColourSwatch* m_btnBinaryBack = nullptr;
    wxButton* m_btnBinaryFontSetup = nullptr;
    wxButton* m_btnBinaryUseDefaults = nullptr;
    wxChoice* m_choiceFolderScheme = nullptr;
    wxListCtrl* m_listFolderColors = nullptr;
    wxStaticText* m_labelFolderFore = nullptr;
    tdxColourSwatch* m_btnFolderFore = nullptr;
    wxStaticText* m_labelFolderBack = nullptr;
    tdxColourSwatch* m_btnFolderBack = nullptr;
    wxButton* m_btnFolderUseDefaults = nullptr;
    wxCheckBox* m_chkMarkEmptyLines = nullptr;
    wxCheckBox* m_chkHighlightActiveFrames = nullptr;
    wxCheckBox* m_chkMarkMergeBlocks = nullptr;
    int32_t m_nTextColorItem = -1;
    int32_t m_nBinaryColorItem = -1;
    int32_t m_nFolderColorItem = -1;
    wxFont m_fontText;
    wxFont m_fontBinary;
    // Fonts confirmed in the font dialog since the last load, written by OK or Apply.
    bool m_bTextFontHeld = false;
    bool m_bBinaryFontHeld = false;

    wxDECLARE_DYNAMIC_CLASS(Configuration);
    wxDECLARE_EVENT_TABLE();
};

// Message boxes of the dialog (the tab stop check) go through this hook when one is set;
// tests set it. The arguments are those of wxMessageBox.
using tdxPrefsMessageFn = int (*)(const wxString& text, const wxString& caption, long style);
void tdxSetPrefsMessageHook(tdxPrefsMessageFn fn);
// Shows a message of the dialog: through the hook when one is set, else wxMessageBox.
int tdxPrefsMessage(const wxString& text, const wxString& caption, long style);

// The main window's Preferences command: makes the dialog the first time (and loads its
// pages), prepares it on later calls, then shows and raises it. While the dialog is shown a
// call only raises it. It opens whether or not a compare page is active (the font buttons
// look the page up when they need it). Returns the dialog, null without a main window.
Configuration* tdxShowPreferences(wxWindow* pMainFrame, tdMDIChildFrame* pComparePage);
