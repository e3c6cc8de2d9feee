#pragma once
// Walking the Preferences dialog by real input: the page list, the tabs and the radio
// items are clicked where they are drawn, as the user finds them.
#include "support/RealInput.h"

#include <wx/bookctrl.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>

#include <vector>

namespace prefsinput {

using tdxtest::Click;
using tdxtest::WaitFor;

// The point of a notebook's tab, found by asking the notebook what lies under its strip.
inline bool TabPoint(wxNotebook* book, int page, wxPoint& at)
{
    // The middle of the tab: the widest run of points on the strip that hit it.
    int bestWidth = 0;
    for (int y = 2; y < 60; y += 2) {
        int from = -1;
        for (int x = 0; x <= book->GetClientSize().x; ++x) {
            const bool hit = x < book->GetClientSize().x && book->HitTest(wxPoint(x, y)) == page;
            if (hit && from < 0)
                from = x;
            if (!hit && from >= 0) {
                if (x - from > bestWidth) {
                    bestWidth = x - from;
                    at = wxPoint((from + x) / 2, y);
                }
                from = -1;
            }
        }
    }
    return bestWidth > 0;
}

// Brings the page or tab that holds `window` to the front by clicking the tabs and the
// page list on the way, outermost first.
inline bool ShowWindow(wxWindow* window)
{
    std::vector<std::pair<wxBookCtrlBase*, wxWindow*>> path;
    for (wxWindow* child = window; child && !child->IsTopLevel(); child = child->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child->GetParent()))
            path.insert(path.begin(), {book, child});
    for (const auto& [book, page] : path) {
        const int index = book->FindPage(page);
        if (index < 0)
            return false;
        if (book->GetSelection() == index)
            continue;
        if (auto* list = dynamic_cast<wxListbook*>(book)) {
            wxRect item;
            list->GetListView()->GetItemRect(index, item);
            // On the label: only the icon and the label take a click, not the space beside.
            Click(list->GetListView(), wxPoint(item.x + item.width / 2, item.GetBottom() - 8));
        } else if (auto* tabs = dynamic_cast<wxNotebook*>(book)) {
            wxPoint at;
            // Shown again, the notebook may not have its size back yet.
            if (!WaitFor([&] { return tabs->GetClientSize().x > 0; }) || !TabPoint(tabs, index, at))
                return false;
            Click(tabs, at);
        }
        if (!WaitFor([&] { return book->GetSelection() == index && page->IsShownOnScreen(); }))
            return false;
    }
    return WaitFor([window] { return window->IsShownOnScreen(); });
}

// Clicks item `item` of a radio box (its buttons are GTK's own, not windows of their own).
inline bool ClickRadioItem(wxRadioBox* box, int item)
{
    const wxSize size = box->GetClientSize();
    for (int y = 2; y < size.y; y += 3)
        for (int x = 2; x < size.x; x += 8)
            if (box->GetItemFromPoint(box->ClientToScreen(wxPoint(x, y))) == item) {
                Click(box, wxPoint(x + 8, y + 4));
                return WaitFor([&] { return box->GetSelection() == item; });
            }
    return false;
}

} // namespace prefsinput
