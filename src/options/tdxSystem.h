#pragma once
// Small facts asked of the system. Failures give an empty text (the locale list: "C").
#include <wx/arrstr.h>
#include <wx/string.h>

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
