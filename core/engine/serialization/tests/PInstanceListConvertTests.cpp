#include <gtest/gtest.h>

#include <span>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterFile.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

// Stands for the physics engine's world class: saves keep the engine identifier for it alone.
struct PhysicsWorldStandIn : PBase {
    PLINTH_REFLECTED_CLASS(PhysicsWorldStandIn);

    int32_t m_bodies = 0;
};
struct PhysicsWorldChild : PhysicsWorldStandIn {};

PLINTH_CLASS_DESCRIPTOR(g_physicsWorld, PCompiledClassDescriptor<PhysicsWorldStandIn>("PPhysicsWorld"));
PCompiledClassDescriptor<PhysicsWorldChild, PhysicsWorldStandIn> g_physicsChild("SavePhysicsChild");

// Stand in for the gameplay module's trigger and quarry component: they keep the transform they
// follow as their previous transform.
struct MatrixStandIn : PBase {
    float m_values[12] = {};
};
struct TriggerStandIn : PBase {
    MatrixStandIn* m_localToWorldMatrix = nullptr;
    MatrixStandIn m_previousLocalToWorldMatrix;
};
struct EntityStandIn : PBase {
    MatrixStandIn* m_worldMatrix = nullptr;
};
struct QuarryStandIn : PBase {
    EntityStandIn* m_entity = nullptr;
    MatrixStandIn m_previousLocalToWorldMatrix;
};

PCompiledClassDescriptor<MatrixStandIn> g_matrix("SaveMatrix");
PCompiledClassDescriptor<TriggerStandIn> g_trigger("PTrigger");
PCompiledClassDescriptor<EntityStandIn> g_entity("SaveEntity");
PCompiledClassDescriptor<QuarryStandIn> g_quarry("PQuarryComponent");

void registerFollowingClasses()
{
    bindMember<"m_values", &MatrixStandIn::m_values>(g_matrix);
    bindMember<"m_localToWorldMatrix", &TriggerStandIn::m_localToWorldMatrix>(g_trigger, 0, &g_matrix);
    bindMember<"m_previousLocalToWorldMatrix", &TriggerStandIn::m_previousLocalToWorldMatrix>(g_trigger, 0, &g_matrix);
    bindMember<"m_worldMatrix", &EntityStandIn::m_worldMatrix>(g_entity, 0, &g_matrix);
    bindMember<"m_entity", &QuarryStandIn::m_entity>(g_quarry, 0, &g_entity);
    bindMember<"m_previousLocalToWorldMatrix", &QuarryStandIn::m_previousLocalToWorldMatrix>(g_quarry, 0, &g_matrix);
    for (PClassDescriptor* descriptor : std::initializer_list<PClassDescriptor*>{&g_matrix, &g_trigger, &g_entity, &g_quarry})
        registerWithoutMembers(*descriptor);
}

// Every rewritten leaf is the gathered one with its value doubled.
void doubleLeaf(void* newObject, const void* oldObject, void*)
{
    static_cast<SaveLeaf*>(newObject)->m_value = 2 * static_cast<const SaveLeaf*>(oldObject)->m_value;
}

class DoublingConverter : public PInstanceListConvert {
public:
    PResult convert(PInstanceListTable& table) override
    {
        rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr);
        return PE_OK;
    }
};

// Adds a node of its own to every save: what it points at is gathered after the conversion.
class AddingConverter : public PInstanceListConvert {
public:
    PResult convert(PInstanceListTable& table) override
    {
        table.append({PConversionKind::New, {}, {&nodeClass(), reinterpret_cast<uint8_t*>(&m_node), 1}});
        return PE_OK;
    }

    SaveNode m_node;
    SaveLeaf m_leaf;
};

// Replaces the leaf lists, drops the second list and adds a node list, under a class table that
// drops leaves and translates every class derived directly from PBase.
class ReshapingConverter : public PBinary::PInternal::PInstanceListConvertWrapper {
public:
    explicit ReshapingConverter(const PClassSubstitution* table) : PInstanceListConvertWrapper(table) {}
    PResult convert(PInstanceListTable& table) override
    {
        rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr);
        table[1].m_kind = PConversionKind::Delete;
        table.append({PConversionKind::New, {}, {&nodeClass(), reinterpret_cast<uint8_t*>(&m_node), 1}});
        return PE_OK;
    }

    SaveNode m_node;
};

class PInstanceListConvertTest : public ClusterTest {};

