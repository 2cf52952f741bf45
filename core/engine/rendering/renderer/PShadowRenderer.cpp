/*
 * Gives the splits of shadow casters their place in a pool of depth targets, and draws the casters
 * into those places. Assignment first updates a caster's splits for the camera, then takes pool
 * entries in order and writes target, rectangle and, for shared textures, a narrowed shadow
 * transform into each split. Rendering reads only what the splits then hold and passes over those
 * without a target, so assignment has to come first. The member functions share m_nextFreeIndex,
 * which runs on from call to call, while the free functions at the end count from 0 each time.
 */
#include "engine/rendering/renderer/PShadowRenderer.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/renderer/PShadowDepthPass.h"
#include "engine/rendering/resources/PRenderTarget.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(s_shadowRendererDescriptor, PCompiledClassDescriptor<PShadowRenderer>("PShadowRenderer"));
PLINTH_CLASS_DESCRIPTOR(s_forwardShadowRendererDescriptor,
                        PCompiledClassDescriptor<PForwardShadowRenderer, PShadowRenderer>("PForwardShadowRenderer"));

namespace {

// A pool entry the splits can draw into, with the size of its texture.
struct PoolTarget {
    // Null marks the whole record as unusable, so callers test this and not the sizes.
    PRenderTarget* m_target = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

// Null, or a target over anything but a live 2D texture, gives no target.
PoolTarget describeTarget(PRenderTarget* target)
{
    PoolTarget described;
    if (target && target->getKind() == PTextureKind::Texture2D &&
        target->getSize(described.m_width, described.m_height) == PE_OK)
        described.m_target = target;
    return described;
}

// The entry at the index, advancing it; nothing once the pool is used up.
PoolTarget takeTarget(uint32_t& nextFreeIndex, const PShadowRenderer& pool)
{
    if (nextFreeIndex >= pool.m_shadowMapTargets.getCount())
        return {};
    // An unusable entry is used up as well: the split asking for it goes without, and the next
    // request gets the entry after it.
    return describeTarget(pool.m_shadowMapTargets[nextFreeIndex++]);
}

bool castsIntoPool(const PLight& light)
{
    // Light types are compared by address, so a light qualifies by pointing at the built-in object
    // itself, not by resembling it.
    return light.m_lightType == &PLightType::getBuiltIn(PLightType::BuiltIn::Spot) ||
           light.m_lightType == &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
}

bool isCombinedCascade(const PShadowCaster& caster)
{
    return caster.m_shadowCasterType == PShadowCasterType::findByName("CombinedCascadedShadowMap");
}

// Puts the split into the rectangle of the target and narrows its shadow transform, which covers the
// whole texture, to that rectangle. Viewports count rows from the bottom of the target and texture
// coordinates from the top, so the tile's top row in the texture is height - y - tile height.
void placeSplit(PShadowSplit& split, const PoolTarget& target, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    split.m_depthRenderTarget = target.m_target;
    split.m_x = static_cast<int32_t>(x);
    split.m_y = static_cast<int32_t>(y);
    split.m_width = static_cast<int32_t>(width);
    split.m_height = static_cast<int32_t>(height);
    const float textureWidth = static_cast<float>(target.m_width);
    const float textureHeight = static_cast<float>(target.m_height);
    // The vectors are columns: scale in the first three, offset in the last. A 512 by 512 tile at
    // x 512, y 0 of a 1024 by 1024 texture has scale 0.5 and offset 0.5 both ways, so the
    // coordinate (0.2, 0.2) becomes (0.6, 0.6). The subtraction is unsigned, so y + height must
    // not exceed the target's height; the callers get their tiles by dividing the target, which
    // keeps to that.
    const Matrix4 tile(Vector4(static_cast<float>(width) / textureWidth, 0, 0, 0),
                       Vector4(0, static_cast<float>(height) / textureHeight, 0, 0), Vector4(0, 0, 1, 0),
                       Vector4(static_cast<float>(x) / textureWidth,
                               static_cast<float>(target.m_height - y - height) / textureHeight, 0, 1));
    // The tile matrix stands on the left so that it acts on the coordinates the transform has
    // produced. The product is stored back, so the split must arrive here with a whole-texture
    // transform.
    split.m_shadowTransform = tile * split.m_shadowTransform;
}

// All splits of the caster share one pool entry, cut into a grid of equal tiles.
void assignCombinedCascade(PShadowCaster& caster, uint32_t& nextFreeIndex, const PShadowRenderer& pool)
{
    const PoolTarget target = takeTarget(nextFreeIndex, pool);
    const uint32_t splitCount = caster.m_splits.getCount();
    if (!target.m_target) {
        // Clearing them keeps the splits from being drawn into a target left from an earlier
        // assignment.
        for (uint32_t i = 0; i < splitCount; ++i)
            caster.m_splits[i].m_depthRenderTarget = nullptr;
        return;
    }
    uint32_t columns = 1;
    uint32_t rows = 1;
    // Doubles columns and rows in turn until the tiles suffice: 2 splits give 2 by 1, 3 or 4 give
    // 2 by 2, and 5 to 8 give 4 columns by 2 rows.
    while (columns * rows < splitCount) {
        columns *= 2;
        if (columns * rows < splitCount)
            rows *= 2;
    }
    const uint32_t width = target.m_width / columns;
    const uint32_t height = target.m_height / rows;
    // Tiles fill row by row. In a 2048 by 2048 target with 4 columns and 2 rows a tile is 512 by
    // 1024, and split 5 lies in column 1, row 1, at x 512, y 1024.
    for (uint32_t i = 0; i < splitCount; ++i)
        placeSplit(caster.m_splits[i], target, (i % columns) * width, (i / columns) * height, width, height);
}

// Each split takes a pool entry of its own and covers all of it, so its shadow transform needs no
// narrowing.
void assignWholeTargets(PShadowCaster& caster, uint32_t& nextFreeIndex, const PShadowRenderer& pool)
{
    for (uint32_t i = 0; i < caster.m_splits.getCount(); ++i) {
        PShadowSplit& split = caster.m_splits[i];
        const PoolTarget target = takeTarget(nextFreeIndex, pool);
        // Written even when null, so that a split left without an entry does not keep an old
        // target.
        split.m_depthRenderTarget = target.m_target;
        if (!target.m_target)
            continue;
        split.m_x = 0;
        split.m_y = 0;
        split.m_width = static_cast<int32_t>(target.m_width);
        split.m_height = static_cast<int32_t>(target.m_height);
    }
}

// Calls visit(caster) for every shadow caster of the source, in object order.
template <class Iterator, class Source, class Visit>
void forEachCaster(const Source& source, Visit visit)
{
    // The descriptor restricts the walk to shadow casters, and the unchecked downcast in the loop
    // relies on that.
    for (Iterator it(source, getClassDescriptorFor<PShadowCaster>()); it.getObject(); it.next())
        visit(*static_cast<PShadowCaster*>(static_cast<PBase*>(it.getObject())));
}

template <class Iterator, class Source>
void assignForEachCaster(const Source& source, uint32_t& nextFreeIndex, const PViewRecord& camera,
                         const PShadowRenderer& pool)
{
    // The index is shared by reference, so each caster goes on where the one before it stopped: a
    // combined cascade takes entry 0 and a light with two whole maps after it takes 1 and 2.
    forEachCaster<Iterator>(source, [&](PShadowCaster& caster) {
        assignShadowMapTargets(caster, nextFreeIndex, camera, pool);
    });
}

// Casters without a light cast nothing and are passed over; the first failure is answered.
template <class Iterator, class Source>
PResult renderForEachCaster(const Source& source,
                            PResult (*render)(const PShadowCaster&, const Source&, PRenderer&, const PRenderBatchContext&,
                                              const PViewRecord&, bool, uint32_t),
                            PRenderer& renderer, const PRenderBatchContext& batch, const PViewRecord& camera)
{
    // Splits past the fourth are not drawn on this path, whether or not they have a target.
    constexpr uint32_t kSplitLimit = 4;
    PResult first = PE_OK;
    forEachCaster<Iterator>(source, [&](PShadowCaster& caster) {
        if (!caster.m_light)
            return;
        const PResult result = render(caster, source, renderer, batch, camera, true, kSplitLimit);
        // A failure does not end the walk; the remaining casters are still drawn.
        if (first == PE_OK)
            first = result;
    });
    return first;
}

} // namespace

void PShadowRenderer::assign(PShadowCaster& caster, const PViewRecord& camera)
{
    assignShadowMapTargets(caster, m_nextFreeIndex, camera, *this);
}

// Packs the first splits of up to four spot lights into the quarters of pool entry 0. It neither
// reads nor moves m_nextFreeIndex, so the other assignment methods can hand out that same entry.
PResult PShadowRenderer::assignSpotLightAtlas(PShadowCaster* const* casters, uint32_t count, const PViewRecord& camera)
{
    if (m_shadowMapTargets.getCount() == 0)
        return PE_NOT_INITIALISED;
    if (!casters && count != 0)
        return PE_NULL_POINTER;
    const PoolTarget target = describeTarget(m_shadowMapTargets[0]);
    const uint32_t width = target.m_width / 2;
    const uint32_t height = target.m_height / 2;
    uint32_t placed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PShadowCaster* caster = casters[i];
        if (!caster || caster->m_splits.getCount() == 0)
            continue;
        // Cleared before the checks, so a caster skipped below ends up without a target on its
        // first split; placeSplit alone sets it again.
        caster->m_splits[0].m_depthRenderTarget = nullptr;
        const PLight* light = caster->m_light;
        // Four quarters only: a fifth map would lie below the texture.
        if (!target.m_target || placed == 4 || !light ||
            light->m_lightType != &PLightType::getBuiltIn(PLightType::BuiltIn::Spot))
            continue;
        // A caster that cannot update keeps last frame's matrices and is placed all the same.
        caster->updateSplits(camera);
        // Must follow updateSplits, because placing narrows the split's current transform. In a
        // 2048 by 2048 target the third light (placed = 2) goes to x 0, y 1024.
        placeSplit(caster->m_splits[0], target, (placed % 2) * width, (placed / 2) * height, width, height);
        // Counts placed lights only, so skipped casters leave no empty quarter between the others.
        ++placed;
    }
    // With an unusable entry the loop has still cleared the casters' targets before this failure
    // is answered.
    return target.m_target ? PE_OK : PE_NOT_INITIALISED;
}

