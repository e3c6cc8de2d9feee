// The compare page's widgets and their two arrangements: side by side (the pane headers
// next to each other, a vertical strip between them) and stacked (one above the other, a
// horizontal strip between them). A rearrangement replaces the sizers and keeps the widgets.
#include "document/tdMDIChildFrame.h"

#include "app/tdxAppState.h"
#include "app/tdxCompareModes.h"
#include "app/tdxUiHooks.h"
#include "document/CTextModes.h"
#include "document/tdxColumnHeader.h"
#include "panes/tdxTextCompareFrm.h"
#include "panes/CListCtrlText3Ex.h"
#include "panes/CRelPane.h"
#include "panes/CScaleDiffMap.h"
#include "panes/TDScrollBar.h"
#include "options/tdxOptions.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kBorder = 1;
constexpr int kProportionLarge = 10;
constexpr int kProportionSmall = 2;
constexpr int kPaneBoxProportion = 25;
constexpr int kMiddleProportion = 50;
constexpr int kStripThin = 25;
constexpr int kStripRelations = 50;
const wxSize kPanelSize(400, 300);
// What a panel needs to stay usable: its creation size would otherwise count as its
// minimum (the sizer asks a panel without a sizer for its children's extent), and a
// narrower window would cut the second pane off.
const wxSize kPanelMinSize(120, 80);
constexpr int kDetailMinWidth = 120;

wxStaticText* NewStripLabel(wxWindow* page)
{
    return new wxStaticText(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 6), 0, "staticText");
}

} // namespace

void tdMDIChildFrame::InitLayout()
{
    CreateLayout();
    Update();
}

void tdMDIChildFrame::CreateLayout()
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return;
    const int mode = session->GetCompareMode();
    if (mode >= 1 && mode <= 7) {
        SetSessionMode(mode);
        session->m_nPaneCount = mode == 2 || mode == 4 ? 3 : 2;
    }
    session->m_strSessionId = GetSessionId();
    if (!tdxapp::IsTextMode(mode)) {
        ClearCompareEnded();
        return;
    }
    RunSessionSteps();
    const tdxAppState* state = tdxGetAppState();
    const bool sideBySide = !state || (state->GetVerticalLayout(false) && state->GetVerticalLayout(true));

    const wxString name = _("TextFrame");
    const long style = wxCAPTION | wxRAISED_BORDER | wxCLOSE_BOX | wxSYSTEM_MENU | wxRESIZE_BORDER;
    // Each panel puts its panes into the controller's slots as it builds them.
    for (int pane = 1; pane <= 2; ++pane) {
        m_pHeader[pane - 1] = new tdxTextCompareFrm(this, pane, wxID_ANY, name, wxDefaultPosition, kPanelSize, style);
        m_pHeader[pane - 1]->SetMinSize(kPanelMinSize);
        m_aFilePanel[pane - 1] = m_pHeader[pane - 1];
        m_aHeaderAdapter[pane - 1] = std::make_unique<tdxColumnHeader>(m_pHeader[pane - 1]);
    }
    m_pGoButton = new wxBitmapButton(this, ID_GO_BUTTON, GetCommandBitmap(_("Go")), wxDefaultPosition,
                                     wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "button");
    CTextModes* view = GetMainView();
    if (view && !view->m_pRelPane)
        view->m_pRelPane = new CRelPane(this, this, ID_REL_PANE);
    // Half the page's width would be a minimum the page could not shrink below.
    const int half = std::min(GetSize().x / 2, kDetailMinWidth);
    // At least these heights; a panel whose pane measured its font is as tall as that needs.
    m_pDetail[0] = new tdxTextCompareFrm(this, false, wxID_ANY, name, wxDefaultPosition, kPanelSize, style);
    m_pDetail[1] = new tdxTextCompareFrm(this, true, wxID_ANY, name, wxDefaultPosition, kPanelSize, style);
    for (int which : {0, 1}) {
        const int least = which == 0 ? 20 : 37;
        const bool fitted = view && view->m_pLineDetail[which];
        m_pDetail[which]->SetMinSize(wxSize(half, fitted ? std::max(least, m_pDetail[which]->GetMinSize().y) : least));
    }
    m_pMap[0] = new tdxTextCompareFrm(this, 1, true, ID_MAP_PANEL1, _("AAA"), wxDefaultPosition, wxSize(35, -1), style);
    m_pMap[0]->SetMinSize(wxSize(35, -1));
    m_pMap[1] = new tdxTextCompareFrm(this, 2, true, ID_MAP_PANEL2, _("AAA"), wxDefaultPosition, wxSize(25, -1), style);
    m_pMap[1]->SetMinSize(wxSize(25, -1));

    // The bars are made once per page, each in its pane, and start hidden.
    CListCtrlText3Ex* barParents[4] = {view ? view->m_pFilePane[0] : nullptr, view ? view->m_pFilePane[1] : nullptr,
                                       nullptr, view ? view->m_pLineDetail[1] : nullptr};
    const int barIds[4] = {ID_PANE_BAR1, ID_PANE_BAR2, 0, ID_PANE_BAR4};
    for (int i : {0, 1, 3}) {
        TDScrollBar* bar = m_aPaneBar[i];
        if (!barParents[i])
            continue;
        if (!bar->IsCreated()) {
            if (bar->CreateBar(barParents[i], barIds[i]))
                bar->Hide();
        } else if (bar->GetParent() != barParents[i]) {
            bar->Reparent(barParents[i]); // a rebuilt page's new panes
        }
    }

    Arrange(sideBySide, kProportionLarge, kProportionLarge);
    for (tdxTextCompareFrm* detail : m_pDetail)
        detail->Hide();
    for (int i : {0, 1})
        m_pMap[i]->Hide();

    StoreStartPathsInHeaders();
    EnableGoButton(true);
    SetSessionPaths(GetStartPath(1), GetStartPath(2), mode == 4 ? GetStartPath(3) : _(""));
    PrepareSession(this);
    AttachTextModes();
    StoreStartPathsInHeaders();
    ClearCompareEnded();
    m_bCreatedLayout = true;
}

