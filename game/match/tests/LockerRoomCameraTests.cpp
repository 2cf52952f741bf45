#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/SimulationClock.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "game/match/camera/CameraStates.h"
#include "game/match/camera/LockerRoomCamera.h"
#include "game/testsupport/FrameworkTestSupport.h"
#include "game/world/WorldServices.h"

namespace Vornak::dov {
namespace {

class SoundLog final : public Game::WorldAudio {
public:
    void playSoundEvent(int32_t eventIndex) override { mSounds.push_back(eventIndex); }
    std::vector<int32_t> mSounds;
};

// A step that sums exactly to the half second.
constexpr float kStep_s = 0.0625f;

class LockerRoomCameraTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<LockerRoomCamera>()});
        SimulationClock::instance().setTimeStep(kStep_s);
        ASSERT_EQ(mEntity.addComponent(mComponent), Plinth::PE_OK);
        ASSERT_EQ(mEntity.addComponent(mController), Plinth::PE_OK);
        mComponent.mLogicClassDescName.set("LockerRoomCamera");
        mComponent.attachLogic(mCluster, &mQueue);
        mCamera = dynamic_cast<LockerRoomCamera*>(mComponent.getLogic());
        ASSERT_NE(mCamera, nullptr);
        mComponent.tryInitialise();
    }
    void TearDown() override
    {
        mCamera->release();
        mComponent.release(mCluster);
        SimulationClock::instance().setTimeStep(SimulationClock::kDefaultTimeStep_s);
        FrameworkTest::TearDown();
    }
    // A step handler connected by a request first runs on the step after next: the request's own
    // step starts its clock.
    void request() { mComponent.tickTimers(kStep_s); }
    void steps(int count)
    {
        for (; count > 0; --count)
            mComponent.tickTimers(kStep_s);
    }
    Vector3 forward() const
    {
        const Plinth::PWorldMatrix* matrix = mCamera->getCamera().getLocalToWorldMatrix();
        return matrix ? Vector3(-matrix->getMatrix4().getCol(2).getXYZ()) : Vector3(0.0f, 0.0f, 0.0f);
    }
    static void expectNear(const Vector3& actual, const Vector3& expected, float tolerance)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
    }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Plinth::PEntity mEntity;
    Game::SimulationComponent mComponent;
    Plinth::PGameplay::PCameraControllerComponent mController;
    LockerRoomCamera* mCamera = nullptr;
};

TEST_F(LockerRoomCameraTest, ItOpensAboveTheCentreOnTheFirstLockerAndTurnsToANewPointInHalfASecond)
{
    const Vector3 eye(0.0f, 0.0f, LockerRoomCamera::kHeight);
    const Vector3 first(-10.07224f, 3.350224f, 1.6f);
    expectNear(mCamera->getTarget(), first, 1e-3f);
    expectNear(mCamera->getCamera().getLocalToWorldMatrix()->getMatrix4().getTranslation(), eye, 1e-6f);
    expectNear(forward(), normalize(first - eye), 1e-5f);
    EXPECT_FLOAT_EQ(mCamera->getCamera().m_FOV, 0.5f);

    // Halfway in time is halfway along (smoothstep), and the light looks at the floor 10 m out.
    const Vector3 second(6.0f, 8.0f, 1.6f);
    mCamera->moveTo(second);
    request();
    steps(4);
    EXPECT_TRUE(mCamera->isMoving());
    expectNear(mCamera->getTarget(), (first + second) * 0.5f, 1e-4f);
    const Vector3 target = mCamera->getTarget();
    const Vector3 floor = Vector3(target.getX(), target.getY(), 0.0f) * (10.0f / length(Vector3(target.getX(), target.getY(), 0.0f)));
    const Matrix4& light = mCamera->getLightMatrix();
    expectNear(light.getTranslation(), Vector3(0.0f, 0.0f, 10.0f), 1e-6f);
    expectNear(-light.getCol(2).getXYZ(), normalize(floor - Vector3(0.0f, 0.0f, 10.0f)), 1e-5f);
    steps(5);
    EXPECT_FALSE(mCamera->isMoving());
    expectNear(mCamera->getTarget(), second, 1e-4f);
    expectNear(forward(), normalize(second - eye), 1e-5f);
}

