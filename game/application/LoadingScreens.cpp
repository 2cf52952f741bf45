/*
 * Runs the two screens that cover level loads. The game-entry screen decides in initialise()
 * whether the load leads to the front end or into a match, fills its layout to suit, and then lets
 * two repeating timers change the dots and the tip. The splash screen is a small sequence of
 * ticks: a start step begins the minimum time and the music, then a load step runs until both the
 * level and that time are done and hands over to the intro screen. Both learn from the world's
 * level-loaded event that a level is up, and look up their layout when they need it, doing without
 * it if it is missing.
 */
#include "game/application/LoadingScreens.h"

#include <cstdio>
#include <cstring>

#include <CEGUI/UDim.h>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/application/Harvo.h"
#include "game/application/LoadingScreenTexts.h"
#include "game/application/LoadingScreenTips.h"
#include "game/application/ScreenWindows.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/presentation/MusicFade.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/locker/LockerRoom.h"
#include "game/season/records/SeasonGameSetup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGameEntryLoadingScreenClass,
                        Plinth::PCompiledClassDescriptor<GameEntryLoadingScreen, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "GameEntryLoadingScreen"));
PLINTH_CLASS_DESCRIPTOR(sSplashScreenClass,
                        Plinth::PCompiledClassDescriptor<SplashScreen, Game::SimulationLogic>("SplashScreen"));

void GameEntryLoadingScreen::initialise()
{
    Game::SimulationComponent* owner = getOwner();
    // Without an owner there is nothing to carry the timers, and the layout is left untouched as
    // well.
    if (!owner)
        return;
    owner->connectRepeating(kDotsPeriod_s, &GameEntryLoadingScreen::onDotsTimer, this, true);
    owner->connectRepeating(kTipPeriod_s, &GameEntryLoadingScreen::onTipTimer, this, true);
    // 0 means a match, which also stands when there is no application or no pending level.
    uint32_t entryKind = 0;
    if (Application::Application* application = Application::getApplication()) {
        Game::World& world = application->getGameWorld();
        mLevelLoadedConnection = world.getLevelLoadedSource().connect(&GameEntryLoadingScreen::onLevelLoaded, this);
        // Going to the front end is a return; any other level is the match being entered.
        const char* pending = world.getPendingLevel();
        // The pending level can be null, which strcmp must not be given.
        if (pending && std::strcmp(pending, Application::Harvo::kStartLevel) == 0)
            entryKind = uint32_t(getMatchSetup().mFrontEndReturn);
    }
    if (Gui::Layout* layout = findLogicLayout(*this, kLayoutName))
        layout->setAlwaysOnTop(true);
    showEntry(entryKind);
}

void GameEntryLoadingScreen::showEntry(uint32_t entryKind)
{
    Gui::Layout* layout = findLogicLayout(*this, kLayoutName);
    if (!layout)
        return;
    // Labels count from 0 but their windows from 1, so label 0 is the window ending in "Player1".
    // A label whose window is missing is skipped, and showPlayers() passes over it if its control
    // has no window.
    for (uint32_t label = 0; label < kPlayerLabels; ++label) {
        char name[128];
        std::snprintf(name, sizeof name, kPlayerLabelFormat, label + 1);
        EgoControl& control = mPlayerLabels[label];
        if (!layout->getWindow(name))
            continue;
        control.setUp(*layout, name, EgoLabelMode::Full, EgoLabelStyle::Plain, mConnections);
        // Each label starts hidden and with no multiplier; showPlayers() shows only those that a
        // human takes.
        control.mLabelWindow->hide();
        control.mLabelWindow->setChildText(kStarPointLabel, "");
        for (uint32_t discipline = 0; discipline < EgoControl::kDisciplineCount; ++discipline)
            if (Gui::Window* image =
                    layout->getWindowFormatted("%s%s", name, EgoControl::disciplineSuffix(discipline)))
                image->setProperty("ImageScale", kLabelImageScale);
    }
    Gui::Window* gameType = layout->getWindow(kGameTypeWindow);
    if (gameType)
        gameType->setText("");
    // A return leaves the player labels hidden and shows just its text.
    if (entryKind != 0) {
        if (gameType) {
            // Both the relative and the absolute parts are zero, which puts the label at its
            // parent's top left corner.
            gameType->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(0.0f, 0.0f)));
            const char* text = loadingEntryText(entryKind);
            // A kind without a text gives null, which becomes an empty label.
            gameType->setText(text ? text : "");
        }
        return;
    }
    showPlayers();
    const std::string text = gameTypeText(getMatchSetup(), getSeasonGameContext());
    if (gameType && !text.empty())
        gameType->setText(text.c_str());
}

