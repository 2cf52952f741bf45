// Octree visibility over 100,000 bounds: the cull, per-subtree sort and merge of one camera pass
// on 8 workers against the same pass on one worker.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/PUtility.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeVisibilityJobSet.h"

using namespace Plinth;
using namespace Plinth::PHierarchy;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;
using Plinth::PRendering::PViewRecord;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr uint32_t kBoundsCount = 100000;
constexpr uint32_t kRepetitions = 15;
// 16 MiB, handed to the preprocess ring as its whole storage.
constexpr uint32_t kRingBytes = 16u << 20;

// Writing a result to a volatile makes it observable, so the compiler cannot drop the work that
// led to it.
volatile uintptr_t g_sink = 0;

// Walks the linked list of utilities and compares names exactly; null when none matches.
PUtility* findUtility(const char* name)
{
    for (PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext()) {
        if (strcmp(utility->getName(), name) == 0)
            return utility;
    }
    return nullptr;
}

// At x = 3 looking along +x with a right angle of view, near 1 and far 1000.
PViewRecord makeCamera()
{
    // The vectors are columns. The camera's own point (3, 0, 0) maps to the origin, and (103, 0,
    // 0), the middle of the boxes, maps to z = -100, in front of the camera.
    const Matrix4 view(Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(0, 0, 3, 1));
    // For near 1 and far 1000 the depth terms are -1001/999, about -1.002, and -2000/999, about
    // -2.002. The ones on the diagonal are the cotangent of half the right angle.
    const Matrix4 projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, -1.002f, -1),
                             Vector4(0, 0, -2.002f, 0));
    PViewRecord camera;
    camera.m_viewMatrix = PMatrix4x3(view);
    camera.m_projectionMatrix = projection;
    camera.m_viewProjectionMatrix = projection * view;
    return camera;
}

// One pass: cull, wait, gather; answers the number of visible instances.
uint32_t runPass(const PViewRecord& camera, PThreadPool& pool, const POctree& root, std::vector<PMeshInstance*>& out)
{
    POctreeVisibilityJobSet set(camera, 1, pool);
    // Reserves room for the case where every record is visible, and does so before addOctree hands
    // the tree over.
    set.reserveResults(root.getTotalObjectCount());
    set.addOctree(root);
    const uint32_t count = set.waitForJobs();
    // The count is known only after the wait, and gatherSorted writes through a bare pointer, so
    // the vector must already have room for that many instances.
    if (count != 0)
        set.gatherSorted(out.data());
    return count;
}

} // namespace

int main()
{
    PUtility* hierarchy = findUtility("Hierarchy");
    void* ringMemory = allocateAligned(kRingBytes, 16);
    if (!hierarchy || hierarchy->initialize() != PE_OK || !ringMemory ||
        PPreprocessRingBuffer::instance().initialise(ringMemory, kRingBytes) != PE_OK) {
        fprintf(stderr, "The hierarchy module or the preprocess ring could not start\n");
        return 1;
    }

    // Boxes of their own placement spread through a cube in front of the camera.
    std::mt19937 random(1);
    // Offsets of up to 100 around x = 103 match the root's centre and half size, so each box's
    // origin lies within the root, from x = 3 to x = 203.
    std::uniform_real_distribution<float> across(-100.0f, 100.0f);
    std::uniform_real_distribution<float> extent(0.5f, 2.0f);
    // Sized once, up front: the bounds keep pointers to placements and the records keep pointers
    // to bounds, and growing either vector would leave those pointers dangling.
    std::vector<PWorldMatrix> placements(kBoundsCount);
    std::vector<PMeshInstanceBounds> bounds(kBoundsCount);
    std::vector<std::unique_ptr<POctreeData>> records;
    std::vector<unsigned char> instances(kBoundsCount);
    POctree root(Vector3(103, 0, 0), Vector3(100, 100, 100), 8, 10, nullptr, 0);
    for (uint32_t i = 0; i < kBoundsCount; ++i) {
        placements[i].m_matrix.setTranslation(Vector3(103 + across(random), across(random), across(random)));
        const Vector3 size(extent(random), extent(random), extent(random));
        bounds[i].setFromOriginAndExtent(size * -0.5f, size);
        bounds[i].m_worldMatrix = &placements[i];
        // Each byte only lends a distinct address. It is not a mesh instance, so these pointers
        // may be carried and compared but not read through.
        bounds[i].m_meshInstance = reinterpret_cast<PMeshInstance*>(&instances[i]);
        // Each record is allocated on its own, so its address stays the same when the vector of
        // owners grows.
        records.push_back(std::make_unique<POctreeData>(&bounds[i]));
        root.insert(*records.back());
    }
    const PViewRecord camera = makeCamera();
    std::vector<PMeshInstance*> out(kBoundsCount);

    uint32_t visible = 0;
    PThreadPoolWorkStealing one(1, 1024);
    PThreadPoolWorkStealing eight(8, 1024);
    if (one.initialize() != PE_OK || eight.initialize() != PE_OK) {
        fprintf(stderr, "The pools of one and 8 workers could not start\n");
        return 1;
    }
    // Takes the best of 15 passes, then stores one gathered pointer in the sink. The index visible
    // / 2 is valid even when nothing is visible, since out has its full size from the start.
    auto passTime = [&](PThreadPool& pool) {
        const double seconds = PBench::bestOf(kRepetitions, [&] { visible = runPass(camera, pool, root, out); });
        g_sink = uintptr_t(out[visible / 2]);
        return seconds;
    };
    // An untimed pass supplies the visible count for the title, which is printed before the
    // measured runs.
    visible = runPass(camera, one, root, out);
    char line[160];
    snprintf(line, sizeof line, "Octree visibility: %u bounds, %u visible", kBoundsCount, visible);
    PBench::printTitle(line);
    // Each run times both pools over the same tree, camera and output vector, so only the number
    // of workers differs.
    PBench::printFiveRuns("8 workers", "one worker", PBench::PRatio::ShareOfSpeed,
                          [&] { return PBench::PTimedPair{passTime(eight), passTime(one)}; });
    // The workers stop before the tree, the ring and the memory they use are taken down.
    eight.terminate();
    one.terminate();

    root.clear();
    // The ring lives in ringMemory, so it has to end before that memory is released.
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ringMemory);
    hierarchy->terminate();
    return 0;
}
