/*
 * Match events and timers choose a content kind, which is kept in mContentKind and turned into a
 * visible layout and a playing story by showContent. requestContent normally puts a transition
 * clip in front and leaves the showContent call to onTransitionDone. Advertisements form a loop of
 * callbacks, entered, stayed and left, that runs back through requestContent until other content
 * clears mAdCycle. All paths share mShown, mStory and mStoryEnd, so showLayout lets go of the old
 * story before a new one is prepared. initialise has to succeed first, since it makes the event
 * and tick connections that drive the rest.
 */
#include "game/hud/jumbotron/Jumbotron.h"

#include <CEGUI/System.h>

#include <cstdio>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/presentation/CrowdCounters.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sJumbotronClass,
                        Plinth::PCompiledClassDescriptor<Jumbotron, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("Jumbotron"));

namespace {

CEGUI::Sizef displaySize()
{
    // The pointer is null while no CEGUI system exists, and the size is then 0 by 0.
    const CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system ? system->getRenderer()->getDisplaySize() : CEGUI::Sizef(0.0f, 0.0f);
}

} // namespace

Jumbotron::Jumbotron() = default;

Jumbotron::~Jumbotron() = default;

std::unique_ptr<JumbotronScreen> Jumbotron::makeScreen() { return std::make_unique<JumbotronScreen>(); }

void Jumbotron::initialise()
{
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    if (!gui)
        return;
    const Plinth::PSharray<Gui::Layout*>& layouts = gui->getLayouts().mLayouts;
    for (uint32_t i = 0; i < layouts.getCount(); ++i) {
        layouts[i]->hide();
        layouts[i]->prepareWindows();
    }
    const CEGUI::Sizef size = displaySize();
    mScreen = makeScreen();
    // Returning here leaves no event, resize or tick connection behind, so mLive stays false and
    // nothing later tries to show content.
    if (mScreen->create(layouts, uint32_t(size.d_width), uint32_t(size.d_height)) != Plinth::PE_OK) {
        mScreen.reset();
        return;
    }
    if (GameStateRoot* root = getGameStateRoot()) {
        Game::EventRouter& router = root->getComponent().getRouter();
        mEventConnections.add(router.subscribe(&Jumbotron::onPlayStarting, this));
        mEventConnections.add(router.subscribe(&Jumbotron::onBallPitched, this));
        mEventConnections.add(router.subscribe(&Jumbotron::onHomerunRuled, this));
        mEventConnections.add(router.subscribe(&Jumbotron::onOutRuled, this));
        mEventConnections.add(router.subscribe(&Jumbotron::onCinematicStarting, this));
    }
    if (Event::ImmediateSource<bool>* resized = getMenuHost().getDisplayResizedSource())
        mDisplayConnection = resized->connect(&Jumbotron::onDisplayResized, this);
    if (Game::SimulationComponent* component = getOwner())
        component->connectEveryTick(&Jumbotron::onFrame, this);
    if (Gui::Layout* card = gui->getLayout(jumbotronContentLayout(int32_t(JumbotronContent::BatterCard))))
        mScoreBoard.setup(*card, kScoreBoardPrefix);
    mLive = true;
}

void Jumbotron::release()
{
    // The story-end callback goes first, so no advertisement step can follow while the screen and
    // portraits are being released.
    mStoryEnd.reset();
    mEventConnections.disconnectAll();
    mDisplayConnection.reset();
    if (mScreen)
        mScreen->release();
    mScreen.reset();
    mMugShots.release();
    mLive = false;
}

void Jumbotron::onPlayStarting(PlayStarting)
{
    mContentKind = int32_t(JumbotronContent::BatterCard);
    // Both results belong to a single play. onOutRuled and onHomerunRuled fill them in, and
    // onCinematicStarting reads them later, so a value left over would bring up the previous
    // play's clip.
    mOutsOnPlay = 0;
    mGrandSlam = false;
    showContent();
    Game::SimulationComponent* component = getOwner();
    if (!component)
        return;
    // Dropping the earlier wait restarts the count: if a second play starts 10 s after the first,
    // the advertisements come 15 s after the second, not 5 s.
    component->disconnectTick(&Jumbotron::onIdle, this);
    component->connectOnce(kIdle_s, &Jumbotron::onIdle, this, true);
}

void Jumbotron::onIdle(float)
{
    // The card gives way directly here, with no transition clip; clips come only between one
    // advertisement and the next.
    mContentKind = int32_t(JumbotronContent::Advertisements);
    showContent();
}

void Jumbotron::onBallPitched(BallPitched)
{
    // This cancels only the wait. Advertisements already cycling run on until a play starts or
    // other content is requested.
    if (Game::SimulationComponent* component = getOwner())
        component->disconnectTick(&Jumbotron::onIdle, this);
}

void Jumbotron::onHomerunRuled(HomerunRuled event)
{
    // The flag is only remembered here; the clip itself waits for the home run cinematic, which
    // picks between the two home run contents.
    if (event.runs == kGrandSlamRuns)
        mGrandSlam = true;
}

