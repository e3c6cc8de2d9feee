#pragma once
// The transfer manager as a window test hosts it: a shown frame of its own as the host
// parent, and at the end the manager shut down with no worker left, then the frame gone.
#include "app/tdxFirstShow.h"
#include "remote/manager/orvNetManager.h"
#include "support/TestFrame.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>

namespace tdxtest::remote {

// How long a window test waits on a transfer against the local servers.
inline constexpr int kNetWaitMs = kStateWaitMs;

template <class Base = ::testing::Test>
class ManagerHostTest : public Base {
protected:
    // A manager with these settings, its host parent a new frame shown there.
    void StartManager(orv::NetManagerSettings settings, const wxString& title, wxPoint at, wxSize size)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, title, at, size);
        // Laid out at its size before it first shows, as the program's windows are.
        tdxAllocateBeforeFirstShow(m_frame);
        m_frame->Show();
        settings.hostParent = m_frame;
        m_manager = std::make_unique<orv::NetManager>(settings);
    }
    void TearDown() override
    {
        if (m_manager) {
            m_manager->Shutdown();
            EXPECT_TRUE(m_manager->HasNoThreads()) << "a worker outlived the shutdown";
        }
        m_manager.reset();
        if (m_frame)
            m_frame->Destroy();
        m_frame = nullptr;
        tdxtest::RunPendingEvents();
    }

    wxFrame* m_frame = nullptr;
    std::unique_ptr<orv::NetManager> m_manager;
};

} // namespace tdxtest::remote
