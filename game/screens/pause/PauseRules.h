#pragma once
// The pause menu's rules, apart from its windows: who may pause, which help story a held pause
// opens for the role the player holds, which buttons are enabled and where the focus goes.
#include <array>
#include <cstdint>
#include <span>

namespace Vornak::dov::pause {

inline constexpr uint32_t kButtonCount = 7;
enum Button : uint32_t { Resume = 0, Lineup = 1, Options = 2, Help = 3, Restart = 4, Quit = 5, ExitToWindows = 6 };
inline constexpr float kHoldForHelp_s = 1.0f;
inline constexpr uint32_t kNoStory = ~0u;

// A press counts from any user while nobody is seated (a game of two computer sides), else only
// from a seated one. Users are local users' words.
bool acceptsPress(uint32_t user, std::span<const uint32_t> seatedUsers);

// The controllers of the current play's roles; 0 for the computer.
struct PlayRoles {
    uint32_t mPitcher = 0;
    uint32_t mFielder = 0;
    uint32_t mBatter = 0;
    uint32_t mRunner = 0;
};
// The role summary for the first role the user holds, in the order pitching, fielding, batting,
// baserunning; kNoStory when he holds none.
uint32_t holdHelpStory(uint32_t user, const PlayRoles& roles);

// The line-up button: only with someone seated, and then between pitches or during a skippable
// cinematic.
bool isLineupEnabled(bool anyoneSeated, bool betweenPitches, bool cinematicRunning);

using DisabledButtons = std::array<bool, kButtonCount>;
// Up (-1) or down (+1) round the seven buttons, past the disabled ones.
uint32_t stepFocus(uint32_t focused, int32_t step, const DisabledButtons& disabled);

} // namespace Vornak::dov::pause
