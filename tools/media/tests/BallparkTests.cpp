// The generated ballparks against the field's fixed measures and the stadium spot tables, the
// stadiums' collision clusters as the match's ball meets them, and the runtime media tree's levels
// as the game loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Ballpark.h"
#include "BuiltMedia.h"
#include "InProcessBuild.h"
#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PLevelLoader.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/ActivateableComponent.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "game/BaseballCrowdStadium.h"
#include "game/graphics/ColorCorrection.h"
#include "game/GameClassRegistration.h"
#include "game/ObjectIterators.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/audio/AudioClassRegistration.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/IndexedMaterialSet.h"
#include "game/graphics/vfx/VfxClassRegistration.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/presentation/effects/Fireworks.h"
#include "game/presentation/effects/PeriodicEffectEmitter.h"
#include "game/SimulationComponent.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "MediaBuilders.h"
#include "MediaCluster.h"
#include "MediaSource.h"

using namespace Plinth;
using namespace Vornak::Media;
using Vectormath::Scalar::Aos::Vector3;

namespace {

const std::string kSources = HARVO_MEDIA_SOURCE_DIR "/harvo/";
const std::string kMediaTree = HARVO_MEDIA_BUILD_DIR "/harvo/media/";

const char* const kStadiums[] = {"Stadium01", "Stadium02", "Stadium03", "Stadium04", "Stadium05", "Stadium07"};

using Build = bool (*)(MediaSource&, MediaCluster&);

// The cluster the builder writes from the description file, the dependencies read from the media
// tree; empty, with the refusal in `error`, when refused.
std::string buildFile(Build builder, const std::string& path, std::string* error = nullptr)
{
    MediaSource source;
    MediaCluster cluster;
    cluster.setDependencyReader([](const std::string& name, std::string& bytes) {
        std::ifstream file(kMediaTree + name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return bool(file);
    });
    std::string bytes;
    if (source.load(path) && builder(source, cluster)) {
        EXPECT_EQ(cluster.save(bytes), PE_OK);
    }
    if (error)
        *error = source.error();
    else
        EXPECT_EQ(source.error(), "");
    return bytes;
}

std::vector<BallparkSurface> generated(const std::string& stadium)
{
    MediaSource source;
    BallparkDescription description;
    EXPECT_TRUE(source.load(kSources + stadium + ".plv.yaml")) << source.error();
    EXPECT_TRUE(readBallpark(source, source.root()["ballpark"], description)) << source.error();
    return generateBallpark(description);
}

const BallparkSurface& surfaceNamed(const std::vector<BallparkSurface>& surfaces, const std::string& name)
{
    for (const BallparkSurface& surface : surfaces) {
        if (surface.m_name == name)
            return surface;
    }
    ADD_FAILURE() << "no surface " << name;
    return surfaces.front();
}

// The field's floor at a point: the highest of the ground layers there.
std::optional<float> fieldHeight(const std::vector<BallparkSurface>& surfaces, float x, float y)
{
    std::optional<float> highest;
    for (const char* name : {"Grass", "InfieldDirt", "InfieldGrass", "Cutouts"}) {
        if (const std::optional<float> z = heightAt(surfaceNamed(surfaces, name), x, y))
            highest = std::max(highest.value_or(*z), *z);
    }
    return highest;
}

PResult load(const std::string& bytes, PCluster& cluster)
{
    PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    return PSerialization::PBinary::readCluster(stream, cluster);
}

// The loading screen's entity: named after its logic's class, active once added, with a GUI
// component over one layout, which its GUI dependency publishes.
void expectLoadingScreenEntity(const PCluster& level)
{
    const std::vector<Vornak::Game::SimulationComponent*> simulations = allOf<Vornak::Game::SimulationComponent>(level);
    ASSERT_EQ(simulations.size(), 1u);
    EXPECT_STREQ(simulations[0]->mLogicClassDescName.getText(), "GameEntryLoadingScreen");
    const PEntity* entity = simulations[0]->getEntity();
    ASSERT_NE(entity, nullptr);
    const auto* name = Vornak::Game::findComponent<PNameComponent>(*entity);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->m_name.getText(), "GameEntryLoadingScreen");
    const auto* activateable = Vornak::Game::findComponent<Vornak::Game::ActivateableComponent>(*entity);
    ASSERT_NE(activateable, nullptr);
    EXPECT_TRUE(activateable->mActiveOnAdd);
    const auto* gui = Vornak::Game::findComponent<Vornak::Game::GuiComponent>(*entity);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getLayouts().mLayouts.getCount(), 1u);
}

struct Place {
    float x, y;
};

// Where characters stand in every stadium: the nine fielders' standard places, the on-deck
// circles, the dugout entrances and the outer spots in foul territory.
constexpr Place kFieldSpots[] = {
    {13.04f, 13.04f},   {-1.4f, -1.4f},    {32.0f, 5.0f},       {36.5f, 21.0f},      {5.0f, 32.0f},
    {21.0f, 36.5f},     {21.0f, 80.5f},    {67.7f, 67.7f},      {80.5f, 21.0f},      {2.953f, -16.381f},
    {-16.337f, 2.953f}, {5.156f, -18.287f}, {25.354f, -18.295f}, {-18.281f, 5.092f}, {-18.302f, 25.258f},
    {4.135f, -11.136f}, {32.098f, -10.060f}, {-13.463f, 28.187f}, {-9.881f, 32.584f},
};

