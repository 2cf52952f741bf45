/*
 * Drives a two-level group by moving a camera along x and compares blend factor, blend state and
 * visibility per level after each update. A level is visible while its bounds link back to their
 * mesh instance, and the group clears or sets that link as it updates. Timed blending depends on
 * earlier updates, so those tests run sequences on one scene, while distance blending and plain
 * stepping are checked from a single update on a new scene. The remaining tests cover refused
 * updates, disabling, merged bounds and the shader level.
 */
#include <cfloat>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/scene/PCamera.h"

using namespace Plinth;
using namespace Plinth::PLOD;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

using S = PLODBlendState;

// Two levels, [0, 10] and [10, 100], each with one bounded instance; the group's box is the
// origin, so the measure is the eye's distance along x.
struct LODScene {
    // Links instances, bounds, levels and group to each other by address within this object, so a
    // scene must stay where it was built and not be copied. With the box shrunk to a point at the
    // origin, an eye at x = 50 measures 50.
    LODScene()
    {
        m_group.m_minBounds = Vector3(0, 0, 0);
        m_group.m_maxBounds = Vector3(0, 0, 0);
        EXPECT_EQ(m_group.m_levels.resize(2), PE_OK);
        const float thresholds[2][2] = {{0, 10}, {10, 100}};
        for (uint32_t i = 0; i < 2; ++i) {
            m_instances[i].m_bounds = &m_bounds[i];
            m_bounds[i].m_meshInstance = &m_instances[i];
            PLODLevel& level = m_group.m_levels[i];
            level.m_lodGroup = &m_group;
            EXPECT_EQ(level.m_meshInstances.resize(1), PE_OK);
            level.m_meshInstances[0] = &m_instances[i];
            level.m_minimumThreshold = thresholds[i][0];
            level.m_maximumThreshold = thresholds[i][1];
        }
        // The camera reads the eye through this pointer, so moving the matrix is enough to move
        // the camera.
        m_camera.m_localToWorldMatrix = &m_eye;
    }

    // Moves the eye before updating, and it stays there even when the group refuses the update.
    // The last argument of update() is the view index, 0 throughout the scene.
    PResult updateAt(float distance, float timeStep = 0.25f)
    {
        m_eye.m_matrix.setTranslation(Vector3(distance, 0, 0));
        return m_group.update(m_camera, timeStep, 0);
    }

    // Factor, state and whether the level's instance is linked, per level.
    struct Seen {
        float m_factor;
        S m_state;
        bool m_shown;
        bool operator==(const Seen&) const = default;
    };
    // Reads view 0's state, but takes visibility from the bounds' link and not from the state: a
    // level can be BlendingOut with factor 0 and still be unlinked.
    std::vector<Seen> seen() const
    {
        std::vector<Seen> all;
        for (uint32_t i = 0; i < 2; ++i) {
            const PLODViewState& state = m_group.m_levels[i].m_viewStates[0];
            all.push_back({state.m_blendFactor, state.m_blendState, m_bounds[i].m_meshInstance != nullptr});
        }
        return all;
    }

    PGeometry::PMesh m_mesh;
    // Built from m_mesh, which therefore has to be declared first, as members are initialised in
    // declaration order.
    PMeshInstance m_instances[2] = {PMeshInstance(m_mesh), PMeshInstance(m_mesh)};
    PMeshInstanceBounds m_bounds[2];
    PWorldMatrix m_eye;
    PCamera m_camera;
    PLODGroup m_group;
};

// Lets gtest print a failed comparison as readable values, with the state as its number; it is
// found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const LODScene::Seen& seen)
{
    return out << "{" << seen.m_factor << ", " << int(seen.m_state) << ", " << seen.m_shown << "}";
}

using Seen = std::vector<LODScene::Seen>;

} // namespace

