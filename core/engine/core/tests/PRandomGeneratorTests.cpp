#include <gtest/gtest.h>

#include <cstdint>

#include "PRandomGenerator.h"

using Plinth::PRandom::PRandomGenerator;

namespace {

// Every test starts the sequence where it needs it and puts it back at the process's start.
class PRandomGeneratorTest : public ::testing::Test {
protected:
    void TearDown() override { PRandomGenerator::resetDrawCount(); }
};

} // namespace

TEST_F(PRandomGeneratorTest, FirstThreeDrawsOfAProcess)
{
    PRandomGenerator::resetDrawCount();
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.12771167f);
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.44449982f);
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.050638679f);
}

TEST_F(PRandomGeneratorTest, DrawsDependOnlyOnHowManyCameBefore)
{
    const struct {
        uint32_t drawnBefore;
        float value;
    } cases[] = {
        // The hash is 0xFFFFFFA2 here, which rounds up to 2^32 as a float.
        {26244663, 1.0f},
        {12345390, 0.0f},
        // The counter wraps to 0 after 2^32 draws.
        {0xFFFFFFFF, 0.036202747f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawnBefore);
        PRandomGenerator::resetDrawCount(c.drawnBefore);
        EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), c.value);
    }
    // ... and the sequence of the process's start follows again.
    EXPECT_EQ(PRandomGenerator::generateRandomFloat01(), 0.12771167f);
}
