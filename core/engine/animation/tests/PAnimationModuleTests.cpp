// The module's start and stop: the classes it registers with their members and script methods,
// the key data types with their fixed indices and widths, their list newest first, the job pool, and
// how its classes cross into scripts.
#include <gtest/gtest.h>

#include <lua.h>
#include <lauxlib.h>

#include <string>
#include <vector>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PTimeController.h"
#include "engine/animation/PUtilityAnimation_local.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PAnimation;

namespace {

// Follows the intrusive list from its head through getNext, so the names come out in list order
// rather than index order. A null head gives an empty vector, which is how the module tests
// recognise a stopped module.
std::vector<std::string> listedNames()
{
    std::vector<std::string> names;
    for (const PAnimationKeyDataType* type = PAnimationKeyDataType::getFirstKeyDataType(); type; type = type->getNext())
        names.emplace_back(type->getName());
    return names;
}

// Null when the global namespace holds no class of that name. Callers that dereference the result
// at once must have checked the name first.
const PClassDescriptor* registered(const char* name)
{
    return PNamespace::GetGlobalNamespace().getClassDescriptor(name);
}

// The table is strict about data members and lenient about script methods: members must match in
// number and order, while methods are only looked up by name. Adding or moving a registered member
// therefore means editing its row here, but a further script method passes unnoticed.
TEST(AnimationRegistration, ClassesRegisterWithTheirParentsMembersAndScriptMethods)
{
    // One expected class. The parent is the immediate one, and members are those the class
    // registers itself: PAnimationChannel lists three and leaves m_keyType to the row of
    // PAnimationChannelBase. An empty members list demands that none are registered, whereas an
    // empty methods list checks nothing.
    struct Case {
        const char* name;
        const char* parent;
        std::vector<std::string> members;
        std::vector<const char*> methods;
    };
    const Case cases[] = {
        {"PAnimationChannelTarget", "PBase",
         {"m_instanceObjectType", "m_instanceObject", "m_baseObjectType", "m_baseObject", "m_type", "m_name", "m_index"},
         {"getTargetObjectType", "getTargetBaseObjectType", "getTargetName", "getTargetIndex"}},
        {"PAnimationChannelBase", "PAnimationChannelTarget", {"m_keyType", "m_interp"}, {}},
        {"PAnimationChannel", "PAnimationChannelBase", {"m_times", "m_valueKeys", "m_keyCount"}, {}},
        {"PAnimationConstantChannel", "PAnimationChannelBase", {"m_value"}, {}},
        {"PAnimationChannelTimes", "PBase", {"m_timeKeys", "m_keyCount"}, {}},
        {"PAnimationClip", "PBase",
         {"m_channels", "m_constantChannels", "m_constantChannelStartTime", "m_constantChannelEndTime", "m_binding",
          "m_name", "m_isRebased"},
         {"setName", "getName", "purgeBinding", "getAnimationChannelCount", "getAnimationConstantChannelCount",
          "getDuration", "getAnimationChannel", "getAnimationConstantChannel", "removeAnimationChannel",
          "removeAnimationConstantChannel"}},
        {"PAnimationSet", "PBase", {"m_animationClips", "m_targets", "m_slotArrayIndices"},
         {"appendAnimation", "compile", "getAnimationClip", "getAnimationClipCount"}},
        {"PAnimationClipBinding", "PBase",
         {"m_spuBindingSize", "m_channelCount", "m_constantChannelCount", "m_interpCountLength"}, {}},
        {"PAnimationClipBindingDataBlockCache", "PBase", {"m_sourceChannelIndex", "m_valueWidthAndKeyCount"}, {}},
        {"PAnimationSlotListIndex", "PBase", {"m_animKeyType", "m_interp", "m_targetIndex", "m_nodeCentricReIndex"}, {}},
        {"PAnimationEventList", "PBase", {"m_events"}, {}},
        {"PAnimationEvent", "PBase", {"m_time", "m_id"}, {}},
        {"PAnimationHierarchyNode", "PBase", {}, {}},
        {"PAnimationDataSource", "PAnimationHierarchyNode", {"m_animationSet"}, {}},
        {"PAnimationDataSourceListEntry", "PBase",
         {"m_dataSource", "m_inputCount", "m_inputIndex", "m_destSlotArray", "m_persistentBufferOffset",
          "m_preprocessBufferOffset"},
         {}},
        {"PAnimationController", "PAnimationDataSource", {"m_animationClip", "m_timeController"}, {}},
        {"PAnimationEventController", "PAnimationDataSource", {"m_animationEventList", "m_timeController"}, {}},
        {"PAnimationBlenderController", "PAnimationDataSource", {"m_sources"}, {}},
        {"PAnimationWeightedBlenderController", "PAnimationBlenderController", {"m_sourceWeights"}, {}},
        {"PAnimationAdditiveBlenderController", "PAnimationBlenderController", {"m_sourceWeights"}, {}},
        {"PAnimationSlotFilter", "PAnimationDataSource", {"m_slotBlockList", "m_animDataSource", "m_deferredLoad"}, {}},
        {"PAnimationSlotFilterDeferredLoad", "PBase", {"m_keyType", "m_nodeName"}, {}},
        {"PAnimationTargetBlenderController", "PAnimationDataSource", {"m_animDataSource"}, {}},
        {"PAnimationSpuTargetBlenderController", "PAnimationDataSource", {"m_animDataSource"}, {}},
        {"PTimeController", "PAnimationHierarchyNode", {}, {}},
        {"PTimeIntervalController", "PTimeController", {"m_parent", "m_parentBase", "m_localBase", "m_localRange"}, {}},
        {"PTimeScaleOffsetController", "PTimeController", {"m_parent", "m_scale", "m_offset"}, {}},
        {"PAnimationNetworkInstanceTarget", "PBase", {}, {}},
        {"PAnimationSlotArray", "PBase", {}, {}},
        {"PBlendableAnimationSource", "PBase",
         {"m_animationClip", "m_timeIntervalController", "m_timeScaleOffsetController", "m_animationController",
          "m_speed", "m_weight", "m_offset"},
         {}},
        {"PAnimatableComponent", "PComponent",
         {"m_animationSet", "m_animationClips", "m_animationWeightedBlenderController",
          "m_animationTargetBlenderController", "m_animationNetworkInstance"},
         {"setSpeed", "setAnimationSet", "getAnimationSet", "playOnce", "playLooping", "playOnceByName",
          "playLoopingByName", "stop", "resetToStart", "getAnimationTime", "hasOneShotAnimationFinished",
          "getSpeedForSlot", "setSpeedForSlot", "setMaximumClipCount", "getMaximumClipCount", "getWeightForSlot",
          "getAnimationClipForSlot", "playOnceInSlot", "playLoopingInSlot", "playOnceByNameInSlot",
          "playLoopingByNameInSlot", "setWeightForSlot", "getAnimationTimeForSlot",
          "hasOneShotAnimationFinishedInSlot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = registered(c.name);
        // An assertion rather than an expectation, because the following lines dereference the
        // descriptor and its parent. The first class not found ends the whole test, so later rows
        // are not reported.
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        std::vector<std::string> members;
        // The list is typed by the common member base, so the downcast holds only as long as
        // getDataMembers lists nothing but data members.
        for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor->getDataMembers()))
            members.emplace_back(static_cast<const PClassDataMember*>(member)->m_name);
        // Vector equality compares order as well as content, so two members registered the other
        // way round fail here.
        EXPECT_EQ(members, c.members);
        for (const char* method : c.methods)
            EXPECT_NE(descriptor->findMethod(method), nullptr) << method;
    }
    // The binding is a header class; the network instance comes from the class table.
    EXPECT_TRUE(registered("PAnimationClipBinding")->getFlags() & PClassDescriptor::HeaderClass);
    // These are checked for presence alone; their parents and members are not compared.
    for (const char* name : {"PArray<PAnimationChannel *>", "PArray<PAnimationConstantChannel>",
                             "PSharray<PAnimationClip *>", "PArray<PAnimationEvent>", "PArray<PAnimationDataSource *>",
                             "PArray<PBlendableAnimationSource>", "PAnimationNetworkInstance"})
        EXPECT_NE(registered(name), nullptr) << name;
    std::vector<std::string> staticFunctions;
    for (const PClassMember* function :
         PSimpleDoubleListRange<PClassMember>(registered("PTimeController")->getStaticFunctions()))
        staticFunctions.emplace_back(function->m_name);
    // An exact comparison again: a second static function on PTimeController would fail it, even
    // with GetGlobalTime still in place.
    EXPECT_EQ(staticFunctions, std::vector<std::string>{"GetGlobalTime"});
}

TEST(AnimationRegistration, TheStartRegistersTheClassesAndTheKeyDataTypesInItsFixedOrder)
{
    // The sequence is neither alphabetical nor parents first: PAnimationClipBinding comes before
    // PAnimationBlenderController, and PAnimationChannel before its parent PAnimationChannelBase.
    // Sorting the list, or adding a class at the wrong place, breaks the comparison at the end.
    const std::vector<std::string> order = {
        "PBlendableAnimationSource", "PAnimatableComponent", "PAnimationAdditiveBlenderController",
        "PAnimationClipBinding", "PAnimationClipBindingChannelMap", "PAnimationClipBindingDataBlockCache",
        "PAnimationBlenderController", "PAnimationChannel", "PAnimationChannelBase", "PAnimationChannelTarget",
        "PAnimationChannelTimes", "PAnimationClip", "PAnimationConstantChannel", "PAnimationController",
        "PAnimationDataSource", "PAnimationDataSourceListEntry", "PAnimationEvent", "PAnimationEventController",
        "PAnimationEventList", "PAnimationHierarchyNode", "PAnimationKeyDataType", "PAnimationNetworkInstance",
        "PAnimationNetworkInstanceTarget", "PAnimationSet", "PAnimationSlotArray", "PAnimationSlotFilter",
        "PAnimationSlotFilterDeferredLoad", "PAnimationSlotListIndex", "PAnimationSpuTargetBlenderController",
        "PAnimationTargetBlenderController", "PAnimationWeightedBlenderController", "PTimeController",
        "PTimeIntervalController", "PTimeScaleOffsetController"};
    std::vector<std::string> registrations;
    for (const PClassRegistration& registration : PUtilityAnimation::getRegistrations()) {
        const PType& type = registration.getType();
        registrations.emplace_back(type.getName());
        // Each step's type is the one registered under its name.
        EXPECT_EQ(PType::findType(type.getName()), &type) << type.getName();
    }
    EXPECT_EQ(registrations, order);
}

// Every caller gets the same module object, whose state outlasts a single test. A test that stops
// it has to start it again before it ends, since other tests count on the twenty listed key data
// types.
PUtility& animationModule()
{
    PUtility* module = PUtility::find("Animation");
    EXPECT_NE(module, nullptr);
    return *module;
}

// The row number is the expected index, so inserting a type in the middle shifts every later one
// and fails. Widths are not implied by the kind of value: Translation takes four floats per key
// and Scale three.
TEST(KeyDataTypes, IndicesAndWidthsAreFixedInTableOrder)
{
    struct Row {
        const char* name;
        uint32_t floatsPerKey;
    };
    const Row rows[] = {
        {"Rotation", 4},          {"Translation", 4},        {"Scale", 3},
        {"ShaderParameterF4", 4}, {"ShaderParameterF3", 3},  {"ShaderParameterF2", 2},
        {"ShaderParameterF1", 1}, {"LightColor", 4},         {"LightIntensity", 1},
        {"LightFalloffAndPenumbra", 2}, {"CameraFov", 1},    {"CameraXFov", 1},
        {"CameraZNear", 1},       {"CameraZFar", 1},         {"CameraOrthographicSize", 1},
        {"MorphTargetWeight", 1}, {"UserAttributeBool", 1},  {"UserAttributeInt", 1},
        {"UserAttributeFloat", 1}, {"UserAttributeVector", 1},
    };
    // Keeps rows[i] in bounds in the loop below, which counts to kCount and not to the length of
    // this table.
    ASSERT_EQ(std::size(rows), size_t(PAnimationKeyDataType::kCount));
    for (uint32_t i = 0; i < PAnimationKeyDataType::kCount; ++i) {
        const PAnimationKeyDataType* type = PAnimationKeyDataType::getByIndex(i);
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->getName(), rows[i].name);
        EXPECT_EQ(type->getFloatsPerKey(), rows[i].floatsPerKey) << rows[i].name;
        EXPECT_EQ(type->getIndex(), i);
    }
    // The first index past the end answers null instead of reading beyond the table.
    EXPECT_EQ(PAnimationKeyDataType::getByIndex(PAnimationKeyDataType::kCount), nullptr);
}

