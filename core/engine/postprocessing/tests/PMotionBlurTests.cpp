// The motion blur without a device: its targets and their resizes, the matrices of consecutive
// frames and of the object slots, and the velocity passes' refusals.
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/maths/PMatrix.h"
#include "engine/postprocessing/PMotionBlur.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// The camera helpers build the inputs and the expected values. The cluster, textures and renderer
// let the velocity passes be called with no device behind them.
class MotionBlurTest : public PostProcessingTest {
protected:
    // The translation is set after the rotation and is not turned by it, so position is where the
    // world origin lies in view space, not where the camera stands in the world.
    static PViewRecord camera(float yaw, const Vector3& position, float fov)
    {
        PViewRecord record;
        Matrix4 view = Matrix4::rotationY(yaw);
        view.setTranslation(position);
        record.m_viewMatrix = PMatrix4x3(view);
        buildPerspectiveProjection(record.m_projectionMatrix, fov, 16.0f / 9.0f, 0.5f, 500.0f);
        return record;
    }

    // This undoes the projection's x and y scale and flips z. With a diagonal element of 2, an x
    // of 1 becomes 0.5, and the projection's own 2 brings it back to 1.
    static Matrix4 viewPositionScale(const Matrix4& projection)
    {
        return Matrix4::scale(Vector3(1.0f / projection.getElem(0, 0), 1.0f / projection.getElem(1, 1), -1.0f));
    }

    // The tolerance is absolute, because the expected side goes through its own inverse and
    // products and need not round as the effect does.
    static void expectNear(const Matrix4& actual, const Matrix4& expected)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual.m_elements[i], expected.m_elements[i], 1e-4f) << "element " << i;
    }

    // The check is an EXPECT because an ASSERT can't be used in a function that returns a value.
    PTexture2D* texture(uint32_t width, uint32_t height, const char* format)
    {
        PTexture2D& made = m_textures.emplace_back();
        EXPECT_EQ(made.setDimensions(width, height, PTextureFormatBase::findStaticFormat(format), 0), PE_OK);
        return &made;
    }

    // The cast holds for targets whose texture is two-dimensional, so pass no other kind.
    static const char* formatOf(const PRenderTarget* target)
    {
        return static_cast<const PTexture2D*>(target->getTexture())->getFormatName();
    }

    // It is declared first and so destroyed last, after the textures and the renderer.
    PCluster m_cluster;
    // A deque doesn't move its elements when it grows at the end, so pointers from earlier
    // texture() calls stay valid. A vector would break them.
    std::deque<PTexture2D> m_textures;
    PRenderer m_renderer{&getD3D11Context()};
};

