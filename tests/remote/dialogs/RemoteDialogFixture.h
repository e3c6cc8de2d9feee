#pragma once
// What the tests of the remote dialogs share: the engine's loopback proftpd for the whole
// suite, a manager on a private store with one FTP account on it, a host listener that
// records the host events, a parent frame, and real mouse and key input through the
// toolkit (every wait is a bounded poll).
#include "remote/engine/net/NetTestSupport.h"
#include "remote/manager/ManagerHost.h"

#include "support/RealInput.h"
#include "support/GuiTest.h"
#include "support/TestFrame.h"
#include "support/XDisplay.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tdxtest::remote {

// Answers each showing of a window of that title (a modal question or prompt, which runs
// its own loop while the test's thread waits in it) with real keys from another thread:
// the next answer of the list, each an xdotool "type" text or "key" names (kWindowClose:
// the window manager's close instead of keys); once the answers are used up, Escape.
// Counts the showings.
class WindowAnswerer {
public:
    struct stAnswer {
        std::string typed; // typed first, when not empty
        std::string keys;  // then these keys
    };
    static constexpr const char* kWindowClose = "window-close";
    WindowAnswerer(std::string title, std::vector<stAnswer> answers)
        : m_answers(std::move(answers)), m_thread([this, title = std::move(title)] { Run(title); })
    {
    }
    ~WindowAnswerer()
    {
        m_bStop = true;
        m_thread.join();
    }
    int Shown() const { return m_nShown; }

private:
    void Run(const std::string& title)
    {
        std::string answered;
        while (!m_bStop) {
            const std::vector<unsigned long> found = tdxtest::FindWindows("^" + title + "$");
            const std::string window = found.empty() ? std::string() : std::to_string(found.front());
            if (window.empty() || window == answered) {
                if (window.empty())
                    answered.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            answered = window;
            const size_t n = m_nShown++;
            const stAnswer answer = n < m_answers.size() ? m_answers[n] : stAnswer{"", "Escape"};
            RunTool({"xdotool", "windowactivate", "--sync", window});
            RunTool({"xdotool", "windowfocus", "--sync", window});
            if (!answer.typed.empty())
                RunTool({"xdotool", "type", "--clearmodifiers", answer.typed});
            if (answer.keys == kWindowClose)
                tdxtest::RequestClose(found.front());
            else
                RunTool({"xdotool", "key", "--clearmodifiers", answer.keys});
        }
    }

    const std::vector<stAnswer> m_answers;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nShown{0};
    std::thread m_thread;
};

// Watches for the first box of that title as a user would see it, from beside the loop it
// runs: whether it came to stand above every shown window of the other titles with the
// keyboard (the window manager's stacking and active window), and how many colours the
// picture beside its text shows on screen; then answers it with the keys. Only a box that
// stands in front is looked at and answered before the wait for it ends.
class BoxWatch {
public:
    // In place of keys: the box is closed as the window manager's close button does.
    static constexpr const char* kCloseBox = "close";

    BoxWatch(std::string title, std::vector<std::string> behind, std::string keys)
        : m_title(title), m_thread([this, title, behind = std::move(behind), keys = std::move(keys)] {
              Run(title, behind, keys);
          })
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReadIcon(); });
        m_timer.Start(50);
    }
    ~BoxWatch()
    {
        m_bStop = true;
        m_thread.join();
    }
    bool Shown() const { return m_nState >= kShown; }
    bool InFront() const { return m_nState >= kInFront; }
    bool Answered() const { return m_nState == kAnswered; }
    // Distinct colours of the icon's place (0 when the box has none).
    int IconColours() const { return m_nColours; }