TEST_F(PInstanceListConvertTest, ThePassSplitsItsActionsAndReportsOutputClassesTheTableRemovesOrTranslates)
{
    const PClassSubstitution substitutions[] = {{nullptr, &leafClass(), nullptr},
                                                {nullptr, &getClassDescriptorFor<PBase>(), &valuesClass()},
                                                {nullptr, nullptr, nullptr}};
    ReshapingConverter converter(substitutions);
    EXPECT_EQ(converter.classSubstitutions(), substitutions);
    SaveLeaf leaves[2];
    SaveNode node;
    SaveValues values;
    PInstanceListTable table;
    ASSERT_TRUE(table.append({PConversionKind::Preserve, {&leafClass(), reinterpret_cast<uint8_t*>(leaves), 2}, {}}));
    ASSERT_TRUE(table.append({PConversionKind::Preserve, {&nodeClass(), reinterpret_cast<uint8_t*>(&node), 1}, {}}));
    ASSERT_TRUE(table.append({PConversionKind::Preserve, {&valuesClass(), reinterpret_cast<uint8_t*>(&values), 1}, {}}));

    CapturingSink sink;
    ASSERT_EQ(converter.runConversionPass(table), PE_OK);
    const char* expected[] = {
        "Found class 'SaveLeaf' in output class list when it is supposed to be removed from the file (in a REPLACE "
        "list)\n",
        "Found class 'SaveValues' in output class list when it is supposed to be translated to class 'SaveValues' (list 2 "
        "(from initial instances) in a PRESERVE list)\n",
        "Found class 'SaveNode' in output class list when it is supposed to be translated to class 'SaveValues' (list 3 "
        "(from converted instances) in a NEW list)\n",
    };
    ASSERT_EQ(sink.m_lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, PChannel::Warning);
        EXPECT_EQ(sink.m_lines[i].text, expected[i]);
    }

    PRecordArray<PSplitList> output;
    PRecordArray<PSplitList> removal;
    ASSERT_TRUE(splitActions(table, output, removal));
    struct Split {
        uint32_t action;
        const void* objects;
        const char* phase;
    };
    const Split expectedOutput[] = {{0, table[0].m_replacement.m_objects, "Replaced By Conversion"},
                                    {2, &values, "Preserved By Conversion"},
                                    {3, &converter.m_node, "Added By Conversion"}};
    const Split expectedRemoval[] = {{0, leaves, "To Remove After Conversion"}, {1, &node, "To Remove After Conversion"}};
    const auto check = [](const PRecordArray<PSplitList>& lists, std::span<const Split> splits) {
        ASSERT_EQ(lists.size(), splits.size());
        for (uint32_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i].m_action, splits[i].action);
            EXPECT_EQ(lists[i].m_list.m_objects, splits[i].objects);
            EXPECT_STREQ(lists[i].m_phase, splits[i].phase);
        }
    };
    check(output, expectedOutput);
    check(removal, expectedRemoval);

    const char* names[] = {"PRESERVE", "REPLACE", "DELETE", "NEW"};
    for (uint32_t kind = 0; kind < 4; ++kind)
        EXPECT_STREQ(conversionKindName(PConversionKind(kind)), names[kind]);
}

TEST_F(PInstanceListConvertTest, RewritingReplacesTheListsOfOneClass)
{
    SaveLeaf leaves[3];
    for (int32_t i = 0; i < 3; ++i)
        leaves[i].m_value = i + 1;
    SaveNode node;
    PInstanceListTable table;
    ASSERT_TRUE(table.append({PConversionKind::Preserve, {&leafClass(), reinterpret_cast<uint8_t*>(leaves), 3}, {}}));
    ASSERT_TRUE(table.append({PConversionKind::Preserve, {&nodeClass(), reinterpret_cast<uint8_t*>(&node), 1}, {}}));
    ASSERT_TRUE(table.append({PConversionKind::Preserve, {&leafClass(), nullptr, 0}, {}}));

    CapturingSink sink;
    EXPECT_EQ(rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr), 3u);
    EXPECT_TRUE(sink.m_lines.empty());
    ASSERT_EQ(table[0].m_kind, PConversionKind::Replace);
    const auto* copies = reinterpret_cast<const SaveLeaf*>(table[0].m_replacement.m_objects);
    EXPECT_EQ(table[0].m_replacement.m_count, 3u);
    EXPECT_EQ(copies[2].m_value, 6);
    EXPECT_EQ(leaves[2].m_value, 3);
    EXPECT_EQ(table[1].m_kind, PConversionKind::Preserve);
    // An empty list is still replaced, by an empty one.
    EXPECT_EQ(table[2].m_kind, PConversionKind::Replace);
    EXPECT_EQ(table[2].m_replacement.m_count, 0u);

    // Converting again starts from the gathered objects and says so.
    table[2].m_kind = PConversionKind::Delete;
    EXPECT_EQ(rewriteInstanceLists(table, leafClass(), doubleLeaf, nullptr), 3u);
    EXPECT_EQ(reinterpret_cast<const SaveLeaf*>(table[0].m_replacement.m_objects)[2].m_value, 6);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Warning : converting instance list of SaveLeaf->SaveLeaf after previous conversion\n");
    EXPECT_EQ(sink.m_lines[1].text, "Warning : converting instance list of SaveLeaf->SaveLeaf after deletion\n");
}

