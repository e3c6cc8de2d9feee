#pragma once
// Starts the external text editor with the compared files, in argv form (one argument per
// path, no shell), without waiting: the page takes the first existing program of a fixed
// candidate list, the main window's command the editor's name on the search path. A failed
// start is silent. GUI thread only.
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
// The absolute path of `name` in the search path (an executable regular file); empty
// when none.
wxString FindOnSearchPath(const wxString& name);
// Starts `program` with the arguments as they stand, each one the bytes of its name as the
// file system holds them; empty arguments are left out. Answers whether the program was
// started.
bool Start(const wxString& program, const std::vector<wxString>& arguments);

} // namespace tdxEditorLauncher
