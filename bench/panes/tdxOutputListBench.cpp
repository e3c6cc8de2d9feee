/*
 * Builds one text of numbered CRLF lines, hands it to a new list in a single AddTextBlock call and
 * prints the milliseconds until the list has repainted.
 */
#include "tdxOutputListBench.h"

#include "panes/tdxListBox.h"

#include <wx/app.h>
#include <wx/string.h>

#include <chrono>
#include <cstdio>

void RunOutputListBench(wxWindow* parent, int lines)
{
    wxString block;
    block.reserve(static_cast<size_t>(lines) * 40);
    for (int n = 1; n <= lines; ++n)
        block << wxS("Line ") << n << wxS(" differs: block ") << n / 7 << wxS("\r\n");
    auto* list = new tdxListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(600, 300));
    parent->Layout();
    wxTheApp->Yield();
    stOutputListOptions options; // append below the separator, scrolled to the last line
    const auto start = std::chrono::steady_clock::now();
    list->AddTextBlock(block, nullptr, false, options);
    // Paints the invalidated area now; left to the event loop, the repaint would fall after the
    // second clock reading.
    list->Update();
    const auto end = std::chrono::steady_clock::now();
    std::printf("output-list %d lines: %.1f ms (%u lines in the list)\n", lines,
                std::chrono::duration<double, std::milli>(end - start).count(), list->GetCount());
    list->Destroy();
}
