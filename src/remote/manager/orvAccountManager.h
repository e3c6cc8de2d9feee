#pragma once
// The account manager: the dialog in which the user adds, edits and removes the remote
// accounts. It edits its own copy of the manager's list (the working list) and hands the
// whole copy to the manager on OK or Apply, synchronously; Cancel drops the changes. An
// enabled Apply button is the only record of unsaved changes. The pages show one account
// at a time through the field record of orvAccountFields.h; the protocol decides which
// sub-pages the protocol page offers. Built once by the manager, hidden on close.
// GUI thread only.
#include "remote/dialogs/orvDialog.h"
#include "remote/dialogs/orvManagerLink.h"
#include "remote/engine/orvAccountList.h"
#include "remote/manager/orvAccountFields.h"

#include <wx/utils.h>

#include <memory>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxChoicebook;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxSlider;
class wxTextCtrl;

class NetAccountManager : public orvDialog {
public:
    enum {
        kId = 10002,
        IdAccountList = 10003,
        IdAddAccount = 10005,
        IdRemoveAccount = 10006,
        IdProtocol = 10016,
        IdServerType = 10026,
        IdChoosePrivateKey = 10050,
        IdChoosePublicKey = 10062,
        IdChooseCertificate = 10060,
        IdChooseLocalRoot = 10068,
    };
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

    NetAccountManager() { Init(); }
    NetAccountManager(wxEvtHandler* manager, const orv::AccountList& accounts, wxWindow* parent,
                      wxWindowID id = kId, const wxString& title = wxString(),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = kStyle);
    ~NetAccountManager() override;
    bool Create(wxEvtHandler* manager, const orv::AccountList& accounts, wxWindow* parent,
                wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // Shown, it is modal to the other windows (they take no input) until it is hidden.
    bool Show(bool show = true) override;

    void SetAccountList(const orv::AccountList& accounts) { *m_pAccounts = accounts; }
    orv::AccountList GetAccountList() const { return *m_pAccounts; }
    void SetInitialAccountId(const wxString& id) { m_initialAccountId = id; }
    void SetInitialAccountName(const wxString& name) { m_initialAccountName = name; }
    // The manager hands over an image for the local-root button; it keeps its "...".
    void SetButtonBitmap(int /*id*/, const wxBitmap& /*bitmap*/) {}
    const wxString& GetCurrentAccountId() const { return m_currentAccountId; }

    void FillAccountList();
    wxString GetAccountIdAt(int row) const;
    int FindAccountIndex(const wxString& accountId) const;
    void SelectAccount(int row, bool bSelect);
    // The row of the new account (-1 when the list refused it) and its id.
    int CreateNewAccount(wxString& accountId);
    void SetChanged(bool bChanged);
    void ApplyChanges();
    void UpdateProtocolPages();
    void LoadAccount(const wxString& accountId);
    void SaveAccount(const wxString& accountId);

    // The controls, for the pages' users and tests; their parents own them.
    wxListBox* m_lbAccounts;
    wxButton* m_btnAddAccount;
    wxButton* m_btnRemoveAccount;
    wxNotebook* m_nbPages;
    wxPanel* m_pnlGeneral;
    wxTextCtrl* m_txtAccountName;
    wxChoice* m_chProtocol;
    wxTextCtrl* m_txtServerAddress;
    wxTextCtrl* m_txtPort;
    wxTextCtrl* m_txtUserName;
    wxTextCtrl* m_txtPassword;
    wxCheckBox* m_cbSavePassword;
    wxCheckBox* m_cbNoPassword;
    wxCheckBox* m_cbCachePassword;
    wxPanel* m_pnlProtocol;
    wxChoice* m_chServerType;
    wxChoicebook* m_cbkProtocolPages;
    wxPanel* m_pnlConnection;
    wxRadioButton* m_rbTransferAscii;
    wxRadioButton* m_rbTransferBinary;
    wxCheckBox* m_cbUseMdtm;
    wxCheckBox* m_cbPassive;
    wxCheckBox* m_cbOverridePassive;
    wxTextCtrl* m_txtConnectionLimit;
    wxRadioButton* m_rbCwdSingle;
    wxRadioButton* m_rbCwdMultiple;
    wxPanel* m_pnlParsing;
    wxRadioButton* m_rbFilterRemote;
    wxTextCtrl* m_txtListFilter;
    wxRadioButton* m_rbFilterLocal;
    wxTextCtrl* m_txtLeadingChar;
    wxTextCtrl* m_txtSeparatorChar;
    wxTextCtrl* m_txtNameIndex;
    wxTextCtrl* m_txtSizeIndex;
    wxTextCtrl* m_txtDateIndex;
    wxPanel* m_pnlSsh;
    wxRadioButton* m_rbSshPassword;
    wxRadioButton* m_rbSshPublicKey;
    wxRadioButton* m_rbSshPasswordPublicKey;
    wxCheckBox* m_cbSshKeyPassphrase;
    wxTextCtrl* m_txtSshPrivateKeyPath;
    wxTextCtrl* m_txtSshPublicKeyPath;
    wxCheckBox* m_cbSshCompression;
    wxSlider* m_sldSshCompressionLevel;
    wxPanel* m_pnlSsl;
    wxRadioButton* m_rbSslPassword;
    wxRadioButton* m_rbSslCertificate;
    wxRadioButton* m_rbSslPasswordCertificate;
    wxCheckBox* m_cbSslCertPassphrase;
    wxTextCtrl* m_txtSslCertificatePath;
    wxPanel* m_pnlAdvanced;
    wxTextCtrl* m_txtSessionName;
    wxTextCtrl* m_txtSendAfterLogin;
    wxTextCtrl* m_txtUserAccount;
    wxTextCtrl* m_txtInitialDirectory;
    wxTextCtrl* m_txtLocalRoot;
    wxButton* m_btnBrowseLocalRoot;
    wxPanel* m_pnlProxy;
    wxCheckBox* m_cbUseProxy;
    wxTextCtrl* m_txtProxyServer;
    wxTextCtrl* m_txtProxyPort;
    wxTextCtrl* m_txtProxyUser;
    wxTextCtrl* m_txtProxyPassword;
    wxChoice* m_chProxyType;
    wxButton* m_btnOk;
    wxButton* m_btnCancel;
    wxButton* m_btnApply;

private:
    void Init();
    void CreateControls();
    void BuildGeneralPage();
    void BuildProtocolPage();
    void BuildProxyPage();
    void BindEvents();
    // The controls as a field record and back.
    orv::stAccountFields ReadFields() const;
    void ShowFields(const orv::stAccountFields& fields);

    void OnInitDialog(wxInitDialogEvent& event);
    void OnAccountSelected(wxCommandEvent& event);
    void OnAddAccount(wxCommandEvent& event);
    void OnRemoveAccount(wxCommandEvent& event);
    void OnProtocolChanged(wxCommandEvent& event);
    void OnChoosePath(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnFieldChanged(wxCommandEvent& event);

    bool m_bInitialized;
    bool m_bTrackChanges;
    wxEvtHandler* m_pManager; // not owned
    std::unique_ptr<orv::AccountList> m_pAccounts;
    wxString m_currentAccountId;
    wxString m_initialAccountName;
    wxString m_initialAccountId;
    std::unique_ptr<wxWindowDisabler> m_pOthersOff; // while shown

    wxDECLARE_DYNAMIC_CLASS(NetAccountManager);
};
