#include "game/application/LoadingScreens.h"

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/application/Harvo.h"
#include "game/application/LoadingScreenTips.h"
#include "game/application/ScreenWindows.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchHost.h"
#include "game/menus/BlackScreenTransition.h"
#include "game/presentation/MusicFade.h"
#include "game/screens/frontend/FrontEndEntry.h"
#include "game/screens/frontend/MainMenu.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGameEntryLoadingScreenClass,
                        Plinth::PCompiledClassDescriptor<GameEntryLoadingScreen, Game::SimulationLogic>(
                            "GameEntryLoadingScreen"));
PLINTH_CLASS_DESCRIPTOR(sSplashScreenClass,
                        Plinth::PCompiledClassDescriptor<SplashScreen, Game::SimulationLogic>("SplashScreen"));

void GameEntryLoadingScreen::initialise()
{
    Game::SimulationComponent* owner = getOwner();
    if (!owner)
        return;
    owner->connectRepeating(kDotsPeriod_s, &GameEntryLoadingScreen::onDotsTimer, this, true);
    owner->connectRepeating(kTipPeriod_s, &GameEntryLoadingScreen::onTipTimer, this, true);
    if (Application::Application* application = Application::getApplication())
        mLevelLoadedConnection =
            application->getGameWorld().getLevelLoadedSource().connect(&GameEntryLoadingScreen::onLevelLoaded, this);
}

void GameEntryLoadingScreen::onLevelLoaded(bool loaded)
{
    if (loaded && Application::findLogicByEntityName<MainMenu>(MainMenu::kEntityName))
        openFrontEndEntry(getMatchSetup().mFrontEndReturn);
}

void GameEntryLoadingScreen::activate() { showNextProTip(*this); }

void GameEntryLoadingScreen::onDotsTimer(float) { advanceLoadingDots(*this); }

void GameEntryLoadingScreen::onTipTimer(float) { showNextProTip(*this); }

void advanceLoadingDots(GameEntryLoadingScreen& screen)
{
    const char* text = advanceLoadingDots(screen.mDotIndex);
    if (Gui::Window* label = findLoadingScreenWindow(screen, GameEntryLoadingScreen::kLabelWindow))
        label->setText(text);
}

void showNextProTip(GameEntryLoadingScreen& screen)
{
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
    mStartState = 2;
    owner->disconnectTick(&SplashScreen::onStartStep, this);
    owner->connectOnce(kMinimumTime_s, &SplashScreen::onReady, this, false);
    owner->connectEveryTick(&SplashScreen::onLoadStep, this);
    if (MusicFade* music = getMatchMusic())
        music->request(kMusicKind, kMusicFade_s);
}

void SplashScreen::onReady(float) { mReady = true; }

void SplashScreen::onLevelLoaded(bool loaded) { mLevelUp = loaded; }

void SplashScreen::onLoadStep(float)
{
    if (!mLoaded && mLevelUp) {
        if (auto* harvo = dynamic_cast<Application::Harvo*>(Application::getApplication())) {
            harvo->enableSaveDataLoading();
            harvo->requestSaveDataLoad(kSaveDataTag);
        }
        mLoaded = true;
    }
    if (!mLoaded || !mReady)
        return;
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&SplashScreen::onLoadStep, this);
    openIntroScreen();
}

void SplashScreen::openIntroScreen()
{
    Game::ActivateableComponent* splash = activateableOf(getOwner() ? getOwner()->getEntity() : nullptr);
    Game::ActivateableComponent* intro = nullptr;
    if (Game::SimulationLogic* logic = Application::findLogicOfEntityName("IntroScreen"))
        intro = activateableOf(logic->getOwner() ? logic->getOwner()->getEntity() : nullptr);
    if (BlackScreenTransition* fade = findBlackScreenTransition()) {
        fade->fadeBetween(splash, intro, kIntroFade_s);
        return;
    }
    if (splash)
        splash->deactivate();
    if (intro)
        intro->activate();
}

void SplashScreen::deactivate()
{
    if (Application::Application* application = Application::getApplication())
        application->getGameWorld().onSplashScreenDone();
}

} // namespace Vornak::dov
