/*
 * Runs the match HUD by turning game events into changes of its windows, notices, sounds and
 * animation stories. initialise() finds the layouts and makes the parts, then subscribes the
 * handlers, which mostly update the scoreboard, queue a notice or forward the event to a part.
 * Flags set by one event steer later ones: a new at-bat or a ball in play makes the next play
 * start with the intro, whose end schedules the players' moods. release() undoes this in turn:
 * events and timers are disconnected before the parts they reach are destroyed.
 */
#include "game/hud/HudOverlay.h"

#include <cstdio>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/SimulationComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/presentation/CameraCut.h"
#include "game/season/records/SeasonGameSetup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sHudOverlayClass,
                        Plinth::PCompiledClassDescriptor<HudOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("HudOverlay"));

namespace {

// Element 0 is the left side and 1 the right, as in the ball-hit names below; the story arrays
// filled from them are indexed by Side.
constexpr const char* kIntroStories[2] = {"HUDIntroLeft", "HUDIntroRight"};
constexpr const char* kBallHitStories[2] = {"HUDBallHitLeft", "HUDBallHitRight"};
constexpr const char* kBlackAnimation = "Alpha010";
constexpr const char* kSwipeLogoWindow = "SwipeTransition/TeamLogoContainer/TeamLogo";

void setAlpha(Gui::Window* window, float alpha)
{
    if (window)
        window->setAlpha(alpha);
}

} // namespace

// The destructor's body runs before the members go, so the intro connection is dropped while the
// rest of the overlay still exists.
HudOverlay::~HudOverlay() { mIntroConnection.reset(); }

void HudOverlay::initialise()
{
    // Windows come before events, so that the first event to arrive finds the parts already made.
    buildWindows();
    connectEvents();
    if (Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this))
        gui->setHideOnPause(true);
}

// The two transition layouts are set up first and do not depend on the HUD layout. Without that
// layout or an owner the method stops early and the optional parts stay empty, which is why the
// handlers test each part before using it.
void HudOverlay::buildWindows()
{
    mHudLayout = layoutOf(*this, kHudLayout);
    mBlackLayout = layoutOf(*this, kBlackLayout);
    mSwipeLayout = layoutOf(*this, kSwipeLayout);
    for (Gui::Layout* transition : {mBlackLayout, mSwipeLayout}) {
        if (transition)
            transition->hide();
    }
    if (mSwipeLayout)
        mSwipeLayout->setAlwaysOnTop(true);
    mSwipeStory = &findAnimationStory(kSwipeLayout, mSwipeLayout);
    Game::SimulationComponent* owner = getOwner();
    if (!mHudLayout || !owner)
        return;
    Gui::Layout& layout = *mHudLayout;
    // This lives only as long as the call, so a part must take what it needs from it while being
    // constructed.
    const HudMemberContext members{layout, *this, *owner, componentOf<Game::InputComponent>(*this)};
    mBaserunningContainer = layout.getWindow("InGameHUD/Baserunning");
    mMainContainer = layout.getWindow("InGameHUD/MainContainer");
    mPowerLabel.emplace(members);
    mPlayerPanels.emplace(members);
    mScoreboard.build(layout);
    buildDiamond(layout);
    mPitchReadout.emplace(members);
    mHomerunPopup.build(layout, findAnimationStory("Homerun", mHudLayout));
    mNotice.build(layout.getWindow("InGameHUD/NoticeLabel"), owner);
    mThrowMeter.emplace(members);
    mMojoLabels.emplace(layout, *owner);
    mPitchingHelp.emplace(members);
    for (uint32_t side = 0; side < 2; ++side) {
        mIntroStories[side] = &findAnimationStory(kIntroStories[side], mHudLayout);
        mBallHitStories[side] = &findAnimationStory(kBallHitStories[side], mHudLayout);
    }
    // Both the match setup and whether this is a season game decide who the star points are shown
    // for, so these must be known before the overlay is built.
    mStarPoints.emplace(layout, findAnimationStory(HudStarPoints::kStory, mHudLayout), *owner,
                        starPointsViewerOf(getMatchSetup(), getSeasonGameContext().mIsSeasonGame));
    mRolePanels.emplace(members);
    mStrikeDisplayStory = &findAnimationStory("StrikeDisplay", mHudLayout);
    mStrikeInfo = layout.getWindow("InGameHUD/StrikeInfo");
    setAlpha(mStrikeInfo, 0.0f);
    mTimingLabel = layout.getWindow("InGameHUD/TimingResponse");
    mSwingTiming.emplace(members);
    mStrikeInfoText = layout.getWindow("InGameHUD/StrikeInfo/Text");
    // Transparency is separate from the visible flag that onPlayStarted and onCinematicStarting
    // switch, so making the container visible there does not by itself undo this.
    setAlpha(mMainContainer, 0.0f);
    mPlayerPanels->hideAll();
    mScoreTarget.bind(layout.getWindow("InGameHUD/ScoreContainer"), layout.getWindow("InGameHUD/ScoreTarget/Name"),
                      layout.getWindow("InGameHUD/ScoreTarget/Value"));
}