private:
    enum : int { kNone, kShown, kInFront, kAnswered };
    void Run(const std::string& title, const std::vector<std::string>& behind, const std::string& keys)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(tdxtest::kStateWaitMs);
        std::vector<unsigned long> boxes;
        while (!m_bStop && boxes.empty() && std::chrono::steady_clock::now() < until)
            if ((boxes = tdxtest::FindWindows("^" + title + "$")).empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (boxes.empty())
            return;
        m_nState = kShown;
        const auto front = [&] {
            for (const std::string& other : behind)
                for (unsigned long window : tdxtest::FindWindows("^" + other + "$"))
                    if (window != boxes.front() && !tdxtest::IsInFrontOf(boxes.front(), window))
                        return false;
            return true;
        };
        while (!m_bStop && std::chrono::steady_clock::now() < until && !front())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!front())
            return;
        m_nState = kInFront;
        while (!m_bStop && std::chrono::steady_clock::now() < until && !m_bIconRead)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string id = std::to_string(boxes.front());
        tdxtest::RunTool({"xdotool", "windowactivate", "--sync", id});
        tdxtest::RunTool({"xdotool", "windowfocus", "--sync", id});
        if (keys == kCloseBox)
            tdxtest::RequestClose(boxes.front());
        else
            tdxtest::RunTool({"xdotool", "key", "--clearmodifiers", keys});
        m_nState = kAnswered;
    }
    // On the GUI thread, inside the box's own loop, once the box stands in front.
    void ReadIcon()
    {
        if (m_bIconRead || m_bReading || m_nState < kInFront)
            return;
        m_bReading = true;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxDialog*>(window);
            if (!box || box->GetTitle() != wxString::FromUTF8(m_title) || !box->IsShownOnScreen())
                continue;
            wxStaticBitmap* icon = nullptr;
            for (wxWindow* child : box->GetChildren())
                if (!icon)
                    icon = dynamic_cast<wxStaticBitmap*>(child);
            if (icon) {
                const wxImage shot = tdxtest::Capture(icon);
                std::set<unsigned long> colours;
                const unsigned char* rgb = shot.IsOk() ? shot.GetData() : nullptr;
                for (int i = 0; rgb && i < shot.GetWidth() * shot.GetHeight(); ++i, rgb += 3)
                    colours.insert((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
                m_nColours = static_cast<int>(colours.size());
            }
            m_bIconRead = true;
        }
        m_bReading = false;
    }

    const std::string m_title;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bIconRead{false};
    std::atomic<int> m_nState{kNone};
    std::atomic<int> m_nColours{0};
    bool m_bReading = false;
    wxTimer m_timer;
    std::thread m_thread;
};

// Gives the manager a list of this account alone, as the account manager's OK hands it
// over (the open dialogs take it up).
inline void HandOverAccount(orv::NetManager& manager, const Settings& account)
{
    auto* accounts = new orv::AccountEventData;
    accounts->m_nEventId = orv::IdAccountList;
    orv::AccountList list;
    list.SetAccount(account);
    accounts->SetAccounts(list);
    orv::NetEvent changed(G_ACCOUNTEVT, orv::IdAccountList);
    changed.SetClientObject(accounts);
    manager.ProcessEvent(changed);
    tdxtest::RunPendingEvents();
}

// An account of the scripted FTP server under the id and name.
inline Settings ScriptedAccount(const ScriptedFtp& server, const wxString& id, const wxString& name)
{
    Settings account = BaseSettings("AccountTypeFTP", "FTP", server.Port(), "u", "p");
    account["Account Id"] = id;
    account["Account Name"] = name;
    account["Connection Limit"] = "2";
    return account;
}

// Records every host event.
class HostRecorder : public wxEvtHandler {
public:
    HostRecorder() { Bind(G_NETEVT, &HostRecorder::OnNet, this); }
    std::vector<std::pair<int, orv::NetEventData>> m_seen;
    std::vector<orv::NetEventData> Of(int id) const
    {
        std::vector<orv::NetEventData> out;
        for (const auto& seen : m_seen)
            if (seen.first == id)
                out.push_back(seen.second);
        return out;
    }

private:
    void OnNet(orv::NetEvent& event)
    {
        if (const orv::NetEventData* record = event.GetNetData())
            m_seen.emplace_back(event.GetId(), *record);
    }
};

