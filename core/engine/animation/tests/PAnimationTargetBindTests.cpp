// The binds by reflection: data members by path and array index, methods and functions by their
// signature, each serving the targets of its class and its ancestors; and a clip retargeted to a
// mesh instance's joints, played through the network.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;

namespace {

// A mesh whose joints have the given names, at the identity.
struct Skinned {
    // The list position of a name is its joint index, so Skinned({"hip", "knee"}) puts the hip at
    // 0 and the knee at 1.
    explicit Skinned(std::initializer_list<const char*> joints)
    {
        // The non-fatal EXPECT form is needed here: ASSERT macros return from the enclosing
        // function, which a constructor cannot do.
        EXPECT_EQ(mesh.m_defaultPose.resize(uint32_t(joints.size())), PE_OK);
        EXPECT_EQ(mesh.m_matrixNames.resize(uint32_t(joints.size())), PE_OK);
        uint32_t j = 0;
        for (const char* joint : joints) {
            mesh.m_defaultPose[j] = PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity());
            // The increment sits on the last use of j, so the pose and the name written in one
            // pass share an index.
            EXPECT_EQ(mesh.m_matrixNames[j++].set(joint), PE_OK);
        }
        // Built last, because the instance is constructed from the mesh and its pose table has to
        // match the joint count set above.
        instance = std::make_unique<PMeshInstance>(mesh);
    }
    // Declared before the instance so that it is destroyed after it; swapping the two members
    // would leave the instance outliving its mesh.
    PGeometry::PMesh mesh;
    std::unique_ptr<PMeshInstance> instance;
};

using Vectormath::Scalar::Aos::Vector4;

// Takes animated values through a method and a static function.
struct ValueReceiver : PBase {
    PLINTH_REFLECTED_CLASS(ValueReceiver);

    // Keeps x, while receiveShared keeps w, so a recorded number shows which component of the
    // vector arrived. Only the float is stored, never the pointer.
    void receive(const Vector4* value) { m_received.push_back(value->getX()); }
    static void receiveShared(const Vector4* value) { s_shared.push_back(value->getW()); }
    static void reflectRegister();

    std::vector<float> m_received;
    // Static, so values outlive a single receiver and a single test run; a test that compares the
    // contents has to clear it first.
    static inline std::vector<float> s_shared;
};

PLINTH_CLASS_DESCRIPTOR(s_receiverClass, PCompiledClassDescriptor<ValueReceiver>("AnimationValueReceiver"));

// Binds both callees under the names that the targets later use to look them up, so this has to
// run before such targets are bound.
void ValueReceiver::reflectRegister()
{
    PType::registerType(&s_receiverClass);
    bindMethod<"receive", &ValueReceiver::receive>(s_receiverClass);
    bindStaticFunction<"receiveShared", &ValueReceiver::receiveShared>(s_receiverClass);
}

template <class T>
const PClassDescriptor* classOf()
{
    return &getClassDescriptorFor<T>();
}