// The diamond needs the game state, a GUI context and an owner to tick it. If one is missing, or
// its own build fails, mDiamond stays empty and the HUD runs without it.
void HudOverlay::buildDiamond(Gui::Layout& layout)
{
    GameStateRoot* root = getGameStateRoot();
    Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    Game::SimulationComponent* owner = getOwner();
    if (!root || !gui || !gui->getContext() || !owner)
        return;
    mDiamond.emplace(root->getComponent().getRouter(), layout, *gui->getContext(), gui, *root, getMatchAudio());
    if (mDiamond->build() != Plinth::PE_OK) {
        // Emptied again so that a half-built diamond is not mistaken for a working one by the
        // handlers, which test only whether it exists.
        mDiamond.reset();
        return;
    }
    // The tick is bound to an object inside mDiamond. release() must therefore disconnect that
    // same address before the diamond is reset.
    owner->connectEveryTick(&HudBaserunning::update, &mDiamond->diamond());
}

void HudOverlay::connectEvents()
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    Game::EventRouter& router = root->getComponent().getRouter();
    // The handler's parameter type differs from line to line, hence the generic lambda. Each
    // subscription lands in mConnections, so release() can end them all with one call; a handler
    // subscribed in another way would outlast it.
    auto connect = [&](auto handler) { mConnections.add(router.subscribe(handler, this)); };
    connect(&HudOverlay::onGameStarting);
    connect(&HudOverlay::onAtBatStarting);
    connect(&HudOverlay::onAtBatEnding);
    connect(&HudOverlay::onPlayStarted);
    connect(&HudOverlay::onPlayEnding);
    connect(&HudOverlay::onSubstitutionMade);
    connect(&HudOverlay::onCinematicStarting);
    connect(&HudOverlay::onBallHit);
    connect(&HudOverlay::onPlayAfterPitch);
    connect(&HudOverlay::onBallRuled);
    connect(&HudOverlay::onStrikeRuled);
    connect(&HudOverlay::onInfieldFlyRuled);
    connect(&HudOverlay::onOutRuled);
    connect(&HudOverlay::onRunScoredRuled);
    connect(&HudOverlay::onBallPitched);
    connect(&HudOverlay::onHalfInningStarting);
    connect(&HudOverlay::onFairBallRuled);
    connect(&HudOverlay::onFoulBallRuled);
    connect(&HudOverlay::onOutOfPlayRuled);
    connect(&HudOverlay::onGroundRuleDoubleRuled);
    connect(&HudOverlay::onBaseOnBallsRuled);
    connect(&HudOverlay::onHitByPitchRuled);
    connect(&HudOverlay::onShowBattingPower);
    connect(&HudOverlay::onShowTransition);
    connect(&HudOverlay::onShowThrowPower);
    connect(&HudOverlay::onHideThrowPower);
    connect(&HudOverlay::onPresentMojoResponse);
    connect(&HudOverlay::onCatchMissed);
    connect(&HudOverlay::onHomerunRuled);
    connect(&HudOverlay::onFielderSelected);
    connect(&HudOverlay::onSafeSignaled);
    connect(&HudOverlay::onRunnerStealing);
    connect(&HudOverlay::onPitchingMinigameComplete);
    connect(&HudOverlay::onAIBatterAnticipationDetermined);
    connect(&HudOverlay::onPlayerScoreUpdated);
}