// A change of level starts a countdown of the blend range, 1.0 here, and each later update takes
// off its time step of 0.25. The outgoing level's factor is the remaining fraction and the
// incoming level's is its negative, until both settle at 0 and 1.
TEST(PLODGroup, TimedBlendFadesOverTheBlendRangeInTimeSteps)
{
    LODScene scene;
    scene.m_group.m_blendRange = 1.0f;
    // The first update snaps to the chosen level.
    ASSERT_EQ(scene.updateAt(5), PE_OK);
    EXPECT_EQ(scene.seen(), (Seen{{1, S::Shown, true}, {0, S::Hidden, false}}));
    EXPECT_EQ(scene.m_group.m_currentLevels[0], 0u);

    // Into level 1's range: both blend, neither counts down yet.
    const Seen expected[] = {
        {{1.0f, S::BlendingOut, true}, {-1.0f, S::BlendingIn, true}},
        {{0.75f, S::BlendingOut, true}, {-0.75f, S::BlendingIn, true}},
        {{0.5f, S::BlendingOut, true}, {-0.5f, S::BlendingIn, true}},
        {{0.25f, S::BlendingOut, true}, {-0.25f, S::BlendingIn, true}},
        {{0.0f, S::Hidden, false}, {1.0f, S::Shown, true}},
        {{0.0f, S::Hidden, false}, {1.0f, S::Shown, true}},
    };
    // One update per row: the first starts the blend at 1.0, the next four bring it to 0.75, 0.5,
    // 0.25 and 0, and the sixth shows that the finished state holds.
    for (const Seen& step : expected) {
        ASSERT_EQ(scene.updateAt(50), PE_OK);
        EXPECT_EQ(scene.seen(), step);
    }
    EXPECT_EQ(scene.m_group.m_currentLevels[0], 1u);
    EXPECT_FLOAT_EQ(scene.m_group.m_levels[0].m_viewStates[0].m_blendTimeRemaining, 0.0f);

    // Turned back half way, the fade goes on from where it was.
    ASSERT_EQ(scene.updateAt(5), PE_OK);
    ASSERT_EQ(scene.updateAt(5), PE_OK);
    // The third update back at 5 leaves 0.5 of the new blend: the first started it at 1.0 and the
    // other two took off 0.25 each.
    ASSERT_EQ(scene.updateAt(5), PE_OK);
    EXPECT_EQ(scene.seen(), (Seen{{-0.5f, S::BlendingIn, true}, {0.5f, S::BlendingOut, true}}));
    // Reversing swaps the roles but keeps the 0.5, and this update takes no time off. The next one
    // brings it to 0.25.
    ASSERT_EQ(scene.updateAt(50), PE_OK);
    EXPECT_EQ(scene.seen(), (Seen{{0.5f, S::BlendingOut, true}, {-0.5f, S::BlendingIn, true}}));
    ASSERT_EQ(scene.updateAt(50), PE_OK);
    EXPECT_EQ(scene.seen(), (Seen{{0.25f, S::BlendingOut, true}, {-0.25f, S::BlendingIn, true}}));

    // After a reset the next update snaps again.
    scene.m_group.resetBlendStates();
    ASSERT_EQ(scene.updateAt(5), PE_OK);
    EXPECT_EQ(scene.seen(), (Seen{{1, S::Shown, true}, {0, S::Hidden, false}}));
}

// The blend lasts at least 0.01, longer than either range. Remaining time over range would give
// 0.01 / 0.001 = 10 at the start, and a range of 0 has no quotient, yet the factor has to stay
// within -1 and 1.
TEST(PLODGroup, BlendRangesBelowTheShortestBlendKeepFactorsWithinOne)
{
    for (const float range : {0.001f, 0.0f}) {
        LODScene scene;
        scene.m_group.m_blendRange = range;
        ASSERT_EQ(scene.updateAt(5, 0.004f), PE_OK);
        ASSERT_EQ(scene.updateAt(50, 0.004f), PE_OK);
        // A blend of 0.01 starts all the same.
        EXPECT_FLOAT_EQ(scene.m_group.m_levels[1].m_viewStates[0].m_blendTimeRemaining, 0.01f);
        EXPECT_EQ(scene.seen(), (Seen{{1.0f, S::BlendingOut, true}, {-1.0f, S::BlendingIn, true}})) << range;
        ASSERT_EQ(scene.updateAt(50, 0.004f), PE_OK);
        EXPECT_EQ(scene.seen(), (Seen{{1.0f, S::BlendingOut, true}, {-1.0f, S::BlendingIn, true}})) << range;
        ASSERT_EQ(scene.updateAt(50, 0.004f), PE_OK);
        // The third step after the start ends the blend: 0.01 falls to 0.006, then 0.002, and the
        // next 0.004 uses up the rest.
        ASSERT_EQ(scene.updateAt(50, 0.004f), PE_OK);
        EXPECT_EQ(scene.seen(), (Seen{{0.0f, S::Hidden, false}, {1.0f, S::Shown, true}})) << range;
    }
}

