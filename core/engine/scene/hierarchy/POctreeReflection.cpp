// The octree family's descriptors: every class is built by its descriptor in its default state
// (an octree record on the fallback bounds), and none has script methods; the tree's own links are hidden
// from scripts.
#include <new>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeWorld.h"

namespace Plinth::PHierarchy {

namespace {

// POctreeData can only be constructed from bounds, so the shared alias picks the descriptor
// variant that needs no default constructor; the classes supply their reflectConstruct for
// building instead.
template <class T>
using Described = PCompiledClassDescriptor<T, PBase, PClassDescriptorWithoutDefaultConstructor>;

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_dataDescriptor, Described<POctreeData>("POctreeData"));
PLINTH_CLASS_DESCRIPTOR(s_octreeDescriptor, Described<POctree>("POctree"));
PLINTH_CLASS_DESCRIPTOR(s_worldDescriptor, Described<POctreeWorld>("POctreeWorld"));
PLINTH_CLASS_DESCRIPTOR(s_childrenDescriptor, Described<POctreeChildren>("POctreeChildren"));

namespace {

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

} // namespace

// The counts, the largest radius and the child, record and parent links are bound along with the
// geometry, since the tree's shape cannot be told from centre and half size alone.
void POctree::reflectRegister()
{
    PClassDescriptor& d = s_octreeDescriptor;
    bindMember<"m_center", &POctree::m_center>(d, kHidden);
    bindMember<"m_halfSize", &POctree::m_halfSize>(d, kHidden);
    bindMember<"m_maxRadius", &POctree::m_maxRadius>(d, kHidden);
    bindMember<"m_level", &POctree::m_level>(d, kHidden);
    bindMember<"m_maxLevel", &POctree::m_maxLevel>(d, kHidden);
    bindMember<"m_objectsPerLevel", &POctree::m_objectsPerLevel>(d, kHidden);
    bindMember<"m_currentObjectCount", &POctree::m_currentObjectCount>(d, kHidden);
    bindMember<"m_totalObjectCount", &POctree::m_totalObjectCount>(d, kHidden);
    bindMember<"m_octreeChildren", &POctree::m_octreeChildren>(d, kHidden);
    bindMember<"m_octreeData", &POctree::m_octreeData>(d, kHidden);
    bindMember<"m_parent", &POctree::m_parent>(d, kHidden);
}

// Builds in storage the caller owns, which must be large enough and aligned to 16 bytes as the
// class demands.
POctree* POctree::reflectConstruct(void* place) { return new (place) POctree(); }

// The pool mark is deliberately absent from the bindings: it tells where this particular block's
// memory came from, so it must not be taken over from described data.
void POctreeChildren::reflectRegister()
{
    PClassDescriptor& d = s_childrenDescriptor;
    bindMember<"m_children", &POctreeChildren::m_children>(d, kHidden);
}

POctreeChildren* POctreeChildren::reflectConstruct(void* place) { return new (place) POctreeChildren(false); }

void POctreeData::reflectRegister()
{
    PClassDescriptor& d = s_dataDescriptor;
    bindMember<"m_octree", &POctreeData::m_octree>(d, kHidden);
    bindMember<"m_cachedPosition", &POctreeData::m_cachedPosition>(d, kHidden);
    bindMember<"m_bounds", &POctreeData::m_bounds>(d, kHidden);
    bindMember<"m_prev", &POctreeData::m_prev>(d, kHidden);
    bindMember<"m_next", &POctreeData::m_next>(d, kHidden);
}

// Answers null when the bounds class has no fallback object, because the record's constructor
// reads the bounds at once to compute its cached position and could not run on null.
POctreeData* POctreeData::reflectConstruct(void* place)
{
    void* bounds = getClassDescriptorFor<PRendering::PMeshInstanceBounds>().getFallbackObject();
    // The untyped pointer is turned into a PBase first and only then into the bounds class, so
    // that any offset between the two is applied.
    return bounds ? new (place) POctreeData(static_cast<PRendering::PMeshInstanceBounds*>(static_cast<PBase*>(bounds)))
                  : nullptr;
}

// The centre, half size and limits are bound without the hidden flag, so scripts can see them; the
// two octrees built from them stay hidden like the links inside the tree.
void POctreeWorld::reflectRegister()
{
    PClassDescriptor& d = s_worldDescriptor;
    bindMember<"m_center", &POctreeWorld::m_center>(d);
    bindMember<"m_halfSize", &POctreeWorld::m_halfSize>(d);
    bindMember<"m_objectsPerLevel", &POctreeWorld::m_objectsPerLevel>(d);
    bindMember<"m_maxLevel", &POctreeWorld::m_maxLevel>(d);
    bindMember<"m_octree", &POctreeWorld::m_octree>(d, kHidden);
    bindMember<"m_dynamicOctree", &POctreeWorld::m_dynamicOctree>(d, kHidden);
}

POctreeWorld* POctreeWorld::reflectConstruct(void* place) { return new (place) POctreeWorld(); }

} // namespace Plinth::PHierarchy
