/*
 * Converts the statistics record to and from its fixed byte layout, folds one game into it and
 * derives the figures to post from it. A stored record is decoded, merged with what contribution()
 * builds and encoded again. Decoding lays the source over the bytes of a fresh record, so encode()
 * also supplies the defaults for whatever the source lacks.
 */
#include "game/season/platform/GlobalStatsRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vornak::dov {

namespace {

// Blocks follow each other without a gap: 8 bytes of total, 8 of mean and 12 x 8 of team shares
// make 112, and 8 + 6 x 112 = 680 is where the running total starts. Bytes 4 to 7 and 684 to 687
// belong to no field and are written as 0.
constexpr uint32_t kBlocksOffset = 8;
constexpr uint32_t kBlockSize = 112;
constexpr uint32_t kRunningTotalOffset = 680;
constexpr double kMaxEgo = 99.0;
constexpr int64_t kMaxTotal = std::numeric_limits<int64_t>::max();

template <typename T>
void put(std::array<uint8_t, GlobalStatsRecord::kSize>& bytes, uint32_t offset, T value)
{
    // The bytes keep the machine's own order, so the layout is little-endian on a little-endian
    // processor.
    const auto raw = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    std::copy(raw.begin(), raw.end(), bytes.begin() + offset);
}

template <typename T>
T take(const std::array<uint8_t, GlobalStatsRecord::kSize>& bytes, uint32_t offset)
{
    std::array<uint8_t, sizeof(T)> raw;
    std::copy_n(bytes.begin() + offset, sizeof(T), raw.begin());
    return std::bit_cast<T>(raw);
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// A sum overflows only when both addends have the same sign, so the sign of b alone picks the
// limit.
int64_t saturatingSum(int64_t a, int64_t b)
{
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? kMaxTotal : std::numeric_limits<int64_t>::min()) : sum;
}

} // namespace

// Without any shares, as in a fresh block, this gives logo 1.
uint32_t GlobalStatsBlock::mostUsedTeam() const
{
    return uint32_t(std::max_element(mTeams.begin(), mTeams.end()) - mTeams.begin()) + 1;
}

int64_t GlobalStatsBlock::score(uint32_t block) const
{
    if (block == GlobalStatsRecord::kStarPoints)
        return mTotal;
    // A total of 10 at mean 49.5 has base 0.5 and a factor of about 32.86, so it scores 328; at
    // mean 99 the factor 101 is cut to 100 and the score is 1000.
    const float base = std::clamp(float(mMeanEgo / kMaxEgo), 0.0f, 1.0f);
    const float factor = std::clamp(std::pow(base, 1.65f) * 100.0f + 1.0f, 1.0f, 100.0f);
    const float score = float(mTotal) * factor;
    // The largest float below 2^63 converts; anything at or above saturates.
    return score >= 9.2233720368547758e18f ? kMaxTotal : int64_t(score);
}

std::array<uint8_t, GlobalStatsRecord::kSize> GlobalStatsRecord::encode() const
{
    std::array<uint8_t, kSize> bytes{};
    put(bytes, 0, mVersion);
    for (uint32_t k = 0; k < kBlockCount; ++k) {
        const uint32_t offset = kBlocksOffset + kBlockSize * k;
        put(bytes, offset, mBlocks[k].mTotal);
        put(bytes, offset + 8, mBlocks[k].mMeanEgo);
        for (uint32_t slot = 0; slot < mBlocks[k].mTeams.size(); ++slot)
            put(bytes, offset + 16 + 8 * slot, mBlocks[k].mTeams[slot]);
    }
    put(bytes, kRunningTotalOffset, mRunningTotal);
    return bytes;
}

bool GlobalStatsRecord::decode(std::span<const uint8_t> source)
{
    *this = GlobalStatsRecord();
    if (source.size() < kMinimumSize || source.size() > kSize)
        return false;
    // A source of 4 bytes replaces the version alone; the totals, means and shares then come out
    // as their defaults.
    std::array<uint8_t, kSize> bytes = encode();
    std::copy(source.begin(), source.end(), bytes.begin());
    mVersion = take<int32_t>(bytes, 0);
    for (uint32_t k = 0; k < kBlockCount; ++k) {
        const uint32_t offset = kBlocksOffset + kBlockSize * k;
        GlobalStatsBlock& block = mBlocks[k];
        block.mTotal = std::max<int64_t>(take<int64_t>(bytes, offset), 0);
        block.mMeanEgo = std::clamp(finiteOrZero(take<double>(bytes, offset + 8)), 0.0, kMaxEgo);
        for (uint32_t slot = 0; slot < block.mTeams.size(); ++slot)
            block.mTeams[slot] = finiteOrZero(take<double>(bytes, offset + 16 + 8 * slot));
    }
    mRunningTotal = std::max(take<int32_t>(bytes, kRunningTotalOffset), 0);
    return true;
}

void GlobalStatsRecord::merge(const GlobalStatsRecord& contribution)
{
    for (uint32_t k = 0; k < kBlockCount; ++k) {
        GlobalStatsBlock& block = mBlocks[k];
        const GlobalStatsBlock& game = contribution.mBlocks[k];
        // The divisor is the block's total before this game is added, so the weight must be taken
        // ahead of the sum below. With 100 stored at mean 40 and a game of 25 at mean 80, the
        // weight is 0.25, the mean becomes 50 and the total 125. A block still at 0 takes over the
        // game's mean and shares whole.
        const double weight =
            block.mTotal > 0 ? std::clamp(double(game.mTotal) / double(block.mTotal), 0.0, 1.0) : 1.0;
        for (uint32_t slot = 0; slot < block.mTeams.size(); ++slot)
            block.mTeams[slot] = game.mTeams[slot] * weight + block.mTeams[slot] * (1.0 - weight);
        block.mTotal = saturatingSum(block.mTotal, game.mTotal);
        block.mMeanEgo = (1.0 - weight) * block.mMeanEgo + weight * game.mMeanEgo;
    }
    int32_t total = 0;
    mRunningTotal = __builtin_add_overflow(mRunningTotal, contribution.mRunningTotal, &total)
                        ? std::numeric_limits<int32_t>::max()
                        : total;
}

GlobalStatsRecord GlobalStatsRecord::contribution(const std::array<int64_t, kBlockCount>& values, uint32_t ego,
                                                  uint32_t logo)
{
    GlobalStatsRecord record;
    // Logo 0 lands in slot 0 and logo 13 in slot 11, so the index stays inside the array.
    const uint32_t slot = std::clamp<uint32_t>(logo, 1, 12) - 1;
    for (uint32_t k = 0; k < kBlockCount; ++k) {
        record.mBlocks[k].mTotal = std::max<int64_t>(values[k], 0);
        record.mBlocks[k].mMeanEgo = double(std::min<uint32_t>(ego, 99));
        record.mBlocks[k].mTeams[slot] = 1.0;
    }
    return record;
}

} // namespace Vornak::dov
