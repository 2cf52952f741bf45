#pragma once
// The hand-over between a loading screen and the level it covers, which the loading screens' own
// logics and the screen transitions make once the menus exist: the screen counts as up as soon as
// its load was tried (it draws no GUI that could still be coming), and it goes once the level is up;
// a level with an intro screen keeps the splash screen up until the splash hands over to it.
#include "base/Connection.h"

namespace Vornak::Game {
class World;
}

namespace Vornak::Application {

class LoadingScreenFlow {
public:
    explicit LoadingScreenFlow(Game::World& world) : mWorld(world) {}

    // Follows the world's level events from now on.
    void connect();
    // After each update of the world: a level waiting behind a tried loading screen starts loading,
    // and a loaded level's screen goes once its hold has passed, or once the splash screen is done.
    void update(float timeStep_s);
    // For tests that look at a loading screen: a loaded level keeps its screen up that much longer.
    void setReleaseHold(float hold_s) { mReleaseHold_s = hold_s; }

private:
    void onLevelLoaded(bool loaded);

    Game::World& mWorld;
    Event::ConnectionHandle mLevelLoadedConnection;
    float mReleaseHold_s = 0.0f;
    bool mReleaseDue = false;
    bool mWaitingForSplash = false;
    // Simulated time left before a loaded level's screen goes.
    float mHeldFor_s = 0.0f;
};

} // namespace Vornak::Application