// Sources of calls are cut before their targets go: first the events, the intro's end and the
// notice timer, then the overlay's own ticks, and last the parts. Resetting a part earlier would
// leave a window in which a tick could still reach it.
void HudOverlay::release()
{
    mConnections.disconnectAll();
    mIntroConnection.reset();
    mNotice.release();
    if (Game::SimulationComponent* owner = getOwner()) {
        // These four match the one-shot timers made in introFinished() and onShowTransition(). A
        // new timer bound to the overlay needs its line here as well.
        owner->disconnectTick(&HudOverlay::onPitcherMoodDue, this);
        owner->disconnectTick(&HudOverlay::onBatterMoodDue, this);
        owner->disconnectTick(&HudOverlay::onCameraCutDue, this);
        owner->disconnectTick(&HudOverlay::onTransitionOver, this);
        // Has to happen while the diamond still exists, since its address identifies the tick.
        if (mDiamond)
            owner->disconnectTick(&HudBaserunning::update, &mDiamond->diamond());
    }
    // Their timers are the simulation component's, which goes after the overlay's release; the
    // player panels give back both sides' mug shots as they go.
    mPlayerPanels.reset();
    mSwingTiming.reset();
    mRolePanels.reset();
    mStarPoints.reset();
    mDiamond.reset();
    mPitchingHelp.reset();
    mMojoLabels.reset();
    mThrowMeter.reset();
    mPitchReadout.reset();
    mPowerLabel.reset();
}

void HudOverlay::pause()
{
    if (mDiamond)
        mDiamond->diamond().pause();
}

// Picks the side of the screen on which the intro, ball-hit story and several parts play. An
// override wins outright; otherwise the side follows a handedness flag, and it is Right when there
// is no game state.
HudOverlay::Side HudOverlay::computeSide() const
{
    if (mSideOverride)
        return mSideOverrideValue ? Side::Left : Side::Right;
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return Side::Right;
    const GameStateTeams& teams = root->getTeams();
    // The pitching flag counts only when a user pitches and none bats. With users in both roles,
    // or in neither, the batting flag decides.
    const bool byBatter = !teams.isUserPlaying(UserRole::Pitching) || teams.isUserPlaying(UserRole::Batting);
    const bool flag = byBatter ? teams.mBattingHandFlag : teams.mPitchingHandFlag;
    return flag ? Side::Left : Side::Right;
}

void HudOverlay::onGameStarting(GameStarting)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateTeams& teams = root->getTeams();
    mScoreboard.startGame(teams.getAway().mName.c_str(), teams.getHome().mName.c_str(),
                          root->getSituation().mScheduledInnings);
}

void HudOverlay::onAtBatStarting(AtBatStarting event)
{
    // Kept until the next onPlayStarted, which reads it to choose the intro and then clears it.
    mNewAtBat = true;
    mScoreboard.resetCount();
    // Only in a game against the computer.
    if (mStarPoints)
        mStarPoints->onAtBatStarting(event);
}

void HudOverlay::onAtBatEnding(AtBatEnding event)
{
    if (mPlayerPanels)
        mPlayerPanels->onAtBatEnding(event);
}

