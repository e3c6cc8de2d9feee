// The account store file can be edited by hand or damaged. Whatever it holds, reading it must
// not fault or assert, and what was read must be written as a file that reads back to the
// same accounts, with no secret line in it.
#include "FuzzSupport.h"

#include "remote/engine/orvAccountStore.h"

#include <string>

using tdxfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tdxfuzz::StartWx();
    if (size > 64 * 1024)
        return 0;
    bool legacy = false;
    orv::AccountMap first = orv::AccountStoreConfig::ReadAccounts(std::string(tdxfuzz::Bytes(data, size)), legacy);
    // Secrets never reach the file, nor do names that an INI name cannot hold.
    const auto storable = orv::AccountStoreConfig::IsStorableName;
    for (auto it = first.begin(); it != first.end();) {
        orv::Settings& settings = it->second;
        std::erase_if(settings, [&](const auto& entry) {
            return !storable(entry.first) || entry.first == "Password" || entry.first == "Proxy Password";
        });
        it = !storable(it->first) || settings.empty() ? first.erase(it) : std::next(it);
    }
    const std::string written = orv::AccountStoreConfig::WriteAccounts(first);
    Check(written.find('\0') == std::string::npos, "the written file holds no NUL");
    bool again = false;
    const orv::AccountMap second = orv::AccountStoreConfig::ReadAccounts(written, again);
    Check(!again, "the written file holds no secret line");
    Check(second == first, "the written file reads back to the same accounts");
    return 0;
}