TEST(BallparkTest, TheDiamondLiesWhereTheMatchPlacesItInEveryStadium)
{
    for (const char* stadium : kStadiums) {
        SCOPED_TRACE(stadium);
        const std::vector<BallparkSurface> surfaces = generated(stadium);
        const BallparkSurface& chalk = surfaceNamed(surfaces, "Chalk");
        // The bags on the three bases, home plate at the origin.
        for (const Place base : {Place{27.432f, 0}, Place{27.432f, 27.432f}, Place{0, 27.432f}}) {
            const std::optional<float> bag = heightAt(chalk, base.x, base.y);
            ASSERT_TRUE(bag.has_value()) << base.x << ", " << base.y;
            EXPECT_GT(*bag, *fieldHeight(surfaces, base.x, base.y));
        }
        EXPECT_TRUE(heightAt(chalk, 0.25f, 0.25f).has_value());
        // The foul lines run from home plate along the axes to the fence.
        EXPECT_TRUE(heightAt(chalk, 60.0f, 0.0f).has_value());
        EXPECT_TRUE(heightAt(chalk, 0.0f, 60.0f).has_value());
        EXPECT_FALSE(heightAt(chalk, 60.0f, 1.0f).has_value());
        // The pitcher's spot: 18.44 m out on the diagonal, 0.245 m up on the mound, which falls
        // away to the infield around it.
        const float rubber = 18.44f / std::sqrt(2.0f);
        EXPECT_NEAR(*fieldHeight(surfaces, rubber, rubber), 0.245f, 1e-4f);
        EXPECT_LT(*fieldHeight(surfaces, rubber - 3.0f, rubber - 3.0f), 0.05f);
        // Dirt round the bases and the mound, grass inside the base paths.
        const BallparkSurface& infieldGrass = surfaceNamed(surfaces, "InfieldGrass");
        EXPECT_TRUE(heightAt(infieldGrass, 8.0f, 4.0f).has_value());
        EXPECT_FALSE(heightAt(infieldGrass, 13.0f, 0.3f).has_value());
        EXPECT_TRUE(heightAt(surfaceNamed(surfaces, "InfieldDirt"), 13.0f, 0.3f).has_value());
        for (const Place spot : kFieldSpots)
            EXPECT_TRUE(fieldHeight(surfaces, spot.x, spot.y).has_value()) << spot.x << ", " << spot.y;
    }
}

