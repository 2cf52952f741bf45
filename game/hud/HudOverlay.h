#pragma once
// The in-game head-up display of a match, on its own entity beside the match: the layout
// "InGameHUD" with the two full-screen transitions "BlackTransition" and "SwipeTransition", and
// the members that fill it. It takes no input. Initialise builds the members and connects the
// match's events; the overlay itself runs the play cycle (what shows at an at-bat's and a play's
// start and end, on cinematics, batted balls and substitutions) and draws the transitions. The
// whole HUD hides while the game is paused.
//
// Left and right variants (the intro and ball-hit stories and the members' placements) follow the
// HUD side: the override's negation when one is set; otherwise, when nobody human pitches or
// somebody human bats, the negation of the batter's batting-side flag, else the negation of the
// pitcher's throwing-hand flag. Side 0 is the left variant.
//
// The members are built in initialise, on the HUD's layout and its simulation component's timers,
// and go in release, before the component does.
#include <array>
#include <cstdint>
#include <optional>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/hud/HudFurlAndChomp.h"
#include "game/hud/HudNotices.h"
#include "game/hud/HudScoreboard.h"
#include "game/hud/diamond/DiamondMatch.h"
#include "game/hud/panels/HudBattingReadouts.h"
#include "game/hud/panels/HudPitchReadout.h"
#include "game/hud/panels/HudPitchingHelp.h"
#include "game/hud/panels/HudPlayerPanels.h"
#include "game/hud/panels/HudRolePanels.h"
#include "game/hud/panels/HudThrowMeter.h"
#include "game/hud/starpoints/HudMojoLabels.h"
#include "game/hud/starpoints/HudStarPoints.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/screens/postgame/ScoreTarget.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class HudOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(HudOverlay);

    static constexpr const char* kEntityName = "HudOverlay";
    static constexpr const char* kHudLayout = "InGameHUD";
    static constexpr const char* kBlackLayout = "BlackTransition";
    static constexpr const char* kSwipeLayout = "SwipeTransition";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InGameUI.ags#HudOverlayLayouts",
        .mStories = "harvo/media/gui/animations/InGameHUDAnimations.ags#InGameHUD_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mActiveOnAdd = true,
    };
    static constexpr int32_t kSwipeSound = 145;
    static constexpr float kBatterMoodDelay_s = 0.3f;
    static constexpr int32_t kBallsForWalk = 4;
    static constexpr int32_t kStrikesForStrikeout = 3;

    using Side = HudSide;

    // The first play of a match runs the intro.
    HudOverlay() = default;
    ~HudOverlay() override;

    void initialise() override;
    // The connections, the notice's pending tick and the members go; the player panels give back
    // the mug shots they took.
    void release() override;
    // The diamond's command sounds stop and its command icons hide.
    void pause() override;

    Side computeSide() const;
    void setSideOverride(bool value)
    {
        mSideOverride = true;
        mSideOverrideValue = value;
    }
    void clearSideOverride() { mSideOverride = false; }

    // The handlers, in the order they are connected.
    void onGameStarting(GameStarting event);
    void onAtBatStarting(AtBatStarting event);
    void onAtBatEnding(AtBatEnding event);
    void onPlayStarted(PlayStarted event);
    void onPlayEnding(PlayEnding event);
    void onSubstitutionMade(SubstitutionMade event);
    void onCinematicStarting(CinematicStarting event);
    void onBallHit(BallHit event);
    void onPlayAfterPitch(PlayAfterPitch event);
    void onBallRuled(BallRuled event);
    void onStrikeRuled(StrikeRuled event);
    void onInfieldFlyRuled(InfieldFlyRuled event);
    void onOutRuled(OutRuled event);
    void onRunScoredRuled(RunScoredRuled event);
    void onBallPitched(BallPitched event);
    void onHalfInningStarting(HalfInningStarting event);
    void onFairBallRuled(FairBallRuled event);
    void onFoulBallRuled(FoulBallRuled event);
    void onOutOfPlayRuled(OutOfPlayRuled event);
    void onGroundRuleDoubleRuled(GroundRuleDoubleRuled event);
    void onBaseOnBallsRuled(BaseOnBallsRuled event);
    void onHitByPitchRuled(HitByPitchRuled event);
    void onShowBattingPower(ShowBattingPower event);
    void onShowTransition(ShowTransition event);
    void onShowThrowPower(ShowThrowPower event);
    void onHideThrowPower(HideThrowPower event);
    void onPresentMojoResponse(PresentMojoResponse event);
    void onCatchMissed(CatchMissed event);
    void onHomerunRuled(HomerunRuled event);
    void onFielderSelected(FielderSelected event);
    void onSafeSignaled(SafeSignaled event);
    void onRunnerStealing(RunnerStealing event);
    void onPitchingMinigameComplete(PitchingMinigameComplete event);
    void onAIBatterAnticipationDetermined(AIBatterAnticipationDetermined event);
    // The account score of each award moves the score target while the score display shows.
    void onPlayerScoreUpdated(PlayerScoreUpdated event);

    bool isNewAtBat() const { return mNewAtBat; }
    bool isBallInPlay() const { return mBallInPlay; }
    // Metres per second, as the pitch read-out stored it.
    float getPitchSpeed() const { return mPitchReadout ? mPitchReadout->mPitchSpeed : 0.0f; }
    const HudFurlAndChomp& getNotice() const { return mNotice; }
    const ScoreTargetReadout& getScoreTarget() const { return mScoreTarget; }
    Gui::Layout* getHudLayout() const { return mHudLayout; }
    // For the panels' timing read-out.
    Gui::Window* getTimingLabel() const { return mTimingLabel; }

