/*
 * Links nodes into a tree through a parent pointer, a first child and one sibling link, and
 * computes world transforms by walking up the parents on request. addChild and removeChild keep
 * the links in agreement, and the walks rely on that: every chain ends and a listed child names
 * its lister as parent. Loaded nodes bring their links with them, so reflectFixupInstance checks
 * those first. A changed local matrix reaches a world matrix object only when an update is asked
 * for on that node.
 */
#include "engine/scene/PNode.h"

#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PScene {

using namespace Vectormath::Scalar::Aos;

PLINTH_CLASS_DESCRIPTOR(s_nodeDescriptor, PCompiledClassDescriptor<PNode>("PNode"));

namespace {

bool hasName(const PNode& node, const char* name)
{
    const char* text = node.m_name.getText();
    return text && *text && strcmp(text, name) == 0;
}

const PNode* nextSibling(const PNode* node)
{
    return node->m_next;
}

// Whether the chain from `first` along `link` ends; the slow cursor meets the fast one on a cycle.
template <class Link>
bool chainEnds(const PNode* first, Link link)
{
    // Both cursors start on the same node, so they are compared only after moving. For a cycle A B
    // A the fast one stays on A while the slow one goes to B and back to A, where they meet; for A
    // B C the fast one stops at C.
    const PNode* slow = first;
    for (const PNode* fast = first; fast && link(fast);) {
        fast = link(link(fast));
        slow = link(slow);
        if (fast == slow)
            return false;
    }
    return true;
}

// The owner's children end, each names the owner as its parent, and `wanted` (when given) is one
// of them.
bool isChildList(const PNode& owner, const PNode* wanted)
{
    // This has to come first, as the loop below would never leave a list that closes a cycle.
    if (!chainEnds(owner.m_firstChild, nextSibling))
        return false;
    bool found = !wanted;
    for (const PNode* child = owner.m_firstChild; child; child = child->m_next) {
        if (child->m_parent != &owner)
            return false;
        // The walk goes on after the wanted node is found, so that the parents of the later
        // children are checked too.
        found |= child == wanted;
    }
    return found;
}

bool isInSoundTree(const PNode& node)
{
    if (!chainEnds(&node, [](const PNode* at) { return at->m_parent; }))
        return false;
    // Checks the node's own children and then its place in its parent's list; a root has no such
    // list.
    return isChildList(node, nullptr) && (!node.m_parent || isChildList(*node.m_parent, &node));
}

} // namespace

PNode::PNode()
{
    Matrix4 identity;
    m_localMatrix = PMatrix4(makeIdentityMatrix4(identity));
}

PNode::~PNode()
{
    // Without this the parent's list would keep a pointer to a destroyed node.
    if (m_parent)
        m_parent->removeChild(*this);
    while (PNode* child = m_firstChild) {
        // The sibling link is read before it is cleared, as it is the only way to the rest of the
        // list. The children are unlinked, not deleted.
        m_firstChild = child->m_next;
        child->m_next = nullptr;
        child->m_parent = nullptr;
    }
}

PResult PNode::addChild(PNode& child)
{
    // The walk starts at this node, so adding a node to itself is refused as well. With A above B,
    // B.addChild(A) meets A one step up.
    for (const PNode* ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == &child)
            return PE_INVALID_ARGUMENT;
    }
    if (child.m_parent ? !isChildList(*child.m_parent, &child) : child.m_next != nullptr)
        return PE_ALREADY_SET;
    // This also runs when the child is already under this node, which then just moves it to the
    // front.
    if (child.m_parent)
        child.m_parent->removeChild(child);
    child.m_parent = this;
    child.m_next = m_firstChild;
    m_firstChild = &child;
    return PE_OK;
}

void PNode::removeChild(PNode& child)
{
    if (child.m_parent != this)
        return;
    // Cleared before the list is tested, so the child loses its parent even when the list cannot
    // be walked.
    child.m_parent = nullptr;
    if (!chainEnds(m_firstChild, nextSibling))
        return;
    // The cursor is the address of the pointer that leads to the current node, either m_firstChild
    // or a sibling's m_next, so the first child needs no case of its own.
    for (PNode** link = &m_firstChild; *link; link = &(*link)->m_next) {
        if (*link == &child) {
            *link = child.m_next;
            child.m_next = nullptr;
            break;
        }
    }
}

