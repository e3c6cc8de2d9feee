#pragma once
// A private temporary folder for one test, removed with everything in it.
#include <string>

namespace tdxtest {

class TempDir {
public:
    TempDir();
    // Made in another folder than the temporary one: a test whose paths must be of a length
    // of its own (what a box shows whole) makes them in a folder of a known, short name.
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Path of a name inside the folder.
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes to a file inside the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value); // value nullptr unsets
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// While it lives, files are opened with the permissions their bits give, also for a test
// that runs as root (CI does): the thread that makes it, and every thread it starts
// meanwhile (a compare's workers), loses the override of read and search permissions, so a
// file whose bits deny reading cannot be read, as for any user. Made and ended on one thread.
class HonourFilePermissions {
public:
    HonourFilePermissions();
    ~HonourFilePermissions();
    HonourFilePermissions(const HonourFilePermissions&) = delete;
    HonourFilePermissions& operator=(const HonourFilePermissions&) = delete;

private:
    bool m_dropped = false;
};

} // namespace tdxtest
