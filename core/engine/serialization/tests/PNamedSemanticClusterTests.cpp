/*
 * Checks that pointers to named values are saved as the names and turned back into pointers on
 * load. A class with two key pointers and a trigger pointer is described by a static descriptor,
 * and the fixture registers it together with both value types before each test. Each test fills a
 * cluster, saves it to bytes, loads those into a second cluster and looks at the pointers there.
 * Trigger types made by name live outside the clusters, so the teardown releases them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/serialization/tests/ClusterTestClasses.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::Testing;
using Plinth::PGameplay::PTriggerType;
using Plinth::PInputs::PInputKeySemantic;

namespace {

// An input binding as a loaded asset holds it: pointers to named values.
struct SaveBinding : PBase {
    PInputKeySemantic* m_key = nullptr;
    PInputKeySemantic* m_spare = nullptr;
    PTriggerType* m_trigger = nullptr;
};

// Declared ahead because the hook struct calls it, while its body needs the descriptor, which in
// turn needs the hook struct.
void registerBinding();

struct BindingHooks : SaveBinding {
    static void reflectRegister() { registerBinding(); }
};

PCompiledClassDescriptor<BindingHooks> g_bindingClass("SaveBinding");

void registerBinding()
{
    bindMember<"m_key", &SaveBinding::m_key>(g_bindingClass);
    bindMember<"m_spare", &SaveBinding::m_spare>(g_bindingClass);
    bindMember<"m_trigger", &SaveBinding::m_trigger>(g_bindingClass);
}

class PNamedSemanticClusterTest : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        // The input and gameplay modules enter these types in the registry when they start.
        PType::registerType(&getNamedSemanticDescriptorFor<PInputKeySemantic>());
        PType::registerType(&getNamedSemanticDescriptorFor<PTriggerType>());
        g_bindingClass.registerClass();
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        PTriggerType::releaseDynamicTypes();
        ClusterTest::TearDown();
    }
};

TEST_F(PNamedSemanticClusterTest, PointersToNamedValuesTravelAsTheirNames)
{
    PCluster cluster;
    auto* bindings = static_cast<SaveBinding*>(cluster.create(2, g_bindingClass));
    bindings[0].m_key = PInputKeySemantic::findByName("Key_0");
    bindings[0].m_trigger = PTriggerType::findOrCreateByName("HomePlate");
    bindings[1].m_key = PInputKeySemantic::findByName("Key_Numpad_Enter");
    bindings[1].m_spare = PInputKeySemantic::findByName("Key_0");
    const std::string bytes = save(cluster);
    ASSERT_FALSE(bytes.empty());
    // The search text includes the terminating zero, so a name is not found merely as the start of
    // a longer one.
    for (const char* name : {"Key_0", "Key_Numpad_Enter", "HomePlate"})
        EXPECT_NE(bytes.find(std::string(name, strlen(name) + 1)), std::string::npos) << name;

    // A trigger label no value has yet is made again on load.
    PTriggerType::releaseDynamicTypes();
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    const std::vector<SaveBinding*> objects = objectsOf<SaveBinding>(loaded, g_bindingClass);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->m_key, PInputKeySemantic::findByName("Key_0"));
    EXPECT_EQ(objects[0]->m_key->getValue(), 63);
    EXPECT_EQ(objects[0]->m_spare, nullptr);
    ASSERT_NE(objects[0]->m_trigger, nullptr);
    // Compared with a fresh lookup, since the trigger type that was saved has been released.
    EXPECT_EQ(objects[0]->m_trigger, PTriggerType::findByName("HomePlate"));
    EXPECT_EQ(objects[1]->m_key->getValue(), 115);
    // Both fields were saved as "Key_0", so they must meet in the same object again.
    EXPECT_EQ(objects[1]->m_spare, objects[0]->m_key);
    EXPECT_EQ(objects[1]->m_trigger, nullptr);
}

TEST_F(PNamedSemanticClusterTest, AKeyNameNoKeyHasLoadsAsNull)
{
    PCluster cluster;
    static_cast<SaveBinding*>(cluster.create(1, g_bindingClass))->m_key = PInputKeySemantic::findByName("Key_A");
    std::string bytes = save(cluster);
    const size_t at = bytes.find(std::string("Key_A", 6));
    ASSERT_NE(at, std::string::npos);
    // Offset 4 is the letter after "Key_". The name becomes "Key_a" at the same length, so the
    // bytes behind it keep their places, and the lookup has to tell the two cases apart.
    bytes[at + 4] = 'a';
    CapturingSink sink;
    PCluster loaded;
    ASSERT_EQ(load(bytes, loaded), PE_OK);
    EXPECT_EQ(objectsOf<SaveBinding>(loaded, g_bindingClass).at(0)->m_key, nullptr);
}

} // namespace
