// Four walls stand between the camera and a slab of 10,000 boxes, each hiding part of it. A pass
// with occluders scores and selects the walls, builds their volumes and tests every box that
// passes the view test against them; the pass without occluders only culls by the view.
#include "engine/rendering/bench/POccluderVisibilityBench.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"
#include "engine/testsupport/OccluderShapes.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr uint32_t kInstances = 10000;
constexpr uint32_t kWalls = 4;
constexpr uint32_t kRepetitions = 30;

} // namespace

int measureOccluderVisibility()
{
    // Walls of 8 x 8 x 1 at 15 in front of the camera, one per quarter of its view, which spans
    // -15..15 there.
    PCluster cluster;
    POccluderGeometry::POccluderGeometryObject* wall =
        Testing::makeBoxOccluder(cluster, Vector3(-4, -4, -0.5f), Vector3(4, 4, 0.5f));
    std::vector<PWorldMatrix> wallPlacements;
    for (uint32_t i = 0; i < kWalls; ++i) {
        Matrix4 placement = Matrix4::identity();
        wallPlacements.emplace_back(makeTranslationMatrix4(
            placement, Vector3(i & 1 ? 5.0f : -5.0f, i & 2 ? 5.0f : -5.0f, -15.0f)));
    }
    const POccluderGeometry::POccluderGeometryInstance* walls =
        wall ? Testing::makeOccluderInstances(cluster, wall, kWalls, wallPlacements.data()) : nullptr;
    if (!walls) {
        fprintf(stderr, "The occluders could not be built\n");
        return 1;
    }

    // Boxes of 1 to 3 units in a slab behind the walls that is wider than the view.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(-70.0f, 70.0f);
    std::uniform_real_distribution<float> ahead(-95.0f, -20.0f);
    std::uniform_real_distribution<float> extent(1.0f, 3.0f);
    std::vector<PWorldMatrix> placements(kInstances);
    std::vector<PMeshInstanceBounds> bounds(kInstances);
    for (uint32_t i = 0; i < kInstances; ++i) {
        placements[i].m_matrix.setTranslation(Vector3(across(random), across(random), ahead(random)));
        const Vector3 size(extent(random), extent(random), extent(random));
        bounds[i].setFromOriginAndExtent(size * -0.5f, size);
        bounds[i].m_worldMatrix = &placements[i];
        // The culling only passes the instance on; the record's own address stands for it.
        bounds[i].m_meshInstance = reinterpret_cast<PMeshInstance*>(&bounds[i]);
    }

    const PViewRecord camera = Testing::perspectiveViewAt(Vector3(0, 0, 0));
    std::vector<PMeshInstance*> visible(kInstances);
    uint32_t counts[2] = {};
    bool complete = true;
    auto pass = [&](bool withOccluders) {
        return [&, withOccluders] {
            PVisibilityJobSet set(camera, 1, PThreadPool::getGlobalThreadPool());
            if (withOccluders) {
                set.addOccluders(walls, kWalls, sizeof(POccluderGeometry::POccluderGeometryInstance));
                set.buildOcclusionBuffer();
                complete = complete && set.getOccluders() && set.getOccluders()->m_blockCounts[kWalls - 1] != 0;
            }
            set.reserveResults(kInstances);
            set.addBounds(bounds.data(), kInstances, sizeof(PMeshInstanceBounds));
            counts[withOccluders] = set.waitForJobs();
            set.gatherSorted(visible.data());
        };
    };
    auto occluded = [&] { return PBench::bestOf(kRepetitions, pass(true)); };
    auto open = [&] { return PBench::bestOf(kRepetitions, pass(false)); };
    pass(true)();
    pass(false)();
    if (!complete) {
        fprintf(stderr, "The occluder set did not take all four walls\n");
        return 1;
    }
    char title[160];
    snprintf(title, sizeof(title), "Culling %u mesh instances: %u visible without occluders, %u with four walls",
             kInstances, counts[0], counts[1]);
    PBench::printTitle(title);
    PBench::printFiveRuns("with four occluders", "without occluders", PBench::PRatio::MultipleOfTime,
                          [&] { return PBench::PTimedPair{occluded(), open()}; });
    return 0;
}
