/*
 * Loads a whole file into an anonymous memory block, and maps errno values to messages for the
 * user. Open checks the path, the file and the size limits and keeps the descriptor; the first
 * GetData runs ReadWhole, and later calls answer the same block until Close frees it. ReadAt can
 * fetch a part before that load. m_uOpen, m_uState and the descriptor must change together: an
 * empty file has a descriptor and state 1 but does not count as open. Failures pass through Fail,
 * which keeps the result and reason for the getters.
 */
#include "engine/file/tdxMapFile.h"

#include "engine/file/tdxFileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Shared by the whole process; while it is null, messages go to the wx log.
tdxErrorReporter g_fnReporter = nullptr;

// 8 MiB, which is also how often the read observer is asked: a 20 MiB file calls it at 8, 16 and
// 20 MiB.
constexpr size_t kReadPiece = size_t(8) << 20;

} // namespace

void tdxSetErrorReporter(tdxErrorReporter reporter) { g_fnReporter = reporter; }

wxString tdxMapErrorCaption() { return wxGetTranslation("Tandemix File Error!"); }

wxString tdxMapErrorText(int code)
{
    const std::wstring gap(42, L' ');
    switch (code) {
    case EPERM:
        return "The prot argument asks for PROT_EXEC but the mapped area belongs to a file on a filesystem that was mounted no-exec.";
    case ENOENT:
        return "pathname points to an empty string or to the name of a file that does not exist.";
    case EINTR:
        return "A signal interrupted the call.";
    case EBADF:
        return "fd is not a valid file descriptor (and MAP_ANONYMOUS was not set.";
    case EAGAIN:
        return "The file has been locked, or too much memory has been locked.";
    case ENOMEM:
        return "No memory is available, or the process's maximum number of mappings would have been exceeded.";
    case EACCES:
        return wxString("A file descriptor refers to a non-regular file. Or MAP_PRIVATE was requested, but fd is not open for reading.") +
               gap + "Or MAP_SHARED  was requested and PROT_WRITE is set, but fd is not open in read/write (O_RDWR) mode." + gap +
               "Or PROT_WRITE is set, but the file is append-only.";
    case EFAULT:
        return "buf or pathname is an invalid pointer.";
    case ENODEV:
        return "The underlying filesystem of the specified file does not support memory mapping.";
    case ENOTDIR:
        return "A component of the path name prefix is not a directory.";
    case EINVAL:
        return "We dont like start or length or offset. E.g., they are too large, or not aligned on a page boundary.";
    case ENFILE:
        return "The system limit on the total number of open files has been reached.";
    case ETXTBSY:
        return "MAP_DENYWRITE was set but the object specified by fd is open for writing.";
    case ENAMETOOLONG:
        return "The length of the pathname parameter exceeds PATH_MAX or a path name component is longer than NAME_MAX.";
    case EOVERFLOW:
        return wxString("The file size, in bytes or the number of blocks allocated to the file,") + gap +
               "or the file serial number cannot be represented correctly in the structure pointed to by buf.";
    default:
        return wxString();
    }
}

// A code without a text is still reported, with an empty message.
void tdxReportMapError(int code)
{
    wxString text = tdxMapErrorText(code);
    if (g_fnReporter)
        g_fnReporter(text, tdxMapErrorCaption());
    else
        wxLogError("%s", text);
}

// ---------------------------------------------------------------------------------------

tdxMapFile::tdxMapFile(tdxEngineOwner* owner, const wchar_t* path) : m_pOwner(owner) { StorePath(path); }

tdxMapFile::~tdxMapFile() { Close(); }

void tdxMapFile::StorePath(const wchar_t* path)
{
    m_bPathTooLong = !tdxio::StorePath(m_szPath, kPathMax, path); // Open refuses it
}

// Close comes first, since the descriptor and bytes belong to the old path. Close leaves the size
// and the last result alone, so they are reset here. The read observer stays installed.
void tdxMapFile::SetPath(const wchar_t* path)
{
    Close();
    StorePath(path);
    m_uSize = 0;
    m_iLastResult = 1;
    m_sLastError.clear();
}

// Answers false so that ReadWhole can record a failure and return in one statement; Open ignores
// that and returns its own number.
bool tdxMapFile::Fail(int result, const wxString& why)
{
    m_iLastResult = result;
    m_sLastError = why;
    return false;
}

// munmap needs the length that was mapped, padding included, which is why m_uMapLength is kept
// apart from m_uSize.
void tdxMapFile::FreeData()
{
    if (m_pMap)
        ::munmap(m_pMap, m_uMapLength);
    m_pMap = nullptr;
    m_uMapLength = 0;
}

