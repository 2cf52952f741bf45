#pragma once
// The logics of the screens that cover level loads: the game-entry loading screen, whose
// "LoadingScreen" layout shows a "LOADING" label with growing dots and a rotating pro tip, and the
// splash screen, which tells the world when it goes.
#include <cstdint>

#include "game/SimulationLogic.h"

namespace Vornak::dov {

class GameEntryLoadingScreen : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(GameEntryLoadingScreen);

    static constexpr const char* kLabelWindow = "LoadingScreen/MetalBG/BlueBar/Label";
    static constexpr const char* kTipWindow = "LoadingScreen/MetalBG/ProTipContainer/ProTipLabel1";
    static constexpr float kDotsPeriod_s = 0.3f;
    static constexpr float kTipPeriod_s = 6.0f;

    // The dots and the tips step on the world's clock while the screen is active.
    void initialise() override;
    // A tip shows from the start.
    void activate() override;

    // The index of the dot text shown last.
    int32_t mDotIndex = 0;

private:
    void onDotsTimer(float elapsed_s);
    void onTipTimer(float elapsed_s);
};

// The label's next dot text; a missing layout or window changes nothing but the index.
void advanceLoadingDots(GameEntryLoadingScreen& screen);
// A tip from the loading screen's bag into the tip window, when the layout and window exist.
void showNextProTip(GameEntryLoadingScreen& screen);

class SplashScreen : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SplashScreen);

    // The world learns that the splash screen is done.
    void deactivate() override;
};

} // namespace Vornak::dov
