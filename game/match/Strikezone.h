#pragma once
// The strike zone: a contact-only box over home plate in the game's physics world that a pitch
// touches on its way to the catcher (a strike unless it bounced first), and the plate frame that
// the zone, the pitch prediction, the batting and the pitching share.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

// Axes in field coordinates: across the plate, up, and back towards the catcher; the mound lies
// the opposite way.
struct PlateFrame {
    Vectormath::Scalar::Aos::Vector3 mAcross;
    Vectormath::Scalar::Aos::Vector3 mUp;
    Vectormath::Scalar::Aos::Vector3 mBack;
    Vectormath::Scalar::Aos::Vector3 mTowardsMound;
};
const PlateFrame& getPlateFrame();

inline const Vectormath::Scalar::Aos::Vector3 kStrikeZoneCentre{0.7f, 0.7f, 1.0f};
// Half the zone's width, height and depth along the plate frame's axes.
inline const Vectormath::Scalar::Aos::Vector3 kStrikeZoneHalfExtents{0.39f, 0.2f, 0.1f};

// A field point relative to the strike zone's centre, across the plate and up.
struct PlatePoint {
    float mAcross;
    float mUp;
};
PlatePoint toPlateFrame(const Vectormath::Scalar::Aos::Vector3& point);

} // namespace Vornak::dov
