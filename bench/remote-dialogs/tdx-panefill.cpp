// Times the remote pane's fill (sort, local wildcard filter, rows into the list control)
// of one listing result in the Open/Save dialog (needs a display):
//   tdx-panefill [--entries N]
// Three runs over N entries (default 50000) of mixed folders and files: no filter,
// "*.txt", and "(a*)*b" over names of many a's (the matcher's limit drops the pattern
// rather than hanging). Each figure is the best of five.
#include "remote/dialogs/NetFileDialog.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

#include <chrono>
#include <cstdio>

namespace {

// Stands in for the account manager: it knows one account, with id A, and hands out no worker
// thread, so the listings come from the events that BenchApp sends.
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

class BenchApp : public wxApp {
public:
    // Measures before the event loop would start; returning false then ends the program without
    // entering it. The three patterns run one after the other through the same dialog.
    bool OnInit() override
    {
        long entries = 50000;
        for (int i = 1; i + 1 < argc; ++i)
            if (argv[i] == "--entries")
                argv[i + 1].ToLong(&entries);
        Link link;
        auto* dialog = new NetFileDialog(&link, nullptr);
        dialog->FillAccountCombo();
        dialog->SetAccountName("A");
        auto* filter = dynamic_cast<wxComboBox*>(dialog->FindWindow(NetFileDialog::ID_FILTER));
        auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(NetFileDialog::ID_LIST));
        dialog->Show();

        const auto run = [&](const wxString& pattern, bool manyAs) {
            std::list<orv::NET_FILE_INFO> listing;
            for (long i = 0; i < entries; ++i) {
                orv::NET_FILE_INFO entry;
                // With manyAs, names have 24 to 31 letters a, and those of even i end in c, so a
                // pattern that must end in b fails on them after a long run of a. Otherwise the
                // multiplier 7919 spreads the numbers: for 50000 entries i = 1, 2, 7 give 7919,
                // 15838 and 5433, so the listing arrives out of order and the sort has work to do.
                entry.m_strName = manyAs ? wxString('a', 24 + i % 8) + (i % 2 ? "b" : "c")
                                         : wxString::Format(i % 3 ? "file-%06ld.txt" : "dir-%06ld", (i * 7919) % entries);
                entry.m_nKind = !manyAs && i % 3 == 0 ? orv::KindFolder : orv::KindFile;
                entry.m_strType = entry.m_nKind == orv::KindFolder ? "Folder" : "File";
                entry.m_nSize = i * 37;
                entry.m_dtTime = wxDateTime(1, wxDateTime::Jan, 2026) + wxTimeSpan::Seconds(i);
                listing.push_back(entry);
            }
            // ChangeValue sends no text event, so the new pattern starts no fill of its own.
            filter->ChangeValue(pattern);
            double best = 1e30;
            for (int round = 0; round < 5; ++round) {
                // Filled before the clock starts, so copying the listing is not timed.
                auto* record = new orv::NetEventData;
                record->m_bSuccess = true;
                record->m_strCurrentFolder = "/bench";
                record->m_entries = listing;
                orv::NetEvent event(G_NETEVT, orv::IdListed);
                event.SetClientObject(record);
                const auto start = std::chrono::steady_clock::now();
                dialog->GetEventHandler()->ProcessEvent(event);
                // ProcessEvent returns after the handler is done; painting that waits for the
                // event loop is not counted.
                best = std::min(best, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start).count());
            }
            std::printf("fill of %ld entries, filter \"%s\": %.1f ms, %d rows\n", entries,
                        static_cast<const char*>(pattern.utf8_str()), best, list->GetItemCount());
        };
        run(wxString(), false);
        run("*.txt", false);
        run("(a*)*b", true);
        dialog->Destroy();
        return false;
    }
};

} // namespace

// The NO_MAIN form is needed because main is defined below; it still tells wxEntry which class to
// create.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