TEST(BallparkTest, TheFencesStandAtTheDescribedDistancesInsideTheBullpens)
{
    struct Case {
        const char* m_stadium;
        float m_left, m_centre, m_right;
        // Bullpen places of the stadium's spot table, which lie behind its outfield fence.
        std::vector<Place> m_bullpens;
    };
    const Case cases[] = {
        {"Stadium01", 100, 122, 101, {{69.686f, 118.148f}, {62.479f, 118.148f}, {32.061f, 118.161f},
                                      {39.628f, 118.161f}, {34.954f, 116.318f}, {70.412f, 116.318f}}},
        {"Stadium02", 102, 123, 95, {}},
        {"Stadium03", 94, 118, 102, {{30.404f, 107.780f}, {38.337f, 109.683f}}},
        {"Stadium04", 103, 125, 103, {}},
        {"Stadium05", 98, 116, 98, {}},
        {"Stadium07", 101, 119, 99, {{97.180f, 79.795f}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_stadium);
        const std::vector<BallparkSurface> surfaces = generated(test.m_stadium);
        const BallparkSurface& grass = surfaceNamed(surfaces, "Grass");
        const BallparkSurface& beyond = surfaceNamed(surfaces, "BeyondFence");
        const float diagonal = 1 / std::sqrt(2.0f);
        const std::pair<Place, float> directions[] = {
            {{0, 1}, test.m_left}, {{diagonal, diagonal}, test.m_centre}, {{1, 0}, test.m_right}};
        for (const auto& [direction, distance] : directions) {
            const float inside = distance - 0.3f, outside = distance + 0.3f;
            EXPECT_TRUE(heightAt(grass, direction.x * inside, direction.y * inside).has_value()) << distance;
            EXPECT_FALSE(heightAt(grass, direction.x * outside, direction.y * outside).has_value()) << distance;
            // Off the foul lines, the ground goes on behind the fence.
            if (direction.x > 0 && direction.y > 0) {
                EXPECT_TRUE(heightAt(beyond, direction.x * outside, direction.y * outside).has_value());
            }
        }
        for (const Place bullpen : test.m_bullpens)
            EXPECT_FALSE(heightAt(grass, bullpen.x, bullpen.y).has_value()) << bullpen.x << ", " << bullpen.y;
    }
}

// A flat ground layer's triangles (those at height `z`) as lattice points each covers, in the
// ground's 4 m cells: every triangle lies inside one cell, so that a probe straight down meets a
// few small triangles, never a whole fan of long thin ones.
class GroundCover {
public:
    static constexpr float kCell = 4.0f, kStep = 0.25f;

    GroundCover(const BallparkSurface& surface, float z)
    {
        const std::vector<float>& v = surface.m_vertices;
        for (size_t i = 0; i + 2 < surface.m_indices.size(); i += 3) {
            const float* corner[3] = {&v[surface.m_indices[i] * 5], &v[surface.m_indices[i + 1] * 5],
                                      &v[surface.m_indices[i + 2] * 5]};
            if (corner[0][2] != z || corner[1][2] != z || corner[2][2] != z)
                continue;
            const float low[2] = {std::min({corner[0][0], corner[1][0], corner[2][0]}),
                                  std::min({corner[0][1], corner[1][1], corner[2][1]})};
            const float high[2] = {std::max({corner[0][0], corner[1][0], corner[2][0]}),
                                   std::max({corner[0][1], corner[1][1], corner[2][1]})};
            for (int axis = 0; axis < 2; ++axis) {
                const float cell = std::floor((low[axis] + 1e-3f) / kCell) * kCell;
                EXPECT_LE(high[axis], cell + kCell + 1e-3f) << "a triangle from " << low[0] << ", " << low[1];
            }
            for (int column = int(std::floor(low[0] / kStep)); column <= int(high[0] / kStep); ++column) {
                for (int row = int(std::floor(low[1] / kStep)); row <= int(high[1] / kStep); ++row) {
                    const Place p = at(column, row);
                    bool inside = true;
                    for (int edge = 0; edge < 3; ++edge) {
                        const float* a = corner[edge];
                        const float* b = corner[(edge + 1) % 3];
                        inside = inside && (b[0] - a[0]) * (p.y - a[1]) - (b[1] - a[1]) * (p.x - a[0]) > 0;
                    }
                    m_count[key(column, row)] += inside ? 1 : 0;
                }
            }
        }
    }

    // Lattice points off every cell line and diagonal.
    static Place at(int column, int row) { return {column * kStep + 0.0123f, row * kStep + 0.0371f}; }

    // Every lattice point from `low` to `high` is covered once where `inside` answers true and not
    // at all where it answers false (points it answers nothing for lie too near the outline).
    template <class Inside>
    void expectCovers(Place low, Place high, Inside inside) const
    {
        int wrong = 0;
        for (int column = int(low.x / kStep); column <= int(high.x / kStep); ++column) {
            for (int row = int(low.y / kStep); row <= int(high.y / kStep); ++row) {
                const Place p = at(column, row);
                const std::optional<bool> expected = inside(p);
                const auto found = m_count.find(key(column, row));
                const int count = found == m_count.end() ? 0 : found->second;
                if (expected && count != (*expected ? 1 : 0) && wrong++ < 5)
                    ADD_FAILURE() << "covered " << count << " times at " << p.x << ", " << p.y;
            }
        }
    }

private:
    static int64_t key(int column, int row) { return int64_t(column) << 32 | uint32_t(row); }

    std::unordered_map<int64_t, int> m_count;
};

// Inside when the margin is clearly positive, outside when clearly negative.
std::optional<bool> bySign(float margin)
{
    return std::fabs(margin) < 0.3f ? std::nullopt : std::optional<bool>(margin > 0);
}

TEST(BallparkTest, TheCrowdsSeatsSitOnTheStandsInRowsFacingTheField)
{
    for (const char* stadium : kStadiums) {
        SCOPED_TRACE(stadium);
        MediaSource source;
        BallparkDescription description;
        ASSERT_TRUE(source.load(kSources + stadium + ".plv.yaml")) << source.error();
        ASSERT_TRUE(readBallpark(source, source.root()["ballpark"], description)) << source.error();
        const std::vector<BallparkSurface> surfaces = generateBallpark(description);
        const BallparkSurface& stands = surfaceNamed(surfaces, "Stands");
        const std::vector<BallparkSeat> seats = generateStandSeats(description);
        ASSERT_FALSE(seats.empty());

        // Rows 0.9 m apart up the slope, the first half a row behind the wall.
        const float rise = description.m_standsRise / description.m_standsDepth;
        const auto rows = uint32_t(std::ceil((description.m_standsDepth - 0.45f) / 0.9f));
        EXPECT_NEAR(seats.front().m_z, description.m_wallHeight + 0.45f * rise, 1e-4f);
        EXPECT_NEAR(seats.back().m_z, description.m_wallHeight + (0.45f + 0.9f * float(rows - 1)) * rise, 1e-3f);
        uint32_t rowStarts = 1, evenlySpaced = 0;
        for (size_t i = 0; i < seats.size(); ++i) {
            const BallparkSeat& seat = seats[i];
            const std::optional<float> slope = heightAt(stands, seat.m_x, seat.m_y);
            ASSERT_TRUE(slope.has_value()) << seat.m_x << ", " << seat.m_y;
            EXPECT_NEAR(*slope, seat.m_z, 2e-3f) << seat.m_x << ", " << seat.m_y;
            // Towards the diamond's middle.
            EXPECT_GT(seat.m_facingX * (13.7f - seat.m_x) + seat.m_facingY * (13.7f - seat.m_y), 0.0f);
            if (i == 0)
                continue;
            const BallparkSeat& before = seats[i - 1];
            if (seat.m_z != before.m_z) {
                ++rowStarts;
                continue;
            }
            const float apart = std::hypot(seat.m_x - before.m_x, seat.m_y - before.m_y);
            // Only round a corner do two seats sit closer.
            EXPECT_LE(apart, 0.6f + 1e-3f);
            evenlySpaced += std::fabs(apart - 0.6f) < 1e-3f;
        }
        EXPECT_EQ(rowStarts, rows);
        EXPECT_GT(evenlySpaced, seats.size() * 98 / 100);
    }
}

TEST(BallparkTest, TheGroundLayersAreCutIntoCellsWithoutGapsOrOverlaps)
{
    std::vector<BallparkDescription> descriptions;
    for (const char* stadium : kStadiums) {
        MediaSource source;
        ASSERT_TRUE(source.load(kSources + stadium + ".plv.yaml")) << source.error();
        ASSERT_TRUE(readBallpark(source, source.root()["ballpark"], descriptions.emplace_back())) << source.error();
    }
    // A fence nearer in centre field than down the lines curves inward: the field is not convex.
    descriptions.push_back({150, 100, 150, 3, 25, 20, 2, 10, 10, 10});
    for (const BallparkDescription& d : descriptions) {
        SCOPED_TRACE(d.m_fenceCentre);
        const std::vector<BallparkSurface> surfaces = generateBallpark(d);
        // The field: fair ground inside the fence, foul ground inside the side walls and the
        // backstop's chamfer.
        const float chamfer = -d.m_backstop * std::sqrt(2.0f);
        const float farthest = std::max({d.m_fenceLeft, d.m_fenceCentre, d.m_fenceRight}) + 2;
        GroundCover(surfaceNamed(surfaces, "Grass"), 0.0f)
            .expectCovers({-d.m_foulSide - 2, -d.m_foulSide - 2}, {farthest, farthest}, [&](Place p) {
                if (p.x >= 0 && p.y >= 0) {
                    const float degrees = std::atan2(p.y, p.x) * 180.0f / 3.14159265f;
                    return bySign(fenceDistance(d, degrees) - std::hypot(p.x, p.y));
                }
                return bySign(std::min({p.x + d.m_foulSide, p.y + d.m_foulSide, (p.x + p.y - chamfer) / std::sqrt(2.0f),
                                        d.m_fenceRight - p.x, d.m_fenceLeft - p.y}));
            });
    }
    // The diamond is the same in every ballpark.
    const std::vector<BallparkSurface> surfaces = generateBallpark(descriptions.back());
    const float rubber = 18.44f / std::sqrt(2.0f);
    GroundCover(surfaceNamed(surfaces, "InfieldDirt"), 0.01f).expectCovers({-2, -2}, {45, 45}, [&](Place p) {
        return bySign(std::min({28.956f - std::hypot(p.x - rubber, p.y - rubber), p.x + 1, p.y + 1}));
    });
    GroundCover(surfaceNamed(surfaces, "InfieldGrass"), 0.02f).expectCovers({-2, -2}, {30, 30}, [](Place p) {
        return bySign(std::min({p.x - 0.914f, p.y - 0.914f, 26.518f - p.x, 26.518f - p.y}));
    });
    // Home plate's and the bases' circles; the mound's foot rises from the same level.
    GroundCover(surfaceNamed(surfaces, "Cutouts"), 0.03f).expectCovers({-5, -5}, {31, 31}, [](Place p) {
        const float base = 27.432f;
        return bySign(std::max({3.962f - std::hypot(p.x, p.y), 2.5f - std::hypot(p.x - base, p.y),
                                2.5f - std::hypot(p.x - base, p.y - base), 2.5f - std::hypot(p.x, p.y - base)}));
    });
}

// The physics interface running, as the match has it when it loads a stadium's collision cluster.
class BallparkPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(physics().initialize(PPhysics::PPhysicsInterfaceParameters{}), PE_OK);
        physics().m_initialised = true;
    }
    void TearDown() override
    {
        physics().terminate();
        physics().m_initialised = false;
    }
    static PPhysics::PPhysicsInterfaceBullet& physics() { return PPhysics::PPhysicsInterfaceBullet::getInterface(); }

    // The cluster's bodies given a material, as the match does by their identifiers, and their
    // model entered in the world with `result`; null when the cluster holds not one model.
    static PPhysics::PPhysicsModel* enter(const PCluster& cluster, PPhysics::PPhysicsMaterial& material,
                                          PPhysics::PPhysicsWorld& world, PResult& result)
    {
        const std::vector<PPhysics::PPhysicsModel*> models = allOf<PPhysics::PPhysicsModel>(cluster);
        if (models.size() != 1)
            return nullptr;
        for (PPhysics::PPhysicsRigidBody* body : allOf<PPhysics::PPhysicsRigidBody>(cluster))
            body->setMaterialField(&material);
        result = world.addRigidBody(*models[0]);
        return models[0];
    }
};

