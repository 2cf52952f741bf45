#include "game/match/GameStateDefense.h"

#include <algorithm>

#include "game/match/GameStateRoot.h"

namespace Vornak::dov {

GameStateDefense::GameStateDefense(GameStateRoot& root) : mRoot(root)
{
    clearEarliestTimes();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateDefense::onPlayStarting, this);
    component.subscribe(&GameStateDefense::onPlayEnding, this);
    component.subscribe(&GameStateDefense::followOn<PlayAfterPitch>, this);
    component.subscribe(&GameStateDefense::followOn<HitPredictionAvailable>, this);
}

void GameStateDefense::clearEarliestTimes() { mEarliestArrival_s.fill(kUnsetBaseTime_s); }

void GameStateDefense::refreshEarliestTimes()
{
    clearEarliestTimes();
    for (uint32_t position = 1; position < kFielderCount; ++position) {
        for (uint32_t base = 0; base < kBaseCount; ++base)
            mEarliestArrival_s[base] = std::min(mEarliestArrival_s[base], mFielders[position].mBases[base].mTime_s);
    }
}

void GameStateDefense::onFrame(float)
{
    refreshEarliestTimes();
    // The fielding code's deflection check joins here once the fielders exist.
}

void GameStateDefense::onPlayStarting(PlayStarting) { clearEarliestTimes(); }

void GameStateDefense::onPlayEnding(PlayEnding)
{
    clearEarliestTimes();
    mRoot.getComponent().disconnectTick(&GameStateDefense::onFrame, this);
}

template <typename E>
void GameStateDefense::followOn(E)
{
    // Both can come in one play; one callback is enough.
    mRoot.getComponent().disconnectTick(&GameStateDefense::onFrame, this);
    mRoot.getComponent().connectEveryTick(&GameStateDefense::onFrame, this);
}

} // namespace Vornak::dov
