// The blend-tree classes as the engine and scripts see them: their registration order, parents,
// kinds, members and methods, trees built from a script through the methods, hidden members, and
// script arguments of the wrong kind refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/BaseClassRegistration.h"
#include "base/Interval.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/animation/AnimatableTarget.h"
#include "game/animation/BlendTree.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/EventNetworkInstance.h"
#include "game/animation/SkeletalAnimationFixupMarker.h"
#include "game/animation/StateMachine.h"
#include "game/animation/TargetMask.h"
#include "game/animation/tests/BlendTreeFixtures.h"
#include "game/animation/WeightedAdditiveBlenderController.h"

using namespace Vornak::Animation;
using Plinth::getClassDescriptorFor;
using Plinth::PClassDataMember;
using Plinth::PClassDescriptor;
using Plinth::PScripting::PScriptAccessors::PObjectAccessor;

namespace {

using Names = std::vector<std::string>;
using NodeArray = Plinth::PArray<BTNode*, 4>;
using WeightArray = Plinth::PArray<float, 4>;

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
constexpr uint32_t kPointer = PClassDataMember::IsPointer;

// Looks a class up by its registered name. Null means the name is not in the global namespace,
// which the checks rule out before they use the descriptor.
const PClassDescriptor* registered(const char* name)
{
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(name);
}

// Walks the linked list of the class's own methods in list order, so an expected row must name
// them in the order they were bound, and an empty row says that the class binds none itself.
Names methodNames(const PClassDescriptor& descriptor)
{
    Names names;
    for (const Plinth::PClassMember* method : Plinth::PSimpleDoubleListRange<Plinth::PClassMember>(descriptor.getMethods()))
        names.emplace_back(method->m_name);
    return names;
}

// "name type flags" per member of the class's own, in order; flags as the scripts see them.
Names ownMembers(const PClassDescriptor& descriptor)
{
    Names members;
    for (const Plinth::PClassMember* member :
         Plinth::PSimpleDoubleListRange<Plinth::PClassMember>(descriptor.getDataMembers())) {
        // The cast relies on getDataMembers listing data members only. Masking drops the other
        // flag bits, so a change in an unrelated flag does not upset the expected strings, while a
        // member turned read-only for scripts does.
        const auto* data = static_cast<const PClassDataMember*>(member);
        const uint32_t flags = data->m_flags & (kPointer | kHidden | PClassDataMember::ReadOnlyForScripts);
        members.push_back(std::string(data->m_name) + " " + data->m_type->getName() + " " + std::to_string(flags));
    }
    return members;
}

// The engine runs for the whole program (the animation fixtures start it once), so the classes stay
// registered from test to test: a test gets a fresh script state, and the layer's classes register
// at the first test (a later registration adds nothing).
class BlendTreeReflection : public Plinth::Testing::ScriptTest {
protected:
    // Makes a fresh Lua state, then registers the base classes before the animation layer, whose
    // members use base types such as Interval. The registration lasts for the whole program, so
    // only the state needs undoing in TearDown. A failed assertion here makes gtest skip the test
    // body.
    void SetUp() override
    {
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
        Vornak::registerBaseClasses();
        ASSERT_TRUE(registerAnimationClasses());
    }
    // gtest runs this before it destroys the fixture, so the Lua state closes while the fixture
    // members its globals point to still exist.
    void TearDown() override { lua_close(m_state); }

