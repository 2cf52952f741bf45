#pragma once
// Where the line-up screen's three cursors stand and what the lower list holds: the selected
// batting slot, the swap target, the bench row and whether the list is the bullpen, for one of
// the four modes. Slots run 1-9 round the order; the bench cursor walks the whole list, and
// the five rows on screen show the part of it that holds the cursor.
#include <cstdint>

#include "game/match/state/Roster.h"

namespace Vornak::dov {

class Lineup;
struct LineupEntry;

// 0 before the match; 1 and 2 in game while the side bats / fields; 3 a pitcher must come in.
enum class LineupMode : int32_t { PreGame = 0, Batting = 1, Fielding = 2, PitchingChange = 3 };

inline bool isInGame(LineupMode mode) { return mode != LineupMode::PreGame; }

// The stat panel's attribute bits.
namespace attributes {
constexpr uint32_t kMojo = 1, kPower = 2, kContact = 4, kSpeed = 8, kFielding = 16, kArm = 32, kVelocity = 64,
                   kJunk = 128, kAccuracy = 256, kStress = 512;
constexpr uint32_t kBatter = kMojo | kPower | kContact | kSpeed | kFielding | kArm;
constexpr uint32_t kPitcher = kMojo | kPower | kContact | kVelocity | kJunk | kAccuracy;
} // namespace attributes

// A pitcher's bars, except while his side bats; the stress line in game.
uint32_t attributeMask(const LineupEntry& entry, LineupMode mode);

class LineupSelection {
public:
    static constexpr uint32_t kBenchRows = 5;

    // The slot selected (wrapped), the swap target the next one, the bench cursor at the top.
    void reset(LineupMode mode, int32_t slot, bool bullpenShown);

    // The slot moves round the order; a step of a batter (delta not 0) picks the list for him:
    // the bullpen for a pitcher, except while the side bats.
    void moveLineupCursor(Lineup& lineup, int32_t delta);
    // The target moves by delta, then by single steps of its sign until it rests neither on the
    // selected slot nor, when asked, on the batter who plays pitcher.
    void moveSwapCursor(Lineup& lineup, int32_t delta, bool skipPitchers);
    // Round the list of that length; false, nothing moved, for an empty list.
    bool moveBenchCursor(int32_t delta, uint32_t count);
    // The cursor onto the shown row, when the row holds a player.
    bool pointBenchRow(uint32_t row, uint32_t count);

    // Only while the side bats, for the batter who plays pitcher.
    bool canToggleBenchList(Lineup& lineup) const;
    // A change of list puts the bench cursor back at its top.
    void setBullpenShown(bool shown);

    // The lower list: the available pitchers or position players.
    const Roster::EntryList& lowerList(Roster& roster) const;

    LineupMode getMode() const { return mMode; }
    int32_t getSelectedSlot() const { return mSelectedSlot; }
    int32_t getSwapSlot() const { return mSwapSlot; }
    uint32_t getBenchCursor() const { return mBenchCursor; }
    // The list index the first shown bench row holds.
    uint32_t getBenchTop() const { return mBenchTop; }
    bool isBullpenShown() const { return mBullpenShown; }

private:
    void followBenchCursor();

    LineupMode mMode = LineupMode::PreGame;
    int32_t mSelectedSlot = 1;
    int32_t mSwapSlot = 2;
    uint32_t mBenchCursor = 0;
    uint32_t mBenchTop = 0;
    bool mBullpenShown = false;
};

} // namespace Vornak::dov
