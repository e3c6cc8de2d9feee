// The remote windows over a real account store, for looking at them and for scripted runs
// (needs a display):
//   tdx-remote-gui STORE_URL [--window accounts|queue|tree|open|save|browser]
//                  [--flags N] [--tag T] [--save LOCAL REMOTE NAME ACCOUNT PANE]
//                  [--download PATH ACCOUNT] [--known-hosts F] [--ca-file F] [--dump]
// A frame holds the folder tree; --window also shows the account manager, the queue, the
// Remote Open dialog (with the flag word and host tag), the Remote Save As dialog (for
// the --save file) or the browser. Picks and uploads print as "ID ok URL pane=P tag=T".
// Prints "temp ROOT" once, then a line per event the host receives ("13014 ok LOCALPATH",
// "13026 fail MESSAGE"); with --dump, after each, every shown control, list row and tree
// row as "ID x y w h TEXT" in screen pixels (masked texts print as "***"). Closing the
// frame saves the store and stops every worker. Secrets are never printed.
#include "remote/engine/net/orvNetConfig.h"
#include "remote/manager/orvNetManager.h"
#include "remote/manager/orvNetTree.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <memory>

namespace {

// The browser's upload and a pick of the Open dialog.
constexpr int kBrowserUploaded = 13017;
constexpr int kPicked = 13024;

struct stArgs {
    wxString storeUrl;
    wxString window = "tree";
    wxString downloadPath, downloadAccount;
    wxString knownHosts, caFile;
    bool dump = false;
    long flags = 0, tag = 0, pane = 0;
    wxString saveLocal, saveRemote, saveName, saveAccount;
};

bool Parse(int argc, wxChar** argv, stArgs& a)
{
    for (int i = 1; i < argc; ++i) {
        const wxString arg = argv[i];
        auto value = [&](wxString& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--window") {
            if (!value(a.window))
                return false;
        } else if (arg == "--download") {
            if (!value(a.downloadPath) || !value(a.downloadAccount))
                return false;
        } else if (arg == "--known-hosts") {
            if (!value(a.knownHosts))
                return false;
        } else if (arg == "--ca-file") {
            if (!value(a.caFile))
                return false;
        } else if (arg == "--flags" || arg == "--tag") {
            wxString number;
            if (!value(number) || !number.ToLong(arg == "--flags" ? &a.flags : &a.tag))
                return false;
        } else if (arg == "--save") {
            wxString pane;
            if (!value(a.saveLocal) || !value(a.saveRemote) || !value(a.saveName) ||
                !value(a.saveAccount) || !value(pane) || !pane.ToLong(&a.pane))
                return false;
        } else if (arg == "--dump") {
            a.dump = true;
        } else if (a.storeUrl.empty() && !arg.StartsWith("--")) {
            a.storeUrl = arg;
        } else {
            return false;
        }
    }
    return !a.storeUrl.empty() &&
           (a.window == "tree" || a.window == "accounts" || a.window == "queue" ||
            a.window == "open" || a.window == "browser" || (a.window == "save" && !a.saveLocal.empty()));
}

void PrintLine(const wxString& text)
{
    std::printf("%s\n", static_cast<const char*>(text.utf8_str()));
    std::fflush(stdout);
}

wxString RectText(int id, const wxRect& r, const wxString& text)
{
    wxString flat = text;
    flat.Replace("\n", " ");
    return wxString::Format("%d %d %d %d %d ", id, r.x, r.y, r.width, r.height) + flat;
}

// One line per shown control of the window and its children, depth first.
void DumpWindow(wxWindow* window)
{
    if (!window->IsShown())
        return;
    const wxRect screen = window->GetScreenRect();
    wxString text = window->GetLabel();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        text = edit->HasFlag(wxTE_PASSWORD) ? wxString("***") : edit->GetValue();
    else if (auto* choice = dynamic_cast<wxChoice*>(window))
        text = choice->GetStringSelection();
    else if (auto* box = dynamic_cast<wxCheckBox*>(window))
        text = (box->GetValue() ? "[x] " : "[ ] ") + box->GetLabel();
    PrintLine(RectText(window->GetId(), screen, text));
    if (auto* list = dynamic_cast<wxListBox*>(window)) {
        // The toolkit gives no row rectangles: rows stand one line each from the top.
        const int rowHeight = list->GetCharHeight() + 4;
        for (unsigned row = 0; row < list->GetCount(); ++row)
            PrintLine(RectText(window->GetId(),
                               wxRect(screen.x, screen.y + static_cast<int>(row) * rowHeight,
                                      screen.width, rowHeight),
                               list->GetString(row)));
    }
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(window)) {
        for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk();
             item = tree->GetNextVisible(item)) {
            wxRect r;
            if (!tree->GetBoundingRect(item, r, true))
                continue;
            r.SetPosition(tree->ClientToScreen(r.GetPosition()));
            PrintLine(RectText(window->GetId(), r, tree->GetItemText(item)));
        }
        return;
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            DumpWindow(child);
}

class GuiApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!Parse(argc, argv, m_args)) {
            std::fprintf(stderr, "usage: tdx-remote-gui STORE_URL "
                                 "[--window accounts|queue|tree|open|save|browser] [--flags N] "
                                 "[--tag T] [--save LOCAL REMOTE NAME ACCOUNT PANE] "
                                 "[--download PATH ACCOUNT] [--known-hosts F] [--ca-file F] "
                                 "[--dump]\n");
            return false;
        }
        orv::stNetEngineConfig config = orv::GetNetEngineConfig();
        config.m_strKnownHosts = m_args.knownHosts;
        config.m_strCaFile = m_args.caFile;
        orv::SetNetEngineConfig(config);
        if (!orv::NetManager::InitTempPath(wxString())) {
            std::fprintf(stderr, "no temporary root could be made\n");
            return false;
        }
        PrintLine("temp " + orv::NetManager::GetTempPath(false));

        m_frame = new wxFrame(nullptr, wxID_ANY, "Remote", wxDefaultPosition, wxSize(360, 480));
        orv::NetManagerSettings settings;
        settings.images = orv::MakeManagerImages();
        settings.storeUrl = m_args.storeUrl;
        settings.hostListener = &m_host;
        settings.hostListenerIds = {orv::IdHostDownloaded, orv::IdHostUploaded,
                                    orv::IdHostNoticeReached, kBrowserUploaded, kPicked};
        settings.hostParent = m_frame;
        m_manager = std::make_unique<orv::NetManager>(settings);
        if (!m_manager->LoadAccounts())
            PrintLine("no account store could be read: the list is empty");
        m_host.Bind(G_NETEVT, &GuiApp::OnHostEvent, this);

        NetTreeControl* tree = m_manager->CreateTreeControl(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tree, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Bind(wxEVT_CLOSE_WINDOW, &GuiApp::OnClose, this);
        m_frame->Show();
        if (m_args.window == "accounts")
            m_manager->ShowAccountManager(m_frame);
        else if (m_args.window == "queue")
            m_manager->ShowQueueWindow();
        else if (m_args.window == "open")
            m_manager->ShowRemoteOpenDialog(m_frame, static_cast<int>(m_args.flags),
                                            static_cast<int>(m_args.tag));
        else if (m_args.window == "save")
            m_manager->ShowRemoteSaveDialog(m_frame, m_args.saveLocal, m_args.saveRemote,
                                            m_args.saveName, m_args.saveAccount,
                                            static_cast<int>(m_args.flags),
                                            static_cast<uint8_t>(m_args.pane),
                                            static_cast<int>(m_args.tag));
        else if (m_args.window == "browser")
            m_manager->ShowBrowserDialog(m_frame);
        if (!m_args.downloadPath.empty() &&
            !m_manager->Download(false, m_args.downloadPath, m_args.downloadAccount))
            PrintLine("no worker serves the account " + m_args.downloadAccount);
        if (m_args.dump)
            CallAfter(&GuiApp::Dump);
        return true;
    }

private:
    void OnHostEvent(orv::NetEvent& event)
    {
        const orv::NetEventData* record = event.GetNetData();
        if (!record)
            return;
        const int id = event.GetId();
        wxString detail = id == orv::IdHostDownloaded && record->m_bSuccess ? record->m_strLocalPath
                                                                            : record->m_strMessage;
        if (id == orv::IdHostUploaded || id == kBrowserUploaded || id == kPicked)
            detail = record->m_strUrl + wxString::Format(" pane=%d tag=%d", record->m_nPane,
                                                         record->m_nEchoNumber);
        PrintLine(wxString::Format("%d %s ", event.GetId(), record->m_bSuccess ? "ok" : "fail") +
                  detail);
        if (m_args.dump)
            CallAfter(&GuiApp::Dump);
    }
    void Dump()
    {
        for (wxWindow* top : wxTopLevelWindows)
            DumpWindow(top);
        PrintLine("--");
    }
    void OnClose(wxCloseEvent& event)
    {
        m_manager->Shutdown();
        event.Skip();
    }
    int OnExit() override
    {
        if (m_manager)
            m_manager->Shutdown();
        m_manager.reset();
        return wxApp::OnExit();
    }

    stArgs m_args;
    wxEvtHandler m_host;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<orv::NetManager> m_manager;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
