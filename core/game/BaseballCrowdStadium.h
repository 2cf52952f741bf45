#pragma once
// A stadium's seat asset: which stadium it is and one record per seat of the stands, in the level's
// frame. A seat's matrix has its x axis along the row, its y axis looking at the field, its z axis
// up, and its origin at the seat. The crowd fills these seats; a level without one has no crowd.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::dov {

class BaseballCrowdStadium : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(BaseballCrowdStadium);
    static void reflectRegister();

    // A seat has no default values: one constructed in place is left unset.
    class Seat : public Plinth::PBase {
    public:
        PLINTH_REFLECTED_CLASS(Seat);
        static void reflectRegister();

        Plinth::PMatrix4 mLocalWorld;
        // The light falling on the seat and the colour-map values of its crowd member.
        Vectormath::Scalar::Aos::Vector4 mLightingColor;
        Vectormath::Scalar::Aos::Vector4 mColorMap;
    };

    uint32_t mStadiumId = 1;
    Plinth::PArray<Seat> mSeats;
};

} // namespace Vornak::dov
