/*
 * Checks how PDebugUtils keeps its lines: drawLine sets w of both end points to 1, the first line
 * fits inside the object, the second moves the list to the heap, and a line that finds no memory
 * leaves the list as it was. The helpers compare vectors component by component and tell which
 * storage is in use.
 */
#include <gtest/gtest.h>

#include "engine/framework/PDebugUtils.h"
#include "engine/testsupport/FailingAllocations.h"

namespace Plinth::Testing {
namespace {

using PFramework::PDebugLine;
using PFramework::PDebugUtils;
using Vectormath::Scalar::Aos::Vector4;

void expectVector(const Vector4& actual, const Vector4& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
}

// The array's own buffer is m_u, so elements at that address mean no heap block is in use.
bool isInPlace(const PDebugUtils& utils)
{
    return utils.getLines().getElements() == reinterpret_cast<const PDebugLine*>(utils.getLines().m_u);
}

TEST(PDebugUtils, LinesGrowFromInPlaceToHeapStorageWithPointsAtWOne)
{
    PDebugUtils utils;
    EXPECT_EQ(utils.getRenderer(), nullptr);
    EXPECT_TRUE(utils.m_autoClear);

    utils.drawLine({1, 2, 3, 0}, {4, 5, 6, 7}, {0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f});
    ASSERT_EQ(utils.getLines().getCount(), 1u);
    EXPECT_TRUE(isInPlace(utils));

    utils.drawLine({-1, -2, -3, 9}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0});
    ASSERT_EQ(utils.getLines().getCount(), 2u);
    EXPECT_FALSE(isInPlace(utils));

    const PDebugLine& first = utils.getLines()[0];
    expectVector(first.m_start, {1, 2, 3, 1});
    expectVector(first.m_end, {4, 5, 6, 1});
    expectVector(first.m_startColour, {0.1f, 0.2f, 0.3f, 0.4f});
    expectVector(first.m_endColour, {0.5f, 0.6f, 0.7f, 0.8f});
    const PDebugLine& second = utils.getLines()[1];
    expectVector(second.m_start, {-1, -2, -3, 1});
    expectVector(second.m_end, {0, 0, 0, 1});

    utils.clear();
    EXPECT_EQ(utils.getLines().getCount(), 0u);
    EXPECT_EQ(utils.getLines().getElements(), nullptr);
    // Clearing a list that is already empty, with null elements, has to work as well.
    utils.clear();
    EXPECT_EQ(utils.getLines().getCount(), 0u);
}

TEST(PDebugUtils, ALineThatCannotBeStoredIsDropped)
{
    PDebugUtils utils;
    const PDebugLine line{{1, 1, 1, 1}, {2, 2, 2, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    ASSERT_EQ(utils.appendLine(line), PE_OK);
    {
        // Only the second line needs an allocation, so the failure starts after the first is
        // stored. The drop by drawLine shows only in the count, which stays 1.
        FailingAllocations failing;
        EXPECT_EQ(utils.appendLine(line), PE_OUT_OF_MEMORY);
        utils.drawLine({}, {}, {}, {});
    }
    EXPECT_EQ(utils.getLines().getCount(), 1u);
    EXPECT_TRUE(isInPlace(utils));
    expectVector(utils.getLines()[0].m_end, {2, 2, 2, 1});
}

} // namespace
} // namespace Plinth::Testing
