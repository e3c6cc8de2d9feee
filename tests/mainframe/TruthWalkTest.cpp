// The truth walk on a few fixed seeds: each a fresh main window walked through real input,
// every step checked (tests/mainframe/TruthWalk.h). A fault prints the seed and the steps, for
// tdx-truthwalk --seed N --steps K to replay.
#include "TruthWalk.h"

class TruthWalkSeeds : public TruthWalkTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(TruthWalkSeeds, EveryStepShowsOnlyTheTruth)
{
    TDX_NEED(MakeMainWindow(), "a display");
    // Long enough for the faults that come of an earlier step's state (one came at step 56).
    // On two cores shared by four tests a step takes about 1.2 s in the release build and 1.4 s
    // and 1.6 s under the address checker and the race detector, which walk a shorter way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int kSteps = 50;
#else
    constexpr int kSteps = 70;
#endif
    EXPECT_EQ(Walk(GetParam(), kSteps), kSteps);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, TruthWalkSeeds, ::testing::Values(2u, 7u, 10u, 90001u));
