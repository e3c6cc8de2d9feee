/*
 * Decides whether two files hold the same bytes and supplies the folder texts and counter sums.
 * CompareFilesBinary checks file type and size, opens both paths and hands over to
 * CompareFilesBinaryOpen, which reads at explicit offsets. CompareOpenFiles instead reads on from
 * the current position of each wxFile. In all three, false covers a failure as well as a
 * difference.
 */
#include "engine/bytes/tdxFileCompareHelpers.h"

#include "engine/tdxMessages.h"
#include "engine/file/tdxReadOnlyFile.h"
#include "options/tdxSystem.h"

#include <wx/defs.h>
#include <wx/file.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

constexpr size_t kBlock = 0x100000;
constexpr size_t kOpenBlock = 0x10000;

void Tell(ItdxMessages* messages, const wxString& text)
{
    if (messages)
        messages->ShowMessage(text, _("Message"), wxOK | wxCENTRE);
}

// The lines arrive as untranslated literals and are looked up here, one per row under the fixed
// heading.
wxString FolderLines(const char* second, const char* third = nullptr)
{
    wxString text = _("Folder Mode:");
    text << "\n" << wxGetTranslation(second);
    if (third)
        text << "\n" << wxGetTranslation(third);
    return text;
}

// Size of a regular file; false for anything else (a pipe or device has no
// size to compare and could block or never end).
bool SizeOf(const wchar_t* path, uint64_t* size)
{
    const std::string bytes = FileNameBytes(wxString(path));
    // A name with no byte form cannot be passed to stat, so it counts as a failure.
    if (bytes.empty())
        return false;
    struct stat st {};
    if (::stat(bytes.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

} // namespace

// A null path, a file that cannot be examined and unequal sizes all answer false without a
// message; messages begin with the open step.
bool CompareFilesBinary(const wchar_t* path1, const wchar_t* path2, ItdxMessages* messages)
{
    if (!path1 || !path2)
        return false;
    uint64_t size1 = 0, size2 = 0;
    if (!SizeOf(path1, &size1) || !SizeOf(path2, &size2))
        return false;
    if (size1 != size2)
        return false;

    tdxReadOnlyFile file1, file2;
    if (!file1.Open(path1)) {
        Tell(messages, FolderLines("Cannot open file for comparison"));
        return false;
    }
    if (!file2.Open(path2)) {
        Tell(messages, FolderLines("Cannot open file for comparison"));
        // Closed by hand rather than left to the destructor, so that a failed close can be shown.
        if (!file1.Close())
            Tell(messages, FolderLines("Cannot close file handle"));
        return false;
    }
    return CompareFilesBinaryOpen(file1, file2, size1, messages);
}

bool CompareFilesBinaryOpen(tdxReadOnlyFile& file1, tdxReadOnlyFile& file2, uint64_t size, ItdxMessages* messages)
{
    std::unique_ptr<uint8_t[]> buf1(new (std::nothrow) uint8_t[kBlock]);
    std::unique_ptr<uint8_t[]> buf2(new (std::nothrow) uint8_t[kBlock]);
    if (!buf1 || !buf2)
        return false;
    // The size read at the start is what gets compared; a file that changed
    // size meanwhile comes back short and counts as a read error.
    uint64_t left = size, offset = 0;
    // Size 0 skips the loop, so two empty files are equal. A size of 2621440 is read as two blocks
    // of 1048576 and one of 524288.
    while (left > 0) {
        const size_t n = left < kBlock ? static_cast<size_t>(left) : kBlock;
        if (file1.ReadAt(offset, buf1.get(), n) != static_cast<int64_t>(n) ||
            file2.ReadAt(offset, buf2.get(), n) != static_cast<int64_t>(n)) {
            Tell(messages, FolderLines("Read file error.", "Result of the comparison may be incorrect"));
            return false;
        }
        if (std::memcmp(buf1.get(), buf2.get(), n) != 0)
            return false;
        left -= n;
        offset += n;
    }
    return true;
}

// The sizes must be the byte counts left from the current positions, as the loop reads exactly
// that many. Reading moves both positions, and an early false leaves them after the last block
// read.
bool CompareOpenFiles(wxFile& file1, wxFile& file2, uint64_t size1, uint64_t size2)
{
    if (!file1.IsOpened() || !file2.IsOpened() || size1 != size2)
        return false;
    if (size1 == 0)
        return true;
    std::unique_ptr<uint8_t[]> buf1(new (std::nothrow) uint8_t[kOpenBlock]);
    std::unique_ptr<uint8_t[]> buf2(new (std::nothrow) uint8_t[kOpenBlock]);
    if (!buf1 || !buf2)
        return false;
    uint64_t left = size1;
    while (left > 0) {
        const size_t n = left < kOpenBlock ? static_cast<size_t>(left) : kOpenBlock;
        // A short read ends the compare before memcmp could look at bytes that were not filled.
        if (file1.Read(buf1.get(), n) != static_cast<ssize_t>(n) ||
            file2.Read(buf2.get(), n) != static_cast<ssize_t>(n))
            return false;
        if (std::memcmp(buf1.get(), buf2.get(), n) != 0)
            return false;
        left -= n;
    }
    return true;
}

void GetFolderStatusText(int code, wxString& text)
{
    const char* s = nullptr;
    switch (code) {
    case 1: s = "File-Identical"; break;
    case 2: s = "Dir-Identical"; break;
    case 3: s = "File- Absent"; break;
    case 4: s = "Dir- Absent"; break;
    case 5: s = "File-Newer"; break;
    case 6: s = "File-Older"; break;
    case 7: s = "Dir-Newer"; break;
    case 8: s = "Dir-Older"; break;
    case 9: s = "Same Time, Content Diff"; break;
    case 10: s = "Dir - Same Time, Content Diff"; break;
    case 11: s = "File-Different"; break;
    case 12: s = "Dir-Different"; break;
    case 15: s = "Dir-Present"; break;
    case 16: s = "File- Present"; break;
    // Codes such as 13 and 14 leave here, so s is not null at the translation below.
    default: return;
    }
    // The table holds plain literals, so the lookup happens at run time in the language then in
    // force.
    text = wxGetTranslation(s);
}

void GetSyncActionText(wxString& text, int code)
{
    switch (code) {
    case 1: text = _("Copy-->"); break;
    case 2: text = _("<--Copy"); break;
    case 3: text = _("Delete"); break;
    case 4: text = _("None"); break;
    default: text.clear(); break;
    }
}

// Adds in place, so calling it once per subfolder builds up a total. A null array changes nothing.
// Sums stay in int32_t without a range check, so the totals have to fit.
void AddFolderCounters(const int32_t* from, int32_t* to)
{
    if (!from || !to)
        return;
    for (int i = 0; i < kFolderCounterCount; ++i)
        to[i] += from[i];
}