// The ball's logic tells surfaces apart by the identifiers their bodies carry: rays cast straight
// down, and one at the wall, meet the body the match expects there.
TEST_F(BallparkPhysicsTest, TheCollisionClusterHoldsTheSurfacesTheBallMeets)
{
    {
        const std::string bytes = buildFile(buildBallparkPhysics, kSources + "Stadium01.plv.yaml");
        PCluster cluster;
        ASSERT_EQ(load(bytes, cluster), PE_OK);
        for (const PPhysics::PPhysicsRigidBody* body : allOf<PPhysics::PPhysicsRigidBody>(cluster))
            EXPECT_EQ(body->getMass(), 0.0f);
        PPhysics::PPhysicsMaterial material;
        PPhysics::PPhysicsWorld world;
        PResult entered = PE_UNKNOWN_ERROR;
        PPhysics::PPhysicsModel* model = enter(cluster, material, world, entered);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(entered, PE_OK);
        struct Ray {
            Vector3 m_from, m_to;
            int32_t m_surface;
        };
        const float rubber = 18.44f / std::sqrt(2.0f);
        const Ray rays[] = {
            {{rubber, rubber, 5}, {rubber, rubber, -5}, 12},   // the mound
            {{27.0f, 2.0f, 5}, {27.0f, 2.0f, -5}, 12},        // by first base
            {{8.0f, 8.0f, 5}, {8.0f, 8.0f, -5}, 11},          // the infield grass
            {{60.0f, 60.0f, 5}, {60.0f, 60.0f, -5}, 11},      // centre field
            {{10.0f, -10.0f, 5}, {10.0f, -10.0f, -5}, 11},    // foul territory
            {{90.0f, 90.0f, 5}, {90.0f, 90.0f, -5}, 8},       // behind the centre-field fence
            {{60.0f, 60.0f, 1}, {120.0f, 120.0f, 1}, 0},      // into the fence
            {{60.0f, 60.0f, 10}, {120.0f, 120.0f, 10}, 31},   // over it: a home run
            {{10.0f, -10.0f, 5}, {10.0f, -40.0f, 5}, 32},     // into the first-base stands
        };
        for (const Ray& ray : rays) {
            PPhysics::PRaycastResult result;
            ASSERT_TRUE(world.castRay(ray.m_from, ray.m_to, result, 15)) << ray.m_surface;
            EXPECT_EQ(static_cast<PPhysics::PPhysicsRigidBody*>(result.m_collisionObject)->getUserId(), ray.m_surface);
        }
        world.removeModel(*model);
    }
}

// Cuts of a stadium's level and collision cluster are refused; changed bytes are refused or load,
// and a collision cluster that loads enters the world, never crashing either. (Every 53rd byte:
// the files are tens of kilobytes.)
TEST_F(BallparkPhysicsTest, DamagedStadiumClustersAreRefusedNotCrashedOn)
{
    Testing::SilentSink sink;
    for (Build builder : {buildBallpark, buildBallparkPhysics}) {
        const std::string valid = buildFile(builder, kSources + "Stadium02.plv.yaml");
        ASSERT_FALSE(valid.empty());
        for (size_t length = 0; length < valid.size(); length += 97) {
            PCluster loaded;
            EXPECT_NE(load(valid.substr(0, length), loaded), PE_OK) << "cut at " << length;
        }
        for (size_t at = 0; at < valid.size(); at += 53) {
            std::string bytes = valid;
            bytes[at] = char(uint8_t(bytes[at]) ^ 0xFF);
            PCluster loaded;
            if (load(bytes, loaded) != PE_OK || builder != buildBallparkPhysics)
                continue;
            PPhysics::PPhysicsMaterial material;
            PPhysics::PPhysicsWorld world;
            PResult entered = PE_OK;
            if (PPhysics::PPhysicsModel* model = enter(loaded, material, world, entered))
                world.removeModel(*model);
        }
    }
}

TEST(BallparkTest, MalformedBallparksAreRefusedWithTheirFileAndLine)
{
    std::string valid = [] {
        std::ifstream file(kSources + "Stadium01.plv.yaml");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    ASSERT_FALSE(valid.empty());
    // The copies are written elsewhere: the emitters' own descriptions are named where they are.
    for (size_t at = 0; (at = valid.find("source: particles/", at)) != std::string::npos; at += 8)
        valid.insert(at + 8, kSources);
    struct Case {
        const char* m_from;
        const char* m_to;
        const char* m_error;
        // The collision cluster reads the measures alone.
        bool m_measure;
    };
    // Each a change to the first stadium's description: the refusal names the line of the change.
    const Case cases[] = {
        {"centre: 122", "centre: 90", ":6: expected a number from 100 to 180", true},
        {"fence: {", "walls: {", ":5: missing \"fence\"", true},
        {"side: 19, backstop: 18.3", "side: 25, backstop: 15",
         ":7: the backstop must lie farther behind home plate than \"side\" divided by the square root of 2", true},
        {"left: 100, centre: 122", "left: 160, centre: 100", ":6: the fence's three distances make no smooth curve",
         true},
        {"  name: Stadium01Field", "  name: [Stadium01Field]", ":5: \"name\" must be a value", true},
        {"Image: InfieldDirtTexture", "Image: ClayTexture", ":13: no dependency publishes the texture \"ClayTexture\"",
         false},
        {"    stands: {effect", "    seats: {effect", ":12: missing \"stands\"", false},
        {"    - textures/Plain.qz", "    - textures/Plaid.qz", ":24: cannot load \"textures/Plaid.qz\"", false},
        {"name: Crow01WingR", "name: Crow01WingRight", ":115: no one node is named \"Crow01WingR\"", false},
        {"{node: Crow01, index: 1}", "{node: Crow01, index: 100}", ":115: expected a whole number from 0 to 99", false},
        {"{set: Crow01_animSet, root: Crow01}", "{set: Crow_animSet, root: Crow01}",
         ":149: no animation set is published as \"Crow_animSet\"", false},
        {"root: Crow01, publish", "root: Crow01Beak, publish", ":152: no one node is named \"Crow01Beak\"", false},
        {"publish: Crow01Path}", "publish: Crow01_Paths}", ":152: the name \"Crow01_Paths\" is taken", false},
    };
    const std::string path = testing::TempDir() + "Malformed.plv.yaml";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_to);
        std::string text = valid;
        ASSERT_NE(text.find(test.m_from), std::string::npos);
        text.replace(text.find(test.m_from), std::string(test.m_from).size(), test.m_to);
        std::ofstream(path, std::ios::trunc) << text;
        std::string error;
        EXPECT_TRUE(buildFile(buildBallpark, path, &error).empty());
        EXPECT_EQ(error, path + test.m_error);
        const std::string physics = buildFile(buildBallparkPhysics, path, &error);
        EXPECT_EQ(physics.empty(), test.m_measure);
        EXPECT_EQ(error, test.m_measure ? path + test.m_error : "");
    }
}

