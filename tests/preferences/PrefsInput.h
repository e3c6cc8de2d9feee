#pragma once
// Real input for the Preferences tests: keys, typing and clicks go through the X server
// (xdotool), so GTK's own key handling, focus and layout take part; the test then pumps
// the event loop until what it waits for is seen.
#include "support/GuiTest.h"
#include "support/TestFrame.h"

#include <wx/bookctrl.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <functional>
#include <vector>

namespace prefsinput {

// Synchronous, but the windows stay enabled: a disabled window would drop the input.
constexpr int kXdoFlags = wxEXEC_SYNC | wxEXEC_NODISABLE | wxEXEC_HIDE_CONSOLE;

// Runs xdotool with the arguments and waits for it; its output lines go to `output`.
inline bool Xdo(const std::vector<wxString>& args, wxArrayString* output = nullptr)
{
    if (!output) {
        std::vector<const wchar_t*> argv{L"xdotool"};
        for (const wxString& arg : args)
            argv.push_back(arg.wc_str());
        argv.push_back(nullptr);
        return wxExecute(argv.data(), kXdoFlags) == 0;
    }
    // The library reads its output only from a command line (split at blanks, quotes kept
    // together; no shell).
    wxString command = L"xdotool";
    for (wxString arg : args) {
        arg.Replace(L"\\", L"\\\\");
        arg.Replace(L"\"", L"\\\"");
        command += L" \"" + arg + L"\"";
    }
    wxArrayString err;
    return wxExecute(command, *output, err, kXdoFlags) == 0;
}

// xdotool and a window manager that tells the active window (activation, the close key).
inline bool HaveInputTools()
{
    wxArrayString out;
    static const bool have = Xdo({L"version"}, &out) && Xdo({L"getactivewindow"}, &out);
    return have;
}

inline void WaitIdle() { tdxtest::RunEventsUntil([] { return false; }, 80); }

inline bool WaitFor(const std::function<bool()>& done, int ms = 3000) { return tdxtest::RunEventsUntil(done, ms); }

// Waits until a shown top-level window stays where the window manager put it.
inline bool WaitPlaced(wxTopLevelWindow* top, int stillMs = 200)
{
    wxRect last = top->GetScreenRect();
    wxLongLong since = wxGetLocalTimeMillis();
    return WaitFor(
        [&] {
            const wxRect now = top->GetScreenRect();
            if (now != last) {
                last = now;
                since = wxGetLocalTimeMillis();
            }
            return wxGetLocalTimeMillis() - since >= stillMs;
        },
        5000);
}

// Gives the window manager's focus to a top-level window of this process, found by title.
inline bool Activate(wxTopLevelWindow* top)
{
    WaitPlaced(top);
    top->Raise();
    if (WaitFor([top] { return top->IsActive(); }, 300))
        return true;
    // GTK may keep more than one window of the title (one unmapped): each is tried.
    wxArrayString ids;
    const wxString pid = wxString::Format(L"%lu", wxGetProcessId());
    Xdo({L"search", L"--onlyvisible", L"--pid", pid, L"--name", L"^" + top->GetTitle() + L"$"}, &ids);
    for (const wxString& id : ids) {
        Xdo({L"windowactivate", L"--sync", id});
        if (WaitFor([top] { return top->IsActive(); }, 1000))
            return true;
    }
    return false;
}

// A left click at a point in the window's client coordinates (its middle by default). Like
// the other inputs it returns once the X server has it: the caller waits for its effect.
inline void Click(wxWindow* window, wxPoint at = wxDefaultPosition)
{
    if (at == wxDefaultPosition)
        at = wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
    // Right after a showing GTK may still move the children: the point is taken once it
    // holds still.
    wxPoint screen = window->ClientToScreen(at);
    for (int round = 0; round < 50; ++round) {
        tdxtest::RunEventsUntil([] { return false; }, 20);
        const wxPoint again = window->ClientToScreen(at);
        if (again == screen)
            break;
        screen = again;
    }
    // A waiting move to where the pointer already is would wait for a motion that never
    // comes: a step aside first.
    Xdo({L"mousemove", wxString::Format(L"%d", screen.x + 1), wxString::Format(L"%d", screen.y + 1), L"mousemove",
         L"--sync", wxString::Format(L"%d", screen.x), wxString::Format(L"%d", screen.y), L"click", L"1"});
}

// Keys by xdotool's names, separated by blanks: "Escape", "ctrl+a", "alt+F4".
inline void PressKeys(const wxString& keys)
{
    std::vector<wxString> args{L"key", L"--delay", L"30"};
    for (const wxString& key : wxSplit(keys, L' '))
        args.push_back(key);
    Xdo(args);
}

inline void TypeText(const wxString& text)
{
    Xdo({L"type", L"--delay", L"20", L"--", text});
}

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
