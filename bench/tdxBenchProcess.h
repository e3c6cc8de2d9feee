#pragma once
// The benchmark drivers' view of their own process: time since its exec and resident memory.
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace tdxbench {

// Milliseconds since the process was started by the exec.
inline double SinceExec()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            start = std::stoull(field);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return now - start * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory now, in KB (-1 when unknown).
inline long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace tdxbench