TEST(BallparkTest, TheSameDescriptionGivesTheSameBytes)
{
    for (Build builder : {buildBallpark, buildBallparkPhysics}) {
        const std::string first = buildFile(builder, kSources + "Stadium04.plv.yaml");
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(buildFile(builder, kSources + "Stadium04.plv.yaml"), first);
    }
}


// What the game registers before it loads the tree: the classes of every cluster the build writes,
// so that no test here leans on the builders another test ran.
bool registerTreeClasses()
{
    constexpr PClassRegistration kClasses[] = {
        registration<Vornak::Graphics::ColorRgba>, registration<Vornak::Graphics::ColorMap>,
        registration<Vornak::Graphics::IndexedMaterialSet>, registration<Vornak::dov::BaseballCrowdStadium::Seat>,
        registration<Vornak::dov::BaseballCrowdStadium>};
    // The seats' colours are vector values.
    registerVectormathClasses();
    registerClasses(kClasses);
    // The stadiums' post-effect managers hold the colour corrections.
    registerClasses(Vornak::Graphics::PostProcessing::getColorCorrectionClasses());
    // The effects cluster's templates and ribbon meshes, and the stadiums' launchers and flashes.
    registerClasses(Vornak::Graphics::getRibbonTrailClasses());
    registerClasses(Vornak::Graphics::getVfxClasses());
    constexpr PClassRegistration kStadiumEffects[] = {registration<Vornak::dov::Fireworks>,
                                                      registration<Vornak::dov::PeriodicEffectEmitter>};
    registerClasses(kStadiumEffects);
    return registerGuiAssetClasses() && Vornak::Game::registerGameClasses() && Vornak::Gui::registerGuiFrameworkClasses() &&
           Vornak::Audio::registerAudioFrameworkClasses() && Vornak::Animation::registerAnimationClasses();
}

// The game's static clusters as the media build lists them, relative to the media tree.
std::vector<std::string> staticClusters()
{
    std::ifstream list(HARVO_STATIC_CLUSTER_LIST);
    std::vector<std::string> statics;
    for (std::string line; std::getline(list, line);) {
        EXPECT_TRUE(line.starts_with("\"Build/D3D11/harvo/media/") && line.ends_with("\",")) << line;
        statics.push_back(line.substr(25, line.size() - 27));
    }
    return statics;
}

// The game's static clusters loaded once, as the game loads them before a level; a level loads with
// the rest of what it lists.
struct StaticClusters {
    bool load()
    {
        if (!registerTreeClasses())
            return false;
        for (const std::string& entry : staticClusters()) {
            clusters.push_back(std::make_unique<PCluster>());
            if (::load(readWholeFile(kMediaTree + entry), *clusters.back()) != PE_OK ||
                PCluster::resolveAssetReferences(*clusters.back()) != PE_OK ||
                PCluster::finishAssetReferences(*clusters.back()) != PE_OK) {
                ADD_FAILURE() << entry;
                return false;
            }
            files.push_back(kMediaTree + entry);
        }
        return true;
    }
    std::vector<const char*> paths() const
    {
        std::vector<const char*> skip;
        for (const std::string& path : files)
            skip.push_back(path.c_str());
        return skip;
    }

    std::vector<std::unique_ptr<PCluster>> clusters;
    std::vector<std::string> files;
};

// The game's static clusters are its shared assets: every entry exists in the tree, and every
// cluster a level lists is either a static one, the level's own collision or camera cluster, or
// (the front-end screens, the locker room's editor) one the build makes for that level alone.
TEST(MediaTreeTest, TheGamesStaticClusterListNamesWhatTheBuildMakes)
{
    ASSERT_TRUE(registerTreeClasses());
    const std::vector<std::string> statics = staticClusters();
    ASSERT_FALSE(statics.empty());
    for (const std::string& entry : statics)
        EXPECT_TRUE(std::ifstream(kMediaTree + entry).good()) << entry;
    const std::map<std::string, std::vector<std::string>> levelOnly = {
        {"FrontEnd",
         {"gui/animations/SeasonSimulationAnimations.ags.qz", "gui/SeasonPlayoffScreens.ags.qz",
          // team advancement: the staff screens (hire, dismiss, assign)
          "gui/TeamAdvancementStaffScreens.ags.qz",
          "gui/SeasonProgressScreens.ags.qz", "gui/SeasonSetupScreens.ags.qz", "gui/SeasonStatsScreens.ags.qz",
          // team advancement: the my-team screen and the modifiers overview
          "gui/TeamAdvancementMyTeam.ags.qz",
          // the customise-team screen
          "gui/CustomizeTeam.ags.qz"}},
        // the character editor, which only the locker room shows
        {"LockerRoom", {"gui/CharacterEditor.ags.qz"}}};
    for (const auto& [level, entries] : levelOnly)
        for (const std::string& entry : entries) {
            EXPECT_TRUE(std::ifstream(kMediaTree + entry).good()) << level << ": " << entry;
            EXPECT_TRUE(std::find(statics.begin(), statics.end(), entry) == statics.end()) << level << ": " << entry;
        }
    for (const char* level : {"FrontEnd", "SplashScreen", "LockerRoom", "Stadium01", "Stadium07"}) {
        PCluster cluster;
        ASSERT_EQ(load(readWholeFile(kMediaTree + level + ".plv.qz"), cluster), PE_OK) << level;
        const std::vector<PClusterDependencyList*> lists = allOf<PClusterDependencyList>(cluster);
        ASSERT_EQ(lists.size(), 1u);
        const auto own = levelOnly.find(level);
        for (uint32_t i = 0; i < lists[0]->m_dependencyList.getCount(); ++i) {
            const std::string entry = lists[0]->m_dependencyList[i].getText();
            const bool levelsOwn = own != levelOnly.end() &&
                                   std::find(own->second.begin(), own->second.end(), entry) != own->second.end();
            EXPECT_TRUE(std::find(statics.begin(), statics.end(), entry) != statics.end() || levelsOwn ||
                        entry == std::string(level) + "_Physics_1.qz" || entry == std::string(level) + "_Cameras.qz")
                << level << ": " << entry;
        }
    }
}