void HudOverlay::onPlayStarted(PlayStarted event)
{
    // Worked out once, so that the pitching help and the intro agree on the side for this play.
    const Side side = computeSide();
    // These two are memories of a single play: an initiated steal silences the ball and strike
    // display, and an infield fly silences the fair-ball notice. Left over from the previous play,
    // they would suppress announcements in this one.
    mStealInitiated = {};
    mInfieldFlyThisPlay = false;
    if (mDiamond)
        mDiamond->diamond().newPlay();
    Gui::setVisible(mBaserunningContainer, true);
    Gui::setVisible(mMainContainer, true);
    // The help forgets its selected pitch as it refreshes.
    if (mPitchingHelp)
        mPitchingHelp->onPlayStarted(event, side);
    // Undoes the moves that walks, strikeouts, field outs and safe calls made to the label, so
    // this play's unplaced notices appear at the layout position.
    mNotice.restoreBasePosition();
    // Must come before mNewAtBat is cleared below, or the panels would not learn that a new at-bat
    // has begun.
    if (mRolePanels)
        mRolePanels->onPlayStarted(event, mNewAtBat);
    // The skill panels refreshed and both moods emptied.
    if (mPlayerPanels)
        mPlayerPanels->onPlayStarted(event);
    // The intro plays again after a new at-bat, or after a ball-hit story has run. Any other pitch
    // skips it and goes straight to introFinished(), so that the moods emptied above are still
    // shown.
    if (mNewAtBat || mBallInPlay) {
        mNewAtBat = false;
        mBallInPlay = false;
        if (mBaserunningContainer)
            mBaserunningContainer->restoreBaseSpatialData();
        playIntro(side);
    } else {
        introFinished();
    }
    const Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this);
    // An overlay that has an ActivateableComponent and is inactive leaves its layout alone; one
    // without the component counts as active.
    if (mHudLayout && (!activateable || activateable->isActive()))
        mHudLayout->show();
}

void HudOverlay::playIntro(Side side)
{
    // Dropped before the story is stopped, so that cutting an old run short is not taken for the
    // end of the new one.
    mIntroConnection.reset();
    Gui::AnimationStoryInstance* story = mIntroStories[uint32_t(side)];
    // A story can be present as an object yet have no animation behind it. Its end would then not
    // arrive, so the moods are scheduled at once.
    if (!story || !story->mAnimationStory) {
        introFinished();
        return;
    }
    if (story->isActive())
        story->stop();
    mIntroConnection = story->playAndConnect(&HudOverlay::onIntroStoryEnded, this, true, true);
}

void HudOverlay::onIntroStoryEnded(Gui::AnimationStoryInstance*)
{
    mIntroConnection.reset();
    introFinished();
}

// Reached from the end of the intro story, or directly when no intro plays. The pitcher's mood
// comes first with no delay and the batter's follows after kBatterMoodDelay_s; both go through
// timers that release() can cancel.
void HudOverlay::introFinished()
{
    if (Game::SimulationComponent* owner = getOwner()) {
        owner->connectOnce(0.0f, &HudOverlay::onPitcherMoodDue, this, false);
        owner->connectOnce(kBatterMoodDelay_s, &HudOverlay::onBatterMoodDue, this, false);
    }
}

void HudOverlay::onPitcherMoodDue(float)
{
    if (mPlayerPanels)
        mPlayerPanels->showPitcherMood();
}

void HudOverlay::onBatterMoodDue(float)
{
    if (mPlayerPanels)
        mPlayerPanels->showBatterMood();
}

void HudOverlay::onPlayEnding(PlayEnding event)
{
    if (mPlayerPanels)
        mPlayerPanels->onPlayEnding(event);
}

void HudOverlay::onSubstitutionMade(SubstitutionMade event)
{
    // Changes made off the field do not touch the HUD.
    if (!event.onField)
        return;
    const Side side = computeSide();
    // The skill panels refreshed and both moods emptied.
    if (mPlayerPanels)
        mPlayerPanels->onSubstitutionMade(event);
    if (mBaserunningContainer)
        mBaserunningContainer->restoreBaseSpatialData();
    // The connection may belong to the other side's story, from an intro played before the change.
    // It is dropped before that story is touched, so the moods wait for the intro started below.
    mIntroConnection.reset();
    if (Gui::AnimationStoryInstance* other = mIntroStories[side == Side::Left ? 1 : 0])
        other->startPendingEntries();
    playIntro(side);
    // A pitcher's change also forgets the selected pitch.
    if (mPitchingHelp)
        mPitchingHelp->onSubstitutionMade(event, side);
    if (mDiamond)
        mDiamond->diamond().onSubstitutionMade(event);
}

void HudOverlay::onCinematicStarting(CinematicStarting event)
{
    if (mPlayerPanels)
        mPlayerPanels->onCinematicStarting(event);
    // Both containers stay hidden until the next onPlayStarted makes them visible again.
    Gui::setVisible(mBaserunningContainer, false);
    Gui::setVisible(mMainContainer, false);
    if (mDiamond)
        mDiamond->diamond().stopCommandSounds();
    // The whole-screen cinematics hide the star points.
    if (mStarPoints)
        mStarPoints->onCinematicStarting(event);
}

