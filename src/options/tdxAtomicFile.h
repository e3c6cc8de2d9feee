#pragma once
// Replaces a file only by a complete new one: the text goes to a temporary
// file created exclusively in the target's folder, is flushed to disk and
// renamed over the target. Until then, and after any failure, the target is
// as it was and no temporary is left.
#include <cstddef>
#include <string>

class tdxAtomicFile {
public:
    enum : unsigned {
        AF_PERMS_REQUIRED = 0x01, // failing to give the temporary the old file's bits fails the write
        AF_KEEP_OWNER = 0x02,     // also the old file's owner and group, where allowed
        // A user's file: a target that is a folder, or that the user may not write, is refused
        // (EISDIR, EACCES, EROFS) instead of replaced by the rename, which only needs the folder.
        AF_REFUSE_UNWRITABLE = 0x04,
    };

    tdxAtomicFile() = default;
    ~tdxAtomicFile(); // a temporary not committed is removed
    tdxAtomicFile(const tdxAtomicFile&) = delete;
    tdxAtomicFile& operator=(const tdxAtomicFile&) = delete;

    // Creates "<target><suffix><pid>-<n>" with the permission bits of the
    // file it will replace (a new file gets 0666 less the umask).
    bool Open(const std::string& strTarget, const char* pSuffix, unsigned nFlags = 0);
    bool Write(const void* pData, size_t nSize);
    // Flushes, closes and renames the temporary over the target. On failure
    // the temporary is removed; CloseFailed tells a failed close apart.
    bool Commit();
    void Discard();
    bool CloseFailed() const { return m_bCloseFailed; }
    // The system's error number of the step that failed last (0 when none did).
    int Error() const { return m_nError; }
    const std::string& TempPath() const { return m_strTemp; }

private:
    std::string m_strTarget;
    std::string m_strTemp;
    int m_nFd = -1;
    bool m_bFailed = false;
    bool m_bCloseFailed = false;
    int m_nError = 0;
};
