/*
 * Holds one replaceable callback and hands it finished lines; while it is empty, both trace calls
 * do nothing.
 */
#include "panes/tdxPaneTrace.h"

namespace tdxpanes {

namespace {
tdxPaneTraceSink& Sink()
{
    static tdxPaneTraceSink sink;
    return sink;
}
} // namespace

void SetPaneTrace(tdxPaneTraceSink sink) { Sink() = std::move(sink); }

bool PaneTraceOn() { return static_cast<bool>(Sink()); }

void PaneTrace(const char* what, int id, int value)
{
    // Tested first, so no string is formatted while tracing is off.
    if (Sink())
        Sink()(wxString::Format("%s %d %d", what, id, value));
}

void PaneTraceLine(const wxString& line)
{
    if (Sink())
        Sink()(line);
}

} // namespace tdxpanes