// Each case becomes one target, and targets, records and cases share an index. Five binds then
// pass over the same records, each filling those it can serve and leaving the others as they were.
TEST(TargetBinds, ReflectionResolvesMembersByPathAndIndexAndRefusesUnfitCallees)
{
    PNode node;
    PTimeScaleOffsetController clock;
    Skinned skinned({"hip", "knee"});
    PAnimationClip clip;
    struct Case {
        const char* what;
        PAnimationChannelTargetType type;
        const PClassDescriptor* declaredOn;
        const char* name;
        uint32_t index;
        // Null means that the case must stay unbound; the expected record kind is derived from
        // this.
        void* address;
        uint32_t size;
    };
    const Case cases[] = {
        {"a matrix member keeps its 64 bytes", PE_ANIMATION_TARGET_DATA_MEMBER, classOf<PNode>(), "m_localMatrix", 0,
         &node.m_localMatrix, 64},
        {"a float member", PE_ANIMATION_TARGET_DATA_MEMBER, classOf<PTimeScaleOffsetController>(), "m_scale", 0,
         &clock.m_scale, 4},
        {"a target declared on a base class", PE_ANIMATION_TARGET_DATA_MEMBER, classOf<PTimeController>(), "m_offset",
         0, &clock.m_offset, 4},
        {"a target declared on another derived class", PE_ANIMATION_TARGET_DATA_MEMBER,
         classOf<PTimeIntervalController>(), "m_localBase", 0, nullptr, 0},
        {"a path on through a float", PE_ANIMATION_TARGET_DATA_MEMBER, classOf<PTimeScaleOffsetController>(),
         "m_scale.x", 0, nullptr, 0},
        {"the last element of an array", PE_ANIMATION_TARGET_DATA_MEMBER, classOf<PMeshInstance>(), "m_currentPose", 1,
         &skinned.instance->m_currentPose[1], 64},
        {"an index past an array", PE_ANIMATION_TARGET_DATA_MEMBER, classOf<PMeshInstance>(), "m_currentPose", 2,
         nullptr, 0},
        {"a method without a Vector4", PE_ANIMATION_TARGET_METHOD, classOf<PAnimationClip>(), "getName", 0, nullptr, 0},
        {"a function without a Vector4", PE_ANIMATION_TARGET_FUNCTION, classOf<PTimeController>(), "GetGlobalTime", 0,
         nullptr, 0},
    };
    std::vector<PAnimationChannelTarget> targets(std::size(cases));
    for (uint32_t t = 0; t < targets.size(); ++t) {
        const Case& c = cases[t];
        // The null object leaves the target without an instance of its own, so the address comes
        // from the object given to the bind, such as &node.
        const PResult set = c.type == PE_ANIMATION_TARGET_METHOD     ? targets[t].setMethodTarget(c.declaredOn, nullptr, c.name, 0)
                            : c.type == PE_ANIMATION_TARGET_FUNCTION ? targets[t].setFunctionTarget(c.declaredOn, nullptr, c.name, 0)
                                                                     : targets[t].setDataMemberTarget(c.declaredOn, nullptr, c.name, c.index);
        // Setting a target succeeds even for "m_scale.x" or an index past the array; such targets
        // are refused only when a bind is applied.
        ASSERT_EQ(set, PE_OK);
    }
    PAnimationChannelTargetBindDataMember nodeMembers(classOf<PNode>(), &node);
    PAnimationChannelTargetBindDataMember clockMembers(classOf<PTimeScaleOffsetController>(), &clock);
    PAnimationChannelTargetBindDataMember poses(classOf<PMeshInstance>(), skinned.instance.get());
    PAnimationChannelTargetBindMethod methods(classOf<PAnimationClip>(), &clip);
    PAnimationChannelTargetBindFunction functions(classOf<PTimeController>());
    std::vector<PAnimationNetworkInstanceTarget> records(targets.size());
    Plinth::Testing::CapturingSink sink;
    // Refusing a target is not an error: apply still returns PE_OK, and the refusal shows in the
    // record and, in some cases, in a message. The list type is spelled out because the binds have
    // different classes.
    for (const PAnimationChannelTargetBind* bind : std::initializer_list<const PAnimationChannelTargetBind*>{
             &nodeMembers, &clockMembers, &poses, &methods, &functions})
        ASSERT_EQ(bind->apply(records.data(), targets.data(), uint32_t(targets.size())), PE_OK);
    for (uint32_t t = 0; t < targets.size(); ++t) {
        SCOPED_TRACE(cases[t].what);
        EXPECT_EQ(records[t].m_kind, cases[t].address ? PE_ANIMATION_BOUND_MEMORY : PE_ANIMATION_BOUND_NONE);
        EXPECT_EQ(records[t].m_address, cases[t].address);
        EXPECT_EQ(records[t].m_size, cases[t].size);
    }
    // Five cases are refused but only three report it: the target of another derived class and the
    // path through a float stay silent. The messages follow the order in which the binds are
    // applied, so poses comes first, then methods, then functions.
    ASSERT_EQ(sink.m_lines.size(), 3u);
    EXPECT_EQ(sink.m_lines[0].channel, 2);
    // Two joints give valid indices 0 and 1, so index 2 is the first one outside.
    EXPECT_EQ(sink.m_lines[0].text, "Not binding PMeshInstance:m_currentPose because array index (2) exceeds array size (2)\n");
    EXPECT_EQ(sink.m_lines[1].channel, 1);
    EXPECT_EQ(sink.m_lines[1].text, "Bound method getName does not take a single const Vectormath::Aos::Vector4 * "
                                    "parameter and is therefore not suitable for animation targeting\n");
    EXPECT_EQ(sink.m_lines[2].text, "Bound function GetGlobalTime does not take a single const Vectormath::Aos::Vector4 "
                                    "* parameter and is therefore not suitable for animation targeting\n");
}

