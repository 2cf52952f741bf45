#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/world/PCluster.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterFile.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::PScene;
using namespace Plinth::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m;
    return makeTranslationMatrix4(m, Vector3(x, y, z));
}

// A rotation of a quarter turn about Z, then the translation.
Matrix4 quarterTurnAt(float x, float y, float z)
{
    return Matrix4(Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(x, y, z, 1));
}

void expectMatrix(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_elements[i], expected.m_elements[i], 1e-5f) << "element " << i;
}

class PNodeTest : public SceneTest {
protected:
    void registerModuleClasses() override
    {
        getClassDescriptorFor<PTypedObject>().registerClass();
        getClassDescriptorFor<PInstancesComponent>().registerClass();
    }
};

TEST_F(PNodeTest, PackingKeepsTheAffinePartAndItsLayout)
{
    const Matrix4 m(Vector4(1, 2, 3, 9), Vector4(4, 5, 6, 9), Vector4(7, 8, 10, 9), Vector4(11, 12, 13, 9));
    PWorldMatrix world;
    world.setMatrix(m);
    const float packed[12] = {4, 5, 6, 1, 7, 8, 10, 2, 11, 12, 13, 3};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(world.m_matrix.m_elements[i], packed[i]) << i;
    const Matrix4 expanded = world.getMatrix4();
    const Matrix4 expected(Vector4(1, 2, 3, 0), Vector4(4, 5, 6, 0), Vector4(7, 8, 10, 0), Vector4(11, 12, 13, 1));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expanded.m_elements[i], expected.m_elements[i]) << i;
}

TEST_F(PNodeTest, WorldMatricesFollowTheLocalChain)
{
    PNode root, middle, leaf;
    PWorldMatrix rootWorld, leafWorld;
    root.setLocalMatrix(PMatrix4(quarterTurnAt(10, 0, 0)));
    middle.setLocalMatrix(PMatrix4(translation(1, 0, 0)));
    leaf.setLocalMatrix(PMatrix4(translation(0, 2, 0)));
    ASSERT_EQ(root.addChild(middle), PE_OK);
    ASSERT_EQ(middle.addChild(leaf), PE_OK);
    leaf.setLocalToWorldMatrix(&leafWorld);
    root.setLocalToWorldMatrix(&rootWorld);
    // Nothing is computed until asked.
    expectMatrix(leafWorld.getMatrix4(), translation(0, 0, 0));
    leaf.updateWorldMatrix();
    // (1, 2) turned a quarter about Z is (-2, 1), then moved by (10, 0).
    expectMatrix(leafWorld.getMatrix4(), quarterTurnAt(8, 1, 0));

    // Placing a node in the world goes through the inverse of its parent's world matrix object.
    root.updateWorldMatrix();
    middle.setMatricesForWorldMatrix(PMatrix4(quarterTurnAt(10, 5, 0)));
    expectMatrix(middle.getLocalMatrix().toMatrix4(), translation(5, 0, 0));
    // That object is used as it stands, even when stale.
    rootWorld.setMatrix(translation(0, 0, 100));
    middle.setMatricesForWorldMatrix(PMatrix4(translation(0, 0, 0)));
    expectMatrix(middle.getLocalMatrix().toMatrix4(), translation(0, 0, -100));
    // Without one, the parent's chain decides; the node's own world matrix receives the placement.
    leaf.setMatricesForWorldMatrix(PMatrix4(quarterTurnAt(3, 4, 5)));
    expectMatrix(leaf.computeWorldTransform(), quarterTurnAt(3, 4, 5));
    expectMatrix(leafWorld.getMatrix4(), quarterTurnAt(3, 4, 5));
}

TEST_F(PNodeTest, ChildrenComeNewestFirstAndMoveBetweenParents)
{
    PNode root, a, b, grandchild;
    ASSERT_EQ(root.addChild(a), PE_OK);
    ASSERT_EQ(root.addChild(b), PE_OK);
    ASSERT_EQ(a.addChild(grandchild), PE_OK);
    EXPECT_EQ(root.getFirstChild(), &b);
    EXPECT_EQ(b.getNextSibling(), &a);
    // Adding a present child moves it to the head; adding elsewhere moves it across.
    ASSERT_EQ(root.addChild(a), PE_OK);
    EXPECT_EQ(root.getFirstChild(), &a);
    EXPECT_EQ(a.getNextSibling(), &b);
    ASSERT_EQ(b.addChild(a), PE_OK);
    EXPECT_EQ(root.getFirstChild(), &b);
    EXPECT_EQ(b.getNextSibling(), nullptr);
    // Removing through a node that is not the parent changes nothing.
    root.removeChild(a);
    EXPECT_EQ(a.getParent(), &b);
    {
        PNode parent;
        PNode* first = &grandchild;
        ASSERT_EQ(parent.addChild(*first), PE_OK);
        ASSERT_EQ(parent.addChild(root), PE_OK);
    }
    // A destroyed parent leaves its children as roots.
    EXPECT_EQ(grandchild.getParent(), nullptr);
    EXPECT_EQ(grandchild.getNextSibling(), nullptr);
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_EQ(root.getNextSibling(), nullptr);
    EXPECT_EQ(a.getFirstChild(), nullptr);
}

