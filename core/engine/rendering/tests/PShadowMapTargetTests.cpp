/*
 * Checks how a pool's list of render targets is shared out among the splits of shadow casters:
 * whole targets in turn, one target tiled by a combined cascade, or the first target quartered as
 * an atlas for spot lights. The fixture owns the textures, targets, lights and casters and lends
 * the pool an array of target pointers. Assigning writes a target, a rectangle and matrices into
 * the splits, and the tests read these back. Many splits that got a target also have one probe
 * point sent through their drawing matrix and their lookup matrix, which must agree on the texel.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

struct Viewport {
    int32_t x, y, width, height;
    bool operator==(const Viewport&) const = default;
};

Viewport viewportOf(const PShadowSplit& split)
{
    return {split.m_x, split.m_y, split.m_width, split.m_height};
}

// A point every split of the fixture's casters sees: its texel is where the split draws it and where
// shaders look it up.
const Point3 kProbe(2.0f, -3.0f, 0.5f);

struct Texel {
    int32_t x, y;
    bool operator==(const Texel&) const = default;
};

// The texel of the target, rows from the top, that the split draws the point into: clip space through
// the split's viewport, whose rows count from the bottom of the target.
Texel drawnTexel(const PShadowSplit& split, const Point3& point, uint32_t targetHeight)
{
    // Dividing by w gives -1 to 1, which becomes 0 to 1 across the split. For a split at y 256,
    // 256 high, in a target 512 high, v = 0.5 gives row 256 + 128 = 384 from the bottom, so row
    // 512 - 384 = 128 from the top.
    const Vector4 clip = split.m_viewProjectionMatrix * Vector4(Vector3(point), 1.0f);
    const float u = (clip.getX() / clip.getW() + 1.0f) * 0.5f;
    const float v = (clip.getY() / clip.getW() + 1.0f) * 0.5f;
    const float rowFromBottom = static_cast<float>(split.m_y) + v * static_cast<float>(split.m_height);
    return {static_cast<int32_t>(std::floor(static_cast<float>(split.m_x) + u * static_cast<float>(split.m_width))),
            static_cast<int32_t>(std::floor(static_cast<float>(targetHeight) - rowFromBottom))};
}

// The texel a shader reads for the point through the split's shadow transform.
Texel lookedUpTexel(const PShadowSplit& split, const Point3& point, uint32_t width, uint32_t height)
{
    // The shadow transform gives coordinates over the whole target, not over the split, so the
    // full width and height are applied and the split's offset must already be in the matrix.
    const Vector4 texture = split.m_shadowTransform * Vector4(Vector3(point), 1.0f);
    return {static_cast<int32_t>(std::floor(texture.getX() / texture.getW() * static_cast<float>(width))),
            static_cast<int32_t>(std::floor(texture.getY() / texture.getW() * static_cast<float>(height)))};
}

// The probe is drawn and looked up at the same texel, inside the split's own rectangle.
void expectLookupInOwnTile(const PShadowSplit& split, uint32_t width, uint32_t height)
{
    const Texel drawn = drawnTexel(split, kProbe, height);
    const Texel lookedUp = lookedUpTexel(split, kProbe, width, height);
    // The two paths round differently, so floor may land on either side of a texel edge; one texel
    // of difference is allowed.
    EXPECT_NEAR(lookedUp.x, drawn.x, 1);
    EXPECT_NEAR(lookedUp.y, drawn.y, 1);
    // Split rectangles count rows from the bottom and lookups from the top, so the tile is
    // flipped: y 256 with height 256 in a target 512 high starts at row 0. There is no tolerance
    // here, since a lookup outside the tile could read another split's depths.
    const int32_t top = static_cast<int32_t>(height) - split.m_y - split.m_height;
    EXPECT_GE(lookedUp.x, split.m_x);
    EXPECT_LT(lookedUp.x, split.m_x + split.m_width);
    EXPECT_GE(lookedUp.y, top);
    EXPECT_LT(lookedUp.y, top + split.m_height);
}

bool isIdentity(const Matrix4& m)
{
    // The diagonal of a 4x4 matrix sits at indices 0, 5, 10 and 15. A new split's matrix is the
    // identity, so the tests take this as the sign that a split was not updated.
    for (int i = 0; i < 16; ++i)
        if (m.m_elements[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// A camera 10 units above the probe's plane looking down, 90 degrees wide.
PViewRecord overheadCamera()
{
    PViewRecord camera;
    // Built from columns: for a point at distance d, clip w is d and clip z is d - 0.1, so depth
    // runs from 0 at the near plane towards 1 without a far plane. The 0.1 has to match
    // m_nearPlane. The probe, 9.5 units below the camera, lands at x 2 / 9.5, about 0.21, well
    // inside the view.
    camera.m_projectionMatrix = Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, -1, -1),
                                        Vector4(0, 0, -0.1f, 0));
    Matrix4 world;
    camera.m_worldMatrix = PMatrix4x3(makeTranslationMatrix4(world, Vector3(0, 0, 10)));
    camera.m_hasWorldMatrix = true;
    camera.m_nearPlane = 0.1f;
    return camera;
}

class ShadowMapTargetTest : public RenderingClassTest {
protected:
    PRenderTarget* addTarget(uint32_t width, uint32_t height)
    {
        auto& texture = m_textures.emplace_back(std::make_unique<PTexture2D>());
        texture->m_width = width;
        texture->m_height = height;
        return adopt(std::make_unique<PRenderTarget>(*texture));
    }
    PRenderTarget* adopt(std::unique_ptr<PRenderTarget> target)
    {
        m_targets.push_back(std::move(target));
        m_entries.push_back(m_targets.back().get());
        // The pool works on borrowed storage and push_back may move the array, so it is lent again
        // after each addition. A test that changes m_entries directly relies on a later adopt or
        // addTarget call to pass the change on.
        EXPECT_EQ(m_pool.m_shadowMapTargets.setBorrowedStorage(m_entries.data(), static_cast<int32_t>(m_entries.size())),
                  PE_OK);
        return m_targets.back().get();
    }

    // A light above the probe: a spot light 20 units up pointing down at it, a sun shining down at a
    // slant; any other type where the spot light would be.
    PLight& addLight(PLightType::BuiltIn lightType)
    {
        // The up vector must not lie along the viewing direction, so the light looking straight
        // down uses Y while the slanted sun can use Z.
        Matrix4 placement;
        if (lightType == PLightType::BuiltIn::Directional)
            makeLookAtMatrix4(placement, Point3(3, 1, 10), Point3(0, 0, 0), Vector3(0, 0, 1));
        else
            makeLookAtMatrix4(placement, kProbe + Vector3(0, 0, 20), kProbe, Vector3(0, 1, 0));
        PLight& light = m_lights.emplace_back();
        light.m_lightType = &PLightType::getBuiltIn(lightType);
        light.setLocalToWorldMatrix(&m_placements.emplace_back(placement));
        return light;
    }
    PShadowCaster& addCaster(PLightType::BuiltIn lightType, const char* casterType, uint32_t splits)
    {
        return attach(m_casters.emplace_back(), addLight(lightType), casterType, splits);
    }
    // Set by hand rather than attached: the pool also meets pairs that attaching refuses.
    static PShadowCaster& attach(PShadowCaster& caster, PLight& light, const char* casterType, uint32_t splits)
    {
        caster.m_light = &light;
        caster.m_shadowCasterType = PShadowCasterType::findByName(casterType);
        caster.setSplitCount(splits);
        return caster;
    }

    std::vector<std::unique_ptr<PTexture2D>> m_textures;
    std::vector<std::unique_ptr<PRenderTarget>> m_targets;
    std::vector<PRenderTarget*> m_entries;
    // Deques, because lights are given pointers to placements and casters point at lights, and
    // tests hold references to casters while adding more.
    std::deque<PWorldMatrix> m_placements;
    std::deque<PLight> m_lights;
    std::deque<PShadowCaster> m_casters;
    PShadowRenderer m_pool;
    const PViewRecord m_camera = overheadCamera();
};

TEST_F(ShadowMapTargetTest, EachSplitTakesTheNextWholeTargetUntilThePoolRunsOut)
{
    const std::array targets = {addTarget(512, 512), addTarget(1024, 256), addTarget(128, 128)};
    std::array<PShadowCaster*, 4> spots{};
    for (PShadowCaster*& spot : spots) {
        spot = &addCaster(PLightType::BuiltIn::Spot, "PCFShadowMap", 1);
        spot->m_splits[0].m_depthRenderTarget = targets[0]; // last frame's
    }
    for (int frame = 0; frame < 2; ++frame) {
        m_pool.reset();
        for (PShadowCaster* spot : spots)
            m_pool.assign(*spot, m_camera);
        // The index stops at the number of targets, although a fourth caster asked.
        EXPECT_EQ(m_pool.m_nextFreeIndex, 3u);
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(spots[i]->m_splits[0].m_depthRenderTarget, targets[i]) << frame;
        // This caster started out with a target, so null shows that assigning clears the split and
        // does not just skip the caster once the pool is used up.
        EXPECT_EQ(spots[3]->m_splits[0].m_depthRenderTarget, nullptr) << frame;
    }
    EXPECT_EQ(viewportOf(spots[1]->m_splits[0]), (Viewport{0, 0, 1024, 256}));
    // Whole targets keep the update's shadow transform.
    const uint32_t sizes[][2] = {{512, 512}, {1024, 256}, {128, 128}};
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        expectLookupInOwnTile(spots[i]->m_splits[0], sizes[i][0], sizes[i][1]);
    }

    // Without a reset the next frame finds the pool used up.
    m_pool.assign(*spots[0], m_camera);
    EXPECT_EQ(spots[0]->m_splits[0].m_depthRenderTarget, nullptr);

    // A cascade that is not combined takes one target per split, as far as they go.
    m_pool.reset();
    PShadowCaster& cascade = addCaster(PLightType::BuiltIn::Directional, "CascadedShadowMap", 4);
    m_pool.assign(*spots[0], m_camera);
    m_pool.assign(cascade, m_camera);
    EXPECT_EQ(cascade.m_splits[0].m_depthRenderTarget, targets[1]);
    EXPECT_EQ(cascade.m_splits[1].m_depthRenderTarget, targets[2]);
    EXPECT_EQ(cascade.m_splits[2].m_depthRenderTarget, nullptr);
    EXPECT_EQ(cascade.m_splits[3].m_depthRenderTarget, nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(isIdentity(cascade.m_splits[i].m_viewProjectionMatrix));
        expectLookupInOwnTile(cascade.m_splits[i], i == 0 ? 1024 : 128, i == 0 ? 256 : 128);
    }
}

TEST_F(ShadowMapTargetTest, ACombinedCascadeTilesOneTargetWithItsSplits)
{
    // Tiles are square and fill a row from the left before the next row starts above it, y
    // counting from the bottom. Five splits in 2048 x 1024 get tiles of 512: four fill the first
    // row, the fifth sits at 0, 512. With three splits the fourth tile of 2048 x 2048 stays
    // unused.
    const struct {
        uint32_t splits, width, height;
        std::vector<Viewport> tiles;
    } cases[] = {
        {1, 2048, 2048, {{0, 0, 2048, 2048}}},
        {2, 2048, 1024, {{0, 0, 1024, 1024}, {1024, 0, 1024, 1024}}},
        {3, 2048, 2048, {{0, 0, 1024, 1024}, {1024, 0, 1024, 1024}, {0, 1024, 1024, 1024}}},
        {4, 2048, 2048, {{0, 0, 1024, 1024}, {1024, 0, 1024, 1024}, {0, 1024, 1024, 1024}, {1024, 1024, 1024, 1024}}},
        {5, 2048, 1024, {{0, 0, 512, 512}, {512, 0, 512, 512}, {1024, 0, 512, 512}, {1536, 0, 512, 512},
                         {0, 512, 512, 512}}},
    };
    for (const auto& c : cases) {
        m_entries.clear();
        PRenderTarget* target = addTarget(c.width, c.height);
        // A second target is there to be taken, so an index of 1 shows that all the splits
        // together used up just one.
        addTarget(64, 64);
        m_pool.reset();
        PShadowCaster& sun = addCaster(PLightType::BuiltIn::Directional, "CombinedCascadedShadowMap", c.splits);
        m_pool.assign(sun, m_camera);
        EXPECT_EQ(m_pool.m_nextFreeIndex, 1u) << c.splits;
        for (uint32_t i = 0; i < c.splits; ++i) {
            const PShadowSplit& split = sun.m_splits[i];
            EXPECT_EQ(split.m_depthRenderTarget, target) << c.splits << " " << i;
            EXPECT_EQ(viewportOf(split), c.tiles[i]) << c.splits << " " << i;
            SCOPED_TRACE(testing::Message() << c.splits << " splits, split " << i);
            expectLookupInOwnTile(split, c.width, c.height);
        }
    }
}

TEST_F(ShadowMapTargetTest, OnlySpotAndDirectionalLightsWithUsableTargetsGetOne)
{
    auto cubeTexture = std::make_unique<PTextureCubeMap>();
    adopt(std::make_unique<PRenderTarget>(*cubeTexture));
    m_entries.push_back(nullptr);
    PRenderTarget* const plain = addTarget(256, 256);

    // indexAfter is how far the index moves: 0 for lights that do not ask for a target, 1 for
    // those that use up an entry without getting one. The combined cascade moves by 1 for its
    // three splits, as it asks just once.
    const struct {
        PLightType::BuiltIn light;
        const char* type;
        uint32_t splits;
        uint32_t indexAfter;
    } cases[] = {
        {PLightType::BuiltIn::Point, "PCFShadowMap", 1, 0},
        {PLightType::BuiltIn::Point, "CombinedCascadedShadowMap", 2, 0},
        {PLightType::BuiltIn::Ambient, "CascadedShadowMap", 1, 0},
        // The cube target and the null entry are used up without giving anything.
        {PLightType::BuiltIn::Spot, "PCFShadowMap", 1, 1},
        {PLightType::BuiltIn::Directional, "CombinedCascadedShadowMap", 3, 1},
    };
    for (const auto& c : cases) {
        // Starting at 0 meets the cube target and starting at 1 the null entry. The usable target
        // at index 2 is not tried in their place: the index goes from 1 to 2 and the split gets
        // nothing.
        for (uint32_t start : {0u, 1u}) {
            m_pool.m_nextFreeIndex = start;
            PShadowCaster& caster = addCaster(c.light, c.type, c.splits);
            // A target left from before, so the null checked below has to be written even for the
            // point and ambient lights.
            for (uint32_t i = 0; i < c.splits; ++i)
                caster.m_splits[i].m_depthRenderTarget = plain;
            m_pool.assign(caster, m_camera);
            EXPECT_EQ(m_pool.m_nextFreeIndex, start + c.indexAfter) << c.type;
            for (uint32_t i = 0; i < c.splits; ++i)
                EXPECT_EQ(caster.m_splits[i].m_depthRenderTarget, nullptr) << c.type << " " << start;
        }
    }

    // A caster without a light is not touched.
    PShadowCaster idle;
    idle.setSplitCount(1);
    idle.m_splits[0].m_depthRenderTarget = plain;
    m_pool.reset();
    m_pool.assign(idle, m_camera);
    EXPECT_EQ(idle.m_splits[0].m_depthRenderTarget, plain);
    EXPECT_TRUE(isIdentity(idle.m_splits[0].m_viewProjectionMatrix));
    EXPECT_EQ(m_pool.m_nextFreeIndex, 0u);
}

TEST_F(ShadowMapTargetTest, TheSpotLightAtlasGivesFourSpotLightsAQuarterEach)
{
    PRenderTarget* const atlas = addTarget(1024, 512);
    std::vector<PShadowCaster*> casters;
    for (int i = 0; i < 5; ++i)
        casters.push_back(&addCaster(PLightType::BuiltIn::Spot, "PCFShadowMap", 1));
    // The order after both inserts is spot, directional, spot, unlit, spot, spot, spot, null, so
    // the spot lights stand at 0, 2, 4, 5 and 6.
    casters.insert(casters.begin() + 1, &addCaster(PLightType::BuiltIn::Directional, "CascadedShadowMap", 1));
    PShadowCaster& unlit = m_casters.emplace_back();
    unlit.setSplitCount(1);
    casters.insert(casters.begin() + 3, &unlit);
    casters.push_back(nullptr);
    for (PShadowCaster* caster : casters)
        if (caster)
            caster->m_splits[0].m_depthRenderTarget = atlas;

    ASSERT_EQ(m_pool.assignSpotLightAtlas(casters.data(), static_cast<uint32_t>(casters.size()), m_camera), PE_OK);
    // Half of 1024 x 512 each way is 512 x 256. Quarters go to spot lights in list order, left to
    // right from the bottom row; entries that are not spot lights do not use one up.
    const std::array<Viewport, 4> quarters = {
        Viewport{0, 0, 512, 256}, Viewport{512, 0, 512, 256}, Viewport{0, 256, 512, 256}, Viewport{512, 256, 512, 256}};
    const std::array<size_t, 4> spots = {0, 2, 4, 5};
    for (size_t k = 0; k < spots.size(); ++k) {
        const PShadowSplit& split = casters[spots[k]]->m_splits[0];
        EXPECT_EQ(split.m_depthRenderTarget, atlas) << k;
        EXPECT_EQ(viewportOf(split), quarters[k]) << k;
        SCOPED_TRACE(k);
        expectLookupInOwnTile(split, 1024, 512);
    }
    // The directional light, the caster without a light and the fifth spot light get none.
    for (size_t i : {1u, 3u, 6u})
        EXPECT_EQ(casters[i]->m_splits[0].m_depthRenderTarget, nullptr) << i;
    // Only the placed spot lights were brought up to date.
    for (size_t i = 0; i < casters.size() - 1; ++i)
        EXPECT_EQ(isIdentity(casters[i]->m_splits[0].m_viewProjectionMatrix), i != 0 && i != 2 && i != 4 && i != 5) << i;
    // The atlas does not move the index used for handing out whole targets. It also clears the
    // caster without a light, whereas assign leaves such a caster as it is.
    EXPECT_EQ(m_pool.m_nextFreeIndex, 0u);

    // A null list is an error only if the count says there is something in it.
    EXPECT_EQ(m_pool.assignSpotLightAtlas(nullptr, 1, m_camera), PE_NULL_POINTER);
    EXPECT_EQ(m_pool.assignSpotLightAtlas(nullptr, 0, m_camera), PE_OK);
}

TEST_F(ShadowMapTargetTest, TheAtlasNeedsAFirstTargetOverA2DTexture)
{
    PShadowCaster& spot = addCaster(PLightType::BuiltIn::Spot, "PCFShadowMap", 1);
    PShadowCaster* casters[] = {&spot};
    PRenderTarget* const stale = addTarget(64, 64);
    m_pool.m_shadowMapTargets.destroy();
    spot.m_splits[0].m_depthRenderTarget = stale;
    // With an empty list the call fails before it changes the casters, so the stale target stays.
    EXPECT_EQ(m_pool.assignSpotLightAtlas(casters, 1, m_camera), PE_NOT_INITIALISED);
    EXPECT_EQ(spot.m_splits[0].m_depthRenderTarget, stale);

    PTexture3D volume;
    m_entries.clear();
    adopt(std::make_unique<PRenderTarget>(volume));
    addTarget(64, 64);
    EXPECT_EQ(m_pool.assignSpotLightAtlas(casters, 1, m_camera), PE_NOT_INITIALISED);
    // Here a first target exists, over a 3D texture: the caster's target is cleared although the
    // call fails, its matrices are not updated, and the 2D target in second place is not tried.
    EXPECT_EQ(spot.m_splits[0].m_depthRenderTarget, nullptr);
    EXPECT_TRUE(isIdentity(spot.m_splits[0].m_viewProjectionMatrix));
}

TEST_F(ShadowMapTargetTest, ClustersAndWorldsRunOneIndexOverTheirCasters)
{
    const std::array targets = {addTarget(256, 256), addTarget(256, 256), addTarget(256, 256)};
    const PClassDescriptor& descriptor = getClassDescriptorFor<PShadowCaster>();
    PLight& spot = addLight(PLightType::BuiltIn::Spot);

    PCluster first;
    PCluster second;
    auto* firstCasters = static_cast<PShadowCaster*>(first.create(2, descriptor));
    auto* secondCasters = static_cast<PShadowCaster*>(second.create(2, descriptor));
    ASSERT_NE(firstCasters, nullptr);
    ASSERT_NE(secondCasters, nullptr);
    for (PShadowCaster* casters : {firstCasters, secondCasters})
        for (int i = 0; i < 2; ++i)
            attach(casters[i], spot, "PCFShadowMap", 1);

    // A value that must survive: the free function counts from 0 on its own and leaves the pool's
    // index at 2.
    m_pool.m_nextFreeIndex = 2;
    assignShadowMapTargetsForCluster(second, m_camera, m_pool);
    EXPECT_EQ(secondCasters[0].m_splits[0].m_depthRenderTarget, targets[0]);
    EXPECT_EQ(secondCasters[1].m_splits[0].m_depthRenderTarget, targets[1]);
    EXPECT_EQ(m_pool.m_nextFreeIndex, 2u);
    // The pool's own update goes on from its index.
    m_pool.m_nextFreeIndex = 1;
    m_pool.updateShadowCastersInCluster(second, m_camera);
    EXPECT_EQ(secondCasters[0].m_splits[0].m_depthRenderTarget, targets[1]);
    EXPECT_EQ(secondCasters[1].m_splits[0].m_depthRenderTarget, targets[2]);
    EXPECT_EQ(m_pool.m_nextFreeIndex, 3u);

    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    world.addCluster(first);
    world.addCluster(second);
    // Free functions start from 0 and leave the pool's index; a frame's preparation starts the pool over.
    const std::function<void()> layouts[] = {
        [&] { assignShadowMapTargetsForWorld(world, m_camera, m_pool); },
        [&] { m_pool.prepareShadowSplits(world, m_camera); },
    };
    for (const auto& layOut : layouts) {
        m_pool.m_nextFreeIndex = 2;
        for (const PShadowCaster* casters : {firstCasters, secondCasters})
            for (int i = 0; i < 2; ++i)
                casters[i].m_splits[0].m_depthRenderTarget = nullptr;
        layOut();
        std::vector<PRenderTarget*> taken;
        // Targets are compared in the order the world visits the casters, so the test does not
        // depend on which cluster comes first. Four casters share three targets, and the last one
        // visited gets none.
        for (PWorld::ObjectIterator it(world, descriptor); it.getObject(); it.next())
            taken.push_back(
                static_cast<PShadowCaster*>(static_cast<PBase*>(it.getObject()))->m_splits[0].m_depthRenderTarget);
        EXPECT_EQ(taken, (std::vector<PRenderTarget*>{targets[0], targets[1], targets[2], nullptr}));
        for (const PShadowCaster* casters : {firstCasters, secondCasters})
            for (int i = 0; i < 2; ++i)
                if (casters[i].m_splits[0].m_depthRenderTarget)
                    expectLookupInOwnTile(casters[i].m_splits[0], 256, 256);
    }
    // Left by the second layout: the loop set the index to 2, and the frame's preparation counted
    // afresh from 0 up to the three targets.
    EXPECT_EQ(m_pool.m_nextFreeIndex, 3u);
    world.removeCluster(first);
    world.removeCluster(second);
}

} // namespace
} // namespace Plinth::Testing
