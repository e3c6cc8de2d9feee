#pragma once
// Small facts asked of the system. Failures give an empty text (the locale list: "C").
#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

// File names are bytes; a text holds them through one conversion for the whole process,
// the one the GUI library uses once it runs: the encoding of G_FILENAME_ENCODING, else the
// locale's, UTF-8 for plain ASCII, and a byte that does not convert kept as a private-use
// character, so that "caf\xE9" under a UTF-8 locale still names that very folder. Settling it
// (from the environment and the locale as they are then) fixes G_FILENAME_ENCODING and the
// library's file-name conversion (wxConvFileName, which fn_str() uses); the program settles
// it before anything else, so that a name read before the library started reaches the same
// file. Before any other thread runs.
void SettleFileNameConversion();
// The conversion settled last (settled now when none was).
const wxMBConv& FileNameConversion();
// A name's bytes as a text and back, through that conversion; never empty for bytes that
// are not (whatever bytes they are).
wxString FileNameFromBytes(const char* bytes);
std::string FileNameBytes(const wxString& name);
// What a user is shown of such a name: each byte that no character stood for as its
// ISO-8859-1 character ("caf\xE9" reads "café"), the bytes 0x80 to 0x9F (invisible controls)
// as U+FFFD.
wxString ReadableFileName(const wxString& name);

// A new random UUID, 36 upper-case characters (8-4-4-4-12 hex digits).
wxString GenerateUUID();
// The same, read from the given source file; a source that cannot be read or gives no
// UUID falls back to a version-4 UUID made from the system's random bytes.
wxString GenerateUUIDFrom(const wxString& strSourceFile);

// Folder of the running program's file; with a trailing "/" when asked; empty on failure.
wxString GetExecutableFolder(bool bAddSeparator);

// First path that names an existing regular file (links followed), or empty.
wxString FindFirstExistingFile(const wxArrayString& slPaths);

// The `which` program from the usual bin folders, or empty.
wxString LocateWhich();
// First line that `which` prints for the program name; empty when it prints nothing.
wxString FindWhich(const wxString& strName);
wxString FindWhichWith(const wxString& strWhichProgram, const wxString& strName);

// The installed locales as `locale -a` lists them; "C" alone when there are none.
void GetInstalledLocales(wxArrayString& slLocales);
void GetInstalledLocalesWith(const wxString& strLocaleProgram, wxArrayString& slLocales);

// Runs slArgs[0] with the rest as its arguments, directly (no shell), and waits for it.
// Standard output comes back as lines; standard error is dropped. False when the program
// could not be started; pnExitCode gets its exit status (-1 when killed by a signal).
bool RunProgramLines(const wxArrayString& slArgs, wxArrayString& slOutput,
                     int* pnExitCode = nullptr);
