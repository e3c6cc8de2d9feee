#include "mainframe/tdxCommandLine.h"

#include "app/tdxFileTypes.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgout.h>

#include <cstdio>

namespace {

const wxCmdLineEntryDesc kTable[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "show this help message", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "v", "version", "show version", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "t", "text-mode", "invokes text compare mode", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "B", "ignore-blanklines",
     "enables \"Ignore blank lines\" option for text mode compare", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "b", "ignore-spaces", "enables \"Ignore spaces\" option for text mode compare",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "i", "ignore-case", "enables \"Ignore case\" option for text mode compare",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "lt", "ignore-lineterminator",
     "enables \"Ignore line terminators\" option for text mode compare", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "cfd", "CodePageFontData", "get codepage,font and data from QLX", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_SWITCH, "vert", "vertical-layout", "sets view of compare frames to vertical layout",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "horz", "horizontal-layout", "sets view of compare frames to horizontal layout",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "files to open", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

} // namespace

const wxCmdLineEntryDesc* tdxCommandLineTable()
{
    return kTable;
}

wxString tdxVersionLine()
{
    return wxString(wxS("Tandemix Mevo Version ")) + wxS("2.2.2.0");
}

stEarlyParse tdxParseEarly(int argc, char** argv)
{
    stEarlyParse result;
    // No application exists yet: messages go straight to the standard streams.
    wxMessageOutput* previous = wxMessageOutput::Set(new wxMessageOutputStderr);
    wxCmdLineParser parser(tdxCommandLineTable(), argc, argv);
    const int parsed = parser.Parse(true);
    if (parsed == -1) { // help asked for: the usage was printed
        result = {true, 0};
    } else if (parsed != 0) { // a bad line: the error and the usage were printed
        result = {true, 1};
    } else if (parser.Found(wxGetTranslation("version"))) {
        std::fputs(tdxVersionLine().mb_str(wxConvLibc).data(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        result = {true, 0};
    }
    delete wxMessageOutput::Set(previous);
    return result;
}

void tdxStartupArgs::ReadSwitches(const wxCmdLineParser& parser)
{
    if (parser.Found("t") && m_nStartMode == 0) {
        m_nStartMode = 3;
        m_bNoArguments = false;
    }
    const struct {
        const char* name;
        bool tdxStartupArgs::*flag;
    } switches[] = {
        {"i", &tdxStartupArgs::m_bIgnoreCase},
        {"b", &tdxStartupArgs::m_bIgnoreSpaces},
        {"B", &tdxStartupArgs::m_bIgnoreBlankLines},
        {"lt", &tdxStartupArgs::m_bIgnoreLineTerminators},
        {"vert", &tdxStartupArgs::m_bVerticalLayout},
        {"horz", &tdxStartupArgs::m_bHorizontalLayout},
    };
    for (const auto& entry : switches) {
        if (parser.Found(entry.name)) {
            this->*entry.flag = true;
            m_bNoArguments = false;
        }
    }
    wxString value;
    if (parser.Found("cfd", &value)) {
        m_strCodePageFontData = value;
        m_bNoArguments = false;
    }
    for (size_t i = 0; i < parser.GetParamCount(); ++i) {
        wxFileName name(parser.GetParam(i));
        // Absolute against the working folder; "~" and "$" are parts of a name here, as
        // a shell that expanded nothing handed them over.
        if (!name.IsAbsolute())
            name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
        const wxString path = name.GetFullPath();
        const int cls = ClassifyPath(path);
        if (cls == STARTUP_PATH_FILE || cls == STARTUP_PATH_FOLDER)
            m_mapPaths[cls].push_back(path);
        m_bNoArguments = false;
    }
}

int tdxStartupArgs::ClassifyPath(const wxString& path) const
{
    const int kind = tdxapp::GetArchiveKind(path, false);
    if (wxFileName::FileExists(path))
        return STARTUP_PATH_FILE;
    switch (kind) {
    case 1:
        return STARTUP_PATH_FILE;
    case 2:
        return STARTUP_PATH_FOLDER;
    case 4:
    case 8:
    case 16:
        return m_nStartMode >= 0 ? STARTUP_PATH_FILE : STARTUP_PATH_FOLDER;
    default:
        return STARTUP_PATH_DROPPED;
    }
}

void tdxStartupArgs::SelectDefaultMode()
{
    m_nStartMode = 3;
    m_mapPaths[STARTUP_PATH_FILE];
}

const std::vector<wxString>& tdxStartupArgs::FilePaths() const
{
    static const std::vector<wxString> none;
    const auto it = m_mapPaths.find(STARTUP_PATH_FILE);
    return it == m_mapPaths.end() ? none : it->second;
}
