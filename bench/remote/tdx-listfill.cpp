// Times how long a listing takes to appear in the remote Open/Save dialog (needs a
// display): from the listing result reaching the dialog until the list has painted its
// rows. Then the same for a re-sort by a click on the Size column and for a local
// wildcard filter, and a pattern the matcher gives up on. Each figure is the best of five.
//   tdx-listfill [--entries N ...]     (default 1000 and 50000)
#include "remote/dialogs/NetFileDialog.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Link : public orv::NetManagerLink {
public:
    orv::NetThread* GetThread(const wxString&, const wxString&, wxString&, bool) override { return nullptr; }
    void ReleaseThread(const wxString&, const wxString&, const wxString&) override {}
    orv::AccountList GetAccountList() const override
    {
        orv::AccountList list;
        list.SetAccount({{"Account Id", "A"}, {"Account Name", "Bench"}, {"Filter Type", "FilterTypeLocal"}});
        return list;
    }
    wxEvtHandler* GetLinkHandler() override { return nullptr; }
    bool ShowAccountManager(wxWindow*) override { return false; }
};

std::list<orv::NET_FILE_INFO> MakeListing(long entries, bool manyAs)
{
    std::list<orv::NET_FILE_INFO> listing;
    for (long i = 0; i < entries; ++i) {
        orv::NET_FILE_INFO entry;
        entry.m_strName = manyAs ? wxString('a', 24 + i % 8) + (i % 2 ? "b" : "c")
                                 : wxString::Format(i % 3 ? "file-%06ld.txt" : "dir-%06ld", (i * 7919) % entries);
        entry.m_nKind = !manyAs && i % 3 == 0 ? orv::KindFolder : orv::KindFile;
        entry.m_strType = entry.m_nKind == orv::KindFolder ? "Folder" : "File";
        entry.m_nSize = (i * 7907) % 100000;
        entry.m_dtTime = wxDateTime(1, wxDateTime::Jan, 2026) + wxTimeSpan::Seconds(i);
        listing.push_back(entry);
    }
    return listing;
}

class BenchApp : public wxApp {
public:
    bool OnInit() override
    {
        std::vector<long> sizes;
        for (int i = 1; i + 1 < argc; ++i)
            if (argv[i] == "--entries") {
                long n = 0;
                if (argv[i + 1].ToLong(&n) && n > 0)
                    sizes.push_back(n);
            }
        if (sizes.empty())
            sizes = {1000, 50000};
        Link link;
        auto* dialog = new NetFileDialog(&link, nullptr);
        dialog->SetSize(700, 500);
        // The manager's list images: folder, open folder, file, then the link image.
        for (const char* art : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_NORMAL_FILE, wxART_GO_FORWARD})
            dialog->AddImage(wxArtProvider::GetBitmap(art, wxART_CMN_DIALOG, wxSize(16, 16)));
        dialog->Show();
        // An account that filters on this side; the fake gives it no worker.
        dialog->SetAccountName("A");
        auto* filter = dynamic_cast<wxComboBox*>(dialog->FindWindow(NetFileDialog::ID_FILTER));
        auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(NetFileDialog::ID_LIST));
        // The rows are drawn by the list's main window, its tallest child (the other holds
        // the column headings).
        wxWindow* rows = nullptr;
        for (wxWindow* child : list->GetChildren())
            if (!rows || child->GetSize().GetHeight() > rows->GetSize().GetHeight())
                rows = child;
        int paints = 0;
        rows->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        const auto waitPaint = [&](int before) {
            const auto until = Clock::now() + std::chrono::seconds(20);
            while (paints == before && Clock::now() < until) {
                Yield(true);
                if (paints == before)
                    wxMilliSleep(0);
            }
        };
        // The listing result as the manager delivers it, until its rows are on screen.
        const auto shown = [&](const std::function<void()>& act) {
            double best = 1e30;
            for (int round = 0; round < 5; ++round) {
                Yield(true);
                const int before = paints;
                const auto start = Clock::now();
                act();
                waitPaint(before);
                best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return best;
        };
        for (long entries : sizes) {
            for (const auto& [pattern, manyAs] : {std::pair<const char*, bool>{"", false},
                                                  {"*.txt", false}, {"(a*)*b", true}}) {
                const std::list<orv::NET_FILE_INFO> listing = MakeListing(entries, manyAs);
                filter->ChangeValue(pattern);
                const double listed = shown([&] {
                    auto* record = new orv::NetEventData;
                    record->m_bSuccess = true;
                    record->m_strCurrentFolder = "/bench";
                    record->m_entries = listing;
                    orv::NetEvent event(G_NETEVT, orv::IdListed);
                    event.SetClientObject(record);
                    dialog->GetEventHandler()->ProcessEvent(event);
                });
                std::printf("%6ld entries, filter \"%s\": listing shown %7.1f ms (%d rows)", entries,
                            pattern, listed, list->GetItemCount());
                if (!*pattern) {
                    const double sorted = shown([&] {
                        wxListEvent click(wxEVT_LIST_COL_CLICK, NetFileDialog::ID_LIST);
                        click.SetEventObject(list);
                        click.m_col = 1;
                        list->GetEventHandler()->ProcessEvent(click);
                    });
                    std::printf(", re-sorted by size %7.1f ms", sorted);
                }
                std::printf("\n");
            }
        }
        dialog->Destroy();
        return false;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