    // Gives the script a pointer to the test's own object, so what a chunk changes can be read
    // back in C++, and later C++ changes show in the script. T selects the accessor and with it
    // the class the script sees. lua_setglobal pops the pushed value, which leaves the stack as it
    // was.
    template <class T>
    void setGlobal(const char* name, T& object)
    {
        PObjectAccessor<T*>::Push(m_state, &object);
        lua_setglobal(m_state, name);
    }
};

// Checks the registration list, then the descriptor behind each name. In the expected order a
// parent from the layer precedes its children, as StateMachine does BlendTree and BTIKNode does
// BTLookAtNode. A new class changes that order and belongs in the table of parents and kinds as
// well.
TEST_F(BlendTreeReflection, RegistersTheLayerInOrderEachUnderItsParentWithItsKindOnce)
{
    const Names order = {"AnimatableTarget",
                         "TargetMask",
                         "TargetMaskInstance",
                         "StateMachine",
                         "DefaultStateMachine",
                         "SequencedStateMachine",
                         "BlendTree",
                         "SkeletalBlendTree",
                         "GenericBlendTree",
                         "BTNode",
                         "BTFSMNode",
                         "BTMixNode",
                         "BTRandNode",
                         "BTAnimationNode",
                         "BTCrossfadeNode",
                         "BTSynchedCrossfadeNode",
                         "BTLocomotionBlendNode",
                         "BTLinearBlendNode",
                         "BTIKNode",
                         "BTLookAtNode",
                         "BTMaskNode",
                         "WeightedAdditiveBlenderController",
                         "EventNetworkInstance",
                         "SkeletalAnimationFixupMarker"};
    Names listed;
    for (const Plinth::PClassRegistration& row : getClassRegistrations())
        listed.emplace_back(row.getType().getName());
    EXPECT_EQ(listed, order);
    // The containers its members name are registered with the classes; a second registration adds
    // nothing.
    for (const char* name : {"PArray<BTNode *>", "PArray<BTFSMNode *>", "PArray<Interval>", "PArray<float>"})
        EXPECT_NE(registered(name), nullptr) << name;
    // SetUp has already registered the layer, so the call below is a repeat. A class or container
    // entered a second time would show as a difference between the two name lists.
    const Names before = Plinth::Testing::registeredClassNames();
    EXPECT_TRUE(registerAnimationClasses());
    EXPECT_EQ(Plinth::Testing::registeredClassNames(), before);

    // The kinds are the descriptor's own flag bits, so a row can be compared directly with the
    // masked flags. A class carrying both bits would match no kind.
    enum Kind : uint32_t { Concrete = 0, Abstract = PClassDescriptor::Abstract, NoDefault = PClassDescriptor::NoDefaultConstructor };
    struct Case {
        const char* name;
        const char* parent;
        Kind kind;
    };
    const Case cases[] = {
        {"AnimatableTarget", "PBase", Abstract},
        {"TargetMask", "PBase", Concrete},
        {"TargetMaskInstance", "PBase", Concrete},
        {"StateMachine", "PBase", Abstract},
        {"DefaultStateMachine", "StateMachine", NoDefault},
        {"SequencedStateMachine", "StateMachine", NoDefault},
        {"BlendTree", "StateMachine", Abstract},
        {"SkeletalBlendTree", "BlendTree", NoDefault},
        {"GenericBlendTree", "BlendTree", NoDefault},
        {"BTNode", "PBase", Abstract},
        {"BTFSMNode", "BTNode", NoDefault},
        {"BTMixNode", "BTNode", NoDefault},
        {"BTRandNode", "BTNode", NoDefault},
        {"BTAnimationNode", "BTNode", NoDefault},
        {"BTCrossfadeNode", "BTNode", NoDefault},
        {"BTSynchedCrossfadeNode", "BTNode", NoDefault},
        {"BTLocomotionBlendNode", "BTNode", NoDefault},
        {"BTLinearBlendNode", "BTNode", NoDefault},
        {"BTIKNode", "BTNode", NoDefault},
        {"BTLookAtNode", "BTIKNode", NoDefault},
        {"BTMaskNode", "BTNode", Concrete},
        {"WeightedAdditiveBlenderController", "PAnimationBlenderController", Concrete},
        {"EventNetworkInstance", "PAnimationNetworkInstance", Concrete},
        {"SkeletalAnimationFixupMarker", "ClusterFixupMarker", Concrete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = registered(c.name);
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        EXPECT_EQ(descriptor->getFlags() & (PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor),
                  uint32_t(c.kind));
        if (c.kind == Abstract) {
            EXPECT_EQ(descriptor->getAlignment(), 16u);
        }
        EXPECT_EQ(Plinth::PType::findType(c.name), descriptor);
    }
    // The clip record, which the order leaves out, registers itself when the engine first needs its
    // default object.
    EXPECT_NE(getClassDescriptorFor<BTBlendableClip>().getFallbackObject(), nullptr);
    // The template gives the descriptor whether or not the class is registered; only the lookup by
    // name shows that making the default object has registered it.
    EXPECT_EQ(registered("BTBlendableClip"), &getClassDescriptorFor<BTBlendableClip>());
}

// Compares each class's own members, in order, with strings of name, type and flags. Inherited
// members are not repeated: mUserID stands under BTNode only, and BTIKNode and BTLookAtNode have
// empty rows. Adding, moving, retyping or exposing a member changes its class's row.
TEST_F(BlendTreeReflection, EachClassRegistersItsOwnMembersInOrderWithTheirTypesAndFlags)
{
    const std::string hidden = std::to_string(kHidden);
    const std::string hiddenPointer = std::to_string(kHidden | kPointer);
    const std::string pointer = std::to_string(kPointer);
    struct Case {
        const PClassDescriptor& descriptor;
        Names members;
    };
    // Members without the hidden bit are open to scripts. Here those are the members of
    // StateMachine, the two mask classes and the fixup marker; a pointer among them has the
    // pointer bit alone.
    const Case cases[] = {
        {getClassDescriptorFor<BTNode>(),
         {"m_next BTNode " + hiddenPointer, "mWeight01 float " + hidden, "mTimeScaleFactor float " + hidden,
          "mTimeOffset_s float " + hidden, "mParent BTNode " + hiddenPointer, "mUserID PInt32 " + hidden}},
        {getClassDescriptorFor<BTFSMNode>(),
         {"mAvailableStatesArray PArray<BTNode *> " + hidden, "mSynchronizedFSMNodes PArray<BTFSMNode *> " + hidden,
          "mCrossFadeNode BTCrossfadeNode " + hidden, "mCrossFadeParam TimedLinearFloatParam " + hidden,
          "mActiveStateIndex PInt32 " + hidden, "mActiveNode BTNode " + hiddenPointer, "mLoopQueue bool " + hidden,
          "mAdvanceQueueOnBecomingActive bool " + hidden}},
        {getClassDescriptorFor<BTMixNode>(),
         {"mActiveNodes BTNode " + hiddenPointer, "mAvailableNodes PArray<BTNode *> " + hidden,
          "mFinished bool " + hidden, "mForceFinishParam TimedBoolParam " + hidden}},
        {getClassDescriptorFor<BTRandNode>(),
         {"mActiveNode BTNode " + hiddenPointer, "mPossibleNodes BTNode " + hiddenPointer,
          "mAvailableNodes PArray<BTNode *> " + hidden, "mMinForceFinishTime_s float " + hidden,
          "mMaxForceFinishTime_s float " + hidden, "mFinished bool " + hidden,
          "mForceFinishParam TimedBoolParam " + hidden, "mLoopAfterFinished bool " + hidden}},
        {getClassDescriptorFor<BTAnimationNode>(),
         {"mAnimationName PString " + hidden, "mIsLooping bool " + hidden,
          "mTimeIntervalController PTimeIntervalController " + hidden}},
        {getClassDescriptorFor<BTCrossfadeNode>(),
         {"mCrossFadeValue float " + hidden, "mCrossFadeParam FloatParam " + hidden,
          "mBaseNode BTNode " + hiddenPointer, "mGoalNode BTNode " + hiddenPointer}},
        {getClassDescriptorFor<BTSynchedCrossfadeNode>(),
         {"mCrossFadeAmount float " + hidden, "mCrossFadeParam FloatParam " + hidden,
          "mBaseNode BTNode " + hiddenPointer, "mGoalNode BTNode " + hiddenPointer, "mBaseLength_s float " + hidden,
          "mGoalLength_s float " + hidden}},
        {getClassDescriptorFor<BTLocomotionBlendNode>(),
         {"mAnimationNodes PArray<BTNode *> " + hidden, "mIntervals PArray<Interval> " + hidden,
          "mActiveNode BTNode " + hiddenPointer, "mLinearBlendParam FloatParam " + hidden,
          "mCrossFadeParam FloatParam " + hidden, "mUpperBoundParamValue float " + hidden,
          "mLowerBoundParamValue float " + hidden}},
        {getClassDescriptorFor<BTLinearBlendNode>(),
         {"mBlendingNodes PArray<BTNode *> " + hidden, "mIntervalSize float " + hidden,
          "mActiveAnimationA BTNode " + hiddenPointer, "mActiveAnimationB BTNode " + hiddenPointer}},
        {getClassDescriptorFor<BTMaskNode>(),
         {"mChildNode BTNode " + hiddenPointer, "mMask TargetMaskInstance " + hiddenPointer}},
        {getClassDescriptorFor<BTIKNode>(), {}},
        {getClassDescriptorFor<BTLookAtNode>(), {}},
        {getClassDescriptorFor<StateMachine>(), {"mRequiresDeterministicUpdates bool 0", "mSuspended bool 0"}},
        {getClassDescriptorFor<DefaultStateMachine>(), {}},
        {getClassDescriptorFor<SequencedStateMachine>(), {}},
        {getClassDescriptorFor<BlendTree>(),
         {"mRootNode BTNode " + hiddenPointer, "mTargetBlender PAnimationTargetBlenderController " + hidden,
          "mAnimationNetwork EventNetworkInstance " + hidden}},
        {getClassDescriptorFor<SkeletalBlendTree>(), {"mAnimationSet PAnimationSet " + hiddenPointer}},
        {getClassDescriptorFor<GenericBlendTree>(), {"mAnimationSet PAnimationSet " + hiddenPointer}},
        {getClassDescriptorFor<TargetMask>(), {"mAnimationSet PAnimationSet " + pointer, "mSlotWeights PArray<float> 0"}},
        {getClassDescriptorFor<TargetMaskInstance>(),
         {"mCluster PCluster " + pointer, "mTargetMask TargetMask " + pointer, "mMaskWeight float 0",
          "mOutputSlotWeights PArray<float> 0", "mTimedFloatParam TimedLinearFloatParam " + pointer}},
        {getClassDescriptorFor<SkeletalAnimationFixupMarker>(),
         {"mAnimationSet PAnimationSet " + pointer, "mMirroredClipTag PString 0"}},
        {getClassDescriptorFor<AnimatableTarget>(), {}},
        {getClassDescriptorFor<WeightedAdditiveBlenderController>(), {}},
        {getClassDescriptorFor<EventNetworkInstance>(), {}},
        {getClassDescriptorFor<BTBlendableClip>(),
         {"m_next BTBlendableClip " + hiddenPointer, "mAnimationClip PAnimationClip " + hiddenPointer,
          "mTimeScaleOffsetController PTimeScaleOffsetController " + hidden,
          "mTimeController PTimeController " + hiddenPointer, "mWeight01 float " + hidden,
          "mTimeScale float " + hidden, "mAnimationClipLength_s float " + hidden,
          "mAnimationClipStartTime_s float " + hidden}},
    };
    // The layer's list leaves the clip record out, so it is registered here, before the loop reads
    // its members. The table above can be built earlier because it holds references to
    // descriptors, not copies of their members.
    getClassDescriptorFor<BTBlendableClip>().registerClass();
    for (const Case& c : cases)
        EXPECT_EQ(ownMembers(c.descriptor), c.members) << c.descriptor.getName();

    // The node-pointer containers: a count whose borrowed bit never comes from stored data, and the
    // pointers; named and registered once however many classes use them.
    for (const char* name : {"PArray<BTNode *>", "PArray<BTFSMNode *>"}) {
        const PClassDescriptor* container = registered(name);
        ASSERT_NE(container, nullptr) << name;
        EXPECT_EQ(ownMembers(*container)[0], "m_count PUInt32 0") << name;
        // The elements are registered as an array member, and asArray gives that view of it. The
        // result is checked for null before its fields are read.
        const Plinth::PClassDataMemberArray* elements = container->findDataMember("m_els")->asArray();
        ASSERT_NE(elements, nullptr) << name;
        EXPECT_TRUE(elements->isPointerArray());
        EXPECT_EQ(elements->m_arrayKind, PClassDataMember::DynamicArray);
    }
    // The type written in code and the name found in the namespace must share one descriptor;
    // otherwise the methods that take this array could name different argument types for it.
    EXPECT_EQ(&getClassDescriptorFor<NodeArray>(), registered("PArray<BTNode *>"));
}

// Checks which methods each class binds itself, then the type words a caller keeps for its
// arguments, then calls made without Lua. SkeletalBlendTree has an empty row because setRootNode
// is bound on its parent BlendTree.
TEST_F(BlendTreeReflection, MethodsAreBoundOnTheirClassesWithTheirArgumentTypes)
{
    struct Case {
        const PClassDescriptor& descriptor;
        Names methods;
    };
    const Case cases[] = {
        {getClassDescriptorFor<AnimatableTarget>(), {"setValue"}},
        {getClassDescriptorFor<BlendTree>(), {"setRootNode"}},
        {getClassDescriptorFor<BTFSMNode>(), {"addChild"}},
        {getClassDescriptorFor<BTMixNode>(), {"addChild"}},
        {getClassDescriptorFor<BTRandNode>(), {"addChild"}},
        {getClassDescriptorFor<BTAnimationNode>(), {"setAnimationName", "setLooping"}},
        {getClassDescriptorFor<BTLocomotionBlendNode>(), {"setLocomotionNodes"}},
        {getClassDescriptorFor<BTLinearBlendNode>(), {"setBlendNodes"}},
        {getClassDescriptorFor<SkeletalAnimationFixupMarker>(), {"setAnimationSet", "setMirrorClipTag"}},
        {getClassDescriptorFor<BTNode>(), {}},
        {getClassDescriptorFor<SkeletalBlendTree>(), {}},
        {getClassDescriptorFor<BTMaskNode>(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(methodNames(c.descriptor), c.methods) << c.descriptor.getName();

    const Plinth::PCaller* locomotion =
        getClassDescriptorFor<BTLocomotionBlendNode>().findMethod("setLocomotionNodes")->m_caller;
    // Word 0 is the object the method is called on, the arguments follow, and a zero word ends the
    // list. The second parameter of makeTypeWord marks a pointer: both arrays are passed by
    // address, while the bool of setLooping goes by value.
    const Plinth::PTypeWord* words = locomotion->getArgumentTypes();
    EXPECT_EQ(words[0], Plinth::makeTypeWord(&getClassDescriptorFor<BTLocomotionBlendNode>(), true));
    EXPECT_EQ(words[1], Plinth::makeTypeWord(registered("PArray<BTNode *>"), true));
    EXPECT_EQ(words[2], Plinth::makeTypeWord(registered("PArray<float>"), true));
    EXPECT_EQ(words[3], 0u);
    const Plinth::PCaller* looping = getClassDescriptorFor<BTAnimationNode>().findMethod("setLooping")->m_caller;
    EXPECT_EQ(looping->getArgumentTypes()[1], Plinth::makeTypeWord(Plinth::getTypeFor<bool>(), false));
    EXPECT_EQ(looping->getReturnType(), 0u);

    // Native calls pass the object by its PBase part; any non-zero word is true, a null object calls nothing.
    BTAnimationNode node;
    BTFSMNode machine;
    // The descriptor's offset leads from the start of the node to its PBase part, the address the
    // caller expects for the object.
    void* base = reinterpret_cast<unsigned char*>(&node) + getClassDescriptorFor<BTAnimationNode>().getOffsetToBase();
    // 2 instead of 1 shows that the whole word is tested against zero; a test of the lowest bit
    // alone would take 2 for false.
    Plinth::Testing::callNative(*looping, base, 0, nullptr, 2);
    EXPECT_TRUE(node.mIsLooping);
    Plinth::Testing::callNative(*looping, base, 0, nullptr, 0);
    EXPECT_FALSE(node.mIsLooping);
    Plinth::Testing::callNative(*looping, nullptr, 0, nullptr, 1);
    const Plinth::PCaller* addChild = getClassDescriptorFor<BTFSMNode>().findMethod("addChild")->m_caller;
    // The cast makes the argument the BTNode pointer that addChild stores. The same call also sets
    // the child's mParent, as the checks below show.
    Plinth::Testing::callNative(*addChild,
                                reinterpret_cast<unsigned char*>(&machine) +
                                    getClassDescriptorFor<BTFSMNode>().getOffsetToBase(),
                                0, nullptr, static_cast<BTNode*>(&node));
    ASSERT_EQ(machine.mAvailableStatesArray.getCount(), 1u);
    EXPECT_EQ(node.mParent, &machine);
}

// Builds instances in raw storage through constructInstance and destructInstance: first the node
// kinds, with a look at their defaults, then a round over the whole registration list. Nothing is
// bound or started here.
TEST_F(BlendTreeReflection, InstancesAreBuiltInPlaceWithTheirConstructorsDefaults)
{
    struct Case {
        const PClassDescriptor& descriptor;
        int32_t userID;
    };
    // A fresh crossfade node has user ID -99 and the other kinds in this table have -1, so a
    // search for -1 does not match a crossfade node that was never given an ID.
    const Case nodes[] = {
        {getClassDescriptorFor<BTFSMNode>(), -1},
        {getClassDescriptorFor<BTMixNode>(), -1},
        {getClassDescriptorFor<BTRandNode>(), -1},
        {getClassDescriptorFor<BTAnimationNode>(), -1},
        {getClassDescriptorFor<BTCrossfadeNode>(), -99},
        {getClassDescriptorFor<BTSynchedCrossfadeNode>(), -1},
        {getClassDescriptorFor<BTLocomotionBlendNode>(), -1},
        {getClassDescriptorFor<BTLinearBlendNode>(), -1},
        {getClassDescriptorFor<BTIKNode>(), -1},
        {getClassDescriptorFor<BTLookAtNode>(), -1},
        {getClassDescriptorFor<BTMaskNode>(), -1},
    };
    for (const Case& c : nodes) {
        SCOPED_TRACE(c.descriptor.getName());
        // The storage is raw memory of the size the descriptor gives, at 16-byte alignment, so the
        // aligned form of delete has to free it. constructInstance takes the start of the block,
        // whereas destructInstance takes the address of the PBase part, found by adding the
        // offset.
        void* storage = ::operator new(c.descriptor.getSize(), std::align_val_t(16));
        ASSERT_TRUE(c.descriptor.constructInstance(storage));
        // Every node kind starts with its node part.
        const BTNode* node = static_cast<const BTNode*>(storage);
        EXPECT_EQ(node->mUserID, c.userID);
        // The descriptor is asked from the object itself, so this shows that the constructor of
        // the right class ran and not just that of a parent.
        EXPECT_EQ(node->getClassDescriptor(), &c.descriptor);
        EXPECT_TRUE(c.descriptor.destructInstance(static_cast<unsigned char*>(storage) + c.descriptor.getOffsetToBase()));
        ::operator delete(storage, std::align_val_t(16));
    }

    // The other classes that can be made are built and torn down by the class's own code.
    for (const Plinth::PClassRegistration& row : getClassRegistrations()) {
        const PClassDescriptor& descriptor = row.m_class();
        SCOPED_TRACE(descriptor.getName());
        void* storage = ::operator new(descriptor.getSize() ? descriptor.getSize() : 1, std::align_val_t(16));
        const bool abstract = descriptor.hasFlags(PClassDescriptor::Abstract);
        // This round covers the node kinds again and also the abstract classes. For those
        // constructInstance must return false, and as no object then exists in the storage,
        // destructInstance is not called.
        EXPECT_EQ(descriptor.constructInstance(storage), !abstract);
        if (!abstract) {
            EXPECT_TRUE(descriptor.destructInstance(static_cast<unsigned char*>(storage) + descriptor.getOffsetToBase()));
        }
        ::operator delete(storage, std::align_val_t(16));
        // With a null object the lookup answers -1 for every class in the list, even for the node
        // classes, which do have mWeight01 from BTNode.
        EXPECT_EQ(descriptor.scriptIndex(nullptr, m_state, "mWeight01"), -1);
    }
}

// BTMaskNode has a default constructor, so the cluster can make it. BTFSMNode is registered
// without one and yields a null object and a single warning, although the test above builds the
// same class in place through constructInstance.
TEST_F(BlendTreeReflection, AClusterMakesTheMaskNodeButRefusesNodesThatNeedTheirConstructorsArguments)
{
    Plinth::Testing::CapturingSink sink;
    Plinth::PCluster cluster;
    const Plinth::PTypedObject mask = cluster.create(getClassDescriptorFor<BTMaskNode>());
    ASSERT_NE(mask.m_object, nullptr);
    // The returned object is the PBase part, paired with its descriptor. Subtracting that
    // descriptor's offset gives the start of the node again, the reverse of the addition made for
    // destructInstance.
    const auto* maskNode = reinterpret_cast<const BTMaskNode*>(reinterpret_cast<unsigned char*>(mask.m_object) -
                                                               mask.m_classDescriptor->getOffsetToBase());
    EXPECT_EQ(maskNode->mUserID, -1);
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(cluster.create(getClassDescriptorFor<BTFSMNode>()).m_object, nullptr);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text,
              "Class 'BTFSMNode' has no default constructor and cannot be allocated with PCluster::create()\n");
}

// getValueFromScriptContext copies the object on the script stack into a C++ one. The weights of a
// TargetMask arrive in the copy; for BlendTree and GenericBlendTree the target has to stay as it
// was.
TEST_F(BlendTreeReflection, ScriptValuesAreCopiedOnlyIntoConcreteClasses)
{
    TargetMask source;
    ASSERT_EQ(source.mSlotWeights.append(0.5f), Plinth::PE_OK);
    ASSERT_EQ(source.mSlotWeights.append(1.0f), Plinth::PE_OK);
    TargetMask copy;
    PObjectAccessor<TargetMask*>::Push(m_state, &source);
    getClassDescriptorFor<TargetMask>().getValueFromScriptContext(m_state, &copy);
    ASSERT_EQ(copy.mSlotWeights.getCount(), 2u);
    // Different element addresses show a deep copy: each mask can later change or free its weights
    // without touching the other's.
    EXPECT_NE(copy.mSlotWeights.getElements(), source.mSlotWeights.getElements());
    EXPECT_FLOAT_EQ(copy.mSlotWeights[1], 1.0f);

    Plinth::Testing::CapturingSink sink;
    GenericBlendTree tree;
    GenericBlendTree target;
    // The two flags start out different, so a copy would be seen as mSuspended turning true in the
    // target.
    target.mSuspended = false;
    tree.mSuspended = true;
    PObjectAccessor<GenericBlendTree*>::Push(m_state, &tree);
    getClassDescriptorFor<BlendTree>().getValueFromScriptContext(m_state, &target);
    getClassDescriptorFor<GenericBlendTree>().getValueFromScriptContext(m_state, &target);
    EXPECT_FALSE(target.mSuspended);
    // There are two refusals but one line: the abstract BlendTree reports an error, while
    // GenericBlendTree, which is not abstract but has no default constructor, leaves the target
    // alone without a message.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an "
                                    "abstract class from the script context is not supported\n");
}

// Collects the pointers without owning the nodes, which must live as long as the array is used.
// Appending is checked with EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value.
NodeArray nodeArray(std::initializer_list<BTNode*> nodes)
{
    NodeArray array;
    for (BTNode* node : nodes)
        EXPECT_EQ(array.append(node), Plinth::PE_OK);
    return array;
}

// A tree a script builds from nodes the game made.
class ScriptBuiltTree : public BlendTreeReflection {
protected:
    // The base SetUp must come first, since it makes the Lua state the globals go into. The chunks
    // below use the names given here; "pair" holds walk and jog, and "single" holds walk alone,
    // which is too few for a linear blend.
    void SetUp() override
    {
        BlendTreeReflection::SetUp();
        setGlobal("walk", mWalk);
        setGlobal("jog", mJog);
        setGlobal("fsm", mMachine);
        setGlobal("mix", mMix);
        setGlobal("rand", mRandom);
        setGlobal("linear", mLinear);
        setGlobal("locomotion", mLocomotion);
        setGlobal("tree", mTree);
        setGlobal("mask", mMask);
        setGlobal("instance", mMaskInstance);
        setGlobal("marker", mMarker);
        setGlobal("pair", mPair);
        setGlobal("single", mSingle);
        setGlobal("thresholds", mThresholds);
    }

    // The fixture owns the nodes, and the trees the scripts build only point to them. mPair and
    // mSingle take the addresses of both leaves in their initialisers, so the leaves are declared
    // ahead of them.
    BTAnimationNode mWalk;
    BTAnimationNode mJog;
    BTFSMNode mMachine;
    BTMixNode mMix;
    BTRandNode mRandom;
    BTLinearBlendNode mLinear;
    BTLocomotionBlendNode mLocomotion;
    GenericBlendTree mTree;
    TargetMask mMask;
    TargetMaskInstance mMaskInstance;
    SkeletalAnimationFixupMarker mMarker;
    NodeArray mPair = nodeArray({&mWalk, &mJog});
    NodeArray mSingle = nodeArray({&mWalk});
    // Starts empty. A test that needs thresholds appends them itself, and the script sees them
    // because its global is a pointer to this array.
    WeightArray mThresholds;
};

TEST_F(ScriptBuiltTree, AScriptBuildsATreeThroughTheRegisteredMethods)
{
    // There must be one threshold for each node of the pair, and the values must rise;
    // setLocomotionNodes refuses lists that do not match.
    ASSERT_EQ(mThresholds.append(1.0f), Plinth::PE_OK);
    ASSERT_EQ(mThresholds.append(2.0f), Plinth::PE_OK);
    // run returns nothing when the chunk succeeds and the error text when it fails. A refusal code
    // returned by a method is no script error and would not show here, which is why the stored
    // children are checked one by one below.
    EXPECT_EQ(run(R"(
        walk:setAnimationName("walk")
        walk:setLooping(true)
        jog:setAnimationName("jog")
        jog:setLooping(0)
        fsm:addChild(walk)
        fsm:addChild(jog)
        mix:addChild(fsm)
        rand:addChild(linear)
        linear:setBlendNodes(pair)
        locomotion:setLocomotionNodes(pair, thresholds)
        tree:setRootNode(mix)
        tree.mSuspended = false
        tree.mRequiresDeterministicUpdates = true
    )"),
              std::nullopt);

    EXPECT_STREQ(mWalk.mAnimationName.getText(), "walk");
    EXPECT_STREQ(mJog.mAnimationName.getText(), "jog");
    // Any value but nil and false is true.
    EXPECT_TRUE(mWalk.mIsLooping);
    // jog was given 0, which Lua counts as true. The native call differs: there a zero word means
    // false.
    EXPECT_TRUE(mJog.mIsLooping);
    ASSERT_EQ(mMachine.mAvailableStatesArray.getCount(), 2u);
    EXPECT_EQ(mMachine.mAvailableStatesArray[0], &mWalk);
    EXPECT_EQ(mMachine.mAvailableStatesArray[1], &mJog);
    // The locomotion blend, last to take them, is the leaves' parent.
    EXPECT_EQ(mJog.mParent, &mLocomotion);
    EXPECT_EQ(mMix.mActiveNodes, &mMachine);
    EXPECT_EQ(mMachine.mParent, &mMix);
    EXPECT_EQ(mRandom.mPossibleNodes, &mLinear);
    EXPECT_EQ(mLinear.mBlendingNodes.getCount(), 2u);
    // Two children leave one interval over the range 0 to 1, hence the size 1; three children
    // would give 0.5.
    EXPECT_FLOAT_EQ(mLinear.mIntervalSize, 1.0f);
    EXPECT_EQ(mLocomotion.mAnimationNodes.getCount(), 2u);
    EXPECT_EQ(mTree.mRootNode, &mMix);
    EXPECT_FALSE(mTree.mSuspended);
    EXPECT_TRUE(mTree.mRequiresDeterministicUpdates);
    mTree.mSuspended = true;
    EXPECT_EQ(evaluate("tree.mSuspended"), 1.0);
    // A refusal reaches the script as its code and changes nothing.
    EXPECT_EQ(evaluate("linear:setBlendNodes(single)"), double(Plinth::PE_INVALID_ARGUMENT));
    // The pair set earlier is still in place, as the one-node array was refused before anything
    // was replaced.
    EXPECT_EQ(mLinear.mBlendingNodes.getCount(), 2u);

    EXPECT_EQ(run("walk:setLooping(nil)  jog:setLooping(false)  walk:setAnimationName(nil)"), std::nullopt);
    EXPECT_FALSE(mWalk.mIsLooping);
    EXPECT_FALSE(mJog.mIsLooping);
    EXPECT_EQ(mWalk.mAnimationName.getText(), nullptr);
}

// Takes a tree from script calls to a clip list in the order the nodes need: names first, then
// bind to match them to clips, start to set the phase, and update to gather the records. The mix
// node plays both children at once.
TEST_F(ScriptBuiltTree, ATreeAScriptBuiltPlaysItsClipsOnceBound)
{
    EXPECT_EQ(run(R"(
        walk:setAnimationName("walk")
        walk:setLooping(true)
        jog:setAnimationName("jog")
        mix:addChild(walk)
        mix:addChild(jog)
        tree:setRootNode(mix)
    )"),
              std::nullopt);
    Testing::ClipLibrary clips{{"walk", 0.0f, 1.0f}, {"jog", 0.0f, 2.0f}};
    ASSERT_NE(mTree.mRootNode, nullptr);
    BTNode& root = *mTree.mRootNode;
    ASSERT_EQ(root.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    root.start(0.0f);
    BTBlendableClip* list = nullptr;
    root.update(1.0f / 30.0f, list);
    Names played = Testing::clipNames(list);
    // The order in the list depends on how records are merged, which is not at issue here, so the
    // names are sorted before the comparison.
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (Names{"jog", "walk"}));
}

// A target that keeps the last value a channel or a script gave it.
class RecordingTarget : public AnimatableTarget {
public:
    // Copies the vector during the call, so the later checks do not depend on how long the
    // script's value lives.
    void setValue(Vectormath::Scalar::Aos::Vector4* value) override { mValue = *value; }

    Vectormath::Scalar::Aos::Vector4 mValue{0.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(ScriptBuiltTree, ScriptsSetATargetsValueAndTheMarkersSetAndTag)
{
    RecordingTarget target;
    // Pushed under AnimatableTarget, the registered class; setGlobal would take the type from
    // RecordingTarget, which is not in the layer's list. The script's call still reaches the
    // override because setValue is virtual.
    PObjectAccessor<AnimatableTarget*>::Push(m_state, &target);
    lua_setglobal(m_state, "target");
    Plinth::PScripting::pushVector4(m_state, Vectormath::Scalar::Aos::Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    lua_setglobal(m_state, "value");
    Testing::ClipLibrary clips{{"walk", 0.0f, 1.0f}};
    PObjectAccessor<Plinth::PAnimation::PAnimationSet*>::Push(m_state, &clips.mSet);
    lua_setglobal(m_state, "set");

    EXPECT_EQ(run("target:setValue(value)  marker:setAnimationSet(set)  marker:setMirrorClipTag('_m')"),
              std::nullopt);
    EXPECT_FLOAT_EQ(target.mValue.getW(), 4.0f);
    EXPECT_FLOAT_EQ(target.mValue.getY(), 2.0f);
    EXPECT_EQ(mMarker.mAnimationSet, &clips.mSet);
    EXPECT_STREQ(mMarker.mMirroredClipTag.getText(), "_m");

    // Here nil is a valid argument and clears the set, unlike in addChild, which refuses nil with
    // an error.
    EXPECT_EQ(run("marker:setAnimationSet(nil)"), std::nullopt);
    EXPECT_EQ(mMarker.mAnimationSet, nullptr);
}

TEST_F(ScriptBuiltTree, HiddenMembersAreRefusedWhileTheMasksMarkerAndMachineFlagsAreOpen)
{
    struct Case {
        const char* chunk;
        const char* member;
        const char* owner;
    };
    // The message names the class of the object, not the class that registered the member:
    // mWeight01 belongs to BTNode and mRootNode to BlendTree, yet the owners given are
    // BTAnimationNode and GenericBlendTree. Reads and writes are refused alike.
    const Case hidden[] = {
        {"return walk.mWeight01", "mWeight01", "BTAnimationNode"},
        {"walk.mUserID = 4", "mUserID", "BTAnimationNode"},
        {"return fsm.mActiveStateIndex", "mActiveStateIndex", "BTFSMNode"},
        {"return tree.mRootNode", "mRootNode", "GenericBlendTree"},
        {"tree.mAnimationSet = nil", "mAnimationSet", "GenericBlendTree"},
        {"return linear.mBlendingNodes", "mBlendingNodes", "BTLinearBlendNode"},
    };
    for (const Case& c : hidden) {
        const std::optional<std::string> error = run(c.chunk);
        ASSERT_TRUE(error.has_value()) << c.chunk;
        const std::string expected = std::string("Member '") + c.member + "' from '" + c.owner + "' is hidden";
        // Only part of the text is compared, as Lua may put the chunk's name and line in front of
        // it.
        EXPECT_NE(error->find(expected), std::string::npos) << *error;
    }

    ASSERT_EQ(mMaskInstance.mOutputSlotWeights.resize(2), Plinth::PE_OK);
    EXPECT_EQ(run(R"(
        instance.mMaskWeight = 0.25
        instance.mOutputSlotWeights = {0.5, 0.75}
        marker.mMirroredClipTag = "_mirror"
    )"),
              std::nullopt);
    EXPECT_FLOAT_EQ(mMaskInstance.mMaskWeight, 0.25f);
    ASSERT_EQ(mMaskInstance.mOutputSlotWeights.getCount(), 2u);
    EXPECT_FLOAT_EQ(mMaskInstance.mOutputSlotWeights[1], 0.75f);
    EXPECT_STREQ(mMarker.mMirroredClipTag.getText(), "_mirror");
    EXPECT_EQ(evaluate("instance.mMaskWeight"), 0.25);
    // Scripts count elements from 1 and C++ from 0: index 1 here is the first weight, 0.5, while
    // index 1 in the C++ check above is the second, 0.75.
    EXPECT_EQ(evaluate("instance.mOutputSlotWeights[1]"), 0.5);
}

// Each wrong argument must raise an error before the method runs; the checks after the loop show
// that no child and no root was stored.
TEST_F(ScriptBuiltTree, ArgumentsOfTheWrongKindAreRefusedAndANilObjectCallsNothing)
{
    struct Case {
        const char* chunk;
        const char* error;
    };
    // Calls with a dot pass the object as an explicit first argument, so 4 or mix can stand where
    // fsm belongs. Lua type 3 is a number. setRootNode's argument and the object itself give the
    // "Object pointer" wording when of the wrong class, addChild and the array arguments the plain
    // "Object" one.
    const Case cases[] = {
        {"fsm:addChild(mask)",
         "Object obtained from script was of type \"TargetMask\" when an object of type \"BTNode\" was required.\n"},
        {"mix:addChild(3)",
         "Object obtained from script was not a Plinth Object when an object of type \"BTNode\" was required.\n"},
        {"rand:addChild(nil)",
         "Object obtained from script was not a Plinth Object when an object of type \"BTNode\" was required.\n"},
        {"tree:setRootNode(instance)", "Object pointer obtained from script was of type \"TargetMaskInstance\" when "
                                       "an object of type \"BTNode\" was required.\n"},
        {"linear:setBlendNodes(walk)", "Object obtained from script was of type \"BTAnimationNode\" when an object of "
                                       "type \"PArray<BTNode *>\" was required.\n"},
        {"locomotion:setLocomotionNodes(pair, pair)", "Object obtained from script was of type \"PArray<BTNode *>\" "
                                                      "when an object of type \"PArray<float>\" was required.\n"},
        {"fsm.addChild(4, walk)", "Unable to obtain object pointer from script - found another type of data instead "
                                  "(Lua type 3)\n"},
        {"fsm.addChild(mix, walk)", "Object pointer obtained from script was of type \"BTMixNode\" when an object of "
                                    "type \"BTFSMNode\" was required.\n"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> error = run(c.chunk);
        ASSERT_TRUE(error.has_value()) << c.chunk;
        EXPECT_NE(error->find(c.error), std::string::npos) << c.chunk << ": " << *error;
    }
    EXPECT_EQ(mMachine.mAvailableStatesArray.getCount(), 0u);
    EXPECT_EQ(mTree.mRootNode, nullptr);

    // A nil object takes its arguments and calls nothing.
    EXPECT_EQ(run("fsm.addChild(nil, walk)  walk.setAnimationName(nil, 'x')"), std::nullopt);
    // Neither call had an effect: walk got no parent and no name, though the arguments after the
    // nil object were valid.
    EXPECT_EQ(mWalk.mParent, nullptr);
    EXPECT_EQ(mWalk.mAnimationName.getText(), nullptr);
}

} // namespace
