/*
 * Keeps the stadium's numbered spots and, for each side, a byte per spot that tells whether the
 * side holds it. loadForStadium fills the spots and clears the holds; after that claimSpot hands
 * out a free slot number, getSpot turns it into a place and releaseSpot gives it back. Callers of
 * getFieldSpotTable share one table, so a load drops the claims of both sides.
 */
#include "game/match/field/FieldSpotTable.h"

#include <cmath>

#include "base/GlobalRandomState.h"
#include "base/MathConstants.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/field/FieldSpotStadiums_local.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector3;

struct SpotGroup {
    int32_t mFirst;
    uint32_t mCount;
};

// Indexed by FieldSpotKind; side 1's spots follow side 0's.
constexpr SpotGroup kSpotGroups[] = {{18, 10}, {38, 8}, {54, 9}, {72, 5}, {82, 3}};

// Slots 1 to 9 in order; the tables' own fielding places vary slightly and are never used.
constexpr float kFieldingSpots[9][3] = {
    {13.04f, 13.04f, 0.245f}, {-1.4f, -1.4f, 0.01f}, {32.0f, 5.0f, 0.01f},  {36.5f, 21.0f, 0.01f}, {5.0f, 32.0f, 0.01f},
    {21.0f, 36.5f, 0.01f},    {21.0f, 80.5f, 0.06f}, {67.7f, 67.7f, 0.06f}, {80.5f, 21.0f, 0.06f},
};

Vector3 facingOfYaw(float yawDegrees)
{
    const double radians = double(yawDegrees) * MathConstants<double>::pi / 180.0;
    return {float(std::cos(radians)), float(std::sin(radians)), 0.0f};
}

} // namespace

FieldSpotTable::FieldSpotTable() = default;

Plinth::PResult FieldSpotTable::loadForStadium(uint32_t stadiumNumber)
{
    const std::span<const FieldSpotRecord> records = findStadiumSpots(stadiumNumber);
    if (records.empty()) {
        Plinth::PError::report(Plinth::PChannel::Error, "FieldSpotTable: no spot table for stadium %u\n",
                               stadiumNumber);
        return Plinth::PE_OUT_OF_RANGE;
    }
    // The record's own slot number picks the entry, so the records need not be in slot order.
    for (const FieldSpotRecord& record : records)
        mSpots[size_t(record.mSlot)] = {record.mSlot, {record.mX, record.mY, record.mZ}, facingOfYaw(record.mYaw)};
    for (std::array<uint8_t, kSlotCount>& side : mOccupied)
        side.fill(0);
    // Has to follow the copy above, which writes the stadium's own places into slots 1 to 9.
    setFieldingSpots();
    return Plinth::PE_OK;
}

void FieldSpotTable::setFieldingSpots()
{
    for (size_t position = 0; position < std::size(kFieldingSpots); ++position) {
        const float* place = kFieldingSpots[position];
        mSpots[position + 1].mPosition = {place[0], place[1], place[2]};
    }
}

bool FieldSpotTable::claimSpot(uint32_t side, FieldSpotKind kind, int32_t& slot)
{
    slot = 0;
    if (side >= kSideCount || uint32_t(kind) >= std::size(kSpotGroups))
        return false;
    const SpotGroup& group = kSpotGroups[uint32_t(kind)];
    // For the group {38, 8}, side 0 gets slots 38 to 45 and side 1 slots 46 to 53.
    const int32_t first = group.mFirst + int32_t(group.mCount * side);
    // In a group of ten a drawn index of 9 gives start 10: the search begins at offset 0 and tries
    // offset 9 last. Each spot is tried at most once.
    const uint32_t start = randomUint32(getGlobalRandomState()) % group.mCount + 1;
    for (uint32_t i = 0; i < group.mCount; ++i) {
        const int32_t candidate = first + int32_t((start + i) % group.mCount);
        uint8_t& held = mOccupied[side][size_t(candidate)];
        if (held == 0) {
            held = 1;
            slot = candidate;
            return true;
        }
    }
    return false;
}

void FieldSpotTable::releaseSpot(uint32_t side, int32_t slot)
{
    // A failed claim yields slot 0, so its result can be released without a check by the caller.
    if (side < kSideCount && slot > 0 && slot < int32_t(kSlotCount))
        mOccupied[side][size_t(slot)] = 0;
}

const FieldSpot& FieldSpotTable::getSpot(int32_t slot) const
{
    return slot >= 0 && slot < int32_t(kSlotCount) ? mSpots[size_t(slot)] : mSpots[0];
}

bool FieldSpotTable::isOccupied(uint32_t side, int32_t slot) const
{
    return side < kSideCount && slot >= 0 && slot < int32_t(kSlotCount) && mOccupied[side][size_t(slot)] != 0;
}

FieldSpotTable& getFieldSpotTable()
{
    static FieldSpotTable table;
    return table;
}

} // namespace Vornak::dov