void PShadowRenderer::updateShadowCastersInCluster(const PCluster& cluster, const PViewRecord& camera)
{
    assignForEachCaster<PCluster::ObjectIteratorBase>(cluster, m_nextFreeIndex, camera, *this);
}

void PShadowRenderer::updateShadowCastersInWorld(const PWorld& world, const PViewRecord& camera)
{
    assignForEachCaster<PWorld::ObjectIterator>(world, m_nextFreeIndex, camera, *this);
}

void PShadowRenderer::prepareShadowSplits(const PWorld& world, const PViewRecord& camera)
{
    // The update continues from m_nextFreeIndex; if that were not started again, each call would
    // go further into the pool until no split got a target.
    reset();
    updateShadowCastersInWorld(world, camera);
}

PResult PShadowRenderer::renderShadowCasters(const PWorld& world, PRenderer& renderer, const PRenderBatchContext& batch,
                                             const PViewRecord& camera)
{
    return renderForEachCaster<PWorld::ObjectIterator>(world, renderShadowCasterInWorld, renderer, batch, camera);
}

PResult PShadowRenderer::renderShadowCasterInCluster(const PShadowCaster& caster, const PCluster& cluster,
                                                     PRenderer& renderer, const PRenderBatchContext& batch,
                                                     const PViewRecord& camera, bool drawTransparent,
                                                     uint32_t splitLimit)
{
    // With 0 the depth pass makes no reservation for its results; the list and world versions pass
    // a count instead.
    return renderShadowCasterSplits(cluster, renderer, batch, camera, caster, 0, drawTransparent, splitLimit);
}

