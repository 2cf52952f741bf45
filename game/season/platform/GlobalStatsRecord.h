#pragma once
// The user's global statistics record, kept in title user storage as 688 little-endian bytes:
// version 2, then six blocks (star points, wins, hits, home runs, strikeouts, great catches), each
// a 64-bit total, the running mean of the ego it was earned at and the distribution over the
// twelve team logos; then a 32-bit running total. Another program may have written the bytes:
// a value that is not finite reads as 0, a mean is clamped to 0..99, a negative total reads as 0,
// and totals and scores saturate instead of overflowing.
#include <array>
#include <cstdint>
#include <span>

namespace Vornak::dov {

struct GlobalStatsBlock {
    int64_t mTotal = 0;
    double mMeanEgo = 0.0;
    // Slot = logo number - 1.
    std::array<double, 12> mTeams{};

    // The first slot holding the largest share, plus 1.
    uint32_t mostUsedTeam() const;
    // The leaderboard score: block 0 posts its total; the others total x (pow(mean / 99, 1.65) x 100
    // + 1, clamped to 1..100), in 32-bit floats, truncated.
    int64_t score(uint32_t block) const;
};

struct GlobalStatsRecord {
    static constexpr uint32_t kSize = 688;
    static constexpr uint32_t kMinimumSize = 4;
    static constexpr int32_t kVersion = 2;
    static constexpr uint32_t kBlockCount = 6;
    enum Block : uint32_t { kStarPoints, kWins, kHits, kHomeRuns, kStrikeouts, kGreatCatches };

    int32_t mVersion = kVersion;
    std::array<GlobalStatsBlock, kBlockCount> mBlocks{};
    int32_t mRunningTotal = 0;

    std::array<uint8_t, kSize> encode() const;
    // A block of 4 to 688 bytes copied over a fresh record; false (the record left fresh) otherwise.
    bool decode(std::span<const uint8_t> bytes);
    // Each block weighs the game by its share of the new total (at most all of it).
    void merge(const GlobalStatsRecord& contribution);

    // A game's contribution: each block's value as its total, the game's ego as its mean and the
    // whole weight on the team's logo (1 to 12).
    static GlobalStatsRecord contribution(const std::array<int64_t, kBlockCount>& values, uint32_t ego, uint32_t logo);
};

} // namespace Vornak::dov
