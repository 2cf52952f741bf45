// Culled drawing: the mesh instances of a cluster or a world that a camera can see, in depth order.
#include "engine/core/world/PWorld.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"

namespace Plinth::PRendering {

PResult PRenderer::renderVisibleInCluster(const PCluster& cluster, const PViewRecord& camera,
                                          const PRenderBatchContext& batch, int32_t sortFlag,
                                          const PMaterialSelectorBase* selector)
{
    // Occluder geometry does not exist yet: the clip volume alone culls.
    PVisibilityJobSet set(camera, sortFlag);
    if (const PResult result = set.addClusterBounds(cluster); result != PE_OK)
        return result;
    return set.renderVisible(*this, batch, selector);
}

PResult PRenderer::renderVisibleInWorld(const PWorld& world, const PViewRecord& camera,
                                        const PRenderBatchContext& batch, int32_t sortFlag,
                                        const PMaterialSelectorBase* selector)
{
    PVisibilityJobSet set(camera, sortFlag);
    // Without the reserved area every run takes a block of its own, which draws the same.
    set.reserveResults(world.getInstanceCount("PMeshInstanceBounds"));
    if (const PResult result = set.addWorldBounds(world); result != PE_OK)
        return result;
    return set.renderVisible(*this, batch, selector);
}

} // namespace Plinth::PRendering
