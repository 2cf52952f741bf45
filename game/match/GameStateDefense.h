#pragma once
// The fielders' times to each base and, per base, the earliest of them: refreshed every frame from
// the play after a pitch or from a batted ball's prediction until the play ends.
#include <array>
#include <cstdint>

#include "events/GameEvents.h"

namespace Vornak::dov {

class GameStateRoot;

constexpr float kUnsetBaseTime_s = 999.0f;
constexpr uint32_t kBaseCount = 4;

struct FielderBaseTime {
    uint32_t mSet = 1;
    float mTime_s = kUnsetBaseTime_s;
    uint32_t mWords[2] = {};
};

struct FielderEntry {
    std::array<FielderBaseTime, kBaseCount> mBases;
};

class GameStateDefense {
public:
    // Entries 1 to 9 by defensive position; entry 0 is not read.
    static constexpr uint32_t kFielderCount = 10;

    explicit GameStateDefense(GameStateRoot& root);
    GameStateDefense(const GameStateDefense&) = delete;
    GameStateDefense& operator=(const GameStateDefense&) = delete;

    // Every base's earliest time back to unset, then the fielders' smaller times.
    void refreshEarliestTimes();

    std::array<FielderEntry, kFielderCount> mFielders;
    std::array<float, kBaseCount> mEarliestArrival_s;

private:
    void clearEarliestTimes();
    void onFrame(float timeStep_s);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    // From the play after a pitch, or a batted ball's prediction, the times follow every frame.
    template <typename E>
    void followOn(E event);

    GameStateRoot& mRoot;
};

} // namespace Vornak::dov
