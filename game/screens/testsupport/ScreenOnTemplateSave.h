#pragma once
// A screen on its menu entity for a test: one pad joined and routed to the entity, a copy of the
// built template as the save the entity queries, and the entity of the screen it was opened from.
// The including test program defines HARVO_TEMPLATE_DATABASE.
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

template <class Screen>
class ScreenOnTemplateSave : public ::testing::Test {
protected:
    ScreenOnTemplateSave(const char* callerName, std::initializer_list<MenuEntity::LayoutText> layouts)
        : caller(callerName), entity(Screen::kEntityName, layouts)
    {
    }

    void SetUp() override
    {
        world.joinPads({0});
        host.attach(&world);
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        entity.input().setRouter(&world.router());
        entity.start(screen);
    }

    Input::Testing::InputTestWorld world;
    MenuTestHost host;
    MenuEntity caller;
    MenuEntity entity;
    QueriedSave save{entity, host};
    Screen screen;
};

} // namespace Vornak::dov::Testing