PResult PShadowRenderer::renderShadowCasterInInstanceList(const PShadowCaster& caster, const PInstanceList& instances,
                                                          PRenderer& renderer, const PRenderBatchContext& batch,
                                                          const PViewRecord& camera, bool drawTransparent,
                                                          uint32_t splitLimit)
{
    return renderShadowCasterSplits(instances, renderer, batch, camera, caster, instances.m_liveCount, drawTransparent,
                                    splitLimit);
}

PResult PShadowRenderer::renderShadowCasterInWorld(const PShadowCaster& caster, const PWorld& world,
                                                   PRenderer& renderer, const PRenderBatchContext& batch,
                                                   const PViewRecord& camera, bool drawTransparent, uint32_t splitLimit)
{
    return renderShadowCasterSplits(world, renderer, batch, camera, caster,
                                    world.getInstanceCount("PMeshInstanceBounds"), drawTransparent, splitLimit);
}

void PShadowRenderer::renderShadowCastersInCluster(const PCluster& cluster, PRenderer& renderer,
                                                   const PRenderBatchContext& batch, const PViewRecord& camera)
{
    renderForEachCaster<PCluster::ObjectIteratorBase>(cluster, renderShadowCasterInCluster, renderer, batch, camera);
}

void PShadowRenderer::renderShadowCastersInWorld(const PWorld& world, PRenderer& renderer,
                                                 const PRenderBatchContext& batch, const PViewRecord& camera)
{
    // The result is dropped here; renderShadowCasters makes the same walk and answers the first
    // failure.
    renderForEachCaster<PWorld::ObjectIterator>(world, renderShadowCasterInWorld, renderer, batch, camera);
}

