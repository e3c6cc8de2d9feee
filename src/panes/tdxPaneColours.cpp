#include "panes/tdxPaneColours.h"

#include "app/tdxAppState.h"
#include "app/tdxColours.h"
#include "options/tdxOptions.h"

namespace tdxpanes {

namespace {

struct stColourCache {
    bool m_bValid = false;
    wxString m_strParsed;
    tdxColourTable* m_pTable = nullptr;
    tdxColourTable m_own;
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

} // namespace

tdxColourTable& CurrentColours()
{
    stColourCache& cache = Cache();
    tdxAppState* state = tdxGetAppState();
    tdxColourTable* table = state ? &state->GetColourTable() : &cache.m_own;
    const wxString& option = tdxOptions::Get()->m_strTextCustomColorsMevo;
    if (cache.m_bValid && table == cache.m_pTable && option == cache.m_strParsed)
        return *table;
    if (state)
        state->LoadColourSettings();
    else
        tdxapp::LoadColourSettings(*table, option);
    const tdxColourTable& defaults = Defaults();
    for (std::size_t i = 0; i < tdxColourTable::kCount; ++i)
        if (!(*table)[i].IsOk())
            (*table)[i] = defaults[i].IsOk() ? defaults[i] : wxColour(255, 255, 255);
    cache.m_strParsed = option;
    cache.m_pTable = table;
    cache.m_bValid = true;
    return *table;
}

void ForgetColourOption() { Cache().m_bValid = false; }

} // namespace tdxpanes