void HudOverlay::playBallHitStory()
{
    if (Gui::AnimationStoryInstance* story = mBallHitStories[uint32_t(computeSide())])
        story->play(true, true);
    // Set even when there is no story to play, so that the next play begins with the intro in
    // either case.
    mBallInPlay = true;
}

void HudOverlay::onBallHit(BallHit event)
{
    playBallHitStory();
    // Only after a power swing.
    if (mPowerLabel)
        mPowerLabel->onBallHit(event, computeSide());
}

void HudOverlay::onPlayAfterPitch(PlayAfterPitch) { playBallHitStory(); }

bool HudOverlay::anyStealInitiated() const
{
    for (const bool initiated : mStealInitiated)
        if (initiated)
            return true;
    return false;
}

void HudOverlay::showStrikeInfo(const char* format, int32_t count)
{
    // Once a runner has set off in this play, the count is not announced in the middle of the
    // screen's action. The scoreboard still has it, because the callers update that first.
    if (anyStealInitiated())
        return;
    char text[32];
    std::snprintf(text, sizeof(text), format, count);
    if (mStrikeInfoText)
        mStrikeInfoText->setText(text);
    if (mStrikeDisplayStory)
        mStrikeDisplayStory->play(true, true);
}

void HudOverlay::onBallRuled(BallRuled event)
{
    mScoreboard.showBalls(event.balls);
    // The ball that completes a walk gets no count text; onBaseOnBallsRuled announces it instead.
    if (event.balls < kBallsForWalk)
        showStrikeInfo("ball %d", event.balls);
    if (mPitchReadout)
        mPitchReadout->onBallRuled(event, computeSide());
}

void HudOverlay::onStrikeRuled(StrikeRuled event)
{
    mScoreboard.showStrikes(event.strikes);
    // The third strike only moves the label. The text follows from onOutRuled, which leaves the
    // label here unless the out was made in the field. Foul strikes show no count text, though the
    // scoreboard has already taken them.
    if (event.strikes >= kStrikesForStrikeout)
        mNotice.setPosition(kLowNotice.mXScale, kLowNotice.mYScale);
    else if (event.kind != kFoulStrikeKind)
        showStrikeInfo("strike %d", event.strikes);
    const Side side = computeSide();
    if (mSwingTiming)
        mSwingTiming->onStrikeRuled(event, side);
    if (mPitchReadout)
        mPitchReadout->onStrikeRuled(event, side);
}

void HudOverlay::pushNotice(const char* text, const char* colour) { mNotice.push(text, colour); }

// The position belongs to the label and not to the queued notice, so a notice already on screen
// moves at once. It holds until the next move or the next play's start.
void HudOverlay::pushNoticeAt(const char* text, const char* colour, NoticePosition position)
{
    mNotice.setPosition(position.mXScale, position.mYScale);
    mNotice.push(text, colour);
}

void HudOverlay::onInfieldFlyRuled(InfieldFlyRuled)
{
    // Keeps onFairBallRuled quiet for the rest of the play, so the two calls do not both appear.
    mInfieldFlyThisPlay = true;
    pushNotice("INFIELD FLY!", kNoticeWhite);
}

void HudOverlay::onOutRuled(OutRuled event)
{
    mScoreboard.showOuts(event.outs);
    // Declared here because the notice may point into it; push() copies the text into its queue,
    // so it can go when the handler returns.
    std::string storage;
    const Notice notice = outNotice(event.outsOnPlay, event.outs, storage);
    // A count of outs on the play outside 1 to 3 has an empty text. The scoreboard is already up
    // to date, and the label keeps its place.
    if (!*notice.mText)
        return;
    if (isFieldOut(event.kind))
        mNotice.setPosition(kFieldNotice.mXScale, kFieldNotice.mYScale);
    // A single out carries the default of -1 and stays silent.
    if (notice.mSound >= 0)
        playInterfaceSound(notice.mSound);
    pushNotice(notice.mText, notice.mColour);
}

