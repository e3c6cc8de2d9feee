#pragma once
// Small fakes shared by the page tests: a modal seam that records and answers at once,
// and a window-free page whose job posts are served by the test.
#include "document/CTextModes.h"
#include "document/tdxPageCore.h"
#include "document/tdxPageModals.h"

#include <wx/msgdlg.h>

#include <string>
#include <vector>

namespace tdxtest {

class RecordingModals : public ItdxPageModals {
public:
    RecordingModals() { tdxSetPageModals(this); }
    ~RecordingModals() override { tdxSetPageModals(nullptr); }

    struct Shown {
        wxString text;
        wxString caption;
        long style = 0;
    };
    int Message(wxWindow*, const wxString& text, const wxString& caption, long style) override
    {
        messages.push_back({text, caption, style});
        return (style & wxYES_NO) ? yesNoAnswer : wxOK;
    }
    // The reason is kept as the caption: the dialog's caption is always the same.
    int FileError(wxWindow*, int kind, const wxString& path, const wxString& reason) override
    {
        fileErrors.push_back({path, reason, kind});
        return wxID_OK;
    }
    bool OpenFile(wxWindow*, int pane, const wxString& start, wxString& chosen) override
    {
        opened.push_back({start, wxString::Format("%d", pane), 0});
        chosen = openAnswer;
        return openOk;
    }

    std::vector<Shown> messages;
    std::vector<Shown> fileErrors;
    std::vector<Shown> opened;
    wxString openAnswer;
    bool openOk = false;
    int yesNoAnswer = wxNO;
};

// A page without windows; messages and refresh requests are counted.
class QuietPage : public tdxPageCore {
public:
    QuietPage() : tdxPageCore(3)
    {
        ResetState();
        EnsureTextModes();
        for (int pane = 1; pane <= 3; ++pane)
            View().RecreateFileObject(pane);
    }
    ~QuietPage() override { DeleteSession(); }

    CTextModes& View() { return *GetMainView(); }
    bool Open(int pane, const std::string& path)
    {
        const wxString p = wxString::FromUTF8(path);
        return View().OpenFile(pane, nullptr, p.wc_str(), {});
    }
    // Starts a compare and serves its posts until it has ended.
    bool CompareNow(uint32_t flags = 0)
    {
        if (!StartCompareJob(flags | 2u /* quiet: no panes */))
            return false;
        WaitForJobEnd();
        return true;
    }
    void ShowJobMessage(const wxString& message, const wxString& caption) override
    {
        jobMessages.push_back(caption + ": " + message);
    }
    void PostRefreshCommand() override { ++refreshes; }

    std::vector<wxString> jobMessages;
    int refreshes = 0;
};

} // namespace tdxtest
