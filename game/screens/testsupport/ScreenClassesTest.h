#pragma once
// A test over the screens' classes: the game's, the match's, the players', the menus' and the
// screens' own registered and initialised, with the match set-up fresh.
#include <gtest/gtest.h>

#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/GameClassRegistration.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/screens/ScreenClassRegistration.h"

namespace Vornak::dov::Testing {

class ScreenClassesTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        ASSERT_TRUE(Game::registerGameClasses());
        ASSERT_TRUE(registerMatchClasses());
        ASSERT_TRUE(registerPlayerClasses());
        ASSERT_TRUE(registerMenuClasses());
        ASSERT_TRUE(registerScreenClasses());
        Plinth::PNamespace::initialiseClasses();
        resetMatchSetup();
    }
};

} // namespace Vornak::dov::Testing
