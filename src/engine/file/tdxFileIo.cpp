/*
 * Opens regular files read-only and reads them at given offsets, with the path conversion and
 * error texts this needs. OpenRegularReadOnly converts the name through PathBytes, checks it,
 * opens it and checks the descriptor again; the caller then owns that descriptor and closes it.
 * Failures come back as values plus a text, and nothing is logged here.
 */
#include "engine/file/tdxFileIo.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/strconv.h>

namespace tdxio {

bool PathBytes(const wchar_t* path, std::string& bytes)
{
    bytes.clear();
    if (!path || !*path)
        return false;
    // A name the conversion cannot express gives a null or empty buffer, which is refused so that
    // no wrong name reaches the system.
    wxCharBuffer buf = wxConvFile.cWC2MB(path);
    if (!buf.data() || !*buf.data())
        return false;
    bytes = buf.data();
    return true;
}

bool StorePath(wchar_t* dest, size_t max, const wchar_t* path)
{
    dest[0] = 0;
    if (!path)
        return true;
    // max leaves out the terminator: with max 782, a path of 782 characters fits and its zero goes
    // to dest[782].
    size_t len = std::wcslen(path);
    if (len > max)
        return false;
    std::wmemcpy(dest, path, len);
    dest[len] = 0;
    return true;
}

wxString ErrnoText(const wchar_t* path, int err)
{
    return wxString(path ? path : L"") + ": " + wxString(std::strerror(err));
}

int OpenRegularReadOnly(const wchar_t* path, uint64_t& size, wxString& why)
{
    size = 0;
    std::string bytes;
    if (!PathBytes(path, bytes)) {
        why = wxString(path ? path : L"") + ": the path is empty or cannot be converted to a file name";
        return -1;
    }
    struct stat st;
    if (::stat(bytes.c_str(), &st) != 0) {
        why = ErrnoText(path, errno);
        return -1;
    }
    // What is no file is told as such before an open could answer for it in its own terms
    // (a socket's "No such device or address").
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        why = wxString(path) + ": is not a regular file";
        return -1;
    }
    // Folders pass the check above and are named as such after fstat. O_NONBLOCK keeps the open
    // from hanging if a FIFO has taken the name since stat.
    int fd;
    do
        fd = ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = ErrnoText(path, errno);
        return -1;
    }
    // Check what was opened, not what the name pointed to a moment before.
    struct stat fst;
    if (::fstat(fd, &fst) != 0) {
        // Saved first, because close may overwrite errno.
        int err = errno;
        ::close(fd);
        why = ErrnoText(path, err);
        return -1;
    }
    if (!S_ISREG(fst.st_mode)) {
        ::close(fd);
        why = wxString(path) + (S_ISDIR(fst.st_mode) ? ": is a folder, not a file" : ": is not a regular file");
        return -1;
    }
    // O_NONBLOCK was wanted for the open alone; the descriptor is handed out without it.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<uint64_t>(fst.st_size);
    return fd;
}

// Uses pread, so the descriptor's file position does not move. With 100 bytes asked and 60 left in
// the file, the second call gets 0 and the answer is 60; an error answers -1 even after some bytes
// arrived.
long long ReadFullAt(int fd, void* buf, size_t n, uint64_t offset)
{
    size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        ssize_t got = ::pread(fd, p + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long long>(done);
}

} // namespace tdxio
