#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/serialization/PPointerNumbers.h"

using namespace Plinth::PSerialization;

namespace {

// Keys a descriptor's size apart, as the namespace builder meets them, past several growths; a
// key given twice keeps its first number, and keys never given, null among them, have none.
TEST(PPointerNumbers, KeepsEveryNumberThroughGrowth)
{
    constexpr uint32_t Count = 1000;
    std::vector<uint8_t> descriptors(size_t(Count + 1) * 136);
    const auto key = [&](uint32_t i) { return static_cast<const void*>(&descriptors[size_t(i) * 136]); };
    PPointerNumbers numbers;
    EXPECT_EQ(numbers.find(key(0)), nullptr);
    for (uint32_t i = 0; i < Count; ++i)
        ASSERT_TRUE(numbers.insert(key(i), i * 3 + 1));
    EXPECT_FALSE(numbers.insert(key(7), 99));
    EXPECT_FALSE(numbers.insert(nullptr, 5));
    for (uint32_t i = 0; i < Count; ++i) {
        const uint32_t* number = numbers.find(key(i));
        ASSERT_NE(number, nullptr) << i;
        EXPECT_EQ(*number, i * 3 + 1) << i;
    }
    EXPECT_EQ(numbers.find(key(Count)), nullptr);
    EXPECT_EQ(numbers.find(&descriptors[1]), nullptr);
    EXPECT_EQ(numbers.find(nullptr), nullptr);
}

} // namespace
