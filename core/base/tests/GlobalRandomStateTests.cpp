#include <gtest/gtest.h>

#include <cstdint>

#include "base/GlobalRandomState.h"

using namespace Vornak;

namespace {

class GlobalRandomStateTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobalRandomState(); }
    void TearDown() override { resetGlobalRandomState(); }
};

} // namespace

TEST_F(GlobalRandomStateTest, DrawsMixTheAdvancedCounterInOneSequence)
{
    RandomState& state = getGlobalRandomState();
    // The first draw after start mixes counter value 1; every kind of draw takes the next value.
    EXPECT_EQ(randomUint32(state), 0x20B1B623u);
    EXPECT_EQ(randomFloat01(state), 0.44449982f);
    EXPECT_EQ(randomSigned(state), -0.89872265f);
    EXPECT_EQ(state.mCounter, 3u);
    EXPECT_EQ(&getGlobalRandomState(), &state);
}

TEST_F(GlobalRandomStateTest, ResetContinuesFromTheGivenCounter)
{
    const struct {
        uint32_t counter;
        uint32_t hash;
    } cases[] = {{0, 0x20B1B623u}, {2, 0x0CF6A810u}, {0xFFFFFFFFu, 0x09449553u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        resetGlobalRandomState(c.counter);
        EXPECT_EQ(randomUint32(getGlobalRandomState()), c.hash);
        EXPECT_EQ(counterHash(c.counter + 1), c.hash);
    }
}

TEST_F(GlobalRandomStateTest, TheLargestHashGivesOne)
{
    // 26244664 mixes to 0xFFFFFFA2, just below 2^32 - 1: the float rounds to 1.
    resetGlobalRandomState(26244663);
    EXPECT_EQ(randomFloat01(getGlobalRandomState()), 1.0f);
}

TEST_F(GlobalRandomStateTest, AChoiceIsTheMixModuloTheCount)
{
    RandomState& state = getGlobalRandomState();
    // Mixes of 1 to 5 modulo 7.
    for (const uint32_t expected : {1u, 5u, 2u, 4u, 0u})
        EXPECT_EQ(randomChoice(state, 7), expected);
    EXPECT_EQ(state.mCounter, 5u);
}

TEST_F(GlobalRandomStateTest, APointInASphereTakesThreeValuesPerTryUntilOneFallsInside)
{
    RandomState& state = getGlobalRandomState();
    // Radius 0: the first try is already inside.
    const Vectormath::Scalar::Aos::Vector3 centre = randomInSphere(state, 0.0f);
    EXPECT_EQ(centre.getX(), 0.0f);
    EXPECT_EQ(centre.getY(), 0.0f);
    EXPECT_EQ(centre.getZ(), 0.0f);
    EXPECT_EQ(state.mCounter, 3u);

    // From the start the sixth try (values 16, 17, 18) is the first inside the unit sphere; z comes
    // from the first value of a try, x from the last.
    resetGlobalRandomState();
    const Vectormath::Scalar::Aos::Vector3 point = randomInSphere(state, 1.0f);
    EXPECT_EQ(state.mCounter, 18u);
    EXPECT_NEAR(point.getX(), 0.54596686f, 1e-6f);
    EXPECT_NEAR(point.getY(), 0.33619320f, 1e-6f);
    EXPECT_NEAR(point.getZ(), 0.47268260f, 1e-6f);
    EXPECT_NEAR(point.getZ(), 2.0f * counterHash(16) / 4294967295.0 - 1.0, 1e-6);
}
