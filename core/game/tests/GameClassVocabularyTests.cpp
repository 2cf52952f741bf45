/*
 * Registers the game's classes, starts the engine and then checks the global reflection namespace
 * in two ways. A loop walks the vocabulary's class list and looks each entry up by name; the
 * checks after it compare name lookups with the descriptors that compiled types return. The
 * lookups are made between initialiseEngine and terminateEngine, after registration has succeeded.
 */
#include <gtest/gtest.h>

#include "engine/core/PEngine.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassRegistration.h"
#include "game/GameClassVocabulary.h"
#include "game/input/InputComponent.h"
#include "game/SimulationComponent.h"
#include "game/sql/DbComponent.h"

using namespace Vornak;
using namespace Vornak::Game;
using Plinth::PClassDescriptor;

namespace {

using Source = Plinth::PVocabularyClassSource;

class GameClassRegistration : public Plinth::Testing::ReflectionTest {};

TEST_F(GameClassRegistration, TheFrameworkClassesAreRegisteredOnceWithTheirCodeOrTableDescriptors)
{
    ASSERT_TRUE(registerGameClasses());
    ASSERT_EQ(Plinth::initialiseEngine(), Plinth::PE_OK);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const LayerClass& frameworkClass : GameClassVocabulary::getClasses()) {
        SCOPED_TRACE(frameworkClass.m_name);
        const PClassDescriptor* descriptor = global.getClassDescriptor(frameworkClass.m_name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Registered));
        // Checked before the comparison below, which would also hold if the class had no parent
        // and its parent's name were unknown, since both sides would then be null.
        ASSERT_NE(descriptor->getParent(), nullptr);
        EXPECT_EQ(global.getClassDescriptor(frameworkClass.m_parent), descriptor->getParent());
        // Both sides are booleans, so this tests two directions at once: a Code class must have no
        // table descriptor, and a class from another source must have one.
        EXPECT_EQ(GameClassVocabulary::findTableDescriptor(frameworkClass.m_name) == nullptr,
                  frameworkClass.m_source == Source::Code);
    }
    const PClassDescriptor& logic = Plinth::getClassDescriptorFor<SimulationLogic>();
    const PClassDescriptor& component = Plinth::getClassDescriptorFor<SimulationComponent>();
    // Addresses are compared, so a second descriptor under the same name would fail here even with
    // equal contents.
    EXPECT_EQ(global.getClassDescriptor("SimulationLogic"), &logic);
    EXPECT_EQ(global.getClassDescriptor("SimulationComponent"), &component);
    EXPECT_TRUE(global.getClassDescriptor("CharacterComponent")
                    ->isTypeOf(Plinth::getClassDescriptorFor<PauseableComponent>()));
    EXPECT_TRUE(component.isTypeOf(*global.getClassDescriptor("PComponent")));
    EXPECT_EQ(logic.getAlignment(), 16u);
    EXPECT_EQ(Plinth::getClassDescriptorFor<PauseableComponent>().getAlignment(), 16u);
    EXPECT_EQ(global.getClassDescriptor("DbComponent"), &Plinth::getClassDescriptorFor<DbComponent>());
    EXPECT_EQ(global.getClassDescriptor("InputComponent"), &Plinth::getClassDescriptorFor<InputComponent>());
    // The component's one reflected member names the logic's class.
    EXPECT_NE(component.findDataMember("mLogicClassDescName"), nullptr);
    Plinth::terminateEngine();
}

} // namespace
