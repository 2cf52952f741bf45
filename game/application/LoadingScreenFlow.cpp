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

void LoadingScreenFlow::update()
{
    if (!isEmpty(mWorld.getPendingLevel()) && isEmpty(mWorld.getPendingLoadingScreen()) &&
        !mWorld.isLoadingScreenReady())
        mWorld.onLoadingScreenReady();
}

void LoadingScreenFlow::onLevelLoaded(bool loaded)
{
    if (loaded)
        mWorld.requestLoadingScreenRelease();
}

} // namespace Vornak::Application
