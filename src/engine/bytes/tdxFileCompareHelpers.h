#pragma once
// Byte-wise file equality and the small folder-compare texts and counters
// that the application object offers to its windows.
#include <wx/string.h>
#include <cstdint>

class ItdxMessages;
class wxFile;
class tdxReadOnlyFile;

// True when both files open, have the same size and the same bytes. Sizes are
// compared before anything is read; a failure is not told apart from a
// difference, but the failing step is shown through messages (when given).
bool CompareFilesBinary(const wchar_t* path1, const wchar_t* path2, ItdxMessages* messages);

// The byte comparison of CompareFilesBinary on two files already open read-only,
// over size bytes (the size both had when examined).
bool CompareFilesBinaryOpen(tdxReadOnlyFile& file1, tdxReadOnlyFile& file2, uint64_t size, ItdxMessages* messages);

// Two files already open, positioned where the comparison starts.
bool CompareOpenFiles(wxFile& file1, wxFile& file2, uint64_t size1, uint64_t size2);

// Status text of a folder item; any other code leaves text unchanged.
void GetFolderStatusText(int code, wxString& text);
// Text of a synchronisation action; empty for an unknown code.
void GetSyncActionText(wxString& text, int code);

constexpr int kFolderCounterCount = 60;
// Adds the counters of from to to (both kFolderCounterCount entries).
void AddFolderCounters(const int32_t* from, int32_t* to);