void tdMDIChildFrame::StoreStartPathsInHeaders()
{
    for (int pane = 1; pane <= 2; ++pane)
        if (m_pHeader[pane - 1])
            m_pHeader[pane - 1]->SetCurrentPath(GetStartPath(pane));
}

void tdMDIChildFrame::Arrange(bool sideBySide, int proportion1, int proportion2)
{
    CTextModes* view = GetMainView();
    // The old sizers go first, so the widgets are free to join the new ones.
    SetSizer(nullptr, true);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_pPaneBox = new wxBoxSizer(sideBySide ? wxHORIZONTAL : wxVERTICAL);
    m_pPaneBox->Add(m_pHeader[0], proportion1, wxEXPAND | wxALL, kBorder);
    m_pStrip = new wxBoxSizer(sideBySide ? wxVERTICAL : wxHORIZONTAL);
    m_pPaneBox->Add(m_pStrip, 0, wxEXPAND | wxALL, kBorder);
    // A box sizer aligns only across its direction (wx 3.2 asserts otherwise).
    m_pStrip->Add(NewStripLabel(this), 0, wxALL | (sideBySide ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_CENTER_VERTICAL),
                  kBorder);
    CRelPane* strip = view ? view->m_pRelPane : nullptr;
    const bool relations = GetSessionRecord()->m_nRelationLines != 0;
    if (sideBySide) {
        m_pStrip->Add(m_pGoButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
        if (strip) {
            strip->SetMinSize(wxSize(relations ? kStripRelations : kStripThin, strip->GetSize().y));
            m_pStrip->Add(strip, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
        }
    } else {
        if (strip) {
            strip->SetMinSize(wxSize(strip->GetSize().x, kStripThin));
            // Stretched across the strip, so the Go button sits at its right end.
            m_pStrip->Add(strip, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
        }
        m_pStrip->Add(m_pGoButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    }
    m_pPaneBox->Add(m_pHeader[1], proportion2, wxEXPAND | wxALL, kBorder);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(m_pPaneBox, kPaneBoxProportion, wxEXPAND | wxALL, kBorder);
    for (tdxTextCompareFrm* detail : m_pDetail)
        middle->Add(detail, 0, wxEXPAND, kBorder);
    top->Add(m_pMap[0], 0, wxEXPAND | wxALL, kBorder);
    top->Add(m_pMap[1], 0, wxEXPAND, kBorder);
    top->Add(middle, kMiddleProportion, wxEXPAND | wxALL, kBorder);
    if (m_pMap[2] && m_pMap[3]) {
        top->Add(m_pMap[2], 0, wxEXPAND, kBorder);
        top->Add(m_pMap[3], 0, wxEXPAND, kBorder);
    }
    SetSizer(top, true);
}

void tdMDIChildFrame::BuildVerticalLayout(bool enlarge, int pane)
{
    BuildLayout(true, enlarge, pane);
}

void tdMDIChildFrame::BuildHorizontalLayout(bool enlarge, int pane)
{
    BuildLayout(false, enlarge, pane);
}

void tdMDIChildFrame::BuildLayout(bool vertical, bool enlarge, int pane)
{
    const int mode = tdxPageCore::GetCompareMode();
    if (tdxapp::IsTextMode(mode) && GetSessionRecord() && m_pHeader[0] && m_pHeader[1]) {
        int proportions[3] = {kProportionLarge, kProportionLarge, kProportionLarge};
        if (enlarge) {
            std::fill(std::begin(proportions), std::end(proportions), kProportionSmall);
            if (pane >= 1 && pane <= 3) {
                proportions[pane - 1] = kProportionLarge;
                for (int other = 0; other < 3; ++other)
                    if (other != pane - 1)
                        m_aPaneMaximised[other] = 0;
            }
        } else {
            std::fill(std::begin(m_aPaneMaximised), std::end(m_aPaneMaximised), 0);
        }
        if (tdxAppState* state = tdxGetAppState())
            state->SetVerticalLayout(mode == 4, vertical ? 1 : 0);
        Arrange(vertical, proportions[0], proportions[1]);
    }
    // GTK lays the sizers out on request; the page keeps its size.
    Layout();
}

void tdMDIChildFrame::AttachPanes()
{
    CTextModes* view = GetMainView();
    if (!view)
        return;
    for (int pane = 1; pane <= 3; ++pane)
        view->SetPaneHeader(pane, m_aHeaderAdapter[pane - 1].get());
    for (int i = 0; i < 4; ++i)
        m_aPaneBar[i]->SetOwner(this, i + 1);
}

void tdMDIChildFrame::AttachTextModes()
{
    CTextModes* view = GetMainView();
    if (!view)
        return;
    AttachPanes();
    view->AttachFilePanel(true);
}

void tdMDIChildFrame::RebuildPage()
{
    tdSessionDetails* session = GetSessionRecord();
    if (!session)
        return;
    const int mode = session->GetCompareMode();
    const wxString paths[3] = {GetTextPath1(), GetTextPath2(), GetTextPath3()};
    DeleteViews();
    NewSession(mode);
    ResetState();
    LoadSessionOptions(*tdxOptions::Get());
    std::fill(std::begin(m_aPaneMaximised), std::end(m_aPaneMaximised), 0);
    for (int pane = 0; pane < 3; ++pane)
        SetStartPath(pane + 1, paths[pane]);
    // The builder runs the set-up steps, the preparation, the paths and the attach, and
    // puts the paths back into the headers.
    CreateLayout();
    Layout();
}
