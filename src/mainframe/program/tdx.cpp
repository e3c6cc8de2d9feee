// The program's entry: the command line is read before the GUI library starts, so that
// the version switch, help and a bad line answer on a console without a display; a start
// the toolkit refuses (no display) says so on standard error and ends with status 1.
#include "mainframe/TandemixXApp.h"
#include "mainframe/tdxCommandLine.h"
#include "options/tdxFolders.h"

#include <wx/log.h>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::vector<wxString> args = tdxDecodeArguments(argc, argv);
    const stEarlyParse early = tdxParseEarly(args);
    if (early.m_bExit)
        return early.m_nStatus;
    // Folders of earlier runs that ended without removing them (a crash, a kill).
    RemoveStaleTempFolders();

    // The library may remove the toolkit's own switches from the array it is given; the
    // texts stay here until the end.
    std::vector<std::wstring> texts;
    for (const wxString& arg : args)
        texts.push_back(arg.ToStdWstring());
    std::vector<wxChar*> wideArgv;
    for (std::wstring& text : texts)
        wideArgv.push_back(text.data());
    wideArgv.push_back(nullptr);
    int wideArgc = static_cast<int>(texts.size());

    TandemixXApp::PrepareToolkitEnvironment();
    wxApp::SetInstance(new TandemixXApp);
    // Until the toolkit is up, messages go to standard error: a message box needs the
    // display that may be missing. OnInit hands the messages to the windows again.
    TandemixXApp::LogToStandardError();
    const int status = wxEntry(wideArgc, wideArgv.data());
    if (status < 0)
        return TandemixXApp::EndedBeforeTheWindow() ? 0 : 1;
    return status;
}