private:
    void buildWindows();
    // The diamond in the HUD's window, drawn and moved every frame; left out when it cannot be
    // built (reported).
    void buildDiamond(Gui::Layout& layout);
    void connectEvents();
    // The intro of the side, restarted, its end running the intro-finished step; a missing story
    // runs the step at once.
    void playIntro(Side side);
    void onIntroStoryEnded(Gui::AnimationStoryInstance* story);
    void introFinished();
    void onPitcherMoodDue(float elapsed_s);
    void onBatterMoodDue(float elapsed_s);
    void playBallHitStory();
    // "ball %d" or "strike %d" flashed, unless a runner broke to steal on this pitch.
    void showStrikeInfo(const char* format, int32_t count);
    void pushNotice(const char* text, const char* colour);
    void pushNoticeAt(const char* text, const char* colour, NoticePosition position);
    void onCameraCutDue(float elapsed_s);
    void onTransitionOver(float elapsed_s);
    bool anyStealInitiated() const;

    Gui::Layout* mHudLayout = nullptr;
    Gui::Layout* mBlackLayout = nullptr;
    Gui::Layout* mSwipeLayout = nullptr;
    Gui::AnimationStoryInstance* mSwipeStory = nullptr;
    std::optional<HudRolePanels> mRolePanels;
    std::optional<HudPowerLabel> mPowerLabel;
    HudScoreboard mScoreboard;
    std::optional<HudPitchReadout> mPitchReadout;
    HudFurlAndChomp mNotice;
    // None when its scene or window is missing: the HUD runs on without it.
    std::optional<MatchDiamond> mDiamond;
    std::optional<HudStarPoints> mStarPoints;
    HudHomerunPopup mHomerunPopup;
    std::optional<HudThrowMeter> mThrowMeter;
    std::optional<HudMojoLabels> mMojoLabels;
    std::optional<HudPitchingHelp> mPitchingHelp;
    Gui::Window* mMainContainer = nullptr;
    Gui::Window* mBaserunningContainer = nullptr;
    Gui::Window* mTimingLabel = nullptr;
    Gui::Window* mStrikeInfo = nullptr;
    Gui::Window* mStrikeInfoText = nullptr;
    std::array<Gui::AnimationStoryInstance*, 2> mIntroStories{};
    std::array<Gui::AnimationStoryInstance*, 2> mBallHitStories{};
    Gui::AnimationStoryInstance* mStrikeDisplayStory = nullptr;
    std::optional<HudSwingTiming> mSwingTiming;
    std::optional<HudPlayerPanels> mPlayerPanels;
    bool mNewAtBat = true;
    bool mBallInPlay = false;
    Event::ConnectionHandle mIntroConnection;
    bool mSideOverrideValue = false;
    bool mSideOverride = false;
    // The runners sent to steal on this play, by the base they left (first to third), and an
    // infield fly ruled on it: both from this play's events.
    std::array<bool, 3> mStealInitiated{};
    bool mInfieldFlyThisPlay = false;
    // The next score target beside the star points' score display.
    ScoreTargetReadout mScoreTarget;
    Event::ConnectionManager mConnections;
};

// The HUD's entity beside the match, made once per match: its simulation, GUI (the HUD's layouts
// and stories), activateable (active), database and input components. The HUD, or null when the
// entity cannot be made.
HudOverlay* createHudOverlay();

} // namespace Vornak::dov
