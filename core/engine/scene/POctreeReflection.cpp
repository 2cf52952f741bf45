// The octree family's descriptors: every class is built by its descriptor in its default state
// (there is no argument to give), and none has script methods; the tree's own links are hidden
// from scripts.
#include <new>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/scene/PMeshInstanceBounds.h"
#include "engine/scene/POctree.h"
#include "engine/scene/POctreeData.h"
#include "engine/scene/POctreeWorld.h"

namespace Plinth::PHierarchy {

namespace {

// The four classes share PBase as their parent and the same descriptor policy, so one alias keeps
// the declarations below from drifting apart.
template <class T>
using Described = PCompiledClassDescriptor<T, PBase, PClassDescriptorWithoutDefaultConstructor>;

// These are file-scope objects because the classes refer to one another in a circle: POctree
// describes a pointer to POctreeChildren, whose array describes POctree again. Each descriptor's
// address can be taken whichever class registers first.
Described<POctreeData> s_dataDescriptor("POctreeData");
Described<POctree> s_octreeDescriptor("POctree");
Described<POctreeWorld> s_worldDescriptor("POctreeWorld");
Described<POctreeChildren> s_childrenDescriptor("POctreeChildren");

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
// For members that hold an address. A member that embeds its object takes kHidden alone: m_octree
// is a pointer in POctreeData but a whole tree inside POctreeWorld, and the flags are what tell
// the two apart.
constexpr uint32_t kHiddenPointer = PClassDataMember::IsPointer | kHidden;

using Vectormath::Scalar::Aos::Vector3;

// Asked for during registration, not while this file's static objects are being built, so nothing
// here relies on the vector's descriptor existing that early.
const PClassDescriptor* vectorClass() { return &getClassDescriptorFor<Vector3>(); }

} // namespace

// The tag's type alone selects the overload, so the parameter has no name and its value is never
// read.
PClassDescriptor& getStaticClassDescriptor(PClassTag<POctreeData>) { return s_dataDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<POctree>) { return s_octreeDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<POctreeWorld>) { return s_worldDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<POctreeChildren>) { return s_childrenDescriptor; }

// The descriptor is registered as a type first, then given its members, and listed in its
// namespace last. The members are function statics: they are built on the first call and live
// until exit, so a second registration repeats registerType and addToNamespace but does not
// construct them again.
void POctree::reflectRegister()
{
    PClassDescriptor& d = s_octreeDescriptor;
    PType::registerType(&d);
    // One lookup serves the five uint32_t members below. A counter whose width changes in the
    // class needs a different type here, since the offset alone does not reveal the size.
    const PType* count = getTypeFor<uint32_t>();
    static PClassDataMember center(&d, vectorClass(), "m_center", memberOffsetOf(&POctree::m_center), kHidden);
    static PClassDataMember halfSize(&d, vectorClass(), "m_halfSize", memberOffsetOf(&POctree::m_halfSize), kHidden);
    static PClassDataMember maxRadius(&d, getTypeFor<float>(), "m_maxRadius", memberOffsetOf(&POctree::m_maxRadius),
                                      kHidden);
    static PClassDataMember level(&d, count, "m_level", memberOffsetOf(&POctree::m_level), kHidden);
    static PClassDataMember maxLevel(&d, count, "m_maxLevel", memberOffsetOf(&POctree::m_maxLevel), kHidden);
    static PClassDataMember perLevel(&d, count, "m_objectsPerLevel", memberOffsetOf(&POctree::m_objectsPerLevel),
                                     kHidden);
    static PClassDataMember current(&d, count, "m_currentObjectCount",
                                    memberOffsetOf(&POctree::m_currentObjectCount), kHidden);
    static PClassDataMember total(&d, count, "m_totalObjectCount", memberOffsetOf(&POctree::m_totalObjectCount),
                                  kHidden);
    // A node does not list its children directly: it points to one POctreeChildren block, and that
    // block describes the eight entries.
    static PClassDataMember children(&d, &s_childrenDescriptor, "m_octreeChildren",
                                     memberOffsetOf(&POctree::m_octreeChildren), kHiddenPointer);
    static PClassDataMember data(&d, &s_dataDescriptor, "m_octreeData", memberOffsetOf(&POctree::m_octreeData),
                                 kHiddenPointer);
    // The parent is another POctree, so the descriptor being filled in also serves as the member's
    // own type.
    static PClassDataMember parent(&d, &d, "m_parent", memberOffsetOf(&POctree::m_parent), kHiddenPointer);
    d.addToNamespace();
}

// Placement new allocates nothing: the caller supplies memory large enough and aligned for a
// POctree, and remains its owner.
POctree* POctree::reflectConstruct(void* place) { return new (place) POctree(); }

void POctreeChildren::reflectRegister()
{
    PClassDescriptor& d = s_childrenDescriptor;
    PType::registerType(&d);
    // The array has a fixed length of 8, one entry for each octant that a node splits into. It
    // must agree with the length of m_children in the class.
    static PClassDataMemberArrayFixedSize children(&d, &s_octreeDescriptor, "m_children",
                                                   memberOffsetOf(&POctreeChildren::m_children), 0, 8);
    // The flag is added with an OR so that flags set by the array member's own constructor
    // survive. The statement runs at every registration, and repeating it changes nothing.
    children.m_flags |= kHidden;
    d.addToNamespace();
}

// A descriptor hands over only the place to build in, so the constructor's argument is fixed to
// false here.
POctreeChildren* POctreeChildren::reflectConstruct(void* place) { return new (place) POctreeChildren(false); }

void POctreeData::reflectRegister()
{
    PClassDescriptor& d = s_dataDescriptor;
    PType::registerType(&d);
    // The bounds are described by the class table until the renderer gives them code.
    const PClassDescriptor* boundsClass = PEngineClassVocabulary::findTableDescriptor("PMeshInstanceBounds");
    static PClassDataMember octree(&d, &s_octreeDescriptor, "m_octree", memberOffsetOf(&POctreeData::m_octree),
                                   kHiddenPointer);
    static PClassDataMember position(&d, vectorClass(), "m_cachedPosition",
                                     memberOffsetOf(&POctreeData::m_cachedPosition), kHidden);
    // The class found by name above is used only when this static is first built; later
    // registrations keep the descriptor found then.
    static PClassDataMember bounds(&d, boundsClass, "m_bounds", memberOffsetOf(&POctreeData::m_bounds),
                                   kHiddenPointer);
    // The previous and next links both describe POctreeData itself, because records form a doubly
    // linked chain.
    static PClassDataMember previous(&d, &d, "m_prev", memberOffsetOf(&POctreeData::m_prev), kHiddenPointer);
    static PClassDataMember next(&d, &d, "m_next", memberOffsetOf(&POctreeData::m_next), kHiddenPointer);
    d.addToNamespace();
}

// The shared object is a static, so the pointer given to each record stays valid until exit. A
// change made through one such record's bounds shows in all the others built here, so give a
// record bounds of its own before altering them.
POctreeData* POctreeData::reflectConstruct(void* place)
{
    // The bounds' table class has no bytes of its own to lend as a fallback object, so every
    // record built this way shares one empty bounds object.
    static PRendering::PMeshInstanceBounds emptyBounds;
    return new (place) POctreeData(&emptyBounds);
}

// The four settings of the world, its centre, half size, objects per level and deepest level,
// carry no flags and so stay visible to scripts. Only the two trees are hidden.
void POctreeWorld::reflectRegister()
{
    PClassDescriptor& d = s_worldDescriptor;
    PType::registerType(&d);
    const PType* count = getTypeFor<uint32_t>();
    static PClassDataMember center(&d, vectorClass(), "m_center", memberOffsetOf(&POctreeWorld::m_center), 0);
    static PClassDataMember halfSize(&d, vectorClass(), "m_halfSize", memberOffsetOf(&POctreeWorld::m_halfSize), 0);
    static PClassDataMember perLevel(&d, count, "m_objectsPerLevel", memberOffsetOf(&POctreeWorld::m_objectsPerLevel),
                                     0);
    static PClassDataMember maxLevel(&d, count, "m_maxLevel", memberOffsetOf(&POctreeWorld::m_maxLevel), 0);
    // There is no pointer flag here: the offset leads to the tree itself, stored inside the world
    // object, as it does for m_dynamicOctree.
    static PClassDataMember octree(&d, &s_octreeDescriptor, "m_octree", memberOffsetOf(&POctreeWorld::m_octree),
                                   kHidden);
    static PClassDataMember dynamicOctree(&d, &s_octreeDescriptor, "m_dynamicOctree",
                                          memberOffsetOf(&POctreeWorld::m_dynamicOctree), kHidden);
    d.addToNamespace();
}

POctreeWorld* POctreeWorld::reflectConstruct(void* place) { return new (place) POctreeWorld(); }

} // namespace Plinth::PHierarchy
