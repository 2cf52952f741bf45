/*
 * Checks the fixed value that each of four platform hooks returns, even for null pointers; drawing
 * a debug mesh is the one that answers unsupported.
 */
#include <gtest/gtest.h>

#include "engine/core/maths/PMatrix.h"
#include "engine/rendering/renderer/PD3D11PlatformHooks.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

TEST(PD3D11PlatformHooks, AnswerTheirFixedResults)
{
    EXPECT_EQ(checkSceneStart(nullptr), PE_OK);
    EXPECT_EQ(executeNoOp(), 1);
    EXPECT_EQ(prepareRenderTarget(), PE_OK);
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(drawDebugMesh(0, nullptr, nullptr, nullptr, colour, PMatrix4()), PE_UNSUPPORTED);
}

} // namespace
} // namespace Plinth::Testing