namespace {

// The side's slot index of its `occupied`-th human; the first slot when there is no such human.
uint32_t occupiedSlotIndex(const MatchTeam& side, uint32_t occupied)
{
    // The count goes down only at filled slots, because an empty one ends the condition before the
    // decrement. With slot 0 empty and slot 1 filled, asking for human 0 gives slot 1.
    for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot)
        if (!side.mSlots[slot].isEmpty() && occupied-- == 0)
            return slot;
    return 0;
}

} // namespace

void GameEntryLoadingScreen::showPlayers()
{
    const MatchSetup& setup = getMatchSetup();
    MatchTeam* sides[2] = {setup.mHomeTeam.get(), setup.mAwayTeam.get()};
    const uint32_t home = sides[0] ? sides[0]->occupiedSlots().mCount : 0;
    const uint32_t away = sides[1] ? sides[1]->occupiedSlots().mCount : 0;
    // True for 2 against 0, false for 1 against 1 and also for 0 against 0.
    const bool oneSide = (home == 0) != (away == 0);
    // The list is empty for head counts that the placement table does not hold, and then every
    // label stays hidden.
    for (const LoadingLabelPlacement& placement : loadingLabelPlacements(home, away)) {
        EgoControl& control = mPlayerLabels[placement.mLabel];
        MatchTeam* side = sides[placement.mSide];
        if (!control.mLabelWindow || !side)
            continue;
        // The placement counts humans, not slots, so it has to be turned into the side's real slot
        // index first.
        const uint32_t slot = occupiedSlotIndex(*side, placement.mOccupiedSlot);
        control.mLabelWindow->setPosition(
            CEGUI::UVector2(CEGUI::UDim(placement.mX, 0.0f), CEGUI::UDim(placement.mY, 0.0f)));
        // The control gets the address of the team's own slot, not of a copy made here.
        control.setSlot(&side->mSlots[slot]);
        control.mLabelWindow->show();
        if (oneSide)
            control.mLabelWindow->setChildText(kStarPointLabel, starPointMultiplierText(*side, slot).c_str());
    }
}

// A failed load opens nothing, and neither does a level without a main menu or locker room. The
// return value is read afresh here, so what opens follows its value now, not the one that the text
// was chosen from.
void GameEntryLoadingScreen::onLevelLoaded(bool loaded)
{
    // The front end and the locker room both open what the return value names.
    if (loaded && (Application::findLogicByEntityName<MainMenu>(MainMenu::kEntityName) ||
                   Application::findLogicOfEntityName(LockerRoom::kEntityName)))
        openFrontEndEntry(getMatchSetup().mFrontEndReturn);
}

void GameEntryLoadingScreen::activate() { showNextProTip(*this); }

void GameEntryLoadingScreen::onDotsTimer(float) { advanceLoadingDots(*this); }

void GameEntryLoadingScreen::onTipTimer(float) { showNextProTip(*this); }

void advanceLoadingDots(GameEntryLoadingScreen& screen)
{
    // This is the overload that works on the bare index. It runs before the window is looked up,
    // so the cycle keeps its pace while the window is missing.
    const char* text = advanceLoadingDots(screen.mDotIndex);
    if (Gui::Window* label = findLoadingScreenWindow(screen, GameEntryLoadingScreen::kLabelWindow))
        label->setText(text);
}

void showNextProTip(GameEntryLoadingScreen& screen)
{
    // Drawn before the window is looked up, so a tip is used up even when there is nowhere to show
    // it.
    const char* tip = getTipBag().draw();
    if (Gui::Window* window = findLoadingScreenWindow(screen, GameEntryLoadingScreen::kTipWindow))
        window->setText(tip);
}

