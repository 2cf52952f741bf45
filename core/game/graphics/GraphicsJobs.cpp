/*
 * Walks the pooled objects of one class in a world or cluster and lets block jobs refresh node
 * matrices, cached segment variants or skeletal bounds. Each starter picks only the job, the
 * object class and the iterator; runOver passes them to RunBlockJobs, which returns once the jobs
 * are done. The context precalculation also shares its render state with the jobs through one
 * file-wide pointer, so two of those runs must not overlap.
 */
#include "game/graphics/GraphicsJobs.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PNode.h"

namespace Vornak::Graphics {

using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;

namespace {

// The scene render state of the running precalculation; null otherwise.
const Plinth::PRendering::PRendererBase* sSceneRenderState = nullptr;

// Iterator cannot be deduced from the argument, so callers spell it out. With kObjectsPerJob at
// 100, a gapless run of 250 objects becomes jobs of 100, 100 and 50.
template <class Job, class T, class Storage, class Iterator>
void runOver(const Storage& storage)
{
    Iterator objects(storage, Plinth::getClassDescriptorFor<T>());
    RunBlockJobs<Job>(objects, kObjectsPerJob);
}

} // namespace

void PUpdateLocalMatrixJob::process(PNode& node) { node.updateWorldMatrix(); }

void PrecalculateMeshSegmentContextJob::process(PMeshInstance& instance)
{
    if (!instance.m_materialSet)
        return;
    // The set's array read in place: the set's own getter is a call per segment.
    const auto& materials = instance.m_materialSet->m_materials;
    const uint32_t materialCount = materials.getCount();
    const auto& segments = instance.m_mesh->m_meshSegments;
    // The smaller count keeps s inside both arrays: 5 mesh segments with 3 contexts visit only 0
    // to 2.
    const uint32_t segmentCount = std::min(segments.getCount(), instance.m_segmentContext.getCount());
    for (uint32_t s = 0; s < segmentCount; ++s) {
        const uint32_t index = segments[s].m_materialIndex;
        const Plinth::PRendering::PMaterial* material = index < materialCount ? materials[index] : nullptr;
        // A skipped segment keeps what its context cached earlier; nothing is reset.
        if (!material || !material->m_effectVariant)
            continue;
        const Plinth::PRendering::PEffectVariant* variant = material->m_effectVariant;
        Plinth::PRendering::PMeshInstanceSegmentContext& context = instance.m_segmentContext[s];
        const Plinth::PRendering::PContextKeyInputs inputs{&instance, sSceneRenderState, &context, nullptr};
        // Without an effect the index becomes -1, yet the variant is still cached below.
        context.m_cachedContextVariantIndex = variant->m_effect ? variant->m_effect->findContextVariant(inputs) : -1;
        context.m_cachedEffectVariant = variant;
    }
}

void UpdateSkeletalBoundsJob::process(PMeshInstance& instance) { instance.computeBoundsFromSkeleton(); }

void UpdateNodeMatrices(const Plinth::PWorld& world)
{
    runOver<PUpdateLocalMatrixJob, PNode, Plinth::PWorld, Plinth::PWorld::ObjectIterator>(world);
}

void UpdateNodeMatrices(const Plinth::PCluster& cluster)
{
    runOver<PUpdateLocalMatrixJob, PNode, Plinth::PCluster, Plinth::PCluster::ObjectIteratorBase>(cluster);
}

void PrecalculateMeshSegmentContexts(const Plinth::PWorld& world, const Plinth::PRendering::PRendererBase& state)
{
    // Set before the first job is submitted and cleared only after runOver has waited; clearing it
    // sooner would hand null to jobs still running.
    sSceneRenderState = &state;
    runOver<PrecalculateMeshSegmentContextJob, PMeshInstance, Plinth::PWorld, Plinth::PWorld::ObjectIterator>(world);
    sSceneRenderState = nullptr;
}

void UpdateSkeletalBounds(const Plinth::PWorld& world)
{
    runOver<UpdateSkeletalBoundsJob, PMeshInstance, Plinth::PWorld, Plinth::PWorld::ObjectIterator>(world);
}

} // namespace Vornak::Graphics
