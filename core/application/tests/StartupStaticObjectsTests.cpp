// A program that calls nothing in the files of the static vocabularies must still start with all
// of them: they register themselves during static construction, so a link that drops their
// objects loses them silently. This program only walks the families' lists, through their headers,
// and starts the engine for the classes that no module's start registers.
// (Render data types, texture formats and particle types are listed by their modules' start.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/core/vocabulary/PInputTypeSemantic.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"
#include "engine/core/vocabulary/PLODTypes.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"

namespace {

using namespace Plinth;

template <class T>
std::set<std::string> namesOf()
{
    std::set<std::string> names;
    for (const T* value = T::getFirst(); value; value = value->getNext())
        names.insert(value->getName());
    return names;
}

struct Family {
    const char* name;
    std::set<std::string> (*names)();
    size_t count;
    const char* someValue;
};

TEST(StartupStaticObjects, EveryNamedValueFamilyIsComplete)
{
    using namespace PRendering;
    using namespace PInputs;
    using namespace PGameplay;
    const Family families[] = {
        {"PInputKeySemantic", namesOf<PInputKeySemantic>, 97, "Key_A"},
        {"PInputJoypadButtonSemantic", namesOf<PInputJoypadButtonSemantic>, 44, "Button_Cross"},
        {"PInputMouseButtonSemantic", namesOf<PInputMouseButtonSemantic>, 4, "Button_LeftMB"},
        {"PInputAxisSemantic", namesOf<PInputAxisSemantic>, 10, "XAxis_0"},
        {"PInputChannelSemantic", namesOf<PInputChannelSemantic>, 143, nullptr},
        {"PLODMetricType", namesOf<PLOD::PLODMetricType>, 3, "DistanceToNode"},
        {"PLODBlendType", namesOf<PLOD::PLODBlendType>, 2, "Time"},
        {"PLocatorShapeType", namesOf<PLocatorShapeType>, 3, "Cube"},
        {"PTriggerType", namesOf<PTriggerType>, 1, "UnsetTrigger"},
        {"PLightType", namesOf<PLightType>, 4, "SpotLight"},
        {"PShadowCasterType", namesOf<PShadowCasterType>, 4, "PCFShadowMap"},
        {"PContextSwitch", namesOf<PContextSwitch>, 8, nullptr},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        const std::set<std::string> names = family.names();
        EXPECT_EQ(names.size(), family.count);
        if (family.someValue) {
            EXPECT_TRUE(names.count(family.someValue)) << family.someValue;
        }
    }
}

TEST(StartupStaticObjects, RenderPassTypesOfTheEngineAndTheStudioLayerAreListed)
{
    const std::set<std::string> names = namesOf<PRendering::PSceneRenderPassType>();
    EXPECT_EQ(names.size(), 81u + 2u);
    for (const char* name : {"GuiWindow", "RenderColorCorrection", "Opaque", "Shadow", "RenderFXAA"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(StartupStaticObjects, EveryModuleUtilityObjectIsListedOnceInStartOrder)
{
    std::vector<std::string> modules;
    for (const PUtility* module = PUtility::getFirst(); module; module = module->getNext())
        modules.emplace_back(module->getName());
    const std::vector<std::string> expected = {
        "DeveloperExtensions", "Hierarchy", "Gameplay",  "Audio",    "Game",     "Inputs",
        "Particle",            "Scene",     "LOD",       "DynamicGeometry",     "Serialization",
        "PostProcessing",      "Animation", "Physics",   "Rendering", "Geometry", "Scripting",
    };
    EXPECT_EQ(modules, expected);
}

// The sprite module has no utility object: its classes come from a static table of its own, which
// the engine's start registers with their members and script methods.
TEST(StartupStaticObjects, TheSpriteClassesAreRegisteredByTheEnginesStart)
{
    ASSERT_EQ(initialiseEngine(), PE_OK);
    const struct {
        const char* name;
        const char* member;
        const char* method;
    } classes[] = {
        {"PSpriteAnimationInfo", "m_subTextureIDs", "addSubTextureByName"},
        {"PSpriteAttributes", "m_phi", nullptr},
        {"PSpriteCollection", "m_sprites", "addSprite"},
        {"PSubTextureInfo", "m_textureSizeY", nullptr},
        {"PTextureAtlasInfo", "m_subTextures", nullptr},
        {"PSpriteAnimationInfoInstance", "m_flipY", "getLocalToWorldMatrix"},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = PNamespace::GetGlobalNamespace().getClassDescriptor(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->getParent(), &getClassDescriptorFor<PBase>());
        EXPECT_NE(descriptor->findDataMember(c.member), nullptr) << c.member;
        if (c.method) {
            EXPECT_NE(descriptor->findMethod(c.method), nullptr) << c.method;
        }
    }
    terminateEngine();
}

} // namespace