Matrix4 PNode::computeWorldTransform() const
{
    Matrix4 world = m_localMatrix.toMatrix4();
    // Each ancestor multiplies from the left: for N under P under R the value goes from N to P * N
    // to R * P * N.
    for (const PNode* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        world = ancestor->m_localMatrix.toMatrix4() * world;
    return world;
}

void PNode::updateWorldMatrix() const
{
    // Only this node's matrix object is written; descendants need their own call.
    if (m_worldMatrix)
        m_worldMatrix->setMatrix(computeWorldTransform());
}

void PNode::setMatricesForWorldMatrix(const PMatrix4& world)
{
    if (m_parent) {
        // A parent that moves in the same step should have its matrix object updated first, as
        // that object is preferred over the local chain.
        const Matrix4 parentWorld =
            m_parent->m_worldMatrix ? m_parent->m_worldMatrix->getMatrix4() : m_parent->computeWorldTransform();
        Matrix4 inverse;
        // Solves parentWorld * local = world. With the parent moved 10 along x and a target of 12,
        // the local offset is 2. The parent's transform must be affine and invertible.
        m_localMatrix = PMatrix4(inverseAffineMatrix4(inverse, parentWorld) * world.toMatrix4());
    } else {
        m_localMatrix = world;
    }
    if (m_worldMatrix)
        m_worldMatrix->setMatrix(world);
}

PNode* PNode::findChildNodeWithName(const char* name)
{
    if (!name || !*name)
        return nullptr;
    PNode* found = nullptr;
    PNode* node = this;
    while (node) {
        // A match does not end the search, so a later one replaces it: of two children with the
        // same name, the one further down the list is answered.
        if (hasName(*node, name))
            found = node;
        if (node->m_firstChild) {
            node = node->m_firstChild;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a sibling left. Stopping at
        // the start node keeps the search out of that node's own siblings.
        while (node != this && !node->m_next)
            node = node->m_parent;
        node = node == this ? nullptr : node->m_next;
    }
    return found;
}

PNode* PNode::findInCluster(const PCluster& cluster, const PWorldMatrix* worldMatrix)
{
    for (PCluster::ObjectIteratorBase it(cluster, s_nodeDescriptor); it.getObject(); it.next()) {
        auto* node = static_cast<PNode*>(static_cast<PBase*>(it.getObject()));
        // A null world matrix finds the first node that has none.
        if (node->m_worldMatrix == worldMatrix)
            return node;
    }
    return nullptr;
}

PResult PNode::reflectFixupInstance(PInstanceList& instanceList)
{
    // The address is that of the PBase part, which does not begin the node because the sibling
    // link precedes it. Going through PBase lets the cast correct for that; a direct cast from
    // void* would be off.
    const PResult result = instanceList.forEachLiveObject([](void* object) {
        return isInSoundTree(*static_cast<PNode*>(static_cast<PBase*>(object))) ? PE_OK : PE_CORRUPT_DATA;
    });
    // The refused nodes become lone roots, so that destroying them walks no broken link.
    if (result != PE_OK) {
        // Every live node of the list loses its links, not just the broken one, since sound nodes
        // may point to it.
        instanceList.forEachLiveObject([](void* object) {
            auto* node = static_cast<PNode*>(static_cast<PBase*>(object));
            node->m_parent = node->m_firstChild = node->m_next = nullptr;
        });
    }
    return result;
}

void PNode::reflectRegister()
{
    PClassDescriptor& descriptor = s_nodeDescriptor;
    bindMethod<"getParent", &PNode::getParent>(descriptor);
    bindMethod<"getFirstChild", &PNode::getFirstChild>(descriptor);
    bindMethod<"getNextSibling", &PNode::getNextSibling>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &PNode::getLocalToWorldMatrix>(descriptor);
    bindMethod<"setLocalToWorldMatrix", &PNode::setLocalToWorldMatrix>(descriptor);
    bindMethod<"getLocalMatrix", &PNode::getLocalMatrix>(descriptor);
    bindMethod<"setLocalMatrix", &PNode::setLocalMatrix>(descriptor);
    bindMethod<"setName", &PNode::setName>(descriptor);
    bindMethod<"getName", &PNode::getName>(descriptor);
    bindMethod<"addChild", &PNode::addChild>(descriptor);
    bindMethod<"removeChild", &PNode::removeChild>(descriptor);
    bindMethod<"updateWorldMatrix", &PNode::updateWorldMatrix>(descriptor);
    bindMethod<"setMatricesForWorldMatrix", &PNode::setMatricesForWorldMatrix>(descriptor);
    bindMethod<"findChildNodeWithName", &PNode::findChildNodeWithName>(descriptor);
    // Scripts can read these members but not write them, so they change the tree through bound
    // methods such as addChild, which check the links.
    constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
    bindMember<"m_parent", &PNode::m_parent>(descriptor, kReadOnly);
    bindMember<"m_firstChild", &PNode::m_firstChild>(descriptor, kReadOnly);
    bindMember<"m_next", &PNodeSiblingLink::m_next>(descriptor, kReadOnly);
    bindMember<"m_worldMatrix", &PNode::m_worldMatrix>(descriptor, kReadOnly);
    bindMember<"m_localMatrix", &PNode::m_localMatrix>(descriptor, kReadOnly);
    bindMember<"m_name", &PNode::m_name>(descriptor, kReadOnly);
}

} // namespace Plinth::PScene
