#pragma once
// A process-wide sink for pane changes, for developer tools: "top ID ROW" when a pane's top
// row changes, "select ID ROW" when a row becomes the focus row, "show ID 0|1" when a pane
// or map is shown or hidden. Empty by default. GUI thread only.
#include <wx/string.h>

#include <functional>

namespace tdxpanes {

using tdxPaneTraceSink = std::function<void(const wxString& line)>;
void SetPaneTrace(tdxPaneTraceSink sink);
bool PaneTraceOn();
void PaneTrace(const char* what, int id, int value);
// A line of its own ("open PANE PATH", "close PANE").
void PaneTraceLine(const wxString& line);

} // namespace tdxpanes