TEST(PLODGroup, DistanceBlendAndStepFollowTheMeasureAlone)
{
    struct Case {
        const char* blend;
        float distance;
        // Expected current level for view 0; 2, the number of levels, stands for none.
        uint32_t chosen;
        Seen seen;
    };
    // With a blend range of 2, a level's factor rises from 0 to 1 over the 2 units above its
    // minimum and runs from 0 to -1 over the 2 units above its maximum. At 11 that gives 1 / 2 =
    // 0.5 for level 1 and -0.5 for level 0. Without a blend type both ends of a range are
    // inclusive, so at 10 both levels are shown.
    const Case cases[] = {
        {"Distance", 5, 0, {{1, S::Shown, true}, {0, S::Hidden, false}}},
        // Overlapping by the range above the shared threshold; the first level in order is chosen.
        {"Distance", 10, 0, {{1, S::Shown, true}, {0, S::BlendingOut, false}}},
        {"Distance", 11, 1, {{-0.5f, S::BlendingIn, true}, {0.5f, S::BlendingOut, true}}},
        {"Distance", 12, 1, {{-1, S::BlendingIn, true}, {1, S::Shown, true}}},
        {"Distance", 13, 1, {{0, S::Hidden, false}, {1, S::Shown, true}}},
        // Beyond every range no level is chosen, but level 1 fades out in its zone.
        {"Distance", 101, 2, {{0, S::Hidden, false}, {-0.5f, S::BlendingIn, true}}},
        {"Distance", 150, 2, {{0, S::Hidden, false}, {0, S::Hidden, false}}},
        {nullptr, 5, 0, {{1, S::Shown, true}, {0, S::Hidden, false}}},
        {nullptr, 10, 0, {{1, S::Shown, true}, {1, S::Shown, true}}},
        {nullptr, 50, 1, {{0, S::Hidden, false}, {1, S::Shown, true}}},
        {nullptr, 150, 2, {{0, S::Hidden, false}, {0, S::Hidden, false}}},
    };
    for (const Case& c : cases) {
        // A new scene per case leaves no earlier state, so each result has to come from one update
        // at that distance.
        LODScene scene;
        scene.m_group.m_blendRange = 2.0f;
        scene.m_group.m_lodBlendType = c.blend ? PLODBlendType::findByName(c.blend) : nullptr;
        ASSERT_EQ(scene.updateAt(c.distance), PE_OK);
        EXPECT_EQ(scene.m_group.m_currentLevels[0], c.chosen) << c.distance;
        EXPECT_EQ(scene.seen(), c.seen) << (c.blend ? c.blend : "step") << " at " << c.distance;
    }
}

TEST(PLODGroup, UpdateRefusalsChangeNothing)
{
    LODScene scene;
    scene.m_group.m_lodBlendType = nullptr;
    // Settles on level 1, so a refused update at 5 that still did its work would be noticed by
    // switching to level 0.
    ASSERT_EQ(scene.updateAt(50), PE_OK);
    const Seen before = scene.seen();

    scene.m_group.m_lodMetricType = nullptr;
    EXPECT_EQ(scene.updateAt(5), PE_NOT_INITIALISED);
    // Puts the metric back so that the view index is the one remaining reason to refuse. The eye
    // is still at 5 from the refused call, where an accepted update would choose level 0.
    scene.m_group.m_lodMetricType = PLODMetricType::findByName("DistanceToBoundBox");
    EXPECT_EQ(scene.m_group.update(scene.m_camera, 0.25f, 1), PE_OUT_OF_RANGE);
    EXPECT_EQ(scene.seen(), before);
    EXPECT_EQ(scene.m_group.m_currentLevels[0], 1u);

    PLODGroup empty;
    EXPECT_EQ(empty.update(scene.m_camera, 0.25f, 0), PE_NOT_INITIALISED);
}

