/*
 * Checks an intrusive red-black tree, which links nodes owned by the caller and uses its own
 * address as the nil marker. A table of step lists, a seeded random run and a few single tests
 * drive insert, erase and clear, and the shared checker inspects colours, parent links and header
 * words. A node outside any tree is linked to itself, and the tests use that to confirm that
 * erase, clear and a refused insert let go of it. Other tests fix the pointer layout and the
 * behaviour at the ends of a walk.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/containers/PRedBlackTree.h"

using namespace Plinth;

namespace {

using Node = PRedBlackTreeKeyedNode<uint32_t>;
using Order = PKeyedNodeOrder<uint32_t>;

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// The node must not be nil: that is the tree itself and carries no key.
uint32_t keyOf(const PRedBlackTreeNode* node) { return Order::keyOf(*node); }

// The black height of a subtree, or -1 when a red-black rule, a parent link or the key order
// inside the subtree is broken.
int blackHeight(const PRedBlackTree& tree, const PRedBlackTreeNode* node, const PRedBlackTreeNode* parent)
{
    // An empty subtree counts as 1, so a red leaf also has height 1 and a black leaf 2.
    if (node == tree.getNil())
        return 1;
    if (node->getParent() != parent)
        return -1;
    // Nil is black, so a red leaf passes; only a red child that is a real node breaks the rule.
    if (node->isRed() && (node->m_left->isRed() || node->m_right->isRed()))
        return -1;
    // Nil is ruled out before a key is read. Equal keys fail too, as the tree holds each key once.
    if ((node->m_left != tree.getNil() && keyOf(node->m_left) >= keyOf(node)) ||
        (node->m_right != tree.getNil() && keyOf(node->m_right) <= keyOf(node)))
        return -1;
    const int left = blackHeight(tree, node->m_left, node);
    const int right = blackHeight(tree, node->m_right, node);
    // A broken right side needs no test of its own: its -1 differs from any valid left height.
    if (left < 0 || left != right)
        return -1;
    return left + (node->isRed() ? 0 : 1);
}

std::vector<uint32_t> keysInOrder(const PRedBlackTree& tree)
{
    std::vector<uint32_t> keys;
    for (PRedBlackTreeNode* node : tree)
        keys.push_back(keyOf(node));
    return keys;
}

::testing::AssertionResult isValidTree(const PRedBlackTree& tree)
{
    // Views the tree as pointer words: the root is word 3, the header's right link word 4 and its
    // parent word 5.
    const auto* words = reinterpret_cast<const uintptr_t*>(&tree);
    // Both words hold the tree's own address from construction on, and no operation may change
    // them.
    if (words[4] != address(&tree) || words[5] != address(&tree))
        return ::testing::AssertionFailure() << "header words moved";
    // The root of an empty tree is nil, so this covers that case as well.
    if (tree.getNil()->isRed() || tree.getRoot()->isRed())
        return ::testing::AssertionFailure() << "nil or root is red";
    // The root's parent is neither null nor nil but the address of the root word. In an empty tree
    // the walk returns at nil before it compares any parent.
    if (blackHeight(tree, tree.getRoot(), reinterpret_cast<const PRedBlackTreeNode*>(&words[3])) < 0)
        return ::testing::AssertionFailure() << "red-black rules broken";
    return ::testing::AssertionSuccess();
}

// Owns the nodes a test links into its tree.
struct NodeStore {
    Node* make(uint32_t key)
    {
        // Each node has its own allocation, so the pointers held by the tree stay valid when the
        // vector grows.
        nodes.push_back(std::make_unique<Node>(key));
        return nodes.back().get();
    }
    std::vector<std::unique_ptr<Node>> nodes;
};

// InsertDuplicate and Erase need a key that is linked at that point; Clear ignores its key.
enum class Step { Insert, InsertDuplicate, Erase, Clear };

struct TreeStep {
    Step step;
    uint32_t key;
};

struct TreeCase {
    const char* name;
    std::vector<TreeStep> steps;
    std::vector<uint32_t> expected;
};

std::vector<TreeStep> inserts(std::initializer_list<uint32_t> keys)
{
    std::vector<TreeStep> steps;
    for (uint32_t key : keys)
        steps.push_back({Step::Insert, key});
    return steps;
}

// Takes the list by value and returns it, so steps can be chained onto a temporary within the
// table.
std::vector<TreeStep> operator+(std::vector<TreeStep> steps, TreeStep more)
{
    steps.push_back(more);
    return steps;
}

// Inserting 4, 2, 6, 1, 3, 5, 7 builds three full levels with 4 on top. Erasing 7 then removes a
// leaf, 2 a node with the children 1 and 3, and 4 the root.
const TreeCase kTreeCases[] = {
    {"empty tree", {}, {}},
    {"ascending inserts", inserts({1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
    {"descending inserts", inserts({8, 7, 6, 5, 4, 3, 2, 1}), {1, 2, 3, 4, 5, 6, 7, 8}},
    {"duplicates keep the first node", inserts({5, 3}) + TreeStep{Step::InsertDuplicate, 5} +
                                           TreeStep{Step::InsertDuplicate, 3},
     {3, 5}},
    {"keys compare unsigned", inserts({0x80000000u, 1, 0xFFFFFFFFu, 0}), {0, 1, 0x80000000u, 0xFFFFFFFFu}},
    {"erasing the only node empties the tree", inserts({7}) + TreeStep{Step::Erase, 7}, {}},
    {"erase a leaf, a node with two children and the middle",
     inserts({4, 2, 6, 1, 3, 5, 7}) + TreeStep{Step::Erase, 7} + TreeStep{Step::Erase, 2} + TreeStep{Step::Erase, 4},
     {1, 3, 5, 6}},
    {"erase then insert the key again", inserts({1, 2, 3}) + TreeStep{Step::Erase, 2} + TreeStep{Step::Insert, 2},
     {1, 2, 3}},
    {"clear unlinks every node", inserts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + TreeStep{Step::Clear, 0}, {}},
    {"insert after clear", inserts({1, 2, 3}) + TreeStep{Step::Clear, 0} + TreeStep{Step::Insert, 9}, {9}},
};

// Lets GoogleTest show a failing case by its name instead of its bytes.
void PrintTo(const TreeCase& treeCase, std::ostream* out) { *out << treeCase.name; }

class PRedBlackTreeCases : public ::testing::TestWithParam<TreeCase> {};

} // namespace

TEST_P(PRedBlackTreeCases, StepsKeepAValidTreeInKeyOrder)
{
    PRedBlackTree tree;
    NodeStore store;
    // The expected contents: the node that should be linked for each key.
    std::map<uint32_t, Node*> linked;
    for (const TreeStep& step : GetParam().steps) {
        switch (step.step) {
        case Step::Insert:
            linked[step.key] = store.make(step.key);
            EXPECT_EQ(tree.insert<Order>(linked[step.key]), nullptr) << step.key;
            break;
        case Step::InsertDuplicate: {
            Node* late = store.make(step.key);
            const uint32_t before = tree.count();
            // A duplicate is refused by returning the node already linked under that key; the late
            // node stays loose.
            EXPECT_EQ(tree.insert<Order>(late), linked[step.key]) << step.key;
            EXPECT_TRUE(late->isSelfLinked());
            EXPECT_EQ(tree.count(), before);
            break;
        }
        case Step::Erase:
            tree.erase(linked[step.key]);
            EXPECT_TRUE(linked[step.key]->isSelfLinked()) << step.key;
            linked.erase(step.key);
            break;
        case Step::Clear:
            // Clearing unlinks the nodes but does not destroy them, so they can still be inspected
            // through the map.
            tree.clear();
            for (const auto& [key, node] : linked)
                EXPECT_TRUE(node->isSelfLinked()) << key;
            linked.clear();
            break;
        }
        // Checked after each step, so a failure points to the step that broke the tree.
        ASSERT_TRUE(isValidTree(tree));
    }

    const std::vector<uint32_t>& expected = GetParam().expected;
    EXPECT_EQ(keysInOrder(tree), expected);
    EXPECT_EQ(tree.count(), expected.size());
    for (uint32_t key : expected) {
        PRedBlackTreeNode* found = tree.find<Order>(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(keyOf(found), key);
    }
    // Walking back from the largest node gives the keys in reverse and ends at the nil marker.
    std::vector<uint32_t> backwards;
    // The expected list has no last element when the tree is empty, so that case starts at nil and
    // skips the loop.
    PRedBlackTreeNode* node = tree.isEmpty() ? tree.getNil() : tree.find<Order>(expected.back());
    for (; node != tree.getNil(); node = tree.predecessor(node))
        backwards.push_back(keyOf(node));
    EXPECT_EQ(backwards, std::vector<uint32_t>(expected.rbegin(), expected.rend()));
}

INSTANTIATE_TEST_SUITE_P(Table, PRedBlackTreeCases, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "empty tree" becomes "empty_tree". Names must stay distinct after
                             // the replacement.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(PRedBlackTree, NodesAndTreesArePointerWordsAndStartSelfLinkedOrEmpty)
{
    // Three words hold the left link, the right link and the parent, with the colour packed into
    // the parent word.
    EXPECT_EQ(sizeof(PRedBlackTreeNode), 3 * sizeof(void*));
    EXPECT_EQ(sizeof(PRedBlackTree), 6 * sizeof(void*));

    Node node(1);
    EXPECT_TRUE(node.isSelfLinked());
    EXPECT_FALSE(node.isRed());

    PRedBlackTree tree;
    const auto* words = reinterpret_cast<const uintptr_t*>(&tree);
    EXPECT_EQ(address(tree.getNil()), address(&tree));
    EXPECT_EQ(words[3], address(&tree)); // root
    EXPECT_EQ(words[4], address(&tree)); // header right
    EXPECT_EQ(words[5], address(&tree)); // header parent, black
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(tree.count(), 0u);
    EXPECT_EQ(tree.first(), tree.getNil());
    // A failed search gives null, whereas first, successor and predecessor report the end with
    // nil.
    EXPECT_EQ(tree.find<Order>(1), nullptr);
    EXPECT_TRUE(tree.begin() == tree.end());
}

TEST(PRedBlackTree, TheRootHangsFromTheRootWordAndTheLastSuccessorIsTheTreeAddress)
{
    PRedBlackTree tree;
    Node root(10);
    Node larger(20);
    ASSERT_EQ(tree.insert<Order>(&root), nullptr);
    const auto* words = reinterpret_cast<const uintptr_t*>(&tree);
    EXPECT_EQ(words[3], address(&root));
    // The word equals the bare address because black adds nothing to it.
    EXPECT_EQ(root.m_parentAndColour, address(&words[3])); // black, parent is the root word
    EXPECT_EQ(root.m_left, tree.getNil());
    EXPECT_EQ(root.m_right, tree.getNil());

    ASSERT_EQ(tree.insert<Order>(&larger), nullptr);
    EXPECT_TRUE(larger.isRed());
    EXPECT_EQ(larger.getParent(), &root);
    EXPECT_EQ(tree.successor(&root), &larger);
    EXPECT_EQ(tree.successor(&larger), tree.getNil());
    // A loop that tests for null would run past the end; it has to compare with getNil().
    EXPECT_NE(tree.successor(&larger), nullptr);
    EXPECT_EQ(tree.predecessor(&root), tree.getNil());
    // The nodes are declared after the tree and so are destroyed before it; they are unlinked
    // while they still exist.
    tree.clear();
}

TEST(PRedBlackTree, IterationToleratesErasingTheCurrentNode)
{
    PRedBlackTree tree;
    NodeStore store;
    for (uint32_t key = 1; key <= 20; ++key)
        tree.insert<Order>(store.make(key));

    std::vector<uint32_t> visited;
    // Erasing links the node to itself, so the iterator must have found the successor before the
    // body runs.
    for (PRedBlackTreeNode* node : tree) {
        visited.push_back(keyOf(node));
        if (keyOf(node) % 2 == 0)
            tree.erase(node);
    }
    std::vector<uint32_t> all(20);
    std::iota(all.begin(), all.end(), 1u);
    EXPECT_EQ(visited, all);
    EXPECT_EQ(keysInOrder(tree), (std::vector<uint32_t>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    EXPECT_TRUE(isValidTree(tree));
    tree.clear();
}

TEST(PRedBlackTree, ErasingANodeThatIsInNoTreeChangesNothing)
{
    PRedBlackTree tree;
    Node inTree(1);
    Node loose(2);
    tree.insert<Order>(&inTree);
    // The self link tells erase that there is nothing to unlink.
    tree.erase(&loose);
    EXPECT_TRUE(loose.isSelfLinked());
    EXPECT_EQ(keysInOrder(tree), std::vector<uint32_t>{1});
    tree.clear();
}

TEST(PRedBlackTree, SeededRandomInsertsAndErasesKeepAValidTree)
{
    // The fixed seed makes a run repeatable, though the distribution may map it to other keys in
    // another standard library.
    std::mt19937 random(1973);
    std::uniform_int_distribution<uint32_t> keys(0, 299);
    PRedBlackTree tree;
    // The slot with index k owns the node for key k, also after that node has been erased from the
    // tree.
    std::vector<std::unique_ptr<Node>> slots(300);
    std::set<uint32_t> model;
    for (int round = 0; round < 3000; ++round) {
        const uint32_t key = keys(random);
        // Only keys in the model can be erased, and then in about half the cases; otherwise the
        // insert below meets a duplicate on purpose.
        if (model.count(key) && random() % 2) {
            tree.erase(slots[key].get());
            EXPECT_TRUE(slots[key]->isSelfLinked());
            model.erase(key);
        } else {
            // A refused node is destroyed at the end of this branch, so the tree must not have
            // kept any link to it.
            auto node = std::make_unique<Node>(key);
            PRedBlackTreeNode* existing = tree.insert<Order>(node.get());
            if (model.count(key)) {
                EXPECT_EQ(existing, slots[key].get());
            } else {
                EXPECT_EQ(existing, nullptr);
                // Destroys the node left from an earlier erase of this key, which is no longer
                // linked.
                slots[key] = std::move(node);
                model.insert(key);
            }
        }
        ASSERT_TRUE(isValidTree(tree)) << "round " << round;
    }
    EXPECT_EQ(keysInOrder(tree), std::vector<uint32_t>(model.begin(), model.end()));
    EXPECT_EQ(tree.count(), model.size());
    tree.clear();
    for (uint32_t key : model)
        EXPECT_TRUE(slots[key]->isSelfLinked());
}
