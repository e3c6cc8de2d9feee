#include "panes/tdxPaneColours.h"

#include "app/tdxAppState.h"
#include "app/tdxColours.h"
#include "options/tdxOptions.h"

#include <wx/dc.h>
#include <wx/window.h>

namespace tdxpanes {

namespace {

struct stColourCache {
    bool m_bValid = false;
    wxString m_strParsed;
    tdxColourTable* m_pTable = nullptr;
    tdxColourTable m_own;
    tdxColourTable m_loaded; // what the last fill left in the table
    tdxColourTable m_defaults;
    bool m_bHaveDefaults = false;
};

stColourCache& Cache()
{
    static stColourCache cache;
    return cache;
}

const tdxColourTable& Defaults()
{
    stColourCache& cache = Cache();
    if (!cache.m_bHaveDefaults) {
        tdxapp::InitDefaultColours(cache.m_defaults);
        tdxapp::LoadColourSettings(cache.m_defaults, wxString(g_pszDefaultTextCustomColorsMevo));
        cache.m_bHaveDefaults = true;
    }
    return cache.m_defaults;
}

bool SameColours(const tdxColourTable& a, const tdxColourTable& b)
{
    for (std::size_t i = 0; i < tdxColourTable::kCount; ++i)
        if (i != 15 && a[i] != b[i]) // the strip writes entry 15 itself
            return false;
    return true;
}

} // namespace

tdxColourTable& CurrentColours()
{
    stColourCache& cache = Cache();
    tdxAppState* state = tdxGetAppState();
    tdxColourTable* table = state ? &state->GetColourTable() : &cache.m_own;
    // While a page is printed the printout has put its print colours into the table and
    // puts the screen colours back after it: they stay as they are, and only an entry
    // never filled takes its default.
    if (state && state->GetPrinting() != 0) {
        const tdxColourTable& defaults = Defaults();
        for (std::size_t i = 0; i < tdxColourTable::kCount; ++i)
            if (!(*table)[i].IsOk())
                (*table)[i] = defaults[i].IsOk() ? defaults[i] : wxColour(255, 255, 255);
        return *table;
    }
    const wxString& option = tdxOptions::Get()->m_strTextCustomColorsMevo;
    // The same table, option text and contents as after the last fill: nothing to do. The
    // contents are compared because a table may be refilled or replaced from outside.
    if (cache.m_bValid && table == cache.m_pTable && option == cache.m_strParsed && SameColours(*table, cache.m_loaded))
        return *table;
    if (state)
        state->LoadColourSettings();
    else
        tdxapp::LoadColourSettings(*table, option);
    const tdxColourTable& defaults = Defaults();
    for (std::size_t i = 0; i < tdxColourTable::kCount; ++i)
        if (!(*table)[i].IsOk())
            (*table)[i] = defaults[i].IsOk() ? defaults[i] : wxColour(255, 255, 255);
    cache.m_loaded = *table;
    cache.m_strParsed = option;
    cache.m_pTable = table;
    cache.m_bValid = true;
    return *table;
}

void ForgetColourOption() { Cache().m_bValid = false; }

void PaintOwnBackground(wxWindow* window)
{
    window->Bind(wxEVT_ERASE_BACKGROUND, [window](wxEraseEvent& event) {
        wxDC* dc = event.GetDC();
        if (!dc)
            return;
        dc->SetBackground(wxBrush(window->GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
        dc->Clear();
    });
}

} // namespace tdxpanes