TEST(TargetBinds, AClipRetargetedToAMeshInstanceMovesItsJoints)
{
    prepareNetworkPools();
    Skinned skinned({"hip", "knee"});
    // The hip is joint 1 here but joint 0 in the new mesh, so a retarget that merely kept the
    // index would move the knee instead.
    Skinned previous({"root", "hip"});

    // The knee by name, the previous skeleton's joint 1 (its hip) by pose index, and an elbow the
    // new mesh lacks.
    PCluster cluster;
    PAnimationClip* clip = createIn<PAnimationClip>(cluster);
    ASSERT_EQ(clip->setAnimationConstantChannelCount(3), PE_OK);
    PAnimationConstantChannel* channels = clip->m_constantChannels.getElements();
    ASSERT_EQ(channels[0].setSceneTarget(classOf<PNode>(), "knee"), PE_OK);
    ASSERT_EQ(channels[1].setDataMemberTarget(classOf<PMeshInstance>(), previous.instance.get(), "m_currentPose", 1),
              PE_OK);
    ASSERT_EQ(channels[2].setSceneTarget(classOf<PNode>(), "elbow"), PE_OK);
    for (uint32_t c = 0; c < 3; ++c) {
        channels[c].m_keyType = &keyType(K::Translation);
        // The x translations are 1, 2 and 3 by channel, which lets the final poses show which
        // channel reached which joint.
        channels[c].m_value[0] = float(c + 1);
    }
    // Changes the channels in place, so the pointer taken earlier is still used for the checks. A
    // joint that the mesh lacks does not make the call fail.
    ASSERT_EQ(retargetToMeshInstance(*clip, *skinned.instance), PE_OK);
    // The knee's scene target has turned into a pose element, index 1 in the new mesh.
    EXPECT_STREQ(channels[0].getTargetName(), "m_currentPose");
    EXPECT_EQ(channels[0].getTargetIndex(), 1u);
    EXPECT_EQ(channels[1].m_instanceObject, skinned.instance.get());
    // Index 1 of the previous skeleton is its hip, which the new mesh holds at 0.
    EXPECT_EQ(channels[1].getTargetIndex(), 0u);
    // With no joint to match, the elbow channel keeps its scene name.
    EXPECT_STREQ(channels[2].getTargetName(), "elbow");

    PAnimationSet* set = createIn<PAnimationSet>(cluster);
    ASSERT_EQ(set->appendAnimation(clip), PE_OK);
    ASSERT_EQ(set->compile(cluster), PE_OK);
    PAnimationController controller;
    controller.m_animationSet = set;
    ASSERT_EQ(controller.setAnimationClip(clip), PE_OK);
    PAnimationTargetBlenderController target;
    target.m_animationSet = set;
    ASSERT_EQ(target.setAnimDataSource(&controller), PE_OK);
    // No object is given to the bind, since the retargeted channels carry the mesh instance
    // themselves.
    PAnimationChannelTargetBindDataMember poses(classOf<PMeshInstance>(), nullptr);
    PAnimationChannelTargetBind* binds[] = {&poses};
    PAnimationNetworkInstance instance;
    // The elbow channel still names a scene target that this one bind does not serve, yet binding
    // succeeds.
    ASSERT_EQ(instance.bindTargetBlenderController(&target, binds, 1), PE_OK);
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    ASSERT_EQ(instance.submitJob(pool), PE_OK);
    // The poses are read only after this wait, once the evaluation has written them.
    ASSERT_EQ(instance.waitForJob(), PE_OK);
    auto translationX = [&](uint32_t joint) {
        // The matrix is stored by columns of four floats, so the translation column starts at
        // float 3 * 4 = 12, its x.
        return reinterpret_cast<const float*>(&skinned.instance->m_currentPose[joint])[12];
    };
    // Joint 0, the hip, takes the 2 of channel 1, and joint 1, the knee, takes the 1 of channel 0.
    EXPECT_EQ(translationX(0), 2.0f);
    EXPECT_EQ(translationX(1), 1.0f);
}

