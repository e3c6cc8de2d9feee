#include "commands/tdxWideIds.h"

#include <wx/string.h>

namespace {

wxAssertHandler_t g_previous = nullptr;
int g_depth = 0;

void PassWideIds(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    if (msg == "invalid itemid value")
        return;
    if (g_previous)
        g_previous(file, line, func, cond, msg);
}

} // namespace

tdxWideIdGuard::tdxWideIdGuard()
{
    m_previous = wxSetAssertHandler(PassWideIds);
    if (g_depth++ == 0)
        g_previous = m_previous;
}

tdxWideIdGuard::~tdxWideIdGuard()
{
    wxSetAssertHandler(m_previous);
    if (--g_depth == 0)
        g_previous = nullptr;
}
