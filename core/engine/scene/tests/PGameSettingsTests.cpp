/*
 * Checks the game settings class: how its members are described by reflection, what a new object
 * holds and whether its pointers survive a save and a load. The settings hold an array of input
 * map pointers and one more pointer to the map in use, which can be one of those in the array. The
 * fixture starts the input and game modules before each test, because the descriptors examined
 * here are registered by them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PUtilityInputs.h"
#include "engine/scene/settings/PGameSettings.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;
using Plinth::PGame::PGameSettings;
using Plinth::PInputs::PInputMap;

namespace {

// The result of the search is dereferenced at once, so the name must be that of a module known to
// PUtility.
PUtility& module(const char* name) { return *PUtility::find(name); }

class PGameSettingsTest : public SceneTest {
protected:
    void registerModuleClasses() override
    {
        // The input module goes first, because the settings' members refer to its PInputMap class.
        ASSERT_EQ(PInputs::PUtilityInputs::instance().initialize(), PE_OK);
        ASSERT_EQ(module("Game").initialize(), PE_OK);
    }
};

TEST_F(PGameSettingsTest, TheGameModuleRegistersTheSettingsWithTheirArrayOfInputMaps)
{
    const PClassDescriptor& settings = getClassDescriptorFor<PGameSettings>();
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("PGameSettings"), &settings);
    EXPECT_EQ(settings.getParent(), &getClassDescriptorFor<PBase>());
    EXPECT_FALSE(settings.hasFlags(PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor));

    // In registration order: the map in use, then the maps.
    std::vector<std::string> names;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(settings.getDataMembers()))
        names.emplace_back(member->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_inputMap", "m_inputMaps"}));
    const PClassDataMember* inputMap = settings.findDataMember("m_inputMap");
    const PClassDataMember* inputMaps = settings.findDataMember("m_inputMaps");
    ASSERT_TRUE(inputMap && inputMaps);
    // The member's type is the class pointed to; that it is a pointer is recorded in the flags
    // alone. The array, by contrast, is held by value.
    EXPECT_EQ(inputMap->m_type, &getClassDescriptorFor<PInputMap>());
    EXPECT_EQ(inputMap->m_flags & PClassDataMember::IsPointer, PClassDataMember::IsPointer);
    EXPECT_EQ(inputMaps->m_flags & PClassDataMember::IsPointer, 0u);
    // The array has a class of its own, registered under its spelled-out name. The lookup is by
    // text, so the space before the asterisk matters.
    const PClassDescriptor* arrayClass = PNamespace::GetGlobalNamespace().getClassDescriptor("PArray<PInputMap *>");
    ASSERT_NE(arrayClass, nullptr);
    EXPECT_EQ(inputMaps->m_type, arrayClass);
    const PClassDataMember* elements = arrayClass->findDataMember("m_els");
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->asArray()->getElementType(), &getClassDescriptorFor<PInputMap>());
    EXPECT_TRUE(elements->m_flags & PClassDataMember::IsPointer);
    EXPECT_NE(arrayClass->findDataMember("m_count"), nullptr);

    // Built by its descriptor: no maps, none in use.
    PCluster cluster;
    auto* made = static_cast<PGameSettings*>(cluster.create(settings).m_object);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_inputMaps.getCount(), 0u);
    EXPECT_EQ(made->m_inputMap, nullptr);

    // Growing the maps through the member keeps the leading ones and clears the new ones.
    PInputMap map;
    ASSERT_EQ(made->m_inputMaps.resize(1), PE_OK);
    made->m_inputMaps[0] = &map;
    // Resizes through reflection, with only the member's description and the object to go by.
    // Going from 1 to 3 must keep the pointer at index 0 and leave null in the new slots, not
    // whatever the memory held.
    ASSERT_EQ(inputMaps->asArray()->setElementCount(made, 3), PE_OK);
    ASSERT_EQ(made->m_inputMaps.getCount(), 3u);
    EXPECT_EQ(made->m_inputMaps[0], &map);
    EXPECT_EQ(made->m_inputMaps[2], nullptr);
}

TEST_F(PGameSettingsTest, SettingsAndTheirMapsSurviveASaveAndALoad)
{
    std::string bytes;
    {
        // Lives in a block of its own, so the saved objects are gone before the load and the bytes
        // are all that is left of them.
        PCluster saved;
        auto* keyboard = static_cast<PInputMap*>(saved.create(1, getClassDescriptorFor<PInputMap>()));
        auto* pad = static_cast<PInputMap*>(saved.create(1, getClassDescriptorFor<PInputMap>()));
        auto* settings = static_cast<PGameSettings*>(saved.create(1, getClassDescriptorFor<PGameSettings>()));
        ASSERT_EQ(settings->m_inputMaps.resize(2), PE_OK);
        settings->m_inputMaps[0] = keyboard;
        settings->m_inputMaps[1] = pad;
        // Points at the second map, so that a load which simply picked the first one would be
        // noticed.
        settings->m_inputMap = pad;
        bytes = saveToBytes(saved);
    }
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    // Runs after the load has succeeded and before the objects are looked up.
    ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);
    PCluster::ObjectIteratorBase found(loaded, getClassDescriptorFor<PGameSettings>());
    ASSERT_NE(found.getObject(), nullptr);
    const auto& settings = *static_cast<PGameSettings*>(static_cast<PBase*>(found.getObject()));
    ASSERT_EQ(settings.m_inputMaps.getCount(), 2u);
    EXPECT_NE(settings.m_inputMaps[0], nullptr);
    EXPECT_NE(settings.m_inputMaps[0], settings.m_inputMaps[1]);
    // The two pointers led to one object when saved and must do so again, rather than to two equal
    // copies.
    EXPECT_EQ(settings.m_inputMap, settings.m_inputMaps[1]);
    for (PInputMap* map : {settings.m_inputMaps[0], settings.m_inputMaps[1]}) {
        // Walks the input maps of the loaded cluster to show that each pointer leads to an object
        // in there, and does not merely differ from null.
        bool inCluster = false;
        for (PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<PInputMap>()); it.getObject(); it.next())
            inCluster |= it.getObject() == static_cast<PBase*>(map);
        EXPECT_TRUE(inCluster);
    }
}

} // namespace