void HudOverlay::onRunScoredRuled(RunScoredRuled event)
{
    mScoreboard.showScore(event.battingTeam, event.score);
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateTeams& teams = root->getTeams();
    // Team 0 is looked up through getHome(), but the record's own mIsHome decides on which side of
    // the text the score goes.
    const bool scorerIsHome = (event.battingTeam == 0 ? teams.getHome() : teams.getAway()).mIsHome;
    const GameStateSituation& situation = root->getSituation();
    // The scorer's total comes from the event and the other team's from the situation. If the home
    // team reaches 3 against 2, the notice reads "2 - 3".
    const int32_t otherRuns = int32_t(scorerIsHome ? situation.mAwayRuns : situation.mHomeRuns);
    // Waiting notices are dropped so that the score comes next after the one on screen. When
    // several runs score in quick succession, an older total still waiting gives way to the newer
    // one.
    mNotice.flush();
    pushNotice(scoreNoticeText(scorerIsHome, event.score, otherRuns).c_str(), kNoticeWhite);
}

void HudOverlay::onBallPitched(BallPitched event)
{
    if (mPitchReadout)
        mPitchReadout->onBallPitched(event);
    if (mPitchingHelp)
        mPitchingHelp->onBallPitched(event);
    if (mRolePanels)
        mRolePanels->onBallPitched(event);
}

void HudOverlay::onHalfInningStarting(HalfInningStarting event)
{
    const GameStateRoot* root = getGameStateRoot();
    // Without a game state the scoreboard is given a game length of 0 innings.
    mScoreboard.showHalfInning(event.inning, event.top, root ? root->getSituation().mScheduledInnings : 0);
    // The leaderboard for innings past the game length waits for the platform's leaderboards.
}

void HudOverlay::onFairBallRuled(FairBallRuled)
{
    const GameStateRoot* root = getGameStateRoot();
    const Ball* ball = root ? root->getBall().mBall : nullptr;
    // The ball can be missing from the game state, and its landing point is needed for the check
    // below.
    if (mInfieldFlyThisPlay || !ball)
        return;
    const Vectormath::Scalar::Aos::Vector2 ground = ball->getGroundPosition();
    if (isNearFoulLine(ground.getX(), ground.getY()))
        pushNotice("FAIR BALL", kNoticeWhite);
}

void HudOverlay::onFoulBallRuled(FoulBallRuled) { pushNotice("FOUL BALL", kNoticeRed); }

void HudOverlay::onOutOfPlayRuled(OutOfPlayRuled) { pushNotice("OUT OF PLAY", kNoticeRed); }

void HudOverlay::onGroundRuleDoubleRuled(GroundRuleDoubleRuled) { pushNotice("GROUND-RULE DOUBLE!", kNoticeWhite); }

void HudOverlay::onBaseOnBallsRuled(BaseOnBallsRuled) { pushNoticeAt("BATTER WALKED!", kNoticeWhite, kLowNotice); }

void HudOverlay::onHitByPitchRuled(HitByPitchRuled) { pushNotice("BEANBALL!", kNoticeWhite); }

void HudOverlay::onShowBattingPower(ShowBattingPower event)
{
    if (mPowerLabel)
        mPowerLabel->onShowBattingPower(event);
}