// Each type is entered at the head of the list, so the order is the reverse of the index order:
// Rotation, index 0, ends up last and UserAttributeVector, index 19, first.
TEST(KeyDataTypes, TheStartedModuleListsThemNewestFirstAndFindsThemByExactName)
{
    const std::vector<std::string> names = listedNames();
    // Must stop the test on a wrong count, because front and back are undefined on an empty
    // vector.
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "UserAttributeVector");
    EXPECT_EQ(names.back(), "Rotation");

    // The lookup has to return the very entry that get gives for the enumerator, not an equal one.
    // The next two lines pin that case matters and that a null name finds nothing.
    EXPECT_EQ(PAnimationKeyDataType::findByName("Rotation"), &PAnimationKeyDataType::get(PAnimationKeyType::Rotation));
    EXPECT_EQ(PAnimationKeyDataType::findByName("rotation"), nullptr);
    EXPECT_EQ(PAnimationKeyDataType::findByName(nullptr), nullptr);

    // Clusters name them through the family's descriptor.
    const PNamedSemanticDescriptor& descriptor = getNamedSemanticDescriptorFor<PAnimationKeyDataType>();
    EXPECT_STREQ(descriptor.getName(), "PAnimationKeyDataType");
    EXPECT_EQ(descriptor.findValueByName("Scale"), &PAnimationKeyDataType::get(PAnimationKeyType::Scale));
    PArray<void*> values;
    ASSERT_EQ(descriptor.getValues(values), PE_OK);
    ASSERT_EQ(values.getCount(), 20u);
    // The descriptor hands out its values in list order too, so the newest type comes first here
    // as well.
    EXPECT_EQ(values[0], &PAnimationKeyDataType::get(PAnimationKeyType::UserAttributeVector));
}

