#pragma once
// A whole headless match built by the game object with the players and their trees, from one
// counter of the shared random state: computer pitchers throw and computer batters take and swing,
// and nothing is scripted. Frames are of 1/60 s. Pitches fly in physics, so the suite runs the
// physics interface, the match's materials are published before the game is built, and the world's
// physics hook steps a match physics world of the fixture's with every frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsWorld.h"
#include "game/match/MatchPhysics.h"
#include "game/players/testsupport/HookedMatchPhysics.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/testing/SuitePhysicsInterface.h"

namespace Vornak::dov::Testing {

class PlayedMatch : public PlayerAnimationWorld {
public:
    static void SetUpTestSuite()
    {
        PlayerAnimationWorld::SetUpTestSuite();
        startSuitePhysicsInterface();
        sMaterials = new Plinth::PCluster();
        ASSERT_EQ(createPhysicsMaterials(*sMaterials), Plinth::PE_OK);
    }
    static void TearDownTestSuite()
    {
        delete sMaterials;
        sMaterials = nullptr;
        stopSuitePhysicsInterface();
        PlayerAnimationWorld::TearDownTestSuite();
    }

    // The world's hook on a match physics world, before the game's bodies join it.
    void SetUp() override
    {
        PlayerAnimationWorld::SetUp();
        mPhysics.attach(mWorld->getPhysicsHook());
    }
    // The bodies leave the physics world as the match's entities go, so it goes after them.
    void TearDown() override
    {
        HookedMatchPhysics::detach(mWorld->getPhysicsHook());
        PlayerAnimationWorld::TearDown();
        mPhysics.destroy();
    }

    // Frames of 1/60 s, each a physics step whose contacts reach the match before its update, as
    // the application's world dispatches the finished step first in a frame.
    void advance(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            HookedMatchPhysics::step(mWorld->getPhysicsHook(), kFrame_s);
            PlayerAnimationWorld::advance(1);
        }
    }

    // The game placed with the counter set; frames until it is ready.
    void start(uint32_t counter, uint32_t innings = 9)
    {
        resetGlobalRandomState(counter);
        placeGame(services(), innings);
        for (uint32_t i = 0; i < 30 && mGameReadyCount == 0; ++i)
            advance(1);
        ASSERT_EQ(mGameReadyCount, 1u);
        ASSERT_FALSE(mGame->hasFailed());
    }
    // Frames until the log holds an entry starting with `prefix` (true) or `seconds` have passed.
    bool playUntil(const std::string& prefix, float seconds)
    {
        for (uint32_t frame = 0; float(frame) * kFrame_s < seconds; ++frame) {
            advance(1);
            if (!entriesStartingWith({prefix}).empty())
                return true;
        }
        return false;
    }

private:
    // The match's physics materials, published for the suite.
    static inline Plinth::PCluster* sMaterials = nullptr;
    HookedMatchPhysics mPhysics;
};

} // namespace Vornak::dov::Testing