// The tree root > (a > (c, d), b): children come newest first, so root lists b, a and a lists c, d.
enum { kRoot, kA, kB, kC, kD, kNodeCount };

void buildTree(PNode* n)
{
    ASSERT_EQ(n[kRoot].addChild(n[kA]), PE_OK);
    ASSERT_EQ(n[kRoot].addChild(n[kB]), PE_OK);
    ASSERT_EQ(n[kA].addChild(n[kD]), PE_OK);
    ASSERT_EQ(n[kA].addChild(n[kC]), PE_OK);
}

// Every link of the tree's nodes, as indices (-1 for null, 99 for a node outside the tree).
std::vector<int> linksOf(const PNode* n)
{
    const auto index = [n](const PNode* node) { return !node ? -1 : node >= n && node < n + kNodeCount ? int(node - n) : 99; };
    std::vector<int> links;
    for (int i = 0; i < kNodeCount; ++i)
        links.insert(links.end(), {index(n[i].m_parent), index(n[i].m_firstChild), index(n[i].m_next)});
    return links;
}

// Children that adding would tie into a cycle or into a second list. `misplace` (optional) breaks
// the tree before the add; the saved cluster of each case holds the links that an add without
// checks would make.
struct MisplacedChild {
    const char* name;
    void (*misplace)(PNode* nodes);
    int parent;
    int child;
    PResult expected;
};
const MisplacedChild kMisplacedChildren[] = {
    {"the node itself", nullptr, kA, kA, PE_INVALID_ARGUMENT},
    {"an ancestor", nullptr, kC, kRoot, PE_INVALID_ARGUMENT},
    {"listed by a, naming b", [](PNode* n) { n[kC].m_parent = &n[kB]; }, kRoot, kC, PE_ALREADY_SET},
    {"listed by a, naming no parent", [](PNode* n) { n[kC].m_parent = nullptr; }, kB, kC, PE_ALREADY_SET},
};

// The tree of a case, ready for the add.
void misplacedTree(const MisplacedChild& c, PNode* n)
{
    buildTree(n);
    if (c.misplace)
        c.misplace(n);
}

// The bytes of a saved cluster of `count` nodes that `link` ties together. The links are cleared
// before the cluster goes, so that its destruction follows none of them.
template <class Link>
std::string savedNodes(int count, Link link)
{
    PCluster cluster;
    auto* n = static_cast<PNode*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<PNode>())));
    link(n);
    const std::string bytes = saveToBytes(cluster);
    for (int i = 0; i < count; ++i)
        n[i].m_parent = n[i].m_firstChild = n[i].m_next = nullptr;
    return bytes;
}

// Loads the bytes and finishes the cluster as a level's clusters are; the finishing pass's result.
PResult loadAndFinish(const std::string& bytes, PCluster& loaded)
{
    const PResult result = loadFromBytes(bytes, loaded);
    if (result != PE_OK)
        return result;
    PCluster::resolveAssetReferences(loaded);
    return PCluster::finishAssetReferences(loaded);
}

PNode* firstNodeOf(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PNode>());
    return static_cast<PNode*>(static_cast<PBase*>(it.getObject()));
}

TEST_F(PNodeTest, MisplacedChildrenAreRefusedAndTheTreeStaysAsItWas)
{
    for (const MisplacedChild& c : kMisplacedChildren) {
        SCOPED_TRACE(c.name);
        PNode n[kNodeCount];
        misplacedTree(c, n);
        const std::vector<int> before = linksOf(n);
        EXPECT_EQ(n[c.parent].addChild(n[c.child]), c.expected);
        EXPECT_EQ(linksOf(n), before);
    }
}

