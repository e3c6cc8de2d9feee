/*
 * Loads whole files into memory and writes backup copies with raw POSIX calls, so that failures
 * can be handed back as errno values. The reader opens first, checks the type on the open
 * descriptor, then reads to the end. The copier writes and syncs a private file, closes it, and
 * only then tries public names until it can claim one. In both, errno is saved before a later call
 * can overwrite it.
 */
#include "options/tdxRegularFile.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct tdxFdCloser {
    int m_nFd;
    ~tdxFdCloser() { ::close(m_nFd); }
};

// The error comes in by value, so it is already fixed when the caller's tdxFdCloser runs close,
// which may change errno.
tdxFileRead Failed(tdxFileRead result, int error, int* pError)
{
    if (pError)
        *pError = error;
    return result;
}

// A private file beside the target, created exclusively (never through a link).
int CreatePrivateFile(const std::string& path, mode_t mode, std::string& name)
{
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name = path + ".bak-new" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0777);
        // Only a name already in use moves on to the next serial; another failure goes back at
        // once with errno intact.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    // A write may take fewer bytes than asked, so the loop goes on from done. Empty bytes skip the
    // loop and the file is still synced.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

} // namespace

tdxFileRead ReadRegularFileBytes(const std::string& path, std::string& bytes, int* pError)
{
    bytes.clear();
    if (pError)
        *pError = 0;
    if (path.empty())
        return Failed(tdxFileRead::MISSING, ENOENT, pError);
    // Without waiting for a writer: a pipe is refused below, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return Failed(error == ENOENT ? tdxFileRead::MISSING : tdxFileRead::FAILED, error, pError);
    }
    const tdxFdCloser closer{fd};
    // The descriptor is asked, not the path, so the file checked is the one read even if the path
    // is renamed meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(tdxFileRead::FAILED, errno, pError);
    if (!S_ISREG(st.st_mode))
        return Failed(tdxFileRead::NOT_REGULAR, 0, pError);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Drops what earlier rounds appended, so a failed read never hands out part of a file.
            bytes.clear();
            return Failed(tdxFileRead::FAILED, error, pError);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return tdxFileRead::READ;
}

std::string KeepCopyUnderFreeName(const std::string& path, const std::string& bytes, mode_t mode, int& error)
{
    constexpr int kMostCopies = 100000;
    error = 0;
    std::string temp;
    const int fd = CreatePrivateFile(path, mode, temp);
    if (fd < 0) {
        error = errno;
        return std::string();
    }
    bool ok = WriteAll(fd, bytes);
    error = ok ? 0 : errno;
    // Closing can report a late write error. It counts only if the write succeeded, so the first
    // error is the one kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    std::string kept;
    // With "a.ini.bak" present, n = 1 meets EEXIST and n = 2 yields "a.ini.bak.2". If all names
    // are taken, the loop ends with error still 0.
    for (int n = 1; ok && kept.empty() && n <= kMostCopies; ++n) {
        const std::string name = n == 1 ? path + ".bak" : path + ".bak." + std::to_string(n);
        if (::link(temp.c_str(), name.c_str()) == 0) {
            kept = name;
        } else if (errno != EEXIST) {
            // A file system without hard links: a rename that refuses to replace.
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
                kept = name;
            else if (errno != EEXIST) {
                ok = false;
                error = errno;
            }
        }
    }
    ::unlink(temp.c_str()); // gone already after the rename
    return kept;
}
