/*
 * Feeds command lines to the program's own parser table and checks the start-up record filled from
 * them. ParseLine turns the words into an argv, parses it and calls ReadSwitches only if the parse
 * succeeded, so a refused line leaves the record at its defaults. The path tests work on real
 * files, since missing files and folders are sorted apart from the files to compare. The last test
 * skips the parser and checks how raw argument bytes become strings and go back again.
 */
#include "mainframe/tdxCommandLine.h"
#include "support/TempDir.h"

#include <wx/filename.h>
#include <wx/msgout.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Collects what the parser reports instead of printing it.
class CapturedOutput : public wxMessageOutput {
public:
    void Output(const wxString& text) override { m_text += text; }
    wxString m_text;
};

// Parses a line as the program does and fills a fresh start-up record.
struct Parsed {
    // The result of wxCmdLineParser::Parse: 0 for success, -1 when help was requested, positive
    // for a syntax error.
    int m_nParse = 0;
    tdxStartupArgs m_args;
};

Parsed ParseLine(const std::vector<wxString>& words)
{
    // The first word stands for the program name, which the parser skips.
    std::vector<std::string> storage{"tdx"};
    for (const wxString& w : words)
        storage.push_back(w.utf8_string());
    // The pointers are taken in a second loop, once storage has its final size: growing the vector
    // could move the strings and leave earlier pointers dangling.
    std::vector<char*> argv;
    for (std::string& w : storage)
        argv.push_back(w.data());
    // The closing null follows the argv convention and is not counted in the size passed to
    // SetCmdLine.
    argv.push_back(nullptr);
    wxCmdLineParser parser(tdxCommandLineTable());
    parser.SetCmdLine(static_cast<int>(storage.size()), argv.data());
    Parsed parsed;
    parsed.m_nParse = parser.Parse(false);
    if (parsed.m_nParse == 0)
        parsed.m_args.ReadSwitches(parser);
    return parsed;
}

} // namespace

TEST(CommandLine, SwitchesFillTheRecord)
{
    struct Case {
        std::vector<wxString> words;
        bool noArguments;
        int startMode;
        // Both layout switches can be set together; the record keeps them side by side and does
        // not choose.
        bool i, b, B, lt, vert, horz;
        // The value of -cfd is kept as one unparsed string, bars included.
        const char* cfd;
    } cases[] = {
        {{}, true, 0, false, false, false, false, false, false, ""},
        {{"-t"}, false, 3, false, false, false, false, false, false, ""},
        {{"--text-mode", "-i", "-b"}, false, 3, true, true, false, false, false, false, ""},
        {{"-B", "-lt"}, false, 0, false, false, true, true, false, false, ""},
        {{"--vertical-layout"}, false, 0, false, false, false, false, true, false, ""},
        {{"-vert", "-horz"}, false, 0, false, false, false, false, true, true, ""},
        {{"-cfd", "5|2|NULL|"}, false, 0, false, false, false, false, false, false, "5|2|NULL|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words.size() << " words, first "
                                        << (c.words.empty() ? "" : c.words[0].utf8_string()));
        const Parsed p = ParseLine(c.words);
        ASSERT_EQ(p.m_nParse, 0);
        EXPECT_EQ(p.m_args.m_bNoArguments, c.noArguments);
        EXPECT_EQ(p.m_args.m_nStartMode, c.startMode);
        EXPECT_EQ(p.m_args.m_bIgnoreCase, c.i);
        EXPECT_EQ(p.m_args.m_bIgnoreSpaces, c.b);
        EXPECT_EQ(p.m_args.m_bIgnoreBlankLines, c.B);
        EXPECT_EQ(p.m_args.m_bIgnoreLineTerminators, c.lt);
        EXPECT_EQ(p.m_args.m_bVerticalLayout, c.vert);
        EXPECT_EQ(p.m_args.m_bHorizontalLayout, c.horz);
        EXPECT_EQ(p.m_args.m_strCodePageFontData, wxString(c.cfd));
    }
}

TEST(CommandLine, BadLinesAreRefused)
{
    // Allocated with new because Set hands back the object it replaces: the last line of the test
    // restores the previous output and deletes this one in a single step.
    auto* captured = new CapturedOutput;
    wxMessageOutput* previous = wxMessageOutput::Set(captured);
    EXPECT_GT(ParseLine({"--no-such-switch"}).m_nParse, 0);
    EXPECT_TRUE(captured->m_text.Contains("no-such-switch"));
    EXPECT_GT(ParseLine({"-cfd"}).m_nParse, 0); // option without its value
    EXPECT_EQ(ParseLine({"--help"}).m_nParse, -1);
    delete wxMessageOutput::Set(previous);
}

