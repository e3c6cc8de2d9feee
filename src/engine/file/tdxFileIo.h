#pragma once
// Small POSIX helpers shared by the file maps: read-only opening and reads that retry
// interrupted calls.
#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/string.h>

namespace tdxio {

// The file-system bytes of a path (wx's file-name conversion); false when it has none.
bool PathBytes(const wchar_t* path, std::string& bytes);

// Opens a regular file read-only (no controlling terminal, closed on exec, never blocking
// on a FIFO). Answers the descriptor and its size, or -1 with the reason in why.
int OpenRegularReadOnly(const wchar_t* path, uint64_t& size, wxString& why);

// Reads up to n bytes at offset, retrying short and interrupted reads; answers the bytes
// read (fewer only at the end of the file) or -1 on an error (errno kept).
long long ReadFullAt(int fd, void* buf, size_t n, uint64_t offset);

// Copies path (null: "") into dest, which holds max characters and a terminator. A longer
// path is never cut, since a cut path may name another file: dest is left empty and false
// answered.
bool StorePath(wchar_t* dest, size_t max, const wchar_t* path);

// "path: reason" for an errno value.
wxString ErrnoText(const wchar_t* path, int err);

} // namespace tdxio