TEST_F(PInstanceListConvertTest, ASaveStoresTheReplacementsAndPointsAtThem)
{
    SampleCluster sample;
    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    DoublingConverter converter;
    ASSERT_EQ(PBinary::writeCluster(sample.m_cluster, stream, PBinary::PSaveOptions(), converter), PE_OK);
    bytes.resize(stream.getPosition());
    EXPECT_EQ(sample.m_leaves[1].m_value, 101);

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(leaves.size(), 6u);
    EXPECT_EQ(leaves[1]->m_value, 202);
    EXPECT_EQ(leaves[5]->m_value, 22);
    const auto nodes = objectsOf<SaveNode>(loaded, nodeClass());
    EXPECT_EQ(nodes[0]->m_leaf, leaves[1]);
    EXPECT_EQ(nodes[0]->m_ownedLeaves.getElements(), leaves[4]);
}

TEST_F(PInstanceListConvertTest, RunTimeClassesAreCopiedAndBringTheirMembers)
{
    PCluster cluster;
    const char* names[2][3] = {{"m_a", "m_b", "m_c"}, {"m_d", "m_e", "m_f"}};
    PClassDescriptorDynamic* classes[2] = {cluster.createDynamicClass("RewriteFirst", &leafClass()),
                                           cluster.createDynamicClass("RewriteSecond", &leafClass())};
    for (uint32_t c = 0; c < 2; ++c) {
        for (const char* name : names[c])
            ASSERT_NE(classes[c]->addMember(cluster, name, getTypeFor<int>(), 0), nullptr);
    }
    // The table holds the cluster's lists as a save gathers them: classes and members.
    PInstanceListTable table;
    for (const PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists()))
        ASSERT_TRUE(table.append({PConversionKind::Preserve, {list->m_classDescriptor, list->m_storage, list->m_capacity}, {}}));
    const uint32_t gathered = table.size();
    ASSERT_EQ(gathered, 8u);

    prepareInstanceListsForSave(table, nullptr);
    ASSERT_EQ(table.size(), gathered + 6);
    const PClassDescriptor& memberClass = getClassDescriptorFor<PClassDataMemberDynamic>();
    const PClassDescriptorDynamic* copies[2] = {};
    uint32_t copyCount = 0;
    for (uint32_t i = 0; i < gathered; ++i) {
        if (table[i].m_gathered.m_class == &memberClass) {
            EXPECT_EQ(table[i].m_kind, PConversionKind::Delete);
            continue;
        }
        ASSERT_EQ(table[i].m_kind, PConversionKind::Replace);
        ASSERT_EQ(table[i].m_replacement.m_count, 1u);
        copies[copyCount++] = static_cast<const PClassDescriptorDynamic*>(
            reinterpret_cast<PBase*>(table[i].m_replacement.m_objects +
                                     getClassDescriptorFor<PClassDescriptorDynamic>().getOffsetToBaseInAllocatedBlock()));
    }
    ASSERT_EQ(copyCount, 2u);
    for (uint32_t c = 0; c < 2; ++c) {
        EXPECT_NE(copies[c], classes[c]);
        EXPECT_STREQ(copies[c]->getName(), classes[c]->getName());
        EXPECT_EQ(copies[c]->getSize(), classes[c]->getSize());
        for (uint32_t m = 0; m < 3; ++m) {
            const PInstanceListEntry& added = table[gathered + 3 * c + m];
            EXPECT_EQ(added.m_kind, PConversionKind::New);
            EXPECT_EQ(added.m_gathered.m_count, 0u);
            ASSERT_EQ(added.m_replacement.m_class, &memberClass);
            ASSERT_EQ(added.m_replacement.m_count, 1u);
            const auto* member = static_cast<const PClassDataMemberDynamic*>(
                reinterpret_cast<PBase*>(added.m_replacement.m_objects + memberClass.getOffsetToBaseInAllocatedBlock()));
            EXPECT_STREQ(member->m_name, names[c][m]);
            EXPECT_EQ(member->m_classDescriptor, copies[c]);
            EXPECT_EQ(member->m_offset, classes[c]->findDataMember(names[c][m])->m_offset);
        }
    }
    // The classes themselves are untouched.
    EXPECT_NE(classes[1]->findDataMember("m_f"), nullptr);
}

