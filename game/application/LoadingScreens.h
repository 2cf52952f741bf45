#pragma once
// The logics of the screens that cover level loads: the game-entry loading screen, whose
// "LoadingScreen" layout shows a "LOADING" label with growing dots and a rotating pro tip, where
// the player is going and who plays, and the splash screen, which tells the world when it goes.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/SimulationLogic.h"
#include "game/screens/shared/session/EgoControl.h"

namespace Vornak::dov {

class GameEntryLoadingScreen : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(GameEntryLoadingScreen);

    static constexpr const char* kLabelWindow = "LoadingScreen/MetalBG/BlueBar/Label";
    static constexpr const char* kTipWindow = "LoadingScreen/MetalBG/ProTipContainer/ProTipLabel1";
    static constexpr float kDotsPeriod_s = 0.3f;
    static constexpr float kTipPeriod_s = 6.0f;
    static constexpr const char* kLayoutName = "LoadingScreen";
    static constexpr const char* kPlayerLabelFormat = "LoadingScreen/MetalBG/PlayerContainer/PlayerContainer/Player%u";
    static constexpr const char* kStarPointLabel = "StarpointLabel";
    static constexpr const char* kGameTypeWindow = "LoadingScreen/MetalBG/PlayerContainer/GameTypeLabel";
    static constexpr uint32_t kPlayerLabels = 4;
    // The labels' discipline images stand smaller than the menus' selected ones.
    static constexpr const char* kLabelImageScale = "0.75";

    // The dots and the tips step on the world's clock while the screen is active; a front-end
    // level that comes up opens the screen its entry names (openFrontEndEntry). The screen says
    // where the load leads: back to the front end, or into the match of the match set-up.
    void initialise() override;
    // A tip shows from the start.
    void activate() override;

    // Entry kind 0, a match: its game type and its human players, with their star-point
    // multipliers when only one side is human; any other kind: only that kind's text.
    void showEntry(uint32_t entryKind);

    // The index of the dot text shown last.
    int32_t mDotIndex = 0;
    std::array<EgoControl, kPlayerLabels> mPlayerLabels;

private:
    void onDotsTimer(float elapsed_s);
    void onTipTimer(float elapsed_s);
    void onLevelLoaded(bool loaded);
    void showPlayers();

    Event::ConnectionHandle mLevelLoadedConnection;
    Event::ConnectionManager mConnections;
};

// The label's next dot text; a missing layout or window changes nothing but the index.
void advanceLoadingDots(GameEntryLoadingScreen& screen);
// A tip from the loading screen's bag into the tip window, when the layout and window exist.
void showNextProTip(GameEntryLoadingScreen& screen);

// The first screen, over the front end while it loads: its "SplashScreen" layout stays up at least
// 10 s; once the level is up the save database is asked for, and once both are done the intro
// screen takes over through a short fade through black.
class SplashScreen : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SplashScreen);

    static constexpr const char* kLayoutName = "SplashScreen";
    static constexpr float kMinimumTime_s = 10.0f;
    static constexpr float kIntroFade_s = 0.25f;
    static constexpr uint32_t kSaveDataTag = 0;
    static constexpr int32_t kMusicKind = 7;
    static constexpr float kMusicFade_s = 0.1f;

    // The screen on, its layout on top, and the start step on the next frame.
    void initialise() override;
    // The world learns that the splash screen is done.
    void deactivate() override;

    // The fade from the splash to the entity "IntroScreen"; without a fade the splash goes off
    // and the intro comes on at once.
    void openIntroScreen();

    bool isReady() const { return mReady; }
    bool isLoaded() const { return mLoaded; }

private:
    void onStartStep(float elapsed_s);
    void onReady(float elapsed_s);
    void onLoadStep(float elapsed_s);
    void onLevelLoaded(bool loaded);

    Event::ConnectionHandle mLevelLoadedConnection;
    bool mLevelUp = false;
    // 1 once initialised, 2 once the start step ran.
    int32_t mStartState = 0;
    bool mReady = false;
    bool mLoaded = false;
};

} // namespace Vornak::dov
