// tdx-commandbench [--runs N] [--sheet out.png] [--show MODE SECONDS]: needs a display
// (xvfb-run). Times, in a
// private HOME with the built-in layout files, a cold build of the command maps, the menu
// bar and the toolbars of a real frame, and a switch of the icon size (every toolbar
// rebuilt); prints the median and the worst of N runs. --sheet also writes every icon of
// the four sets onto one picture, and --show keeps a frame with the menu bar and the
// toolbars at an icon-size mode on screen for a while, to look at them.
#include "commands/tdxCommandIcons.h"
#include "commands/tdxCommandMaps.h"
#include "commands/tdxConfigFiles.h"
#include "commands/tdxMenuBarBuilder.h"
#include "commands/tdxToolbarSet.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "resources/tdxIconData.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tdxClock = std::chrono::steady_clock;

double Ms(tdxClock::time_point a, tdxClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Sorts its own copy of the times, which must not be empty. With an even count the median is the
// upper of the two middle values: for 20 runs, the eleventh smallest.
void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %7.2f ms   worst %7.2f ms   (%zu runs)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

void WriteSheet(const char* path)
{
    struct stSet {
        const stIconImage* images;
        std::size_t count;
        int cell;
    } sets[] = {{g_aIcons16, g_nIcons16, 36}, {g_aIcons24, g_nIcons24, 28}, {g_aIcons32, g_nIcons32, 36},
                {g_aIcons48, g_nIcons48, 52}};
    const int width = 1200;
    int height = 0;
    for (const stSet& s : sets)
        height += static_cast<int>((s.count * static_cast<size_t>(s.cell) + width - 1) / width + 1) * s.cell;
    wxBitmap sheet(width, height, 24);
    wxMemoryDC dc(sheet);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    int y = 0;
    for (const stSet& s : sets) {
        int x = 0;
        for (std::size_t n = 0; n < s.count; ++n) {
            // The wrap is tested before drawing, so no cell crosses the right edge: with 28-pixel
            // cells 42 fit (1176 pixels) and the next one, which would end at 1204, starts a new
            // row.
            if (x + s.cell > width) {
                x = 0;
                y += s.cell;
            }
            dc.DrawBitmap(wxBitmap(s.images[n].m_pXpm), x + 2, y + 2, true);
            x += s.cell;
        }
        // y is still at the last row drawn, so two cells step past it and leave one empty row
        // before the next set.
        y += s.cell * 2;
    }
    // The bitmap has to leave the DC before it is read back. Saving it as PNG relies on the image
    // handlers that main registers first.
    dc.SelectObject(wxNullBitmap);
    sheet.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    const char* sheetPath = nullptr;
    int showMode = -1;
    int showSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        // A value is taken only when enough arguments follow; anything else is passed over. At
        // least one run is enforced because Report needs a time to print.
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc)
            sheetPath = argv[++i];
        else if (!std::strcmp(argv[i], "--show") && i + 2 < argc) {
            showMode = std::atoi(argv[++i]);
            showSeconds = std::atoi(argv[++i]);
        }
    }
    wxApp::SetInstance(new wxApp());
    // wxWidgets sees only the program name, so it does not try to parse the benchmark's own
    // options.
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the GUI library (no display?)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    // An assertion ends the run with its text instead of waiting on a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
        std::fprintf(stderr, "%s:%d: assertion %s failed: %s\n", static_cast<const char*>(file.utf8_str()), line,
                     static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
        std::abort();
    });
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("tdx-commandbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    // HOME changes before the calls below, so that paths they derive from it lie in the private
    // folder. The process ID in its name keeps parallel runs apart.
    setenv("HOME", home.c_str(), 1);
    InitConfigPaths("", "");
    tdxOptions::Get();
    CreateConfigDir();
    tdxCommandsXMLWriter::Write();
    WriteDefaultMenuConfigFile();
    WriteDefaultToolConfigFile();
    tdxInstallCommandIcons();
    if (sheetPath)
        WriteSheet(sheetPath);

    if (showMode >= 0) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Tandemix", wxPoint(0, 0), wxSize(1100, 500));
        wxAuiManager manager(frame);
        tdxCommandMaps maps;
        maps.LoadCommands();
        wxMenuBar* bar = BuildMenuBar(maps, 0);
        frame->SetMenuBar(bar);
        tdxToolbarSet toolbars(frame, &manager, &maps);
        toolbars.SetMenuBar(bar);
        toolbars.SetToolbarMode(showMode);
        toolbars.BuildToolbars();
        toolbars.AddToolbarPanes();
        manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().CenterPane());
        manager.Update();
        frame->Show();
        const auto until = tdxClock::now() + std::chrono::seconds(showSeconds);
        // No main loop runs here, so Yield handles the paint and input events, and the short sleep
        // keeps the wait from using a whole processor core. With zero seconds the body is never
        // entered.
        while (tdxClock::now() < until) {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        // The manager must let go of the frame while the frame still exists. Destroy only queues a
        // top-level window for deletion; ProcessIdle then deletes it, as no event loop will.
        manager.UnInit();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    std::vector<double> cold, sizes;
    for (int run = 0; run < runs; ++run) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
        wxAuiManager manager(frame);
        // The clock starts once the frame and its manager exist, so their cost is left out. The
        // maps and toolbars are new objects in each run.
        const auto start = tdxClock::now();
        tdxCommandMaps maps;
        maps.LoadCommands();
        wxMenuBar* bar = BuildMenuBar(maps, 0);
        frame->SetMenuBar(bar);
        tdxToolbarSet toolbars(frame, &manager, &maps);
        toolbars.SetMenuBar(bar);
        toolbars.BuildToolbars();
        toolbars.AddToolbarPanes();
        const auto built = tdxClock::now();
        cold.push_back(Ms(start, built));
        // The command is made before the clock starts and handed straight to the toolbar set, so
        // the time covers its handler and no event dispatch.
        wxCommandEvent large(wxEVT_MENU, ID_VIEW_TOOLBAR_LARGEICONS);
        const auto switchStart = tdxClock::now();
        toolbars.HandleMenuCommand(large);
        sizes.push_back(Ms(switchStart, tdxClock::now()));
        // Without this clean-up the frames of earlier runs would stay alive beside the one being
        // timed.
        manager.UnInit();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    Report("cold build: maps, menu bar, toolbars", cold);
    Report("icon-size switch (rebuild)", sizes);
    tdxOptions::Destroy();
    std::filesystem::remove_all(home);
    wxEntryCleanup();
    return 0;
}
