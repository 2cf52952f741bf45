/*
 * Checks how a shadow caster is tied to a light and how its splits are fitted to a camera, using
 * plain objects and no device. attachToLight links the two objects, picks the technique and sizes
 * the split array; updateSplits then reads the light's placement and the camera record and fills
 * the view, projection and shadow matrices of the splits. The expected values are worked out
 * separately from corner points and light directions, then compared with the matrices directly or
 * by projecting known points. The helpers at the top build placements, cameras and an attached
 * sun, and the tests rely on placements and lights outliving the casters that point to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/renderer/PViewRecord.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace ShadowCasterTests {

PLightType* lightType(PLightType::BuiltIn type) { return &PLightType::getBuiltIn(type); }
// An unknown name gives null, and attachToLight accepts a null technique as a request to change
// nothing. A misspelt name here would therefore not fail by itself.
PShadowCasterType* casterType(const char* name) { return PShadowCasterType::findByName(name); }

// A tolerance of 0 demands equal elements, which suits results made by the same multiplication. A
// NaN fails at any tolerance.
void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_elements[i], expected.m_elements[i], tolerance) << "element " << i;
}

// Catches both infinities and NaN, which a normalised zero-length axis would spread through a
// matrix.
bool allFinite(const Matrix4& m)
{
    for (float e : m.m_elements) {
        if (!std::isfinite(e))
            return false;
    }
    return true;
}

// Returns the homogeneous result without dividing by w. Box projections keep w at 1 and can be
// read directly; the spot test has to divide.
Vector4 project(const Matrix4& m, const Point3& p) { return m * Vector4(Vector3(p), 1.0f); }

// A placement whose column 2, the direction a light shines against, points along `direction`.
PWorldMatrix facing(const Point3& position, const Vector3& direction)
{
    // The look-at target lies opposite to `direction`, so the matrix's third axis, which points
    // from target to eye, comes out along `direction`. The slanted up vector is not parallel to
    // the directions used in these tests; a parallel one would leave the sideways axis undefined.
    Matrix4 world;
    makeLookAtMatrix4(world, position, position - direction, Vector3(0.3f, 0.2f, 0.9f));
    return PWorldMatrix(world);
}

// A camera at `position`, looking down -Z, vertical field of view pi/2 at aspect 2.
PViewRecord perspectiveCamera(const Vector3& position)
{
    PViewRecord camera;
    // The arguments are columns. The x and y scales 0.5 and 1 give half-extents of 2 and 1 per
    // unit of distance, and the -1 puts -z into w, which makes this a perspective matrix.
    camera.m_projectionMatrix = Matrix4(Vector4(0.5f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                        Vector4(0.0f, 0.0f, -1.0f, -1.0f), Vector4(0.0f, 0.0f, -0.1f, 0.0f));
    Matrix4 world;
    camera.m_worldMatrix = PMatrix4x3(makeTranslationMatrix4(world, position));
    camera.m_hasWorldMatrix = true;
    // The matrix alone would place the near plane at distance 0.1. The expected cascade corners
    // use this 0.5, so the fit must read the field and not derive the value from the matrix.
    camera.m_nearPlane = 0.5f;
    return camera;
}

// A directional light with its caster attached and ready for updateSplits. The members point at
// one another, so a copied fixture would still refer to the original's objects.
struct SunFixture {
    explicit SunFixture(uint32_t splits, const Vector3& direction = normalize(Vector3(1.0f, 0.5f, 2.0f)))
        : placement(facing(Point3(0.0f, 0.0f, 0.0f), direction))
    {
        light.m_lightType = lightType(PLightType::BuiltIn::Directional);
        light.setLocalToWorldMatrix(&placement);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(caster.attachToLight(&light, casterType("CombinedCascadedShadowMap"), splits), PE_OK);
    }

    // Declaration order matters: the light points to the placement and the caster to the light,
    // and members are destroyed in reverse, so the caster goes first and the placement last.
    PWorldMatrix placement;
    PLight light;
    PShadowCaster caster;
};

// ---- attaching to lights

TEST(ShadowCaster, ANewCasterSamplesWithALinearClampedComparison)
{
    const PShadowCaster caster;
    EXPECT_EQ(caster.m_samplerState.m_minFilter, 1u);
    EXPECT_EQ(caster.m_samplerState.m_magFilter, 1u);
    EXPECT_EQ(caster.m_samplerState.m_wrapS, 2u);
    EXPECT_EQ(caster.m_samplerState.m_wrapT, 2u);
    // The flag is tested as a bit, so other sampler flags may be set beside it.
    EXPECT_NE(caster.m_samplerState.m_flags & PSamplerStateBase::kCompare, 0u);
}

// Tries pairs of light type and technique and checks both ends of the link. A success sets both
// pointers; a refusal leaves both null, the type at NoShadow and the split array empty.
TEST(ShadowCaster, ALightTakesOnlyTheTechniquesItsTypeSupports)
{
    // The granted split count can differ from the request: a cascaded technique asked for 0 splits
    // gets 1, and a spot light asked for 3 also gets 1. The ambient light refuses even NoShadow.
    const struct {
        PLightType::BuiltIn light;
        const char* technique;
        uint32_t requested;
        PResult result;
        uint32_t splits;
    } cases[] = {
        {PLightType::BuiltIn::Directional, "CascadedShadowMap", 4, PE_OK, 4},
        {PLightType::BuiltIn::Directional, "CombinedCascadedShadowMap", 4, PE_OK, 4},
        {PLightType::BuiltIn::Directional, "CascadedShadowMap", 0, PE_OK, 1},
        {PLightType::BuiltIn::Spot, "PCFShadowMap", 3, PE_OK, 1},
        {PLightType::BuiltIn::Directional, "PCFShadowMap", 1, PE_INVALID_ARGUMENT, 0},
        {PLightType::BuiltIn::Spot, "CascadedShadowMap", 1, PE_INVALID_ARGUMENT, 0},
        {PLightType::BuiltIn::Point, "PCFShadowMap", 1, PE_INVALID_ARGUMENT, 0},
        {PLightType::BuiltIn::Point, "CascadedShadowMap", 1, PE_INVALID_ARGUMENT, 0},
        {PLightType::BuiltIn::Ambient, "NoShadow", 1, PE_INVALID_ARGUMENT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << lightType(c.light)->getName() << " " << c.technique << " " << c.requested);
        PLight light;
        light.m_lightType = lightType(c.light);
        PShadowCaster caster;
        EXPECT_EQ(caster.attachToLight(&light, casterType(c.technique), c.requested), c.result);
        const bool attached = c.result == PE_OK;
        EXPECT_EQ(caster.m_light, attached ? &light : nullptr);
        EXPECT_EQ(light.m_shadowCaster, attached ? &caster : nullptr);
        EXPECT_EQ(caster.m_shadowCasterType, casterType(attached ? c.technique : "NoShadow"));
        ASSERT_EQ(caster.m_splits.getCount(), c.splits);
        // New splits get far planes in steps of 50, so four splits end at 50, 100, 150 and 200.
        for (uint32_t i = 0; i < c.splits; ++i)
            EXPECT_EQ(caster.m_splits[i].m_farPlane, 50.0f * float(i + 1));
    }
}

// Walks one caster through refusal, change of technique, detaching and reuse. The order of the
// steps matters, since each starts from the state the previous one left.
TEST(ShadowCaster, ACasterServesOneLightUntilDetached)
{
    PLight sun;
    sun.m_lightType = lightType(PLightType::BuiltIn::Directional);
    PLight other;
    other.m_lightType = sun.m_lightType;
    PShadowCaster caster;
    ASSERT_EQ(caster.attachToLight(&sun, casterType("CascadedShadowMap"), 4), PE_OK);

    // While attached to the sun, the caster refuses a second light, and that light must stay
    // unlinked.
    EXPECT_EQ(caster.attachToLight(&other, casterType("CascadedShadowMap"), 2), PE_INVALID_ARGUMENT);
    EXPECT_EQ(other.m_shadowCaster, nullptr);
    // A null technique changes nothing, not even the split count.
    EXPECT_EQ(caster.attachToLight(&sun, nullptr, 2), PE_OK);
    EXPECT_EQ(caster.m_splits.getCount(), 4u);
    // Attaching again to the same light is allowed and changes both the technique and the split
    // count.
    EXPECT_EQ(caster.attachToLight(&sun, casterType("CombinedCascadedShadowMap"), 2), PE_OK);
    EXPECT_EQ(caster.m_splits.getCount(), 2u);
    EXPECT_EQ(caster.m_shadowCasterType, casterType("CombinedCascadedShadowMap"));

    // A null light means detach. The technique and the count of 4 passed with it are ignored: the
    // type returns to NoShadow and the splits are dropped.
    EXPECT_EQ(caster.attachToLight(nullptr, casterType("CascadedShadowMap"), 4), PE_OK);
    EXPECT_EQ(caster.m_light, nullptr);
    EXPECT_EQ(sun.m_shadowCaster, nullptr);
    EXPECT_EQ(caster.m_splits.getCount(), 0u);
    EXPECT_EQ(caster.m_shadowCasterType, casterType("NoShadow"));
    EXPECT_EQ(caster.attachToLight(&other, casterType("CascadedShadowMap"), 1), PE_OK);

    // A light that has moved on to another caster keeps it when the old one detaches.
    PShadowCaster successor;
    // Written directly to the light, so the old caster still believes it is attached. Detaching
    // must clear the light's pointer only if it still names this caster; otherwise the successor
    // would be cut off.
    other.m_shadowCaster = &successor;
    EXPECT_EQ(caster.attachToLight(nullptr, nullptr, 0), PE_OK);
    EXPECT_EQ(other.m_shadowCaster, &successor);
}

// Setting the same count again keeps edited splits, while a new count rebuilds the whole array
// with default values.
TEST(ShadowCaster, SplitsAreReplacedOnlyWhenTheirCountChanges)
{
    PShadowCaster caster;
    caster.setSplitCount(2);
    caster.m_splits[1].m_farPlane = 7.0f;
    caster.m_splits[1].m_width = 256;
    caster.setSplitCount(2);
    EXPECT_EQ(caster.m_splits[1].m_farPlane, 7.0f);
    EXPECT_EQ(caster.m_splits[1].m_width, 256);
    caster.setSplitCount(3);
    ASSERT_EQ(caster.m_splits.getCount(), 3u);
    // Split 1 existed before the change, yet its 7 is replaced by the default 100 and its width of
    // 256 by 0. Nothing is carried over, so custom values must be set after the count.
    EXPECT_EQ(caster.m_splits[1].m_farPlane, 100.0f);
    EXPECT_EQ(caster.m_splits[1].m_width, 0);
    EXPECT_EQ(caster.m_splits[2].m_farPlane, 150.0f);
    caster.setSplitCount(0);
    EXPECT_EQ(caster.m_splits.getCount(), 0u);
}

// A loaded caster's splits live in its cluster's storage, which the caster never frees.
TEST(ShadowCaster, BorrowedSplitsAreLeftToTheirOwner)
{
    // The array is on the stack, so an attempt to free it would go wrong at once.
    PShadowSplit stored[2];
    stored[1].m_farPlane = 7.0f;
    PLight sun;
    sun.m_lightType = lightType(PLightType::BuiltIn::Directional);
    PShadowCaster caster;
    ASSERT_EQ(caster.m_splits.setBorrowedStorage(stored, 2), PE_OK);
    // The count already matches, so the borrowed array stays in use. Attaching with 2 splits below
    // takes the same path, which lets stored far planes survive.
    caster.setSplitCount(2);
    EXPECT_EQ(caster.m_splits.getElements(), stored);
    ASSERT_EQ(caster.attachToLight(&sun, casterType("CascadedShadowMap"), 2), PE_OK);
    EXPECT_EQ(caster.m_splits.getElements(), stored);
    // Detaching lets go of the array without clearing its elements, so the owner still finds 7 in
    // split 1.
    EXPECT_EQ(caster.attachToLight(nullptr, nullptr, 0), PE_OK);
    EXPECT_EQ(caster.m_splits.getCount(), 0u);
    EXPECT_EQ(stored[1].m_farPlane, 7.0f);
}

// ---- matrices

TEST(ShadowCaster, TheBiasMatrixMapsClipSpaceToTextureSpace)
{
    // The expected depth shift is -0.05 times the bias: a bias of 2 gives -0.1 and a bias of 0
    // gives none.
    const struct {
        float zbias, depthShift;
    } cases[] = {{0.00001f, -0.0000005f}, {0.0f, 0.0f}, {2.0f, -0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zbias);
        PShadowCaster caster;
        caster.m_zbias = c.zbias;
        Matrix4 bias;
        caster.getTextureBiasMatrix(bias);
        // getElem takes the column first, so this is the z part of the translation column.
        EXPECT_FLOAT_EQ(bias.getElem(3, 2), c.depthShift);
        // x maps to 0.5x + 0.5 and y to 0.5 - 0.5y, because texture rows run downwards: clip (-1,
        // 1) becomes (0, 0) and clip (1, -1) becomes (1, 1). Depth is shifted but not scaled, so
        // 0.25 with a bias of 2 becomes 0.15.
        const Vector4 topLeft = project(bias, Point3(-1.0f, 1.0f, 0.25f));
        EXPECT_EQ(topLeft.getX(), 0.0f);
        EXPECT_EQ(topLeft.getY(), 0.0f);
        EXPECT_FLOAT_EQ(topLeft.getZ(), 0.25f + c.depthShift);
        const Vector4 bottomRight = project(bias, Point3(1.0f, -1.0f, 0.0f));
        EXPECT_EQ(bottomRight.getX(), 1.0f);
        EXPECT_EQ(bottomRight.getY(), 1.0f);
    }
}

TEST(ShadowCaster, SplitTransformsComeFromProjectionAndViewOrAreSetAsGiven)
{
    PShadowCaster caster;
    caster.m_zbias = 1.0f;
    caster.setSplitCount(2);
    // The reference points into the split array, so the split count must not change while it is in
    // use.
    PShadowSplit& split = caster.m_splits[1];
    Matrix4 view;
    makeTranslationMatrix4(view, Vector3(1.0f, 2.0f, 3.0f));
    split.m_viewMatrix = view;
    split.m_projectionMatrix = Matrix4(Vector4(2.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 4.0f, 0.0f, 0.0f),
                                       Vector4(0.0f, 0.0f, 0.5f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    caster.updateSplitTransforms(1);
    caster.updateSplitTransforms(2); // no such split: nothing happens
    // The view is applied to a point first and the projection second, hence this order of the
    // product.
    expectMatrixNear(split.m_viewProjectionMatrix, split.m_projectionMatrix * view, 0.0f);
    // The view moves this point to the origin, which is the middle of clip space. It therefore
    // lands at texture (0.5, 0.5), and its depth of 0 becomes -0.05 through the bias of 1.
    const Vector4 texel = project(split.m_shadowTransform, Point3(-1.0f, -2.0f, -3.0f));
    EXPECT_FLOAT_EQ(texel.getX(), 0.5f);
    EXPECT_FLOAT_EQ(texel.getY(), 0.5f);
    EXPECT_NEAR(texel.getZ(), -0.05f, 1e-6f);
    // Updating split 1 must leave split 0 at its initial identity.
    expectMatrixNear(caster.m_splits[0].m_shadowTransform, Matrix4::identity(), 0.0f);

    Matrix4 placed;
    makeTranslationMatrix4(placed, Vector3(0.25f, 0.5f, 0.0f));
    caster.setShadowTransform(placed, 0);
    // Index 5 is past the two splits, and the call is ignored.
    caster.setShadowTransform(placed, 5);
    expectMatrixNear(caster.m_splits[0].m_shadowTransform, placed, 0.0f);
}

// ---- fitting splits to the camera

TEST(ShadowCasterUpdate, CastersWithoutALightOrWithUnfitSplitsAreNotUpdated)
{
    // The camera is valid, so the refusals below come from the caster's own state: no light, no
    // splits, or two splits on a spot light.
    const PViewRecord camera = perspectiveCamera(Vector3(0.0f, 0.0f, 0.0f));
    PShadowCaster unattached;
    unattached.setSplitCount(1);
    EXPECT_EQ(unattached.updateSplits(camera), PE_NOT_INITIALISED);

    SunFixture empty(1);
    empty.caster.setSplitCount(0);
    EXPECT_EQ(empty.caster.updateSplits(camera), PE_NOT_INITIALISED);

    PLight spot;
    spot.m_lightType = lightType(PLightType::BuiltIn::Spot);
    PShadowCaster twoSplits;
    ASSERT_EQ(twoSplits.attachToLight(&spot, casterType("PCFShadowMap"), 1), PE_OK);
    // Attaching gives a spot light one split whatever is asked for, so the unfit count has to be
    // set afterwards.
    twoSplits.setSplitCount(2);
    EXPECT_EQ(twoSplits.updateSplits(camera), PE_NOT_INITIALISED);
    // A refused update must not leave half-written results: the projection stays identity and the
    // near depth stays 0.
    expectMatrixNear(twoSplits.m_splits[0].m_projectionMatrix, Matrix4::identity(), 0.0f);
    EXPECT_EQ(twoSplits.m_splits[0].m_nearDepth, 0.0f);
}

TEST(ShadowCasterUpdate, CascadesAreNestedBoxesAroundTheViewFacingTheSun)
{
    SunFixture sun(4);
    // The position is away from the origin so that a fit ignoring the camera's world matrix would
    // fail.
    const PViewRecord camera = perspectiveCamera(Vector3(10.0f, -20.0f, 3.0f));
    ASSERT_EQ(sun.caster.updateSplits(camera), PE_OK);
    const Vector3 direction = normalize(Vector3(1.0f, 0.5f, 2.0f));
    const Matrix4 cameraWorld = camera.m_worldMatrix.toMatrix4();
    float previousRadius = 0.0f;
    // The near corner is the same for all four cascades and only the far plane grows, so each box
    // covers the view from the near plane outwards, not just a slice of it.
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PShadowSplit& split = sun.caster.m_splits[i];
        const float far = 50.0f * float(i + 1);
        // Corners (-C n, -D n, -n) and (C f, D f, -f) with C = 2, D = 1: centre and radius.
        const Point3 nearCorner = cameraWorld * Point3(-1.0f, -0.5f, -0.5f);
        const Point3 farCorner = cameraWorld * Point3(2.0f * far, far, -far);
        const Point3 centre = nearCorner + (farCorner - nearCorner) * 0.5f;
        // The factor applies to the whole diagonal, so the box is about 1.4 times wider than the
        // half diagonal needs. For the first split the diagonal is about 123.3, which gives a
        // radius near 87.2 and a scale of 1/87.2.
        const float radius = 0.707f * length(farCorner - nearCorner);
        EXPECT_FLOAT_EQ(split.m_projectionMatrix.getElem(0, 0), 1.0f / radius);
        EXPECT_FLOAT_EQ(split.m_projectionMatrix.getElem(1, 1), 1.0f / radius);
        EXPECT_GT(radius, previousRadius);
        previousRadius = radius;
        // The centre of the view is the centre of the map, 512 units from the light's eye.
        const Vector4 atCentre = project(split.m_viewProjectionMatrix, centre);
        // One texel of a 1024-texel map is 2/1024 = 1/512 in clip units. The tolerance is that
        // wide because snapping to the texel grid may move the centre.
        EXPECT_NEAR(atCentre.getX(), 0.0f, 1.0f / 512.0f);
        EXPECT_NEAR(atCentre.getY(), 0.0f, 1.0f / 512.0f);
        // Depth runs from -1024 to 1024 along the light's view, so 512 units ahead gives (512 +
        // 1024) / 2048 = 0.75. The negative near depth keeps casters behind the eye inside the
        // map.
        EXPECT_NEAR(atCentre.getZ(), 0.5f + 512.0f / 2048.0f, 1e-5f);
        const Vector3 eyeToCentre = Vector3(project(split.m_viewMatrix, centre).getXYZ());
        EXPECT_NEAR(eyeToCentre.getZ(), -512.0f, 1e-3f);
        // Moving towards the sun brings a point nearer the light: a smaller depth.
        const Vector4 sunward = project(split.m_viewProjectionMatrix, centre + direction * 100.0f);
        EXPECT_NEAR(sunward.getX(), atCentre.getX(), 1e-4f);
        EXPECT_NEAR(sunward.getY(), atCentre.getY(), 1e-4f);
        EXPECT_NEAR(sunward.getZ(), atCentre.getZ() - 100.0f / 2048.0f, 1e-5f);
        // The world origin sits on a texel corner of the 1024-texel map.
        const Vector4 origin = project(split.m_viewProjectionMatrix, Point3(0.0f, 0.0f, 0.0f));
        // Multiplying by 512 turns clip units into texels, so a whole number means the point lies
        // on the grid. Tying the grid to a fixed world point keeps shadow edges from crawling when
        // the camera moves.
        EXPECT_NEAR(origin.getX() * 512.0f, std::round(origin.getX() * 512.0f), 2e-3f);
        EXPECT_NEAR(origin.getY() * 512.0f, std::round(origin.getY() * 512.0f), 2e-3f);
        Matrix4 bias;
        sun.caster.getTextureBiasMatrix(bias);
        expectMatrixNear(split.m_shadowTransform, bias * split.m_viewProjectionMatrix, 0.0f);
        EXPECT_EQ(split.m_nearDepth, -1024.0f);
        EXPECT_EQ(split.m_farDepth, 1024.0f);
    }
}

TEST(ShadowCasterUpdate, CascadesMoveInWholeTexelsAsTheCameraMoves)
{
    SunFixture sun(1);
    const Vector3 direction = normalize(Vector3(1.0f, 0.5f, 2.0f));
    ASSERT_EQ(sun.caster.updateSplits(perspectiveCamera(Vector3(3.0f, 4.0f, 2.0f))), PE_OK);
    // A copy is needed here, because later updates overwrite the split it was taken from.
    const Matrix4 first = sun.caster.m_splits[0].m_viewProjectionMatrix;
    const float texel = 1.0f / 512.0f;
    // Along the light direction only the depth row follows; sideways the x and y rows move by whole
    // texels (in clip units) or not at all.
    const Vector3 moves[] = {direction * 7.0f, Vector3(0.01f, 0.0f, 0.0f), Vector3(3.7f, -1.3f, 0.4f)};
    for (const Vector3& move : moves) {
        SCOPED_TRACE(testing::Message() << move.getX() << " " << move.getY() << " " << move.getZ());
        ASSERT_EQ(sun.caster.updateSplits(perspectiveCamera(Vector3(3.0f, 4.0f, 2.0f) + move)), PE_OK);
        const Matrix4& moved = sun.caster.m_splits[0].m_viewProjectionMatrix;
        // The scale and rotation columns must not change when the camera only moves: the radius
        // depends on the distance between the corners, which a translation leaves alone.
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(moved.getElem(col, row), first.getElem(col, row), 1e-6f);
            // Column 3 holds the translation. Divided by the size of a texel, its change must be a
            // whole number of steps, within a hundredth of a texel.
            const float steps = (moved.getElem(3, row) - first.getElem(3, row)) / texel;
            EXPECT_NEAR(steps, std::round(steps), 1e-2f) << "row " << row;
        }
    }
    ASSERT_EQ(sun.caster.updateSplits(perspectiveCamera(Vector3(3.0f, 4.0f, 2.0f) + direction * 7.0f)), PE_OK);
    const Matrix4& alongLight = sun.caster.m_splits[0].m_viewProjectionMatrix;
    EXPECT_NEAR(alongLight.getElem(3, 0), first.getElem(3, 0), 1e-5f);
    EXPECT_NEAR(alongLight.getElem(3, 1), first.getElem(3, 1), 1e-5f);
    // The camera moved 7 units towards the sun and took the light's eye along, so fixed points are
    // now 7 units deeper: 7/2048 more depth, with x and y unchanged.
    EXPECT_NEAR(alongLight.getElem(3, 2), first.getElem(3, 2) + 7.0f / 2048.0f, 1e-5f);
    // At this radius a texel covers about 0.17 world units. A move of 0.01 crosses no texel
    // boundary from this start, so the matrix stays as it was, and the depth change is far below
    // the tolerance.
    ASSERT_EQ(sun.caster.updateSplits(perspectiveCamera(Vector3(3.0f, 4.0f, 2.0f) + moves[1])), PE_OK);
    expectMatrixNear(sun.caster.m_splits[0].m_viewProjectionMatrix, first, 1e-5f);
}

// The last element of the projection matrix decides the shape: from 0.01 up the camera is fitted
// as a box, below that as a frustum.
TEST(ShadowCasterUpdate, AnOrthographicCameraFitsItsBoxNotAFrustum)
{
    const struct {
        float w;
        bool orthographic;
    } cases[] = {{1.0f, true}, {0.01f, true}, {0.009f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        SunFixture sun(2);
        PViewRecord camera;
        camera.m_projectionMatrix = Matrix4(Vector4(0.25f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 0.5f, 0.0f, 0.0f),
                                            Vector4(0.0f, 0.0f, -0.01f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, c.w));
        camera.m_nearPlane = 1.0f;
        ASSERT_EQ(sun.caster.updateSplits(camera), PE_OK);
        const float far = 100.0f;
        // Corners (-C, -D, -n) to (C, D, -f), or (-C n, -D n, -n) to (C f, D f, -f), with C = 4, D = 2.
        const Vector3 span = c.orthographic ? Vector3(8.0f, 4.0f, far - 1.0f)
                                            : Vector3(4.0f * far + 4.0f, 2.0f * far + 2.0f, far - 1.0f);
        // Split 1 reaches to 100. The box spans 8 by 4 by 99, a radius of about 70.3; the frustum
        // spans 404 by 202 by 99, about 326.9. Taking the wrong branch cannot pass unnoticed.
        EXPECT_FLOAT_EQ(sun.caster.m_splits[1].m_projectionMatrix.getElem(0, 0), 1.0f / (0.707f * length(span)));
    }
}

TEST(ShadowCasterUpdate, ASunStraightOverheadStillGivesASquareMap)
{
    // Straight up, almost straight up and straight down. Along this axis an up vector of Z would
    // be parallel to the view direction and its cross product would vanish, so another up axis has
    // to take over.
    const Vector3 directions[] = {Vector3(0.0f, 0.0f, 1.0f), normalize(Vector3(0.0005f, 0.0f, 1.0f)),
                                  normalize(Vector3(0.0f, 0.0f, -1.0f))};
    for (const Vector3& direction : directions) {
        SCOPED_TRACE(direction.getX());
        SunFixture sun(2, direction);
        ASSERT_EQ(sun.caster.updateSplits(perspectiveCamera(Vector3(1.0f, 2.0f, 30.0f))), PE_OK);
        for (const PShadowSplit& split : {sun.caster.m_splits[0], sun.caster.m_splits[1]}) {
            EXPECT_TRUE(allFinite(split.m_viewMatrix));
            EXPECT_TRUE(allFinite(split.m_shadowTransform));
        }
        // Map x follows world x, map y world y (up +Y) for a sun overhead.
        const Matrix4& view = sun.caster.m_splits[0].m_viewMatrix;
        // Absolute values are compared since an axis may point either way, as between a sun above
        // and one below. The tolerance of 1e-3 also covers the slight tilt of 0.0005.
        EXPECT_NEAR(std::fabs(view.getElem(0, 0)), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(view.getElem(1, 1)), 1.0f, 1e-3f);
    }
}

// The light stands at (5, 6, 7) and shines down -Z, so distance from it is 7 - z. The expected
// values below follow from its cone and depth range, not from the camera.
TEST(ShadowCasterUpdate, ASpotSplitIsTheConesPerspective)
{
    PWorldMatrix placement = facing(Point3(5.0f, 6.0f, 7.0f), Vector3(0.0f, 0.0f, 1.0f));
    PLight spot;
    spot.m_lightType = lightType(PLightType::BuiltIn::Spot);
    spot.setLocalToWorldMatrix(&placement);
    // The angle is measured from the axis to the edge of the cone, in radians: 2 units away the
    // edge lies 2 tan(0.5), about 1.09, to the side.
    spot.setOuterConeAngle(0.5f);
    PShadowCaster caster;
    ASSERT_EQ(caster.attachToLight(&spot, casterType("PCFShadowMap"), 1), PE_OK);
    ASSERT_EQ(caster.updateSplits(perspectiveCamera(Vector3(0.0f, 0.0f, 0.0f))), PE_OK);
    const PShadowSplit& split = caster.m_splits[0];
    // A near depth of 0 casts no shadow: the culling cameras' 0.1 stands in.
    EXPECT_EQ(split.m_nearDepth, 0.1f);
    EXPECT_EQ(split.m_farDepth, 10.0f);
    // The first point is 0.1 away, at the near plane, and has depth 0; the second is 10 away, at
    // the far plane, and has depth 1. For the edge point, 2 away, the formula gives (10 / 9.9) *
    // 0.95, about 0.96.
    const struct {
        Point3 point;
        float u, v, depth;
    } cases[] = {
        {Point3(5.0f, 6.0f, 6.9f), 0.5f, 0.5f, 0.0f},
        {Point3(5.0f, 6.0f, -3.0f), 0.5f, 0.5f, 1.0f},
        // On the cone's edge, 2 units down: the map's edge.
        {Point3(5.0f, 6.0f, 5.0f) + Vector3(placement.getMatrix4().getCol(0).getXYZ()) * (2.0f * std::tan(0.5f)),
         1.0f, 0.5f, (10.0f / 9.9f) * (1.0f - 0.1f / 2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const Vector4 texel = project(split.m_shadowTransform, c.point);
        EXPECT_NEAR(texel.getX() / texel.getW(), c.u, 1e-5f);
        EXPECT_NEAR(texel.getY() / texel.getW(), c.v, 1e-5f);
        // The bias is multiplied by w in the matrix and divided out again here, so after the
        // divide the shift is the same at any distance.
        EXPECT_NEAR(texel.getZ() / texel.getW(), c.depth - 0.05f * caster.m_zbias, 1e-5f);
    }
    expectMatrixNear(split.m_viewProjectionMatrix, split.m_projectionMatrix * split.m_viewMatrix, 0.0f);
}

TEST(ShadowCasterUpdate, APointLightOnlyResetsItsView)
{
    PLight point;
    PShadowCaster caster;
    // The link is set by hand because attachToLight refuses the shadow map techniques tried on a
    // point light above.
    caster.m_light = &point;
    caster.setSplitCount(1);
    Matrix4 moved;
    makeTranslationMatrix4(moved, Vector3(1.0f, 2.0f, 3.0f));
    caster.m_splits[0].m_viewMatrix = moved;
    caster.m_splits[0].m_projectionMatrix = moved;
    ASSERT_EQ(caster.updateSplits(perspectiveCamera(Vector3(0.0f, 0.0f, 0.0f))), PE_OK);
    expectMatrixNear(caster.m_splits[0].m_viewMatrix, Matrix4::identity(), 0.0f);
    // The projection keeps the value given, and the shadow transform stays identity, which shows
    // that the transforms are not rebuilt from the new view. Only the view is reset.
    expectMatrixNear(caster.m_splits[0].m_projectionMatrix, moved, 0.0f);
    expectMatrixNear(caster.m_splits[0].m_shadowTransform, Matrix4::identity(), 0.0f);
}

TEST(ShadowCasterTypes, TypesAreFoundByExactNameAndByIndex)
{
    // The order of the names is the index order that fromIndex must follow, so moving a type to
    // another index breaks this test.
    const char* const names[] = {"NoShadow", "PCFShadowMap", "CascadedShadowMap", "CombinedCascadedShadowMap"};
    for (uint32_t index = 0; index < 4; ++index)
        EXPECT_EQ(PShadowCasterType::fromIndex(index), PShadowCasterType::findByName(names[index]));
    EXPECT_EQ(PShadowCasterType::fromIndex(31), nullptr);
    EXPECT_EQ(PShadowCasterType::fromIndex(32), nullptr);
    // The lookup respects case; a name in the wrong case gives null, not the nearest match.
    EXPECT_EQ(PShadowCasterType::findByName("pcfshadowmap"), nullptr);
}

} // namespace ShadowCasterTests