TEST_F(LockerRoomCameraTest, ASecondTurnStartsFromWhereTheFirstHadGot)
{
    const Vector3 first = mCamera->getTarget();
    const Vector3 a(10.0f, 0.0f, 1.6f);
    const Vector3 b(0.0f, 10.0f, 1.6f);
    mCamera->moveTo(a);
    request();
    steps(3);
    // 0.1875 s into the turn: smoothstep(0.375).
    const Vector3 reached = first + 0.31640625f * (a - first);
    expectNear(mCamera->getTarget(), reached, 1e-4f);
    mCamera->moveTo(b);
    request();
    steps(4);
    expectNear(mCamera->getTarget(), (reached + b) * 0.5f, 1e-4f);
}

TEST_F(LockerRoomCameraTest, AZoomSpreadsItsChangeEvenlyOverTheStepsOfHalfASecondAndArrives)
{
    mCamera->zoomTo(1.0f);
    request();
    steps(1);
    EXPECT_NEAR(mCamera->getCamera().m_FOV, 0.5625f, 1e-6f);
    steps(6);
    EXPECT_NEAR(mCamera->getCamera().m_FOV, 0.9375f, 1e-6f);
    // The eighth step makes half a second and lands on the target, where the zoom stays.
    steps(20);
    EXPECT_NEAR(mCamera->getCamera().m_FOV, 1.0f, 1e-6f);
    // A zoom replaced half-way starts from where the first had got.
    mCamera->zoomTo(0.5f);
    request();
    steps(4);
    EXPECT_NEAR(mCamera->getCamera().m_FOV, 0.75f, 1e-6f);
    mCamera->zoomTo(1.25f);
    request();
    steps(20);
    EXPECT_NEAR(mCamera->getCamera().m_FOV, 1.25f, 1e-6f);
}

TEST_F(LockerRoomCameraTest, TheRingPointsAreTheLockersScaledBy80AtHeadHeightAndTheIndexWraps)
{
    const struct {
        uint32_t index;
        float x, y;
    } points[] = {{0, -10.07224f, 3.350224f}, {5, 2.779648f, 10.20224f}, {17, -7.778784f, -7.628344f}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.index);
        expectNear(LockerRoomCamera::ringPointPosition(p.index), Vector3(p.x, p.y, 1.6f), 1e-4f);
    }
    mCamera->setRingIndex(17);
    expectNear(mCamera->ringPointPosition(), LockerRoomCamera::ringPointPosition(17), 0.0f);
    mCamera->setRingIndex(18);
    EXPECT_EQ(mCamera->getRingIndex(), 0u);
    // Looking at a point at once ends a turn under way.
    mCamera->moveTo(Vector3(10.0f, 0.0f, 1.6f));
    request();
    steps(2);
    mCamera->lookAtNow(LockerRoomCamera::ringPointPosition(3));
    steps(10);
    EXPECT_FALSE(mCamera->isMoving());
    expectNear(mCamera->getTarget(), LockerRoomCamera::ringPointPosition(3), 0.0f);
    // Steps that do not add up to the half second exactly still end the turn on its point.
    mCamera->moveTo(LockerRoomCamera::ringPointPosition(4));
    for (int step = 0; step < 40; ++step)
        mComponent.tickTimers(1.0f / 60.0f);
    expectNear(mCamera->getTarget(), LockerRoomCamera::ringPointPosition(4), 0.0f);
}

// Wider sounds 36, narrower 35, and a change of 0.05 or less is silent; each zoom starts from
// the field of view reached, which the half second's steps land on.
TEST_F(LockerRoomCameraTest, AZoomOfMoreThanAFiftiethSoundsWiderOrNarrower)
{
    SoundLog sounds;
    mCamera->setSoundTarget(&sounds);
    const struct {
        float fov;
        std::vector<int32_t> heard;
    } zooms[] = {
        {0.37f, {35}}, {0.27f, {35}}, {0.17f, {35}}, {0.37f, {36}}, {0.37f, {}}, {0.41f, {}}, {0.5f, {36}},
    };
    for (const auto& zoom : zooms) {
        SCOPED_TRACE(zoom.fov);
        sounds.mSounds.clear();
        mCamera->zoomTo(zoom.fov);
        EXPECT_EQ(sounds.mSounds, zoom.heard);
        request();
        steps(10);
        EXPECT_NEAR(mCamera->getCamera().m_FOV, zoom.fov, 1e-5f);
    }
    // Asking again for the zoom under way is silent.
    sounds.mSounds.clear();
    mCamera->zoomTo(0.17f);
    mCamera->zoomTo(0.17f);
    EXPECT_EQ(sounds.mSounds, std::vector<int32_t>{35});
    mCamera->setSoundTarget(nullptr);
}

} // namespace
} // namespace Vornak::dov
