#pragma once
// The portraits of one team's line-up drawn into one atlas, one player per step: the atlas is
// cleared, then each player in line-up order is dressed on the shared character, posed, and drawn
// into the tile of his index. A step sees the loaded player drawn into the tile at the rendered
// count before the count rises, so n players take 2n + 1 steps once the line-up is there. A task
// destroyed while a player is being dressed finishes that dressing first.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/portraits/MugShotKey.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

class PortraitStudio;

class MugShotRenderTask {
public:
    enum class State : int32_t { NotReady = 0, ClearAtlas = 1, Posed = 2, Loading = 3, Loaded = 4 };
    enum class StepResult : int32_t { Finished = 0, PlayerDone = 1, Nothing = 2 };

    // The players are the line-up's entries, at most the atlas' tiles; the task waits for
    // onLineupLoaded.
    MugShotRenderTask(const MugShotKey& key, uint32_t atlas, std::vector<LineupEntry> players, PortraitStudio& studio);
    // A task whose line-up is still to be read: it waits for the read's source. A read that fails
    // (or cannot start) leaves it with nobody to draw, so it only clears its atlas and the queue
    // goes on.
    void waitForLineup(Event::ImmediateSource<const Lineup*>* read);
    ~MugShotRenderTask();
    MugShotRenderTask(const MugShotRenderTask&) = delete;
    MugShotRenderTask& operator=(const MugShotRenderTask&) = delete;

    void onLineupLoaded();
    // Once per simulation step while the task heads the queue.
    StepResult step();

    const MugShotKey& getKey() const { return mKey; }
    uint32_t getAtlas() const { return mAtlas; }
    State getState() const { return mState; }
    uint32_t getRenderedCount() const { return mRenderedCount; }
    uint32_t getPose() const { return mPose; }
    const std::vector<LineupEntry>& getPlayers() const { return mPlayers; }

private:
    void loadNextPlayer();
    void onPlayerLoaded(bool);
    void onLineupRead(const Lineup* lineup);

    MugShotKey mKey;
    uint32_t mAtlas;
    std::vector<LineupEntry> mPlayers;
    PortraitStudio& mStudio;
    State mState = State::NotReady;
    bool mReady = false;
    uint32_t mRenderedCount = 0;
    uint32_t mPose = 0;
    Event::ConnectionHandle mPlayerLoad;
    Event::ConnectionHandle mLineupRead;
};

} // namespace Vornak::dov
