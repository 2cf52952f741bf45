#pragma once
// The renderers of shadow maps. Each keeps the pool of shadow-map render targets it draws into (the
// viewport that owns it makes them) with the index of the next free one, and hands them out to the
// splits of shadow casters frame by frame: one target per split, all the splits of a combined cascade
// as tiles of one target, or up to four spot lights as the quarters of the first target. Scenes make
// the renderers when they first draw shadows, so their classes register on first use, not at the
// module's start.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
class PInstanceList;
class PWorld;
} // namespace Plinth

namespace Plinth::PRendering {

class PRenderTarget;
class PRenderer;
class PShadowCaster;
struct PRenderBatchContext;
struct PViewRecord;

class PShadowRenderer : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShadowRenderer);

    // At the start of every frame's shadow pass: every target is free again.
    void reset() { m_nextFreeIndex = 0; }
    // Gives the caster's splits targets from the next free index on (assignShadowMapTargets).
    void assign(PShadowCaster& caster, const PViewRecord& camera);
    // Places up to four spot lights' first splits as the quarters of the first target; every other
    // caster's first split loses its target, and so do spot lights after the fourth. PE_NULL_POINTER
    // for a null array with casters to place; PE_NOT_INITIALISED without a first target, changing
    // nothing, and for a first target that is not a 2D texture target, after clearing the targets.
    PResult assignSpotLightAtlas(PShadowCaster* const* casters, uint32_t count, const PViewRecord& camera);

    // assign for every shadow caster of the cluster (of the world), in object order, from the next
    // free index on.
    void updateShadowCastersInCluster(const PCluster& cluster, const PViewRecord& camera);
    void updateShadowCastersInWorld(const PWorld& world, const PViewRecord& camera);
    // A frame's layout of the world's casters: every target free again, then updateShadowCastersInWorld.
    void prepareShadowSplits(const PWorld& world, const PViewRecord& camera);
    // renderShadowCastersInWorld, answering the first caster's failure once every caster was drawn.
    PResult renderShadowCasters(const PWorld& world, PRenderer& renderer, const PRenderBatchContext& batch,
                                const PViewRecord& camera);

    // The depth maps of the caster's first `splitLimit` splits, drawn by the shadow-depth pass from
    // the mesh instances of a cluster, of one of a cluster's instance lists or of a world; the
    // instance list's and the world's instance counts reserve the culling results.
    static PResult renderShadowCasterInCluster(const PShadowCaster& caster, const PCluster& cluster, PRenderer& renderer,
                                               const PRenderBatchContext& batch, const PViewRecord& camera,
                                               bool drawTransparent, uint32_t splitLimit);
    static PResult renderShadowCasterInInstanceList(const PShadowCaster& caster, const PInstanceList& instances,
                                                    PRenderer& renderer, const PRenderBatchContext& batch,
                                                    const PViewRecord& camera, bool drawTransparent,
                                                    uint32_t splitLimit);
    static PResult renderShadowCasterInWorld(const PShadowCaster& caster, const PWorld& world, PRenderer& renderer,
                                             const PRenderBatchContext& batch, const PViewRecord& camera,
                                             bool drawTransparent, uint32_t splitLimit);
    // Every shadow caster of the cluster (of the world) that has a light, in object order, up to four
    // splits each, opaque and transparent shadows; failures are not looked at.
    static void renderShadowCastersInCluster(const PCluster& cluster, PRenderer& renderer,
                                             const PRenderBatchContext& batch, const PViewRecord& camera);
    static void renderShadowCastersInWorld(const PWorld& world, PRenderer& renderer, const PRenderBatchContext& batch,
                                           const PViewRecord& camera);

    // Not owned; the storage is freed unless borrowed. An entry that is null or does not draw into a
    // 2D texture gives its split no target.
    PArray<PRenderTarget*> m_shadowMapTargets;
    uint32_t m_nextFreeIndex = 0;
};

using PShadowMapPool = PShadowRenderer;

// The shadow renderer of forward shading.
class PForwardShadowRenderer : public PShadowRenderer {
public:
    PLINTH_REFLECTED_CLASS(PForwardShadowRenderer);
};

// Updates the caster's splits for the camera and gives them the pool's targets from `nextFreeIndex` on,
// advancing it by the targets taken. Only spot and directional lights take targets; a caster without
// a light is left alone. A combined cascade takes one target and tiles it with its splits in a grid of
// 1 x 1, 2 x 1, 2 x 2, 4 x 2... (columns double first, rows counted from the bottom as viewports
// are), each split's shadow transform narrowed to its tile, so that a point is looked up in the
// texel its split draws it into; every other caster takes one whole target per split. Splits that
// get nothing have no target.
void assignShadowMapTargets(PShadowCaster& caster, uint32_t& nextFreeIndex, const PViewRecord& camera,
                            const PShadowRenderer& pool);
// The same for every shadow caster of the cluster (of the world), in object order, with one running
// index from 0; the pool's own index is left as it is.
void assignShadowMapTargetsForCluster(const PCluster& cluster, const PViewRecord& camera, const PShadowRenderer& pool);
void assignShadowMapTargetsForWorld(const PWorld& world, const PViewRecord& camera, const PShadowRenderer& pool);

} // namespace Plinth::PRendering
