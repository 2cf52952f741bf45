#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/PUtility.h"

using namespace Plinth;

namespace {

// The serialization module's utility object is built in its own library, which this program does
// not link; this one, built from another unit at the same priority, must land at its place.
PUtility s_serializationStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Serialization))]] (
    "Serialization", PUtility::kEnginePriority);

// The input module's likewise; its classes are in its library too.
PUtility s_inputsStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Inputs))]] (
    "Inputs", PUtility::kEnginePriority);

// The same for modules whose start registers their namespace's table classes (their classes with
// code are in their own libraries).
class TableClassesStandIn final : public PUtility {
public:
    TableClassesStandIn(const char* name, PEngineNamespace engineNamespace)
        : PUtility(name, kEnginePriority), m_namespace(engineNamespace)
    {
    }
    PResult initialize() override
    {
        PEngineClassVocabulary::registerNamespaceClasses(m_namespace);
        return PE_OK;
    }

private:
    PEngineNamespace m_namespace;
};
TableClassesStandIn s_scriptingStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scripting))]] (
    "Scripting", PEngineNamespace::PScripting);
TableClassesStandIn s_geometryStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Geometry))]] (
    "Geometry", PEngineNamespace::PGeometry);
TableClassesStandIn s_renderingStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]] (
    "Rendering", PEngineNamespace::PRendering);
TableClassesStandIn s_animationStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Animation))]] (
    "Animation", PEngineNamespace::PAnimation);

// The same for the scene module, whose classes all have code in its library.
PUtility s_sceneStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scene))]] ("Scene",
                                                                                                  PUtility::kEnginePriority);

// The gameplay module's likewise; the gameplay classes still without code are the class table's.
TableClassesStandIn s_gameplayStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Gameplay))]] (
    "Gameplay", PEngineNamespace::PGameplay);

// And the hierarchy, LOD, game, physics, dynamic geometry, post-processing, audio and particle modules',
// whose classes all have code, or a class table, in their own libraries.
PUtility s_hierarchyStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Hierarchy))]] (
    "Hierarchy", PUtility::kEnginePriority);
PUtility s_lodStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::LOD))]] ("LOD",
                                                                                              PUtility::kEnginePriority);
PUtility s_gameStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Game))]] (
    "Game", PUtility::kEnginePriority);
PUtility s_physicsStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Physics))]] (
    "Physics", PUtility::kEnginePriority);
PUtility s_dynamicGeometryStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::DynamicGeometry))]] (
    "DynamicGeometry", PUtility::kEnginePriority);
PUtility s_postProcessingStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::PostProcessing))]] (
    "PostProcessing", PUtility::kEnginePriority);
PUtility s_audioStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Audio))]] (
    "Audio", PUtility::kEnginePriority);
PUtility s_particleStandIn [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Particle))]] (
    "Particle", PUtility::kEnginePriority);

// A class of the game, whose descriptors are built before the engine's.
struct GameClass : PBase {
    int32_t m_value = 0;
};
PCompiledClassDescriptor<GameClass> s_gameClass [[gnu::init_priority(kGameClassConstructionPriority)]] (
    "StaticConstructionGameClass");

std::vector<std::string> listedNames()
{
    std::vector<std::string> names;
    for (const PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext())
        names.emplace_back(utility->getName());
    return names;
}

const std::vector<std::string> InitialisationOrder = {
    "DeveloperExtensions", "Hierarchy", "Gameplay", "Audio",          "Game",      "Inputs",
    "Particle",            "Scene",     "LOD",      "DynamicGeometry", "Serialization", "PostProcessing",
    "Animation",           "Physics",   "Rendering", "Geometry",      "Scripting",
};

} // namespace

TEST(PStaticConstruction, ModuleUtilitiesAreListedInInitialisationOrder)
{
    EXPECT_EQ(listedNames(), InitialisationOrder);
    for (const PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext())
        EXPECT_EQ(utility->getPriority(), 255u) << utility->getName();
}

TEST(PStaticConstruction, AUtilityGoesInFrontOfThoseOfEqualPriorityAndLeavesWhenDestroyed)
{
    struct Case {
        uint32_t priority;
        size_t position;
    };
    const Case cases[] = {{0, 0}, {254, 0}, {255, 0}, {256, InitialisationOrder.size()}};
    for (const Case& c : cases) {
        {
            PUtility added("Added", c.priority);
            std::vector<std::string> expected = InitialisationOrder;
            expected.insert(expected.begin() + ptrdiff_t(c.position), "Added");
            EXPECT_EQ(listedNames(), expected) << c.priority;
        }
        EXPECT_EQ(listedNames(), InitialisationOrder) << c.priority;
    }
}

TEST(PStaticConstruction, UtilitiesOfLowerPriorityStayInFrontOfLaterOnes)
{
    PUtility first("First", 10);
    PUtility second("Second", 20);
    PUtility early("Early", 10);
    const std::vector<std::string> names = listedNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Early", "First", "Second"}));
}

TEST(PStaticConstruction, GameClassesTakeTheLowestClassIndices)
{
    EXPECT_EQ(s_gameClass.getClassIndex(), 0u);
    EXPECT_LT(s_gameClass.getClassIndex(), getClassDescriptorFor<PBase>().getClassIndex());
    EXPECT_LT(s_gameClass.getClassIndex(), PEngineClassVocabulary::findTableDescriptor("PVisionTracker")->getClassIndex());
}