void Jumbotron::onOutRuled(OutRuled event)
{
    // The count is stored even when no clip follows, because the new batter cinematic needs it.
    // With outs ruled as 1, 2, 3, the first shows nothing, the second requests the double play,
    // and the third replaces it with the triple play.
    mOutsOnPlay = event.outsOnPlay;
    if (const std::optional<JumbotronContent> clip = contentForOut(event.outsOnPlay))
        requestContent(*clip, JumbotronTransition::Static, false);
}

void Jumbotron::onCinematicStarting(CinematicStarting event)
{
    if (const std::optional<JumbotronContent> clip = contentForCinematic(event.kind, mOutsOnPlay, mGrandSlam))
        requestContent(*clip, JumbotronTransition::Static, false);
}

void Jumbotron::onDisplayResized(bool)
{
    const CEGUI::Sizef size = displaySize();
    if (mScreen)
        mScreen->resize(uint32_t(size.d_width), uint32_t(size.d_height));
}

void Jumbotron::requestContent(JumbotronContent content, JumbotronTransition transition, bool immediate)
{
    // Set before the wait starts, because onTransitionDone carries no content of its own and shows
    // whatever kind is stored when it fires.
    mContentKind = int32_t(content);
    // Whatever the screen was waiting for gives way to the clip: an interrupted advertisement
    // neither stays nor leaves.
    stopAdvertisements();
    Game::SimulationComponent* component = getOwner();
    // A newer request takes over from one still in transition; without this the older timer would
    // cut the new clip short.
    if (component)
        component->disconnectTick(&Jumbotron::onTransitionDone, this);
    // Without an owner there is no timer to end a transition, so the content appears at once.
    if (immediate || !component) {
        showContent();
        return;
    }
    const char* name = jumbotronTransitionLayout(transition);
    Gui::AnimationStoryInstance* story = playStory(showLayout(name), name, true);
    // A hypnotic clip lasts as long as its story. A static one, or a hypnotic one whose story was
    // not found, gets a random length: a fraction of 0.5 gives 0.6 + 0.5 * 0.6 = 0.9 s.
    const float delay = transition == JumbotronTransition::Hypnotic && story
                            ? story->getEffectiveTotalTime(false)
                            : kStaticTransition_s + getCrowdSharedCounter().nextFraction() * kStaticTransition_s;
    component->connectOnce(delay, &Jumbotron::onTransitionDone, this, true);
}

void Jumbotron::onTransitionDone(float) { showContent(); }

void Jumbotron::stopAdvertisements()
{
    mStoryEnd.reset();
    mAdCycle = false;
    if (Game::SimulationComponent* component = getOwner())
        component->disconnectTick(&Jumbotron::onAdvertisementStayed, this);
}

void Jumbotron::showContent()
{
    // This also runs when advertisements are the content to show; startAdvertisement then turns
    // the cycle on again.
    stopAdvertisements();
    const JumbotronContent content = JumbotronContent(mContentKind);
    switch (content) {
    case JumbotronContent::BatterCard:
        showBatterCard();
        break;
    case JumbotronContent::HomeRun:
    case JumbotronContent::GrandSlam:
    case JumbotronContent::TriplePlay:
    case JumbotronContent::DoublePlay: {
        // Kinds 1 to 4 all have an entry in the layout table, so the name is not null here.
        const char* name = jumbotronContentLayout(mContentKind);
        playStory(showLayout(name), name, true);
        break;
    }
    case JumbotronContent::Advertisements:
        startAdvertisement();
        break;
    default:
        break;
    }
}

Gui::Layout* Jumbotron::showLayout(const char* name)
{
    if (mStory) {
        mStory->startPendingEntries();
        mStory->stop();
        // onFrame updates the block only on the current mStory, so a story is unblocked before it
        // is let go; otherwise it would keep a block that nothing here lifts until it is prepared
        // again.
        mStory->setBlocked(false);
        mStory = nullptr;
    }
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    if (!gui)
        return nullptr;
    Gui::Layout::hideAll(gui->getLayouts().mLayouts);
    // Null when the entity has no such layout; everything is hidden by then, so the screen shows
    // no layout.
    mShown = gui->getLayout((std::string(name) + ".layout").c_str());
    if (mShown)
        mShown->show();
    return mShown;
}

Gui::AnimationStoryInstance* Jumbotron::prepareStory(const std::string& name)
{
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    mStory = gui ? gui->getAnimationStoryInstance(name.c_str()) : nullptr;
    if (mStory)
        mStory->setBlocked(!mInView);
    return mStory;
}

Gui::AnimationStoryInstance* Jumbotron::playStory(Gui::Layout* layout, const char* name, bool entering)
{
    const std::string storyName = jumbotronStoryName(name, entering);
    // Prepared before it is played, so that the block for an out-of-view screen is already in
    // place when the story is asked to start.
    Gui::AnimationStoryInstance* prepared = prepareStory(storyName);
    findAnimationStory(storyName.c_str(), layout).play(true, true);
    return prepared;
}

