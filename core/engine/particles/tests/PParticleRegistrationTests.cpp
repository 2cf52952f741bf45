// The data model's class table: every class resolves by name with its parent and its members in
// the asset schema's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine//core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/particles/tests/ParticleModuleRun.h"

using namespace Plinth;

namespace ParticleRegistrationTests {

// A name the namespace doesn't know must come back as null, since the checks below compare the
// result with nullptr.
const PClassDescriptor* registered(const char* name)
{
    return PNamespace::GetGlobalNamespace().getClassDescriptor(name);
}

TEST(ParticleRegistration, ModelClassesResolveWithTheirMembersInSchemaOrder)
{
    // Declared at test scope and ahead of initialiseClasses(), so it is destroyed only after the
    // last lookup at the end of the body.
    ParticleTests::ParticleModuleRun module;
    PNamespace::initialiseClasses();
    struct Case {
        const char* name;
        const char* parent;
        std::vector<std::string> members;
    };
    // A member added to, removed from or moved within one of these classes needs the same change
    // here, because the lists are compared whole.
    const Case cases[] = {
        // The size is listed before the table although the table comes first.
        {"PStateObjects", "PBase", {"m_additionalSize", "m_objectTypes"}},
        {"PStateObjectEntry", "PBase", {"m_type", "m_offset"}},
        {"PParticleEmission", "PBase", {"m_type", "m_index"}},
        {"PParticleGeomGen", "PBase", {"m_type", "m_index"}},
        {"PParticleElementConfigs", "PBase", {"m_configs", "m_stride", "m_alignment"}},
        {"PParticleProcessHeader", "PBase",
         {"m_updateStateSize", "m_emissionStateSize", "m_stride", "m_updateOperationCount", "m_emissionOperationCount",
          "m_capacity", "m_offsetToParticleState"}},
        {"PParticleProcessUpdateOperation", "PBase", {"m_type", "m_elfSize", "m_elfEntry", "m_stateOffset", "m_offsets"}},
        {"PEmitterInstancePortion", "PBase", {"m_emitterInstance", "m_portionStart", "m_portionSize", "m_portionPopulation"}},
        {"PParticleBudgetBlock", "PBase",
         {"m_emitterInstancePortions", "m_particleElements", "m_currentBufferIndex", "m_state"}},
        // The table-described bases add no members: the base's fields are listed first.
        {"PEmitter", "PDynamicMesh",
         {"m_mesh", "m_dynamicStreams", "m_segments", "m_segment", "m_particleSystemSize", "m_emissionRate",
          "m_elements", "m_emissions", "m_updates", "m_geomGens", "m_vertsOutPerIn", "m_sortParticles",
          "m_emissionState", "m_updateState", "m_geomGenState"}},
        {"PEmitterInstance", "PDynamicMeshInstance",
         {"m_dynamicMesh", "m_emissionRate", "m_emissionState", "m_updateState", "m_inheritParentVelocity",
          "m_instancedMeshRadius", "m_meshInstance", "m_materialSet", "m_meshInstanceBounds", "m_budgetBlock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = registered(c.name);
        ASSERT_NE(descriptor, nullptr);
        // The parent's name is read on the next line, so a null parent has to stop here. ASSERT
        // returns from the whole test, which means later cases go unreported after such a failure.
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        std::vector<std::string> members;
        // The list is typed by the member base class and the downcast is unchecked. It relies on
        // getDataMembers() linking nothing but data members.
        for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor->getDataMembers()))
            members.emplace_back(static_cast<const PClassDataMember*>(member)->m_name);
        // Vector equality covers count, spelling and order: PStateObjectEntry reporting m_offset
        // before m_type would fail although both names are present.
        EXPECT_EQ(members, c.members);
    }
    // These lookups are dereferenced without a null check. That holds because the loop has already
    // asserted both classes non-null, and a failed ASSERT would have left the test before this
    // point.
    EXPECT_TRUE(registered("PStateObjects")->hasFlags(PClassDescriptor::HeaderClass));
    EXPECT_TRUE(registered("PEmitterInstance")->hasFlags(PClassDescriptor::NoDefaultConstructor));
    EXPECT_NE(registered("PStateObjects")->findMethod("getObjectAsBase"), nullptr);
    EXPECT_NE(registered("PStateObjects")->findMethod("getObjectType"), nullptr);
    EXPECT_NE(registered("PEmitterInstance")->findMethod("getLocalToWorldMatrix"), nullptr);
    // The array classes are looked up by exact text, including the space before the star in the
    // pointer element's name.
    for (const char* name : {"PArray<PStateObjectEntry>", "PArray<PParticleElementConfig>", "PArray<PParticleEmission>",
                             "PArray<PParticleUpdate>", "PArray<PParticleGeomGen>", "PArray<PParticleElementType *>",
                             "PArray<PEmitterInstancePortion>"})
        EXPECT_NE(registered(name), nullptr) << name;
}

} // namespace ParticleRegistrationTests
