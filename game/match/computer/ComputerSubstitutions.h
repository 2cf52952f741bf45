#pragma once
// The computer managers' own substitutions before a play: a pinch hitter for the batter, a pinch
// runner for a baserunner, a pitching change. Each is one weighted draw (from the global random
// state) that grows with the game's pressure, its lateness and what the substitute adds; a decision
// to change posts AISubstitution at the root, and the controller of the side named carries it out.
// Each answers whether it posted; a missing input (play not started, no candidate, no pitcher)
// ends it quietly with false.
#include <cstdint>
#include <span>

#include "events/GameEvents.h"

namespace Vornak::dov {

class GameStateRoot;
class GameStateTeams;
struct GameStateTeamRecord;

// The side number events use: 0 home, 1 away.
int32_t sideOf(const GameStateTeamRecord& record);

// The batting side's best bench hitter by power plus contact. A pitcher at bat is never replaced.
bool decidePinchHitter(GameStateRoot& root);
// For each runner, the batting side's fastest bench player when he is at least 0.2 faster; more
// likely when that runner's run ties or wins the game. `runners` are the runners' roster entries in
// the runner table's order, from the batter-runner's end to the lead runner (null ones are passed
// over): the caller maps the table's players to their entries.
bool decidePinchRunner(GameStateRoot& root, std::span<LineupEntry* const> runners);
// The same for the runners of the root's runner table, each found in the batting side's line-up by
// the key of his line.
bool decidePinchRunner(GameStateRoot& root);
// The fielding side's pitcher, tired, or out of form under pressure, gives way: to the closer when
// the pressure is high, otherwise to a random reliever, closer or starter, in that preference.
bool decidePitchingChange(GameStateRoot& root);

// A controller's part: when the event names `controllerSide`, the incoming bench player takes the
// outgoing player's place in that side's line-up as a substitute. False (nothing changed) for
// another side, or players not on that line-up or not exchangeable.
bool carryOutSubstitution(GameStateTeams& teams, int32_t controllerSide, const AISubstitution& event);

} // namespace Vornak::dov