// Calling it on an open file answers 1 and changes nothing, not even the writable flag.
int tdxMapFile::Open(bool writable)
{
    if (!m_pOwner) {
        Fail(0, "The file has no compare page.");
        return 0;
    }
    if (m_uOpen)
        return 1;
    if (m_bPathTooLong) {
        Fail(0, wxString::Format("The path is longer than %u characters and cannot be opened.", unsigned(kPathMax)));
        return 0;
    }
    // An empty file keeps its descriptor until Close; opening again starts afresh.
    if (m_iDescriptor >= 0) {
        ::close(m_iDescriptor);
        m_iDescriptor = -1;
    }
    m_bWritable = writable ? 1 : 0;
    uint64_t size = 0;
    wxString why;
    int fd = tdxio::OpenRegularReadOnly(m_szPath, size, why);
    if (fd < 0) {
        Fail(0, why);
        return 0;
    }
    m_bWritable = 0; // never opened for writing
    m_iDescriptor = fd;
    m_uSize = size;
    // State 1 lets GetData tell an empty file (size 0) from a closed one (all ones). The empty
    // file returns just below with m_uOpen still 0.
    m_uState = size == 0 ? 1 : 0;
    m_iLastResult = 1;
    m_sLastError.clear();
    if (size == 0)
        return 1;

    // Both limits are strict: a file of exactly the limit is read.
    int mode = m_pOwner->GetCompareMode();
    auto tooLarge = [&](uint64_t limit) {
        return wxString::Format("%s: the file is larger than %llu bytes.", m_szPath, (unsigned long long)limit);
    };
    // In mode 5 a file of 209715200 bytes opens and one byte more answers 0; in mode 3 the step
    // lies at 419430400 and answers 88. The last test keeps the size plus padding within size_t.
    if (size > kBinaryModeLimit && mode == 5)
        Fail(0, tooLarge(kBinaryModeLimit));
    else if (size > kTextModeLimit && mode == 3)
        Fail(88, tooLarge(kTextModeLimit));
    else if (size > SIZE_MAX / 2)
        Fail(88, wxString(m_szPath) + ": the file is too large for this system.");
    else {
        m_uOpen = 1;
        return 1;
    }
    ::close(m_iDescriptor);
    // A refused file gives its descriptor back, but m_uSize keeps the size found. The value
    // returned below is the 0 or 88 that Fail stored.
    m_iDescriptor = -1;
    m_uState = 2;
    return m_iLastResult;
}

// May be called repeatedly. Pointers from GetData are invalid afterwards, while path, size and
// last error remain readable.
void tdxMapFile::Close()
{
    FreeData();
    if (m_iDescriptor >= 0)
        ::close(m_iDescriptor);
    m_iDescriptor = -1;
    m_uOpen = 0;
    m_uState = 2;
    m_bWritable = 1;
}

// Needs an open descriptor and a size above 0. Every failure after the mmap must unmap the block
// itself, because the members do not know it yet.
bool tdxMapFile::ReadWhole()
{
    size_t length = static_cast<size_t>(m_uSize) + kPadding;
    // The bytes live in private memory: a file larger than the memory free now would get the
    // process killed halfway through the read.
    if (m_uSize > tdxGetEngineApp().GetFreeMemory())
        return Fail(88, wxString(m_szPath) + ": not enough free memory to read the file.");
    // Anonymous pages start zeroed, so the kPadding bytes behind the data need no clearing: a
    // 4096-byte file asks for 4112 bytes and the last 16 stay zero.
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return Fail(88, wxString(m_szPath) + ": not enough memory to read the file.");
    if (length >= (size_t(4) << 20))
        ::madvise(block, length, MADV_HUGEPAGE); // far fewer page faults while read(2) fills it
    ::posix_fadvise(m_iDescriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    auto* bytes = static_cast<uint8_t*>(block);
    uint64_t done = 0;
    while (done < m_uSize) {
        size_t piece = static_cast<size_t>(std::min<uint64_t>(kReadPiece, m_uSize - done));
        long long got = tdxio::ReadFullAt(m_iDescriptor, bytes + done, piece, done);
        // Fewer bytes than asked for means the end came before m_uSize, so the data would be
        // incomplete. Bytes added to the file after Open are not read.
        if (got < 0 || static_cast<size_t>(got) < piece) {
            ::munmap(block, length);
            return Fail(0, got < 0 ? tdxio::ErrnoText(m_szPath, errno)
                                   : wxString(m_szPath) + ": the file became shorter while it was read.");
        }
        done += piece;
        // done already counts this piece, so the last call passes the full size, and answering
        // false even then drops the block.
        if (m_fnObserver && !m_fnObserver(done)) {
            ::munmap(block, length);
            return Fail(0, wxString(m_szPath) + ": reading the file was stopped.");
        }
    }
    // Published only once complete, so GetData cannot hand out a half-filled block.
    m_pMap = bytes;
    m_uMapLength = length;
    return true;
}

// The object owns the returned bytes. Both size pointers may be null; a 5 GiB file gives
// 0xFFFFFFFF in size32 and its true size in size.
const uint8_t* tdxMapFile::GetData(uint64_t* size, const void*, uint32_t* size32)
{
    auto tell = [&](uint64_t value) {
        if (size)
            *size = value;
        if (size32)
            *size32 = static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu));
    };
    if (!m_uOpen) {
        tell(m_uState == 1 ? 0 : ~uint64_t(0));
        return nullptr;
    }
    // A failed load closes the object, so the next GetData does not retry; Open has to be called
    // again.
    if (!m_pMap && !ReadWhole()) {
        int result = m_iLastResult;
        wxString why = m_sLastError;
        Close();
        m_iLastResult = result;
        m_sLastError = why;
        tell(~uint64_t(0));
        return nullptr;
    }
    tell(m_uSize);
    return m_pMap;
}

size_t tdxMapFile::ReadAt(uint64_t offset, void* buf, size_t n)
{
    if (m_iDescriptor < 0 || !buf || offset >= m_uSize)
        return 0;
    // The offset test above keeps this subtraction from wrapping. With size 100, offset 90 and n
    // 20, 10 bytes are copied.
    n = static_cast<size_t>(std::min<uint64_t>(n, m_uSize - offset));
    // Once loaded, the bytes come from memory and so agree with GetData even if the file has
    // changed on disk.
    if (m_pMap) {
        std::memcpy(buf, m_pMap + offset, n);
        return n;
    }
    long long got = tdxio::ReadFullAt(m_iDescriptor, buf, n, offset);
    return got < 0 ? 0 : static_cast<size_t>(got);
}

void tdxMapFile::ShowErrorMessage(int code) { tdxReportMapError(code); }
