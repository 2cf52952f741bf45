/*
 * Checks the cameras' projection and view matrices, the record filled from them, the reflection of
 * the scene classes and the fly controller that drives a camera. Most expected numbers are worked
 * out by hand and compared column by column, with translation in column 3 and the view looking
 * down the negative Z column. A camera borrows its placement through m_localToWorldMatrix;
 * prepareCameraView turns that placement and the projection into the view matrices, and
 * fillViewRecord then copies the result out. The controller works by swapping that same pointer
 * for one to its own matrix. The choice of up axis is shared by the whole process, so the fixture
 * puts it back after each test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PUtilityScene.h"
#include "engine/scene/PWorldMatrixController.h"
#include "engine/scene/PWorldUpAxis.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

// A quarter turn in radians. As a field of view it gives a focal scale of 1 / tan(HalfPi / 2) = 1,
// which keeps the expected projection entries simple.
constexpr float HalfPi = 1.5707964f;

// Compares one column, element by element, with an absolute tolerance, and names the column and
// row on failure. EXPECT_NEAR does not stop the test, so one run reports each wrong element.
void expectColumn(const Matrix4& m, int c, const Vector4& expected, float tolerance = 1e-5f)
{
    const Vector4 actual = m.getCol(c);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual.m_elements[i], expected.m_elements[i], tolerance) << "column " << c << " row " << i;
}

class PCameraTest : public SceneTest {
protected:
    // Runs even when a test stopped at a failed ASSERT, so a test that switched to Z up cannot
    // change the results of the tests after it.
    void TearDown() override
    {
        setWorldZUp(false);
        SceneTest::TearDown();
    }
};

TEST_F(PCameraTest, APerspectiveProjectionMatchesHandComputedValues)
{
    // The default field of view is 45 degrees, so the focal scale is 1 / tan(22.5 degrees) =
    // 2.4142137, and aspect 1 leaves x and y equal. With planes at 0.1 and 10000 the depth scale
    // is about -1.00001 and the depth offset about -0.1. The -1 in column 2 makes clip w the
    // distance in front of the camera.
    PCameraPerspective camera;
    EXPECT_EQ(camera.m_nearPlane, 0.1f);
    EXPECT_EQ(camera.m_farPlane, 10000.0f);
    EXPECT_EQ(camera.m_FOV, 0.7853982f);
    EXPECT_EQ(camera.m_aspect, 1.0f);
    EXPECT_EQ(camera.getLocalToWorldMatrix(), nullptr);
    expectColumn(camera.m_projectionMatrix, 0, Vector4(2.4142137f, 0, 0, 0));
    expectColumn(camera.m_projectionMatrix, 1, Vector4(0, 2.4142137f, 0, 0));
    expectColumn(camera.m_projectionMatrix, 2, Vector4(0, 0, 10000.0f / (0.1f - 10000.0f), -1));
    expectColumn(camera.m_projectionMatrix, 3, Vector4(0, 0, 0.1f * 10000.0f / (0.1f - 10000.0f), 0));

    // 60 degrees at aspect 2 between 1 and 101: f = sqrt(3), depth scale 101 / -100.
    camera.m_FOV = 1.0471976f;
    camera.m_aspect = 2.0f;
    // The field of view and the aspect above are plain field writes, which leave the matrix as it
    // was. The plane setters bring the projection up to date, so they have to come after those
    // writes. The x entry is then 1.7320508 / 2 = 0.8660254.
    camera.setNearPlane(1.0f);
    camera.setFarPlane(101.0f);
    expectColumn(camera.m_projectionMatrix, 0, Vector4(0.8660254f, 0, 0, 0));
    expectColumn(camera.m_projectionMatrix, 1, Vector4(0, 1.7320508f, 0, 0));
    expectColumn(camera.m_projectionMatrix, 2, Vector4(0, 0, -1.01f, -1));
    expectColumn(camera.m_projectionMatrix, 3, Vector4(0, 0, -1.01f, 0));
    // View depth -near lands on clip depth 0 and -far on 1.
    for (const auto& [depth, clip] : {std::pair{-1.0f, 0.0f}, std::pair{-101.0f, 1.0f}}) {
        // At depth -1, z is 1.01 - 1.01 = 0 and w is 1. At depth -101, z is 102.01 - 1.01 = 101
        // and w is 101, which divides to 1.
        const Vector4 projected = camera.m_projectionMatrix * Vector4(0, 0, depth, 1);
        EXPECT_NEAR(projected.getZ() / projected.getW(), clip, 1e-6f);
    }
}

TEST_F(PCameraTest, ThePerspectiveBuilderWritesOnlyItsFiveEntries)
{
    struct Case {
        float fov, aspect, nearPlane, farPlane;
        float x, y, depth, offset;
    };
    // x is the focal scale divided by the aspect, y the focal scale alone, depth is far / (near -
    // far) and offset is near * far / (near - far). In the last case 4 / (2 - 4) = -2 and 2 * 4 /
    // (2 - 4) = -4.
    const Case cases[] = {
        {HalfPi, 2.0f, 1.0f, 1000.0f, 0.5f, 1.0f, -1000.0f / 999.0f, -1000.0f / 999.0f},
        {HalfPi, 0.5f, 0.1f, 10000.0f, 2.0f, 1.0f, 10000.0f / (0.1f - 10000.0f), 1000.0f / (0.1f - 10000.0f)},
        {1.0471976f, 1.0f, 2.0f, 4.0f, 1.7320508f, 1.7320508f, -2.0f, -4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        // The matrix starts full of nines, so an entry that the builder left alone would show up
        // as 9. The zeros expected below therefore have to be written by the builder too; a caller
        // may pass a matrix with any contents.
        const Vector4 nines(9, 9, 9, 9);
        Matrix4 out(nines, nines, nines, nines);
        // The builder returns the matrix it was given, by reference, so that a call can be used
        // inside an expression.
        EXPECT_EQ(&buildPerspectiveProjection(out, c.fov, c.aspect, c.nearPlane, c.farPlane), &out);
        expectColumn(out, 0, Vector4(c.x, 0, 0, 0));
        expectColumn(out, 1, Vector4(0, c.y, 0, 0));
        expectColumn(out, 2, Vector4(0, 0, c.depth, -1));
        expectColumn(out, 3, Vector4(0, 0, c.offset, 0));
    }
}

TEST_F(PCameraTest, TheCameraViewIsTheInverseOfItsPlacement)
{
    // Turned a quarter about y, so that it looks down -x, from (5, 2, 0).
    PWorldMatrix placement(
        Matrix4(Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(5, 2, 0, 1)));
    PCameraPerspective camera;
    camera.m_localToWorldMatrix = &placement;
    // Has to follow the assignment of the placement, because it reads the camera's world matrix to
    // derive the view and the view-projection matrix used below.
    prepareCameraView(camera);
    struct Case {
        Vector4 point;
        float x, y, w;
    };
    // The first point lies 10 straight ahead, so it lands in the centre with w = 10. The second is
    // also 10 ahead but 10 to the left, which gives -10 * 2.4142137 / 10. The third is 5 ahead and
    // 5 above, which gives 5 * 2.4142137 / 5.
    const Case cases[] = {
        {Vector4(-5, 2, 0, 1), 0.0f, 0.0f, 10.0f},
        // Left of the view's centre: toward +z when looking down -x.
        {Vector4(-5, 2, 10, 1), -2.4142137f, 0.0f, 10.0f},
        {Vector4(0, 7, 0, 1), 0.0f, 2.4142137f, 5.0f},
    };
    for (const Case& c : cases) {
        const Vector4 clip = camera.m_viewProjectionMatrix * c.point;
        EXPECT_NEAR(clip.getX() / clip.getW(), c.x, 1e-5f);
        EXPECT_NEAR(clip.getY() / clip.getW(), c.y, 1e-5f);
        EXPECT_NEAR(clip.getW(), c.w, 1e-5f);
    }
}

TEST_F(PCameraTest, TheViewRecordHoldsTheCameraAsItWasAtItsLastFill)
{
    // Compares bytes rather than values, so a matrix that was calculated again and differs in its
    // last bit, or in the sign of a zero, does not pass for a copy.
    const auto same = [](const auto& a, const auto& b) { return memcmp(&a, &b, sizeof a) == 0; };
    PWorldMatrix placement(Matrix4::identity().setTranslation(Vector3(5, 2, 0)));
    PCameraPerspective camera;
    camera.m_localToWorldMatrix = &placement;
    camera.setNearPlane(0.5f);
    camera.setFarPlane(80.0f);
    // Comes before the view-projection matrix is replaced by hand, since this call writes that
    // matrix itself and would undo the replacement.
    prepareCameraView(camera);
    // Copied as the camera holds it, not worked out again from the view and the projection.
    camera.m_viewProjectionMatrix = Matrix4(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 4, 0),
                                            Vector4(0, 0, 0, 1));

    // A reference into the camera, not a copy: the checks further down read later fills through
    // this same name.
    const PRendering::PViewRecord& record = camera.fillViewRecord();
    EXPECT_EQ(&record, &camera.getViewRecord());
    EXPECT_TRUE(same(record.m_viewMatrix, camera.m_viewMatrix));
    EXPECT_TRUE(same(record.m_projectionMatrix, camera.m_projectionMatrix));
    EXPECT_TRUE(same(record.m_viewProjectionMatrix, camera.m_viewProjectionMatrix));
    EXPECT_TRUE(same(record.m_worldMatrix, placement.m_matrix));
    EXPECT_TRUE(record.m_hasWorldMatrix);
    EXPECT_EQ(record.m_nearPlane, 0.5f);
    EXPECT_EQ(record.m_farPlane, 80.0f);

    // A moved placement reaches whoever holds the record at the next fill, in the same place.
    const PMatrix4x3 before = placement.m_matrix;
    // The move alone must not show in the record, which holds the matrix by value. The old matrix
    // was copied first because this call overwrites it in the placement.
    placement.setMatrix(Matrix4::identity().setTranslation(Vector3(-1, 0, 7)));
    EXPECT_TRUE(same(record.m_worldMatrix, before));
    EXPECT_EQ(&camera.fillViewRecord(), &record);
    EXPECT_TRUE(same(record.m_worldMatrix, placement.m_matrix));

    // Without a world matrix the placement is the identity.
    camera.m_localToWorldMatrix = nullptr;
    camera.fillViewRecord();
    EXPECT_FALSE(record.m_hasWorldMatrix);
    EXPECT_TRUE(same(record.m_worldMatrix, PMatrix4x3::identity()));
}

TEST_F(PCameraTest, AnOrthographicProjectionMapsItsVolumeOntoClipSpace)
{
    PCameraOrthographic camera;
    EXPECT_EQ(camera.m_height, 1.0f);
    EXPECT_EQ(camera.m_aspect, 1.0f);
    // Captures the camera by reference, so each call uses the projection as it stands then. An
    // orthographic projection has no perspective divide: w must come out as exactly 1, and the x,
    // y and z of the product are already the clip coordinates.
    const auto expectMapped = [&](const Vector4& view, const Vector3& clip) {
        const Vector4 projected = camera.m_projectionMatrix * view;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(projected.m_elements[i], clip[i], 1e-5f) << "axis " << i;
        EXPECT_EQ(projected.getW(), 1.0f);
    };
    // Height 1 reaches from the centre to the edge, not from edge to edge: y = 1 maps to 1. Depth
    // runs from 0 at the near plane, 0.1, to 1 at the far plane, 10000.
    expectMapped(Vector4(-1, 1, -0.1f, 1), Vector3(-1, 1, 0));
    expectMapped(Vector4(0.5f, -0.25f, -10000, 1), Vector3(0.5f, -0.25f, 1));

    // The arguments are half the height and half the width, and the aspect follows as 8 / 2 = 4.
    // The corner (8, -2) therefore lands on (1, -1).
    camera.setOrthoAttributes(2.0f, 8.0f); // 16 wide, 4 high
    EXPECT_EQ(camera.m_aspect, 4.0f);
    expectMapped(Vector4(8, -2, -0.1f, 1), Vector3(1, -1, 0));

    // Only the first component counts. It becomes the height, and the aspect goes from 4 back to
    // 1; the other three differ from it so that using one of them would show. A null pointer
    // leaves the camera as it is.
    const Vector4 animated(3, 5, 7, 9);
    camera.setOrthoAttributesFromAnimation(&animated);
    EXPECT_EQ(camera.m_height, 3.0f);
    EXPECT_EQ(camera.m_aspect, 1.0f);
    camera.setOrthoAttributesFromAnimation(nullptr);
    EXPECT_EQ(camera.m_height, 3.0f);
    expectMapped(Vector4(3, 3, -0.1f, 1), Vector3(1, 1, 0));

    // A zero argument gives the projection as it is; otherwise x scales by 2 / b and y by 2 / a.
    const Matrix4 current = camera.m_projectionMatrix;
    for (const auto& [a, b] : {std::pair{0.0f, 4.0f}, std::pair{4.0f, 0.0f}})
        for (int c = 0; c < 4; ++c)
            expectColumn(camera.getScaledProjectionMatrix(a, b), c, current.getCol(c));
    // x scales by 2 / 4 = 0.5 and y by 2 / 1 = 2, while the translation column keeps its values.
    const Matrix4 scaled = camera.getScaledProjectionMatrix(1.0f, 4.0f);
    expectColumn(scaled, 0, current.getCol(0) * 0.5f);
    expectColumn(scaled, 1, current.getCol(1) * 2.0f);
    expectColumn(scaled, 3, current.getCol(3));
    // The scaling is applied to the returned matrix, so asking for it must not alter the camera's
    // own projection.
    EXPECT_EQ(camera.m_projectionMatrix.getCol(0).getX(), current.getCol(0).getX());
}

TEST_F(PCameraTest, TheSceneModuleRegistersItsClassesFromTheirCode)
{
    ASSERT_EQ(PScene::PUtilityScene::instance().initialize(), PE_OK);
    EXPECT_STREQ(PScene::PUtilityScene::instance().getName(), "Scene");
    // One row per class, with a data member that the class's descriptor must be able to find. The
    // names carry no namespace: PScene::PNode is registered as plain PNode.
    const struct {
        const char* name;
        const PClassDescriptor* code;
        const char* member;
    } classes[] = {
        {"PCamera", &getClassDescriptorFor<PCamera>(), "m_farPlane"},
        {"PCameraProjection", &getClassDescriptorFor<PCameraProjection>(), "m_aspect"},
        {"PCameraPerspective", &getClassDescriptorFor<PCameraPerspective>(), "m_FOV"},
        {"PCameraOrthographic", &getClassDescriptorFor<PCameraOrthographic>(), "m_height"},
        {"PInstancesComponent", &getClassDescriptorFor<PInstancesComponent>(), "m_instances"},
        {"PNameComponent", &getClassDescriptorFor<PNameComponent>(), "m_name"},
        {"PNode", &getClassDescriptorFor<PScene::PNode>(), "m_localMatrix"},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        // One descriptor per class: the vocabulary builds none for a class with code.
        EXPECT_EQ(PEngineClassVocabulary::findTableDescriptor(c.name), nullptr);
        // The type registry and the global namespace must both lead to the very descriptor object
        // that the code uses, so pointers are compared and not names.
        EXPECT_EQ(PType::findType(c.name), c.code);
        EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(c.name), c.code);
        EXPECT_NE(c.code->findDataMember(c.member), nullptr);
    }
    EXPECT_EQ(getClassDescriptorFor<PCameraOrthographic>().getParent(), &getClassDescriptorFor<PCameraProjection>());
    EXPECT_NE(getClassDescriptorFor<PCameraOrthographic>().findMethod("setOrthoAttributesFromAnimation"), nullptr);
}

TEST_F(PCameraTest, FieldOfViewConversionsAreInverse)
{
    // The conversion goes through the tangent of the half angle: tan(45 degrees) = 1, times the
    // aspect 2, gives 2 * atan(2), about 2.214. Scaling the angle itself would give pi instead.
    EXPECT_NEAR(PCameraPerspective::horizontalFovFromVertical(HalfPi, 2.0f), 2.0f * std::atan(2.0f), 1e-6f);
    EXPECT_NEAR(PCameraPerspective::verticalFovFromHorizontal(HalfPi, 1.0f), HalfPi, 1e-6f);
    const float horizontal = PCameraPerspective::horizontalFovFromVertical(0.7f, 16.0f / 9.0f);
    EXPECT_NEAR(PCameraPerspective::verticalFovFromHorizontal(horizontal, 16.0f / 9.0f), 0.7f, 1e-6f);
}

// The tangent is rounded to float before the aspect applies: the last bit shows the order.
TEST_F(PCameraTest, FieldOfViewConversionsRoundInTheirOrder)
{
    // EXPECT_NEAR would accept a neighbouring float, so the bit patterns are compared. The two
    // results are about 1.2695 and 0.4578 radians.
    const auto bitsOf = [](float value) { return std::bit_cast<uint32_t>(value); };
    EXPECT_EQ(bitsOf(PCameraPerspective::horizontalFovFromVertical(0.7853982f, 16.0f / 9.0f)), 0x3FA27D77u);
    EXPECT_EQ(bitsOf(PCameraPerspective::verticalFovFromHorizontal(0.7853982f, 16.0f / 9.0f)), 0x3EEA67B1u);
}

TEST_F(PCameraTest, AControllerCarriesItsCameraAndGivesItBack)
{
    PCameraPerspective camera, other;
    PWorldMatrix placement;
    placement.setMatrix(Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(4, 5, 6, 1)));
    camera.m_localToWorldMatrix = &placement;
    PWorldMatrixFlyController controller;
    // Attaching takes over the camera's placement, points the camera at the controller's own
    // matrix and remembers the pointer that was there, so that detaching can restore it.
    ASSERT_EQ(controller.attachToCamera(camera), PE_OK);
    EXPECT_EQ(camera.m_localToWorldMatrix, &controller.getWorldMatrix());
    // The camera stays where it was.
    const Point3 kept = controller.getPosition();
    EXPECT_EQ(kept.getX(), 4.0f);
    EXPECT_EQ(kept.getZ(), 6.0f);
    // A controller serves one camera at a time. The refused camera must keep its null pointer,
    // since nothing would restore it later.
    EXPECT_EQ(controller.attachToCamera(other), PE_ALREADY_SET);
    EXPECT_EQ(other.m_localToWorldMatrix, nullptr);
    // Reset returns to the placement taken over from the camera and not to the origin, so y is
    // still 5.
    controller.reset();
    EXPECT_EQ(controller.getPosition().getY(), 5.0f);
    // Detaching a camera that this controller does not hold must change nothing; the attached one
    // stays attached.
    controller.detachFromCamera(other);
    EXPECT_EQ(camera.m_localToWorldMatrix, &controller.getWorldMatrix());
    controller.detachFromCamera(camera);
    EXPECT_EQ(camera.m_localToWorldMatrix, &placement);
    // A camera without a world matrix starts from the identity placement.
    controller.setPosition(9, 9, 9);
    // The controller was left at (9, 9, 9), so an x of 0 shows that attaching replaced its matrix
    // even though the camera had none to offer.
    ASSERT_EQ(controller.attachToCamera(other), PE_OK);
    EXPECT_EQ(controller.getPosition().getX(), 0.0f);
    controller.detachFromCamera(other);
    EXPECT_EQ(other.m_localToWorldMatrix, nullptr);
}

TEST_F(PCameraTest, TheFlyControllerMovesAndTurnsWithYUp)
{
    PWorldMatrixFlyController controller;
    // A new controller stands at the origin and looks down -Z, so moving 2 forward ends at z = -2.
    controller.moveForward(2.0f);
    expectColumn(controller.getWorldMatrix().getMatrix4(), 3, Vector4(0, 0, -2, 1));
    // A positive yaw turns the view (-Z) about +Y towards -X.
    controller.rotate(HalfPi, 0.0f);
    const Matrix4 turned = controller.getWorldMatrix().getMatrix4();
    expectColumn(turned, 0, Vector4(0, 0, -1, 0));
    expectColumn(turned, 1, Vector4(0, 1, 0, 0));
    expectColumn(turned, 2, Vector4(1, 0, 0, 0));
    // The view now points down -X, so one step forward takes x to -1. The second argument of
    // movePerpendicular goes along the up axis and takes y to 3, while z keeps the -2 from before
    // the turn.
    controller.moveForward(1.0f);
    controller.movePerpendicular(0.0f, 3.0f);
    expectColumn(controller.getWorldMatrix().getMatrix4(), 3, Vector4(-1, 3, -2, 1));

    // Zero amounts rebuild the basis from Z alone: roll and scale go.
    controller.setMatrix(Matrix4(Vector4(0, 2, 0, 0), Vector4(-2, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)));
    // The matrix set above is rolled a quarter turn about Z, with its X and Y axes doubled in
    // length. Its Z axis is the default one, so the rebuilt axes are the default ones too.
    controller.rotate(0.0f, 0.0f);
    expectColumn(controller.getWorldMatrix().getMatrix4(), 0, Vector4(1, 0, 0, 0));
    expectColumn(controller.getWorldMatrix().getMatrix4(), 1, Vector4(0, 1, 0, 0));

    // Straight down takes the other up hint and stays finite.
    controller.setPosition(0, 10, 0);
    // Looking straight down makes the controller's Z axis equal to the usual up axis, and their
    // cross product would be zero. A hint of +Z crossed with +Y gives the (-1, 0, 0) expected in
    // column 0.
    controller.lookAt(0, 0, 0);
    const Matrix4 down = controller.getWorldMatrix().getMatrix4();
    expectColumn(down, 2, Vector4(0, 1, 0, 0));
    expectColumn(down, 0, Vector4(-1, 0, 0, 0));
    expectColumn(down, 3, Vector4(0, 10, 0, 1));
}

TEST_F(PCameraTest, TheFlyControllerMovesAndTurnsWithZUp)
{
    setWorldZUp(true);
    PWorldMatrixFlyController controller;
    // The view goes towards +Y, so the Z column, which points backwards, is (0, -1, 0), and the Y
    // column follows the world's up axis, +Z.
    controller.lookAt(0, 10, 0);
    Matrix4 m = controller.getWorldMatrix().getMatrix4();
    expectColumn(m, 0, Vector4(1, 0, 0, 0));
    expectColumn(m, 1, Vector4(0, 0, 1, 0));
    expectColumn(m, 2, Vector4(0, -1, 0, 0));
    // getDirection gives the Z column, which points away from what the controller looks at: the
    // view goes to +Y and the direction's y is -1.
    EXPECT_NEAR(controller.getDirection().getY(), -1.0f, 1e-6f);
    // A positive yaw turns the view about +Z from +Y towards -X.
    controller.rotate(HalfPi, 0.0f);
    m = controller.getWorldMatrix().getMatrix4();
    expectColumn(m, 0, Vector4(0, 1, 0, 0));
    expectColumn(m, 1, Vector4(0, 0, 1, 0));
    expectColumn(m, 2, Vector4(1, 0, 0, 0));
    // Three forward along -X gives x = -3. The sideways step of 1 follows the controller's X axis,
    // now +Y, and the upward step of 2 follows +Z.
    controller.moveForward(3.0f);
    controller.movePerpendicular(1.0f, 2.0f);
    expectColumn(controller.getWorldMatrix().getMatrix4(), 3, Vector4(-3, 1, 2, 1));
    // A positive pitch lifts the view.
    controller.rotate(0.0f, 0.5f);
    // The column is the reverse of the view, so a z of -sin(0.5) means that the view itself rises
    // by sin(0.5).
    expectColumn(controller.getWorldMatrix().getMatrix4(), 2, Vector4(std::cos(0.5f), 0, -std::sin(0.5f), 0));
}

} // namespace
