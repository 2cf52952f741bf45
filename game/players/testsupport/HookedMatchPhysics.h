#pragma once
// A match physics world stepped by a test world's physics hook, so that the match's bodies fly and
// its characters move: attached before the bodies join it, stepped one frame at a time with its
// contacts delivered before the frame's update, detached before the bodies go and destroyed after.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/PPhysicsWorld.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/physics/PhysicsWorldHook.h"

namespace Vornak::dov::Testing {

class HookedMatchPhysics {
public:
    void attach(Physics::PhysicsWorldHook& hook)
    {
        mPhysics = std::make_unique<Plinth::PPhysics::PPhysicsWorld>();
        ASSERT_EQ(setupMatchPhysicsWorld(*mPhysics), Plinth::PE_OK);
        ASSERT_EQ(mPhysics->createBulletWorld(), Plinth::PE_OK);
        ASSERT_EQ(hook.attach(*mPhysics), Plinth::PE_OK);
    }
    static void detach(Physics::PhysicsWorldHook& hook) { hook.detach(); }
    // Once the bodies have left it.
    void destroy()
    {
        if (mPhysics)
            mPhysics->destroyBulletWorld();
        mPhysics.reset();
    }
    // One physics step of a frame, its contacts reaching the match.
    static void step(Physics::PhysicsWorldHook& hook, float frame_s)
    {
        ASSERT_EQ(hook.simulate(frame_s), Plinth::PE_OK);
        ASSERT_EQ(hook.dispatchCollisions(), Plinth::PE_OK);
    }

private:
    std::unique_ptr<Plinth::PPhysics::PPhysicsWorld> mPhysics;
};

} // namespace Vornak::dov::Testing
