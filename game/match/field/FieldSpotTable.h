#pragma once
// The numbered places where players stand or sit while they are not in a play: the fielding
// positions, the batter's box, the on-deck circles, dugouts, foul ground and bullpens. One process-wide
// table holds the spots of the match's stadium and which side holds which spot; the player states
// place players on its spots and claim free ones for players who wait.
#include <array>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

// Units are metres in the field frame: home plate at the origin, +x along the first-base line,
// +y along the third-base line, +z up; a facing is a unit vector in the ground plane.
struct FieldSpot {
    // 0 for no spot.
    int32_t mSlot = 0;
    Vectormath::Scalar::Aos::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mFacing{1.0f, 0.0f, 0.0f};
};

// The groups a waiting player claims a free spot from; posture is the caller's to record.
enum class FieldSpotKind : uint32_t { DugoutBench = 0, DugoutRail = 1, FoulGround = 2, BullpenBack = 3, BullpenFront = 4 };

class FieldSpotTable {
public:
    static constexpr uint32_t kSlotCount = 88;
    static constexpr uint32_t kStadiumCount = 12;
    // Side 0 is the home team's (first-base side), side 1 the visitors'.
    static constexpr uint32_t kSideCount = 2;

    // Every entry empty: slot 0, at the origin, facing +x; every spot free.
    FieldSpotTable();

    // Copies the stadium's spots (1 to 12), frees every spot, then puts the fielders at their fixed
    // places. PE_OUT_OF_RANGE, reported, for any other number: the table stays as it was.
    Plinth::PResult loadForStadium(uint32_t stadiumNumber);
    // The fielding positions' standard places (slots 1 to 9); their facings stay as they are.
    void setFieldingSpots();

    // Draws once from the shared random counter and, from one place past the drawn index, takes the
    // side's first free spot of the kind. False and slot 0 when all are held (the draw is still made);
    // a side other than 0 or 1 draws nothing.
    bool claimSpot(uint32_t side, FieldSpotKind kind, int32_t& slot);
    // Frees the side's hold on the slot; slot 0, or a spot the side does not hold, changes nothing.
    void releaseSpot(uint32_t side, int32_t slot);

    // The pitcher's place (the fielding spot of position 1) on the current field.
    const Vectormath::Scalar::Aos::Vector3& getMoundPosition() const { return mSpots[1].mPosition; }
    // Entry 0 for a slot outside 0 to 87.
    const FieldSpot& getSpot(int32_t slot) const;
    bool isOccupied(uint32_t side, int32_t slot) const;

    // The names the match's resource loading knows the load by.
    Plinth::PResult loadStadiumSpots(uint32_t stadiumNumber) { return loadForStadium(stadiumNumber); }

private:
    std::array<FieldSpot, kSlotCount> mSpots;
    std::array<std::array<uint8_t, kSlotCount>, kSideCount> mOccupied{};
};

using BallparkSpot = FieldSpot;
using BallparkSpots = FieldSpotTable;

FieldSpotTable& getFieldSpotTable();

} // namespace Vornak::dov
