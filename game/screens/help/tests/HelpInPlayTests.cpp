// The pause menu and the help overlay beside a live game state: the lessons that read the match
// itself (a tired pitcher, a throw aimed far and low, a ball fielded deep) show once its moments
// come, and a held pause keeps the match still behind the help it opens until that help closes.
#include <gtest/gtest.h>

#include <new>

#include "application/ApplicationAccess.h"
#include "events/GameEvents.h"
#include "game/input/DeviceEvent.h"
#include "game/match/ball/Ball.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/help/InGameHelpOverlay.h"
#include "game/screens/pause/PauseMenu.h"

namespace Vornak::dov {
namespace {

constexpr uint32_t kUserWord = 2;
constexpr uint32_t kTired = 18;
constexpr uint32_t kJumpingAndDiving = 11;
constexpr uint32_t kRelays = 12;

// A one-player game in the fourth inning with its pause menu and help: the user pitches and fields
// for the home side, whose pitcher is on the mound; every lesson but the three is seen.
struct LiveMatch {
    LiveMatch()
    {
        resetMatchSetup();
        MatchTeam& home = *getMatchSetup().mHomeTeam;
        home.mSlots[0].mUser = kUserWord;
        home.mLineup.getEntries().assign(1, LineupEntry());
        pitcher().mPosition = kPitcherPosition;
        root = static_cast<GameStateRoot*>(
            buildScreenEntity({}, Plinth::getClassDescriptorFor<GameStateRoot>(),
                              [](void* place) -> Game::SimulationLogic* { return new (place) GameStateRoot(); }));
        menu = createEntity<PauseMenu>();
        overlay = Application::findLogicByEntityName<InGameHelpOverlay>(InGameHelpOverlay::kEntityName);
        if (!root || !menu || !overlay)
            return;
        GameStateTeams& teams = root->getTeams();
        teams.mSlots[uint32_t(UserRole::Pitching)].mUser = kUserWord;
        teams.mSlots[uint32_t(UserRole::Fielding)].mUser = kUserWord;
        GameStateSituation& situation = root->getSituation();
        situation.mInning = 4;
        situation.mRunnerCount = 1;
        overlay->getSeen().mSeen.fill(true);
        for (uint32_t story : {kTired, kJumpingAndDiving, kRelays})
            overlay->getSeen().mSeen[story] = false;
        // The overlay's watch joins its timers at one step and finds the match at the next.
        timers(Testing::kFrame_s);
        timers(Testing::kFrame_s);
    }
    ~LiveMatch() { resetMatchSetup(); }

    LineupEntry& pitcher() { return getMatchSetup().mHomeTeam->mLineup.getEntries()[0]; }
    void timers(float seconds) { overlay->getOwner()->tickTimers(seconds); }
    // The pause menu's timers, a frame at a time.
    void menuFrames(float seconds)
    {
        for (float passed = 0.0f; passed < seconds; passed += Testing::kFrame_s)
            menu->getOwner()->tickTimers(Testing::kFrame_s);
    }
    bool isMatchFrozen() { return application.getPauseScopes().shouldPause(*entityOf(*root)); }
    // The match's event as the world delivers it, and the tip's delay passed.
    template <typename E>
    void happens(const E& event)
    {
        root->post(event);
        application.getGameWorld().getGameEventQueue().dispatchAll();
        timers(0.0f);
        timers(0.5f);
    }
    bool seen(uint32_t story) const { return overlay->getSeen().mSeen[story]; }

