#pragma once
// The classes of content that hangs on a node's world matrix, each with the member it hangs by,
// and the walk over a cluster's objects of one class in the cluster's order.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/cloning/PCloneRecords.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"

namespace Plinth::PCloning {

// In the cloner's collection order.
enum class PContentKind : uint8_t {
    LODGroup,
    MeshInstance,
    Light,
    OrthographicCamera,
    PerspectiveCamera,
    Locator,
    Trigger,
    Spline,
    SpriteAnimationInfoInstance,
    EmitterInstance,
    Occluder,
};

template <PContentKind K>
using PContentTag = std::integral_constant<PContentKind, K>;

constexpr PSmallCloneClass smallCloneClassOf(PContentKind kind)
{
    switch (kind) {
    case PContentKind::Light: return PSmallCloneClass::Light;
    case PContentKind::OrthographicCamera: return PSmallCloneClass::OrthographicCamera;
    case PContentKind::PerspectiveCamera: return PSmallCloneClass::PerspectiveCamera;
    case PContentKind::Locator: return PSmallCloneClass::Locator;
    case PContentKind::Trigger: return PSmallCloneClass::Trigger;
    case PContentKind::Spline: return PSmallCloneClass::Spline;
    case PContentKind::SpriteAnimationInfoInstance: return PSmallCloneClass::SpriteAnimationInfoInstance;
    case PContentKind::EmitterInstance: return PSmallCloneClass::EmitterInstance;
    default: return PSmallCloneClass::Occluder;
    }
}

// The first instance of the group's levels, in order; null for a group without one.
PRendering::PMeshInstance* findFirstInstance(const PLOD::PLODGroup& group);

template <PContentKind K>
struct PContent;

// By their own world-matrix member.
template <class T>
struct PContentOnMatrix {
    using Class = T;
    static const PWorldMatrix* matrixOf(const T& object) { return object.m_localToWorldMatrix; }
};

template <>
struct PContent<PContentKind::LODGroup> {
    using Class = PLOD::PLODGroup;
    static const PWorldMatrix* matrixOf(const Class& group)
    {
        const PRendering::PMeshInstance* first = findFirstInstance(group);
        return first ? first->m_localToWorldMatrix : nullptr;
    }
};
// Members of a LOD level are content only through their group.
template <>
struct PContent<PContentKind::MeshInstance> {
    using Class = PRendering::PMeshInstance;
    static const PWorldMatrix* matrixOf(const Class& instance)
    {
        return instance.m_lodLevel ? nullptr : instance.m_localToWorldMatrix;
    }
};
template <>
struct PContent<PContentKind::Light> : PContentOnMatrix<PRendering::PLight> {};
template <>
struct PContent<PContentKind::OrthographicCamera> : PContentOnMatrix<PCameraOrthographic> {};
template <>
struct PContent<PContentKind::PerspectiveCamera> : PContentOnMatrix<PCameraPerspective> {};
template <>
struct PContent<PContentKind::Locator> : PContentOnMatrix<PGameplay::PLocator> {};
template <>
struct PContent<PContentKind::Trigger> : PContentOnMatrix<PGameplay::PTrigger> {};
template <>
struct PContent<PContentKind::Spline> : PContentOnMatrix<PGameplay::PSpline> {};
template <>
struct PContent<PContentKind::SpriteAnimationInfoInstance> : PContentOnMatrix<PSprite::PSpriteAnimationInfoInstance> {};
// By the world matrix of the mesh instance it draws through.
template <>
struct PContent<PContentKind::EmitterInstance> {
    using Class = PParticle::PEmitterInstance;
    static const PWorldMatrix* matrixOf(const Class& instance) { return instance.m_meshInstance.m_localToWorldMatrix; }
};
template <>
struct PContent<PContentKind::Occluder> : PContentOnMatrix<POccluderGeometry::POccluderGeometryInstance> {};

// Whether visiting the object ends a walk: a failure, kept in `result`, or true from a visitor
// answering whether it found what it looks for.
template <class T, class Visit>
bool visitEnds(Visit& visit, PBase* object, PResult& result)
{
    if constexpr (std::is_same_v<decltype(visit(std::declval<T&>())), bool>)
        return visit(*static_cast<T*>(object));
    else
        return (result = visit(*static_cast<T*>(object))) != PE_OK;
}

// visit(object) for every object of class T (subclasses too) in the cluster's order; it ends as
// visitEnds says, answering the failure.
template <class T, class Visit>
PResult forEachClusterObject(const PCluster& cluster, Visit&& visit)
{
    PResult result = PE_OK;
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>()); it.getObject(); it.next())
        if (visitEnds<T>(visit, static_cast<PBase*>(it.getObject()), result))
            break;
    return result;
}

// visit(tag) for each kind in order; the first failure ends it.
template <PContentKind... Kinds, class Visit>
PResult forEachKind(Visit&& visit)
{
    PResult result = PE_OK;
    ((result = result != PE_OK ? result : visit(PContentTag<Kinds>{})), ...);
    return result;
}

} // namespace Plinth::PCloning