TEST_F(MotionBlurTest, SetUpMakesAVelocityTargetOfEachFormatOnceAndResizesFollowIt)
{
    PMotionBlur blur;
    // Before set-up a resize stores the size and makes no target.
    EXPECT_EQ(blur.resize(320, 200), PE_OK);
    EXPECT_EQ(blur.m_velocityTargetRG16F, nullptr);
    EXPECT_EQ(blur.getWidth(), 320u);
    // Zeros ask for the back buffer's size, which replaces the 320 recorded above.
    ASSERT_EQ(blur.initialize(0, 0), PE_OK);
    ASSERT_NE(blur.m_velocityTargetRG16F, nullptr);
    ASSERT_NE(blur.m_velocityTargetRGBA8, nullptr);
    EXPECT_STREQ(formatOf(blur.m_velocityTargetRG16F), "RG16F");
    EXPECT_STREQ(formatOf(blur.m_velocityTargetRGBA8), "RGBA8");
    EXPECT_EQ(blur.getWidth(), 1280u);
    EXPECT_EQ(blur.initialize(0, 0), PE_ALREADY_SET);
    // Even the target that the effect already holds is refused once one is set.
    EXPECT_EQ(blur.setVelocityTarget(m_cluster, blur.m_velocityTargetRGBA8), PE_ALREADY_SET);

    EXPECT_EQ(blur.resize(640, 360), PE_OK);
    for (const PRenderTarget* target : {blur.m_velocityTargetRG16F, blur.m_velocityTargetRGBA8}) {
        uint32_t width = 0, height = 0;
        ASSERT_EQ(target->getSize(width, height), PE_OK);
        EXPECT_EQ(width, 640u);
        EXPECT_EQ(height, 360u);
    }
    EXPECT_EQ(blur.getHeight(), 360u);
    // This effect holds no targets yet, so the refusal below comes from the argument and not from
    // an earlier target.
    PMotionBlur other;
    PRenderTarget* wrong = createRenderTarget(m_cluster, 8, 8, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    EXPECT_EQ(other.setVelocityTarget(m_cluster, wrong), PE_INVALID_ARGUMENT);
}

TEST_F(MotionBlurTest, EachFramesMatrixUsesThePreviousFramesViewAndProjection)
{
    PMotionBlur blur;
    ASSERT_EQ(blur.initialize(64, 64), PE_OK);
    const PViewRecord first = camera(0.2f, Vector3(1.0f, 2.0f, 3.0f), 0.9f);
    // Yaw, position and field of view all differ from the first camera, so mixing up the two views
    // or the two projections changes the result.
    const PViewRecord second = camera(0.35f, Vector3(1.5f, 2.0f, 2.0f), 0.7f);
    const Matrix4 firstView = first.m_viewMatrix.toMatrix4();
    const Matrix4 secondView = second.m_viewMatrix.toMatrix4();
    // With the same camera twice, the previous view times the inverse of the current one is the
    // identity, so both views drop out.
    const Matrix4 stillMatrix = first.m_projectionMatrix * viewPositionScale(first.m_projectionMatrix);
    // Read from the right: the current projection's scale gives a view position, the inverse view
    // takes it to the world, and the previous view and projection take it to the previous frame's
    // clip space.
    const Matrix4 movedMatrix = first.m_projectionMatrix * firstView * inverse(secondView) *
                                viewPositionScale(second.m_projectionMatrix);
    struct Frame {
        const char* name;
        const PViewRecord& camera;
        const Matrix4& matrix;
    };
    // The first frame after set-up takes its own camera as the previous one.
    const Frame frames[] = {
        {"first", first, stillMatrix}, {"still", first, stillMatrix}, {"moved", second, movedMatrix}};
    // The order of the frames matters, since every call leaves its camera behind as the previous
    // one for the next.
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        blur.computeMatrices(frame.camera);
        expectNear(blur.m_viewToPreviousViewProjection, frame.matrix);
        // With the object slots left at the identity, each slot's matrix is the camera's.
        for (const Matrix4& object : blur.m_objectViewToPreviousViewProjection)
            expectNear(object, frame.matrix);
        expectNear(blur.m_previousViewMatrix, frame.camera.m_viewMatrix.toMatrix4());
    }
}

TEST_F(MotionBlurTest, TheVelocityPassesRefuseMissingTargetsAndMismatchedDepth)
{
    const PViewRecord view = camera(0.0f, Vector3(0.0f, 0.0f, 0.0f), 0.9f);
    PMotionBlur blur;
    // The material is bound first, so that the refusals below are due to the missing targets.
    blur.m_effectMaterial = createMaterial(*makeVariant(m_cluster, {}), m_cluster);
    ASSERT_EQ(blur.rebindMaterial(), PE_OK);
    PTexture2D* depth = texture(64, 64, "DEPTH24");
    EXPECT_EQ(blur.renderVelocityBuffer(m_renderer, view, depth), PE_NOT_INITIALISED);
    EXPECT_EQ(blur.renderHalfResolutionVelocityBuffer(m_renderer, view, depth), PE_NOT_INITIALISED);
    EXPECT_EQ(blur.renderMotionBlur(m_renderer, nullptr, depth, depth), PE_NOT_INITIALISED);

    // At 32 by 32 the half-resolution pass wants a depth of 64 by 64. The first case fails by its
    // size, the second has the right size but the wrong format.
    ASSERT_EQ(blur.initialize(32, 32), PE_OK);
    struct Case {
        const char* name;
        PTexture2D* depth;
    };
    const Case cases[] = {
        {"depth not twice the size", texture(32, 32, "DEPTH24")},
        {"depth of another format", texture(64, 64, "R32F")},
        {"no depth", nullptr},
    };
    // The end of the pending commands serves as a marker: if it hasn't moved, the refused calls
    // recorded nothing.
    const PRenderCommand* before = m_renderer.getPendingEnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blur.renderHalfResolutionVelocityBuffer(m_renderer, view, c.depth), PE_INVALID_ARGUMENT);
    }
    EXPECT_EQ(m_renderer.getPendingEnd(), before);
}

} // namespace
} // namespace Plinth::Testing
