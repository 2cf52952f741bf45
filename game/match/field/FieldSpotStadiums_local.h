#pragma once
// The constant spot tables of the twelve stadiums, as the field spot table copies them.
#include <cstdint>
#include <span>

namespace Vornak::dov {

// One spot of a stadium's table; the facing is a yaw in degrees from +x towards +y.
struct FieldSpotRecord {
    int32_t mSlot;
    float mX;
    float mY;
    float mZ;
    float mYaw;
};

constexpr uint32_t kStadiumSpotCount = 87;

// Null (an empty span) for a stadium number outside 1 to 12.
std::span<const FieldSpotRecord> findStadiumSpots(uint32_t stadiumNumber);

} // namespace Vornak::dov