// A stadium's seat asset carries the stadium's number and its seats, each lit white.
TEST(MediaTreeTest, EveryStadiumsSeatsCarryItsNumber)
{
    ASSERT_TRUE(registerTreeClasses());
    struct Case {
        const char* level;
        uint32_t number;
    };
    for (const Case& c : {Case{"Stadium01", 1}, Case{"Stadium03", 3}, Case{"Stadium07", 7}}) {
        SCOPED_TRACE(c.level);
        PCluster cluster;
        ASSERT_EQ(load(readWholeFile(kMediaTree + c.level + ".plv.qz"), cluster), PE_OK);
        const std::vector<Vornak::dov::BaseballCrowdStadium*> stadiums =
            allOf<Vornak::dov::BaseballCrowdStadium>(cluster);
        ASSERT_EQ(stadiums.size(), 1u);
        EXPECT_EQ(stadiums[0]->mStadiumId, c.number);
        ASSERT_GT(stadiums[0]->mSeats.getCount(), 0u);
        const Vornak::dov::BaseballCrowdStadium::Seat& seat = stadiums[0]->mSeats[0];
        EXPECT_EQ(seat.mLightingColor.getX(), 1.0f);
        EXPECT_EQ(seat.mLightingColor.getW(), 1.0f);
        EXPECT_EQ(seat.mColorMap.getX(), 0.0f);
        EXPECT_EQ(seat.mLocalWorld.toMatrix4().getCol(2).getZ(), 1.0f) << "z up";
    }
}

// The game-entry loading screen's level holds the screen's entity; read on its own, as the GUI
// clusters it imports its layout from load only where CEGUI runs.
TEST(MediaTreeTest, TheLoadingScreenLevelHoldsTheScreensEntity)
{
    ASSERT_TRUE(Vornak::Media::registerGuiAssetClasses());
    ASSERT_TRUE(Vornak::Game::registerGameClasses());
    ASSERT_TRUE(Vornak::Gui::registerGuiFrameworkClasses());
    PCluster level;
    ASSERT_EQ(load(readWholeFile(kMediaTree + "GameEntryLoadingScreen.plv.qz"), level), PE_OK);
    expectLoadingScreenEntity(level);
}

// The levels the game asks for by name load as the game loads them: its static clusters first,
// then each level with the clusters it lists but those. Each shows its ground through one camera;
// a stadium has its collision cluster beside it. (The statics are read from memory: this program
// has no device to take their textures' data.)
TEST(MediaTreeTest, EveryNamedLevelLoadsWithItsDependencies)
{
    StaticClusters statics;
    ASSERT_TRUE(statics.load());
    const std::vector<const char*> skip = statics.paths();

    const PAssetReference* ground = PAssetReference::find("Ground");
    ASSERT_NE(ground, nullptr);
    // The game-entry loading screen's GUI dependencies load only where CEGUI runs (its own test below).
    const char* const levels[] = {"FrontEnd",  "SplashScreen", "LockerRoom", "Stadium01", "Stadium02",
                                  "Stadium03", "Stadium04",    "Stadium05",  "Stadium07"};
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        PSharray<PCluster*> clusters;
        PSharray<PString> names;
        const std::string path = kMediaTree + level + ".plv.qz";
        ASSERT_EQ(PLevelLoader::loadLevel(clusters, names, path.c_str(), {}, skip), PE_OK);
        const PCluster& main = *clusters[0];
        const std::vector<PCameraPerspective*> cameras = allOf<PCameraPerspective>(main);
        ASSERT_EQ(cameras.size(), 1u);
        const bool stadium = std::string(level).starts_with("Stadium");
        // A stadium's field, then its flag pole, which casts the sun's shadow, its screen, then its crow.
        const std::vector<PRendering::PMeshInstance*> instances = allOf<PRendering::PMeshInstance>(main);
        // A stadium's crow on the flag pole: its body and two wings; the locker room's floor, its
        // eighteen lockers and four benches.
        const size_t expectedInstances = stadium ? 6u : std::string(level) == "LockerRoom" ? 23u : 1u;
        ASSERT_EQ(instances.size(), expectedInstances);
        // The screen's picture, its mesh's first segment, is drawn with the texture the jumbotron
        // puts in its "TextureSampler"; the named actor "Jumbotron" lists that mesh.
        const PRendering::PMeshInstance* screen = stadium ? instances[2] : nullptr;
        if (screen) {
            const PNameComponent* named = PNameComponent::FindFirstWithName("Jumbotron");
            ASSERT_NE(named, nullptr);
            const PTypedObject listed = named->getEntity()->getComponent(PInstancesComponent::getInstancesClass());
            ASSERT_NE(listed.m_object, nullptr);
            EXPECT_EQ(static_cast<const PInstancesComponent*>(listed.m_object)
                          ->getInstanceOfType(&getClassDescriptorFor<PRendering::PMeshInstance>())
                          .m_object,
                      screen);
            const PRendering::PMaterial* picture = screen->getMaterialSet().getMaterial(0);
            ASSERT_NE(picture, nullptr);
            EXPECT_NE(PRendering::findShaderParameterDefinition(*picture->m_effectVariant, "TextureSampler"), nullptr);
        }
        for (const PRendering::PMeshInstance* instance : instances) {
            ASSERT_NE(instance->m_mesh, nullptr);
            // Every other segment is drawn with a material of the ground effect that the statics
            // publish, not a stand-in for one that was missing when the level was built.
            const PGeometry::PMaterialSet& materials = instance->getMaterialSet();
            const auto& segments = instance->m_mesh->m_meshSegments;
            for (uint32_t i = instance == screen ? 1 : 0; i < segments.getCount(); ++i) {
                const PRendering::PMaterial* material = materials.getMaterial(segments[i].m_materialIndex);
                ASSERT_NE(material, nullptr) << i;
                EXPECT_EQ(static_cast<const PBase*>(material->m_effectVariant), ground->getAsset().m_object) << i;
            }
        }
        const auto& segments = instances[0]->m_mesh->m_meshSegments;
        if (stadium) {
            EXPECT_EQ(instances[0]->m_flags & PRendering::PMeshInstance::kCastsShadow, 0u);
            EXPECT_NE(instances[1]->m_flags & PRendering::PMeshInstance::kCastsShadow, 0u);
            // The sun casts four combined cascades.
            const std::vector<PRendering::PShadowCaster*> casters = allOf<PRendering::PShadowCaster>(main);
            ASSERT_EQ(casters.size(), 1u);
            ASSERT_NE(casters[0]->m_light, nullptr);
            EXPECT_EQ(casters[0]->m_light->m_shadowCaster, casters[0]);
            EXPECT_EQ(casters[0]->m_shadowCasterType,
                      PRendering::PShadowCasterType::findByName("CombinedCascadedShadowMap"));
            EXPECT_EQ(casters[0]->m_splits.getCount(), 4u);
            // The broadcast view: from behind home plate, the diamond's centre in its field of view.
            const Vectormath::Scalar::Aos::Matrix4 view = cameras[0]->getLocalToWorldMatrix()->getMatrix4();
            const Vector3 eye = view.getTranslation();
            const Vector3 ahead = -Vectormath::Scalar::Aos::normalize(view.getCol(2).getXYZ());
            const Vector3 toDiamond = Vectormath::Scalar::Aos::normalize(Vector3(13.716f, 13.716f, 0) - eye);
            EXPECT_TRUE(eye.getX() < 0 && eye.getY() < 0 && eye.getZ() > 0);
            EXPECT_LT(std::acos(Vectormath::Scalar::Aos::dot(ahead, toDiamond)), cameras[0]->m_FOV / 2);
            EXPECT_EQ(segments.getCount(), 5u);
            ASSERT_EQ(names.getCount(), 3u);
            EXPECT_TRUE(std::string(names[1].getText()).ends_with(std::string(level) + "_Physics_1.qz"));
            EXPECT_TRUE(std::string(names[2].getText()).ends_with(std::string(level) + "_Cameras.qz"));
            EXPECT_EQ(allOf<PPhysics::PPhysicsModel>(*clusters[1]).size(), 1u);
        }
        for (uint32_t i = clusters.getCount(); i-- > 0;)
            delete clusters[i];
    }
}

