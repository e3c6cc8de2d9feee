#pragma once
// File and folder operations shared by the compare engine and the compare page.
#include <wx/string.h>

#include <cstddef>
#include <functional>

class wxFile;

namespace tdxapp {

// True only when the write reports exactly `count` bytes, and a count above 0.
bool WriteBytes(wxFile* file, const void* bytes, std::size_t count);
// Reads exactly `count` bytes; with `rewind` from the start, leaving the position there.
bool ReadExact(wxFile* file, void* buffer, std::size_t count, bool rewind);

// Whether the path, taken as the very bytes it names, is a regular file this process can
// open for reading: what a compare can load. A path through a file ("a.txt/"), a folder, a
// device, a socket, a fifo or a link that leads nowhere is not (the library's test takes a
// trailing "/" off and would pass "a.txt/").
bool NamesReadableFile(const wxString& path);

// Deletes a file that exists; false when there is none or the deletion fails.
bool RemoveFileIfExists(const wxString& path);
bool RemoveFileIfExistsW(const wchar_t* path);

// Asks the library for the temporary folder; returns 0.
int CheckTempFolder();
// Makes a fresh temporary path with `maker`; true for no source or when one was made.
bool GetTempFilePath(const void* source, wxString& out, const std::function<wxString()>& maker);
// 0 when a file matches the pattern, -4 when none does, -1 without a pattern.
int FileMatchExists(const wchar_t* pattern);
// Creates every missing folder along an absolute "/" path (0777); `built` receives it.
bool MakeFolderPath(wxString& built, const wxString& path);
// Creates the folder named by the text up to each backslash; -1 when one cannot be made.
int MakeFolderPathBackslash(const wchar_t* path);
// Deletes a folder with everything in it; never through a shell.
bool RemoveFolderTree(const wxString& folder);
// Creates or empties a file (0666 less the umask); false when that fails.
bool CreateEmptyFile(const wchar_t* path);
// Opens an existing file with the desktop's opener ("xdg-open"), without waiting.
bool OpenWithDesktop(const wxString& path, bool allowed);
// The first of TEMP, temp, TMP, tmp, WINDIR, windir that names a folder.
bool FindTempFolderInEnvironment(wxString& out);

} // namespace tdxapp
