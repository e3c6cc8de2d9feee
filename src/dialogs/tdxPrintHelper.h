#pragma once
// Shows a compare page in the print preview: the preview commands build one on the stack,
// set the print kind, the print settings and the check of a print job, and call Preview;
// the preview window then lives on its own and owns its two printouts. Its Print runs a
// job as the print commands do (tdxprint::RunPrintJob). GUI thread only.
#include "dialogs/tdxPrintSource.h"
#include "dialogs/tdxPrintout.h"

class wxPageSetupDialogData;
class wxPreviewFrame;
class wxPrintData;
class wxPrintPreview;

class tdxPrintHelper {
public:
    explicit tdxPrintHelper(tdxPrintSource* page) : m_pPage(page) {}
    ~tdxPrintHelper() = default;

    void SetPrintKind(int kind) { m_nKind = kind; }
    // The paper and page settings a print would use (null: the library's defaults, the
    // minimum margins); copied by Preview, not kept.
    void SetPrintSettings(const wxPrintData* data, const wxPageSetupDialogData* setup)
    {
        m_pPrintData = data;
        m_pPageSetup = setup;
    }
    // The check of the choice in the print dialog of a job started from the preview.
    void SetBeginCheck(tdxPrintout::BeginCheck check) { m_fnBeginCheck = std::move(check); }
    // Opens "Tandemix - Print Preview" as the active window with the keyboard on its page,
    // or says that previewing failed. Answers the frame (null on failure); it belongs to
    // itself.
    wxPreviewFrame* Preview();
    // The preview of the last frame opened; it belongs to that frame.
    wxPrintPreview* GetPreview() const { return m_pPreview; }

private:
    tdxPrintSource* m_pPage; // not owned
    int m_nKind = 0;
    const wxPrintData* m_pPrintData = nullptr;          // not owned
    const wxPageSetupDialogData* m_pPageSetup = nullptr; // not owned
    tdxPrintout::BeginCheck m_fnBeginCheck;
    wxPrintPreview* m_pPreview = nullptr; // not owned
};