TEST(TargetBinds, MethodsAndFunctionsReceiveEachValueOnceAnEvaluation)
{
    prepareNetworkPools();
    ValueReceiver::reflectRegister();
    ValueReceiver receiver;
    // Without this, repeating the test in one process would find the values of the earlier run
    // still in the list.
    ValueReceiver::s_shared.clear();
    PCluster cluster;
    PAnimationClip* clip = createIn<PAnimationClip>(cluster);
    ASSERT_EQ(clip->setAnimationConstantChannelCount(2), PE_OK);
    PAnimationConstantChannel* channels = clip->m_constantChannels.getElements();
    ASSERT_EQ(channels[0].setMethodTarget(classOf<ValueReceiver>(), nullptr, "receive", 0), PE_OK);
    ASSERT_EQ(channels[1].setFunctionTarget(classOf<ValueReceiver>(), nullptr, "receiveShared", 0), PE_OK);
    for (PAnimationConstantChannel* channel : {&channels[0], &channels[1]}) {
        channel->m_keyType = &keyType(K::UserAttributeVector);
        // Both channels carry the same vector, so receive should record 3 and receiveShared 7. The
        // temporary list lives until the end of this statement, long enough for the copy.
        std::copy_n(std::initializer_list<float>{3, 0, 0, 7}.begin(), 4, channel->m_value);
    }
    PAnimationSet* set = createIn<PAnimationSet>(cluster);
    ASSERT_EQ(set->appendAnimation(clip), PE_OK);
    ASSERT_EQ(set->compile(cluster), PE_OK);
    PAnimationController controller;
    controller.m_animationSet = set;
    ASSERT_EQ(controller.setAnimationClip(clip), PE_OK);
    PAnimationTargetBlenderController target;
    target.m_animationSet = set;
    ASSERT_EQ(target.setAnimDataSource(&controller), PE_OK);
    // The method bind supplies the object to call on, as the target was set with none; the static
    // function needs no object.
    PAnimationChannelTargetBindMethod methods(classOf<ValueReceiver>(), &receiver);
    PAnimationChannelTargetBindFunction functions(classOf<ValueReceiver>());
    PAnimationChannelTargetBind* binds[] = {&methods, &functions};
    PAnimationNetworkInstance instance;
    ASSERT_EQ(instance.bindTargetBlenderController(&target, binds, 2), PE_OK);
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    // Two evaluations show that constant channels are delivered again each time, not just on the
    // first. Each job is waited for before the next is submitted.
    for (uint32_t frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(instance.submitJob(pool), PE_OK);
        ASSERT_EQ(instance.waitForJob(), PE_OK);
    }
    // Exactly two entries are expected for two frames; a callee called twice per evaluation would
    // leave four.
    EXPECT_EQ(receiver.m_received, (std::vector<float>{3, 3}));
    EXPECT_EQ(ValueReceiver::s_shared, (std::vector<float>{7, 7}));
}

} // namespace