TEST_F(PNodeTest, MisplacedChildrenAreRefusedToScripts)
{
    lua_State* state = luaL_newstate();
    for (const MisplacedChild& c : kMisplacedChildren) {
        SCOPED_TRACE(c.name);
        PNode n[kNodeCount];
        misplacedTree(c, n);
        const std::vector<int> before = linksOf(n);
        PScripting::PScriptAccessors::pushObject(state, &n[c.parent], getClassDescriptorFor<PNode>());
        lua_setglobal(state, "parent");
        PScripting::PScriptAccessors::pushObject(state, &n[c.child], getClassDescriptorFor<PNode>());
        lua_setglobal(state, "child");
        ASSERT_EQ(luaL_dostring(state, "return parent:addChild(child)"), LUA_OK) << lua_tostring(state, -1);
        EXPECT_EQ(PResult(lua_tointegerx(state, -1, nullptr)), c.expected);
        lua_settop(state, 0);
        EXPECT_EQ(linksOf(n), before);
    }
    lua_close(state);
}

TEST_F(PNodeTest, ClustersWhoseLinksMisplaceAChildAreRefused)
{
    for (const MisplacedChild& c : kMisplacedChildren) {
        SCOPED_TRACE(c.name);
        const std::string bytes = savedNodes(kNodeCount, [&c](PNode* n) {
            misplacedTree(c, n);
            PNode& parent = n[c.parent];
            PNode& child = n[c.child];
            child.m_parent = &parent;
            child.m_next = parent.m_firstChild;
            parent.m_firstChild = &child;
        });
        PCluster loaded;
        EXPECT_EQ(loadAndFinish(bytes, loaded), PE_CORRUPT_DATA);
        const PNode* n = firstNodeOf(loaded);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(linksOf(n), std::vector<int>(3 * kNodeCount, -1)) << "every node is left a lone root";
    }
}

// A cluster that is never finished (a load abandoned on an earlier cluster's failure) is still
// destroyed: a node whose parent's list closes a cycle without it must not hold the destruction up.
TEST_F(PNodeTest, AnUnfinishedClusterIsDestroyedWhateverItsLinks)
{
    // n[0], destroyed first, names n[2] as its parent; n[2] lists only n[1], which lists itself.
    const std::string bytes = savedNodes(3, [](PNode* n) {
        n[0].m_parent = &n[2];
        n[2].m_firstChild = &n[1];
        n[1].m_parent = &n[2];
        n[1].m_next = &n[1];
    });
    auto loaded = std::make_unique<PCluster>();
    ASSERT_EQ(loadFromBytes(bytes, *loaded), PE_OK);
    loaded.reset();
}

TEST_F(PNodeTest, TheLastNodeInPreOrderWinsANameSearch)
{
    // start ─ x("door") ─ y("door")
    //       └ z("door")            (z added last, so it heads start's children)
    PNode start, x, y, z, outside, unnamed, empty;
    start.setName("door");
    x.setName("door");
    y.setName("door");
    z.setName("door");
    empty.setName("");
    outside.setName("door");
    ASSERT_EQ(start.addChild(x), PE_OK);
    ASSERT_EQ(x.addChild(y), PE_OK);
    ASSERT_EQ(start.addChild(z), PE_OK);
    ASSERT_EQ(start.addChild(unnamed), PE_OK);
    ASSERT_EQ(start.addChild(empty), PE_OK);
    // Pre-order from start: start, empty, unnamed, z, x, y.
    EXPECT_EQ(start.findChildNodeWithName("door"), &y);
    // The start node's siblings are never visited.
    PNode parent;
    ASSERT_EQ(parent.addChild(z), PE_OK);
    ASSERT_EQ(parent.addChild(outside), PE_OK);
    EXPECT_EQ(z.findChildNodeWithName("door"), &z);
    EXPECT_EQ(start.findChildNodeWithName("Door"), nullptr);
    EXPECT_EQ(start.findChildNodeWithName(""), nullptr);
    EXPECT_EQ(start.findChildNodeWithName(nullptr), nullptr);
}

TEST_F(PNodeTest, ANodeIsFoundInItsClusterByItsWorldMatrix)
{
    PCluster cluster;
    auto* worlds = static_cast<PWorldMatrix*>(cluster.create(3, getClassDescriptorFor<PWorldMatrix>()));
    ASSERT_NE(worlds, nullptr);
    auto* nodes = static_cast<PNode*>(static_cast<PBase*>(cluster.create(2, getClassDescriptorFor<PNode>())));
    ASSERT_NE(nodes, nullptr);
    nodes[0].setLocalToWorldMatrix(&worlds[1]);
    nodes[1].setLocalToWorldMatrix(&worlds[1]);
    EXPECT_EQ(PNode::findInCluster(cluster, &worlds[1]), &nodes[0]);
    EXPECT_EQ(PNode::findInCluster(cluster, &worlds[2]), nullptr);
}

