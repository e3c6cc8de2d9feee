#pragma once
// Applies the start-up record to the first compare page: text mode, the first two paths in
// panes 1 and 2, the ignore switches, the layouts asked for (sent to the main window) and
// the pane encodings handed over by the editor. GUI thread, once at start-up.
#include "mainframe/tdxCommandLine.h"

class tdMDIChildFrame;
class wxEvtHandler;

void RunStartupArgs(tdxStartupArgs& args, tdMDIChildFrame* page, wxEvtHandler* mainWindow);
