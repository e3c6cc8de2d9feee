/*
 * Scoped helpers that change something in their constructor and undo it in their destructor: a
 * fresh directory on disk, one environment variable, and the capabilities that let a privileged
 * thread bypass file permission checks. Environment scopes for the same name must end in reverse
 * order, since each restores the value it found. Capabilities belong to a thread, so that object
 * must be destroyed on the thread that made it.
 */
#include "support/TempDir.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tdxtest {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent)
{
    std::string tmpl = (std::filesystem::path(parent) / "tdx-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed in " + parent);
    m_path = tmpl;
}

TempDir::~TempDir()
{
    // Errors go into ec because a destructor must not throw; a failed walk still leads to
    // remove_all.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::string p = file(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p);
    return p;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    // The old value is copied before setenv can invalidate the pointer; m_had tells an empty
    // variable from an unset one.
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace tdxtest

namespace tdxtest {

namespace {

// The effective capabilities of the calling thread, read or written whole.
bool ThreadCaps(__user_cap_data_struct (&data)[2], bool write)
{
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    return syscall(write ? SYS_capset : SYS_capget, &header, data) == 0;
}

// Capabilities 1 and 2 give the mask 0x6, within data[0], which holds numbers 0 to 31.
constexpr uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

HonourFilePermissions::HonourFilePermissions()
{
    __user_cap_data_struct data[2]{};
    if (!ThreadCaps(data, false) || !(data[0].effective & kOverrides))
        return;
    // Only the effective set shrinks; clearing the permitted bits too would make the drop
    // irreversible.
    data[0].effective &= ~kOverrides;
    m_dropped = ThreadCaps(data, true);
}

HonourFilePermissions::~HonourFilePermissions()
{
    __user_cap_data_struct data[2]{};
    if (!m_dropped || !ThreadCaps(data, false))
        return;
    // The permitted set still holds them: the thread takes them back.
    data[0].effective |= data[0].permitted & kOverrides;
    ThreadCaps(data, true);
}

} // namespace tdxtest