// A saved tree root > (a > c, b), broken in one way before it is saved, loads and is finished
// as a level's clusters are: a broken tree is refused and its nodes are left as lone roots.
TEST_F(PNodeTest, LoadedTreesAreRefusedWhenBroken)
{
    struct Case {
        const char* name;
        void (*breakTree)(PNode* nodes); // root, a, b, c
        PResult expected;
    };
    const Case cases[] = {
        {"whole", [](PNode*) {}, PE_OK},
        {"parent cycle", [](PNode* n) { n[0].m_parent = &n[3]; }, PE_CORRUPT_DATA},
        {"own parent", [](PNode* n) { n[2].m_parent = &n[2]; }, PE_CORRUPT_DATA},
        {"sibling cycle", [](PNode* n) { n[1].m_next = &n[2]; }, PE_CORRUPT_DATA},
        {"child names another parent", [](PNode* n) { n[3].m_parent = &n[2]; }, PE_CORRUPT_DATA},
        {"child missing from its parent", [](PNode* n) { n[0].m_firstChild = &n[1]; }, PE_CORRUPT_DATA},
        {"a child's child list", [](PNode* n) { n[3].m_firstChild = &n[1]; }, PE_CORRUPT_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = savedNodes(4, [&c](PNode* nodes) {
            ASSERT_EQ(nodes[0].addChild(nodes[1]), PE_OK);
            ASSERT_EQ(nodes[0].addChild(nodes[2]), PE_OK);
            ASSERT_EQ(nodes[1].addChild(nodes[3]), PE_OK);
            c.breakTree(nodes);
        });
        PCluster loaded;
        EXPECT_EQ(loadAndFinish(bytes, loaded), c.expected);
        PNode* nodes = firstNodeOf(loaded);
        ASSERT_NE(nodes, nullptr);
        const bool whole = c.expected == PE_OK;
        EXPECT_EQ(nodes[3].getParent(), whole ? &nodes[1] : nullptr);
        EXPECT_EQ(nodes[0].getFirstChild(), whole ? &nodes[2] : nullptr);
    }
}

// A typed object's pointer takes only an object of the class it names, or of one derived from it,
// whether the file names another class or its target's list was renamed.
TEST_F(PNodeTest, ATypedObjectLoadsOnlyAtAnObjectOfTheClassItNames)
{
    struct Case {
        const char* name;
        const PClassDescriptor& named;
        const char* nodesRenamedTo;
        PResult expected;
    };
    const Case cases[] = {
        {"its own class", getClassDescriptorFor<PNode>(), nullptr, PE_OK},
        {"another class", getClassDescriptorFor<PWorldMatrix>(), nullptr, PE_CORRUPT_DATA},
        {"its target renamed", getClassDescriptorFor<PNode>(), "PWorldMatrix", PE_CORRUPT_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCluster cluster;
        auto* nodes = static_cast<PNode*>(static_cast<PBase*>(cluster.create(2, getClassDescriptorFor<PNode>())));
        cluster.create(1, getClassDescriptorFor<PWorldMatrix>());
        auto* instances = static_cast<PInstancesComponent*>(
            static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<PInstancesComponent>())));
        ASSERT_EQ(instances->append(PTypedObject(&nodes[1], &c.named)), PE_OK);
        ClusterFile file(saveToBytes(cluster));
        if (c.nodesRenamedTo) {
            for (uint32_t list = 0; list < file.listCount(); ++list) {
                if (file.word(file.listHeaderAt(list)) == file.classNumber("PNode"))
                    file.setWord(file.listHeaderAt(list), file.classNumber(c.nodesRenamedTo));
            }
        }
        PCluster loaded;
        EXPECT_EQ(loadFromBytes(file.m_bytes, loaded), c.expected);
    }
}

TEST_F(PNodeTest, AWorldMatrixTurnsToLookAtAnother)
{
    PWorldMatrix eye, target;
    eye.setMatrix(translation(1, 2, 3));
    target.setMatrix(translation(1, 2, -7));
    eye.lookAtWorldMatrix(target);
    // Looking down -Z already: the identity basis at the eye.
    expectMatrix(eye.getMatrix4(), translation(1, 2, 3));
    target.setMatrix(translation(11, 2, 3));
    eye.lookAtWorldMatrix(target);
    // Looking along +X: -Z becomes +X, Y stays up.
    const Matrix4 expected(Vector4(0, 0, 1, 0), Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(1, 2, 3, 1));
    expectMatrix(eye.getMatrix4(), expected);
}

} // namespace