// Every stadium places two steam vents and two light towers' motes, each an emitter instance on its
// node drawn with its particle material, set up from the emitter's state and rate, and inside the
// broadcast view of a 16:9 picture.
TEST(MediaTreeTest, EveryStadiumsSteamVentsAndTowerMotesStandInTheBroadcastView)
{
    StaticClusters statics;
    ASSERT_TRUE(statics.load());
    const auto* smoke = published<PRendering::PMaterial>("ParticleSmoke");
    const auto* glow = published<PRendering::PMaterial>("ParticleGlow");
    ASSERT_TRUE(smoke && glow);
    for (const char* level : kStadiums) {
        SCOPED_TRACE(level);
        PSharray<PCluster*> clusters;
        PSharray<PString> names;
        const std::string path = kMediaTree + level + ".plv.qz";
        ASSERT_EQ(PLevelLoader::loadLevel(clusters, names, path.c_str(), {}, statics.paths()), PE_OK);
        const PCluster& main = *clusters[0];
        const std::vector<PCameraPerspective*> cameras = allOf<PCameraPerspective>(main);
        ASSERT_EQ(cameras.size(), 1u);
        const Vectormath::Scalar::Aos::Matrix4 toCamera =
            Vectormath::Scalar::Aos::inverse(cameras[0]->getLocalToWorldMatrix()->getMatrix4());
        const float up = std::tan(cameras[0]->m_FOV / 2);
        std::map<std::string, const PWorldMatrix*> placed;
        for (const PScene::PNode* node : allOf<PScene::PNode>(main))
            placed[node->getName().getText()] = node->getLocalToWorldMatrix();
        const struct {
            const char* node;
            const PRendering::PMaterial* material;
            uint32_t rate;
        } expected[] = {{"SteamVentRightCentre", smoke, 14}, {"SteamVentLeftCentre", smoke, 14},
                        {"LightTowerMotesRight", glow, 40}, {"LightTowerMotesLeft", glow, 40}};
        const std::vector<PParticle::PEmitterInstance*> emitters = allOf<PParticle::PEmitterInstance>(main);
        ASSERT_EQ(emitters.size(), std::size(expected));
        for (const auto& e : expected) {
            SCOPED_TRACE(e.node);
            const PWorldMatrix* matrix = placed[e.node];
            ASSERT_NE(matrix, nullptr);
            const auto on = std::find_if(emitters.begin(), emitters.end(),
                                         [&](const PParticle::PEmitterInstance* instance) {
                                             return instance->getLocalToWorldMatrix() == matrix;
                                         });
            ASSERT_NE(on, emitters.end());
            const PParticle::PEmitterInstance& instance = **on;
            EXPECT_EQ(instance.m_materialSet.getMaterial(0), e.material);
            ASSERT_NE(instance.getEmitter(), nullptr);
            EXPECT_EQ(instance.m_emissionRate, e.rate);
            EXPECT_EQ(instance.getEmitter()->m_emissionRate, e.rate);
            ASSERT_TRUE(instance.m_emissionState && instance.m_updateState);
            const PParticle::PEmitter& emitter = *instance.getEmitter();
            EXPECT_EQ(instance.m_emissionState->getObjectCount(), emitter.m_emissionState->getObjectCount());
            EXPECT_EQ(instance.m_updateState->getObjectCount(), emitter.m_updateState->getObjectCount());
            // Seen ahead of the camera (down its -z), within the picture's height and width.
            const Vectormath::Scalar::Aos::Vector4 seen = toCamera * matrix->getMatrix4().getCol(3);
            ASSERT_LT(seen.getZ(), 0.0f);
            EXPECT_LT(std::abs(seen.getY() / -seen.getZ()), up);
            EXPECT_LT(std::abs(seen.getX() / -seen.getZ()), up * 16 / 9);
        }
        for (uint32_t i = clusters.getCount(); i-- > 0;)
            delete clusters[i];
    }
}