TEST(CommandLine, PathsAreMadeAbsoluteAndSorted)
{
    tdxtest::TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    const wxString a = wxString::FromUTF8(dir.write("a.txt", "x\n"));
    const wxString b = wxString::FromUTF8(dir.write("$b~.txt", "y\n"));
    const wxString old = wxGetCwd();
    // The relative words below can only be resolved against the current folder, so it is changed
    // for the length of the parse.
    ASSERT_TRUE(wxSetWorkingDirectory(folder));
    // The file a.txt is named twice, once relative and once absolute. Both stay, as duplicates are
    // not merged.
    const Parsed p = ParseLine({"a.txt", "./$b~.txt", "missing.txt", folder, a});
    // Put back before the next ASSERT, which could leave the test early and strand later tests in
    // a folder that is being removed.
    wxSetWorkingDirectory(old);
    ASSERT_EQ(p.m_nParse, 0);
    EXPECT_FALSE(p.m_args.m_bNoArguments);
    // Three files in their class, in order; every parameter in its place, the missing file
    // and the folder among them (the start reports those two).
    const std::vector<wxString> expected{a, b, a};
    EXPECT_EQ(p.m_args.FilePaths(), expected);
    const wxString missing = folder + "/missing.txt";
    const std::vector<wxString> params{a, b, missing, folder, a};
    EXPECT_EQ(p.m_args.m_aParams, params);
    const std::vector<wxString> bad{missing, folder};
    EXPECT_EQ(p.m_args.BadPaths(), bad);
    // The folder is listed among the bad paths and gets no entry in its own class.
    EXPECT_EQ(p.m_args.m_mapPaths.count(STARTUP_PATH_FOLDER), 0u);
    EXPECT_EQ(p.m_args.m_nStartMode, 0); // the start mode falls back later
}

TEST(CommandLine, OnlyADroppedPathStillCountsAsAnArgument)
{
    const Parsed p = ParseLine({"/no/such/file"});
    // The path was dropped, but the line did carry a word, so it does not count as a start without
    // arguments.
    EXPECT_FALSE(p.m_args.m_bNoArguments);
    EXPECT_TRUE(p.m_args.FilePaths().empty());
    tdxStartupArgs args = p.m_args;
    // With no mode chosen by a switch this settles on 3 and leaves an entry for the file class in
    // the map.
    args.SelectDefaultMode();
    EXPECT_EQ(args.m_nStartMode, 3);
    EXPECT_EQ(args.m_mapPaths.count(STARTUP_PATH_FILE), 1u);
}

TEST(CommandLine, VersionLine)
{
    EXPECT_EQ(tdxVersionLine(), wxS("Tandemix Mevo Version 2.2.2.0"));
}

TEST(CommandLine, ArgumentsKeepBytesThatDoNotConvert)
{
    // "ä" as UTF-8 and as a lone Latin-1 byte, which is no UTF-8.
    std::string utf8 = "\xc3\xa4 b.txt";
    std::string latin1 = "lat\xe4.txt";
    std::string name = "tdx";
    char* argv[] = {name.data(), utf8.data(), latin1.data(), nullptr};
    // Both settings must lead to the same result: one names the encoding, the other defers to the
    // locale, which is "C" during the call.
    for (const char* encoding : {"UTF-8", "@locale"}) {
        SCOPED_TRACE(encoding);
        tdxtest::ScopedEnv fileNames("G_FILENAME_ENCODING", encoding);
        // Copied into a string, since the next setlocale call may overwrite the buffer the pointer
        // refers to.
        const std::string old = std::setlocale(LC_CTYPE, nullptr);
        std::setlocale(LC_CTYPE, "C"); // plain ASCII: file names are UTF-8 then
        const std::vector<wxString> args = tdxDecodeArguments(3, argv);
        std::setlocale(LC_CTYPE, old.c_str());
        ASSERT_EQ(args.size(), 3u);
        EXPECT_EQ(args[1], wxString::FromUTF8("\xc3\xa4 b.txt"));
        // Each goes back to its own bytes through the conversion the library settles on.
        const wxString chosen = wxGetenv(wxS("G_FILENAME_ENCODING"));
        // The decoding leaves the variable at UTF-8 even where it was "@locale"; the scope puts
        // the old value back.
        EXPECT_EQ(chosen, wxS("UTF-8"));
        const wxConvBrokenFileNames convert(chosen);
        EXPECT_EQ(std::string(args[1].mb_str(convert)), utf8);
        // The lone byte E4 cannot be decoded as UTF-8, yet it must survive the round trip, or the
        // file could not be opened by its name.
        EXPECT_EQ(std::string(args[2].mb_str(convert)), latin1);
    }
}
