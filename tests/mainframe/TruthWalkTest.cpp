// The truth walk on a few fixed seeds: each a fresh main window walked through real input,
// every step checked (tests/mainframe/TruthWalk.h). A fault prints the seed and the steps, for
// tdx-truthwalk --seed N --steps K to replay.
#include "TruthWalk.h"

class TruthWalkSeeds : public TruthWalkTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(TruthWalkSeeds, EveryStepShowsOnlyTheTruth)
{
    TDX_NEED(MakeMainWindow(), "a display");
    constexpr int kSteps = 20;
    EXPECT_EQ(Walk(GetParam(), kSteps), kSteps);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, TruthWalkSeeds, ::testing::Values(2u, 7u, 10u));
