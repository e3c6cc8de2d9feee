#pragma once
// Starts the external text editor with the compared files, in argv form (one argument per
// path, no shell), without waiting. One lookup serves the page's double click and the main
// window's tool: the installed places first, then the search path. What cannot be found or
// started is the caller's to tell, in the words given here. GUI thread only.
#include <wx/string.h>

#include <vector>

namespace tdxEditorLauncher {

// The installed places checked, in order.
std::vector<wxString> DefaultCandidates();
// The candidates the page checks (tests put a fake editor here); empty restores the default.
void SetCandidates(std::vector<wxString> candidates);
const std::vector<wxString>& Candidates();

// The first candidate that names an existing regular file; empty when none does.
wxString FindProgram(const std::vector<wxString>& candidates);
// A file of the editor's name that is there but cannot run (not executable, a folder), and
// the system's reason.
struct stUnusable {
    wxString m_strPath;
    int m_nError = 0;
};
// The absolute path of `name` in the search path (an executable regular file); empty
// when none. `unusable` gets the first one passed over that is there but cannot run.
wxString FindOnSearchPath(const wxString& name, stUnusable* unusable = nullptr);
// The system's reason a program cannot be run (errno), 0 when it can.
int WhyNotRunnable(const wxString& program);
// The editor's program name, and the program to start: the first installed candidate, else
// the editor of the search path; empty when neither is there (`unusable` then gets the
// first of the name that is there but cannot run).
inline constexpr const char* kEditorName = "qlx";
wxString FindEditor(stUnusable* unusable = nullptr);
// What the user is told when no editor is found, naming the program and where it was looked
// for, and when the one found did not start (with the system's reason when there is one).
wxString NotFoundText();
wxString NotStartedText(const wxString& program, int error = 0);
// Starts `program` with the arguments as they stand, each one the bytes of its name as the
// file system holds them; empty arguments are left out. Answers whether the program was
// started.
bool Start(const wxString& program, const std::vector<wxString>& arguments);

} // namespace tdxEditorLauncher