    Testing::MenuTestHost host;
    Testing::TestMenuApplication application;
    Gui::Testing::ErrorSink reports;
    Input::InputOwner* user = &host.addUser(0);
    GameStateRoot* root = nullptr;
    PauseMenu* menu = nullptr;
    InGameHelpOverlay* overlay = nullptr;
};

TEST(HelpTipsInPlay, ATiredPitcherAtAPlaysStartShowsTheSubstitutionsLessonUnlessTipsAreOff)
{
    LiveMatch match;
    ASSERT_NE(match.overlay, nullptr);
    match.pitcher().mSkills.mFatigue = 0.6f;
    match.happens(PlayStarting());
    EXPECT_FALSE(match.seen(kTired));
    match.pitcher().mSkills.mFatigue = 0.7f;
    match.application.getConfig().setValue(InGameHelpOverlay::kTipsSetting, "0");
    match.happens(PlayStarting());
    EXPECT_FALSE(match.seen(kTired));
    // Without the setting the tips keep their default: on.
    match.application.getConfig().setValue(InGameHelpOverlay::kTipsSetting, "");
    match.happens(PlayStarting());
    EXPECT_TRUE(match.seen(kTired));
    EXPECT_TRUE(match.overlay->getViewer().hasStory());
}

TEST(HelpTipsInPlay, ATipWaitsWhileTheNewBattersOrTheNewInningsOverlayIsUp)
{
    const struct {
        int32_t kind;
        bool waits;
    } cases[] = {{2, true}, {1, true}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        LiveMatch match;
        ASSERT_NE(match.overlay, nullptr);
        match.pitcher().mSkills.mFatigue = 0.7f;
        match.happens(CinematicStarting(c.kind, false));
        match.happens(PlayStarting());
        EXPECT_EQ(match.overlay->getViewer().hasStory(), !c.waits);
        match.happens(CinematicEnding(c.kind, false));
        EXPECT_TRUE(match.overlay->getViewer().hasStory());
        EXPECT_TRUE(match.seen(kTired));
    }
}

TEST(HelpTipsInPlay, TheBallsThrowTargetAndWhereItWasFieldedChooseTheFieldingLessons)
{
    LiveMatch match;
    ASSERT_NE(match.overlay, nullptr);
    GameStateBall& ball = match.root->getBall();
    HitPrediction prediction;
    prediction.contactPoint = Vectormath::Scalar::Aos::Vector3(30.0f, 20.0f, 0.0f);
    match.happens(HitPredictionAvailable(&prediction));
    EXPECT_FALSE(match.seen(kJumpingAndDiving));
    ball.mThrowTarget = Vectormath::Scalar::Aos::Vector3(35.0f, 20.0f, 1.5f);
    match.happens(HitPredictionAvailable(&prediction));
    EXPECT_TRUE(match.seen(kJumpingAndDiving));
    match.overlay->closeViewer();

    Ball fielded;
    ball.mBall = &fielded;
    fielded.setGroundPosition({60.0f, 60.0f});
    match.happens(BallFielded(6));
    EXPECT_FALSE(match.seen(kRelays));
    fielded.setGroundPosition({80.0f, 50.0f});
    match.happens(BallFielded(6));
    EXPECT_TRUE(match.seen(kRelays));
    ball.mBall = nullptr;
}

TEST(PauseInPlay, AHeldPauseKeepsTheMatchStillBehindTheHelpUntilTheHelpClosesBackToIt)
{
    LiveMatch match;
    ASSERT_NE(match.overlay, nullptr);
    const Input::DeviceEvent pause{1.0f, match.user};
    match.menu->onPausePressed(&pause);
    match.menuFrames(1.2f);
    // The pitcher's hold opens his lessons; the menu stays closed and lets go of the input.
    ASSERT_TRUE(match.overlay->getViewer().hasStory());
    EXPECT_TRUE(match.menu->isClosed());
    EXPECT_EQ(match.host.mLayers.calls, (std::vector<std::string>{"open 5", "close 41", "open 3"}));
    EXPECT_TRUE(match.isMatchFrozen());
    EXPECT_TRUE(isMenuPaused());
    // Another press while the help shows starts nothing.
    match.menu->onPausePressed(&pause);
    EXPECT_FALSE(match.menu->isPressPending());

    match.overlay->onViewerNext(nullptr);
    match.menuFrames(0.5f);
    EXPECT_TRUE(match.isMatchFrozen());
    match.overlay->onViewerExit(nullptr);
    EXPECT_FALSE(match.isMatchFrozen());
    EXPECT_FALSE(match.application.getPauseScopes().isScopeOnTop());
    EXPECT_FALSE(isMenuPaused());
    // The pause key works again.
    match.menu->onPausePressed(&pause);
    EXPECT_TRUE(match.menu->isPressPending());
}

TEST(PauseInPlay, APausingPlayersOwnSlotStandsInTheEgoControlReadyToChange)
{
    LiveMatch match;
    ASSERT_NE(match.overlay, nullptr);
    const Input::DeviceEvent pause{1.0f, match.user};
    match.menu->onPausePressed(&pause);
    match.menu->onPauseReleased(&pause);
    ASSERT_FALSE(match.menu->isClosed());
    const EgoControl& ego = match.menu->getEgoControl();
    EXPECT_EQ(ego.mSlot, &getMatchSetup().mHomeTeam->mSlots[0]);
    EXPECT_EQ(ego.slotUser(), match.user);
    EXPECT_TRUE(ego.isEditable());
}

} // namespace
} // namespace Vornak::dov
