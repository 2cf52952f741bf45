#include "game/application/LoadingScreens.h"

#include "application/Application.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/application/LoadingScreenTips.h"
#include "game/application/ScreenWindows.h"
#include "game/gui/Window.h"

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

void SplashScreen::deactivate()
{
    if (Application::Application* application = Application::getApplication())
        application->getGameWorld().onSplashScreenDone();
}

} // namespace Vornak::dov
