#pragma once
// How a compare page reaches the program's remote files: the "Open from FTP" tool of one
// of its panes. The program installs one for its run; with none installed the tool does
// nothing. GUI thread only.
class wxWindow;

class ItdxRemoteFiles {
public:
    virtual ~ItdxRemoteFiles() = default;
    // The pane's tool was pressed on the compare page (the page's window).
    virtual void OpenRemoteFile(wxWindow* page, int pane) = 0;
};

// Not owned; null takes it away again.
void tdxInstallRemoteFiles(ItdxRemoteFiles* files);
ItdxRemoteFiles* tdxGetRemoteFiles();
