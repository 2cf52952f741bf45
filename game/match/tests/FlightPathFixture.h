#pragma once
// A flight path with its private world and a source ball, for the tests that fly the ball without
// a stadium: the physics interface runs for the suite, and the match's physics materials are
// published for the bodies to find.
#include <gtest/gtest.h>

#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov::Testing {

class FlightPathTest : public Plinth::Testing::SceneTest {
protected:
    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    static void SetUpTestSuite() { Testing::startSuitePhysicsInterface(); }
    static void TearDownTestSuite() { Testing::stopSuitePhysicsInterface(); }
    void registerModuleClasses() override
    {
        Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsMaterial>().registerClass();
    }
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        mPath.loadResources();
        mPath.initialise();
        mPath.setSourceBall(&mBall);
        ASSERT_NE(mPath.getBody().getBulletBody(), nullptr);
    }
    void TearDown() override
    {
        mPath.release();
        SceneTest::TearDown();
    }

    Plinth::PCluster mMaterials;
    BallPhysics mBall;
    BallFlightPath mPath;
};

} // namespace Vornak::dov::Testing