void Jumbotron::showBatterCard()
{
    Gui::Layout* card = showLayout(jumbotronContentLayout(int32_t(JumbotronContent::BatterCard)));
    const GameStateRoot* root = getGameStateRoot();
    if (!card || !root)
        return;
    const GameStateTeams& teams = root->getTeams();
    const GameStateTeamRecord& batting = teams.getBattingRecord();
    const LineupEntry* batter = teams.findCurrentBatterEntry();
    if (batter && batting.mTeam) {
        const int32_t teamId = batting.mTeam->getTeamID();
        if (Gui::Window* name = card->getWindow(kNameWindow)) {
            // The name is escaped so that characters CEGUI would read as markup appear as plain
            // text.
            const std::string text = batter->mFirstName + " " + batter->mLastName;
            name->setText(Gui::escapeMarkup(CEGUI::String(text.c_str())).c_str());
        }
        char image[96];
        if (Gui::Window* logo = card->getWindow(kLogoWindow)) {
            // Team 12, for example, gives "set:TeamLogos image:12".
            std::snprintf(image, sizeof image, "set:TeamLogos image:%d", int(teamId));
            logo->setProperty("Image", image);
        }
        // Side 0 of the portraits is the home side; without an image the card shows no face.
        showMugShot(card->getWindow(kMugshotWindow),
                    mMugShots.imageFor(*batting.mTeam, batting.mIsHome ? 0 : 1, batter->mPlayerID));
    }
    // Filled even when no batter is found, so the score does not depend on the lineup. It is
    // written only when the card is shown and does not follow the score while the card stays up.
    fillScoreBoard();
}

void Jumbotron::fillScoreBoard()
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateTeams& teams = root->getTeams();
    LineScoreTotals home, away;
    root->getStatistics().lineScoreTotals(kHomeTeam, home);
    root->getStatistics().lineScoreTotals(kAwayTeam, away);
    mScoreBoard.fillRow(mScoreBoard.mAway, teams.getAway().mName, teams.getAway().mTeam.get(), away.mRunsTotal);
    mScoreBoard.fillRow(mScoreBoard.mHome, teams.getHome().mName, teams.getHome().mTeam.get(), home.mRunsTotal);
    mScoreBoard.fillInnings(home.mRuns, away.mRuns, getMatchSetup().mScheduledInnings);
}

void Jumbotron::startAdvertisement()
{
    mAdCycle = true;
    // A draw of 16 gives 16 % 7 = 2, the third advertisement. The index is kept because the exit
    // story is named from it later, and the same advertisement may come twice in a row.
    mAdIndex = getCrowdSharedCounter().next() % kJumbotronAdvertisementCount;
    const char* name = jumbotronAdvertisementLayout(mAdIndex);
    Gui::Layout* layout = showLayout(name);
    const std::string storyName = jumbotronStoryName(name, true);
    prepareStory(storyName);
    mStoryEnd = playStoryThen<Jumbotron, &Jumbotron::onAdvertisementEntered>(storyName.c_str(), layout);
}

void Jumbotron::onAdvertisementEntered()
{
    mStoryEnd.reset();
    Game::SimulationComponent* component = getOwner();
    if (!mAdCycle || !component)
        return;
    // A fraction of 0.5 gives a stay of 0.2 + 0.5 * 2.8 = 1.6 s.
    const float stay = kAdvertisementStay_s + getCrowdSharedCounter().nextFraction() * kAdvertisementStayRange_s;
    component->connectOnce(stay, &Jumbotron::onAdvertisementStayed, this, true);
}

void Jumbotron::onAdvertisementStayed(float)
{
    mStoryEnd.reset();
    if (!mAdCycle)
        return;
    const std::string storyName = jumbotronStoryName(jumbotronAdvertisementLayout(mAdIndex), false);
    prepareStory(storyName);
    // The exit story plays on the layout already shown; going through showLayout would hide it and
    // show it afresh.
    mStoryEnd = playStoryThen<Jumbotron, &Jumbotron::onAdvertisementLeft>(storyName.c_str(), mShown);
}

void Jumbotron::onAdvertisementLeft()
{
    mStoryEnd.reset();
    if (!mAdCycle)
        return;
    // A fraction of 0.1 picks the hypnotic clip, 0.5 the static one. requestContent clears
    // mAdCycle, and startAdvertisement sets it again after the clip, with a new draw.
    const bool hypnotic = getCrowdSharedCounter().nextFraction() < kHypnoticChance;
    requestContent(JumbotronContent::Advertisements,
                   hypnotic ? JumbotronTransition::Hypnotic : JumbotronTransition::Static, false);
}

void Jumbotron::onFrame(float)
{
    if (!mScreen)
        return;
    // Kept in a member because prepareStory reads it for stories that begin between two frames.
    mInView = mScreen->isInView();
    if (mShown)
        mShown->setVisibility(mInView);
    if (mStory)
        mStory->setBlocked(!mInView);
}

void makeJumbotron() { ensureScreen<Jumbotron>(); }

} // namespace Vornak::dov
