#pragma once
// The horizontal scroll bar of a file pane or of the second line-detail pane. It scrolls
// nothing itself: every scroll event goes to the compare page's controller, which moves
// the text of the pair and sets the bar back. A member of the page (created in two steps),
// parented by its pane; it outlives the pane. GUI thread only.
#include "panes/tdxPaneRecords.h"

#include <wx/scrolbar.h>

class ItdxComparePage;

class TDScrollBar : public wxScrollBar {
public:
    TDScrollBar();
    ~TDScrollBar() override;

    // Creates the window and sets the created marker.
    bool CreateBar(wxWindow* parent, wxWindowID id);
    // The created marker: the native handle once created, null before.
    void* GetCreatedMarker() const { return m_hCreated; }
    bool IsCreated() const { return m_hCreated != nullptr; }

    void SetOwner(ItdxComparePage* owner, int pane);
    ItdxComparePage* GetOwnerPage() const { return m_pOwner; }
    int GetPane() const { return m_nPane; }

    bool SetScrollInfo(const stScrollInfo& record, bool redraw = true);
    bool GetScrollInfo(stScrollInfo& record) const;
    // Every move the program makes comes here (the controller's, the bars that follow
    // another, End, Home, a new range), and is drawn where it is.
    void SetThumbPosition(int position) override;
    bool SetThumbPosition(int position, int refuse);
    void OnNoFile(int, int, int) {}

private:
    void OnScroll(wxScrollEvent& event);
    // The owner, adopting the main window's active page on first use.
    ItdxComparePage* FindOwner();
    void RedrawThumbWhenIdle();

    ItdxComparePage* m_pOwner = nullptr;
    uint8_t m_nPane = 0;
    void* m_hCreated = nullptr;
    bool m_bRedrawPending = false;
};
