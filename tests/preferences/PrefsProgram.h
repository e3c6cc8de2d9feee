#pragma once
// The real main window of this process for the Preferences tests: the dialog's messages
// recorded and answered, the program's own icons, a compare page over two small files, the
// Edit menu's Preferences command, and a restart that reads the option files again.
#include "PrefsFixture.h"

#include "app/tdxUiHooks.h"
#include "commands/tdxCommandIcons.h"
#include "mainframe/MainWindowFixture.h"

class PrefsProgram : public MainWindowTest {
protected:
    PrefsProgram()
    {
        g_messages.clear();
        g_messageAnswer = wxOK;
        tdxSetPrefsMessageHook(&RecordMessage);
        tdxInstallCommandIcons(); // as the program does
    }
    ~PrefsProgram() override
    {
        tdxSetPrefsMessageHook(nullptr);
        tdxapp::SetCommandBitmapProvider({});
    }

    // The main window over a finished compare of two small files; false without a display.
    // The stored options (the ignore options among them) decide what the compare finds.
    bool StartOverAComparePage()
    {
        if (!MakeMainWindow())
            return false;
        tdMDIChildFrame* page = m_main->GetActiveComparePage();
        if (!page)
            return false;
        tdxStartupArgs args;
        args.m_mapPaths[STARTUP_PATH_FILE] = {wxString::FromUTF8(m_dir.write("a.txt", "one\ntwo\nthree\n")),
                                              wxString::FromUTF8(m_dir.write("b.txt", "one\n2\nthree\nfour\n"))};
        args.m_aParams = args.m_mapPaths[STARTUP_PATH_FILE];
        args.m_bNoArguments = false;
        m_main->RunStartupArgs(args);
        return tdxtest::RunEventsUntil([&] {
            CTextModes* view = page->GetMainView();
            return !page->m_nBusy.load() && view && view->IsReady(true) && !page->GetStatusLine().empty();
        });
    }
    // Edit > Preferences... (the command the menu item sends); the dialog once it is shown.
    Configuration* SendPreferencesCommand()
    {
        wxCommandEvent menu(wxEVT_MENU, 5022);
        menu.SetEventObject(m_main);
        m_main->ProcessWindowEvent(menu);
        m_dialog = FindDialog();
        return m_dialog && tdxtest::WaitShown(m_dialog) ? m_dialog : nullptr;
    }
    Configuration* FindDialog() const
    {
        for (wxWindow* child : m_main->GetChildren())
            if (auto* dialog = dynamic_cast<Configuration*>(child))
                return dialog;
        return nullptr;
    }
    void Restart()
    {
        m_main->Destroy();
        tdxtest::RunPendingEvents();
        m_main = nullptr;
        m_dialog = nullptr;
        m_state.reset();
        tdxOptions::Destroy();
        m_options = tdxOptions::Get();
    }

    Configuration* m_dialog = nullptr;
};
