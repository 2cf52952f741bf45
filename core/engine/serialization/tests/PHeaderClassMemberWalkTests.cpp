#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/serialization/PHeaderClassMemberWalk.h"
#include "engine/serialization/tests/RecordingSaveState.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PSerialization::PBinary::PInternal;
using Plinth::PSerialization::PByteArray;
using Plinth::Testing::MemberCall;
using Plinth::Testing::RecordingSaveState;
using Plinth::Testing::ReflectionTest;

namespace {

struct WalkLeaf : PBase {
    uint32_t m_value = 0;
    static void reflectRegister();
};

struct WalkBase : PBase {
    PLINTH_REFLECTED_CLASS(WalkBase);

    uint32_t m_baseValue = 0;
    static void reflectRegister();
};

// Every way a member can hold objects: embedded, a fixed array of them, an array kept in the object,
// arrays behind pointers and a plain pointer.
struct WalkNode : WalkBase {
    uint16_t m_plain = 0;
    WalkLeaf m_single;
    WalkLeaf m_trio[3];
    uint32_t m_inlineCount = 1;
    WalkLeaf m_inline;
    uint32_t m_outsideCount = 0;
    WalkLeaf* m_outside = nullptr;
    uint32_t m_linkCount = 0;
    WalkLeaf** m_links = nullptr;
    WalkLeaf* m_pointer = nullptr;

    uint32_t inlineCount() const { return m_inlineCount; }
    uint32_t outsideCount() const { return m_outsideCount; }
    uint32_t linkCount() const { return m_linkCount; }
    static void reflectRegister();
};

struct WalkHolder : PBase {
    WalkNode m_node;
    static void reflectRegister();
};

PCompiledClassDescriptor<WalkLeaf> g_leafClass("WalkLeaf");
PLINTH_CLASS_DESCRIPTOR(g_baseClass, PCompiledClassDescriptor<WalkBase>("WalkBase"));
PCompiledClassDescriptor<WalkNode, WalkBase> g_nodeClass("WalkNode");
PCompiledClassDescriptor<WalkHolder> g_holderClass("WalkHolder");

void WalkLeaf::reflectRegister()
{
    bindMember<"m_value", &WalkLeaf::m_value>(g_leafClass);
}

void WalkBase::reflectRegister()
{
    bindMember<"m_baseValue", &WalkBase::m_baseValue>(g_baseClass);
}

void WalkNode::reflectRegister()
{
    using Dynamic = PClassDataMemberArrayDynamic<WalkNode>;
    bindMember<"m_plain", &WalkNode::m_plain>(g_nodeClass);
    bindMember<"m_single", &WalkNode::m_single>(g_nodeClass, 0, &g_leafClass);
    bindMember<"m_trio", &WalkNode::m_trio>(g_nodeClass, 0, &g_leafClass);
    bindMember<"m_inlineCount", &WalkNode::m_inlineCount>(g_nodeClass);
    static Dynamic inlineArray(&g_nodeClass, &g_leafClass, "m_inline", memberOffsetOf(&WalkNode::m_inline),
                               alignof(WalkLeaf), PClassDataMember::StoredInObject, &WalkNode::inlineCount, nullptr);
    bindMember<"m_outsideCount", &WalkNode::m_outsideCount>(g_nodeClass);
    static Dynamic outside(&g_nodeClass, &g_leafClass, "m_outside", memberOffsetOf(&WalkNode::m_outside), 8, 0,
                           &WalkNode::outsideCount, nullptr);
    bindMember<"m_linkCount", &WalkNode::m_linkCount>(g_nodeClass);
    static Dynamic links(&g_nodeClass, &g_leafClass, "m_links", memberOffsetOf(&WalkNode::m_links), 16,
                         PClassDataMember::IsPointer, &WalkNode::linkCount, nullptr);
    bindMember<"m_pointer", &WalkNode::m_pointer>(g_nodeClass, 0, &g_leafClass);
}

void WalkHolder::reflectRegister()
{
    bindMember<"m_node", &WalkHolder::m_node>(g_holderClass, 0, &g_nodeClass);
}

class PHeaderClassMemberWalkTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&g_leafClass, &g_baseClass, &g_nodeClass, &g_holderClass});
    }

    PGatherObjectsWalk gatherWalk(void* object, uint32_t size, uint32_t elementIndex = 0)
    {
        return {{elementIndex, size, object}, nullptr, &m_state};
    }

    std::vector<std::string> visited(const std::string& operation) const
    {
        std::vector<std::string> names;
        for (const MemberCall& call : m_state.callsOf(operation))
            names.push_back(call.member);
        return names;
    }

    RecordingSaveState m_state;
};

void* baseOf(PBase& object) { return &object; }

} // namespace

TEST_F(PHeaderClassMemberWalkTest, MembersComeInListOrderEmbeddedObjectsInPlaceAndBaseMembersLast)
{
    WalkNode node;
    WalkLeaf target;
    node.m_pointer = &target;
    PGatherObjectsWalk walk = gatherWalk(baseOf(node), sizeof node, 5);
    walkMembers(g_nodeClass, walk);

    struct Expected {
        const char* member;
        void* object;
    };
    const Expected expected[] = {
        {"m_plain", &node},         {"m_single", &node},         {"m_value", &node.m_single},
        {"m_trio", &node},          {"m_value", &node.m_trio[0]}, {"m_value", &node.m_trio[1]},
        {"m_value", &node.m_trio[2]}, {"m_inlineCount", &node},  {"m_inline", &node},
        {"m_value", &node.m_inline}, {"m_outsideCount", &node},  {"m_outside", &node},
        {"m_linkCount", &node},     {"m_links", &node},          {"m_pointer", &node},
        {"m_baseValue", &node},
    };
    const std::vector<MemberCall> calls = m_state.callsOf("objects");
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].member, expected[i].member) << i;
        EXPECT_EQ(calls[i].object, expected[i].object) << i << " " << calls[i].member;
        EXPECT_EQ(calls[i].elementIndex, 5u) << "embedded objects keep the element index";
    }
}

