// tdx-truthwalk: replays one truth walk, or soaks: a fresh main window in a display of its
// own, walked through real input from a seed, every step checked (tests/mainframe/TruthWalk.h).
//   tdx-truthwalk [--seed N] [--steps K] [--go-on 1]
// Exit status 0 when every step ran clean; on a fault it prints the seed, the steps so far
// and a screenshot path, and ends with 1. --go-on 1 tells each fault and walks on.
#include "mainframe/TruthWalk.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long Option(const char* name, long fallback)
{
    const std::vector<std::string> args = ::testing::internal::GetArgvs();
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == name)
            return std::strtol(args[i + 1].c_str(), nullptr, 10);
    return fallback;
}

// The last line of the output, after the test framework's summary: what to replay.
std::string g_verdict;

void SayVerdict()
{
    if (!g_verdict.empty())
        std::printf("%s\n", g_verdict.c_str());
}

} // namespace

TEST_F(TruthWalkTest, Replay)
{
    TDX_NEED(MakeMainWindow(), "a display");
    const auto seed = static_cast<uint32_t>(Option("--seed", 1));
    const int steps = static_cast<int>(Option("--steps", 40));
    const int clean = Walk(seed, steps, Option("--go-on", 0) != 0);
    g_verdict = "tdx-truthwalk: seed " + std::to_string(seed) + ": " + std::to_string(clean) + " of " +
                std::to_string(steps) + " steps ran clean";
    if (clean != steps)
        g_verdict += "; replay: tdx-truthwalk --seed " + std::to_string(seed) + " --steps " +
                     std::to_string(clean + 1) + "\n  first fault at " + m_firstFault;
    std::atexit(SayVerdict);
    EXPECT_EQ(clean, steps);
}