// Both objects are locals. Had either been accepted, the shared list would go on pointing at it
// after the test returned, so the refusals matter as much as the unchanged count.
TEST(KeyDataTypes, NamelessAndDuplicateEntriesAreRefused)
{
    PAnimationKeyDataType nameless(nullptr, 1, 0);
    PAnimationKeyDataType duplicate("Scale", 3, 2);
    EXPECT_EQ(PAnimationKeyDataType::registerKeyDataType(nameless), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(PAnimationKeyDataType::registerKeyDataType(duplicate), PE_DUPLICATE_NAME);
    EXPECT_EQ(listedNames().size(), 20u);
    // The name still leads to the table's own entry, so the refused object has not displaced it.
    EXPECT_EQ(PAnimationKeyDataType::findByName("Scale"), &PAnimationKeyDataType::get(PAnimationKeyType::Scale));
    // Leaving a list it is not in changes nothing.
    EXPECT_EQ(PAnimationKeyDataType::unregisterKeyDataType(duplicate), PE_OK);
    // Removal goes by object and not by name: the registered Scale would otherwise have left the
    // list and the count would be 19.
    EXPECT_EQ(listedNames().size(), 20u);
}

// Walks the module through a refused start, a stop, a repeated stop and a new start, and leaves it
// running for the tests that follow.
TEST(AnimationModule, StopsAndStartsAgainButRefusesASecondStart)
{
    PUtility& module = animationModule();
    ASSERT_NE(PUtilityAnimation::getJobFreelist(), nullptr);
    // The refusal must also leave the running module whole, hence the count straight after it: no
    // type is listed twice and none is dropped.
    EXPECT_EQ(module.initialize(), PE_DUPLICATE_NAME);
    EXPECT_EQ(listedNames().size(), 20u);

    EXPECT_EQ(module.terminate(), PE_OK);
    EXPECT_TRUE(listedNames().empty());
    EXPECT_EQ(PUtilityAnimation::getJobFreelist(), nullptr);
    // Stopping a stopped module succeeds and changes nothing, so a caller need not track whether
    // it is running.
    EXPECT_EQ(module.terminate(), PE_OK);

    ASSERT_EQ(module.initialize(), PE_OK);
    EXPECT_EQ(listedNames().size(), 20u);
    // Fetched anew after the restart, because the stop took the earlier freelist away.
    const PFreelist* jobs = PUtilityAnimation::getJobFreelist();
    ASSERT_NE(jobs, nullptr);
    EXPECT_STREQ(jobs->getName(), "ANIThreadPoolJobs");
    EXPECT_EQ(jobs->getElementsPerBlock(), 128);
    // Each element needs room for the job and one more pointer. The check is a lower bound, so a
    // size rounded up for alignment also passes.
    EXPECT_GE(jobs->getElementSize(), uint32_t(sizeof(PFreelistAllocatedThreadPoolJob) + sizeof(void*)));
    // Nothing is allocated until the first job is drawn.
    EXPECT_EQ(jobs->countBlocks(), 0u);
}

// A failed start is not rolled back: the key data types stay listed while the job pool is missing.
// The caller has to stop the module before trying again.
TEST(AnimationModule, AStartWithoutMemoryForTheJobPoolStillEntersTheKeyDataTypes)
{
    PUtility& module = animationModule();
    // Needed first, since a start on the running module would answer PE_DUPLICATE_NAME and tell
    // nothing about the job pool.
    ASSERT_EQ(module.terminate(), PE_OK);
    {
        // The inner scope limits the failing allocations to the start itself, so the checks after
        // it can allocate again.
        Plinth::Testing::FailingAllocations failing;
        EXPECT_EQ(module.initialize(), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(listedNames().size(), 20u);
    EXPECT_EQ(PUtilityAnimation::getJobFreelist(), nullptr);
    // Clears the entries the failed start left behind, so that the next start does not run into
    // its own names.
    ASSERT_EQ(module.terminate(), PE_OK);
    ASSERT_EQ(module.initialize(), PE_OK);
    EXPECT_NE(PUtilityAnimation::getJobFreelist(), nullptr);
}

// Classes whose virtual table comes first cross into scripts at their PBase part and come back at
// their own address; a class that only shares a parent with the one required is refused.
TEST(AnimationScriptAccess, OffsetClassesComeBackAtTheirOwnAddressAndSiblingsAreRefused)
{
    using PScripting::PScriptAccessors::PObjectAccessor;
    lua_State* state = luaL_newstate();
    PAnimationSlotFilter filter;
    PTimeController clock;
    PAnimationWeightedBlenderController blender;

    PObjectAccessor<PAnimationSlotFilter*>::Push(state, &filter);
    // The cast moves the pointer to the PBase part of the object, and that adjusted address is
    // what the user data must hold. Comparing with &filter as a plain address would miss the
    // offset.
    EXPECT_EQ(PScripting::getPlinthObjectUserData(state, -1)->m_object, static_cast<PBase*>(&filter));
    // Read back as the parent class: &filter is converted to PAnimationDataSource* for the
    // comparison, so a pointer returned without undoing the PBase offset would differ.
    EXPECT_EQ(PObjectAccessor<PAnimationDataSource*>::Get(state), &filter);
    PObjectAccessor<PTimeController*>::Push(state, &clock);
    EXPECT_EQ(&PObjectAccessor<PTimeController&>::Get(state), &clock);
    // Two pushes and two reads leave the stack empty, so Get removes the value it reads. The stack
    // indices used below rely on this.
    EXPECT_EQ(lua_gettop(state), 0);

    PObjectAccessor<PAnimationWeightedBlenderController*>::Push(state, &blender);
    // The refusal is raised as a Lua error, so it has to happen inside a function run by
    // lua_pcall; outside a protected call Lua would panic and abort. The lambda captures nothing,
    // which lets it convert to a lua_CFunction.
    lua_pushcfunction(state, [](lua_State* s) {
        PObjectAccessor<PAnimationController&>::Get(s);
        return 0;
    });
    // The object was pushed first and lies at index 1 with the function above it. lua_pcall
    // expects the function below its argument, so the function is moved down to index 1.
    lua_insert(state, 1);
    ASSERT_NE(lua_pcall(state, 1, 0, 0), LUA_OK);
    // Both classes descend from PAnimationDataSource, but neither from the other. The message
    // gives the class of the pushed object first and the required class second.
    EXPECT_STREQ(lua_tostring(state, -1), "Object obtained from script was of type \"PAnimationWeightedBlenderController\" "
                                          "when an object of type \"PAnimationController\" was required.\n");
    lua_close(state);
}

} // namespace
