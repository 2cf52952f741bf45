#include "game/application/LoadingScreenFlow.h"

#include "game/world/World.h"

namespace Vornak::Application {

namespace {

bool isEmpty(const char* text) { return !text || !*text; }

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
    if (!mReleaseDue)
        return;
    mHeldFor_s -= timeStep_s;
    if (mHeldFor_s <= 0.0f) {
        mReleaseDue = false;
        mWorld.requestLoadingScreenRelease();
    }
}

void LoadingScreenFlow::onLevelLoaded(bool loaded)
{
    if (!loaded)
        return;
    if (mReleaseHold_s > 0.0f) {
        mReleaseDue = true;
        mHeldFor_s = mReleaseHold_s;
        return;
    }
    mWorld.requestLoadingScreenRelease();
}

} // namespace Vornak::Application