// Starts a black fade or a team-logo wipe. Each shows its own layout, and one timer hides both
// layouts when the duration has passed.
void HudOverlay::onShowTransition(ShowTransition event)
{
    Game::SimulationComponent* owner = getOwner();
    if (event.style == int32_t(TransitionStyle::BlackFade)) {
        Gui::Window* black = mBlackLayout ? mBlackLayout->getWindow(kBlackLayout) : nullptr;
        if (Gui::Animation* fade = black ? black->getAnimation(kBlackAnimation) : nullptr) {
            fade->setDuration(event.duration);
            fade->start();
        }
        // The camera changes halfway through the fade: for a duration of 1 s the cut is requested
        // at 0.5 s and the layout is hidden at 1 s. This is scheduled even if the fade animation
        // was not found.
        if (owner)
            owner->connectOnce(event.duration * 0.5f, &HudOverlay::onCameraCutDue, this, false);
        if (mBlackLayout)
            mBlackLayout->show();
    } else if (event.style == int32_t(TransitionStyle::Wipe)) {
        // Unlike the fade, the wipe requests no camera cut from here.
        playInterfaceSound(kSwipeSound);
        if (mSwipeStory) {
            mSwipeStory->setEffectiveTotalTime(event.duration);
            mSwipeStory->play(true, true);
        }
        const GameStateRoot* root = getGameStateRoot();
        if (root && mSwipeLayout) {
            const GameStateTeams& teams = root->getTeams();
            // The away team bats in the top half, so the logo is that of the side now at bat.
            const GameStateTeamRecord& batting = root->getSituation().mTopHalf ? teams.getAway() : teams.getHome();
            if (Gui::Window* logo = mSwipeLayout->getWindow(kSwipeLogoWindow)) {
                char image[48];
                // A record without a team falls back to image 0.
                std::snprintf(image, sizeof(image), "set:TeamLogos image:%d",
                              batting.mTeam ? batting.mTeam->getTeamID() : 0);
                logo->setProperty("Image", image);
            }
        }
        if (mSwipeLayout)
            mSwipeLayout->show();
    }
    // Scheduled for any style, and it hides both layouts, so the timer need not remember which
    // transition ran.
    if (owner)
        owner->connectOnce(event.duration, &HudOverlay::onTransitionOver, this, false);
}

void HudOverlay::onCameraCutDue(float) { requestCameraCut(); }

void HudOverlay::onTransitionOver(float)
{
    for (Gui::Layout* transition : {mBlackLayout, mSwipeLayout}) {
        if (transition)
            transition->hide();
    }
}

void HudOverlay::onShowThrowPower(ShowThrowPower event)
{
    if (mThrowMeter)
        mThrowMeter->onShowThrowPower(event);
}

void HudOverlay::onHideThrowPower(HideThrowPower event)
{
    if (mThrowMeter)
        mThrowMeter->onHideThrowPower(event);
}

void HudOverlay::onPresentMojoResponse(PresentMojoResponse event)
{
    if (mMojoLabels)
        mMojoLabels->onPresentMojoResponse(event);
}

void HudOverlay::onCatchMissed(CatchMissed event)
{
    // Only a ball that reached the glove and was lost.
    if (mMojoLabels)
        mMojoLabels->onCatchMissed(event);
}

void HudOverlay::onHomerunRuled(HomerunRuled event)
{
    mHomerunPopup.show(event.runs, event.distance);
}

void HudOverlay::onFielderSelected(FielderSelected event)
{
    if (mPlayerPanels)
        mPlayerPanels->onFielderSelected(event);
}

void HudOverlay::onSafeSignaled(SafeSignaled event)
{
    // A strength of exactly kSafeNoticeTiming stays quiet.
    if (event.strength > kSafeNoticeTiming)
        pushNoticeAt("SAFE!", kNoticeWhite, kFieldNotice);
}

void HudOverlay::onRunnerStealing(RunnerStealing event)
{
    // Stealing toward second, third or home leaves first, second or third.
    const int32_t left = event.base - 2;
    // An event for base 1 gives -1 and is not recorded here, but the diamond below still receives
    // it.
    if (left >= 0 && left < int32_t(mStealInitiated.size()))
        mStealInitiated[size_t(left)] = true;
    if (mDiamond)
        mDiamond->diamond().onRunnerStealing(event);
}

void HudOverlay::onPitchingMinigameComplete(PitchingMinigameComplete event)
{
    if (mPitchReadout)
        mPitchReadout->onPitchingMinigameComplete(event);
}

void HudOverlay::onAIBatterAnticipationDetermined(AIBatterAnticipationDetermined event)
{
    if (mPitchReadout)
        mPitchReadout->onAIBatterAnticipationDetermined(event);
}

void HudOverlay::onPlayerScoreUpdated(PlayerScoreUpdated event)
{
    // The score target follows every update, including in games where the star points ignore it or
    // do not exist.
    mScoreTarget.update(event.award.totalPoints);
    if (mStarPoints)
        mStarPoints->onPlayerScoreUpdated(event);
}

HudOverlay* createHudOverlay() { return createEntity<HudOverlay>(); }

} // namespace Vornak::dov
