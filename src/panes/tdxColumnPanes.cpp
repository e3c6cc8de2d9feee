// The panes a column panel builds and hands to the page's controller.
#include "panes/CListCtrlText3Ex.h"
#include "panes/CScaleDiffMap.h"
#include "panes/tdxColumnHost.h"
#include "panes/tdxTextCompareFrm.h"

#include "app/tdxAppState.h"

#include <wx/sizer.h>

namespace {

constexpr int kPaneBorder = 2;

// A copy of the application's text font, or a 9-point fixed-pitch one without it.
wxFont TextFontCopy()
{
    if (const tdxAppState* state = tdxGetAppState())
        return state->GetTextFont();
    return wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

} // namespace

// The new window is a child of this panel; the controller only gets a pointer to it, in the slot
// of this pane. The sizer is the caller's and gets nothing when there is no page or controller.
void tdxTextCompareFrm::CreateFilePane(wxSizer* sizer)
{
    ItdxColumnPage* page = ParentPage();
    ItdxPaneController* controller = page ? page->GetController() : nullptr;
    if (!controller)
        return;
    const wxFont font = TextFontCopy();
    // Pane 1 gives slot 0 and pane 2 slot 1; any other number falls to slot 2. The window id and
    // the kind are both offset by the slot, so those constants must stay consecutive.
    const int slot = m_nPane == 1 || m_nPane == 2 ? m_nPane - 1 : 2;
    const int id = ID_FILE_PANE1 + slot;
    auto* pane = new CListCtrlText3Ex(page, this, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    controller->m_pFilePane[slot] = pane;
    pane->m_nKind = static_cast<uint8_t>(PANE_KIND_FILE1 + slot);
    sizer->Add(pane, 1, wxEXPAND | wxALL, kPaneBorder);
    pane->MeasureFont(font);
}

// The sizer is set before the checks, so the panel has one even when no pane is built. Unlike
// CreateFilePane, this also needs the page to have a session.
void tdxTextCompareFrm::CreateLinePanel(bool secondFile)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    ItdxColumnPage* page = ParentPage();
    ItdxPaneController* controller = page && page->GetSession() ? page->GetController() : nullptr;
    if (!controller)
        return;
    const wxFont font = TextFontCopy();
    // A reference to the controller's own pointer: the assignment below registers the new pane,
    // and a later call that finds it set builds nothing.
    CListCtrlText3Ex*& slot = controller->m_pLineDetail[secondFile ? 1 : 0];
    if (slot)
        return;
    auto* pane = new CListCtrlText3Ex(page, this, secondFile ? ID_DETAIL_PANE2 : ID_DETAIL_PANE1, GetPosition(),
                                      GetSize(), wxVSCROLL);
    slot = pane;
    pane->m_nKind = secondFile ? PANE_KIND_DETAIL2 : PANE_KIND_DETAIL1;
    pane->SetInitialSize(GetSize());
    // The line-detail pane keeps its height when the panel grows.
    sizer->Add(pane, 0, wxEXPAND, 0);
    pane->MeasureFont(font);
}

void tdxTextCompareFrm::CreateMapPanel(int kind, bool pairFlag)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const wxFont font = TextFontCopy();
    ItdxColumnPage* page = ParentPage();
    ItdxPaneController* controller = page && page->GetSession() ? page->GetController() : nullptr;
    if (!controller)
        return;
    // With pairFlag set, kind 1 is the list and 2 the scaled map; without it, 3 and 4 are. Other
    // combinations, such as kind 3 with pairFlag set, build nothing.
    const bool mapList = (pairFlag && kind == 1) || (!pairFlag && kind == 3);
    const bool scaled = (pairFlag && kind == 2) || (!pairFlag && kind == 4);
    const int pair = pairFlag ? 0 : 1;
    if (mapList && !controller->m_pMapList[pair]) {
        auto* list = new CListCtrlText3Ex(page, this, pairFlag ? ID_MAP_LIST1 : ID_MAP_LIST2, wxDefaultPosition,
                                          wxDefaultSize, wxVSCROLL);
        controller->m_pMapList[pair] = list;
        list->m_nKind = pairFlag ? PANE_KIND_MAP1 : PANE_KIND_MAP2;
        sizer->Add(list, 1, wxEXPAND | wxALL, kPaneBorder);
        list->MeasureFont(font);
    } else if (scaled && !controller->m_pScaledMap[pair]) {
        auto* map = new CScaleDiffMap(page, this, pairFlag ? ID_SCALED_MAP1 : ID_SCALED_MAP2, wxDefaultPosition,
                                      wxDefaultSize, 0);
        controller->m_pScaledMap[pair] = map;
        map->SetRange(0, 0, 0, 0);
        sizer->Add(map, 1, wxEXPAND | wxALL, kPaneBorder);
    }
}

// Refreshes one registered pane, chosen by its index in the array below; a pane not built yet is
// skipped.
void tdxTextCompareFrm::UpdateFontOf(int slot)
{
    ItdxColumnPage* page = ParentPage();
    ItdxPaneController* controller = page && page->GetSession() ? page->GetController() : nullptr;
    if (!controller)
        return;
    // The order is tied to the four callers below: 0 and 1 are the line details, 2 and 3 the map
    // lists. The scaled maps are of another class and have no entry.
    CListCtrlText3Ex* const panes[] = {controller->m_pLineDetail[0], controller->m_pLineDetail[1],
                                       controller->m_pMapList[0], controller->m_pMapList[1]};
    if (slot >= 0 && slot < 4 && panes[slot])
        panes[slot]->UpdateFontMetrics();
}

void tdxTextCompareFrm::UpdateLineView1Font() { UpdateFontOf(0); }
void tdxTextCompareFrm::UpdateLineView2Font() { UpdateFontOf(1); }
void tdxTextCompareFrm::UpdateMapView1Font() { UpdateFontOf(2); }
void tdxTextCompareFrm::UpdateMapView2Font() { UpdateFontOf(3); }