void assignShadowMapTargets(PShadowCaster& caster, uint32_t& nextFreeIndex, const PViewRecord& camera,
                            const PShadowRenderer& pool)
{
    // Such a caster keeps whatever its splits held. The render walks skip casters without a light
    // too.
    if (!caster.m_light)
        return;
    // Comes before any placement, because placeSplit builds on the split's transform.
    caster.updateSplits(camera);
    // Other kinds of light use up no pool entry, and their cleared targets make the depth pass
    // skip them.
    if (!castsIntoPool(*caster.m_light)) {
        for (uint32_t i = 0; i < caster.m_splits.getCount(); ++i)
            caster.m_splits[i].m_depthRenderTarget = nullptr;
        return;
    }
    if (isCombinedCascade(caster))
        assignCombinedCascade(caster, nextFreeIndex, pool);
    else
        assignWholeTargets(caster, nextFreeIndex, pool);
}

void assignShadowMapTargetsForCluster(const PCluster& cluster, const PViewRecord& camera, const PShadowRenderer& pool)
{
    // A local index: the pool's own m_nextFreeIndex stays as it is, and a second call hands out
    // the same entries from the start.
    uint32_t nextFreeIndex = 0;
    assignForEachCaster<PCluster::ObjectIteratorBase>(cluster, nextFreeIndex, camera, pool);
}

void assignShadowMapTargetsForWorld(const PWorld& world, const PViewRecord& camera, const PShadowRenderer& pool)
{
    uint32_t nextFreeIndex = 0;
    assignForEachCaster<PWorld::ObjectIterator>(world, nextFreeIndex, camera, pool);
}

} // namespace Plinth::PRendering
