#pragma once
// Shows a compare page in the print preview: the preview commands build one on the stack,
// set the print kind and call Preview; the preview window then lives on its own and owns
// its two printouts. GUI thread only.
#include "dialogs/tdxPrintSource.h"

class wxPreviewFrame;
class wxPrintPreview;

class tdxPrintHelper {
public:
    explicit tdxPrintHelper(tdxPrintSource* page) : m_pPage(page) {}
    ~tdxPrintHelper() = default;

    void SetPrintKind(int kind) { m_nKind = kind; }
    // Opens "Tandemix - Print Preview", or says that previewing failed. Answers the frame
    // (null on failure); it belongs to itself.
    wxPreviewFrame* Preview();
    // The preview of the last frame opened; it belongs to that frame.
    wxPrintPreview* GetPreview() const { return m_pPreview; }

private:
    tdxPrintSource* m_pPage; // not owned
    int m_nKind = 0;
    wxPrintPreview* m_pPreview = nullptr; // not owned
};