namespace {

Game::ActivateableComponent* activateableOf(const Plinth::PEntity* entity)
{
    return entity ? Game::findComponent<Game::ActivateableComponent>(*entity) : nullptr;
}

} // namespace

void SplashScreen::initialise()
{
    Game::SimulationComponent* owner = getOwner();
    if (!owner)
        return;
    if (Game::ActivateableComponent* activateable = activateableOf(owner->getEntity()))
        activateable->activate();
    if (Gui::Layout* layout = findLogicLayout(*this, kLayoutName))
        layout->setAlwaysOnTop(true);
    // Set before the tick is connected, since onStartStep() does nothing in any other state.
    mStartState = 1;
    owner->connectEveryTick(&SplashScreen::onStartStep, this);
    if (Application::Application* application = Application::getApplication())
        mLevelLoadedConnection =
            application->getGameWorld().getLevelLoadedSource().connect(&SplashScreen::onLevelLoaded, this);
}

void SplashScreen::onStartStep(float)
{
    Game::SimulationComponent* owner = getOwner();
    if (mStartState != 1 || !owner)
        return;
    // Leaving state 1 and disconnecting both keep this step from running twice, which would start
    // a second minimum-time timer and a second load tick.
    mStartState = 2;
    owner->disconnectTick(&SplashScreen::onStartStep, this);
    // The minimum time counts from this first tick, not from initialise().
    owner->connectOnce(kMinimumTime_s, &SplashScreen::onReady, this, false);
    owner->connectEveryTick(&SplashScreen::onLoadStep, this);
    if (MusicFade* music = getMatchMusic())
        music->request(kMusicKind, kMusicFade_s);
}

void SplashScreen::onReady(float) { mReady = true; }

// Only noted here; onLoadStep() acts on it at its next tick. A later failed load takes the flag
// back, but not mLoaded once that is set.
void SplashScreen::onLevelLoaded(bool loaded) { mLevelUp = loaded; }

void SplashScreen::onLoadStep(float)
{
    // Runs once, as mLoaded is set below and not cleared again. If the level is up after 4 s, the
    // save data is asked for then and the intro waits for the 10 s; if it is up after 13 s, both
    // happen in the same step.
    if (!mLoaded && mLevelUp) {
        if (auto* harvo = dynamic_cast<Application::Harvo*>(Application::getApplication())) {
            harvo->enableSaveDataLoading();
            harvo->requestSaveDataLoad(kSaveDataTag);
        }
        // Means that the request stage has passed, not that the data has arrived. It is set even
        // when the application is not a Harvo, so the intro is not held up by that.
        mLoaded = true;
    }
    if (!mLoaded || !mReady)
        return;
    // Disconnected before the hand-over, because both flags stay true and each further tick would
    // open the intro again.
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&SplashScreen::onLoadStep, this);
    openIntroScreen();
}

void SplashScreen::openIntroScreen()
{
    // Either component may turn out null, when an owner, an entity or the intro's logic is
    // missing.
    Game::ActivateableComponent* splash = activateableOf(getOwner() ? getOwner()->getEntity() : nullptr);
    Game::ActivateableComponent* intro = nullptr;
    if (Game::SimulationLogic* logic = Application::findLogicOfEntityName("IntroScreen"))
        intro = activateableOf(logic->getOwner() ? logic->getOwner()->getEntity() : nullptr);
    if (BlackScreenTransition* fade = findBlackScreenTransition()) {
        // The fade takes over both screens, so the direct switch below must not run as well.
        fade->fadeBetween(splash, intro, kIntroFade_s);
        return;
    }
    // Each side is checked by itself, so a missing intro still lets the splash go.
    if (splash)
        splash->deactivate();
    if (intro)
        intro->activate();
}

void SplashScreen::deactivate()
{
    // LoadingScreenFlow asks the world whether the splash is done before it releases a screen that
    // waits for it, so this report belongs to closing the splash, however that came about.
    if (Application::Application* application = Application::getApplication())
        application->getGameWorld().onSplashScreenDone();
}

} // namespace Vornak::dov
