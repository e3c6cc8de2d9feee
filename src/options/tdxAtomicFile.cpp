/*
 * Open creates the temporary, Write fills it, and Commit syncs, closes and renames it, in that
 * order. m_nFd tells whether a temporary is open and m_strTemp whether a name is left to unlink.
 * Discard clears both, and Open and the destructor call it, so one object can serve several files
 * in turn. A failed write is remembered in m_bFailed and makes the later Commit fail too.
 */
#include "options/tdxAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

tdxAtomicFile::~tdxAtomicFile()
{
    Discard();
}

bool tdxAtomicFile::Open(const std::string& strTarget, const char* pSuffix, unsigned nFlags)
{
    // Shared by all objects of the process, so two writers of one target get different names; the
    // pid in the name keeps processes apart.
    static std::atomic<unsigned> s_nSerial{0};
    Discard();
    m_bFailed = m_bCloseFailed = false;
    m_nError = 0;
    if (strTarget.empty()) {
        m_nError = ENOENT;
        return false;
    }
    m_strTarget = strTarget;
    if (nFlags & AF_REFUSE_UNWRITABLE) {
        struct stat target {};
        if (::stat(strTarget.c_str(), &target) == 0) {
            if (S_ISDIR(target.st_mode)) {
                m_nError = EISDIR;
                return false;
            }
            // AT_EACCESS asks for the effective user, the one open and rename act as; plain access
            // would ask for the real one.
            if (::faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) != 0) {
                m_nError = errno;
                return false;
            }
        }
    }
    const std::string base = strTarget + (pSuffix ? pSuffix : ".tmp") + std::to_string(::getpid()) + "-";
    // Exclusive and not through a link: a name planted in the folder is never written.
    for (int nTry = 0; nTry < 100 && m_nFd < 0; ++nTry) {
        m_strTemp = base + std::to_string(s_nSerial++);
        m_nFd = ::open(m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_nFd < 0 && errno != EEXIST)
            break;
    }
    if (m_nFd < 0) {
        m_nError = errno;
        m_strTemp.clear();
        return false;
    }
    struct stat st {};
    if (::stat(strTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (::fchmod(m_nFd, st.st_mode & 07777) != 0 && (nFlags & AF_PERMS_REQUIRED)) {
            m_nError = errno;
            Discard();
            return false;
        }
        if ((nFlags & AF_KEEP_OWNER) && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            (void)!::fchown(m_nFd, st.st_uid, st.st_gid); // best effort
    }
    return true;
}

bool tdxAtomicFile::Write(const void* pData, size_t nSize)
{
    if (m_nFd < 0 || m_bFailed)
        return false;
    const char* p = static_cast<const char*>(pData);
    size_t nDone = 0;
    while (nDone < nSize) {
        const ssize_t n = ::write(m_nFd, p + nDone, nSize - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk.
            m_nError = n < 0 ? errno : ENOSPC;
            m_bFailed = true;
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

bool tdxAtomicFile::Commit()
{
    if (m_nFd < 0)
        return false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    bool bOk = !m_bFailed && ::fsync(m_nFd) == 0;
    if (!bOk && !m_bFailed)
        m_nError = errno;
    const int fd = m_nFd;
    // Forgotten before the close: Linux frees the descriptor even when close fails, and closing it
    // again could hit another file.
    m_nFd = -1;
    if (::close(fd) != 0 && bOk) {
        m_nError = errno;
        bOk = false;
        m_bCloseFailed = true;
    }
    if (bOk && ::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
        m_nError = errno;
        bOk = false;
    }
    if (!bOk) {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
        return false;
    }
    m_strTemp.clear();
    const size_t nSlash = m_strTarget.rfind('/');
    // "/etc/app.conf" gives "/etc/", "/x" gives "/", and a bare name gives the working folder.
    const std::string folder = nSlash == std::string::npos ? "." : m_strTarget.substr(0, nSlash + 1);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd); // makes the rename itself durable
        ::close(dfd);
    }
    return true;
}

void tdxAtomicFile::Discard()
{
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
    if (!m_strTemp.empty()) {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
}
