// The assign screen's preview of a full player grid, as each cursor move asks for it: eighteen
// players with seven filled slots each, every one of their nine skill numbers with a modifier
// assigned over one of his ranks; against the same arithmetic in a plain loop over flat arrays.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/testsupport/PBenchmark.h"
#include "game/season/advancement/SkillPreview.h"
#include "game/season/teams/Lineup.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t kRows = 18;
constexpr uint32_t kSlots = 7;
constexpr uint32_t kCursorMoves = 2000;
// The aim is only printed: a median above it reports "missed", yet the exit code stays 0 as long
// as both loops give the same numbers.
constexpr double kAimRatio = 1.5;

// Effects run from -0.02 to 0.08 in whole hundredths, and game skills from 0.30 to 0.62. The slots
// point into this object's own mRanks, so a copied Grid would keep pointers into the one it was
// copied from.
struct Grid {
    Grid()
    {
        for (uint32_t r = 0; r < kRanks; ++r)
            for (uint32_t i = 0; i < kSkillCount; ++i)
                mRanks[r].mEffects[i] = 0.01f * float((r * 7 + i * 3) % 11) - 0.02f;
        for (uint32_t row = 0; row < kRows; ++row) {
            SkillState& player = mPlayers[row];
            for (uint32_t i = 0; i < kSkillCount; ++i)
                player.mGameSkills[i] = 0.3f + 0.02f * float((row + i) % 17);
            player.mLoadout.slots().resize(kSlots);
            for (uint32_t s = 0; s < kSlots; ++s) {
                ModifierEffect& effect = player.mLoadout.slots()[s].mEffect;
                // Seven consecutive ranks out of twelve, so no player holds a rank twice: row 10
                // takes ranks 10, 11, 0, 1, 2, 3 and 4.
                effect.mRank = &mRanks[(row + s) % kRanks];
                // Puts the rank's effects in play. FlatGrid copies the slot's mEffects, so this
                // has to happen before the flat copy is made.
                effect.refresh();
            }
        }
    }

    static constexpr uint32_t kRanks = 12;
    std::array<ModifierRank, kRanks> mRanks;
    std::array<SkillState, kRows> mPlayers;
};

// The flat copy the plain loop reads: game skills and the slots' effects per player.
struct FlatGrid {
    explicit FlatGrid(const Grid& grid)
    {
        for (uint32_t row = 0; row < kRows; ++row) {
            for (uint32_t i = 0; i < kSkillCount; ++i)
                mGame[row][i] = grid.mPlayers[row].mGameSkills[i];
            for (uint32_t s = 0; s < kSlots; ++s)
                mEffects[row][s] = grid.mPlayers[row].mLoadout.slots()[s].mEffect.mEffects;
        }
    }

    float mGame[kRows][kSkillCount];
    EffectSet mEffects[kRows][kSlots];
};

int32_t rounded(float value) { return int32_t(std::lround(value * 100.0f)); }

} // namespace

int main()
{
    const Grid grid;
    const FlatGrid flat(grid);
    int64_t checksum = 0;
    int64_t plainChecksum = 0;

    const auto throughPreview = [&] {
        for (uint32_t move = 0; move < kCursorMoves; ++move) {
            // Twelve modifiers against seven slots: 12 and 7 share no factor, so the 2000 moves
            // pass through all 84 pairs of modifier and replaced slot more than 23 times.
            const ModifierRank& modifier = grid.mRanks[move % Grid::kRanks];
            for (uint32_t row = 0; row < kRows; ++row) {
                const SkillState& player = grid.mPlayers[row];
                const SkillPreview cells =
                    previewModifier(player, modifier, player.mLoadout.slots()[move % kSlots].mEffect.mRank, false, false);
                // Number and colour both go into the sum, so a cell wrong in either one shows up
                // when the checksums are compared.
                for (const SkillPreviewCell& cell : cells)
                    checksum += cell.mShown + int32_t(previewColour(cell));
            }
        }
    };
    const auto plainLoop = [&] {
        for (uint32_t move = 0; move < kCursorMoves; ++move) {
            const EffectSet& modifier = grid.mRanks[move % Grid::kRanks].mEffects;
            for (uint32_t row = 0; row < kRows; ++row) {
                const EffectSet& replaced = flat.mEffects[row][move % kSlots];
                for (uint32_t i = 0; i < kSkillCount; ++i) {
                    float loadout = 0.0f;
                    for (uint32_t s = 0; s < kSlots; ++s)
                        loadout += flat.mEffects[row][s][i];
                    const int32_t now = rounded(flat.mGame[row][i] + loadout);
                    // Each side is rounded before the subtraction, which is not the same as
                    // rounding the difference: 0.014 over 0.006 gives 1 - 1 = 0, while the
                    // difference 0.008 would round to 1.
                    const int32_t change = rounded(modifier[i]) - rounded(replaced[i]);
                    const int32_t shown = std::clamp(change + now, 0, 100);
                    // The 1, 2 and 0 stand for the colour values the other loop adds: a gain of a
                    // whole point, a loss, no change.
                    plainChecksum += shown + (change >= 1 ? 1 : change < 0 ? 2 : 0);
                }
            }
        }
    };

    PBench::printTitle("The assign screen's preview of a full player grid, per cursor move");
    const double median = PBench::printFiveRuns("grid previews", "plain loop", PBench::PRatio::MultipleOfTime, [&] {
        // Both loops are timed with the same number of repeats, since each pass adds to its
        // checksum and unequal passes would make the sums differ.
        return PBench::PTimedPair{PBench::bestOf(3, throughPreview) / kCursorMoves,
                                  PBench::bestOf(3, plainLoop) / kCursorMoves};
    });
    const bool same = checksum == plainChecksum;
    std::printf("%u rows x %u skills x %u slots per move; the same numbers: %s; median %.2fx, aim at most %.1fx: %s\n",
                kRows, kSkillCount, kSlots, same ? "yes" : "no", median, kAimRatio,
                median <= kAimRatio ? "met" : "missed");
    return same ? 0 : 1;
}
