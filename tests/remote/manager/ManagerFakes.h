#pragma once
// Small stand-ins shared by the manager's tests: a server that never greets (a worker
// connecting to it stays busy until stopped), a handler that records every remote
// event posted to it, and readers of the folder tree's items.
#include "remote/engine/net/orvNetEvents.h"
#include "remote/engine/orvAccountList.h"
#include "remote/manager/orvNetTree.h"
#include "support/TestFrame.h"

#include <wx/event.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace tdxtest::remote {

using orv::NetEvent;
using orv::NetEventData;

class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(m_fd, 16);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Records every event posted to it.
class Recorder : public wxEvtHandler {
public:
    Recorder()
    {
        Bind(G_NETEVT, &Recorder::OnAny, this);
        Bind(G_LOGEVT, &Recorder::OnAny, this);
        Bind(G_ACCOUNTEVT, &Recorder::OnAny, this);
    }
    struct Seen {
        int id;
        wxString owner;
        orv::AccountEventData account;
        wxString localPath;
    };
    std::vector<Seen> seen;
    wxString Ids() const
    {
        wxString out;
        for (const Seen& s : seen)
            out << s.id << " ";
        return out.Trim();
    }

private:
    void OnAny(NetEvent& event)
    {
        Seen s{event.GetId(), wxString(), {}, wxString()};
        if (const NetEventData* net = event.GetNetData()) {
            s.owner = net->m_strOwnerKey;
            s.localPath = net->m_strLocalPath;
        }
        if (const orv::LoggingEventData* log = event.GetLogData())
            s.owner = log->m_strOwnerKey;
        if (auto* account = dynamic_cast<orv::AccountEventData*>(event.GetClientObject()))
            s.account = *account;
        seen.push_back(s);
    }
};

// The child of parent with this label, or an invalid item.
inline wxTreeItemId TreeChild(NetTreeControl* tree, const wxTreeItemId& parent,
                              const wxString& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
         c = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(c) == label)
            return c;
    return wxTreeItemId();
}

// The children's labels, "|" between them, each with ":image" when asked.
inline wxString TreeLabels(NetTreeControl* tree, const wxTreeItemId& parent, bool bImages = false)
{
    wxString out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
         c = tree->GetNextChild(parent, cookie)) {
        out << (out.empty() ? "" : "|") << tree->GetItemText(c);
        if (bImages)
            out << ":" << tree->GetItemImage(c);
    }
    return out;
}

// A menu command of the tree, as its menu sends it, and the events that follow.
inline void TreeCommand(NetTreeControl* tree, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(event);
    tdxtest::RunPendingEvents();
}

} // namespace tdxtest::remote
