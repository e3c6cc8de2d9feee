#pragma once
// The program's command line: the switch table, the start-up record that carries what it
// asked for into the first compare page, and the parse that runs before the GUI library
// starts, so that the version switch, help and a bad line work without a display.
#include <wx/cmdline.h>
#include <wx/string.h>

#include <map>
#include <vector>

// The switch table handed to the library's parser (help, version, text mode, the four
// ignore switches, the code-page option, the two layouts, the files to open).
const wxCmdLineEntryDesc* tdxCommandLineTable();

// "Tandemix Mevo Version 2.2.2.0".
wxString tdxVersionLine();

// The program's arguments as texts, each through the file-name conversion the GUI library
// uses for the process (the encoding of G_FILENAME_ENCODING, else the locale's, UTF-8 for
// plain ASCII), which this call fixes in G_FILENAME_ENCODING. Bytes that do not convert
// are kept, so that such a name reaches the same file again.
std::vector<wxString> tdxDecodeArguments(int argc, char** argv);

// What the early parse decided.
struct stEarlyParse {
    bool m_bExit = false; // end before any window
    int m_nStatus = 0;    // the exit status then
};
// Parses the arguments (the program's name first) with the table: the version switch
// prints the version line to standard output (status 0); help prints the usage to standard
// output (status 0); a bad line prints "tdx: " and what is wrong, then the usage, to
// standard error (status 1). Anything else: go on with the GUI.
stEarlyParse tdxParseEarly(const std::vector<wxString>& args);

// Path classes of the start-up record.
enum tdxStartupPathClass : int {
    STARTUP_PATH_FILE = 1,   // an existing file, or an archive of a file kind
    STARTUP_PATH_FOLDER = 2, // an archive of a folder kind
    STARTUP_PATH_OTHER = 3,  // neither: reported at start, never opened
};

// The start-up record: the switches and the file parameters by class.
struct tdxStartupArgs {
    bool m_bIgnoreCase = false;
    bool m_bIgnoreSpaces = false;
    bool m_bIgnoreBlankLines = false;
    bool m_bIgnoreLineTerminators = false;
    bool m_bVerticalLayout = false;
    bool m_bHorizontalLayout = false;
    wxString m_strCodePageFontData;
    bool m_bNoArguments = true;
    std::map<int, std::vector<wxString>> m_mapPaths;
    // Every file parameter in command-line order, whatever its class: the first two go
    // into panes 1 and 2 (a path that names no file stays in its pane's box).
    std::vector<wxString> m_aParams;
    int m_nStartMode = 0; // 0 none given, 3 text compare

    // Records the switches and sorts the parameters; relative paths become absolute
    // against the working folder ("~" and "$" are taken as they stand).
    void ReadSwitches(const wxCmdLineParser& parser);
    int ClassifyPath(const wxString& path) const;
    // The start mode falls back to text compare, with an (empty) class-1 list.
    void SelectDefaultMode();
    // The class-1 paths (empty when none).
    const std::vector<wxString>& FilePaths() const;
    // The parameters that name neither a file that can be read (a regular file, as its very
    // bytes name it) nor an address, in order.
    std::vector<wxString> BadPaths() const;
    // The files of panes 1 and 2 whose paths are longer than a page holds (a cut one would
    // name another file), in order.
    std::vector<wxString> LongPaths() const;
    // The files named after the first two, which no pane takes, in order (the bad ones are
    // among BadPaths).
    std::vector<wxString> LeftOutFiles() const;
};