class RemoteDialogSuite : public ManagerHostTest<>, public SharedServers<RemoteDialogSuite> {
public:
    static void SetUpTestSuite() { Start(); }
    static void TearDownTestSuite() { SharedServers<RemoteDialogSuite>::Stop(); }

protected:
    void SetUp() override
    {
        TDX_NEED_DISPLAY();
        ASSERT_TRUE(s_bUp) << Errors();
        ASSERT_TRUE(orv::NetManager::InitTempPath(W(m_dir.File(""))));
        orv::stNetEngineConfig config = TestConfig(m_dir, s_ftp->Pki().strCaFile);
        config.m_strTempRoot = orv::NetManager::GetTempPath(false);
        orv::SetNetEngineConfig(config);
        m_root = s_ftp->Home() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        orv::NetManagerSettings settings;
        settings.storeUrl = "file://" + W(m_dir.File("accounts.ini"));
        settings.hostListener = &m_host;
        settings.hostListenerIds = {13014, 13015, 13017, 13024};
        settings.fileAccountId = "ACCT-FTP";
        StartManager(settings, "host", kCorner, wxSize(300, 200));
        auto list = std::make_unique<orv::AccountList>();
        list->SetAccount(Account());
        m_manager->SetAccountList(list);
    }
    Settings Account() const
    {
        Settings settings = BaseSettings("AccountTypeFTP", "FTP", s_ftp->FtpPort(),
                                         ProftpdServer::kUser, ProftpdServer::kPassword);
        settings["Account Name"] = "Loopback";
        settings["Connection Limit"] = "2";
        settings["Initial Directory"] = W(m_root);
        return settings;
    }
    // A file in the server's folder of this test (its folders made).
    std::string WriteServer(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_root + "/" + name;
        const std::string folder = path.substr(0, path.rfind('/'));
        wxFileName::Mkdir(W(folder), 0755, wxPATH_MKDIR_FULL);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }
    static bool Exists(const std::string& path) { return wxFileName::Exists(W(path)); }

public:
    // A real click in the middle of the window (or at a point of it), then a wait until it
    // has done what it should.
    static bool ClickUntil(wxWindow* window, const std::function<bool()>& landed,
                           wxPoint at = wxDefaultPosition)
    {
        if (!tdxtest::WaitFor([&] { return window->IsShownOnScreen(); }))
            return false;
        tdxtest::Activate(dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)));
        return tdxtest::ClickAndWaitFor(window, landed, at);
    }
    static void Click(wxWindow* window)
    {
        ClickUntil(window, [] { return true; });
    }
    // Clicks the row whose first column reads the text until it is selected.
    static bool ClickRow(wxListCtrl* list, const wxString& text)
    {
        const long row = list->FindItem(-1, text);
        if (row < 0)
            return false;
        // Scrolled to, as the user would before clicking a row below the list's end.
        list->EnsureVisible(row);
        wxRect rect;
        if (!tdxtest::WaitFor([&] {
                return list->GetItemRect(row, rect) && rect.y >= 0 &&
                       rect.GetBottom() < list->GetClientSize().GetHeight();
            }))
            return false;
        return ClickUntil(list, [&] { return list->GetItemState(row, wxLIST_STATE_SELECTED) != 0; },
                          wxPoint(rect.x + 30, rect.y + rect.height / 2));
    }
    // Where the tests' windows stand: the screen's bottom right corner, away from the
    // windows that other programs centre or put at the origin.
    // The window is placed once the window manager has shown and framed it (its size then
    // counts the frame, and no later placement of the manager's moves it again), and the
    // clicks wait until the window stands where it was put, whole on the screen.
    static void Place(wxWindow* window)
    {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top)
            tdxtest::Activate(top);
        const wxSize screen = wxGetDisplaySize();
        const wxSize size = window->GetSize();
        const wxPoint at(std::max(0, screen.x - size.x), std::max(0, screen.y - size.y));
        window->Move(at);
        tdxtest::WaitFor([&] { return window->GetPosition() == at && window->GetSize() == size; });
        tdxtest::WaitIdle();
    }
    static inline const wxPoint kCorner{1200, 900};
    static bool Wait(const std::function<bool()>& done, int timeoutMs = tdxtest::kStateWaitMs)
    {
        return tdxtest::RunEventsUntil(done, timeoutMs);
    }
    // Puts the text into the open label editor of the list (nothing: the proposed name)
    // and commits it as Enter does.
    static bool Edit(wxListCtrl* list, const wxString& text)
    {
        if (!Wait([&] { return list->GetEditControl() && list->GetEditControl()->IsShownOnScreen(); }))
            return false;
        if (!text.empty())
            list->GetEditControl()->ChangeValue(text);
        list->EndEditLabel(false);
        return Wait([&] { return list->GetEditControl() == nullptr; });
    }
    static wxString Rows(wxListCtrl* list)
    {
        wxString rows;
        for (long i = 0; i < list->GetItemCount(); ++i)
            rows << (i ? "|" : "") << list->GetItemText(i);
        return rows;
    }

protected:
    ScratchDir m_dir;
    std::string m_root;
    HostRecorder m_host;
};

} // namespace tdxtest::remote