TEST_F(PHeaderClassMemberWalkTest, AnInObjectArrayIsEmbeddedOnlyWhileItHoldsExactlyOneElement)
{
    for (uint32_t count : {0u, 1u, 2u}) {
        m_state.m_calls.clear();
        WalkNode node;
        node.m_inlineCount = count;
        PGatherObjectsWalk walk = gatherWalk(baseOf(node), sizeof node);
        walkMembers(g_nodeClass, walk);
        size_t inlineVisits = 0;
        for (const MemberCall& call : m_state.callsOf("objects"))
            inlineVisits += call.object == &node.m_inline;
        EXPECT_EQ(inlineVisits, count == 1 ? 1u : 0u) << count;
    }
}

TEST_F(PHeaderClassMemberWalkTest, AClassWithoutMembersCallsNothing)
{
    WalkLeaf leaf;
    PGatherObjectsWalk walk = gatherWalk(baseOf(leaf), sizeof leaf);
    walkMembers(getClassDescriptorFor<PBase>(), walk);
    EXPECT_TRUE(m_state.m_calls.empty());
}

TEST_F(PHeaderClassMemberWalkTest, CountsOfEmbeddedObjectsAddUpInTheirParentsAndArrayBytesGoToTheTop)
{
    m_state.m_countRule = [](const PClassDataMember& member, PCountFixupsWalk& walk) {
        if (member.hasName("m_value")) {
            ++walk.m_counts.m_arrayFixups;
            *walk.m_arrayBytes += 4;
        }
        if (member.hasName("m_pointer"))
            ++walk.m_counts.m_pointerFixups;
    };
    WalkHolder holder;
    uint32_t arrayBytes = 100;
    PCountFixupsWalk top{{0, sizeof holder, baseOf(holder)}, nullptr, &m_state, {}, &arrayBytes};
    walkMembers(g_holderClass, top);
    EXPECT_EQ(top.m_counts.m_arrayFixups, 5u) << "m_single, three of m_trio, m_inline";
    EXPECT_EQ(top.m_counts.m_pointerFixups, 1u);
    EXPECT_EQ(arrayBytes, 120u);

    // Each context links to its own parent: the node's members to the top, the leaves' to the node.
    for (const MemberCall& call : m_state.callsOf("count")) {
        if (call.member == "m_node")
            EXPECT_EQ(call.parent, nullptr);
        else if (call.member == "m_value")
            EXPECT_TRUE(call.parent && call.parent != &top);
        else
            EXPECT_EQ(call.parent, &top) << call.member;
    }
}

TEST_F(PHeaderClassMemberWalkTest, ArrayDataAndSaveContextsLinkEveryDepthToTheTop)
{
    WalkHolder holder;
    PArrayDataWalk arrays{{0, sizeof holder, baseOf(holder)}, nullptr, &m_state};
    walkMembers(g_holderClass, arrays);
    PByteArray bytes;
    PSaveArrayDataWalk save{{0, sizeof holder, baseOf(holder)}, nullptr, &m_state, true, &bytes};
    walkMembers(g_holderClass, save);

    for (const char* operation : {"arrays", "save"}) {
        const void* top = std::string(operation) == "arrays" ? static_cast<const void*>(&arrays) : &save;
        const std::vector<MemberCall> calls = m_state.callsOf(operation);
        ASSERT_EQ(calls.size(), 17u) << operation;
        for (const MemberCall& call : calls)
            EXPECT_EQ(call.parent, call.member == "m_node" ? nullptr : top) << operation << " " << call.member;
    }
    for (PByteArray* buffer : m_state.m_saveBuffers)
        EXPECT_EQ(buffer, &bytes);
    for (bool swap : m_state.m_saveSwaps)
        EXPECT_TRUE(swap);
}

TEST_F(PHeaderClassMemberWalkTest, AFailureDeepInsideBecomesTheTopResult)
{
    WalkNode node;
    m_state.m_pointerRule = [&](const PClassDataMember&, PPointerFixupsWalk& walk) {
        if (walk.m_object == &node)
            return;
        EXPECT_EQ(walk.m_result, PE_OK) << "each embedded object starts without a failure";
        if (walk.m_object == &node.m_trio[1])
            walk.m_result = PE_NOT_FOUND;
    };
    PPointerFixupsWalk walk{{0, sizeof node, baseOf(node)}, nullptr, &m_state, PE_OK};
    walkMembers(g_nodeClass, walk);
    EXPECT_EQ(walk.m_result, PE_NOT_FOUND);
}

TEST_F(PHeaderClassMemberWalkTest, AlignmentIsTheLargestOfArraysWhoseValuesLieOutside)
{
    // m_outside asks for 8; the pointer array m_links (16) and the embedded m_inline do not count.
    WalkHolder holder;
    PArrayAlignmentWalk walk{{0, sizeof holder, baseOf(holder)}, nullptr, 0};
    walkMembers(g_holderClass, walk);
    EXPECT_EQ(walk.m_maximum, 8u);

    PArrayAlignmentWalk leafOnly{{0, sizeof(WalkLeaf), baseOf(holder.m_node.m_single)}, nullptr, 0};
    walkMembers(g_leafClass, leafOnly);
    EXPECT_EQ(leafOnly.m_maximum, 0u);
}
