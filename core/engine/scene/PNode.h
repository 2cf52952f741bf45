#pragma once
// A node of the transform hierarchy: a local matrix relative to its parent, children newest
// first, a name, and optionally the world matrix that receives its world transform. World
// transforms are computed from the local chain on demand; nothing is cached.
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {

class PCluster;
class PInstanceList;
class PWorldMatrix;

namespace PScene {

// The sibling link comes before the PBase part, as stored nodes lay it out.
struct PNodeSiblingLink {
    class PNode* m_next = nullptr;
};

class PNode : public PNodeSiblingLink, public PBase {
public:
    PLINTH_REFLECTED_CLASS(PNode);

    // A root without children, world matrix or name, with the identity as local matrix.
    PNode();
    // Leaves its parent; the children become roots; the world matrix is not touched.
    ~PNode();
    PNode(const PNode&) = delete;
    PNode& operator=(const PNode&) = delete;

    PNode* getParent() const { return m_parent; }
    PNode* getFirstChild() const { return m_firstChild; }
    PNode* getNextSibling() const { return m_next; }
    PWorldMatrix* getLocalToWorldMatrix() const { return m_worldMatrix; }
    void setLocalToWorldMatrix(PWorldMatrix* worldMatrix) { m_worldMatrix = worldMatrix; }
    const PMatrix4& getLocalMatrix() const { return m_localMatrix; }
    void setLocalMatrix(const PMatrix4& matrix) { m_localMatrix = matrix; }
    void setName(const char* name) { m_name.set(name); }
    const PString& getName() const { return m_name; }

    // Moves the child to the head of this node's children, from its parent's list if it has one.
    // Refused with the tree unchanged: this node itself or one of its ancestors
    // (PE_INVALID_ARGUMENT), which would close a cycle that the walks below never leave; a child
    // still linked in a list other than its parent's (PE_ALREADY_SET), as the one sibling link
    // would join the two lists.
    PResult addChild(PNode& child);
    // Nothing unless this node is the child's parent; the child becomes a root. A child list that
    // closes a cycle (a loaded tree that was never checked) is left as it is.
    void removeChild(PNode& child);

    // The local matrices multiplied from the root down to this node.
    Vectormath::Scalar::Aos::Matrix4 computeWorldTransform() const;
    void updateWorldMatrix() const;
    // Chooses the local matrix that puts this node at `world` under its parent (the parent's world
    // matrix object when it has one, even if stale), and writes `world` to this node's world matrix.
    void setMatricesForWorldMatrix(const PMatrix4& world);
    // The last node in pre-order of this node's subtree (itself included) whose name equals the
    // text; null for a null or empty text.
    PNode* findChildNodeWithName(const char* name);

    // The first node of the cluster, in list order, placed by this world matrix.
    static PNode* findInCluster(const PCluster& cluster, const PWorldMatrix* worldMatrix);

    // Refuses (PE_CORRUPT_DATA) loaded nodes whose tree is broken: a parent chain or a child list
    // that closes a cycle, a listed child that names another parent, or a node missing from its
    // parent's children. The walks above would never end on such a tree, or leave it. Refused
    // nodes are left as lone roots.
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    static void reflectRegister();

    PNode* m_parent = nullptr;
    PNode* m_firstChild = nullptr;
    PWorldMatrix* m_worldMatrix = nullptr;
    PMatrix4 m_localMatrix;
    PString m_name;
};

} // namespace PScene
} // namespace Plinth
