// The module's start: its classes registered in their fixed order with their parents, members and
// script methods, whether code or the module's class table describes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassMember.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PMeshParticleSystem.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "PostProcessingTest.h"

namespace Plinth::Testing {
namespace {

// Looks up the module's class descriptors by name in the global namespace and compares them with
// tables written out here. RegistrationOrder is replayed by namespaceOrderOf to predict where the
// names must stand, so the first test checks positions as well as presence. Later tests run the
// load fixup on freshly constructed objects and compare parent chains, data members and methods.
// The last test calls the manager's lookups from script. No test registers a class itself, so the
// descriptors must be in place before a test body runs.
const PClassDescriptor* registered(const char* name) { return PNamespace::GetGlobalNamespace().getClassDescriptor(name); }

// A base has to stand before the classes derived from it, as PGlowBase, PGlowGPUBase, PGlowD3D11
// and PGlow do, because namespaceOrderOf finds a parent only among the names it has already
// placed. A child listed too early would be predicted at the front instead of behind its parent.
const std::vector<std::string> RegistrationOrder = {
    "PPostEffectBase", "PDeferredLightingBase", "PDepthOfFieldBase", "PFXAABase", "PGlowBase", "PMLAABase",
    "PMotionBlurBase", "PScreenSpaceAmbientOcclusionBase", "PScreenSpaceReflectionBase", "PCelShadingBase",
    "PAtmosphericsBase", "PPostEffectManager", "PGlowGPUBase", "PDeferredLightingD3D11", "PDepthOfFieldD3D11",
    "PFXAAD3D11", "PGlowD3D11", "PMLAAD3D11", "PMotionBlurD3D11", "PScreenSpaceAmbientOcclusionD3D11",
    "PScreenSpaceReflectionD3D11", "PCelShadingD3D11", "PAtmosphericsD3D11", "PDeferredLighting", "PDepthOfField",
    "PFXAA", "PGlow", "PMLAA", "PMotionBlur", "PScreenSpaceAmbientOcclusion", "PScreenSpaceReflection", "PCelShading",
    "PAtmospherics", "PLowResParticles",
};

// Where registration in that order places the names: a class joins the namespace right behind its
// registered parent, any other at the front.
std::vector<std::string> namespaceOrderOf(const std::vector<std::string>& order)
{
    std::vector<std::string> listed;
    for (const std::string& name : order) {
        // The parent is taken from the vocabulary and not from the registered descriptors, so the
        // prediction does not rest on what is being tested. The result is dereferenced at once,
        // which makes presence in the vocabulary a precondition for a name in the order.
        const char* parent = PEngineClassVocabulary::findClass(name.c_str())->m_parent;
        const auto at = std::find(listed.begin(), listed.end(), parent);
        // Siblings come out in reverse: with PPostEffectBase placed, PFXAABase goes right behind
        // it, and PGlowBase then goes between the two. PPostEffectManager has the parent PBase,
        // which is not in the list, so it goes to the front, ahead of PPostEffectBase. When the
        // parent is the last entry, at + 1 is the end and the insert appends.
        listed.insert(at == listed.end() ? listed.begin() : at + 1, name);
    }
    return listed;
}

std::vector<std::string> names(const PClassDescriptor::MemberList& members)
{
    std::vector<std::string> listed;
    // Keeps the order in which the list links its members. A caller that compares the result
    // directly therefore tests that order too, and one that does not care has to sort first.
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(members))
        listed.emplace_back(member->m_name);
    return listed;
}

using RegistrationTest = PostProcessingTest;

TEST_F(RegistrationTest, TheModulesClassesJoinTheNamespaceInTheirOrder)
{
    std::vector<std::string> listed;
    for (const std::string& name : registeredClassNames()) {
        // Classes from outside the module are dropped here, so they may stand between the module's
        // own without failing the test. What counts is the relative order, and a missing or
        // doubled name still makes the two vectors differ.
        if (std::find(RegistrationOrder.begin(), RegistrationOrder.end(), name) != RegistrationOrder.end())
            listed.push_back(name);
    }
    EXPECT_EQ(listed, namespaceOrderOf(RegistrationOrder));
    // Its descriptor exists, but it is never registered, so that it cannot be made by name.
    EXPECT_EQ(registered("PMeshParticleSystemBase"), nullptr);
    // The descriptor is reached through its type, since the lookup by name has just answered null.
    // Its parent is compared by address and so must be the very descriptor the namespace holds for
    // PPostEffectBase.
    const PClassDescriptor& meshParticles = getClassDescriptorFor<PPostProcessing::PMeshParticleSystemBase>();
    EXPECT_STREQ(meshParticles.getName(), "PMeshParticleSystemBase");
    EXPECT_EQ(meshParticles.getParent(), registered("PPostEffectBase"));
    EXPECT_EQ(PPostProcessing::PUtilityPostProcessing::findTableDescriptor("PMeshParticleSystemBase"), nullptr);
    // PPostEffectBase is registered and still not found in the table, so a null from this lookup
    // does not mean that a class is unregistered.
    EXPECT_EQ(PPostProcessing::PUtilityPostProcessing::findTableDescriptor("PPostEffectBase"), nullptr);
}

// The public effects that load set up are tested with each effect; every other class of the module
// leaves its loaded objects as they are.
TEST_F(RegistrationTest, LoadedObjectsOfTheOtherEffectClassesAreLeftAlone)
{
    const char* const untouched[] = {
        "PPostEffectBase", "PDepthOfFieldBase", "PDepthOfFieldD3D11", "PFXAABase", "PFXAAD3D11", "PGlowBase",
        "PGlowGPUBase", "PGlowD3D11", "PMLAABase", "PMLAAD3D11", "PMLAA", "PMotionBlurBase", "PMotionBlurD3D11",
        "PLowResParticles",
    };
    for (const char* name : untouched) {
        SCOPED_TRACE(name);
        const PClassDescriptor* descriptor = registered(name);
        ASSERT_NE(descriptor, nullptr);
        PCluster level;
        PInstanceList* list = level.allocateInstanceList(1, *descriptor, 0);
        ASSERT_NE(list, nullptr);
        // The list provides room for one object, and the fixup below needs a constructed one in
        // it. Both steps are asserted because the later lines use the object without another
        // check.
        ASSERT_TRUE(descriptor->constructInstance(list->m_firstObject));
        EXPECT_EQ(descriptor->fixupInstance(*list), PE_OK);
        // The cast goes to PBase first and from there down to the effect base, so a name may be
        // added to the array only if its class derives from PPostEffectBase.
        EXPECT_FALSE(static_cast<PPostProcessing::PPostEffectBase*>(static_cast<PBase*>(list->m_firstObject))
                         ->isInitialized());
        level.deleteAllInstances();
    }
}

TEST_F(RegistrationTest, EachClassHasItsParentMembersAndMethods)
{
    struct Case {
        const char* name;
        std::vector<std::string> chain;
        std::vector<std::string> members;
        std::vector<std::string> methods;
    };
    // Chains run from the nearest parent up to PBase and leave out the class itself. Members are
    // given in declaration-list order, while methods may be written in whatever order reads best.
    const Case cases[] = {
        {"PPostEffectBase", {"PBase"}, {"m_effectMaterial", "m_enabled"}, {}},
        {"PPostEffectManager",
         {"PBase"},
         {"m_postEffects"},
         {"getPostEffectForScript", "getPostEffect", "getPostEffectClassDescriptor", "getObjectAsBase", "getObjectType"}},
        {"PLowResParticles", {"PPostEffectBase", "PBase"}, {}, {}},
        {"PFXAA", {"PFXAAD3D11", "PFXAABase", "PPostEffectBase", "PBase"}, {}, {}},
        {"PMLAA", {"PMLAAD3D11", "PMLAABase", "PPostEffectBase", "PBase"}, {}, {}},
        {"PGlow", {"PGlowD3D11", "PGlowGPUBase", "PGlowBase", "PPostEffectBase", "PBase"}, {}, {}},
        {"PGlowBase",
         {"PPostEffectBase", "PBase"},
         {"m_glowAmountScale", "m_glowLuminanceThreshold", "m_glowLuminanceScale"},
         {}},
        {"PMotionBlur", {"PMotionBlurD3D11", "PMotionBlurBase", "PPostEffectBase", "PBase"}, {}, {}},
        {"PMotionBlurBase", {"PPostEffectBase", "PBase"}, {"m_velocityScale"}, {}},
        {"PDepthOfFieldBase",
         {"PPostEffectBase", "PBase"},
         {"m_focusPlaneDistance", "m_focusRange", "m_focusBlurRange"},
         {}},
        {"PDepthOfField", {"PDepthOfFieldD3D11", "PDepthOfFieldBase", "PPostEffectBase", "PBase"}, {}, {}},
        {"PScreenSpaceReflectionBase", {"PPostEffectBase", "PBase"}, {"m_minReflectionDirZ", "m_marchStepFactor"}, {}},
        {"PScreenSpaceReflection",
         {"PScreenSpaceReflectionD3D11", "PScreenSpaceReflectionBase", "PPostEffectBase", "PBase"},
         {},
         {}},
        {"PScreenSpaceAmbientOcclusion",
         {"PScreenSpaceAmbientOcclusionD3D11", "PScreenSpaceAmbientOcclusionBase", "PPostEffectBase", "PBase"},
         {},
         {}},
        {"PCelShadingBase",
         {"PPostEffectBase", "PBase"},
         {"m_lineThickness", "m_threshold", "m_gamma", "m_lightColor", "m_edgeColor"},
         {}},
        {"PCelShading", {"PCelShadingD3D11", "PCelShadingBase", "PPostEffectBase", "PBase"}, {}, {}},
        {"PAtmosphericsBase",
         {"PPostEffectBase", "PBase"},
         {"m_radius", "m_atmosphereStart", "m_asymmetry", "m_betaR", "m_betaM", "m_invHR", "m_invHM", "m_sunIntensity",
          "m_sunDir", "m_fogParameters", "m_renderDebugTextures"},
         {}},
        {"PAtmospherics", {"PAtmosphericsD3D11", "PAtmosphericsBase", "PPostEffectBase", "PBase"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = registered(c.name);
        ASSERT_NE(descriptor, nullptr);
        std::vector<std::string> chain;
        // For PGlow this collects PGlowD3D11, PGlowGPUBase, PGlowBase, PPostEffectBase and PBase,
        // then stops because PBase has no parent. A class slipped in between shows up as an extra
        // name.
        for (const PClassDescriptor* parent = descriptor->getParent(); parent; parent = parent->getParent())
            chain.emplace_back(parent->getName());
        EXPECT_EQ(chain, c.chain);
        // Inherited members are not repeated in a derived class: PFXAA expects an empty list
        // although m_enabled reaches it from PPostEffectBase. The comparison is unsorted, so a
        // changed member order fails.
        EXPECT_EQ(names(descriptor->getDataMembers()), c.members);
        std::vector<std::string> methods = names(descriptor->getMethods());
        // Both sides are sorted, which leaves the order of the methods open and checks just the
        // set of names.
        std::sort(methods.begin(), methods.end());
        std::vector<std::string> expected = c.methods;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(methods, expected);
    }
}

using ScriptLookupTest = ScriptTestOn<PostProcessingTest>;

TEST_F(ScriptLookupTest, ScriptsGetEachEffectWithItsOwnClassAndNilAtOrPastTheCount)
{
    PPostProcessing::PLowResParticles shown;
    PPostProcessing::PLowResParticles hidden;
    hidden.m_enabled = false;
    // The manager borrows this array, so it is declared before the manager and outlives it. The
    // third entry is null on purpose of the index checks below: it lies within the count of 3 and
    // still has to read as nil.
    PPostProcessing::PPostEffectBase* entries[] = {&shown, &hidden, nullptr};
    PPostProcessing::PPostEffectManager manager;
    ASSERT_EQ(manager.m_postEffects.setBorrowedStorage(entries, 3), PE_OK);
    setGlobal("manager", &manager, getClassDescriptorFor<PPostProcessing::PPostEffectManager>());
    struct Case {
        const char* expression;
        double value;
    };
    // The ending "and 1 or 0" turns a script truth value into a number that evaluate can return.
    // Index 0 reads the default m_enabled of the first effect, index 1 the false set above, which
    // shows that the index picks the object.
    const Case cases[] = {
        // The typed lookup hands the script an object of the effect's class, whose members it reads.
        {"manager:getPostEffectForScript(0).m_enabled and 1 or 0", 1.0},
        {"manager:getPostEffectForScript(1).m_enabled and 1 or 0", 0.0},
        {"manager:getPostEffect(1) ~= nil and 1 or 0", 1.0},
        {"manager:getObjectAsBase(0) ~= nil and 1 or 0", 1.0},
        {"manager:getPostEffectClassDescriptor(0) ~= nil and 1 or 0", 1.0},
        {"manager:getObjectType(1) ~= nil and 1 or 0", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(evaluate(c.expression), c.value);
    }
    for (const char* method :
         {"getPostEffectForScript", "getPostEffect", "getPostEffectClassDescriptor", "getObjectAsBase", "getObjectType"}) {
        // Index 2 is the null entry, 3 the first one past the count and 100 far beyond it. With
        // five methods that makes fifteen expressions, such as "manager:getPostEffect(3) == nil
        // and 1 or 0".
        for (int index : {2, 3, 100}) {
            SCOPED_TRACE(testing::Message() << method << "(" << index << ")");
            EXPECT_EQ(evaluate("manager:" + std::string(method) + "(" + std::to_string(index) + ") == nil and 1 or 0"),
                      1.0);
        }
    }
}

} // namespace
} // namespace Plinth::Testing
