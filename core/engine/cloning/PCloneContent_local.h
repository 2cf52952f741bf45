#pragma once
// The walks over a cluster's content objects in the cloner's orders, through a source index where
// one covers the cluster.
#include <cstdint>

#include "engine/cloning/PCloneContentKinds_local.h"
#include "engine/cloning/PSourceIndex.h"

namespace Plinth::PCloning {

// visit(object) for every object of class T (subclasses too) in the cluster's order, or for the
// index's walk when the index covers that cluster. A failure ends the walk and is returned; so
// does true from a visitor answering whether it found what it looks for.
template <class T, class Visit>
PResult forEachSourceObject(const PCluster& cluster, const PSourceIndex* index, uint32_t walk, Visit&& visit)
{
    if (!index || index->getCluster() != &cluster)
        return forEachClusterObject<T>(cluster, visit);
    PResult result = PE_OK;
    const PArray<PBase*>& objects = index->getObjects(walk);
    for (uint32_t i = 0; i < objects.getCount(); ++i)
        if (visitEnds<T>(visit, objects[i], result))
            break;
    return result;
}

// visit(tag, object, its world matrix) for every object of the kind's class (subclasses too) in
// the cluster's list order that hangs on a matrix; the first failure ends the walk.
template <PContentKind K, class Visit>
PResult forEachContentOf(const PCluster& cluster, Visit&& visit, const PSourceIndex* index = nullptr)
{
    using T = typename PContent<K>::Class;
    return forEachSourceObject<T>(cluster, index, uint32_t(K), [&](T& object) -> PResult {
        const PWorldMatrix* matrix = PContent<K>::matrixOf(object);
        return matrix ? visit(PContentTag<K>{}, object, matrix) : PResult(PE_OK);
    });
}

template <PContentKind... Kinds, class Visit>
PResult forEachContentIn(const PCluster& cluster, Visit&& visit, const PSourceIndex* index)
{
    return forEachKind<Kinds...>(
        [&](auto tag) { return forEachContentOf<decltype(tag)::value>(cluster, visit, index); });
}

// The cloner's collection order.
template <class Visit>
PResult forEachCollectedContent(const PCluster& cluster, Visit&& visit, const PSourceIndex* index)
{
    using enum PContentKind;
    return forEachContentIn<LODGroup, MeshInstance, Light, OrthographicCamera, PerspectiveCamera, Locator, Trigger,
                            Spline, SpriteAnimationInfoInstance, EmitterInstance, Occluder>(cluster, visit, index);
}

} // namespace Plinth::PCloning
