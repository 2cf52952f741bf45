#pragma once
// The shadow-depth pass: draws the depth of the mesh instances of a cluster, of one instance list or
// of a whole world into the targets of shadow splits. For each split it culls the instances against
// the split's view, nearest first, and draws them under the "Shadow" pass type and, when asked, again
// under "ShadowTransparent". Consecutive splits that share a target are drawn inside one scene that
// cleared its depth; a change of target closes the scene and opens another.
//
// The pass leaves no scene of its own open and no target bound, whatever happens: after a failure
// it still closes the scene it opened and restores camera and viewport, and answers the first
// failure. The renderer's camera is the one it had at entry; when it had none it keeps the last split
// camera, which outlives the call. The pass type stays at the last one the pass set. Main thread only.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
class PInstanceList;
class PWorld;
} // namespace Plinth

namespace Plinth::PRendering {

class PMaterialSelectorBase;
class PRenderTarget;
class PRenderer;
class PShadowCaster;
struct PRenderBatchContext;
struct PViewRecord;

// The caster's first min(split count, maxSplits) splits that have a depth target, from the instances
// of the source. `expectedInstances` (0: none given) reserves the culling results in advance. The split
// cameras take the view camera's world matrix, so that what depends on the viewer (levels of detail)
// follows the view being shadowed. PE_ALREADY_SET when the renderer has a scene open that the pass did
// not open; a failure to close or open a scene, bind a target, set a split's viewport or scissor
// rectangle or restore the viewport is answered, and no later split is drawn. An instance list of a
// class other than PMeshInstanceBounds (or derived from it) draws nothing. A split whose culling
// could not queue every instance (the culling's answer: PE_NOT_INITIALISED without the job pool or
// the preprocess ring, or when the world cannot list its bounds; PE_OUT_OF_MEMORY when the ring or
// the job pool has no room), whose sorted list has no room in the ring, or one of whose draws
// fails, draws what it can and answers the first of these failures.
PResult renderShadowCasterSplits(const PCluster& cluster, PRenderer& renderer, const PRenderBatchContext& batch,
                                 const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                                 bool drawTransparent, uint32_t maxSplits);
PResult renderShadowCasterSplits(const PInstanceList& instances, PRenderer& renderer, const PRenderBatchContext& batch,
                                 const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                                 bool drawTransparent, uint32_t maxSplits);
PResult renderShadowCasterSplits(const PWorld& world, PRenderer& renderer, const PRenderBatchContext& batch,
                                 const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                                 bool drawTransparent, uint32_t maxSplits);

// The first split of each caster into the first of the depth targets, each at its own rectangle, all
// inside one scene, every instance drawn with the selector (null: its own materials) under "Shadow".
// PE_NOT_INITIALISED without a first depth target; otherwise as renderShadowCasterSplits. `camera`
// is the view the split cameras take their world matrix from.
PResult renderShadowCasterDepths(std::span<PRenderTarget* const> depthTargets, PShadowCaster* const* casters,
                                 uint32_t casterCount, const PWorld& world, PRenderer& renderer,
                                 const PRenderBatchContext& batch, const PMaterialSelectorBase* selector,
                                 const PViewRecord& camera);

} // namespace Plinth::PRendering
