/*
 * Decodes the raw arguments, answers the lines that need no window, and sorts a parsed line into
 * the start-up record. The texts from tdxDecodeArguments go to tdxParseEarly, which runs them
 * through the switch table and either prints an answer with an exit status or lets the start go
 * on. ReadSwitches fills the record from a parser that has already parsed; the const methods then
 * pick parameters out of it by position, by class or by a new look at the path. Command-line order
 * is kept throughout, because it decides the pane.
 */
#include "mainframe/tdxCommandLine.h"

#include "app/tdxFileTypes.h"
#include "app/tdxFileUtils.h"
#include "app/tdxPathUtils.h"
#include "document/tdSessionDetails.h"
#include "options/tdxSystem.h"
#include "panes/tdxDropPaths.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgout.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <cstdio>


namespace {

// Names are case-sensitive, so "b" and "B" are two switches. The parameter entry is optional and
// multiple, which makes a line with no file or with many a valid one; wxCMD_LINE_NONE ends the
// table.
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

std::vector<wxString> tdxDecodeArguments(int argc, char** argv)
{
    // The library settles on the same conversion when it starts and converts file names
    // with it from then on; the arguments have to go through it too.
    SettleFileNameConversion();
    std::vector<wxString> args;
    for (int i = 0; i < argc && argv[i]; ++i)
        args.push_back(FileNameFromBytes(argv[i]));
    return args;
}

namespace {

// What the parser would print, kept so that the error comes before the usage.
class tdxCapturedOutput : public wxMessageOutput {
public:
    void Output(const wxString& text) override { m_strText += text; }
    wxString m_strText;
};

void Print(FILE* stream, const wxString& text)
{
    // An argument quoted in the text keeps its own bytes.
    std::fputs(FileNameBytes(text).c_str(), stream);
}

} // namespace

stEarlyParse tdxParseEarly(const std::vector<wxString>& args)
{
    stEarlyParse result;
    // The parser is given plain pointers, so the texts live in this copy. Adding to words or
    // changing it once argv is filled could leave those pointers dangling.
    std::vector<wxString> words(args);
    std::vector<wxChar*> argv;
    for (wxString& word : words)
        argv.push_back(const_cast<wxChar*>(static_cast<const wxChar*>(word.wc_str())));
    argv.push_back(nullptr);
    // No application exists yet: what the parser says is collected here.
    auto* captured = new tdxCapturedOutput;
    wxMessageOutput* previous = wxMessageOutput::Set(captured);
    wxCmdLineParser parser(tdxCommandLineTable(), static_cast<int>(words.size()), argv.data());
    // False keeps the parser from showing the usage itself, so the branches below can choose the
    // stream and put the error first. The result is -1 for help, 0 for a good line and positive
    // for a bad one.
    const int parsed = parser.Parse(false);
    if (parsed == -1) { // help asked for
        result = {true, 0};
        Print(stdout, parser.GetUsageString());
    } else if (parsed != 0) { // a bad line: what is wrong, then the usage
        result = {true, 1};
        wxString error = captured->m_strText;
        // Trim drops the final line end, so that no empty "tdx: " line follows: "A\nB\n" is
        // printed as "tdx: A" and "tdx: B".
        error.Trim();
        error.Replace(wxS("\n"), wxS("\ntdx: "));
        Print(stderr, wxS("tdx: ") + error + wxS("\n"));
        Print(stderr, parser.GetUsageString());
    } else if (parser.Found(wxGetTranslation("version"))) {
        Print(stdout, tdxVersionLine() + wxS("\n"));
        result = {true, 0};
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Set returns the output it replaces, here the capturing one, so this restores the former
    // output and frees the capture in one step.
    delete wxMessageOutput::Set(previous);
    return result;
}

// Fields are only written for what the line holds: an absent switch leaves its field as it was.
// The start mode has to be settled before the parameter loop, because ClassifyPath reads it; a
// mode already set is kept.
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
        // A name copied with the blanks or line end around it names the file without them.
        wxFileName name(tdxPathOfText(parser.GetParam(i)));
        // Absolute against the working folder; "~" and "$" are parts of a name here, as
        // a shell that expanded nothing handed them over.
        if (!name.IsAbsolute())
            name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
        const wxString path = name.GetFullPath();
        const int cls = ClassifyPath(path);
        // A path of class 3 enters no list of m_mapPaths but still goes into m_aParams, so the
        // parameters after it keep their positions.
        if (cls == STARTUP_PATH_FILE || cls == STARTUP_PATH_FOLDER)
            m_mapPaths[cls].push_back(path);
        m_aParams.push_back(path);
        m_bNoArguments = false;
    }
}

// A readable file wins over its archive kind: a path of kind 2 that can be read as a file gets
// class 1, not 2. Kinds 4, 8 and 16 depend on the start mode, and both 0 and 3 give class 1.
int tdxStartupArgs::ClassifyPath(const wxString& path) const
{
    const int kind = tdxapp::GetArchiveKind(path, false);
    if (tdxapp::NamesReadableFile(path))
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
        return STARTUP_PATH_OTHER;
    }
}

void tdxStartupArgs::SelectDefaultMode()
{
    m_nStartMode = 3;
    // Indexing the map creates the class-1 entry when it is missing; paths already in it stay.
    m_mapPaths[STARTUP_PATH_FILE];
}

// Tests each path anew instead of using its class, so an archive path sorted as class 1 or 2 is
// listed as well if it names no readable file.
std::vector<wxString> tdxStartupArgs::BadPaths() const
{
    std::vector<wxString> bad;
    for (const wxString& path : m_aParams)
        if (!tdxapp::NamesReadableFile(path) && !tdxapp::IsUrl(path))
            bad.push_back(path);
    return bad;
}

std::vector<wxString> tdxStartupArgs::LeftOutFiles() const
{
    std::vector<wxString> left;
    // Starts at the third parameter: for a, b, c, d with c missing, the answer is d alone.
    for (size_t i = 2; i < m_aParams.size(); ++i)
        if (tdxapp::NamesReadableFile(m_aParams[i]) || tdxapp::IsUrl(m_aParams[i]))
            left.push_back(m_aParams[i]);
    return left;
}

std::vector<wxString> tdxStartupArgs::LongPaths() const
{
    std::vector<wxString> longer;
    for (size_t i = 0; i < 2 && i < m_aParams.size(); ++i)
        if (!tdSessionDetails::FitsPathField(m_aParams[i]) && tdxapp::NamesReadableFile(m_aParams[i]))
            longer.push_back(m_aParams[i]);
    return longer;
}

const std::vector<wxString>& tdxStartupArgs::FilePaths() const
{
    // A const method that returns a reference can neither add the missing entry nor hand out a
    // local list, so this static empty one stands in.
    static const std::vector<wxString> none;
    const auto it = m_mapPaths.find(STARTUP_PATH_FILE);
    return it == m_mapPaths.end() ? none : it->second;
}
