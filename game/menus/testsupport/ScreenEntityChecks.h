#pragma once
// Checks of screen entities built at run time: layout sets published as the media publish them (one
// asset per set, its layouts loaded), entities built from their class's row, and logics that levels
// make by class name.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "game/gui/Layout.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov::Testing {

class PublishedLayouts {
public:
    void publish(const char* path, const std::string& file, const std::string& text)
    {
        mFiles.publish(file, text);
        Gui::Layout& layout = *mLayouts.emplace_back(std::make_unique<Gui::Layout>());
        layout.mLayoutName.set(file.c_str());
        EXPECT_EQ(layout.load(), Plinth::PE_OK);
        Gui::LayoutCollection& set = *mSets.emplace_back(std::make_unique<Gui::LayoutCollection>());
        EXPECT_EQ(set.mLayouts.resize(1), Plinth::PE_OK);
        set.mLayouts[0] = &layout;
        Plinth::PAssetReference::create(path, &set, Plinth::getClassDescriptorFor<Gui::LayoutCollection>(), mCluster);
    }

private:
    Gui::Testing::GuiFiles mFiles;
    std::vector<std::unique_ptr<Gui::Layout>> mLayouts;
    std::vector<std::unique_ptr<Gui::LayoutCollection>> mSets;
    // Before the sets go, so that the references leave the table first.
    Plinth::PCluster mCluster;
};

// An entity built from its row: the logic its builder made, the row, and the layout it publishes
// (file and root window) or none.
struct EntityRowCase {
    Game::SimulationLogic* (*build)();
    const ScreenEntityRow& row;
    const char* layoutFile;
    const char* layoutName;
};

// Each case's entity is found by its row's name, initialised, has the components its row asks for
// and is off, in one application.
inline void expectEntitiesBuiltFromTheirRows(std::span<const EntityRowCase> cases)
{
    TestMenuApplication application;
    for (const EntityRowCase& c : cases) {
        SCOPED_TRACE(c.row.mEntityName);
        PublishedLayouts layouts;
        if (c.layoutFile)
            layouts.publish(c.row.mLayouts, c.layoutFile, layoutFile(window(c.layoutName)));
        Game::SimulationLogic* logic = c.build();
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(Application::findLogicOfEntityName(c.row.mEntityName), logic);
        EXPECT_TRUE(logic->getOwner()->isInitialised());
        const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*logic);
        EXPECT_EQ(gui ? gui->getLayouts().mLayouts.getCount() : 0u, c.layoutFile ? 1u : 0u);
        EXPECT_EQ(componentOf<Game::InputComponent>(*logic) != nullptr, c.row.mInput);
        EXPECT_EQ(componentOf<Game::DbComponent>(*logic) != nullptr, c.row.mDatabase);
        EXPECT_FALSE(componentOf<Game::ActivateableComponent>(*logic)->isActive());
    }
}

// A class name a level gives and the test of the logic made for it.
struct LogicClassCase {
    const char* name;
    bool (*isOfClass)(Game::SimulationLogic*);
};

template <class T>
constexpr LogicClassCase logicClass(const char* name)
{
    return {name, [](Game::SimulationLogic* logic) { return dynamic_cast<T*>(logic) != nullptr; }};
}

// A simulation component of each name makes a logic of its class (the classes registered first).
inline void expectLogicsMadeByClassName(std::span<const LogicClassCase> cases)
{
    for (const LogicClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plinth::PCluster cluster;
        Event::PendingDispatchQueue queue;
        Game::SimulationComponent simulation;
        simulation.mLogicClassDescName.set(c.name);
        simulation.attachLogic(cluster, &queue);
        EXPECT_TRUE(c.isOfClass(simulation.getLogic()));
        simulation.release(cluster);
    }
}

} // namespace Vornak::dov::Testing