// The locker room's lockers stand on the ring its players are placed on, each facing the middle of
// the room (its node's -z, as a camera looks, points at the origin).
TEST(MediaTreeTest, TheLockerRoomsEighteenLockersStandOnTheRingFacingTheMiddle)
{
    StaticClusters statics;
    ASSERT_TRUE(statics.load());
    PSharray<PCluster*> clusters;
    PSharray<PString> names;
    const std::string path = kMediaTree + "LockerRoom.plv.qz";
    ASSERT_EQ(PLevelLoader::loadLevel(clusters, names, path.c_str(), {}, statics.paths()), PE_OK);
    const PAssetReference* locker = PAssetReference::find("Locker");
    ASSERT_NE(locker, nullptr);
    constexpr float kRing[18][2] = {{-10.072f, 3.35f}, {-8.699f, 4.982f},  {-6.992f, 6.923f},   {-5.266f, 8.35f},
                                    {-3.025f, 9.203f}, {2.78f, 10.202f},   {4.802f, 8.721f},    {6.522f, 6.8f},
                                    {9.51f, 3.965f},   {9.595f, 0.776f},   {9.768f, -2.042f},   {8.536f, -5.49f},
                                    {6.681f, -7.518f}, {5.164f, -9.026f},  {2.941f, -10.099f},  {-3.108f, -10.923f},
                                    {-5.651f, -9.159f}, {-7.779f, -7.628f}};
    std::vector<Vector3> placed;
    for (const PRendering::PMeshInstance* instance : allOf<PRendering::PMeshInstance>(*clusters[0])) {
        if (instance->m_mesh != locker->getAsset().m_object)
            continue;
        ASSERT_NE(instance->getLocalToWorldMatrix(), nullptr);
        const Vectormath::Scalar::Aos::Matrix4 matrix = instance->getLocalToWorldMatrix()->getMatrix4();
        const Vector3 at = matrix.getTranslation();
        const Vector3 ahead = -Vectormath::Scalar::Aos::normalize(matrix.getCol(2).getXYZ());
        const Vector3 towardsMiddle = Vectormath::Scalar::Aos::normalize(Vector3(-at.getX(), -at.getY(), 0.0f));
        EXPECT_NEAR(Vectormath::Scalar::Aos::dot(ahead, towardsMiddle), 1.0f, 1e-4f);
        EXPECT_NEAR(at.getZ(), 0.0f, 1e-4f);
        placed.push_back(at);
    }
    ASSERT_EQ(placed.size(), 18u);
    for (uint32_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(placed[i].getX(), kRing[i][0], 1e-3f);
        EXPECT_NEAR(placed[i].getY(), kRing[i][1], 1e-3f);
    }
    for (uint32_t i = clusters.getCount(); i-- > 0;)
        delete clusters[i];
}

// Every stadium's crow can fly: its entity plays the body's three clips on the wings, and the path
// animatable it looks up by name holds its five flights, each carrying the bird from its perch out
// over the field and back to it.
TEST(MediaTreeTest, EveryStadiumsCrowHasItsClipsAndItsFiveFlights)
{
    StaticClusters statics;
    ASSERT_TRUE(statics.load());
    PAnimation::Testing::prepareNetworkPools();
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    for (const char* stadium : kStadiums) {
        SCOPED_TRACE(stadium);
        PSharray<PCluster*> clusters;
        PSharray<PString> names;
        const std::string path = kMediaTree + stadium + ".plv.qz";
        ASSERT_EQ(PLevelLoader::loadLevel(clusters, names, path.c_str(), {}, statics.paths()), PE_OK);
        const PCluster& level = *clusters[0];
        std::map<std::string, const PScene::PNode*> nodes;
        for (const PScene::PNode* node : allOf<PScene::PNode>(level))
            nodes[node->getName().getText() ? node->getName().getText() : ""] = node;
        const auto place = [&](const char* name) { return nodes.at(name)->getLocalMatrix().toMatrix4(); };
        const auto frame = [&](PAnimation::PAnimatableComponent& animatable, float seconds) {
            EXPECT_EQ(PAnimation::PTimeController::advanceGlobalTime(seconds), PE_OK);
            PAnimation::PAnimationNetworkInstance* storage[2];
            PAnimation::PAnimationNetworkInstanceQueue queue(storage, 2, pool);
            EXPECT_EQ(queue.push(&animatable.getNetworkInstance()), PE_OK);
            queue.finish();
        };

        // The body: the entity hosting the crow's logic.
        PAnimation::PAnimatableComponent* body = nullptr;
        for (const Vornak::Game::SimulationComponent* logic : allOf<Vornak::Game::SimulationComponent>(level)) {
            if (std::string(logic->mLogicClassDescName.getText()) == "StadiumCrow")
                body = Vornak::Game::findComponent<PAnimation::PAnimatableComponent>(*logic->getEntity());
        }
        ASSERT_NE(body, nullptr);
        for (const char* clip : {"Crow_Coast", "Crow_Sit"})
            EXPECT_EQ(body->playLoopingByName(clip), PE_OK) << clip;
        ASSERT_EQ(body->playLoopingByName("Crow_Fly"), PE_OK);
        frame(*body, 0.05f);
        const Vector3 beat = place("Crow01WingL").getCol(2).getXYZ();
        frame(*body, 0.2f);
        EXPECT_GT(Vectormath::Scalar::Aos::length(place("Crow01WingL").getCol(2).getXYZ() - beat), 0.5f);

        // The flights, under the name the crow's entity gives.
        auto* flights = published<PAnimation::PAnimatableComponent>("Crow01Path");
        ASSERT_NE(flights, nullptr);
        ASSERT_NE(flights->getAnimationSet(), nullptr);
        EXPECT_EQ(flights->getAnimationSet()->getAnimationClipCount(), 5u);
        const Vector3 perch = place("Crow01").getTranslation();
        for (const char* flight : {"Crow01_Fly02", "Crow01_Fly03", "Crow01_Fly04", "Crow01_Fly05", "Crow01_Fly01"}) {
            ASSERT_EQ(flights->playOnceByName(flight), PE_OK) << flight;
            const float duration_s = flights->getAnimationClipForSlot(0)->getDuration();
            EXPECT_GT(duration_s, 5.0f) << flight;
            frame(*flights, duration_s / 2.0f);
            EXPECT_GT(Vectormath::Scalar::Aos::length(place("Crow01").getTranslation() - perch), 10.0f) << flight;
            frame(*flights, duration_s);
            EXPECT_LT(Vectormath::Scalar::Aos::length(place("Crow01").getTranslation() - perch), 0.01f) << flight;
        }
        for (uint32_t i = clusters.getCount(); i-- > 0;)
            delete clusters[i];
    }
    pool.terminate();
}

} // namespace