TEST(PLODGroup, DisablingHidesEverythingUntilAnUpdateAfterEnabling)
{
    LODScene scene;
    ASSERT_EQ(scene.updateAt(5), PE_OK);
    // Both instances are unlinked at once, without waiting for an update.
    scene.m_group.setIsEnabled(false);
    EXPECT_EQ(scene.m_bounds[0].m_meshInstance, nullptr);
    EXPECT_EQ(scene.m_bounds[1].m_meshInstance, nullptr);
    // An update while disabled reports success but does nothing: at 50 it would otherwise choose
    // level 1, yet the current level stays 0.
    EXPECT_EQ(scene.updateAt(50), PE_OK);
    EXPECT_EQ(scene.m_bounds[1].m_meshInstance, nullptr);
    EXPECT_EQ(scene.m_group.m_currentLevels[0], 0u);

    // Enabling links nothing by itself. It leaves the view states at NotEvaluated, so the next
    // update snaps to level 1 instead of fading from level 0.
    scene.m_group.setIsEnabled(true);
    EXPECT_EQ(scene.m_bounds[1].m_meshInstance, nullptr);
    EXPECT_EQ(scene.m_group.m_levels[1].m_viewStates[0].m_blendState, S::NotEvaluated);
    ASSERT_EQ(scene.updateAt(50), PE_OK);
    EXPECT_EQ(scene.seen(), (Seen{{0, S::Hidden, false}, {1, S::Shown, true}}));
}

TEST(PLODGroup, BoundsMatrixAndShaderLevelComeFromTheInstances)
{
    LODScene scene;
    // No bounded instance: the empty box.
    scene.m_instances[0].m_bounds = nullptr;
    scene.m_instances[1].m_bounds = nullptr;
    scene.m_group.updateBounds();
    // The empty box is inverted, minimum above maximum, so the first real box merged into it
    // replaces both ends.
    EXPECT_EQ(scene.m_group.m_minBounds[0], FLT_MAX);
    EXPECT_EQ(scene.m_group.m_maxBounds[2], -FLT_MAX);

    // Hidden levels count as well; level 1's box sits under its world matrix.
    PWorldMatrix placement(Matrix4::identity().setTranslation(Vector3(10, 0, 0)));
    scene.m_instances[0].m_bounds = &scene.m_bounds[0];
    scene.m_instances[1].m_bounds = &scene.m_bounds[1];
    scene.m_bounds[0].setFromMinMax(Vector3(-1, -2, -3), Vector3(1, 2, 3));
    scene.m_bounds[1].setFromMinMax(Vector3(0, 0, 0), Vector3(1, 5, 1));
    // Moves level 1's box to x from 10 to 11. Merged with level 0's box, which is given no matrix,
    // the result is (-1, -2, -3) to (11, 5, 3).
    scene.m_bounds[1].m_worldMatrix = &placement;
    // Marks level 1 as hidden. Its box still counts because the group reaches it from the
    // instance, whose m_bounds is set.
    scene.m_bounds[1].m_meshInstance = nullptr;
    scene.m_group.updateBounds();
    EXPECT_EQ(std::vector<float>({scene.m_group.m_minBounds[0], scene.m_group.m_minBounds[1],
                                  scene.m_group.m_minBounds[2], scene.m_group.m_maxBounds[0],
                                  scene.m_group.m_maxBounds[1], scene.m_group.m_maxBounds[2]}),
              std::vector<float>({-1, -2, -3, 11, 5, 3}));

    // The first instance met, skipping null entries.
    PWorldMatrix matrix;
    scene.m_instances[1].m_localToWorldMatrix = &matrix;
    // Leaves level 0 without an instance, so the search has to go on into level 1 to find the
    // matrix. Once that entry is null too, the answer is null.
    scene.m_group.m_levels[0].m_meshInstances[0] = nullptr;
    EXPECT_EQ(scene.m_group.getLocalToWorldMatrix(), &matrix);
    scene.m_group.m_levels[1].m_meshInstances[0] = nullptr;
    EXPECT_EQ(scene.m_group.getLocalToWorldMatrix(), nullptr);

    // The shader level is the measure over its span, truncated.
    LODScene measured;
    measured.m_group.m_shaderLODLevelDistance = 20.0f;
    // 59 / 20 = 2.95, which truncates to level 2 where rounding would give 3.
    ASSERT_EQ(measured.updateAt(59), PE_OK);
    EXPECT_EQ(measured.m_group.m_shaderLODLevel, 2);
    // A span of zero gives level 0 instead of a division by zero.
    measured.m_group.m_shaderLODLevelDistance = 0.0f;
    ASSERT_EQ(measured.updateAt(59), PE_OK);
    EXPECT_EQ(measured.m_group.m_shaderLODLevel, 0);
}
