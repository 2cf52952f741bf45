/*
 * Checks the LOD metric functions against one box, from -1 to 1 on each axis, so that the expected
 * distances and screen shares can be worked out by hand. Tables of cases pair an eye, and for
 * screen size a projection from sideView, with a number. The last two tests cover inverted bounds
 * and the source of the eye position.
 */
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/hierarchy/PLODMetrics.h"

using namespace Plinth;
using namespace Plinth::PLOD;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

const Vector3 BoxMin(-1, -1, -1);
const Vector3 BoxMax(1, 1, 1);

// Screen x from world z, screen y from world y, both scaled; w = wFromZ * z + w0.
Matrix4 sideView(float scale, float wFromZ = 0.0f, float w0 = 1.0f, float xMirror = 1.0f)
{
    // The vectors are columns: the zero first one drops world x, so the box's two faces across x
    // land on the same square.
    return Matrix4(Vector4(0, 0, 0, 0), Vector4(0, scale, 0, 0), Vector4(xMirror * scale, 0, 0, wFromZ),
                   Vector4(0, 0, 0, w0));
}

} // namespace

TEST(PLODMetrics, DistancesMeasureTheLargestAxisGapAndTheCentre)
{
    // (3, -4, 0) tells the measures apart: its axis gaps are 2, 3 and 0, so toBox is 3 rather than
    // sqrt(13), while toNode is the full length 5.
    struct Case {
        Vector3 eye;
        float toBox;
        float toNode;
    } const cases[] = {
        {Vector3(4, 0, 0), 3.0f, 4.0f},
        {Vector3(3, -4, 0), 3.0f, 5.0f},
        {Vector3(1, 0.5f, -1), 0.0f, std::sqrt(2.25f)}, // on a face counts as inside
        {Vector3(0, 0, 0), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(distanceToBoundBox(BoxMin, BoxMax, c.eye), c.toBox);
        EXPECT_FLOAT_EQ(distanceToNode(BoxMin, BoxMax, c.eye), c.toNode);
    }
}

TEST(PLODMetrics, ScreenSizeIsTheOutlinesShareOfTheScreen)
{
    const Vector3 leftOfBox(-5, 0, 0); // region 1: corners 0, 4, 6, 2
    struct Case {
        const char* what;
        Vector3 eye;
        Matrix4 viewProjection;
        // Scale 0.5 gives a square from -0.5 to 0.5, area 1 of the screen's 4, hence 0.25; scale 2
        // gives 16 / 4, held at 1. For the corner behind the eye, w is 1.1 at z = -1 but -0.1 at z
        // = 1.
        float expected;
    } const cases[] = {
        {"quarter of the screen", leftOfBox, sideView(0.5f), 0.25f},
        {"larger than the screen", leftOfBox, sideView(2.0f), 1.0f},
        {"clockwise outline", leftOfBox, sideView(0.5f, 0.0f, 1.0f, -1.0f), 0.0f},
        {"a corner behind the eye", leftOfBox, sideView(0.1f, -0.6f, 0.5f), 1.0f},
        {"w exactly -0", leftOfBox, sideView(0.1f, 0.0f, -0.0f), 1.0f},
        {"eye on a face", Vector3(-1, 0, 0), sideView(0.01f), 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(screenSize(BoxMin, BoxMax, c.eye, c.viewProjection), c.expected) << c.what;
}

TEST(PLODMetrics, ABoxWithoutBoundsIsFullScreenAndFarAway)
{
    // The minimum lies above the maximum, so the eye is outside on all six sides: 63 is six set
    // bits. The centre still comes out as the origin, hence the distance 5.
    const Vector3 none(FLT_MAX, FLT_MAX, FLT_MAX);
    const Vector3 eye(3, 4, 0);
    EXPECT_EQ(getEyeRegionCode(none, -none, eye), 63u);
    EXPECT_EQ(screenSize(none, -none, eye, sideView(1.0f)), 1.0f);
    EXPECT_FLOAT_EQ(distanceToBoundBox(none, -none, eye), FLT_MAX);
    EXPECT_FLOAT_EQ(distanceToNode(none, -none, eye), 5.0f);
}

TEST(PLODMetrics, TheEyeIsTheCamerasWorldTranslationOrTheOrigin)
{
    Matrix4 world;
    makeTranslationMatrix4(world, Vector3(1, 2, 3));
    const PWorldMatrix placement(world);
    EXPECT_FLOAT_EQ(getEyePosition(&placement).getZ(), 3.0f);
    EXPECT_FLOAT_EQ(length(getEyePosition(nullptr)), 0.0f);
}
