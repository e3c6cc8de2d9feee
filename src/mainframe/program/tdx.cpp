// The program's entry: the command line is read before the GUI library starts, so that
// the version switch, help and a bad line answer on a console without a display.
#include "mainframe/TandemixXApp.h"
#include "mainframe/tdxCommandLine.h"

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const stEarlyParse early = tdxParseEarly(argc, argv);
    if (early.m_bExit)
        return early.m_nStatus;
    TandemixXApp::PrepareToolkitEnvironment();
    wxApp::SetInstance(new TandemixXApp);
    return wxEntry(argc, argv);
}