TEST_F(PInstanceListConvertTest, TriggersAndQuarriesStoreTheTransformTheyFollow)
{
    registerFollowingClasses();
    PCluster cluster;
    auto* matrix = static_cast<MatrixStandIn*>(cluster.create(1, g_matrix));
    for (uint32_t i = 0; i < 12; ++i)
        matrix->m_values[i] = float(i + 1);
    auto* entity = static_cast<EntityStandIn*>(cluster.create(1, g_entity));
    entity->m_worldMatrix = matrix;
    auto* triggers = static_cast<TriggerStandIn*>(cluster.create(2, g_trigger));
    triggers[0].m_localToWorldMatrix = matrix;
    // Without a transform to follow the previous one stays.
    triggers[1].m_previousLocalToWorldMatrix.m_values[0] = -3.0f;
    auto* quarry = static_cast<QuarryStandIn*>(cluster.create(1, g_quarry));
    quarry->m_entity = entity;
    quarry->m_previousLocalToWorldMatrix.m_values[11] = -7.0f;

    const std::string bytes = save(cluster);
    EXPECT_EQ(triggers[0].m_previousLocalToWorldMatrix.m_values[5], 0.0f);
    EXPECT_EQ(quarry->m_previousLocalToWorldMatrix.m_values[11], -7.0f);

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto loadedTriggers = objectsOf<TriggerStandIn>(loaded, g_trigger);
    const auto loadedQuarries = objectsOf<QuarryStandIn>(loaded, g_quarry);
    const auto loadedMatrices = objectsOf<MatrixStandIn>(loaded, g_matrix);
    ASSERT_EQ(loadedTriggers.size(), 2u);
    ASSERT_EQ(loadedQuarries.size(), 1u);
    ASSERT_EQ(loadedMatrices.size(), 1u);
    EXPECT_EQ(loadedTriggers[0]->m_localToWorldMatrix, loadedMatrices[0]);
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(loadedTriggers[0]->m_previousLocalToWorldMatrix.m_values[i], float(i + 1));
        EXPECT_EQ(loadedQuarries[0]->m_previousLocalToWorldMatrix.m_values[i], float(i + 1));
    }
    EXPECT_EQ(loadedTriggers[1]->m_previousLocalToWorldMatrix.m_values[0], -3.0f);
}

TEST_F(PInstanceListConvertTest, WhatAnAddedListPointsAtIsGatheredAfterTheConversion)
{
    PCluster cluster;
    static_cast<SaveLeaf*>(cluster.create(1, leafClass()))->m_value = 3;
    AddingConverter converter;
    converter.m_leaf.m_value = 64;
    converter.m_node.m_leaf = &converter.m_leaf;
    std::string bytes(1 << 16, '\0');
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(PBinary::writeCluster(cluster, stream, PBinary::PSaveOptions(), converter), PE_OK);
    bytes.resize(stream.getPosition());

    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const auto nodes = objectsOf<SaveNode>(loaded, nodeClass());
    const auto leaves = objectsOf<SaveLeaf>(loaded, leafClass());
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(leaves.size(), 2u);
    ASSERT_NE(nodes[0]->m_leaf, nullptr);
    EXPECT_EQ(nodes[0]->m_leaf->m_value, 64);
}

TEST_F(PInstanceListConvertTest, OnlyListsOfPhysicsClassesKeepThePhysicsEngine)
{
    for (PClassDescriptor* physics : {static_cast<PClassDescriptor*>(&g_physicsWorld), static_cast<PClassDescriptor*>(&g_physicsChild)})
        registerWithoutMembers(*physics);
    struct Case {
        PClassDescriptor* stored;
        uint32_t physicsEngine;
    };
    const Case cases[] = {{&leafClass(), 0}, {&g_physicsWorld, PBinary::PhysicsEngineID}, {&g_physicsChild, 0}};
    for (const Case& c : cases) {
        PCluster cluster;
        cluster.create(1, leafClass());
        cluster.create(1, *c.stored);
        const ClusterFile file(save(cluster));
        EXPECT_EQ(file.headerWord(68), c.physicsEngine) << c.stored->getName();
    }
}

} // namespace
