/*
 * Lets a waiting level start once its loading screen has been tried, and decides when the screen
 * over a loaded level goes. A successful load takes one of three ways: wait for the splash screen,
 * count down the release hold, or release at once. The first two are only noted in members and
 * finished by later calls of update().
 */
#include "game/application/LoadingScreenFlow.h"

#include "application/ApplicationAccess.h"
#include "game/world/World.h"

namespace Vornak::Application {

namespace {

bool isEmpty(const char* text) { return !text || !*text; }

// The splash screen's entity, and the one it hands over to.
constexpr const char* kSplashScreenEntity = "SplashScreen";
constexpr const char* kIntroScreenEntity = "IntroScreen";

} // namespace

void LoadingScreenFlow::connect()
{
    mLevelLoadedConnection = mWorld.getLevelLoadedSource().connect(&LoadingScreenFlow::onLevelLoaded, this);
}

void LoadingScreenFlow::update(float timeStep_s)
{
    if (!isEmpty(mWorld.getPendingLevel()) && isEmpty(mWorld.getPendingLoadingScreen()) &&
        !mWorld.isLoadingScreenReady())
        mWorld.onLoadingScreenReady();
    if (mWaitingForSplash && mWorld.isSplashScreenDone()) {
        mWaitingForSplash = false;
        mWorld.requestLoadingScreenRelease();
    }
    if (!mReleaseDue)
        return;
    mHeldFor_s -= timeStep_s;
    // With a hold of 0.5 s and steps of 0.2 s the remainder runs 0.3, 0.1, -0.1, so the third
    // update releases.
    if (mHeldFor_s <= 0.0f) {
        mReleaseDue = false;
        mWorld.requestLoadingScreenRelease();
    }
}

void LoadingScreenFlow::onLevelLoaded(bool loaded)
{
    if (!loaded)
        return;
    // Tested before the hold, so a level that waits for its splash screen skips the hold.
    if (!mWorld.isSplashScreenDone() && Application::findLogicOfEntityName(kSplashScreenEntity) &&
        Application::findLogicOfEntityName(kIntroScreenEntity)) {
        mWaitingForSplash = true;
        return;
    }
    if (mReleaseHold_s > 0.0f) {
        mReleaseDue = true;
        mHeldFor_s = mReleaseHold_s;
        return;
    }
    mWorld.requestLoadingScreenRelease();
}

} // namespace Vornak::Application
