#pragma once
// The one shared picture of the runners on the field: a line per runner, from the runner nearest
// home (line 0, the batter-runner once he runs) to the lead runner. Each runner rewrites his own
// line every frame; the other runners, the fielders, the controls, the HUD and the statistics
// read it. Runners cannot pass each other (a passing runner is out), so the order set by adding
// new runners at line 0 is never re-sorted.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "events/PlayerKey.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

class BaseballPlayerSim;
class GameStateRoot;

// Where a runner is running: a progress target 1..4 (10 for none), the run's speed factor and how
// he arrives (0 easing off, 1 stopping, 2 at a jog).
struct RunIntention {
    static constexpr int32_t kNoTarget = 10;

    bool isEmpty() const;
    bool operator==(const RunIntention&) const = default;

    int32_t target = kNoTarget;
    float speed = -1.0f;
    int32_t mode = 1;
};

struct RunnerRecord {
    BaseballPlayerSim* player = nullptr;
    // The runner's key, for the match code that cannot look into the player.
    PlayerKey key;
    float progress = 0.0f;
    BaseId startBase = BaseId::None;
    // Not past his base.
    bool onBase = false;
    BaseId base = BaseId::None;
    float arrivalTime = -1.0f;
    Vectormath::Scalar::Aos::Vector2 position{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 velocity{0.0f, 0.0f};
    bool sliding = false;
    // Where his lead foot or hand reaches while he slides; a tag there counts.
    std::optional<Vectormath::Scalar::Aos::Vector2> reachPoint;
    std::array<float, 4> timeToBase{};
    BaseId retouchBase = BaseId::None;
    RunIntention intention;
    // The match ruled him out at a base: he takes no further base.
    bool outRuled = false;
    // He stands: the play may end once every runner does.
    bool idle = false;
};

class RunnerTable {
public:
    static constexpr uint32_t kInitialCapacity = 8;

    explicit RunnerTable(GameStateRoot& root);
    RunnerTable(const RunnerTable&) = delete;
    RunnerTable& operator=(const RunnerTable&) = delete;

    // A default line for the runner at line 0; the runner count and BaserunnerAdded follow.
    void add(const PlayerKey& key, BaseballPlayerSim* player);
    // The runner's line goes; the count and BaserunnerRemoved follow. Nothing for a player
    // without a line.
    void remove(const PlayerKey& key, BaseballPlayerSim* player);
    void insertAt(uint32_t index, const RunnerRecord& record);
    void removeAt(uint32_t index, RunnerRecord& out);

    uint32_t getCount() const { return uint32_t(mLines.size()); }
    const RunnerRecord& operator[](uint32_t index) const { return mLines[index]; }
    RunnerRecord& operator[](uint32_t index) { return mLines[index]; }
    // The line of `player`, or null.
    RunnerRecord* find(const BaseballPlayerSim* player);
    const RunnerRecord* find(const BaseballPlayerSim* player) const;
    // The line index of `player`, or the count when he has none.
    uint32_t indexOf(const BaseballPlayerSim* player) const;

    // He started the play on a base the runners behind him force him from.
    bool isForced(const BaseballPlayerSim* player) const;
    // Some other runner is heading for the base at progress n + 1.
    bool someoneElseHeading(const BaseballPlayerSim* player, int32_t n) const;
    // The runner forced to `base` who has not reached it, or null: the batter-runner for first,
    // else the runner who started the play on the base below it, while the chain behind him from
    // the batter-runner is whole (an out of a runner behind him lifts the force). Whatever the
    // lines' order.
    BaseballPlayerSim* runnerForcedTo(BaseId base) const;
    // The runner a play at `base` goes after: the one forced there, else the first who must
    // retouch it; null for none.
    BaseballPlayerSim* runnerHeadedFor(BaseId base) const;
    // How many runners still owe their forced base.
    uint32_t countUnadvanced() const;
    bool allOnBase() const;
    // The lead-most runner heading for the base after his own.
    BaseballPlayerSim* advancingRunner() const;
    BaseballPlayerSim* leadRunner() const;

    // First, second and third: whether some runner holds that base.
    std::array<bool, 3> getOccupiedBases() const;
    // Whether some runner holds a base other than the one he started the play from.
    bool hasRunnerChangedBase() const;
    // Raises the situation's runners-going byte when some runner has broken for a base, and its
    // unforced-runner-going byte when one of them is not forced. Never clears either.
    void markRunnersGoing() const;

    // Steal attempts this half-inning.
    uint32_t mStealAttempts = 0;

private:
    void storeCount() const;
    // The first line of a runner who started the play on `base` (None: the batter-runner).
    const RunnerRecord* startedOn(BaseId base) const;

    GameStateRoot& mRoot;
    std::vector<RunnerRecord> mLines;
};

} // namespace Vornak::dov
