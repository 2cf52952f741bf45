// The module's start and stop: the classes it registers with their members, and the 14 built-in
// modifiers listed newest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkRecords.h"
#include "engine/dynamicgeometry/PUtilityDynamicGeometry.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;

namespace {

// In the order the start lists them, so the live list is expected to be this one reversed.
const std::vector<std::string> BuiltIn = {"Morph22", "Morph32", "Morph42", "Morph23", "Morph33", "Morph43", "Morph24",
                                          "Morph34", "Morph44", "Skin", "SkinLocal", "SkinLocalTangent",
                                          "SkinVertex", "SkinVertexLocal"};

// Walks the live list from its head, where the latest registration sits.
std::vector<std::string> listedNames()
{
    std::vector<std::string> names;
    for (const PModifier* modifier = PModifier::getFirstModifier(); modifier; modifier = modifier->getNext())
        names.emplace_back(modifier->getName());
    return names;
}

// Finds the utility by comparing the text of the names, not their addresses. If it isn't there the
// test is marked as failed, and the first utility is returned only because a reference has to
// refer to something.
PUtility& module()
{
    for (PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext()) {
        if (std::string(utility->getName()) == "DynamicGeometry")
            return *utility;
    }
    ADD_FAILURE();
    return *PUtility::getFirst();
}

// Gives null for a name that isn't registered, which is what the callers check for.
const PClassDescriptor* registered(const char* name)
{
    return PNamespace::GetGlobalNamespace().getClassDescriptor(name);
}

// Works on the one engine that all the tests share, so it has to end with the module started
// again.
TEST(DynamicGeometryModule, ListsTheBuiltInModifiersNewestFirstAndRefusesASecondStart)
{
    EXPECT_EQ(listedNames(), std::vector<std::string>(BuiltIn.rbegin(), BuiltIn.rend()));
    // The second start registers the classes again and then stops at its first modifier,
    // "Morph22", whose name is already listed. Nothing has been added by then, hence the unchanged
    // count of 14.
    EXPECT_EQ(module().initialize(), PE_DUPLICATE_NAME);
    EXPECT_EQ(listedNames().size(), 14u);
    EXPECT_EQ(module().terminate(), PE_OK);
    EXPECT_TRUE(listedNames().empty());
    // The restart also shows that a stop frees the names for use again. Without it, later tests in
    // the same program would find no modifiers.
    ASSERT_EQ(module().initialize(), PE_OK);
    EXPECT_EQ(listedNames().size(), 14u);
    // This is the last modifier the start lists, so finding it shows that the loop ran to its end.
    EXPECT_NE(PModifier::findByName("SkinVertexLocal"), nullptr);
}

TEST(DynamicGeometryModule, RegistersItsClassesInOrderWithTheirParentsAndMembers)
{
    const std::vector<std::string> order = {
        "PModifier", "PMorphModifierWeightsUserDataObject", "PRenderStreamInput", "PModifierNetworkBuffer",
        "PModifierAndInputs", "PModifierNetworkInfoPacket_ModifierCode", "PModifierNetworkInfoPacket_ModifierInstance",
        "PModifierNetworkInfoPacket_Buffer", "PModifierNetworkInfoPacket", "PModifierNetwork", "PRenderStream",
        "PModifierNetworkInstanceInput", "PModifierNetworkInstancePacketInput", "PModifierNetworkInstance",
        "PModifierNetworkDynamicMeshSegment", "PModifierNetworkDynamicMesh", "PModifierNetworkDynamicMeshInstance"};
    // Read from the static table, so this checks the order asked for; the lookups by name further
    // down check what was really registered.
    std::vector<std::string> registrations;
    for (const PClassRegistration& registration : PUtilityDynamicGeometry::getRegistrations())
        registrations.emplace_back(registration.getType().getName());
    EXPECT_EQ(registrations, order);

    struct Case {
        const char* name;
        const char* parent;
        std::vector<std::string> members;
    };
    // Members are compared as whole lists, so an extra, missing or moved member fails. A class
    // normally lists only its own: PModifierNetworkInstanceInput shows two, without the m_source
    // and m_stream of its parent PRenderStreamInput.
    const Case cases[] = {
        {"PModifierNetwork", "PBase",
         {"m_modifiers", "m_totalInputCount", "m_inputs", "m_outputs", "m_totalOutputElementSize",
          "m_streamingStrategy", "m_infoPacket", "m_totalPersistentStateSize", "m_totalStateBlockSize", "m_isCompiled",
          "m_inputElementCountSources"}},
        {"PModifierNetworkInstanceInput", "PRenderStreamInput", {"m_elementSize", "m_renderStream"}},
        {"PModifierNetworkDynamicMeshSegment", "PBase",
         {"m_modifierNetwork", "m_segmentInputGroupStart", "m_segmentOutputGroupStart", "m_modifierOutputsAreConsumed"}},
        // The table-described base adds no members: the mesh lists the base's fields with its own.
        {"PModifierNetworkDynamicMesh", "PDynamicMesh",
         {"m_mesh", "m_dynamicStreams", "m_segments", "m_modifierNetworkInputs", "m_modifierNetworkInputRenderStreams",
          "m_modifierNetworkOutputs", "m_segmentInputs"}},
        {"PModifierNetworkDynamicMeshInstance", "PDynamicMeshInstance", {"m_dynamicMesh", "m_modifierNetworkInstances"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = registered(c.name);
        // These two stop the whole test, not just the case, because the lines after them go
        // through the pointers.
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        std::vector<std::string> members;
        // The cast to PClassDataMember holds because the list walked is the one for data members.
        for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor->getDataMembers()))
            members.emplace_back(static_cast<const PClassDataMember*>(member)->m_name);
        EXPECT_EQ(members, c.members);
    }
    // The mesh types under the kinds the class table lists (the instance is the rendering module's),
    // their objects reached through their real PBase parts although their bases' descriptors are the
    // table's.
    constexpr uint32_t kKindBits =
        PClassDescriptor::Abstract | PClassDescriptor::HeaderClass | PClassDescriptor::NoDefaultConstructor;
    // The offsets are worked out from the C++ types themselves, which gives the descriptors
    // something independent to be checked against.
    const struct {
        const char* name;
        int32_t offsetToBase;
    } meshTypes[] = {
        {"PModifierNetworkDynamicMesh", parentOffsetOf<PModifierNetworkDynamicMesh, PBase>()},
        {"PModifierNetworkDynamicMeshInstance", parentOffsetOf<PRendering::PModifierNetworkDynamicMeshInstance, PBase>()},
    };
    for (const auto& type : meshTypes) {
        SCOPED_TRACE(type.name);
        const PEngineClass* row = PEngineClassVocabulary::findClass(type.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_source, PEngineClassSource::Code);
        // The mask keeps only the three kind bits, so other flags on the descriptor don't affect
        // the comparison.
        EXPECT_EQ(registered(type.name)->getFlags() & kKindBits, PEngineClassVocabulary::getKindFlags(row->m_kind));
        EXPECT_EQ(registered(type.name)->getOffsetToBase(), type.offsetToBase);
    }
    // None of these array classes is in the registration list above, yet each must be found by
    // name once the module has started.
    for (const char* name : {"PArray<PModifierAndInputs>", "PArray<PRenderStreamInput>", "PArray<PUInt8 *>",
                             "PArray<PRenderStream>", "PArray<PModifierNetworkDynamicMeshSegment>",
                             "PArray<PModifierNetworkInstance *>"})
        EXPECT_NE(registered(name), nullptr) << name;
}

TEST(DynamicGeometryModule, DescriptorsMakeTheDefaultObjects)
{
    // One buffer, sized for the larger of the two classes and used for both objects in turn.
    // `input` refers to these bytes, so it must not be read after the packet has been constructed
    // over them.
    alignas(16) uint8_t storage[std::max(sizeof(PRenderStreamInput), sizeof(PModifierNetworkInfoPacket))];
    ASSERT_TRUE(registered("PRenderStreamInput")->constructInstance(storage));
    const auto& input = *reinterpret_cast<PRenderStreamInput*>(storage);
    // The storage starts out uninitialised, so the -1 values can only come from the constructor
    // that the descriptor ran.
    EXPECT_EQ(input.m_source, -1);
    EXPECT_EQ(input.m_stream, -1);
    const PClassDescriptor* packet = registered("PModifierNetworkInfoPacket");
    EXPECT_TRUE(packet->getFlags() & PClassDescriptor::HeaderClass);
    // Clusters store compiled packets, and the loader builds only what its class can construct.
    EXPECT_TRUE(packet->constructInstance(storage));
}

} // namespace
